#include "TranscriptAccessible.h"

#include <algorithm>

#include "TranscriptBox.h"

TranscriptAccessible::TranscriptAccessible(TranscriptBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

QAccessibleInterface* TranscriptAccessible::create(const QString& className, QObject* object) {
    // Null for other objects or class names leaves them to Qt's other factories.
    auto* box = qobject_cast<TranscriptBox*>(object);
    return className == QLatin1String("TranscriptBox") && box ? new TranscriptAccessible(box) : nullptr;
}

TranscriptBox* TranscriptAccessible::box() const { return static_cast<TranscriptBox*>(widget()); }

void* TranscriptAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TranscriptAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void TranscriptAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !box()->hasSelection()) return;
    *startOffset = static_cast<int>(box()->selectionStart());
    *endOffset = static_cast<int>(box()->selectionEnd());
}

int TranscriptAccessible::selectionCount() const { return box()->hasSelection() ? 1 : 0; }

// The box holds one selection, so adding one replaces it.
void TranscriptAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TranscriptAccessible::removeSelection(int selectionIndex) {
    // Setting the cursor where it already stands moves the anchor there too, which drops the
    // selection and leaves the text alone.
    if (selectionIndex == 0) box()->setCursorPosition(box()->cursorPosition());
}

void TranscriptAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    box()->setSelection(startOffset, endOffset);
}

int TranscriptAccessible::cursorPosition() const { return static_cast<int>(box()->cursorPosition()); }

void TranscriptAccessible::setCursorPosition(int position) { box()->setCursorPosition(position); }

QString TranscriptAccessible::text(int startOffset, int endOffset) const {
    const QString& all = box()->toPlainText();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
    // A negative end means the end of the text. With 10 characters, (8, -1) gives the last two,
    // and (8, 3) clamps to (8, 8) and gives nothing.
    const qsizetype to = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, from, all.size());
    return all.mid(from, to - from);
}

int TranscriptAccessible::characterCount() const { return static_cast<int>(box()->toPlainText().size()); }

QRect TranscriptAccessible::characterRect(int offset) const {
    const QRect rect = box()->characterRect(offset);
    if (!rect.isValid()) return QRect();
    return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// The character whose box holds the point: the position under it, which
// lies between characters, or the one before it.
int TranscriptAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    if (!box()->viewport()->rect().contains(local)) return -1;
    const qsizetype at = box()->positionAt(local);
    if (at > 0 && box()->characterRect(at - 1).contains(local)) return static_cast<int>(at - 1);
    return static_cast<int>(at);
}

void TranscriptAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The ends are swapped so that the cursor lands on the start, which the box then scrolls into
    // view; the substring stays selected.
    box()->setSelection(endIndex, startIndex);
}

QString TranscriptAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return QString();
}

void TranscriptAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void TranscriptAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void TranscriptAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    box()->replaceRange(std::min(startOffset, endOffset), std::max(startOffset, endOffset), text);
}
