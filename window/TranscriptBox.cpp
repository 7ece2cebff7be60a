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
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>

#include <algorithm>
#include <utility>

#include "TranscriptAccessible.h"

namespace {

// Space between the frame and the text, as in Qt's plain-text edit.
constexpr int kMargin = 4;
// A drag held outside the view scrolls a row every 100 ms at 7 px out or
// nearer, and faster with the square of the distance, as Qt's edits do.
constexpr int kAutoScrollSlowestMs = 100;
constexpr int kAutoScrollNearestPx = 7;
// The program's lines are told to screen readers together, at most ten times
// a second: a run writes up to a million lines, and an event for each would
// keep the bridge busier than the search.
constexpr int kTellIntervalMs = 100;
// Characters whose widths are kept for the quick test of a row: Latin, Greek and Cyrillic.
constexpr char16_t kMeasuredCharacters = 0x0530;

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

// The row a cursor at `column` shows on: the one that holds the column, or,
// after End (`atRowEnd`), the end of the wrapped row before, where the
// column is also the next row's start.
QTextLine ShownRow(const QTextLayout& layout, int column, bool atRowEnd) {
    const QTextLine row = layout.lineForTextPosition(column);
    if (atRowEnd && row.lineNumber() > 0 && row.textStart() == column) return layout.lineAt(row.lineNumber() - 1);
    return row;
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
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
}

TranscriptBox::~TranscriptBox() = default;

void TranscriptBox::appendLine(QStringView line) {
    const qsizetype end = text_.size();
    const qsizetype start = startAppend();
    text_.append(line);
    finishAppend(end, start);
}

void TranscriptBox::appendLine(std::u32string_view line) {
    const qsizetype end = text_.size();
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
    finishAppend(end, start);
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

// `end` is where the text ended before the append, `start` where the line begins.
void TranscriptBox::finishAppend(qsizetype end, qsizetype start) {
    // As Qt's text cursor: a cursor or anchor at the end moves on with the text.
    if (position_ == end) {
        position_ = text_.size();
        atRowEnd_ = false;
    }
    if (anchor_ == end) anchor_ = text_.size();
    const qsizetype first = lineCount() - 1;
    for (qsizetype i = text_.indexOf(u'\n', start); i >= 0; i = text_.indexOf(u'\n', i + 1)) {
        lineStarts_.push_back(i + 1);
    }
    // Appended lines come after every wrapped one, so the table only grows at its end.
    for (qsizetype index = first; index < lineCount(); ++index) {
        if (fitsOneRow(index)) continue;
        const qsizetype rows = measureRows(index);
        if (rows > 1) {
            tallLines_.push_back({index, rows, extraRows_});
            extraRows_ += rows - 1;
        }
    }
    followEnd_ = true;
    assertInvariants();
    scheduleSync();
    // The first line since screen readers were last told starts the timer
    // that tells them; whether any listens is asked only then.
    if (untoldFrom_ < 0) {
        untoldFrom_ = end;
        const qint64 since = lastTold_.isValid() ? lastTold_.elapsed() : kTellIntervalMs;
        tellTimer_.start(static_cast<int>(std::max<qint64>(0, kTellIntervalMs - since)), this);
    }
}

// Tells screen readers of the text appended since they were last told, as
// one insertion; the cursor stays where it is.
void TranscriptBox::tellAppended() {
    if (untoldFrom_ < 0) return;
    tellTimer_.stop();
    const qsizetype from = std::exchange(untoldFrom_, -1);
    lastTold_.start();
    if (!QAccessible::isActive()) return;
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(from), text_.mid(from));
    inserted.setCursorPosition(static_cast<int>(position_));
    QAccessible::updateAccessibility(&inserted);
}

void TranscriptBox::clear() {
    tellAppended();
    const QString removed = std::exchange(text_, QString());
    std::vector<qsizetype>{0}.swap(lineStarts_);
    std::vector<TallLine>().swap(tallLines_);
    extraRows_ = 0;
    undo_.clear();
    redo_.clear();
    followEnd_ = false;
    if (QAccessible::isActive() && !removed.isEmpty()) {
        QAccessibleTextRemoveEvent told(this, 0, removed);
        told.setCursorPosition(0);
        QAccessible::updateAccessibility(&told);
    }
    placeCursor(0, 0);
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    assertInvariants();
}

// What the header says of the store, checked where it changes, in debug
// builds: the parts that cost no walk over the whole text.
void TranscriptBox::assertInvariants() const {
    Q_ASSERT(!lineStarts_.empty() && lineStarts_.front() == 0);
    Q_ASSERT(lineStarts_.back() <= text_.size());
    Q_ASSERT(lineStarts_.size() == 1 || text_.at(lineStarts_.back() - 1) == u'\n');
    Q_ASSERT(text_.indexOf(u'\n', lineStarts_.back()) < 0);
    Q_ASSERT(0 <= position_ && position_ <= text_.size() && 0 <= anchor_ && anchor_ <= text_.size());
    Q_ASSERT(tallLines_.empty() ? extraRows_ == 0
                                : tallLines_.back().line < lineCount() &&
                                      extraRows_ == tallLines_.back().extraBefore + tallLines_.back().rows - 1);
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
    const qsizetype start = lineStart(index);
    return text_.mid(start, lineEnd(index) - start);
}

qsizetype TranscriptBox::firstVisibleRow() const { return verticalScrollBar()->value(); }

qsizetype TranscriptBox::lineOf(qsizetype position) const {
    return std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) - lineStarts_.begin() - 1;
}

qsizetype TranscriptBox::lineEnd(qsizetype index) const {
    const auto next = static_cast<size_t>(index) + 1;
    return next < lineStarts_.size() ? lineStarts_[next] - 1 : text_.size();
}

void TranscriptBox::setCursorPosition(qsizetype position, bool keepAnchor) {
    const qsizetype at = std::clamp<qsizetype>(position, 0, text_.size());
    placeCursor(at, keepAnchor ? anchor_ : at);
}

void TranscriptBox::setSelection(qsizetype anchor, qsizetype position) {
    placeCursor(std::clamp<qsizetype>(position, 0, text_.size()), std::clamp<qsizetype>(anchor, 0, text_.size()));
}

QString TranscriptBox::selectedText() const {
    const qsizetype from = std::min(anchor_, position_);
    return text_.mid(from, std::max(anchor_, position_) - from);
}

// Every change of the cursor or the selection comes here.
void TranscriptBox::placeCursor(qsizetype position, qsizetype anchor, Placement how) {
    const bool moved = position != position_;
    const bool reselected = std::minmax(anchor, position) != std::minmax(anchor_, position_) &&
                            (anchor != position || anchor_ != position_);
    Q_ASSERT(0 <= position && position <= text_.size() && 0 <= anchor && anchor <= text_.size());
    position_ = position;
    anchor_ = anchor;
    atRowEnd_ = how.atRowEnd;
    if (!how.paging) pageY_ = -1;
    if (!how.keepColumn) desiredX_ = -1;
    // Typing after a move is a new step of the undo history.
    if (!how.typing && !undo_.empty()) undo_.back().typing = false;
    if (!how.keepView) ensureCursorVisible();
    if (!how.byMouse) restartBlink();
    viewport()->update();
    if (how.primary) setPrimarySelection();
    if (!QAccessible::isActive()) return;
    tellAppended();  // the offsets told next take in the appended text
    if (reselected) {
        QAccessibleTextSelectionEvent selected(this, static_cast<int>(selectionStart()),
                                               static_cast<int>(selectionEnd()));
        selected.setCursorPosition(static_cast<int>(position_));
        QAccessible::updateAccessibility(&selected);
    } else if (moved) {
        QAccessibleTextCursorEvent cursor(this, static_cast<int>(position_));
        QAccessible::updateAccessibility(&cursor);
    }
}

// Replaces `count` characters at `position` and keeps the line starts and the
// row counts in step.
void TranscriptBox::replace(qsizetype position, qsizetype count, const QString& text) {
    tellAppended();
    const qsizetype first = lineOf(position);
    const qsizetype oldLast = lineOf(position + count);
    const QString removed = QAccessible::isActive() ? text_.mid(position, count) : QString();
    text_.replace(position, count, text);
    auto from = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    auto to = std::upper_bound(from, lineStarts_.end(), position + count);
    from = lineStarts_.erase(from, to);
    const qsizetype shift = text.size() - count;
    for (auto it = from; it != lineStarts_.end(); ++it) *it += shift;
    std::vector<qsizetype> added;
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) added.push_back(position + i + 1);
    lineStarts_.insert(from, added.begin(), added.end());
    remeasure(first, oldLast, first + static_cast<qsizetype>(added.size()));
    for (const qsizetype start : added) Q_ASSERT(text_.at(start - 1) == u'\n');
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, static_cast<int>(position), removed, text);
        QAccessible::updateAccessibility(&changed);
    }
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
    replace(position, count, text);
    updateScrollRange();
    const qsizetype at = position + text.size();
    placeCursor(at, at, {.typing = typing});
}

void TranscriptBox::undo() {
    if (undo_.empty()) return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    replace(edit.position, edit.inserted.size(), edit.removed);
    const qsizetype at = edit.position + edit.removed.size();
    edit.typing = false;
    redo_.push_back(std::move(edit));
    updateScrollRange();
    placeCursor(at, at);
}

void TranscriptBox::redo() {
    if (redo_.empty()) return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    replace(edit.position, edit.removed.size(), edit.inserted);
    const qsizetype at = edit.position + edit.inserted.size();
    undo_.push_back(std::move(edit));
    updateScrollRange();
    placeCursor(at, at);
}

void TranscriptBox::insertText(const QString& text) {
    userEdit(selectionStart(), selectionEnd() - selectionStart(), WithPlainLineBreaks(text), false);
}

void TranscriptBox::replaceRange(qsizetype from, qsizetype to, const QString& text) {
    const qsizetype start = std::clamp<qsizetype>(from, 0, text_.size());
    const qsizetype end = std::clamp<qsizetype>(to, start, text_.size());
    userEdit(start, end - start, WithPlainLineBreaks(text), false);
}

void TranscriptBox::deleteSelection() {
    if (hasSelection()) insertText(QString());
}

// The view stays where it is, as in Qt's edit; only Ctrl+A also makes the
// selection the primary one, as there.
void TranscriptBox::selectAll() { placeCursor(text_.size(), 0, {.keepView = true}); }

// Plain text only: a rich-text form of a million lines costs seconds and
// hundreds of megabytes. The text is shared with the box, not copied.
QMimeData* TranscriptBox::mimeDataOfSelection() const {
    auto* mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}

void TranscriptBox::setPrimarySelection() const {
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setMimeData(mimeDataOfSelection(), QClipboard::Selection);
    }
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

int TranscriptBox::textWidth() const { return std::max(1, viewport()->width() - 2 * kMargin); }

// A quick test that most lines pass without a layout: the widths of their
// characters, each measured once, add up to well within a row. Characters
// past the table (other scripts, surrogates) and controls such as tabs are
// laid out to be sure.
bool TranscriptBox::fitsOneRow(qsizetype index) const {
    const qsizetype start = lineStart(index);
    const qsizetype end = lineEnd(index);
    // Kerning and rounding can make a row a little wider than its characters' sum.
    constexpr float kSlack = 2;
    float room = static_cast<float>(textWidth()) - kSlack;
    if (static_cast<float>(end - start) > room) return false;  // no character is narrower than a pixel
    if (advances_.empty()) advances_.assign(kMeasuredCharacters, -1);
    const QChar* chars = text_.constData();
    for (qsizetype i = start; i < end; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= kMeasuredCharacters || c < u' ') return false;
        float& advance = advances_[c];
        if (advance < 0) advance = static_cast<float>(QFontMetricsF(font()).horizontalAdvance(QChar(c)));
        room -= advance;
        if (room < 0) return false;
    }
    return true;
}

qsizetype TranscriptBox::measureRows(qsizetype index) const {
    if (fitsOneRow(index)) return 1;
    QTextLayout layout;
    layOut(layout, index);
    return std::max(1, layout.lineCount());
}

// Lines first..oldLast became first..newLast: their rows are measured anew and
// the wrapped lines after them move along.
void TranscriptBox::remeasure(qsizetype first, qsizetype oldLast, qsizetype newLast) {
    const size_t at = tallFrom(first);
    auto from = tallLines_.erase(tallLines_.begin() + static_cast<std::ptrdiff_t>(at),
                                 tallLines_.begin() + static_cast<std::ptrdiff_t>(tallFrom(oldLast + 1)));
    for (auto it = from; it != tallLines_.end(); ++it) it->line += newLast - oldLast;
    std::vector<TallLine> measured;
    for (qsizetype index = first; index <= newLast; ++index) {
        const qsizetype rows = measureRows(index);
        if (rows > 1) measured.push_back({index, rows, 0});
    }
    tallLines_.insert(from, measured.begin(), measured.end());
    sumExtraRows(at);
}

void TranscriptBox::remeasureAll() {
    measuredWidth_ = textWidth();
    advances_.clear();
    tallLines_.clear();
    extraRows_ = 0;
    for (qsizetype index = 0; index < lineCount(); ++index) {
        const qsizetype rows = measureRows(index);
        if (rows > 1) tallLines_.push_back({index, rows, 0});
    }
    sumExtraRows(0);
}

void TranscriptBox::sumExtraRows(size_t from) {
    qsizetype extra = from == 0 ? 0 : tallLines_[from - 1].extraBefore + tallLines_[from - 1].rows - 1;
    for (size_t i = from; i < tallLines_.size(); ++i) {
        // In order, and each of more than one row.
        Q_ASSERT(i == 0 || tallLines_[i - 1].line < tallLines_[i].line);
        Q_ASSERT(tallLines_[i].rows > 1);
        tallLines_[i].extraBefore = extra;
        extra += tallLines_[i].rows - 1;
    }
    extraRows_ = extra;
}

size_t TranscriptBox::tallFrom(qsizetype index) const {
    const auto it = std::lower_bound(tallLines_.begin(), tallLines_.end(), index,
                                     [](const TallLine& tall, qsizetype line) { return tall.line < line; });
    return static_cast<size_t>(it - tallLines_.begin());
}

qsizetype TranscriptBox::rowsOf(qsizetype index) const {
    const size_t at = tallFrom(index);
    return at < tallLines_.size() && tallLines_[at].line == index ? tallLines_[at].rows : 1;
}

qsizetype TranscriptBox::firstRowOf(qsizetype index) const {
    const size_t at = tallFrom(index);
    return index + (at == tallLines_.size() ? extraRows_ : tallLines_[at].extraBefore);
}

// The line that shows `row`, and which of its rows that is.
std::pair<qsizetype, qsizetype> TranscriptBox::lineAtRow(qsizetype row) const {
    const auto it = std::upper_bound(tallLines_.begin(), tallLines_.end(), row, [](qsizetype r, const TallLine& tall) {
        return r < tall.line + tall.extraBefore;
    });
    if (it == tallLines_.begin()) return {std::min(row, lineCount() - 1), 0};
    const TallLine& tall = *(it - 1);
    const qsizetype start = tall.line + tall.extraBefore;
    if (row < start + tall.rows) return {tall.line, row - start};
    return {std::min(row - tall.extraBefore - tall.rows + 1, lineCount() - 1), 0};
}

// The height of a row: Qt's layout rounds each row up to whole pixels.
qreal TranscriptBox::rowHeight() const {
    if (rowHeight_ <= 0) {
        QTextLayout layout(QStringLiteral("x"), font());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLeadingIncluded(true);
        layout.endLayout();
        rowHeight_ = std::max<qreal>(1, row.height());
    }
    return rowHeight_;
}

// The rows that fit whole at the end of the text, as Qt's plain-text edit
// counts them for its scroll range: the last line also carries the margin.
qsizetype TranscriptBox::visibleRows() const {
    const qreal room = viewport()->height() - 2 * kMargin - 1 - rowHeight();
    return 1 + std::max<qsizetype>(0, static_cast<qsizetype>(room / rowHeight()));
}

qsizetype TranscriptBox::rowOfCursor() const {
    const qsizetype index = lineOf(position_);
    if (rowsOf(index) == 1) return firstRowOf(index);
    QTextLayout layout;
    layOut(layout, index);
    const int column = static_cast<int>(position_ - lineStart(index));
    return firstRowOf(index) + ShownRow(layout, column, atRowEnd_).lineNumber();
}

void TranscriptBox::updateScrollRange() {
    if (textWidth() != measuredWidth_) remeasureAll();
    QScrollBar* bar = verticalScrollBar();
    const qsizetype rows = visibleRows();
    bar->setPageStep(static_cast<int>(rows));
    bar->setRange(0, static_cast<int>(std::max<qsizetype>(0, totalRows() - rows)));
}

void TranscriptBox::ensureCursorVisible() {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype row = rowOfCursor();
    if (row < bar->value()) {
        bar->setValue(static_cast<int>(row));
    } else {
        // Scrolled down, the view starts with a row, not with the margin.
        const auto shown = static_cast<qsizetype>(viewport()->height() / rowHeight());
        if (row >= bar->value() + shown) bar->setValue(static_cast<int>(row - shown + 1));
    }
}

template <class Visit>
void TranscriptBox::forEachVisibleLine(Visit visit, qreal below) const {
    const auto [first, offset] = lineAtRow(firstVisibleRow());
    const qreal bottom = std::max<qreal>(viewport()->height(), below);
    // The margin is above the text, so only a view at the top shows it.
    qreal top = firstVisibleRow() == 0 ? kMargin : 0;
    for (qsizetype index = first; index < lineCount() && top < bottom; ++index) {
        QTextLayout layout;
        layOut(layout, index);
        if (index == first) top -= layout.lineAt(static_cast<int>(std::min<qsizetype>(offset, layout.lineCount() - 1))).y();
        if (visit(index, layout, QPointF(kMargin, top))) return;
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        top += last.y() + last.height();
    }
}

// As Qt's plain-text edit finds it: the row under the point, the end of a
// line whose rows all lie above it, and the end of the text below the last line.
qsizetype TranscriptBox::positionAt(const QPoint& point) const {
    if (point.y() < 0 && firstVisibleRow() > 0) {
        // Above the view: on a row scrolled out above, at the point's x.
        const auto above = static_cast<qsizetype>(-point.y() / rowHeight());
        const auto [index, row] = lineAtRow(std::max<qsizetype>(0, firstVisibleRow() - 1 - above));
        QTextLayout layout;
        layOut(layout, index);
        const QTextLine shown = layout.lineAt(static_cast<int>(std::min<qsizetype>(row, layout.lineCount() - 1)));
        return lineStart(index) + shown.xToCursor(point.x() - kMargin);
    }
    qsizetype found = -1;
    forEachVisibleLine(
        [&](qsizetype index, const QTextLayout& layout, QPointF origin) {
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            const bool lastLine = index == lineCount() - 1;
            if (point.y() >= origin.y() + last.y() + last.height() && !lastLine) return false;
            int column = 0;
            for (int r = 0; r < layout.lineCount(); ++r) {
                const QTextLine row = layout.lineAt(r);
                const qreal rowTop = origin.y() + row.y();
                if (rowTop > point.y()) {
                    column = std::min(column, row.textStart());
                } else if (rowTop + row.height() <= point.y()) {
                    column = std::max(column, row.textStart() + row.textLength());
                } else {
                    column = row.xToCursor(point.x() - origin.x());
                    break;
                }
            }
            found = lineStart(index) + column;
            return true;
        },
        point.y() + 1);
    return found < 0 ? text_.size() : found;
}

QRect TranscriptBox::cursorRect(qsizetype position) const {
    const qsizetype at = std::clamp<qsizetype>(position, 0, text_.size());
    const qsizetype index = lineOf(at);
    QRect rect;
    forEachVisibleLine([&](qsizetype i, const QTextLayout& layout, QPointF origin) {
        if (i < index) return false;
        if (i == index) {
            const int column = static_cast<int>(at - lineStart(index));
            const QTextLine row = ShownRow(layout, column, at == position_ && atRowEnd_);
            rect = QRectF(origin.x() + row.cursorToX(column), origin.y() + row.y(), 1, row.height()).toAlignedRect();
        }
        return true;
    });
    return rect;
}

QRect TranscriptBox::characterRect(qsizetype position) const {
    if (position < 0 || position >= text_.size()) return QRect();
    const qsizetype index = lineOf(position);
    QRect rect;
    forEachVisibleLine([&](qsizetype i, const QTextLayout& layout, QPointF origin) {
        if (i < index) return false;
        if (i == index) {
            const int column = static_cast<int>(position - lineStart(index));
            const QTextLine row = layout.lineForTextPosition(column);
            const qreal x = row.cursorToX(column);
            const int next = column + (text_.at(position).isHighSurrogate() ? 2 : 1);
            qreal width = next <= row.textStart() + row.textLength() ? row.cursorToX(next) - x : 0;
            // A line break, or the space a row is broken at, has no width of its own in the layout.
            if (width == 0) width = QFontMetricsF(font()).horizontalAdvance(u' ');
            rect = QRectF(origin.x() + std::min(x, x + width), origin.y() + row.y(), std::abs(width), row.height())
                       .toAlignedRect();
        }
        return true;
    });
    return rect;
}

// Moves by rows as shown, wrapped rows included, keeping the column in pixels;
// on the first or the last row the cursor stays, as in Qt's edits.
qsizetype TranscriptBox::verticalMove(qsizetype position, qsizetype rows) {
    bool rowEnd = atRowEnd_;
    for (qsizetype step = 0; step < std::abs(rows); ++step) {
        const qsizetype index = lineOf(position);
        QTextLayout layout;
        layOut(layout, index);
        const int column = static_cast<int>(position - lineStart(index));
        const QTextLine row = ShownRow(layout, column, rowEnd);
        rowEnd = false;
        if (desiredX_ < 0) desiredX_ = row.cursorToX(column);
        const bool up = rows < 0;
        const int target = row.lineNumber() + (up ? -1 : 1);
        if (target >= 0 && target < layout.lineCount()) {
            position = lineStart(index) + layout.lineAt(target).xToCursor(desiredX_);
            continue;
        }
        const qsizetype next = index + (up ? -1 : 1);
        if (next < 0 || next >= lineCount()) break;
        QTextLayout neighbour;
        layOut(neighbour, next);
        const QTextLine edge = neighbour.lineAt(up ? neighbour.lineCount() - 1 : 0);
        position = lineStart(next) + edge.xToCursor(desiredX_);
    }
    return position;
}

// A page down or up scrolls the view by the rows that fit whole and moves the
// cursor to the first row at or past (up: at or before) the place on the
// screen where the run of page moves began, as Qt's plain-text edit does;
// with no page left to scroll, it goes to the last or the first row.
qsizetype TranscriptBox::pageMove(bool down) {
    // A cursor scrolled out of view is brought back first, so the move starts where it shows.
    ensureCursorVisible();
    if (pageY_ < 0) pageY_ = cursorRect(position_).top();
    QScrollBar* bar = verticalScrollBar();
    const qreal height = viewport()->height();
    qsizetype fitting = 0;
    bool lastShown = false;
    forEachVisibleLine([&](qsizetype index, const QTextLayout& layout, QPointF origin) {
        for (int r = 0; r < layout.lineCount(); ++r) {
            const QTextLine row = layout.lineAt(r);
            if (origin.y() + row.y() < 0) continue;
            if (origin.y() + row.y() + row.height() > height) return true;
            ++fitting;
        }
        lastShown = index == lineCount() - 1;
        return false;
    });
    qreal goal = pageY_;
    if (down) {
        if (lastShown) {
            goal = height;
        } else {
            bar->setValue(static_cast<int>(bar->value() + fitting));
        }
    } else {
        const qsizetype page = static_cast<qsizetype>(height / rowHeight());
        if (bar->value() < page) goal = -1;
        bar->setValue(static_cast<int>(std::max<qsizetype>(0, bar->value() - page)));
    }
    qsizetype at = position_;
    for (;;) {
        const qsizetype next = verticalMove(at, down ? 1 : -1);
        if (next == at) break;
        at = next;
        const QRect rect = cursorRect(at);  // invalid while still out of view
        if (rect.isValid() && (down ? rect.top() >= goal : rect.top() <= goal)) break;
    }
    return at;
}

// The start or the end of the row as shown that holds `position`.
qsizetype TranscriptBox::lineEdgeOf(qsizetype position, bool end) const {
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStart(index);
    QTextLayout layout;
    layOut(layout, index);
    const QTextLine row = layout.lineForTextPosition(static_cast<int>(position - start));
    if (!end) return start + row.textStart();
    qsizetype edge = start + row.textStart() + row.textLength();
    // A wrapped row ends before the space it was broken at.
    if (row.lineNumber() < layout.lineCount() - 1 && edge > start && text_.at(edge - 1).isSpace()) --edge;
    return edge;
}

// Word moves stop where Qt's text layout puts word boundaries, and at the
// ends of lines, as Qt's edits do.
qsizetype TranscriptBox::wordEdgeOf(qsizetype position, bool forward) const {
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStart(index);
    const qsizetype end = lineEnd(index);
    if (forward && position == end) return std::min(end + 1, text_.size());
    if (!forward && position == start) return std::max<qsizetype>(start - 1, 0);
    QTextLayout layout(line(index), font());
    const int column = static_cast<int>(position - start);
    return start + (forward ? layout.nextCursorPosition(column, QTextLayout::SkipWords)
                            : layout.previousCursorPosition(column, QTextLayout::SkipWords));
}

// The word under a position, or the run of signs there, as a double click
// in Qt's edits selects it: from the word boundary before the character at
// the position to the end of its word or of its run of signs.
std::pair<qsizetype, qsizetype> TranscriptBox::wordAt(qsizetype position) const {
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStart(index);
    const QString text = line(index);
    const auto size = static_cast<int>(text.size());
    const auto column = static_cast<int>(position - start);
    const auto isSign = [&](int i) { return !text.at(i).isLetterOrNumber() && !text.at(i).isSpace() && text.at(i) != u'_'; };
    int from = column;
    if (column > 0) {
        if (column == size && (text.at(column - 1).isSpace() || isSign(column - 1))) return {position, position};
        from = QTextLayout(text, font()).previousCursorPosition(column < size ? column + 1 : column,
                                                                QTextLayout::SkipWords);
    }
    int to = from;
    if (to < size && isSign(to)) {
        while (to < size && isSign(to)) ++to;
    } else {
        while (to < size && !text.at(to).isSpace() && !isSign(to)) ++to;
    }
    return {start + from, start + to};
}

std::pair<qsizetype, qsizetype> TranscriptBox::unitAt(qsizetype position, Unit unit) const {
    if (unit == Unit::Word) return wordAt(position);
    if (unit == Unit::Line) {
        const qsizetype index = lineOf(position);
        return {lineStart(index), std::min(lineEnd(index) + 1, text_.size())};
    }
    return {position, position};
}

// A drag after a double or triple click selects whole words or lines from
// the one first clicked; by words it goes to the nearer end of the word
// under the mouse, as in Qt's edits.
void TranscriptBox::selectByUnitTo(qsizetype position) {
    auto [from, to] = unitAt(position, unit_);
    if (unit_ == Unit::Word) {
        if (position >= unitAnchor_.first && position <= unitAnchor_.second) {
            placeCursor(unitAnchor_.second, unitAnchor_.first, {.keepView = true, .byMouse = true});
            return;
        }
        const qreal x = dragPoint_.x();
        const QRect start = cursorRect(from);
        const QRect end = cursorRect(to);
        if (start.isValid() && end.isValid() && start.top() == end.top()) {
            // Off every word, past a row's last one too, the selection stays as it is.
            if (from == to || x < start.left() || x > end.left()) return;
            if (x - start.left() < end.left() - x) to = from;
            else from = to;
        }
    }
    if (from < unitAnchor_.first) {
        placeCursor(from, unitAnchor_.second, {.keepView = true, .byMouse = true});
    } else {
        placeCursor(std::max(to, unitAnchor_.second), unitAnchor_.first, {.keepView = true, .byMouse = true});
    }
}

qsizetype TranscriptBox::target(Move move) {
    const auto nextCharacter = [this](qsizetype p) {
        if (p >= text_.size()) return p;
        return p + (text_.at(p).isHighSurrogate() && p + 1 < text_.size() ? 2 : 1);
    };
    const auto previousCharacter = [this](qsizetype p) {
        if (p <= 0) return p;
        return p - (text_.at(p - 1).isLowSurrogate() && p >= 2 ? 2 : 1);
    };
    switch (move) {
        case Move::NextChar: return nextCharacter(position_);
        case Move::PreviousChar: return previousCharacter(position_);
        case Move::NextWord: return wordEdgeOf(position_, true);
        case Move::PreviousWord: return wordEdgeOf(position_, false);
        case Move::NextRow: return verticalMove(position_, 1);
        case Move::PreviousRow: return verticalMove(position_, -1);
        case Move::NextPage: return pageMove(true);
        case Move::PreviousPage: return pageMove(false);
        case Move::RowStart: return lineEdgeOf(position_, false);
        case Move::RowEnd: return lineEdgeOf(position_, true);
        case Move::DocumentStart: return 0;
        case Move::DocumentEnd: return text_.size();
    }
    return position_;
}

bool TranscriptBox::handleMoveKey(QKeyEvent* event) {
    using Key = QKeySequence::StandardKey;
    static constexpr struct {
        Key key;
        Move move;
        bool select;
    } kMoveKeys[] = {
        {Key::MoveToNextChar, Move::NextChar, false},          {Key::SelectNextChar, Move::NextChar, true},
        {Key::MoveToPreviousChar, Move::PreviousChar, false},  {Key::SelectPreviousChar, Move::PreviousChar, true},
        {Key::MoveToNextWord, Move::NextWord, false},          {Key::SelectNextWord, Move::NextWord, true},
        {Key::MoveToPreviousWord, Move::PreviousWord, false},  {Key::SelectPreviousWord, Move::PreviousWord, true},
        {Key::MoveToNextLine, Move::NextRow, false},           {Key::SelectNextLine, Move::NextRow, true},
        {Key::MoveToPreviousLine, Move::PreviousRow, false},   {Key::SelectPreviousLine, Move::PreviousRow, true},
        {Key::MoveToNextPage, Move::NextPage, false},          {Key::SelectNextPage, Move::NextPage, true},
        {Key::MoveToPreviousPage, Move::PreviousPage, false},  {Key::SelectPreviousPage, Move::PreviousPage, true},
        {Key::MoveToStartOfLine, Move::RowStart, false},       {Key::SelectStartOfLine, Move::RowStart, true},
        {Key::MoveToEndOfLine, Move::RowEnd, false},           {Key::SelectEndOfLine, Move::RowEnd, true},
        {Key::MoveToStartOfDocument, Move::DocumentStart, false}, {Key::SelectStartOfDocument, Move::DocumentStart, true},
        {Key::MoveToEndOfDocument, Move::DocumentEnd, false},  {Key::SelectEndOfDocument, Move::DocumentEnd, true},
    };
    for (const auto& entry : kMoveKeys) {
        if (!event->matches(entry.key)) continue;
        const Move move = entry.move;
        const bool vertical = move == Move::NextRow || move == Move::PreviousRow || move == Move::NextPage ||
                              move == Move::PreviousPage;
        qsizetype to = target(move);
        // Selecting up from the first row or down from the last goes on to the text's end, as in Qt's edits.
        if (entry.select && to == position_ && move == Move::PreviousRow) to = 0;
        if (entry.select && to == position_ && move == Move::NextRow) to = text_.size();
        // Left and Right without Shift first collapse a selection to its side.
        if (!entry.select && hasSelection() && move == Move::NextChar) to = selectionEnd();
        if (!entry.select && hasSelection() && move == Move::PreviousChar) to = selectionStart();
        placeCursor(to, entry.select ? anchor_ : to,
                    {.keepColumn = vertical,
                     .atRowEnd = move == Move::RowEnd,
                     .paging = move == Move::NextPage || move == Move::PreviousPage,
                     .primary = entry.select});
        return true;
    }
    return false;
}

bool TranscriptBox::handleStandardKey(QKeyEvent* event) {
    using Key = QKeySequence::StandardKey;
    const auto is = [event](Key key) { return event->matches(key); };
    const auto deleteTo = [this](qsizetype to) {
        if (hasSelection()) {
            deleteSelection();
        } else {
            userEdit(std::min(position_, to), std::abs(to - position_), QString(), false);
        }
    };

    if (handleMoveKey(event)) return true;
    if (is(Key::SelectAll)) {
        selectAll();
        setPrimarySelection();
    } else if (is(Key::Copy)) copy();
    else if (is(Key::Cut)) cut();
    else if (is(Key::Paste)) paste();
    else if (is(Key::Undo)) undo();
    else if (is(Key::Redo)) redo();
    else if (is(Key::DeleteStartOfWord)) deleteTo(wordEdgeOf(position_, false));
    else if (is(Key::DeleteEndOfWord)) deleteTo(wordEdgeOf(position_, true));
    else if (is(Key::DeleteEndOfLine)) {
        // As Qt's edits: the last character of a line alone, else up to the line's end.
        const qsizetype end = lineEnd(lineOf(position_));
        deleteTo(position_ == end - 1 ? end : std::max(position_, end));
    }
    else if (is(Key::Delete)) deleteTo(target(Move::NextChar));
    else if (is(Key::Backspace) || (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier))) {
        deleteTo(target(Move::PreviousChar));
    } else if (is(Key::InsertParagraphSeparator) || is(Key::InsertLineSeparator)) {
        userEdit(selectionStart(), selectionEnd() - selectionStart(), QStringLiteral("\n"), false);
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
            key->matches(QKeySequence::DeleteEndOfLine) ||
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
        userEdit(selectionStart(), selectionEnd() - selectionStart(), text, true);
        event->accept();
        return;
    }
    // Other keys, Ctrl+Up and Ctrl+Down too, neither move nor scroll, as in Qt's edit.
    event->ignore();
}

void TranscriptBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        userEdit(selectionStart(), selectionEnd() - selectionStart(), event->commitString(), true);
    }
    event->accept();
}

QVariant TranscriptBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype index = lineOf(position_);
    const qsizetype start = lineStart(index);
    switch (query) {
        case Qt::ImEnabled: return true;
        // In the box's own coordinates: the Menu key opens the context menu there too.
        case Qt::ImCursorRectangle: {
            const QRect rect = cursorRect(position_);
            return rect.isValid() ? rect.translated(viewport()->pos()) : QRect();
        }
        case Qt::ImSurroundingText: return line(index);
        case Qt::ImCursorPosition: return static_cast<int>(position_ - start);
        case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(anchor_ - start, qsizetype{0}, lineEnd(index) - start));
        case Qt::ImCurrentSelection: return selectedText();
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TranscriptBox::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const qsizetype at = positionAt(point);
        pressPoint_ = dragPoint_ = point;
        selectingWithMouse_ = true;
        mayDrag_ = false;
        // A third click soon after a double click selects the whole line, its line break too.
        if (tripleClick_.isValid() &&
            tripleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            tripleClick_.invalidate();
            unit_ = Unit::Line;
            unitAnchor_ = unitAt(at, unit_);
            placeCursor(unitAnchor_.second, unitAnchor_.first, {.byMouse = true});
            return;
        }
        unit_ = Unit::Character;
        if (hasSelection() && at >= selectionStart() && at < selectionEnd() &&
            !(event->modifiers() & Qt::ShiftModifier)) {
            mayDrag_ = true;  // the click is decided on release, or the drag moves the text
            return;
        }
        placeCursor(at, event->modifiers() & Qt::ShiftModifier ? anchor_ : at, {.byMouse = true});
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype at = positionAt(point);
        placeCursor(at, at, {.byMouse = true});
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) insertText(text);
    }
}

void TranscriptBox::mouseMoveEvent(QMouseEvent* event) {
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint point = event->position().toPoint();
    if (mayDrag_) {
        if ((point - pressPoint_).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
            dragSelection();
        }
        return;
    }
    dragPoint_ = point;
    // Held outside, the view goes on scrolling, faster the farther out.
    if (viewport()->rect().contains(point)) {
        autoScroll_.stop();
    } else if (!autoScroll_.isActive()) {
        autoScroll_.start(kAutoScrollSlowestMs, this);
    }
    selectToDragPoint();
}

// The view does not follow the selection's edge out of it: outside, only the
// timer scrolls, a row a tick, as in Qt's edit.
void TranscriptBox::selectToDragPoint() {
    const qsizetype at = positionAt(dragPoint_);
    if (unit_ == Unit::Character) {
        placeCursor(at, anchor_, {.keepView = true, .byMouse = true});
    } else {
        selectByUnitTo(at);
    }
}

void TranscriptBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Let go outside, the view shows where the selection ends, as in Qt's edit.
    if (autoScroll_.isActive()) {
        autoScroll_.stop();
        ensureCursorVisible();
    }
    if (mayDrag_) {
        // A click in the selection without a drag puts the cursor there.
        const qsizetype at = positionAt(event->position().toPoint());
        placeCursor(at, at, {.byMouse = true});
    }
    mayDrag_ = false;
    selectingWithMouse_ = false;
    setPrimarySelection();
}

void TranscriptBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    mayDrag_ = false;
    selectingWithMouse_ = true;
    unit_ = Unit::Word;
    unitAnchor_ = wordAt(positionAt(event->position().toPoint()));
    placeCursor(unitAnchor_.second, unitAnchor_.first, {.byMouse = true});
    tripleClick_.start();
}

// Drags the selection out as plain text; dropped elsewhere with a move, it
// leaves the box.
void TranscriptBox::dragSelection() {
    mayDrag_ = false;
    selectingWithMouse_ = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeDataOfSelection());
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    const QString dragged = selectedText();
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A drop into the box itself has moved the text already.
    if (action == Qt::MoveAction && drag->target() != viewport() && text_.mid(from, to - from) == dragged) {
        userEdit(from, to - from, QString(), false);
    }
}

void TranscriptBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TranscriptBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
}

void TranscriptBox::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    const QString text = WithPlainLineBreaks(event->mimeData()->text());
    const qsizetype at = positionAt(event->position().toPoint());
    if (event->source() != this || event->dropAction() != Qt::MoveAction) {
        userEdit(at, 0, text, false);  // the cursor after the text, nothing selected, as in Qt's edit
        return;
    }
    // A move within the box is one step of the undo history: the stretch
    // from the selection to the drop point is written anew.
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    if (at >= from && at <= to) return;  // onto itself: nothing moves
    const QString moved = text_.mid(from, to - from);
    const qsizetype low = std::min(from, at);
    const qsizetype high = std::max(to, at);
    const QString between = at < from ? text_.mid(at, from - at) : text_.mid(to, at - to);
    userEdit(low, high - low, at < from ? moved + between : between + moved, false);
    const qsizetype end = (at < from ? at : at - moved.size()) + moved.size();
    placeCursor(end, end);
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
    if (event->timerId() == tellTimer_.timerId()) {
        tellAppended();
        return;
    }
    if (event->timerId() == autoScroll_.timerId()) {
        const QRect view = viewport()->rect();
        const int outside = std::max(dragPoint_.y() - view.top(), view.bottom() - dragPoint_.y()) - view.height();
        if (outside < 0) {
            autoScroll_.stop();
            return;
        }
        const int distance = std::max(outside, kAutoScrollNearestPx);
        autoScroll_.start(kAutoScrollSlowestMs * kAutoScrollNearestPx * kAutoScrollNearestPx / (distance * distance),
                          this);
        if (outside > 0) {
            verticalScrollBar()->triggerAction(dragPoint_.y() < view.center().y()
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
        }
        selectToDragPoint();
        return;
    }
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
        measuredWidth_ = -1;
        rowHeight_ = 0;
        updateScrollRange();
        viewport()->update();
    }
}

void TranscriptBox::scrollContentsBy(int, int) { viewport()->update(); }

// Lays out and draws only the lines in view. A selection that takes in a
// line break is shown past the line's end, as Qt's edits show it.
void TranscriptBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    forEachVisibleLine([&](qsizetype index, const QTextLayout& layout, QPointF origin) {
        const qsizetype start = lineStart(index);
        const qsizetype end = lineEnd(index);
        const qsizetype selectedTo = std::min(to, end + 1);
        QList<QTextLayout::FormatRange> selection;
        if (std::max(from, start) < selectedTo) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(std::max(from, start) - start);
            range.length = static_cast<int>(selectedTo - std::max(from, start));
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        layout.draw(&painter, origin, selection);
        if (cursorShown_ && position_ >= start && position_ <= end) {
            const int column = static_cast<int>(position_ - start);
            const QTextLine row = ShownRow(layout, column, atRowEnd_);
            if (row.lineNumber() != layout.lineForTextPosition(column).lineNumber()) {
                painter.fillRect(QRectF(origin.x() + row.cursorToX(column), origin.y() + row.y(), 1, row.height()),
                                 palette().color(QPalette::Text));
            } else {
                layout.drawCursor(&painter, origin, column);
            }
        }
        return false;
    });
}
