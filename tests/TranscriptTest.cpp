// The transcript box Memo1: what a run writes into it, what the user types
// into it, and how it copies, wraps, undoes and hands the focus on.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "FormTestSupport.h"
#include "TForm1.h"
#include "TranscriptBox.h"

namespace {

// The console solver's transcript, lines joined by "\n" as a copy gives them.
QByteArray ConsoleTranscript(const QStringList& args) {
    // An empty result stands for a solver that did not finish within two minutes, so the caller
    // has to reject it before comparing. One closing line break is cut off because the box's text
    // ends with its last line, not with a break after it; a second one would stay and show up as a
    // difference.
    QProcess solver;
    solver.start(QStringLiteral(CRYPTARITHM_SOLVE), args);
    if (!solver.waitForFinished(120000)) return {};
    QByteArray out = solver.readAllStandardOutput();
    if (out.endsWith('\n')) out.chop(1);
    return out;
}

// Empty lines are kept, so an empty box gives a list of one empty string, not an empty list.
QStringList LinesOf(const TranscriptBox& box) { return box.toPlainText().split(QLatin1Char('\n')); }

// Texts for the boxes compared with Qt's own.
const QString kTranscript = QStringLiteral("   удар\n+ удар\n= драка\n++++++\n 8126\n 8126\n 16252\n++++++");
// The first ten lines take nine characters with their break and the later ones ten, so line N from
// 10 on starts at 90 + 10 * (N - 10). No break follows the last line.
QString ManyLines() {
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << QStringLiteral("строка %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}
// One line far taller than the box between two short ones.
QString TallLine() {
    // Each round adds 11 characters, so the loop stops after 437 rounds at 4807, and trimming the
    // last space leaves 4806. With "начало" and its break in front, the tall line starts at
    // position 7, which is the start some rows use.
    QString words;
    while (words.size() < 4800) words += QStringLiteral("удар драка ");
    return QStringLiteral("начало\n") + words.trimmed() + QStringLiteral("\nконец");
}

// Memo1's class and Qt's own plain-text edit, of the same size, font and text.
struct TwinBoxes {
    TranscriptBox ours;
    QPlainTextEdit qts;

    // Every setting that decides where rows break is the same for both boxes: font, size and a
    // scroll bar that is always there and so always takes its width from the text. Change one box
    // alone and positions, rows and click points stop being comparable.
    explicit TwinBoxes(const QString& text) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(16);
        font.setBold(true);
        // The casts give the list one element type; two different pointer types would not deduce
        // one.
        for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&ours), static_cast<QAbstractScrollArea*>(&qts)}) {
            box->setFont(font);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box->resize(169, 313);
            box->show();
        }
        // Our box is filled line by line through appendLine, the way a run writes to it, while
        // Qt's takes the whole text at once and starts at the top. Setting the bar to 0 brings
        // both to the same first row.
        for (const QString& line : text.split(QLatin1Char('\n'))) ours.appendLine(line);
        ours.syncView();
        ours.verticalScrollBar()->setValue(0);
        qts.setPlainText(text);
    }
    // One number serves both boxes because Qt's document counts a line break as one character,
    // just as the "\n" in our text does. Setting a position without KeepAnchor also drops a
    // selection in Qt's box.
    void placeAt(int position) {
        ours.setCursorPosition(position);
        QTextCursor cursor = qts.textCursor();
        cursor.setPosition(position);
        qts.setTextCursor(cursor);
    }
    // Where Qt's box shows a text position, a little inside the character after it.
    QPoint pointOf(int position) const {
        // The point is in viewport coordinates and depends on how far Qt's box is scrolled at this
        // moment. It is used for clicks on either box, so it holds for ours only while both show
        // the same first row, and only for a position that is in view.
        QTextCursor cursor = qts.textCursor();
        cursor.setPosition(position);
        return qts.cursorRect(cursor).center() + QPoint(2, 0);
    }
};

void Wheel(QWidget* viewport, int notches) {
    // A wheel notch is 120 units of angle and a negative y turns the wheel towards the user, so a
    // positive count moves down the text and "wheel:-10" moves ten notches up.
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// Runs one step of a script on a box: a key ("Ctrl+Right"), "type:text",
// "click:P", "dclick:P", "tclick:P" (P a text position), "drag:P-Q",
// "dclickdrag:P-Q" (Q> for the far right of Q's row), "dragout:P,DY" (a drag out of the view), "clickbelow" (under the last line), "wheel:N" (notches
// down), "bar:N" (the scroll bar set to N), "append:text" (a line added as
// the program adds it) or "menu:name" (a context menu action triggered).
void RunStep(QAbstractScrollArea* box, const TwinBoxes& twins, const QString& step) {
    QWidget* view = box->viewport();
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (step.startsWith(QLatin1String("append:"))) {
        if (auto* ours = qobject_cast<TranscriptBox*>(box)) {
            ours->appendLine(argument);
            ours->syncView();
        } else {
            static_cast<QPlainTextEdit*>(box)->appendPlainText(argument);
        }
    } else if (step.startsWith(QLatin1String("menu:"))) {
        auto* ours = qobject_cast<TranscriptBox*>(box);
        QMenu* menu = ours ? ours->createStandardContextMenu() : static_cast<QPlainTextEdit*>(box)->createStandardContextMenu();
        menu->findChild<QAction*>(argument)->trigger();
        delete menu;
    } else if (step.startsWith(QLatin1String("type:"))) {
        QTest::keyClicks(box, argument);
    } else if (step.startsWith(QLatin1String("click:"))) {
        QTest::mouseClick(view, Qt::LeftButton, {}, twins.pointOf(argument.toInt()));
    } else if (step.startsWith(QLatin1String("dclick:"))) {
        QTest::mouseDClick(view, Qt::LeftButton, {}, twins.pointOf(argument.toInt()));
    } else if (step.startsWith(QLatin1String("tclick:"))) {
        QTest::mouseDClick(view, Qt::LeftButton, {}, twins.pointOf(argument.toInt()));
        QTest::mouseClick(view, Qt::LeftButton, {}, twins.pointOf(argument.toInt()));
    } else if (step.startsWith(QLatin1String("drag:"))) {
        const QPoint from = twins.pointOf(argument.section(QLatin1Char('-'), 0, 0).toInt());
        const QPoint to = twins.pointOf(argument.section(QLatin1Char('-'), 1, 1).toInt());
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    } else if (step.startsWith(QLatin1String("dclickdrag:"))) {
        const QPoint from = twins.pointOf(argument.section(QLatin1Char('-'), 0, 0).toInt());
        const QString end = argument.section(QLatin1Char('-'), 1, 1);
        QPoint to = twins.pointOf(end.toInt());
        if (end.endsWith(u'>')) to.setX(view->width() - 10);  // far right on that row
        QTest::mouseClick(view, Qt::LeftButton, {}, from);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QMouseEvent twice(QEvent::MouseButtonDblClick, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &twice);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    } else if (step.startsWith(QLatin1String("dragout:"))) {
        // Pressed at a position, moved out of the view (DY below it, or above
        // it when negative) and released there.
        const QPoint from = twins.pointOf(argument.section(QLatin1Char(','), 0, 0).toInt());
        const int dy = argument.section(QLatin1Char(','), 1, 1).toInt();
        const QPoint to(from.x(), dy < 0 ? dy : view->height() + dy);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    } else if (step == QLatin1String("clickbelow")) {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, view->height() - 5));
    } else if (step.startsWith(QLatin1String("wheel:"))) {
        Wheel(view, argument.toInt());
    } else if (step.startsWith(QLatin1String("bar:"))) {
        box->verticalScrollBar()->setValue(argument.toInt());
    } else {
        const QKeyCombination key = QKeySequence(step)[0];
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
    }
}

}  // namespace

class TranscriptTest : public QObject {
    Q_OBJECT

private slots:
    void copyGivesConsoleTranscript_data();
    void copyGivesConsoleTranscript();
    void typingStaysAndUndoesAlone_data();
    void typingStaysAndUndoesAlone();
    void programLinesAreNeverUndone();
    void mouseSelectsWordThenLine();
    void wrapsLikeQtEditAtBoxWidth_data();
    void wrapsLikeQtEditAtBoxWidth();
    void tabLeavesTranscript();
    void contextMenuIsQtsInRussian();
    void screenReadersReadTheText();
    void behavesLikeQtEdit_data();
    void behavesLikeQtEdit();
    void scrollsThroughTallLine();
    void dragHeldBelowKeepsScrolling();
    void menuKeyOpensAtCursor();
    void selectionShownPastLineEnd();
    void cursorChangesReachScreenReaders_data();
    void cursorChangesReachScreenReaders();
    void runTextReachesScreenReaders_data();
    void runTextReachesScreenReaders();
    void runTextReachesTheBus();
    void onlyCtrlASetsPrimarySelection();
    void dropInsertsText();
};

void TranscriptTest::copyGivesConsoleTranscript_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("opButton");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QStringList>("consoleArgs");
    QTest::newRow("default puzzle") << QStringList{QStringLiteral("удар"), QStringLiteral("удар"), QStringLiteral("драка")}
                                    << "Button2" << false
                                    << QStringList{QStringLiteral("удар"), "+", QStringLiteral("удар"), QStringLiteral("драка")};
    // Two four-digit numbers multiply to at least 1000 * 1000, which has seven digits, so the
    // five-letter result can never be met and the transcript holds no solution.
    QTest::newRow("no solution") << QStringList{"send", "more", "money"} << "Button4" << false
                                 << QStringList{"send", "x", "more", "money"};
    // The product equals its second factor only for a = 1. That leaves 8 digits for b, which
    // cannot be 0, and 8 * 7 * 6 * 5 * 4 * 3 = 20160 ways for the other six letters: 8 * 20160 =
    // 161280.
    QTest::newRow("161280 solutions, countdown") << QStringList{"a", "bcdefgh", "bcdefgh"} << "Button4" << true
                                                 << QStringList{"--down", "a", "x", "bcdefgh", "bcdefgh"};
}

// Select all and copy, by keys, give the console solver's transcript byte for
// byte; the box shows the last line at the end with the cursor there, and
// Start empties it again.
void TranscriptTest::copyGivesConsoleTranscript() {
    QFETCH(QStringList, words);
    QFETCH(QString, opButton);
    QFETCH(bool, down);
    QFETCH(QStringList, consoleArgs);
    const QByteArray expected = ConsoleTranscript(consoleArgs);
    QVERIFY(!expected.isEmpty());

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SetWords(form, words[0], words[1], words[2]);
    form.CheckBox1->setChecked(down);
    form.findChild<QPushButton*>(opButton)->click();
    form.Button1->click();
    QVERIFY(QTest::qWaitFor([&] { return RunFinished(form); }, 120000));
    QScrollBar* bar = form.Memo1->verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    // The cursor is where the view is, at the end, as in Qt's box filled line by line.
    QCOMPARE(form.Memo1->cursorPosition(), form.Memo1->toPlainText().size());

    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    const QByteArray text = copied->text().toUtf8();
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);

    SetWords(form, QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab"));
    form.CheckBox1->setChecked(false);
    form.Button2->click();
    form.Button1->click();
    QCOMPARE(LinesOf(*form.Memo1), (QStringList{"   ab", "+ ab", "= ab", "++++++"}));
    QCOMPARE(bar->value(), 0);
}

void TranscriptTest::typingStaysAndUndoesAlone_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");  // "\n" is Enter, "\b" Backspace
    QTest::addColumn<QStringList>("edited");
    const QStringList program{"   ab", "+ ab", "= ab", "++++++"};
    // Line and column count from 0: column 2 of "+ ab" lies just before the "a".
    QTest::newRow("in a line") << 1 << 2 << "xy" << QStringList{"   ab", "+ xyab", "= ab", "++++++"};
    QTest::newRow("at the end") << 3 << 6 << "zz" << QStringList{"   ab", "+ ab", "= ab", "++++++zz"};
    QTest::newRow("a new line") << 0 << 5 << "\nnote" << QStringList{"   ab", "note", "+ ab", "= ab", "++++++"};
    // Two Backspaces take away "ab" before "q" is typed, so the undo has to bring back deleted
    // program text as well as remove typed text.
    QTest::newRow("backspaced") << 2 << 4 << "\b\bq" << QStringList{"   ab", "+ ab", "= q", "++++++"};
}

// The user's typing stays where it was typed while the program appends, and
// Ctrl+Z takes back that typing and nothing of the program's lines.
void TranscriptTest::typingStaysAndUndoesAlone() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, edited);
    TranscriptBox box;
    box.resize(169, 313);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList program{"   ab", "+ ab", "= ab", "++++++"};
    for (const QString& l : program) box.appendLine(l);
    box.setFocus();

    box.setCursorPosition(LinesOf(box).mid(0, line).join(QLatin1Char('\n')).size() + (line ? 1 : 0) + column);
    for (QChar c : typed) {
        if (c == u'\n') QTest::keyClick(&box, Qt::Key_Return);
        else if (c == u'\b') QTest::keyClick(&box, Qt::Key_Backspace);
        else QTest::keyClicks(&box, QString(c));
    }
    QCOMPARE(LinesOf(box), edited);

    // Appending comes between typing and undo on purpose of the check: the undo steps hold
    // positions in a text that has since grown. In the row that types at the very end, the new
    // line must still start after "++++++zz" and not join it.
    box.appendLine(u" 1");
    box.appendLine(u"++++++");
    QCOMPARE(LinesOf(box), edited + QStringList({" 1", "++++++"}));

    // How many undo steps the typing made is left open, as keys may be merged into one; the limit
    // of five only keeps the loop finite. If steps were left over, the next check would fail.
    for (int i = 0; i < 5 && box.isUndoAvailable(); ++i) QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!box.isUndoAvailable());
    QCOMPARE(LinesOf(box), program + QStringList({" 1", "++++++"}));
    // Redo makes an undo available again, which shows that the lines appended meanwhile did not
    // throw the undone typing away.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(box.isUndoAvailable());
}

// A finished run leaves nothing to undo: Ctrl+Z keeps every line of it.
void TranscriptTest::programLinesAreNeverUndone() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Button1->click();
    QVERIFY(QTest::qWaitFor([&] { return RunFinished(form); }, 60000));
    // Read only after the run is over; lines arriving later would make the comparison fail without
    // any undo.
    const QString before = form.Memo1->toPlainText();
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!form.Memo1->isUndoAvailable());
    QCOMPARE(form.Memo1->toPlainText(), before);
}

// A double click selects a word, a third click the whole line with its line break.
void TranscriptTest::mouseSelectsWordThenLine() {
    TranscriptBox box;
    box.resize(169, 313);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const char16_t* l : {u"   удар", u"+ удар", u"= драка"}) box.appendLine(QStringView(l));
    box.syncView();
    const QPoint inWord = box.cursorRect(10).center() + QPoint(3, 0);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, inWord);
    QCOMPARE(box.selectedText(), QStringLiteral("удар"));
    // Same point, straight after the double click, so this is the third click of the series.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, inWord);
    QCOMPARE(box.selectedText(), QStringLiteral("+ удар\n"));
}

void TranscriptTest::wrapsLikeQtEditAtBoxWidth_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("rowsAtLeast");
    // The least number of rows keeps the test from passing on a box so wide that nothing wraps.
    QTest::newRow("one long word") << QStringLiteral("ШЩЖЮМШЩЖЮМ") << 2;
    QTest::newRow("words with a space") << QStringLiteral("ЖЖЖЖ ЖЖЖЖЖ") << 2;
}

// A long header line wraps at the box's width where Qt's own edit of the same
// font and size wraps it: End goes to the end of each row as shown.
void TranscriptTest::wrapsLikeQtEditAtBoxWidth() {
    QFETCH(QString, word);
    QFETCH(int, rowsAtLeast);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SetWords(form, word, QStringLiteral("ab"), QStringLiteral("ab"));
    form.Button1->click();
    // Read right after the click, while the run may still be going: the header is the first line
    // and later lines go below it.
    const QString header = form.Memo1->line(0);
    QVERIFY(header.endsWith(word.trimmed()));

    QPlainTextEdit reference(header);
    reference.setFont(form.Memo1->font());
    // The bar takes its width from the text area in both boxes; without it the reference would
    // have more room and wrap later.
    reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reference.resize(form.Memo1->size());
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));

    QList<qsizetype> ours, qts;
    form.Memo1->setFocus();
    form.Memo1->setCursorPosition(0);
    reference.setFocus();
    reference.moveCursor(QTextCursor::Start);
    // Each round notes where End lands, then goes one row down and to its start, so the next End
    // begins at a row start whatever column Down came out in. The keys go straight to the widget
    // named, so it does not matter that only one of the two can hold the focus.
    for (int row = 0; row < 10; ++row) {
        QTest::keyClick(form.Memo1, Qt::Key_End);
        QTest::keyClick(&reference, Qt::Key_End);
        ours << form.Memo1->cursorPosition();
        qts << reference.textCursor().position();
        // Stops at the end of the header, because in Memo1 another Down would enter the next line
        // of the transcript, which the reference does not have.
        if (ours.last() >= header.size()) break;
        QTest::keyClick(form.Memo1, Qt::Key_Down);
        QTest::keyClick(form.Memo1, Qt::Key_Home);
        QTest::keyClick(&reference, Qt::Key_Down);
        QTest::keyClick(&reference, Qt::Key_Home);
    }
    QCOMPARE(ours, qts);
    QVERIFY2(ours.size() >= rowsAtLeast, qPrintable(QString::number(ours.size())));
}

// Tab and Shift+Tab move the focus out of the transcript, typing no tab.
void TranscriptTest::tabLeavesTranscript() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A widget reports the focus only while its window is the active one.
    QApplication::setActiveWindow(&form);
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.CheckBox1));
    form.Memo1->setFocus();
    // Shift+Tab reaches a widget as the Backtab key with Shift held. The focus is first put back,
    // since Tab has just moved it away.
    QTest::keyClick(form.Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Button5));
    // No run was started on this form, so even one tab character would show here.
    QVERIFY(form.Memo1->toPlainText().isEmpty());
}

// The context menu has the actions and, with Qt's Russian translation, the
// texts of Qt's own plain-text edit.
void TranscriptTest::contextMenuIsQtsInRussian() {
    QTranslator russian;
    // The translation has to be installed before the menus are made, since an action takes its
    // text when it is created. The load fails where Qt's own translations are not installed.
    QVERIFY(russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&russian);
    TranscriptBox box;
    box.appendLine(u"   ab");
    box.selectAll();
    QPlainTextEdit reference(QStringLiteral("   ab"));
    reference.selectAll();
    const auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) out << action->text();
        }
        // The caller owns a menu made by createStandardContextMenu, so it is deleted here once its
        // texts have been copied out.
        delete menu;
        return out;
    };
    const QStringList ours = texts(box.createStandardContextMenu());
    // Compares order as well as wording, because both lists are in menu order. The loop below
    // makes sure that the shared texts are Russian; two untranslated menus would also be equal.
    QCOMPARE(ours, texts(reference.createStandardContextMenu()));
    for (const char* word : {"Отменить", "Повторить", "Вырезать", "Копировать", "Вставить", "Удалить", "Выделить всё"}) {
        QVERIFY2(ours.join(QLatin1Char(' ')).remove(QLatin1Char('&')).contains(QString::fromUtf8(word)), word);
    }
    // When a check above fails and returns early, the translator's destructor takes it out of the
    // application instead.
    QCoreApplication::removeTranslator(&russian);
}

// Screen readers get an editable multi-line text that they read and select
// by offsets, with the characters where the box shows them.
void TranscriptTest::screenReadersReadTheText() {
    TranscriptBox box;
    box.resize(169, 313);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const char16_t* l : {u"   удар", u"+ удар", u"= драка", u"++++++"}) box.appendLine(QStringView(l));
    box.syncView();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().multiLine && accessible->state().editable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), static_cast<int>(box.toPlainText().size()));
    QCOMPARE(text->text(8, 14), QStringLiteral("+ удар"));
    text->setSelection(0, 10, 14);
    QCOMPARE(box.selectedText(), QStringLiteral("удар"));
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(10, 14));
    // Each character's box holds the character, not just the cursor before it.
    for (int offset = 8; offset < 14; ++offset) {
        const QRect character = text->characterRect(offset);
        QVERIFY2(character.width() >= 4, qPrintable(QString::number(offset)));
        QCOMPARE(text->offsetAtPoint(character.center()), offset);
        QCOMPARE(text->offsetAtPoint(character.topRight()), offset);
        QVERIFY(text->characterRect(0).bottom() < character.top() + 1);
    }
    QVERIFY(text->characterRect(14).isValid());  // a line break has a box too

    // It edits as the user does: Ctrl+Z takes the edits back one by one.
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);
    const QString before = box.toPlainText();
    editable->replaceText(10, 14, QStringLiteral("ab"));
    editable->insertText(0, QStringLiteral(">"));
    editable->deleteText(1, 4);
    QCOMPARE(box.line(0), QStringLiteral(">удар"));
    QCOMPARE(box.line(1), QStringLiteral("+ ab"));
    box.setFocus();
    for (int i = 0; i < 3; ++i) box.undo();
    QCOMPARE(box.toPlainText(), before);
}

void TranscriptTest::behavesLikeQtEdit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("script");  // steps, separated by spaces
    // Every row expects Qt's result: where the box means to differ, in
    // keeping the program's lines out of the undo history, no key or mouse
    // sequence on a box of the same text tells them apart.
    const QString many = ManyLines();
    const QString tall = TallLine();
    QTest::newRow("word moves stop at signs and line ends") << kTranscript << 0 << "Ctrl+Right Ctrl+Right Ctrl+Right Ctrl+Right";
    QTest::newRow("word moves back") << kTranscript << 21 << "Ctrl+Left Ctrl+Left Ctrl+Left Ctrl+Left Ctrl+Left";
    QTest::newRow("selecting by words") << kTranscript << 3 << "Ctrl+Shift+Right Ctrl+Shift+Right Ctrl+Shift+Left";
    QTest::newRow("Ctrl+Backspace deletes the word before") << "hello world" << 11 << "Ctrl+Backspace";
    QTest::newRow("Ctrl+Backspace twice") << "hello world" << 11 << "Ctrl+Backspace Ctrl+Backspace";
    QTest::newRow("Ctrl+Delete stops at the line end") << kTranscript << 10 << "Ctrl+Delete";
    QTest::newRow("Ctrl+Delete at a line end joins") << kTranscript << 14 << "Ctrl+Delete";
    QTest::newRow("Ctrl+K to the line end") << kTranscript << 9 << "Ctrl+K";
    QTest::newRow("Ctrl+K before the last character") << kTranscript << 13 << "Ctrl+K";
    QTest::newRow("Ctrl+K at the line end") << kTranscript << 14 << "Ctrl+K";
    QTest::newRow("Up on the first line stays") << kTranscript << 2 << "Up";
    QTest::newRow("Down on the last line stays") << kTranscript << 52 << "Down";
    QTest::newRow("Shift+Up on the first line") << kTranscript << 4 << "Shift+Up";
    QTest::newRow("Shift+Down on the last line") << kTranscript << 50 << "Shift+Down";
    QTest::newRow("Ctrl+Down and Ctrl+Up") << ManyLines() << 0 << "Ctrl+Down Ctrl+Down Ctrl+Up";
    QTest::newRow("Shift+Home, Ctrl+Shift+End, Ctrl+Shift+Home") << kTranscript << 11 << "Shift+Home Ctrl+Shift+End Ctrl+Shift+Home";
    QTest::newRow("Left and Right end a selection at its side") << kTranscript << 3 << "Shift+Right Shift+Right Left Shift+Left Right";
    QTest::newRow("Delete at a line end, Backspace at a start") << kTranscript << 7 << "Delete Backspace Return";
    QTest::newRow("shift-arrows and undo of typing") << kTranscript << 8 << "Shift+Right Shift+Down type:xy Ctrl+Z";
    QTest::newRow("click below the last line") << QStringLiteral("hello\nworld") << 0 << "clickbelow";
    QTest::newRow("page down scrolls a page") << many << 0 << "PgDown PgDown";
    QTest::newRow("page down then up") << many << 0 << "PgDown PgDown PgDown PgUp";
    QTest::newRow("page down at the end") << many << 0 << "Ctrl+End PgUp PgDown PgDown";
    QTest::newRow("shift+page down") << many << 3 << "Shift+PgDown";
    QTest::newRow("page down with the cursor scrolled away") << many << 20 << "wheel:10 PgDown wheel:-10 PgUp";
    QTest::newRow("Ctrl+End then Ctrl+Home") << many << 0 << "Ctrl+End Ctrl+Home";
    QTest::newRow("double click selects a word") << kTranscript << 0 << "dclick:11";
    QTest::newRow("double click on a sign") << kTranscript << 0 << "dclick:8";
    QTest::newRow("triple click selects the line break too") << kTranscript << 0 << "tclick:11";
    QTest::newRow("shift+click extends") << kTranscript << 3 << "Shift+Right click:20";
    QTest::newRow("drag selects") << kTranscript << 0 << "drag:4-18";
    QTest::newRow("drag after a double click selects by words") << kTranscript << 0 << "dclickdrag:11-24";
    QTest::newRow("by words backwards") << kTranscript << 0 << "dclickdrag:25-11";
    QTest::newRow("by words past a row's last word") << kTranscript << 0 << "dclickdrag:11-18>";
    QTest::newRow("by words past the last word of the first row") << kTranscript << 0 << "dclickdrag:11-4>";
    QTest::newRow("tall line: Down x40 and typing stay in view")
        << tall << 0 << "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down "
                        "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down "
                        "Down Down type:X";
    QTest::newRow("tall line: wheel passes every row") << tall << 0 << "wheel:1 wheel:1 wheel:2";
    QTest::newRow("tall line: to the end and back a page") << tall << 0 << "Ctrl+End PgUp PgUp Up Up";
    QTest::newRow("tall line: End and Home by rows") << tall << 7 << "End Down End Home Shift+End";
    QTest::newRow("tall line: scroll bar to a row, click there") << tall << 0 << "bar:120 click:2200 Down";
    QTest::newRow("tall line: scroll bar past it, then Up") << tall << 0 << "bar:300 Ctrl+End Up Up Up";
    QTest::newRow("wheel on short lines") << many << 0 << "wheel:2 wheel:-1 Down";
    QTest::newRow("appended lines carry a cursor at the end") << kTranscript << 55 << "append:1 append:2 Up type:Z";
    QTest::newRow("appended lines leave a cursor before the end") << kTranscript << 3 << "append:1 Down type:Z";
    QTest::newRow("a selection to the end grows with them") << kTranscript << 20 << "Ctrl+Shift+End append:1";
    QTest::newRow("lines appended to an empty box") << QString() << 0 << "append:1 append:2 Down type:Z";
    const int line25 = static_cast<int>(many.indexOf(QStringLiteral("строка 25")));
    const int line28 = static_cast<int>(many.indexOf(QStringLiteral("строка 28")));
    QTest::newRow("a drag out below scrolls only by the timer") << many << 0 << "dragout:20,17";
    QTest::newRow("a drag out above selects at the pointer's x")
        << many << 0 << QStringLiteral("bar:20 dragout:%1,-5 bar:20 dragout:%2,-25").arg(line25 + 4).arg(line28 + 2);
    QTest::newRow("Ctrl+A keeps the view") << many << 0 << "Ctrl+A wheel:2 Ctrl+A";
    QTest::newRow("Select All keeps the view") << many << 0 << "wheel:2 menu:select-all";
}

// Key and mouse sequences leave Memo1's class where they leave Qt's own
// plain-text edit: position, anchor, text and first row in view.
void TranscriptTest::behavesLikeQtEdit() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, script);
    TwinBoxes twins(text);
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    QVERIFY(QTest::qWaitForWindowExposed(&twins.qts));
    // Set in both before the first step, so that each script starts from the same place without a
    // selection.
    twins.placeAt(start);
    for (const QString& step : script.split(QLatin1Char(' '))) {
        // Our box goes first, while Qt's still shows the state before the step, as the click
        // points are taken from Qt's box. The other way round, a step that scrolls could move the
        // points for ours.
        RunStep(&twins.ours, twins, step);
        RunStep(&twins.qts, twins, step);
        const QTextCursor qt = twins.qts.textCursor();
        const QString where = QStringLiteral("after %1").arg(step);
        // Checked after each step, so a failure names the first step where the two part, before
        // later ones pile up on it.
        QVERIFY2(twins.ours.cursorPosition() == qt.position(),
                 qPrintable(where + QStringLiteral(": position %1, Qt %2").arg(twins.ours.cursorPosition()).arg(qt.position())));
        // Position and both ends of the selection together fix the anchor too: it is the end where
        // the cursor is not.
        QVERIFY2(twins.ours.selectionStart() == qt.selectionStart() && twins.ours.selectionEnd() == qt.selectionEnd(),
                 qPrintable(where + QStringLiteral(": selection %1-%2, Qt %3-%4")
                                        .arg(twins.ours.selectionStart()).arg(twins.ours.selectionEnd())
                                        .arg(qt.selectionStart()).arg(qt.selectionEnd())));
        QVERIFY2(twins.ours.toPlainText() == twins.qts.toPlainText(), qPrintable(where + QStringLiteral(": text")));
        // The value of Qt's bar is the number of its first visible row, counted in wrapped rows,
        // and can be compared directly.
        QVERIFY2(twins.ours.firstVisibleRow() == twins.qts.verticalScrollBar()->value(),
                 qPrintable(where + QStringLiteral(": first row %1, Qt %2")
                                        .arg(twins.ours.firstVisibleRow()).arg(twins.qts.verticalScrollBar()->value())));
    }
}

// A line taller than the box scrolls by its rows: the range is Qt's, and
// each value of the scroll bar shows a row of its own.
void TranscriptTest::scrollsThroughTallLine() {
    TwinBoxes twins(TallLine());
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    QScrollBar* bar = twins.ours.verticalScrollBar();
    QCOMPARE(bar->maximum(), twins.qts.verticalScrollBar()->maximum());
    // Shows that the long line really wrapped into many rows; with a short range the loop below
    // would prove little.
    QVERIFY2(bar->maximum() > 100, qPrintable(QString::number(bar->maximum())));
    // Starts below 0 so that position 0 passes for the first row. After that, each value has to
    // bring a later text position to the top left corner: two values showing the same row would
    // give equal positions and fail.
    qsizetype previous = -1;
    for (int value = 0; value <= bar->maximum(); ++value) {
        bar->setValue(value);
        const qsizetype top = twins.ours.positionAt(QPoint(6, 6));
        QVERIFY2(top > previous, qPrintable(QStringLiteral("row %1").arg(value)));
        previous = top;
    }
}

// A drag held below the box keeps scrolling and selecting.
void TranscriptTest::dragHeldBelowKeepsScrolling() {
    TwinBoxes twins(ManyLines());
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    QWidget* view = twins.ours.viewport();
    // Presses at the left edge of the first row, which puts the anchor at position 0.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(view, QPoint(10, view->height() + 30));
    // No further mouse event is sent, so the scrolling has to go on by itself while the test
    // waits. With 60 lines and a box about 17 rows high, row 30 can come to the top.
    QTRY_VERIFY_WITH_TIMEOUT(twins.ours.firstVisibleRow() >= 30, 5000);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, view->height() + 30));
    QCOMPARE(twins.ours.selectionStart(), 0);
    // "строка 30" starts at 90 + 20 * 10 = 290; the selection must have grown past it along with
    // the view.
    QVERIFY(twins.ours.selectionEnd() > twins.ours.toPlainText().indexOf(QStringLiteral("строка 30")));
}

// The Menu key opens the context menu where Qt opens it: at the cursor,
// which the box tells through its input-method rectangle.
void TranscriptTest::menuKeyOpensAtCursor() {
    TwinBoxes twins(kTranscript);
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    twins.placeAt(20);
    // Called through QWidget, where this function is public; being virtual, it still gives the
    // answer of our own class.
    const QRect ours = static_cast<QWidget&>(twins.ours).inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect qts = twins.qts.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Two pixels in all, across and down, are allowed between the centres, so the cursor
    // rectangles may differ slightly in width or height.
    QVERIFY2((ours.center() - qts.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 Qt %3,%4").arg(ours.center().x()).arg(ours.center().y())
                            .arg(qts.center().x()).arg(qts.center().y())));
}

// Text dropped on the box goes in where it is dropped, with the cursor after
// it and nothing selected, as in Qt's edit.
void TranscriptTest::dropInsertsText() {
    TwinBoxes twins(kTranscript);
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    QMimeData data;
    data.setText(QStringLiteral("ab"));
    const QPoint at = twins.pointOf(10);
    for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&twins.ours), static_cast<QAbstractScrollArea*>(&twins.qts)}) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &drop);
        QVERIFY(drop.isAccepted());
    }
    QCOMPARE(twins.ours.line(1), QStringLiteral("+ abудар"));
    QCOMPARE(twins.ours.toPlainText(), twins.qts.toPlainText());
    QCOMPARE(twins.ours.cursorPosition(), twins.qts.textCursor().position());
    QVERIFY(!twins.ours.hasSelection());
    QVERIFY(!twins.qts.textCursor().hasSelection());
}

// A selection that takes in a line break is highlighted past the line's end
// as in Qt's edit: the rows of both boxes show the highlight in the same columns.
void TranscriptTest::selectionShownPastLineEnd() {
    TwinBoxes twins(QStringLiteral("ab\ncd\nef"));
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    // From the "b" over the break to just after the "c": both the rest of the first row and the
    // beginning of the second have to be highlighted.
    twins.ours.setSelection(1, 4);
    QTextCursor cursor = twins.qts.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    twins.qts.setTextCursor(cursor);
    // Turns one pixel row into text, "#" where the colour is exactly the highlight. Letters and
    // their smoothed edges count as ".", alike in both boxes as they share a font. Each box is
    // asked for its own colour, because at most one of the two windows is active and an inactive
    // one may highlight differently.
    const auto highlighted = [](QAbstractScrollArea* box, int y) {
        const QImage image = box->viewport()->grab().toImage();
        const QColor highlight = box->palette().color(QPalette::Highlight);
        QString columns;
        for (int x = 0; x < image.width(); ++x) columns += image.pixelColor(x, y) == highlight ? u'#' : u'.';
        return columns;
    };
    // One height in the first row and one in the second. The check for a "#" keeps two boxes
    // without a highlight from passing as equal.
    for (int y : {12, 31}) {
        const QString ours = highlighted(&twins.ours, y);
        QCOMPARE(ours, highlighted(&twins.qts, y));
        QVERIFY(ours.contains(u'#'));
    }
}

namespace {

// What screen readers are told of a box's cursor: "caret P" or "selection S-E", in order.
QStringList* gHeard = nullptr;
// The box listened to; what other objects report, such as Qt's twin, is dropped.
QObject* gHeardFrom = nullptr;
// Qt takes a plain function as its update handler, one that cannot carry state, hence the two
// globals. With gHeard null it does nothing. The casts rely on the event type just tested.
void HearCursor(QAccessibleEvent* event) {
    if (!gHeard || event->object() != gHeardFrom) return;
    if (event->type() == QAccessible::TextCaretMoved) {
        *gHeard << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
        *gHeard << QStringLiteral("selection %1-%2").arg(selected->selectionStart()).arg(selected->selectionEnd());
    }
}

}  // namespace

void TranscriptTest::cursorChangesReachScreenReaders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("told");  // the last event after each step
    const QString many = ManyLines();
    // Down keeps the place across, one narrow space from the edge. That is nearer to the front of
    // the wide "+" than to its back, so the caret lands on 8 and not on 9.
    QTest::newRow("arrows") << kTranscript << "Right Down" << QStringList{"caret 1", "caret 8"};
    QTest::newRow("select all") << kTranscript << "Ctrl+A" << QStringList{"selection 0-55"};
    // Ending a selection is told as one with equal ends, "selection 2-2", so that a reader learns
    // that it is gone.
    QTest::newRow("selecting and ending it") << kTranscript << "Shift+Right Shift+Right Right"
                                             << QStringList{"selection 0-1", "selection 0-2", "selection 2-2"};
    QTest::newRow("mouse drag") << kTranscript << "drag:4-18" << QStringList{"selection 4-18"};
    QTest::newRow("double and triple click") << kTranscript << "dclick:11 tclick:11"
                                             << QStringList{"selection 10-14", "selection 8-15"};
    // Both letters go and come back in one step, as keys typed in a row are undone together.
    QTest::newRow("typing, undo, redo") << kTranscript << "type:ab Ctrl+Z Ctrl+Shift+Z"
                                        << QStringList{"caret 2", "caret 0", "caret 2"};
    QTest::newRow("page down") << many << "PgDown" << QStringList{"caret 160"};
}

// Every change of the cursor or the selection, by keys, mouse or edits, is
// told to screen readers. Needs an accessibility bus: offscreen it is skipped,
// and CTest runs it under Xvfb with one.
void TranscriptTest::cursorChangesReachScreenReaders() {
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QStringList, told);
    TwinBoxes twins(text);
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) QSKIP("no accessibility bus offscreen");
    // Qt passes these updates on only while accessibility is active, and the bus may switch it on
    // some time after the start.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    // Done before the handler is installed, so that moving the cursor to its start is not heard as
    // part of the script.
    twins.placeAt(0);
    QStringList heard;
    gHeard = &heard;
    gHeardFrom = &twins.ours;
    // Takes the place of the current handler and returns it. Until it is put back, events come to
    // HearCursor alone.
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(&HearCursor);
    QStringList last;
    for (const QString& step : script.split(QLatin1Char(' '))) {
        heard.clear();
        RunStep(&twins.ours, twins, step);
        // A step may tell several events on its way, such as each move of a drag; only the last
        // describes where it ended. A step that told nothing leaves a text that matches no
        // expected entry, so the lists keep their length and the failure names the step.
        last << (heard.isEmpty() ? QStringLiteral("nothing after ") + step : heard.last());
    }
    // Handler and pointer are put back before the comparison, because a failing QCOMPARE returns
    // at once and would leave gHeard pointing at a list that no longer exists. For the same reason
    // nothing between installing and restoring may use a checking macro.
    QAccessible::installUpdateHandler(bridge);
    gHeard = nullptr;
    QCOMPARE(last, told);
}

namespace {

// The text screen readers are told of, rebuilt from the box's text events.
struct ToldText {
    QString text;
    int events = 0;
    QString fault;
};
ToldText* gTold = nullptr;
void HearText(QAccessibleEvent* event) {
    if (!gTold || event->object() != gHeardFrom) return;
    QString removed, inserted;
    int at = 0;
    if (event->type() == QAccessible::TextInserted) {
        const auto* change = static_cast<QAccessibleTextInsertEvent*>(event);
        at = change->changePosition();
        inserted = change->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto* change = static_cast<QAccessibleTextRemoveEvent*>(event);
        at = change->changePosition();
        removed = change->textRemoved();
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto* change = static_cast<QAccessibleTextUpdateEvent*>(event);
        at = change->changePosition();
        removed = change->textRemoved();
        inserted = change->textInserted();
    } else {
        return;
    }
    ++gTold->events;
    if (gTold->text.mid(at, removed.size()) != removed) gTold->fault = QStringLiteral("removed text not there at %1").arg(at);
    gTold->text.replace(at, removed.size(), inserted);
}

}  // namespace

void TranscriptTest::runTextReachesScreenReaders_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("heavy");  // 161,280 solutions, 645,126 lines
    QTest::newRow("default puzzle") << QStringList{QStringLiteral("удар"), QStringLiteral("удар"), QStringLiteral("драка")}
                                    << false;
    QTest::newRow("heavy run") << QStringList{"a", "bcdefgh", "bcdefgh"} << true;
}

// The lines a run writes and the clear at Start reach screen readers as text
// events that rebuild the box's text; a heavy run sends them together, a few
// a second, not one a line. Needs an accessibility bus, as above.
void TranscriptTest::runTextReachesScreenReaders() {
    QFETCH(QStringList, words);
    QFETCH(bool, heavy);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) QSKIP("no accessibility bus offscreen");
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    ToldText told;
    told.text = form.Memo1->toPlainText();
    gTold = &told;
    gHeardFrom = form.Memo1;
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(&HearText);
    form.Memo1->appendLine(u"a line before the run");
    SetWords(form, words[0], words[1], words[2]);
    if (heavy) form.Button4->click();
    QElapsedTimer running;
    running.start();
    form.Button1->click();
    QVERIFY(QTest::qWaitFor([&] { return RunFinished(form); }, 120000));
    const qint64 ms = running.elapsed();
    QTRY_COMPARE(told.text.size(), form.Memo1->toPlainText().size());
    QAccessible::installUpdateHandler(bridge);
    gTold = nullptr;
    QVERIFY2(told.fault.isEmpty(), qPrintable(told.fault));
    QVERIFY(told.text == form.Memo1->toPlainText());
    // The clear, then the appended text at most ten times a second, and once more at the end.
    QVERIFY2(told.events >= 2 && told.events <= 3 + ms / 100,
             qPrintable(QStringLiteral("%1 events in %2 ms").arg(told.events).arg(ms)));
    if (heavy) QVERIFY2(told.events < 1000, qPrintable(QString::number(told.events)));
}

namespace {

// A screen reader's end of the accessibility bus: it asks the registry for
// text changes, and rebuilds one object's text from those after the first
// removal from its start (the clear at Start).
class TextChangeListener : public QObject {
    Q_OBJECT

public:
    int received = 0;     // text changes of the object, before the clear too
    int cleared = -1;     // the length the clear removed
    int afterClear = 0;   // text changes since
    QString text;
    QString fault;

public slots:
    void textChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        const QString kind = arguments.value(0).toString();
        const int offset = arguments.value(1).toInt();
        const int length = arguments.value(2).toInt();
        const QString changed = qvariant_cast<QDBusVariant>(arguments.value(3)).variant().toString();
        ++received;
        if (cleared < 0) {
            if (armed && kind == QLatin1String("delete") && offset == 0) {
                cleared = length;
                text.clear();
            }
            return;
        }
        ++afterClear;
        if (changed.size() != length) fault = QStringLiteral("a change of %1 characters said to be %2").arg(changed.size()).arg(length);
        if (kind == QLatin1String("insert")) {
            text.insert(offset, changed);
        } else if (kind == QLatin1String("delete")) {
            if (text.mid(offset, length) != changed) fault = QStringLiteral("removed text not there at %1").arg(offset);
            text.remove(offset, length);
        }
    }

public:
    bool armed = false;
};

}  // namespace

// The same through the accessibility bus itself, as a screen reader gets it:
// after the registry has been asked for text changes, a run's clear and
// lines arrive as a few TextChanged signals that rebuild the transcript.
void TranscriptTest::runTextReachesTheBus() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) QSKIP("no accessibility bus offscreen");
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("screen reader"));
    QVERIFY(bus.isConnected());
    TextChangeListener listener;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1")
                             .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(form.Memo1)));
    QVERIFY(bus.connect(QString(), path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("TextChanged"),
                        &listener, SLOT(textChanged(QDBusMessage))));
    QDBusMessage registration = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    registration << QStringLiteral("object:text-changed") << QStringList() << QString();  // from every program
    const QDBusMessage registered = bus.call(registration);
    QVERIFY2(registered.type() != QDBusMessage::ErrorMessage, qPrintable(registered.errorMessage()));
    // The program hears of the new listener a little later: lines appended
    // until their changes arrive.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            form.Memo1->appendLine(u"before the run");
            return listener.received > 0;
        }(),
        10000);

    listener.armed = true;
    const int before = static_cast<int>(form.Memo1->toPlainText().size());
    QElapsedTimer running;
    running.start();
    SetWords(form, QStringLiteral("a"), QStringLiteral("bcdefgh"), QStringLiteral("bcdefgh"));
    form.Button4->click();
    form.Button1->click();
    QVERIFY(QTest::qWaitFor([&] { return RunFinished(form); }, 120000));
    const qint64 ms = running.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(listener.text.size(), form.Memo1->toPlainText().size(), 20000);
    QVERIFY2(listener.fault.isEmpty(), qPrintable(listener.fault));
    QCOMPARE(listener.cleared, before);
    QVERIFY(listener.text == form.Memo1->toPlainText());
    QVERIFY2(listener.afterClear >= 1 && listener.afterClear <= 2 + ms / 100,
             qPrintable(QStringLiteral("%1 changes in %2 ms").arg(listener.afterClear).arg(ms)));
    QDBusConnection::disconnectFromBus(QStringLiteral("screen reader"));
}

// Ctrl+A makes the whole text the primary selection, and the menu's Select
// All does not, as in Qt's edit. Needs X11's primary selection: offscreen it
// is skipped, and CTest runs it under Xvfb.
void TranscriptTest::onlyCtrlASetsPrimarySelection() {
    if (!QGuiApplication::clipboard()->supportsSelection()) QSKIP("no primary selection on this platform");
    TwinBoxes twins(kTranscript);
    QVERIFY(QTest::qWaitForWindowExposed(&twins.ours));
    for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&twins.ours), static_cast<QAbstractScrollArea*>(&twins.qts)}) {
        const QString name = box->metaObject()->className();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);
        RunStep(box, twins, QStringLiteral("menu:select-all"));
        QVERIFY2(QGuiApplication::clipboard()->text(QClipboard::Selection) == QStringLiteral("before"), qPrintable(name));
        RunStep(box, twins, QStringLiteral("Ctrl+A"));
        QVERIFY2(QGuiApplication::clipboard()->text(QClipboard::Selection) == kTranscript, qPrintable(name));
    }
}

// Creates the QApplication that widgets need before it runs the class. The include below brings in
// the meta-object code, which a Q_OBJECT class defined in a .cpp file needs in the same file.
QTEST_MAIN(TranscriptTest)
#include "TranscriptTest.moc"
