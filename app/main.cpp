// cryptarithm: the program's window.
#include <QApplication>
#include <QIcon>

#include "TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cryptarithm"));
    // The taskbar takes the title "Решение головоломки" and the icon from the
    // desktop entry; a display name would be appended to the window caption.
    QApplication::setDesktopFileName(QStringLiteral("cryptarithm"));
    const QIcon icon(QStringLiteral(":/cryptarithm.xpm"));
    QApplication::setWindowIcon(icon);

    TForm1 form;
    form.setWindowIcon(icon);
    form.show();
    return QApplication::exec();
}
