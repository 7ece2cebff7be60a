#pragma once

#include <QTranslator>

// Qt's own texts, such as the edits' context menus and the message boxes'
// buttons, in Russian. The whole interface is Russian, so they are loaded
// whatever the system's locale; install it on the application.
class RussianQtTranslator : public QTranslator {
    Q_OBJECT

public:
    explicit RussianQtTranslator(QObject* parent = nullptr);
};
