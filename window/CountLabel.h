#pragma once

#include <QLabel>
#include <QString>

// A label that shows a count: screen readers read it by what it counts, with
// the count as its value.
class CountLabel : public QLabel {
    Q_OBJECT

public:
    explicit CountLabel(const QString& countName, const QString& text, QWidget* parent = nullptr);

    const QString& countName() const { return countName_; }

private:
    QString countName_;
};
