// cryptarithm: the program's window.
#include <QApplication>
#include <QIcon>

#include "RussianQtTranslator.h"
#include "TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cryptarithm"));
    // The taskbar takes the title "Решение головоломки" and the icon from the
    // desktop entry, found by the application id; a display name would be
    // appended to the window caption.
    QApplication::setDesktopFileName(QStringLiteral("org.cryptarithm.Cryptarithm"));
    const QIcon icon(QStringLiteral(":/cryptarithm.xpm"));
    QApplication::setWindowIcon(icon);
    RussianQtTranslator translator;
    QApplication::installTranslator(&translator);

    TForm1 form;
    form.setWindowIcon(icon);
    form.show();
    return QApplication::exec();
}
