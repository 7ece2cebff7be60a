/*
 * Constructing a label also installs the accessibility factory, so callers need no setup.
 */
#include "CountLabel.h"

#include "CountAccessible.h"

CountLabel::CountLabel(const QString& countName, const QString& text, QWidget* parent)
    : QLabel(text, parent), countName_(countName) {
    CountAccessible::installFactory();
}
