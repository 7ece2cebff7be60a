// The general puzzles' window, offscreen: refusals with their columns, a
// search stopped and continued against the console's full list, the table,
// saving in the console's formats, and the ways in.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

#include "GeneralWindow.h"
#include "SolutionTable.h"
#include "TForm1.h"

namespace {

// The console's answer to one general puzzle: standard output and error.
struct ConsoleAnswer {
    QByteArray out;
    QByteArray err;
};

// With `russian`, the console speaks Russian, the window's language.
ConsoleAnswer RunConsole(const QString& puzzle, int base, bool leadingZeros, const QStringList& more = {},
                         bool russian = false) {
    QStringList args{QStringLiteral("--base"), QString::number(base)};
    if (leadingZeros) args << QStringLiteral("--leading-zeros");
    args << more << QStringLiteral("--") << puzzle;
    QProcess solver;
    if (russian) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
        solver.setProcessEnvironment(environment);
    }
    solver.start(QStringLiteral(CRYPTARITHM_SOLVE), args);
    solver.waitForFinished(-1);
    return {solver.readAllStandardOutput(), solver.readAllStandardError()};
}

// The console's solution lines, its verdict left off.
QStringList ConsoleLines(const QString& puzzle, int base, bool leadingZeros) {
    QStringList lines = QString::fromUtf8(RunConsole(puzzle, base, leadingZeros).out).split(u'\n');
    lines.removeLast();  // after the last line break
    lines.removeLast();  // the verdict
    return lines;
}

QStringList TableLines(const SolutionTable& table) {
    QStringList lines;
    for (std::uint64_t row = 0; row < table.Count(); ++row) lines << table.Line(row);
    return lines;
}

template <class T>
T* Child(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

void Configure(GeneralWindow& window, const QString& puzzle, int base, bool leadingZeros, int most = 0) {
    window.setPuzzle(puzzle);
    Child<QSpinBox>(window, "baseBox")->setValue(base);
    Child<QCheckBox>(window, "leadingZerosBox")->setChecked(leadingZeros);
    Child<QSpinBox>(window, "mostBox")->setValue(most);
}

void RunToEnd(GeneralWindow& window) {
    window.start();
    QTRY_COMPARE_WITH_TIMEOUT(window.state(), GeneralWindow::State::Finished, 60000);
}

// Some 48,000 solutions over most of a second, twenty polls of the window or
// more: long enough to stop in the middle three times. (A faster search made
// the earlier 0.2 s puzzle end before its third stop.)
const QString kLongSearch = QStringLiteral("ABC * DE * FG = HIJKLM");
constexpr int kManyBase = 16;

}  // namespace

class GeneralWindowTest : public QObject {
    Q_OBJECT

private slots:
    void refusalShowsTheConsolesMessageAndPlacesTheCaret_data();
    void refusalShowsTheConsolesMessageAndPlacesTheCaret();
    void stopAndContinueLoseAndRepeatNothing();
    void theMostWantedPausesAndContinueFindsTheNext();
    void tableHoldsAMillionRowsCompactly();
    void savedFilesAreTheConsolesAndReadBack_data();
    void savedFilesAreTheConsolesAndReadBack();
    void saveButtonAsksForAFileAndTakesItsKind();
    void copyGivesTheSelectedRowsAsTheConsoleWritesThem();
    void examplesFillInPuzzlesThatSolve();
    void enterStartsAndEscapeStops();
    void closingDuringASearchEndsIt();
    void controlGOnTheFormOpensTheWindow();
    void controlsAreNamedAndTabFollowsTheRows();
    void cellsAndCountReachScreenReaders();
    void looksLikeTheFormAndFollowsADarkPalette();
    void aRefusedStartClearsTheLastResults_data();
    void aRefusedStartClearsTheLastResults();
    void digitsAsLettersBoxReadsDigitsAsTheConsoleDoes();
    void theRefusalRowMovesNothing();
};

// A refused puzzle: the console's message, in Russian as the window speaks, and
// column under the line, the caret at that column counted in code points (a
// letter beyond the BMP is one).
void GeneralWindowTest::refusalShowsTheConsolesMessageAndPlacesTheCaret_data() {
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("caret");  // in UTF-16 units
    QTest::newRow("no equals") << QStringLiteral("SEND + MORE") << 10 << 0;
    QTest::newRow("stray character") << QStringLiteral("AB + CD = E.F") << 10 << 11;
    QTest::newRow("after a wide letter") << QStringLiteral("𝔸 + B = C?") << 10 << 10;
    QTest::newRow("digit outside base") << QStringLiteral("A + B = '19'") << 8 << 10;
    QTest::newRow("too many letters") << QStringLiteral("ABC + DEF = GHIJ") << 8 << 14;
    QTest::newRow("operator at the end") << QStringLiteral("A + B = C +") << 10 << 10;
}

void GeneralWindowTest::refusalShowsTheConsolesMessageAndPlacesTheCaret() {
    QFETCH(QString, puzzle);
    QFETCH(int, base);
    QFETCH(int, caret);
    const QString err = QString::fromUtf8(RunConsole(puzzle, base, false, {}, true).err).trimmed();
    static const QRegularExpression where(QStringLiteral("^cryptarithm-solve: столбец (\\d+): (.*)$"));
    const QRegularExpressionMatch console = where.match(err);
    QVERIFY2(console.hasMatch(), qPrintable(err));

    GeneralWindow window;
    Configure(window, puzzle, base, false);
    window.start();
    QCOMPARE(window.state(), GeneralWindow::State::Idle);
    const QString shown = Child<QLabel>(window, "refusalLabel")->text();
    QCOMPARE(shown, QStringLiteral("столбец %1: %2").arg(console.captured(1), console.captured(2)));
    QCOMPARE(Child<QLineEdit>(window, "puzzleEdit")->cursorPosition(), caret);
    // Typing takes the message away.
    QTest::keyClick(Child<QLineEdit>(window, "puzzleEdit"), Qt::Key_Space);
    QVERIFY(Child<QLabel>(window, "refusalLabel")->text().isEmpty());
}

// СТОП in the middle of a long search and «дальше» give the console's full
// list: the same rows in the same order, none twice, none lost.
void GeneralWindowTest::stopAndContinueLoseAndRepeatNothing() {
    const QStringList console = ConsoleLines(kLongSearch, kManyBase, false);
    GeneralWindow window;
    Configure(window, kLongSearch, kManyBase, false);
    // Stops as soon as new rows reach the table, three times.
    int stops = 0;
    QObject::connect(&window.solutions(), &QAbstractItemModel::rowsInserted, &window, [&] {
        if (window.state() == GeneralWindow::State::Running && stops < 3) window.stop();
    });
    window.start();
    while (window.state() != GeneralWindow::State::Finished) {
        QTRY_VERIFY_WITH_TIMEOUT(window.state() != GeneralWindow::State::Running, 60000);
        if (window.state() == GeneralWindow::State::Stopped) {
            ++stops;
            QVERIFY(window.solutions().Count() < static_cast<std::uint64_t>(console.size()));
            QVERIFY(Child<QPushButton>(window, "continueButton")->isEnabled());
            QVERIFY(!Child<QPushButton>(window, "stopButton")->isEnabled());
            window.resume();
        }
    }
    QCOMPARE(stops, 3);
    QCOMPARE(TableLines(window.solutions()), console);
}

// The most solutions wanted pauses the search after each that many; «дальше»
// goes on to the next ones, and the rows add up to the console's list.
void GeneralWindowTest::theMostWantedPausesAndContinueFindsTheNext() {
    const QString puzzle = QStringLiteral("A + B + C + D = EF");
    const QStringList console = ConsoleLines(puzzle, kManyBase, true);
    GeneralWindow window;
    Configure(window, puzzle, kManyBase, true, 5000);
    window.start();
    std::vector<std::uint64_t> pausedAt;
    while (window.state() != GeneralWindow::State::Finished) {
        QTRY_VERIFY_WITH_TIMEOUT(window.state() != GeneralWindow::State::Running, 60000);
        if (window.state() == GeneralWindow::State::Stopped) {
            pausedAt.push_back(window.solutions().Count());
            window.resume();
        }
    }
    QCOMPARE(pausedAt, (std::vector<std::uint64_t>{5000, 10000, 15000, 20000}));
    QCOMPARE(TableLines(window.solutions()), console);
    QCOMPARE(window.solutions().rowCount(), console.size());
}

// A million rows: the view counts them all, and they take about a byte a digit.
void GeneralWindowTest::tableHoldsAMillionRowsCompactly() {
    SolutionTable table;
    table.Reset(U"A + B + C + D + E = FG", U"ABCDEFG", 16);
    constexpr int kRows = 1000000;
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    std::vector<std::uint8_t> chunk;
    for (int row = 0; row < kRows; ++row) {
        for (int letter = 0; letter < 7; ++letter) chunk.push_back(static_cast<std::uint8_t>((row >> (letter * 3)) & 15));
        if (chunk.size() >= 7 * 4096) {
            table.Append(chunk);
            chunk.clear();
        }
    }
    table.Append(chunk);
    QCOMPARE(table.rowCount(), kRows);
    QCOMPARE(table.columnCount(), 8);
    QCOMPARE(inserted.count(), kRows / 4096 + 1);
    QVERIFY2(table.StoredBytes() <= 2u * 7 * kRows, qPrintable(QString::number(table.StoredBytes())));
    // The last row reads back as stored, rendered on demand.
    const int last = kRows - 1;
    QCOMPARE(table.data(table.index(last, 0)).toString(), QString(QChar(u"0123456789abcdef"[last & 15])));
    QCOMPARE(table.headerData(7, Qt::Horizontal).toString(), QStringLiteral("Равенство"));
}

// Saved text is the console's output byte for byte, the JSON line the
// console's but for the time, and CSV reads back to the table's digits.
void GeneralWindowTest::savedFilesAreTheConsolesAndReadBack_data() {
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("leadingZeros");
    QTest::newRow("one solution") << QStringLiteral("SEND + MORE = MONEY") << 10 << false;
    QTest::newRow("base 16, spaces collapsed") << QStringLiteral("  CAFE +   BABE = FACED ") << 16 << false;
    QTest::newRow("Cyrillic") << QStringLiteral("удар + удар = драка") << 10 << false;
    QTest::newRow("constant") << QStringLiteral("AB + '1a' = BC") << 16 << true;
    QTest::newRow("none") << QStringLiteral("A + A = B; B + B = A") << 10 << false;
    QTest::newRow("many") << QStringLiteral("A + B + C = DE") << 12 << true;
}

void GeneralWindowTest::savedFilesAreTheConsolesAndReadBack() {
    QFETCH(QString, puzzle);
    QFETCH(int, base);
    QFETCH(bool, leadingZeros);
    GeneralWindow window;
    Configure(window, puzzle, base, leadingZeros);
    RunToEnd(window);
    const ConsoleAnswer text = RunConsole(puzzle, base, leadingZeros);
    if (!text.err.isEmpty()) {
        // A puzzle the console refuses is refused in the window too.
        QVERIFY(!Child<QLabel>(window, "refusalLabel")->text().isEmpty());
        return;
    }
    QTemporaryDir dir;
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };

    QVERIFY(window.saveTo(dir.filePath(QStringLiteral("a.txt")), SolutionWriter::Format::Text));
    QCOMPARE(read(dir.filePath(QStringLiteral("a.txt"))), text.out);

    QVERIFY(window.saveTo(dir.filePath(QStringLiteral("a.jsonl")), SolutionWriter::Format::JsonLines));
    const QByteArray saved = read(dir.filePath(QStringLiteral("a.jsonl")));
    const QByteArray console = RunConsole(puzzle, base, leadingZeros, {QStringLiteral("--format"), QStringLiteral("json")}).out;
    static const QRegularExpression seconds(QStringLiteral("\"seconds\":[0-9.]+"));
    QVERIFY(saved.endsWith("}\n") && saved.count('\n') == 1);
    QCOMPARE(QString::fromUtf8(saved).replace(seconds, QString()), QString::fromUtf8(console).replace(seconds, QString()));
    const QJsonObject object = QJsonDocument::fromJson(saved).object();
    QCOMPARE(object.value(QStringLiteral("count")).toInteger(), static_cast<qint64>(window.solutions().Count()));

    QVERIFY(window.saveTo(dir.filePath(QStringLiteral("a.csv")), SolutionWriter::Format::Csv));
    QStringList rows = QString::fromUtf8(read(dir.filePath(QStringLiteral("a.csv")))).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.takeLast(), QString());
    QCOMPARE(rows.size(), window.solutions().rowCount() + 1);
    const SolutionTable& table = window.solutions();
    QStringList header;
    for (int column = 0; column < table.columnCount() - 1; ++column) header << table.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(rows.first(), header.join(u',') + QStringLiteral(",equation"));
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList fields = rows.at(row + 1).split(u',');
        for (int column = 0; column < table.columnCount() - 1; ++column) {
            QCOMPARE(fields.at(column).toInt(nullptr), table.data(table.index(row, column)).toString().toInt(nullptr, 36));
        }
    }
}

// «Сохранить…» asks for a file; the kind chosen in the dialog decides the
// format, and a name without an extension gets the kind's.
void GeneralWindowTest::saveButtonAsksForAFileAndTakesItsKind() {
    GeneralWindow window;
    Configure(window, QStringLiteral("SEND + MORE = MONEY"), 10, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RunToEnd(window);
    QTemporaryDir dir;
    bool answered = false;
    QTimer::singleShot(0, &window, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        const QStringList kinds = dialog->nameFilters();
        QCOMPARE(kinds.size(), 3);
        dialog->selectNameFilter(kinds.at(1));  // CSV
        dialog->selectFile(dir.filePath(QStringLiteral("send")));
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        answered = true;
    });
    Child<QPushButton>(window, "saveButton")->click();
    QVERIFY(answered);
    QFile saved(dir.filePath(QStringLiteral("send.csv")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("D,E,M,N,O,R,S,Y,equation\r\n7,5,1,6,0,8,9,2,9567 + 1085 = 10652\r\n"));
}

// Ctrl+C on the table copies the selected rows as the console's lines; Ctrl+A first copies all.
void GeneralWindowTest::copyGivesTheSelectedRowsAsTheConsoleWritesThem() {
    const QString puzzle = QStringLiteral("A + B = C");
    const QStringList console = ConsoleLines(puzzle, 10, false);
    GeneralWindow window;
    Configure(window, puzzle, 10, false);
    RunToEnd(window);
    auto* table = Child<QTableView>(window, "solutionTable");
    table->selectRow(2);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), console.at(2) + u'\n');
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), console.join(u'\n') + u'\n');
}

// Every example fills the line and settings with a puzzle that has solutions,
// the console's.
void GeneralWindowTest::examplesFillInPuzzlesThatSolve() {
    GeneralWindow window;
    auto* menu = Child<QMenu>(window, "examplesMenu");
    QVERIFY(menu->actions().size() >= 5);
    for (QAction* action : menu->actions()) {
        action->trigger();
        const QString puzzle = Child<QLineEdit>(window, "puzzleEdit")->text();
        const int base = Child<QSpinBox>(window, "baseBox")->value();
        const bool zeros = Child<QCheckBox>(window, "leadingZerosBox")->isChecked();
        RunToEnd(window);
        QVERIFY2(window.solutions().Count() >= 1, qPrintable(action->text()));
        QCOMPARE(TableLines(window.solutions()), ConsoleLines(puzzle, base, zeros));
    }
}

// Enter in the puzzle line starts; Esc stops a running search.
void GeneralWindowTest::enterStartsAndEscapeStops() {
    GeneralWindow window;
    Configure(window, kLongSearch, kManyBase, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(Child<QLineEdit>(window, "puzzleEdit"), Qt::Key_Return);
    QCOMPARE(window.state(), GeneralWindow::State::Running);
    QTest::keyClick(Child<QLineEdit>(window, "puzzleEdit"), Qt::Key_Escape);
    QCOMPARE(window.state(), GeneralWindow::State::Stopped);
    // On a focused button Enter presses it; on the leading-zeros box it starts, leaving the box as it was.
    auto* more = Child<QPushButton>(window, "continueButton");
    more->setFocus();
    QTest::keyClick(more, Qt::Key_Return);
    QCOMPARE(window.state(), GeneralWindow::State::Running);
    window.stop();
    auto* zeros = Child<QCheckBox>(window, "leadingZerosBox");
    zeros->setFocus();
    QTest::keyClick(zeros, Qt::Key_Return);
    QCOMPARE(window.state(), GeneralWindow::State::Running);
    QVERIFY(!zeros->isChecked());
    window.close();
}

// Closing the window in the middle of a search ends it: close returns with
// the thread gone, and the window is idle.
void GeneralWindowTest::closingDuringASearchEndsIt() {
    GeneralWindow window;
    Configure(window, kLongSearch, kManyBase, false);
    window.show();
    window.start();
    QTRY_VERIFY(window.solutions().Count() > 0);
    window.close();
    QCOMPARE(window.state(), GeneralWindow::State::Idle);
}

// Ctrl+G on the form opens the general window, once however often it is pressed.
void GeneralWindowTest::controlGOnTheFormOpensTheWindow() {
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.Edit1, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_G, Qt::ControlModifier);
    QList<GeneralWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* general = qobject_cast<GeneralWindow*>(widget); general && general->isVisible()) open << general;
    }
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first()->windowTitle(), QStringLiteral("Общая задача"));
    open.first()->close();  // deletes it
    // The form shows no trace of the shortcut.
    QCOMPARE(form.Edit1->text(), QStringLiteral("удар"));
}

// Every control a person reaches has an accessible name, and Tab goes row by
// row, left to right.
void GeneralWindowTest::controlsAreNamedAndTabFollowsTheRows() {
    GeneralWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* first = Child<QLineEdit>(window, "puzzleEdit");
    QWidget* widget = first;
    QPoint previous(-1, -1);
    int stops = 0;
    do {
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->window() == &window && !widget->accessibleName().isEmpty()) {
            const QPoint at = widget->mapTo(&window, QPoint(0, 0));
            const bool later = at.y() > previous.y() + 2 || (std::abs(at.y() - previous.y()) <= 12 && at.x() > previous.x());
            QVERIFY2(later, qPrintable(widget->objectName()));
            previous = at;
            ++stops;
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && stops < 50);
    QVERIFY(stops >= 7);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->parentWidget() == &window) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
}

// A screen reader reads the table's cells, its headers and the count.
void GeneralWindowTest::cellsAndCountReachScreenReaders() {
    GeneralWindow window;
    Configure(window, QStringLiteral("SEND + MORE = MONEY"), 10, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RunToEnd(window);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Child<QTableView>(window, "solutionTable"));
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("решения"));
    QCOMPARE(table->tableInterface()->rowCount(), 1);
    QCOMPARE(table->tableInterface()->columnCount(), 9);
    QCOMPARE(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("7"));
    QCOMPARE(table->tableInterface()->cellAt(0, 8)->text(QAccessible::Name), QStringLiteral("9567 + 1085 = 10652"));
    QCOMPARE(table->tableInterface()->columnDescription(8), QStringLiteral("Равенство"));
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(Child<QLabel>(window, "countLabel"));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("всего решений: 1"));
}

// Liberation Sans as on the form, the whole window on an 800 x 600 screen, and
// under a dark palette the refusal still stands out from the background.
void GeneralWindowTest::looksLikeTheFormAndFollowsADarkPalette() {
    const QPalette original = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    {
        GeneralWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QFontInfo(window.font()).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(window.frameGeometry().width() <= 800 && window.frameGeometry().height() <= 600);
        QVERIFY(window.minimumSizeHint().width() <= 800 && window.minimumSizeHint().height() <= 600);
        auto* refusal = Child<QLabel>(window, "refusalLabel");
        QCOMPARE(window.palette().color(QPalette::Window), QColor(40, 40, 40));
        QVERIFY(refusal->palette().color(QPalette::WindowText).lightness() > 128);
    }
    QApplication::setPalette(original);
}

// A refused Start after a solved puzzle leaves no rows, no count and no
// progress that could be read as the refused puzzle's.
void GeneralWindowTest::aRefusedStartClearsTheLastResults_data() {
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("base");
    QTest::newRow("a bare number") << QStringLiteral("16") << 16;
    QTest::newRow("too many letters") << QStringLiteral("ABCDE + FGH = IJKLM") << 10;
}

void GeneralWindowTest::aRefusedStartClearsTheLastResults() {
    QFETCH(QString, refused);
    QFETCH(int, base);
    GeneralWindow window;
    Configure(window, QStringLiteral("CAFE + BABE = FACED"), 16, false);
    RunToEnd(window);
    QVERIFY(window.solutions().Count() > 0);
    QVERIFY(Child<QLabel>(window, "countLabel")->text().contains(QStringLiteral("всего решений")));

    Configure(window, refused, base, false);
    window.start();
    QVERIFY(!Child<QLabel>(window, "refusalLabel")->text().isEmpty());
    QCOMPARE(window.state(), GeneralWindow::State::Idle);
    QCOMPARE(window.solutions().Count(), std::uint64_t{0});
    QCOMPARE(Child<QTableView>(window, "solutionTable")->model()->rowCount(), 0);
    QCOMPARE(Child<QLabel>(window, "countLabel")->text(), QString());
    QCOMPARE(Child<QProgressBar>(window, "progressBar")->value(), 0);
    QVERIFY(!Child<QPushButton>(window, "saveButton")->isEnabled());
    QVERIFY(!Child<QPushButton>(window, "continueButton")->isEnabled());
}

// «цифры как буквы» reads a digit in a word as a letter, as the console's
// --digits-as-letters does; without it the refusal names the box, not the
// console's option.
void GeneralWindowTest::digitsAsLettersBoxReadsDigitsAsTheConsoleDoes() {
    const QString puzzle = QStringLiteral("A1 + B = CA");
    GeneralWindow window;
    Configure(window, puzzle, 10, false);
    window.start();
    const QString refusal = Child<QLabel>(window, "refusalLabel")->text();
    QVERIFY2(refusal.contains(QStringLiteral("«цифры как буквы»")), qPrintable(refusal));
    QVERIFY2(!refusal.contains(QStringLiteral("--")), qPrintable(refusal));

    Child<QCheckBox>(window, "digitsAsLettersBox")->setChecked(true);
    RunToEnd(window);
    QVERIFY(Child<QLabel>(window, "refusalLabel")->text().isEmpty());
    QStringList expected =
        QString::fromUtf8(RunConsole(puzzle, 10, false, {QStringLiteral("--digits-as-letters")}).out).split(u'\n');
    expected.removeLast();  // after the last line break
    expected.removeLast();  // the verdict
    QVERIFY(!expected.isEmpty());
    QCOMPARE(TableLines(window.solutions()), expected);
}

// Showing and clearing a refusal, a short one and the longest, moves none of
// the controls below it.
void GeneralWindowTest::theRefusalRowMovesNothing() {
    GeneralWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* base = Child<QSpinBox>(window, "baseBox");
    const auto baseTop = [&] { return base->mapTo(&window, QPoint(0, 0)).y(); };
    const int first = baseTop();
    for (const QString& refused : {QStringLiteral("SEND + MORE"), QStringLiteral("A1 + B = CA")}) {
        window.setPuzzle(refused);
        window.start();
        QVERIFY(!Child<QLabel>(window, "refusalLabel")->text().isEmpty());
        QApplication::processEvents();  // the layout is redone on the next pass
        QCOMPARE(baseTop(), first);
        QTest::keyClick(Child<QLineEdit>(window, "puzzleEdit"), Qt::Key_Space);
        QVERIFY(Child<QLabel>(window, "refusalLabel")->text().isEmpty());
        QApplication::processEvents();
        QCOMPARE(baseTop(), first);
    }
}

QTEST_MAIN(GeneralWindowTest)
#include "GeneralWindowTest.moc"
