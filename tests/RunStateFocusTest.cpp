#include <QApplication>
#include <QKeySequence>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FormTestSupport.h"
#include "TForm1.h"

namespace {

// Accepts the next message box once it is open.
void AcceptNextMessageBox() {
    // Queued rather than run at once, so the caller can go on to open the box and the lookup runs
    // from the event loop.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Queues itself again until a message box is active, with no limit on tries, so call
            // it only when a box is sure to follow.
            AcceptNextMessageBox();
            return;
        }
        box->accept();
    });
}

// One step of a sequence: a click on a button, Esc or Enter in a control, or
// the run brought to its end or to its first slice.
void Perform(TForm1& form, const QString& step) {
    const QStringList parts = step.split(QLatin1Char(' '));
    const QString& action = parts[0];
    QWidget* target = parts.size() > 1 ? form.findChild<QWidget*>(parts[1]) : nullptr;
    if (action == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else if (action == QLatin1String("esc")) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!form.Timer1->isActive());
    } else if (action == QLatin1String("enter")) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    } else if (action == QLatin1String("refuse")) {
        form.Edit2->clear();
        AcceptNextMessageBox();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    } else if (action == QLatin1String("finish")) {
        QTRY_VERIFY_WITH_TIMEOUT(RunFinished(form), 60000);
    } else if (action == QLatin1String("slice")) {
        QTRY_VERIFY(form.run().Search().Tested() > 0);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

}  // namespace

class RunStateFocusTest : public QObject {
    Q_OBJECT

private slots:
    void focusAndControlsAfterTransition_data();
    void focusAndControlsAfterTransition();
    void keysInWordFields_data();
    void keysInWordFields();
};

// Qt Test pairs this with the test by its _data suffix. Each row's values must follow the column
// order, and QFETCH looks them up by these names.
void RunStateFocusTest::focusAndControlsAfterTransition_data() {
    QTest::addColumn<QString>("words");  // the puzzle: abcde + fghi = abcdefghi runs long, ab + ab = cb short
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("running");  // the timer, and the stop button with it
    QTest::addColumn<bool>("continuable");
    QTest::addColumn<bool>("countdownBox");

    const QString longRun = QStringLiteral("long");
    const QString shortRun = QStringLiteral("short");
    QTest::newRow("start by click") << longRun << QStringList{"click Button1"} << "Button1" << true << false << false;
    QTest::newRow("start by Enter") << longRun << QStringList{"enter Edit3"} << "Edit3" << true << false << false;
    QTest::newRow("stop by click") << longRun << QStringList{"click Button1", "slice", "click Button6"} << "Edit1"
                                   << false << true << true;
    QTest::newRow("stop by Esc in a field")
        << longRun << QStringList{"click Button1", "slice", "esc Edit2"} << "Edit2" << false << true << true;
    // Stopping disables Button6, which had the focus, so it is expected on Edit1; Edit2 in the row
    // above stays enabled and keeps it.
    QTest::newRow("stop by Esc on the stop button")
        << longRun << QStringList{"click Button1", "slice", "esc Button6"} << "Edit1" << false << true << true;
    QTest::newRow("continue by click") << longRun
                                       << QStringList{"click Button1", "slice", "esc Edit1", "click Button7"}
                                       << "Edit1" << true << false << false;
    QTest::newRow("finish") << shortRun << QStringList{"click Button1", "finish"} << "Button1" << false << false
                            << true;
    QTest::newRow("restart while running")
        << longRun << QStringList{"click Button1", "slice", "click Button1"} << "Button1" << true << false << false;
    QTest::newRow("refused start while stopped")
        << longRun << QStringList{"click Button1", "slice", "esc Edit1", "refuse"} << "Button1" << false << false
        << true;
}

// Where the focus goes and which controls are on after each change of the run's state.
void RunStateFocusTest::focusAndControlsAfterTransition() {
    QFETCH(QString, words);
    QFETCH(QStringList, steps);
    QFETCH(QString, focus);
    QFETCH(bool, running);
    QFETCH(bool, continuable);
    QFETCH(bool, countdownBox);

    TForm1 form;
    form.show();
    // Focus and key events depend on an active window, so no step runs before this.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (words == QLatin1String("long")) {
        SetWords(form, QStringLiteral("abcde"), QStringLiteral("fghi"), QStringLiteral("abcdefghi"));
    } else {
        SetWords(form, QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("cb"));
    }
    for (const QString& step : steps) Perform(form, step);

    // The window's own focus, which it keeps while a message box has the application's.
    const QWidget* focused = form.focusWidget();
    QCOMPARE(focused ? focused->objectName() : QString(), focus);
    QCOMPARE(form.Timer1->isActive(), running);
    QCOMPARE(form.Button6->isEnabled(), running);
    QCOMPARE(form.Button7->isEnabled(), continuable);
    QCOMPARE(form.CheckBox1->isEnabled(), countdownBox);
}

void RunStateFocusTest::keysInWordFields_data() {
    QTest::addColumn<QStringList>("keys");  // "type:text" or a key such as "Enter", "Tab", "Shift+Tab"
    QTest::addColumn<QStringList>("words");
    QTest::newRow("Enter replaces each field's text") << QStringList{"type:аб", "Enter", "type:ба", "Enter", "type:вв"}
                                                      << QStringList{"аб", "ба", "вв"};
    QTest::newRow("Tab does the same") << QStringList{"type:аб", "Tab", "type:ба", "Tab", "type:вв"}
                                       << QStringList{"аб", "ба", "вв"};
    QTest::newRow("Enter past an untouched field") << QStringList{"Enter", "Enter", "type:вв"}
                                                   << QStringList{"удар", "удар", "вв"};
    QTest::newRow("back by Shift+Tab, on by Enter")
        << QStringList{"type:аб", "Enter", "Shift+Tab", "type:x", "Enter", "Enter", "type:z"}
        << QStringList{"x", "удар", "z"};
}

// A word field reached by Enter has its text selected, as one reached by Tab,
// so typing replaces it; Enter in the last field starts with the typed words.
void RunStateFocusTest::keysInWordFields() {
    QFETCH(QStringList, keys);
    QFETCH(QStringList, words);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const QString& key : keys) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (key.startsWith(QLatin1String("type:"))) {
            // Key by key with its text: QTest's own typing knows only ASCII.
            for (QChar c : key.mid(5)) QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), {});
        } else {
            const QKeyCombination combination = QKeySequence(key == QLatin1String("Enter") ? QStringLiteral("Return") : key)[0];
            QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
        }
    }
    QCOMPARE((QStringList{form.Edit1->text(), form.Edit2->text(), form.Edit3->text()}), words);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Edit3));
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    QCOMPARE(form.Memo1->toPlainText().split(QLatin1Char('\n')).mid(0, 3),
             (QStringList{QStringLiteral("   ") + words[0], QStringLiteral("+ ") + words[1], QStringLiteral("= ") + words[2]}));
}

QTEST_MAIN(RunStateFocusTest)
#include "RunStateFocusTest.moc"
