#pragma once

// The transcript box: a multi-line plain-text edit made for a program that
// appends very many short lines. The text lives in one string with a table of
// line starts; only the lines in view are laid out, wrapped at the box's width.
// The program's lines go in outside the undo history, so Ctrl+Z takes back the
// user's own typing only, and the history does not grow with the transcript.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <string_view>
#include <vector>

class QMenu;
class QMimeData;
class QTextLayout;

class TranscriptBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TranscriptBox(QWidget* parent = nullptr);
    ~TranscriptBox() override;

    // The program's side: one line added at the end and the view kept on the
    // last line; the user's cursor, selection and undo history stay as they are.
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
    qsizetype firstVisibleLine() const;

    qsizetype cursorPosition() const { return position_; }
    void setCursorPosition(qsizetype position, bool keepAnchor = false);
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

    qsizetype startAppend();
    void finishAppend(qsizetype start);
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineEnd(qsizetype index) const;
    void replace(qsizetype position, qsizetype count, const QString& text);
    void userEdit(qsizetype position, qsizetype count, const QString& text, bool typing);
    void layOut(QTextLayout& layout, qsizetype index) const;
    qreal lineHeight(qsizetype index) const;
    int textWidth() const;
    qsizetype topLineShowingAtBottom(qsizetype index) const;
    qsizetype verticalMove(qsizetype position, int lines);
    qsizetype lineEdgeOf(qsizetype position, bool end) const;
    qsizetype wordEdgeOf(qsizetype position, bool forward) const;
    void moveCursor(qsizetype position, bool keepAnchor, bool keepColumn = false);
    void ensureCursorVisible();
    void updateScrollRange();
    void scheduleSync();
    void restartBlink();
    bool handleStandardKey(QKeyEvent* event);
    QMimeData* mimeDataOfSelection() const;

    QString text_;                        // the whole text, lines joined by '\n'
    std::vector<qsizetype> lineStarts_;   // where each line begins in text_; never empty
    qsizetype position_ = 0;
    qsizetype anchor_ = 0;
    qreal desiredX_ = -1;                 // kept while moving up and down
    bool atRowEnd_ = false;               // End put the cursor where a wrapped row ends, not where the next begins
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool followEnd_ = false;              // lines were appended: show the last one
    bool syncQueued_ = false;
    bool cursorShown_ = false;
    bool selectingWithMouse_ = false;
    QBasicTimer blink_;
    QElapsedTimer tripleClick_;           // runs from a double click
};
