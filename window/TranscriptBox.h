#pragma once

// The transcript box: a multi-line plain-text edit made for a program that
// appends very many short lines. The text lives in one string with a table of
// line starts; only the lines in view are laid out, wrapped at the box's width.
// The view scrolls by rows as shown: the few lines that wrap are kept in a
// short table with their row counts, and every other line is one row, found
// without a layout. Keys, mouse and scrolling behave as in Qt's plain-text edit.
// The program's lines go in outside the undo history, so Ctrl+Z takes back the
// user's own typing only, and the history does not grow with the transcript.
//
// Why not Qt's QPlainTextEdit: the heavy transcript's 645,126 lines, appended
// one by one as a run appends them, take it 47.8 s and 541 MB, and its clear
// 0.95 s; this box takes 79 ms and 14 MB, and 1 ms (bench/transcript_box_bench,
// offscreen, same font and size).

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QTextLayout;

class TranscriptBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TranscriptBox(QWidget* parent = nullptr);
    ~TranscriptBox() override;

    // The program's side: one line added at the end and the view kept on the
    // last line. The undo history stays as it is, and so do the cursor and the
    // selection, but for an end of them at the end of the text, which moves on
    // with it as in Qt's edit: after a run the cursor is at the end.
    void appendLine(QStringView line);
    // The same for a line of code points, written into the store without a copy between.
    void appendLine(std::u32string_view line);
    // Empties the box, its selection and its undo history.
    void clear();
    // Brings the range of the scroll bar up to date after appends and scrolls
    // to the last line; appends do it on the next turn of the event loop anyway.
    void syncView();

    const QString& toPlainText() const { return text_; }
    qsizetype lineCount() const { return static_cast<qsizetype>(lineStarts_.size()); }
    QString line(qsizetype index) const;
    QString lastLine() const { return line(lineCount() - 1); }
    // The first row in view, counting the rows of wrapped lines.
    qsizetype firstVisibleRow() const;

    qsizetype cursorPosition() const { return position_; }
    void setCursorPosition(qsizetype position, bool keepAnchor = false);
    void setSelection(qsizetype anchor, qsizetype position);
    bool hasSelection() const { return anchor_ != position_; }
    qsizetype selectionStart() const { return std::min(anchor_, position_); }
    qsizetype selectionEnd() const { return std::max(anchor_, position_); }
    QString selectedText() const;
    bool isUndoAvailable() const { return !undo_.empty(); }
    bool isRedoAvailable() const { return !redo_.empty(); }

    // The text position under a point of the viewport, and the cursor's
    // rectangle there (invalid where the position is out of view).
    qsizetype positionAt(const QPoint& point) const;
    QRect cursorRect(qsizetype position) const;
    // The box of the character at a text position, in the viewport (invalid
    // where it is out of view); a line break's is as wide as a space.
    QRect characterRect(qsizetype position) const;

    // The same actions, texts and shortcuts as Qt's own plain-text edit.
    QMenu* createStandardContextMenu(QWidget* parent = nullptr);

public slots:
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    void deleteSelection();
    void insertText(const QString& text);
    // Replaces the text from `from` to `to` as the user's edit, the cursor after it.
    void replaceRange(qsizetype from, qsizetype to, const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // One user edit, kept for undo: `removed` was replaced by `inserted` at `position`.
    struct Edit {
        qsizetype position;
        QString removed;
        QString inserted;
        bool typing;
    };
    // A line that wraps, with the rows it takes and the extra rows of the wrapped lines before it.
    struct TallLine {
        qsizetype line;
        qsizetype rows;
        qsizetype extraBefore;
    };
    // How a cursor change came about, for what follows it.
    struct Placement {
        bool keepColumn = false;   // moving up and down keeps the column in pixels
        bool atRowEnd = false;     // the cursor shows at the end of a wrapped row
        bool typing = false;       // the typing group of the undo history goes on
        bool paging = false;       // a run of page moves goes on
        bool primary = false;      // the selection becomes the X11 primary selection
        bool keepView = false;     // the view does not scroll to the cursor
        bool byMouse = false;      // the cursor blinks on in its phase, as Qt's edit keeps it for the mouse
    };
    enum class Move {
        NextChar, PreviousChar, NextWord, PreviousWord, NextRow, PreviousRow, NextPage, PreviousPage,
        RowStart, RowEnd, DocumentStart, DocumentEnd
    };
    enum class Unit { Character, Word, Line };

    qsizetype startAppend();
    void finishAppend(qsizetype end, qsizetype start);
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineEnd(qsizetype index) const;
    qsizetype lineStart(qsizetype index) const { return lineStarts_[static_cast<size_t>(index)]; }
    void replace(qsizetype position, qsizetype count, const QString& text);
    void userEdit(qsizetype position, qsizetype count, const QString& text, bool typing);
    void placeCursor(qsizetype position, qsizetype anchor, Placement how);
    void placeCursor(qsizetype position, qsizetype anchor) { placeCursor(position, anchor, Placement()); }
    void layOut(QTextLayout& layout, qsizetype index) const;
    int textWidth() const;

    // Rows: the table of wrapped lines and what is read from it.
    bool fitsOneRow(qsizetype index) const;
    qsizetype measureRows(qsizetype index) const;
    void remeasure(qsizetype first, qsizetype oldLast, qsizetype newLast);
    void remeasureAll();
    void sumExtraRows(size_t from);
    size_t tallFrom(qsizetype index) const;  // the first wrapped line at or after a line
    qsizetype rowsOf(qsizetype index) const;
    qsizetype firstRowOf(qsizetype index) const;
    std::pair<qsizetype, qsizetype> lineAtRow(qsizetype row) const;
    qsizetype totalRows() const { return lineCount() + extraRows_; }
    qsizetype visibleRows() const;
    qreal rowHeight() const;
    qsizetype rowOfCursor() const;

    // Calls visit(index, layout, origin) for each line in view from the top,
    // and on below the view down to `below`, until visit returns true.
    template <class Visit>
    void forEachVisibleLine(Visit visit, qreal below = 0) const;

    qsizetype target(Move move);
    qsizetype verticalMove(qsizetype position, qsizetype rows);
    qsizetype pageMove(bool down);
    qsizetype lineEdgeOf(qsizetype position, bool end) const;
    qsizetype wordEdgeOf(qsizetype position, bool forward) const;
    std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;
    std::pair<qsizetype, qsizetype> unitAt(qsizetype position, Unit unit) const;
    void selectByUnitTo(qsizetype position);
    void selectToDragPoint();
    void ensureCursorVisible();
    void updateScrollRange();
    void scheduleSync();
    void restartBlink();
    bool handleMoveKey(QKeyEvent* event);
    bool handleStandardKey(QKeyEvent* event);
    QMimeData* mimeDataOfSelection() const;
    void setPrimarySelection() const;
    void dragSelection();
    void tellAppended();
    void assertInvariants() const;

    QString text_;                        // the whole text, lines joined by '\n'
    std::vector<qsizetype> lineStarts_;   // where each line begins in text_; never empty
    std::vector<TallLine> tallLines_;     // the lines that wrap, in order
    qsizetype extraRows_ = 0;             // rows beyond one of all wrapped lines
    mutable std::vector<float> advances_; // widths of characters met, for the quick test of a row
    int measuredWidth_ = 0;               // the text width the row counts are for
    qsizetype position_ = 0;
    qsizetype anchor_ = 0;
    qreal desiredX_ = -1;                 // kept while moving up and down
    qreal pageY_ = -1;                    // where on the screen a run of page moves began
    mutable qreal rowHeight_ = 0;
    bool atRowEnd_ = false;               // End put the cursor where a wrapped row ends, not where the next begins
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool followEnd_ = false;              // lines were appended: show the last one
    bool syncQueued_ = false;
    bool cursorShown_ = false;
    bool selectingWithMouse_ = false;
    bool mayDrag_ = false;                // pressed in the selection: a drag moves it
    Unit unit_ = Unit::Character;         // what a drag selects by after a double or triple click
    std::pair<qsizetype, qsizetype> unitAnchor_{0, 0};
    QPoint pressPoint_;
    QPoint dragPoint_;                    // where a drag is held, for scrolling while outside
    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QElapsedTimer tripleClick_;           // runs from a double click
    qsizetype untoldFrom_ = -1;           // where appended text not yet told to screen readers begins
    QBasicTimer tellTimer_;               // tells the appended text, at most kTellIntervalMs after the last time
    QElapsedTimer lastTold_;
};
