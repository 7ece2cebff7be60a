#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "StatusLayer.h"
#include "StatusTexts.h"
#include "TForm1.h"

namespace {

QString AccessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(kind) : QStringLiteral("<no interface>");
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsFrame();
    void controlNames_data();
    void controlNames();
    void everyChildNamed();
    void operatorSignSpoken();
    void statusTextsDescribed();
    void countReadAsValue();
    void candidateLabelReadsShown();
};

// The top-level object is a window (a frame to AT-SPI), not a filler, with the window's title.
void AccessibilityTest::windowIsFrame() {
    TForm1 form;
    form.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form.windowTitle());
}

void AccessibilityTest::controlNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("Edit1") << "Edit1" << QStringLiteral("первое слово");
    QTest::newRow("Edit2") << "Edit2" << QStringLiteral("второе слово");
    QTest::newRow("Edit3") << "Edit3" << QStringLiteral("результат");
    QTest::newRow("Memo1") << "Memo1" << QStringLiteral("протокол решения");
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QStringLiteral("ход перебора");
    QTest::newRow("Button1") << "Button1" << QStringLiteral("СТАРТ");
    QTest::newRow("Button2") << "Button2" << QStringLiteral("плюс");
    QTest::newRow("Button3") << "Button3" << QStringLiteral("минус");
    QTest::newRow("Button4") << "Button4" << QStringLiteral("умножить");
    QTest::newRow("Button5") << "Button5" << QStringLiteral("разделить");
    QTest::newRow("CheckBox1") << "CheckBox1" << QStringLiteral("обратный отсчёт");
    QTest::newRow("Label4") << "Label4" << QStringLiteral("плюс");
}

// Screen readers find each control by a Russian name.
void AccessibilityTest::controlNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    TForm1 form;
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(AccessibleText(widget, QAccessible::Name), accessibleName);
}

// No child of the window is an unnamed element in the accessibility tree.
void AccessibilityTest::everyChildNamed() {
    TForm1 form;
    form.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QVERIFY(window->childCount() > 20);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        QVERIFY(child);
        const bool emptyLabel = child->object() == form.Label7;  // empty until the first finish
        QVERIFY2(emptyLabel || !child->text(QAccessible::Name).isEmpty(), qPrintable(child->object()->objectName()));
    }
}

// The label between the first two words is spoken as the chosen operator, not as its sign.
void AccessibilityTest::operatorSignSpoken() {
    TForm1 form;
    form.show();
    form.Button3->click();
    QCOMPARE(form.Label4->text(), QStringLiteral("--"));
    QCOMPARE(AccessibleText(form.Label4, QAccessible::Name), QStringLiteral("минус"));
    form.Button4->click();
    QCOMPARE(AccessibleText(form.Label4, QAccessible::Name), QStringLiteral("умножить"));
}

// The painting layer names itself and carries the status texts it shows; blanks drop them.
void AccessibilityTest::statusTextsDescribed() {
    TForm1 form;
    form.show();
    StatusLayer* layer = form.statusLayer();
    QCOMPARE(AccessibleText(layer, QAccessible::Name), QStringLiteral("состояние перебора"));
    QVERIFY(AccessibleText(layer, QAccessible::Description).isEmpty());
    form.DrawText(180, 105, U">81265<", status::kDefaultFont);
    form.DrawText(227, 71, U"1    ", status::kCounterFont);
    form.DrawText(211, 279, U"9:05:07", status::kStartTimeFont);
    form.DrawText(211, 307, U"9:05:10", status::kClockFont);
    layer->flushUpdates();
    QCOMPARE(AccessibleText(layer, QAccessible::Description),
             QStringLiteral("вариант >81265<, решений 1, начало 9:05:07, время 9:05:10"));
    form.DrawText(177, 105, std::u32string(30, U' '), status::kDefaultFont);
    layer->flushUpdates();
    QCOMPARE(AccessibleText(layer, QAccessible::Description),
             QStringLiteral("решений 1, начало 9:05:07, время 9:05:10"));
}

// Label8 is read as what it counts, with the count as its value and text.
void AccessibilityTest::countReadAsValue() {
    TForm1 form;
    form.show();
    form.Button1->click();
    QTRY_COMPARE_WITH_TIMEOUT(form.Label8->text(), QStringLiteral("1"), 30000);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form.Label8);
    QVERIFY(label);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("число решений"));
    QCOMPARE(label->text(QAccessible::Value), QStringLiteral("1"));
    QVERIFY(label->valueInterface());
    QCOMPARE(label->valueInterface()->currentValue().toInt(), 1);
}

// Label7 reads as the candidate shown over it, not the last finished one.
void AccessibilityTest::candidateLabelReadsShown() {
    TForm1 form;
    form.show();
    form.Label7->setText(QStringLiteral(">98765<"));
    form.DrawText(180, 105, U">10234<", status::kDefaultFont);
    form.Button2->click();  // any handler: what it painted is shown once it is done
    QCOMPARE(AccessibleText(form.Label7, QAccessible::Name), QStringLiteral(">10234<"));
    form.DrawText(177, 105, std::u32string(30, U' '), status::kDefaultFont);
    form.Button2->click();
    QCOMPARE(AccessibleText(form.Label7, QAccessible::Name), QStringLiteral(">98765<"));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
