#include "TranscriptBox.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <utility>

#include "TranscriptAccessible.h"

namespace {

// Space between the frame and the text, as in Qt's plain-text edit.
constexpr int kMargin = 4;

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Line breaks of every kind a pasted text may carry become the box's '\n'.
QString WithPlainLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    }
    return text;
}

// The tab and the shortcut shown after a context menu text, as Qt's own edits show it.
QString ShortcutSuffix(QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        return QString();
    }
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? QString() : QLatin1Char('\t') + shortcut;
}

}  // namespace

TranscriptBox::TranscriptBox(QWidget* parent) : QAbstractScrollArea(parent), lineStarts_{0} {
    static const bool accessible = [] {
        QAccessible::installFactory(&TranscriptAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
}

TranscriptBox::~TranscriptBox() = default;

void TranscriptBox::appendLine(QStringView line) {
    const qsizetype start = startAppend();
    text_.append(line);
    finishAppend(start);
}

void TranscriptBox::appendLine(std::u32string_view line) {
    const qsizetype start = startAppend();
    qsizetype units = 0;
    for (char32_t c : line) units += QChar::requiresSurrogates(c) ? 2 : 1;
    text_.resize(start + units);
    QChar* out = text_.data() + start;
    for (char32_t c : line) {
        if (QChar::requiresSurrogates(c)) {
            *out++ = QChar(QChar::highSurrogate(c));
            *out++ = QChar(QChar::lowSurrogate(c));
        } else {
            *out++ = QChar(static_cast<char16_t>(c));
        }
    }
    finishAppend(start);
}

// A box the user has emptied still gets a line break first, so that taking
// back the user's deletion cannot run their last line into the program's.
qsizetype TranscriptBox::startAppend() {
    if (!text_.isEmpty() || !undo_.empty()) {
        text_.append(QLatin1Char('\n'));
        lineStarts_.push_back(text_.size());
    }
    return text_.size();
}

void TranscriptBox::finishAppend(qsizetype start) {
    for (qsizetype i = text_.indexOf(u'\n', start); i >= 0; i = text_.indexOf(u'\n', i + 1)) {
        lineStarts_.push_back(i + 1);
    }
    followEnd_ = true;
    scheduleSync();
}

void TranscriptBox::clear() {
    text_ = QString();
    std::vector<qsizetype>{0}.swap(lineStarts_);
    position_ = anchor_ = 0;
    desiredX_ = -1;
    undo_.clear();
    redo_.clear();
    followEnd_ = false;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TranscriptBox::syncView() {
    if (!followEnd_) return;
    followEnd_ = false;
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void TranscriptBox::scheduleSync() {
    if (syncQueued_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            syncQueued_ = false;
            syncView();
        },
        Qt::QueuedConnection);
}

QString TranscriptBox::line(qsizetype index) const {
    const qsizetype start = lineStarts_[static_cast<size_t>(index)];
    return text_.mid(start, lineEnd(index) - start);
}

qsizetype TranscriptBox::firstVisibleLine() const { return verticalScrollBar()->value(); }

qsizetype TranscriptBox::lineOf(qsizetype position) const {
    return std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) - lineStarts_.begin() - 1;
}

qsizetype TranscriptBox::lineEnd(qsizetype index) const {
    const auto next = static_cast<size_t>(index) + 1;
    return next < lineStarts_.size() ? lineStarts_[next] - 1 : text_.size();
}

void TranscriptBox::setCursorPosition(qsizetype position, bool keepAnchor) {
    moveCursor(std::clamp<qsizetype>(position, 0, text_.size()), keepAnchor);
}

QString TranscriptBox::selectedText() const {
    const qsizetype from = std::min(anchor_, position_);
    return text_.mid(from, std::max(anchor_, position_) - from);
}

// Replaces `count` characters at `position` and keeps the line starts in step.
void TranscriptBox::replace(qsizetype position, qsizetype count, const QString& text) {
    text_.replace(position, count, text);
    auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    auto last = std::upper_bound(first, lineStarts_.end(), position + count);
    first = lineStarts_.erase(first, last);
    const qsizetype shift = text.size() - count;
    for (auto it = first; it != lineStarts_.end(); ++it) *it += shift;
    std::vector<qsizetype> added;
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) added.push_back(position + i + 1);
    lineStarts_.insert(first, added.begin(), added.end());
}

// An edit by the user: it goes on the undo history, typed characters in a
// row as one step, as in Qt's edits.
void TranscriptBox::userEdit(qsizetype position, qsizetype count, const QString& text, bool typing) {
    if (count == 0 && text.isEmpty()) return;
    const bool joins = typing && count == 0 && !undo_.empty() && undo_.back().typing &&
                       undo_.back().position + undo_.back().inserted.size() == position;
    if (joins) {
        undo_.back().inserted += text;
    } else {
        undo_.push_back({position, text_.mid(position, count), text, typing});
    }
    redo_.clear();
    const QString removed = QAccessible::isActive() ? text_.mid(position, count) : QString();
    replace(position, count, text);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, static_cast<int>(position), removed, text);
        QAccessible::updateAccessibility(&changed);
    }
    anchor_ = position_ = position + text.size();
    desiredX_ = -1;
    updateScrollRange();
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
}

void TranscriptBox::undo() {
    if (undo_.empty()) return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    replace(edit.position, edit.inserted.size(), edit.removed);
    anchor_ = position_ = edit.position + edit.removed.size();
    edit.typing = false;
    redo_.push_back(std::move(edit));
    updateScrollRange();
    ensureCursorVisible();
    viewport()->update();
}

void TranscriptBox::redo() {
    if (redo_.empty()) return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    replace(edit.position, edit.removed.size(), edit.inserted);
    anchor_ = position_ = edit.position + edit.inserted.size();
    undo_.push_back(std::move(edit));
    updateScrollRange();
    ensureCursorVisible();
    viewport()->update();
}

void TranscriptBox::insertText(const QString& text) {
    const qsizetype from = std::min(anchor_, position_);
    userEdit(from, std::max(anchor_, position_) - from, WithPlainLineBreaks(text), false);
}

void TranscriptBox::deleteSelection() {
    if (hasSelection()) insertText(QString());
}

void TranscriptBox::selectAll() {
    anchor_ = 0;
    position_ = text_.size();
    desiredX_ = -1;
    viewport()->update();
}

// Plain text only: a rich-text form of a million lines costs seconds and
// hundreds of megabytes. The text is shared with the box, not copied.
QMimeData* TranscriptBox::mimeDataOfSelection() const {
    auto* data = new QMimeData;
    data->setText(selectedText());
    return data;
}

void TranscriptBox::copy() {
    if (hasSelection()) QGuiApplication::clipboard()->setMimeData(mimeDataOfSelection());
}

void TranscriptBox::cut() {
    if (!hasSelection()) return;
    copy();
    deleteSelection();
}

void TranscriptBox::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) insertText(text);
}

void TranscriptBox::layOut(QTextLayout& layout, qsizetype index) const {
    layout.setText(line(index));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int width = textWidth();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
}

qreal TranscriptBox::lineHeight(qsizetype index) const {
    QTextLayout layout;
    layOut(layout, index);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

int TranscriptBox::textWidth() const { return std::max(1, viewport()->width() - 2 * kMargin); }

// The first line of the view that has line `index` at its bottom.
qsizetype TranscriptBox::topLineShowingAtBottom(qsizetype index) const {
    const qreal room = viewport()->height() - 2 * kMargin;
    qreal used = 0;
    qsizetype top = index;
    while (top >= 0) {
        used += lineHeight(top);
        if (used > room) break;
        --top;
    }
    return std::min(index, top + 1);
}

void TranscriptBox::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const qreal spacing = QFontMetricsF(font()).lineSpacing();
    bar->setPageStep(std::max(1, static_cast<int>((viewport()->height() - 2 * kMargin) / spacing)));
    bar->setRange(0, static_cast<int>(topLineShowingAtBottom(lineCount() - 1)));
}

void TranscriptBox::ensureCursorVisible() {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype index = lineOf(position_);
    if (index < bar->value()) {
        bar->setValue(static_cast<int>(index));
        return;
    }
    const qsizetype top = topLineShowingAtBottom(index);
    if (top > bar->value()) bar->setValue(static_cast<int>(top));
}

void TranscriptBox::moveCursor(qsizetype position, bool keepAnchor, bool keepColumn) {
    position_ = position;
    atRowEnd_ = false;
    if (!keepAnchor) anchor_ = position;
    if (!keepColumn) desiredX_ = -1;
    // Typing after a move is a new step of the undo history.
    if (!undo_.empty()) undo_.back().typing = false;
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(position_));
        QAccessible::updateAccessibility(&moved);
    }
}

qsizetype TranscriptBox::positionAt(const QPoint& point) const {
    const qreal bottom = viewport()->height() - 1;
    const qreal y = std::clamp<qreal>(point.y(), 0, bottom);
    qreal top = kMargin;
    for (qsizetype index = firstVisibleLine(); index < lineCount(); ++index) {
        QTextLayout layout;
        layOut(layout, index);
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const qreal height = last.y() + last.height();
        if (y < top + height || index == lineCount() - 1 || top + height > bottom) {
            for (int row = 0; row < layout.lineCount(); ++row) {
                const QTextLine line = layout.lineAt(row);
                if (y < top + line.y() + line.height() || row == layout.lineCount() - 1) {
                    return lineStarts_[static_cast<size_t>(index)] + line.xToCursor(point.x() - kMargin);
                }
            }
        }
        top += height;
    }
    return text_.size();
}

QRect TranscriptBox::cursorRect(qsizetype position) const {
    const qsizetype index = lineOf(std::clamp<qsizetype>(position, 0, text_.size()));
    qreal top = kMargin;
    for (qsizetype i = firstVisibleLine(); i <= index && top < viewport()->height(); ++i) {
        QTextLayout layout;
        layOut(layout, i);
        if (i == index) {
            const int column = static_cast<int>(position - lineStarts_[static_cast<size_t>(index)]);
            const QTextLine row = layout.lineForTextPosition(column);
            return QRectF(kMargin + row.cursorToX(column), top + row.y(), 1, row.height()).toAlignedRect();
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        top += last.y() + last.height();
    }
    return QRect();
}

// Moves by rows as shown, wrapped rows included, keeping the column in pixels.
qsizetype TranscriptBox::verticalMove(qsizetype position, int rows) {
    for (int step = 0; step < std::abs(rows); ++step) {
        const qsizetype index = lineOf(position);
        QTextLayout layout;
        layOut(layout, index);
        const int column = static_cast<int>(position - lineStarts_[static_cast<size_t>(index)]);
        QTextLine row = layout.lineForTextPosition(column);
        if (atRowEnd_ && row.lineNumber() > 0 && row.textStart() == column) row = layout.lineAt(row.lineNumber() - 1);
        atRowEnd_ = false;
        if (desiredX_ < 0) desiredX_ = row.cursorToX(column);
        const bool up = rows < 0;
        const int target = row.lineNumber() + (up ? -1 : 1);
        if (target >= 0 && target < layout.lineCount()) {
            position = lineStarts_[static_cast<size_t>(index)] + layout.lineAt(target).xToCursor(desiredX_);
            continue;
        }
        const qsizetype next = index + (up ? -1 : 1);
        if (next < 0) return 0;
        if (next >= lineCount()) return text_.size();
        QTextLayout neighbour;
        layOut(neighbour, next);
        const QTextLine edge = neighbour.lineAt(up ? neighbour.lineCount() - 1 : 0);
        position = lineStarts_[static_cast<size_t>(next)] + edge.xToCursor(desiredX_);
    }
    return position;
}

// The start or the end of the row as shown that holds `position`.
qsizetype TranscriptBox::lineEdgeOf(qsizetype position, bool end) const {
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStarts_[static_cast<size_t>(index)];
    QTextLayout layout;
    layOut(layout, index);
    const QTextLine row = layout.lineForTextPosition(static_cast<int>(position - start));
    if (!end) return start + row.textStart();
    qsizetype edge = start + row.textStart() + row.textLength();
    // A wrapped row ends before the space it was broken at.
    if (row.lineNumber() < layout.lineCount() - 1 && edge > start && text_.at(edge - 1).isSpace()) --edge;
    return edge;
}

qsizetype TranscriptBox::wordEdgeOf(qsizetype position, bool forward) const {
    const qsizetype size = text_.size();
    if (forward) {
        while (position < size && IsWordCharacter(text_.at(position))) ++position;
        while (position < size && !IsWordCharacter(text_.at(position))) ++position;
    } else {
        while (position > 0 && !IsWordCharacter(text_.at(position - 1))) --position;
        while (position > 0 && IsWordCharacter(text_.at(position - 1))) --position;
    }
    return position;
}

bool TranscriptBox::handleStandardKey(QKeyEvent* event) {
    using Key = QKeySequence::StandardKey;
    const auto is = [event](Key key) { return event->matches(key); };
    const qsizetype from = std::min(anchor_, position_);
    const qsizetype to = std::max(anchor_, position_);
    const auto nextCharacter = [this](qsizetype p) {
        if (p >= text_.size()) return p;
        return p + (text_.at(p).isHighSurrogate() && p + 1 < text_.size() ? 2 : 1);
    };
    const auto previousCharacter = [this](qsizetype p) {
        if (p <= 0) return p;
        return p - (text_.at(p - 1).isLowSurrogate() && p >= 2 ? 2 : 1);
    };
    const int page = verticalScrollBar()->pageStep();

    if (is(Key::SelectAll)) selectAll();
    else if (is(Key::Copy)) copy();
    else if (is(Key::Cut)) cut();
    else if (is(Key::Paste)) paste();
    else if (is(Key::Undo)) undo();
    else if (is(Key::Redo)) redo();
    else if (is(Key::MoveToNextChar)) moveCursor(hasSelection() ? to : nextCharacter(position_), false);
    else if (is(Key::MoveToPreviousChar)) moveCursor(hasSelection() ? from : previousCharacter(position_), false);
    else if (is(Key::SelectNextChar)) moveCursor(nextCharacter(position_), true);
    else if (is(Key::SelectPreviousChar)) moveCursor(previousCharacter(position_), true);
    else if (is(Key::MoveToNextWord)) moveCursor(wordEdgeOf(position_, true), false);
    else if (is(Key::MoveToPreviousWord)) moveCursor(wordEdgeOf(position_, false), false);
    else if (is(Key::SelectNextWord)) moveCursor(wordEdgeOf(position_, true), true);
    else if (is(Key::SelectPreviousWord)) moveCursor(wordEdgeOf(position_, false), true);
    else if (is(Key::MoveToNextLine)) moveCursor(verticalMove(position_, 1), false, true);
    else if (is(Key::MoveToPreviousLine)) moveCursor(verticalMove(position_, -1), false, true);
    else if (is(Key::SelectNextLine)) moveCursor(verticalMove(position_, 1), true, true);
    else if (is(Key::SelectPreviousLine)) moveCursor(verticalMove(position_, -1), true, true);
    else if (is(Key::MoveToNextPage)) moveCursor(verticalMove(position_, page), false, true);
    else if (is(Key::MoveToPreviousPage)) moveCursor(verticalMove(position_, -page), false, true);
    else if (is(Key::SelectNextPage)) moveCursor(verticalMove(position_, page), true, true);
    else if (is(Key::SelectPreviousPage)) moveCursor(verticalMove(position_, -page), true, true);
    else if (is(Key::MoveToStartOfLine)) moveCursor(lineEdgeOf(position_, false), false);
    else if (is(Key::MoveToEndOfLine)) {
        moveCursor(lineEdgeOf(position_, true), false);
        atRowEnd_ = true;
    }
    else if (is(Key::SelectStartOfLine)) moveCursor(lineEdgeOf(position_, false), true);
    else if (is(Key::SelectEndOfLine)) {
        moveCursor(lineEdgeOf(position_, true), true);
        atRowEnd_ = true;
    }
    else if (is(Key::MoveToStartOfDocument)) moveCursor(0, false);
    else if (is(Key::MoveToEndOfDocument)) moveCursor(text_.size(), false);
    else if (is(Key::SelectStartOfDocument)) moveCursor(0, true);
    else if (is(Key::SelectEndOfDocument)) moveCursor(text_.size(), true);
    else if (is(Key::Delete)) {
        if (hasSelection()) deleteSelection();
        else userEdit(position_, nextCharacter(position_) - position_, QString(), false);
    } else if (is(Key::Backspace) || event->key() == Qt::Key_Backspace) {
        if (hasSelection()) {
            deleteSelection();
        } else {
            const qsizetype start = previousCharacter(position_);
            userEdit(start, position_ - start, QString(), false);
        }
    } else if (is(Key::DeleteEndOfWord)) {
        userEdit(position_, wordEdgeOf(position_, true) - position_, QString(), false);
    } else if (is(Key::DeleteStartOfWord)) {
        const qsizetype start = wordEdgeOf(position_, false);
        userEdit(start, position_ - start, QString(), false);
    } else if (is(Key::InsertParagraphSeparator) || is(Key::InsertLineSeparator)) {
        userEdit(from, to - from, QStringLiteral("\n"), false);
    } else {
        return false;
    }
    return true;
}

bool TranscriptBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the box answers itself are not taken by the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (printable || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::MoveToStartOfDocument) || key->matches(QKeySequence::MoveToEndOfDocument)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TranscriptBox::keyPressEvent(QKeyEvent* event) {
    if (handleStandardKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && !text.isEmpty() && (text.at(0).isPrint() || text.at(0).isSurrogate())) {
        const qsizetype from = std::min(anchor_, position_);
        userEdit(from, std::max(anchor_, position_) - from, text, true);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TranscriptBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        const qsizetype from = std::min(anchor_, position_);
        userEdit(from, std::max(anchor_, position_) - from, event->commitString(), true);
    }
    event->accept();
}

QVariant TranscriptBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype index = lineOf(position_);
    const qsizetype start = lineStarts_[static_cast<size_t>(index)];
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImSurroundingText: return line(index);
        case Qt::ImCursorPosition: return static_cast<int>(position_ - start);
        case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(anchor_ - start, qsizetype{0}, lineEnd(index) - start));
        case Qt::ImCurrentSelection: return selectedText();
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TranscriptBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A third click soon after a double click selects the whole line.
        if (tripleClick_.isValid() &&
            tripleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            tripleClick_.invalidate();
            const qsizetype index = lineOf(positionAt(event->position().toPoint()));
            moveCursor(lineStarts_[static_cast<size_t>(index)], false);
            moveCursor(lineEnd(index), true);
            return;
        }
        selectingWithMouse_ = true;
        moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        moveCursor(positionAt(event->position().toPoint()), false);
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) insertText(text);
    }
}

void TranscriptBox::mouseMoveEvent(QMouseEvent* event) {
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) return;
    // Dragging past the edge scrolls a line at a time.
    const QPoint point = event->position().toPoint();
    QScrollBar* bar = verticalScrollBar();
    if (point.y() < 0) bar->setValue(bar->value() - 1);
    if (point.y() >= viewport()->height()) bar->setValue(bar->value() + 1);
    position_ = positionAt(point);
    desiredX_ = -1;
    restartBlink();
    viewport()->update();
}

void TranscriptBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selectingWithMouse_ = false;
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setMimeData(mimeDataOfSelection(), QClipboard::Selection);
    }
}

void TranscriptBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qsizetype at = positionAt(event->position().toPoint());
    qsizetype start = at;
    qsizetype end = at;
    while (start > 0 && IsWordCharacter(text_.at(start - 1))) --start;
    while (end < text_.size() && IsWordCharacter(text_.at(end))) ++end;
    anchor_ = start;
    position_ = end;
    desiredX_ = -1;
    tripleClick_.start();
    viewport()->update();
}

QMenu* TranscriptBox::createStandardContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    // Qt's own texts, so that Qt's translations name them as in every other edit.
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                         void (TranscriptBox::*slot)()) {
        QAction* action = menu->addAction(QCoreApplication::translate("QWidgetTextControl", text) +
                                              (key == QKeySequence::UnknownKey ? QString() : ShortcutSuffix(key)),
                                          this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        if (QIcon::hasThemeIcon(action->objectName())) action->setIcon(QIcon::fromTheme(action->objectName()));
    };
    add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &TranscriptBox::undo);
    add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &TranscriptBox::redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelection(), &TranscriptBox::cut);
    add("&Copy", QKeySequence::Copy, "edit-copy", hasSelection(), &TranscriptBox::copy);
    add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
        &TranscriptBox::paste);
    add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelection(), &TranscriptBox::deleteSelection);
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, "select-all", !text_.isEmpty(), &TranscriptBox::selectAll);
    return menu;
}

void TranscriptBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TranscriptBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void TranscriptBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    cursorShown_ = false;
    viewport()->update();
}

void TranscriptBox::restartBlink() {
    if (!hasFocus()) return;
    cursorShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash >= 2) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    viewport()->update();
}

void TranscriptBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    cursorShown_ = !cursorShown_;
    viewport()->update();
}

void TranscriptBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    updateScrollRange();
    if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TranscriptBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollRange();
        viewport()->update();
    }
}

void TranscriptBox::scrollContentsBy(int, int) { viewport()->update(); }

// Lays out and draws only the lines in view.
void TranscriptBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const qsizetype from = std::min(anchor_, position_);
    const qsizetype to = std::max(anchor_, position_);
    const int bottom = viewport()->height();
    qreal top = kMargin;
    for (qsizetype index = firstVisibleLine(); index < lineCount() && top < bottom; ++index) {
        QTextLayout layout;
        layOut(layout, index);
        const qsizetype start = lineStarts_[static_cast<size_t>(index)];
        const qsizetype end = lineEnd(index);
        QList<QTextLayout::FormatRange> selection;
        if (std::max(from, start) < std::min(to, end)) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(std::max(from, start) - start);
            range.length = static_cast<int>(std::min(to, end) - std::max(from, start));
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        const QPointF origin(kMargin, top);
        layout.draw(&painter, origin, selection);
        if (cursorShown_ && position_ >= start && position_ <= end) {
            const int column = static_cast<int>(position_ - start);
            const QTextLine row = layout.lineForTextPosition(column);
            if (atRowEnd_ && row.lineNumber() > 0 && row.textStart() == column) {
                // After End the cursor shows at the end of the wrapped row, not at the next one's start.
                const QTextLine previous = layout.lineAt(row.lineNumber() - 1);
                painter.fillRect(QRectF(origin.x() + previous.cursorToX(column), origin.y() + previous.y(), 1,
                                        previous.height()),
                                 palette().color(QPalette::Text));
            } else {
                layout.drawCursor(&painter, origin, column);
            }
        }
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        top += last.y() + last.height();
    }
}
