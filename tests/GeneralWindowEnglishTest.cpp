// Under an English locale the general window speaks English, from its
// compiled translation, while the form stays Russian.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GeneralWindow.h"
#include "TForm1.h"

class GeneralWindowEnglishTest : public QObject {
    Q_OBJECT

private slots:
    void theGeneralWindowIsEnglishAndTheFormRussian();
};

// Its title, buttons and refusals in English; the form's title and buttons unchanged.
void GeneralWindowEnglishTest::theGeneralWindowIsEnglishAndTheFormRussian() {
    GeneralWindow* window = GeneralWindow::Open(QStringLiteral("A + B"));
    QCOMPARE(window->windowTitle(), QStringLiteral("General puzzle"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("startButton"))->text(), QStringLiteral("START"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("continueButton"))->text(), QStringLiteral("continue"));
    window->start();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text(),
             QStringLiteral("column 1: no '=' in the equation"));
    window->setPuzzle(QStringLiteral("A1 = B"));
    window->start();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("refusalLabel"))->text(),
             QStringLiteral("column 2: digit '1' outside quotes: a constant is written in quotes, as '1', or "
                            "«digits as letters» reads digits as letters"));
    window->close();

    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Решение вычислительной головоломки.."));
    QCOMPARE(form.Button1->text(), QStringLiteral("СТАРТ"));
}

QTEST_MAIN(GeneralWindowEnglishTest)
#include "GeneralWindowEnglishTest.moc"
