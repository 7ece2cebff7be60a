#include "RussianQtTranslator.h"

#include <QLibraryInfo>

RussianQtTranslator::RussianQtTranslator(QObject* parent) : QTranslator(parent) {
    // Without the translations installed, Qt's English texts stay.
    (void)load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
