/*
 * Drives a real TForm1 with mouse clicks, key presses and its own timer, and checks what a user
 * would see: labels, button states, transcript, message boxes and painted status texts. A search
 * goes on under Timer1 while events are processed, so results are awaited with the QTRY macros,
 * and plain checks cover what must hold as soon as a click returns. Each test builds its own form,
 * so no run passes from one to the next. A message box blocks the click that opens it, so its
 * closer has to be armed before that click.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "StatusLayer.h"
#include "FormTestSupport.h"
#include "TForm1.h"
#include "TranscriptBox.h"

namespace {

// Empty parts are kept: an empty transcript gives one empty string, and a newline at the end would
// add an empty line and fail the exact comparisons.
QStringList Lines(const TForm1& form) { return form.Memo1->toPlainText().split(QLatin1Char('\n')); }

// With у=8, д=1, а=2, р=6, к=5 the default puzzle becomes 8126 + 8126 = 16252. The padding spaces
// are part of the expected text.
const QStringList kDefaultTranscript = {
    QStringLiteral("   удар"), QStringLiteral("+ удар"),  QStringLiteral("= драка"), QStringLiteral("++++++"),
    QStringLiteral(" 8126"),    QStringLiteral(" 8126"),    QStringLiteral(" 16252"),  QStringLiteral("++++++"),
    QStringLiteral("всего решений:"), QStringLiteral("  1")};

// The starting values are ones a correct refusal doesn't have, so a box that was never seen fails
// the checks instead of passing by default.
struct BoxSeen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::Critical;
    int buttons = 0;
    bool timerWasActive = true;
};

// Closes the next message box once it is open, noting what it showed.
void CloseNextMessageBox(BoxSeen& seen, const TForm1& form) {
    // The zero timer fires in the event loop of the modal box, while the click that opened it is
    // still waiting. It fires once, so with no box open yet it is armed again. `seen` and `form`
    // are held by reference and must outlive the pending call.
    QTimer::singleShot(0, [&seen, &form] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            CloseNextMessageBox(seen, form);
            return;
        }
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        // Read while the box is still open, to show that the search ended before the refusal
        // appeared and not after it was closed.
        seen.timerWasActive = form.Timer1->isActive();
        box->accept();
    });
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void openingState();
    void controlGeometry_data();
    void controlGeometry();
    void enterChainStartsRun();
    void defaultRunThroughTimer();
    void stopByButtonAndEscapeThenContinue();
    void multiplicationSign();
    void refusals_data();
    void refusals();
    void escapeOnStartButton();
    void statusLayerAfterSolutionAndFinish();
    void timeTextHasNoZone();
};

// On opening: the default puzzle, "+", an empty transcript, counter 0, stop and continue off.
void WindowTest::openingState() {
    TForm1 form;
    form.show();
    // The focus checks below hold only in an active window; being shown is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Решение вычислительной головоломки.."));
    QCOMPARE(form.Edit1->text(), QStringLiteral("удар"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("удар"));
    QCOMPARE(form.Edit3->text(), QStringLiteral("драка"));
    QCOMPARE(form.Label4->text(), QStringLiteral("+"));
    QCOMPARE(form.Label8->text(), QStringLiteral("0"));
    QCOMPARE(form.Label7->text(), QString());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    QVERIFY(!form.Button6->isEnabled());
    QVERIFY(!form.Button7->isEnabled());
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.CheckBox1->isEnabled());
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(form.Timer1->interval(), 2);
    QCOMPARE(form.Timer1->timerType(), Qt::PreciseTimer);
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 20);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(form.run().ChosenOperator(), Operator::Plus);
    QCOMPARE(status::kShiftX, -63);
    QVERIFY(form.Label9->text().endsWith(QStringLiteral("ver 1.1")));
    QVERIFY(form.Edit1->hasFocus());
    QCOMPARE(form.Edit1->selectedText(), QStringLiteral("удар"));
    for (const auto* button : form.findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void WindowTest::controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Edit1") << "Edit1" << QRect(16, 144, 177, 28);
    QTest::newRow("Edit3") << "Edit3" << QRect(16, 240, 177, 28);
    QTest::newRow("Button1") << "Button1" << QRect(208, 142, 81, 33);
    QTest::newRow("Button5") << "Button5" << QRect(136, 104, 33, 25);
    QTest::newRow("Button7") << "Button7" << QRect(208, 238, 81, 33);
    QTest::newRow("Memo1") << "Memo1" << QRect(304, 64, 169, 313);
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(16, 288, 161, 33);
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(304, 23, 169, 25);
}

// Controls sit where the form places them, found by their object names.
void WindowTest::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TForm1 form;
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

// Enter moves from the first field to the second and third; Enter in the third starts.
void WindowTest::enterChainStartsRun() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QVERIFY(form.Edit2->hasFocus());
    QTest::keyClick(form.Edit2, Qt::Key_Enter);
    QVERIFY(form.Edit3->hasFocus());
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    // The run may already be over here, with the timer off again, so the last candidate in Label7
    // is accepted as proof of the start too. For the five letters of the default puzzle it is
    // 98765, the highest number of five different digits.
    QVERIFY(form.Timer1->isActive() || form.Label7->text() == QStringLiteral(">98765<"));
    QTRY_COMPARE(form.Label7->text(), QStringLiteral(">98765<"));

    // Enter on a focused push button presses it.
    form.Button4->setFocus();
    QTest::keyClick(form.Button4, Qt::Key_Return);
    QCOMPARE(form.Label4->text(), QStringLiteral("x"));
}

// The default puzzle through the real timer: the transcript, labels, buttons and bar.
void WindowTest::defaultRunThroughTimer() {
    TForm1 form;
    form.show();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(form.Button6->isEnabled());
    QVERIFY(!form.CheckBox1->isEnabled());
    QTRY_VERIFY(!form.Timer1->isActive());
    QCOMPARE(Lines(form), kDefaultTranscript);
    QCOMPARE(form.Label7->text(), QStringLiteral(">98765<"));
    QCOMPARE(form.Label8->text(), QStringLiteral("1"));
    QCOMPARE(form.ProgressBar1->value(), 20);
    QVERIFY(!form.Button6->isEnabled());
    QVERIFY(!form.Button7->isEnabled());
    QVERIFY(form.CheckBox1->isEnabled());
}

// Stop with the button and with Esc, and continue each time to the end.
void WindowTest::stopByButtonAndEscapeThenContinue() {
    TForm1 form;
    form.show();
    // A five-digit and a four-digit number can't add up to a nine-digit one, so there is no
    // solution, and nine letters make the run long enough to be stopped twice.
    SetWords(form, QStringLiteral("abcde"), QStringLiteral("fghi"), QStringLiteral("abcdefghi"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY(form.run().Search().Tested() > 0);
    QTest::mouseClick(form.Button6, Qt::LeftButton);
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(form.Button7->isEnabled());
    // The first four lines are the three words and a row of signs, so the stop's two lines begin
    // at index 4 and make six. Continuing adds four more, 6 + 4 = 10, and the second stop reports
    // from index 10.
    QCOMPARE(Lines(form).mid(4), (QStringList{QStringLiteral("решений после"), QStringLiteral("стопа: 0")}));
    const std::int32_t tested = form.run().Search().Tested();

    QTest::mouseClick(form.Button7, Qt::LeftButton);
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(Lines(form).size(), 10);
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    // Esc only asks for a stop, so the timer may still be active when the key press returns.
    QTRY_VERIFY(!form.Timer1->isActive());
    QVERIFY(form.run().Search().Tested() >= tested);
    QCOMPARE(Lines(form).mid(10), (QStringList{QStringLiteral("решений после"), QStringLiteral("стопа: 0")}));

    QTest::mouseClick(form.Button7, Qt::LeftButton);
    QTRY_COMPARE(form.Label7->text(), QStringLiteral(">987654321<"));
    // Nine different digits without a leading zero can be arranged in 9 * 9! = 3265920 ways. The
    // count would differ if continuing skipped candidates or started over.
    QCOMPARE(form.run().Search().Tested(), 3265920);
    QCOMPARE(Lines(form).last(), QStringLiteral(" пусто... "));
}

// "x" shows x between the fields and writes * into the transcript.
void WindowTest::multiplicationSign() {
    TForm1 form;
    form.show();
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    QCOMPARE(form.Label4->text(), QStringLiteral("x"));
    // With one letter the only solution is 1 * 1 = 1. 0 * 0 = 0 holds too, but a number may not
    // begin with zero.
    SetWords(form, QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY(!form.Timer1->isActive());
    QCOMPARE(Lines(form), (QStringList{"   a", "* a", "= a", "******", " 1", " 1", " 1", "******",
                                       QStringLiteral("всего решений:"), "  1"}));
}

void WindowTest::refusals_data() {
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");
    QTest::addColumn<QString>("word3");
    QTest::addColumn<QString>("message");
    // Spaces alone count as an empty field.
    QTest::newRow("empty") << "abc" << "   " << "c" << QStringLiteral(" Есть пустые поля!");
    QTest::newRow("only $") << "$" << "$$" << "$" << QStringLiteral(" Нет символов для замены!");
    // The first two words already hold ten different letters, a to j, one more than allowed.
    QTest::newRow("ten letters") << "abcde" << "fghij" << "a" << QStringLiteral(" Больше 9 символов!");
    // Eleven characters but only two different letters, so the length rule is the one that refuses
    // it.
    QTest::newRow("long word") << "abababababa" << "a" << "b" << QStringLiteral(" Слово длиннее 10 символов!");
}

// Each refusal shows its box with no icon and one button, after the running search has ended.
void WindowTest::refusals() {
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    QFETCH(QString, word3);
    QFETCH(QString, message);
    TForm1 form;
    form.show();
    // A long search is started first, so that the refusal meets one still running; its transcript
    // has to be gone afterwards too.
    SetWords(form, QStringLiteral("abcde"), QStringLiteral("fghi"), QStringLiteral("abcdefghi"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(form.Timer1->isActive());

    SetWords(form, word1, word2, word3);
    BoxSeen seen;
    CloseNextMessageBox(seen, form);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.title, QStringLiteral("Повторите ввод.."));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(!seen.timerWasActive);
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(!form.Button6->isEnabled());
    QVERIFY(!form.Button7->isEnabled());
    QVERIFY(form.CheckBox1->isEnabled());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
}

// Esc on the start button ends the program when no search runs, and only asks for a stop while one does.
void WindowTest::escapeOnStartButton() {
    TForm1 form;
    form.show();
    QSignalSpy quit(&form, &TForm1::quitRequested);
    SetWords(form, QStringLiteral("abcde"), QStringLiteral("fghi"), QStringLiteral("abcdefghi"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::keyClick(form.Button1, Qt::Key_Escape);
    QCOMPARE(quit.count(), 0);
    QTRY_VERIFY(!form.Timer1->isActive());
    QVERIFY(form.Button7->isEnabled());
    // A stopped search doesn't count as running, even though Button7 could still continue it, so
    // this second press does ask to quit.
    QTest::keyClick(form.Button1, Qt::Key_Escape);
    QCOMPARE(quit.count(), 1);
}

// After a solution the counter label shows through the layer; after the finish only blanks and times stay.
void WindowTest::statusLayerAfterSolutionAndFinish() {
    TForm1 form;
    form.show();
    // The only solution is 9567 + 1085 = 10652, so Label8 can't go past 1, and stopping there
    // leaves the rest of the run for the continue below.
    SetWords(form, QStringLiteral("send"), QStringLiteral("more"), QStringLiteral("money"));
    // Makes the run go downward: for eight letters it ends at 10234567, the lowest number of eight
    // different digits, which Label7 shows at the finish.
    form.CheckBox1->setChecked(true);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_COMPARE(form.Label8->text(), QStringLiteral("1"));
    QTest::mouseClick(form.Button6, Qt::LeftButton);
    // The layer's texts are painted over the labels, so a label can be read in full only when no
    // item's area overlaps its rectangle.
    const auto touches = [&](const QLabel* label) {
        for (const auto& item : form.statusLayer()->items()) {
            if (item.area.intersects(label->geometry())) return true;
        }
        return false;
    };
    QTRY_VERIFY(!touches(form.Label8));
    bool candidate = false, startTime = false, clock = false;
    for (const auto& item : form.statusLayer()->items()) {
        if (item.position == QPoint(180, 105) && item.text.startsWith(QLatin1Char('>'))) candidate = true;
        if (item.position == QPoint(211, 279) && item.colour == QColor(128, 0, 0)) startTime = true;
        if (item.position == QPoint(211, 307) && item.colour == QColor(Qt::black)) clock = true;
    }
    QVERIFY(candidate);
    QVERIFY(startTime);
    QVERIFY(clock);

    QTest::mouseClick(form.Button7, Qt::LeftButton);
    QTRY_VERIFY(!form.Timer1->isActive());
    QTRY_VERIFY(!touches(form.Label7));
    QVERIFY(!touches(form.Label8));
    // Each blank is noted as its y position and its length in characters, so 8:28 is a text of 28
    // characters at y = 8. The order of the items is compared as well.
    QStringList blanks;
    for (const auto& item : form.statusLayer()->items()) {
        if (item.position.x() == 278) blanks << QString::number(item.position.y()) + ":" + QString::number(item.text.size());
    }
    QCOMPARE(blanks, (QStringList{"8:28", "32:32", "56:41"}));
    QCOMPARE(form.Label7->text(), QStringLiteral(">10234567<"));

    // Shown again after being hidden, the window is repainted whole: the painted texts are gone.
    form.hide();
    form.show();
    QVERIFY(form.statusLayer()->items().isEmpty());
}

// The clock text is hours, minutes and seconds, with no zone name.
void WindowTest::timeTextHasNoZone() {
    TForm1 form;
    // The time is a fraction of a day: 9 h 5 min 7 s is 32707 of 86400 seconds.
    const double t = (9 * 3600 + 5 * 60 + 7) / 86400.0;
    const QString text = QString::fromStdU32String(form.TimeText(t));
    // Separators and an AM/PM mark may vary, but the hour has no leading zero, and the end anchor
    // leaves no room for a zone name.
    QVERIFY2(QRegularExpression(QStringLiteral("^9[:.]05[:.]07( ?[AaPp]\\.?[Mm]\\.?)?$")).match(text).hasMatch(),
             qPrintable(text));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
