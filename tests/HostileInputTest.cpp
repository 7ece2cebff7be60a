/*
 * Drives the form with odd, oversized and badly timed input, as a user would: words go into the
 * fields, buttons are clicked, and the message boxes, memo and run state are inspected. Each test
 * builds its own form. Refusals appear as modal boxes, so a BoxCloser must exist before the click
 * that opens one. Accepted runs need the event loop to advance, so tests wait with WaitForFinish
 * and then compare the memo with fixed text or with the transcript SolveInMemory gives for the
 * same words.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ConsoleTranscript.h"
#include "ConsoleWindow.h"
#include "FormTestSupport.h"
#include "TForm1.h"
#include "TranscriptBox.h"

namespace {

// Closes every message box that opens, keeping the texts it showed.
class BoxCloser : public QObject {
public:
    // A modal box keeps the click from returning but still runs an event loop, so this timer fires
    // inside it. The texts are read before accept() closes the box and lets the click go on.
    BoxCloser() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                captions << box->windowTitle();
                box->accept();
            }
        });
        timer_.start(5);
    }
    QStringList texts;
    QStringList captions;

private:
    QTimer timer_;
};

// Waits for the run to end and its last transcript line to reach the memo.
bool WaitForFinish(TForm1& form, int timeoutMs = 120000) {
    // Events are processed between polls, which lets the form's own timers and updates run. On
    // timeout it returns false and the caller's QVERIFY fails.
    return QTest::qWaitFor([&] { return RunFinished(form); }, timeoutMs);
}

// Appends whole patterns and cuts off the excess: "abc" to length 10 grows to 12 characters first.
// The pattern must not be empty, or the loop would not end.
QString Repeated(const QString& pattern, int length) {
    QString out;
    out.reserve(length);
    while (out.size() < length) out += pattern;
    out.truncate(length);
    return out;
}

}  // namespace

// Qt Test runs the private slots in order of declaration, and a slot with a matching _data slot
// runs once per row.
class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void refusedInputs_data();
    void refusedInputs();
    void acceptedOddCharacters_data();
    void acceptedOddCharacters();
    void decomposedLettersJoined();
    void pastedHugeWord();
    void startPressedAgainAndAgain();
    void operatorAndDirectionDuringRun();
    void closingDuringRun();
    void heavyTranscriptComplete();
};

void HostileInputTest::refusedInputs_data() {
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");
    QTest::addColumn<QString>("word3");
    QTest::addColumn<QString>("message");
    QTest::newRow("only spaces") << "     " << "ab" << "ba" << QStringLiteral(" Есть пустые поля!");
    QTest::newRow("only controls") << "\x01\x02\t\x1f" << "ab" << "ba" << QStringLiteral(" Есть пустые поля!");
    // The fields are not blank, but the dollar sign does not count as a letter to replace.
    QTest::newRow("only $") << "$$$" << "$" << " $ " << QStringLiteral(" Нет символов для замены!");
    // The longest word has exactly ten characters, so only the limit of nine different letters is
    // broken.
    QTest::newRow("ten letters") << "abcdefghij" << "a" << "b" << QStringLiteral(" Больше 9 символов!");
    QTest::newRow("ten emoji") << QStringLiteral("😀😁😂🤣😃😄😅😆😉😊") << "😀" << "😁"
                               << QStringLiteral(" Больше 9 символов!");
    const QString refused = QStringLiteral(" Недопустимый символ в слове!");
    QTest::newRow("inner tab") << "a\tb" << "ab" << "ba" << refused;
    QTest::newRow("inner line break") << "ab" << "a\nb" << "ba" << refused;
    QTest::newRow("inner Esc") << "ab" << "ba" << "a\x1b[2Jb" << refused;
    // The literal is split because a hex escape takes in all hex digits that follow: "\x07b" would
    // be one character, 0x7b.
    QTest::newRow("inner bell, trailing Esc trimmed") << "a\x07" "b" << "b\x1b" << "ab" << refused;
    // Joined from QStrings, since a conversion from a plain C string stops at the NUL.
    QTest::newRow("inner NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "ab" << "ba" << refused;
    QTest::newRow("inner NEL") << "ab" << QStringLiteral("a\u0085b") << "ba" << refused;
    QTest::newRow("inner DEL") << "ab" << "ba" << "a\x7f" "b" << refused;
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "ab" << "ba" << refused;
    QTest::newRow("paragraph separator") << "ab" << QStringLiteral("\u2029ab") << "ba" << refused;
    // Unlike the tab or Esc trimmed from word ends elsewhere, a direction mark is refused even at
    // the edge of a word.
    QTest::newRow("right-to-left override") << "ab" << "ba" << QStringLiteral("\u202eab") << refused;
    QTest::newRow("left-to-right embedding") << QStringLiteral("a\u202ab") << "ab" << "ba" << refused;
    QTest::newRow("first strong isolate") << "ab" << QStringLiteral("a\u2068b\u2069") << "ba" << refused;
    // A blank field is reported ahead of a forbidden character, even when the bad word comes
    // first.
    QTest::newRow("empty before control") << "a\tb" << " " << "ba" << QStringLiteral(" Есть пустые поля!");
    // Only three different letters, so the length limit alone is broken.
    QTest::newRow("eleven characters") << "abcabcabcab" << "a" << "b" << QStringLiteral(" Слово длиннее 10 символов!");
    QTest::newRow("eleven emoji") << QStringLiteral("😀😁😀😁😀😁😀😁😀😁😀") << "😀" << "😁"
                                  << QStringLiteral(" Слово длиннее 10 символов!");
}

// Each refused input shows its message and leaves no run behind.
void HostileInputTest::refusedInputs() {
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    QFETCH(QString, word3);
    QFETCH(QString, message);
    TForm1 form;
    form.show();
    BoxCloser closer;
    SetWords(form, word1, word2, word3);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Comparing the whole list also proves that exactly one box opened.
    QCOMPARE(closer.texts, QStringList{message});
    QCOMPARE(closer.captions, QStringList{QStringLiteral("Повторите ввод..")});
    QVERIFY(form.run().State().refused);
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(!form.Button6->isEnabled());
    QCOMPARE(form.Memo1->toPlainText(), QString());
}

void HostileInputTest::acceptedOddCharacters_data() {
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");
    QTest::addColumn<QString>("word3");
    QTest::addColumn<int>("letters");
    // Three letters means whole code points are counted. These emoji share their first UTF-16
    // unit, so counting units would give four.
    QTest::newRow("emoji") << QStringLiteral("😀😁") << QStringLiteral("😀😁") << QStringLiteral("😂😀😁") << 3;
    QTest::newRow("nine emoji") << QStringLiteral("😀😁😂🤣😃") << QStringLiteral("😄😅😆😉") << QStringLiteral("😀") << 9;
    QTest::newRow("right to left") << QStringLiteral("אב") << QStringLiteral("בא") << QStringLiteral("גג") << 3;
    QTest::newRow("trimmed controls") << "ab\t" << "\x1b" "b\x1b" << "\x07" "ab\n" << 2;
    QTest::newRow("mixed scripts") << QStringLiteral("яz") << QStringLiteral("zя") << QStringLiteral("ωω") << 3;
    // The joiners are letters of their own here: two Devanagari letters, two joiners, a and b make
    // six.
    QTest::newRow("joiners") << QStringLiteral("क\u200dष") << QStringLiteral("\u200cक") << "ab" << 6;
}

// Characters of any script count one each, and their runs finish with a report.
void HostileInputTest::acceptedOddCharacters() {
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    QFETCH(QString, word3);
    QFETCH(int, letters);
    TForm1 form;
    form.show();
    BoxCloser closer;
    SetWords(form, word1, word2, word3);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(closer.texts.isEmpty());
    QCOMPARE(static_cast<int>(form.run().Search().Puzzle().letters.size()), letters);
    QVERIFY(WaitForFinish(form));
    QCOMPARE(form.Memo1->line(0), QStringLiteral("   ") + word1.trimmed());
    // The same words solved without a window give the expected number of lines.
    const ConsoleTranscript expected =
        SolveInMemory(word1.toStdU32String(), U'+', word2.toStdU32String(), word3.toStdU32String(), false);
    QCOMPARE(form.Memo1->lineCount(), static_cast<int>(expected.transcript.size()));
}

// A letter typed as a base and a combining mark is the same letter as its precomposed form.
void HostileInputTest::decomposedLettersJoined() {
    TForm1 form;
    form.show();
    BoxCloser closer;
    // The first word starts with two code points that compose into the first letter of the second
    // word, so only three letters remain.
    SetWords(form, QStringLiteral("и\u0306a"), QStringLiteral("йa"), QStringLiteral("ab"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(closer.texts.isEmpty());
    QCOMPARE(form.run().Search().Puzzle().letters, std::u32string(U"йab"));
    QVERIFY(WaitForFinish(form));
    QCOMPARE(form.Memo1->line(0), QStringLiteral("   йa"));
}

// A 100,000-character paste is refused at once with its message.
void HostileInputTest::pastedHugeWord() {
    TForm1 form;
    form.show();
    BoxCloser closer;
    // The first pattern has three different letters and breaks only the length limit. The second
    // has twelve and breaks both limits, and the message about letters wins.
    for (const auto& [pattern, message] :
         {std::pair{QStringLiteral("abc"), QStringLiteral(" Слово длиннее 10 символов!")},
          std::pair{QStringLiteral("йцукенгшщзхъ"), QStringLiteral(" Больше 9 символов!")}}) {
        closer.texts.clear();
        QApplication::clipboard()->setText(Repeated(pattern, 100000));
        form.Edit1->clear();
        form.Edit1->paste();
        // QLineEdit stops at 32767 characters by default, so this holds only if the form has
        // raised the limit.
        QCOMPARE(form.Edit1->text().size(), 100000);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(closer.texts, QStringList{message});
    }
}

// Start pressed over and over during a run: each press begins again, and the last run finishes.
void HostileInputTest::startPressedAgainAndAgain() {
    TForm1 form;
    form.show();
    SetWords(form, "abcde", "fghi", "abcdefghi");
    for (int i = 0; i < 15; ++i) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTest::qWait(3);
    }
    QVERIFY(WaitForFinish(form));
    // The total is that of one full search, 9 · 9!, so nothing tested by the interrupted runs is
    // added to it.
    QCOMPARE(form.run().Search().Tested(), 3265920);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("   abcde\n+ fghi\n= abcdefghi\n++++++\n пусто... "));
}

// The operator changes in the middle of a run; the countdown box cannot be changed then.
void HostileInputTest::operatorAndDirectionDuringRun() {
    TForm1 form;
    form.show();
    SetWords(form, "send", "more", "money");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Waits until the search is well under way, so that the following clicks land in the middle of
    // it.
    QTRY_VERIFY(form.run().Search().Tested() > 100000);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!form.run().Search().Puzzle().down);
    QVERIFY(WaitForFinish(form));
    QCOMPARE(form.Label4->text(), QStringLiteral("x"));
    // Equal to 9 · 9 · 8 · 7 · 6 · 5 · 4 · 3, one full pass over the eight letters, despite the
    // change of operator.
    QCOMPARE(form.run().Search().Tested(), 1632960);
    QCOMPARE(form.Memo1->lineCount(), 5);  // send * more = money has no solution
}

// Closing or destroying the window during a run ends it cleanly.
void HostileInputTest::closingDuringRun() {
    auto form = std::make_unique<TForm1>();
    form->show();
    SetWords(*form, "abcde", "fghi", "abcdefghi");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTRY_VERIFY(form->run().Search().Tested() > 0);
    // The unique_ptr still owns the form, so closing must only hide it and stop the run, not
    // delete it.
    form->close();
    QVERIFY(!form->Timer1->isActive());
    form->show();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTRY_VERIFY(form->run().Search().Tested() > 0);
    form.reset();
    // Gives events left over from the destroyed form's run time to be delivered, so a late access
    // would show up here.
    QTest::qWait(20);
}

// More than a hundred thousand solutions: every one reaches the transcript, in order.
void HostileInputTest::heavyTranscriptComplete() {
    TForm1 form;
    form.show();
    SetWords(form, "a", "bcdefgh", "bcdefgh");
    // Set before the start, because the box cannot be changed during a run.
    form.CheckBox1->setChecked(true);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(WaitForFinish(form, 300000));
    // a must be 1, since the product equals its other factor. b then has 8 digits left, neither 0
    // nor 1, and the other six letters have 8 · 7 · 6 · 5 · 4 · 3 = 20160 choices, so 8 · 20160 =
    // 161280.
    QCOMPARE(form.run().State().solutions, 161280);
    const ConsoleTranscript expected = SolveInMemory(U"a", U'*', U"bcdefgh", U"bcdefgh", true);
    QStringList lines;
    for (const auto& line : expected.transcript) lines << QString::fromStdU32String(line);
    QCOMPARE(form.Memo1->lineCount(), static_cast<int>(lines.size()));
    // QVERIFY reports a mismatch without printing either of the huge texts.
    QVERIFY(form.Memo1->toPlainText() == lines.join(QLatin1Char('\n')));
}

QTEST_MAIN(HostileInputTest)
#include "HostileInputTest.moc"
