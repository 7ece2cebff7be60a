/*
 * Runs a window in which a puzzle is typed, parsed and searched by a SearchThread while the
 * solutions fill a table. start() parses the text, resets the model and creates the search; from
 * then on results arrive in poll(), called by a timer and by queued calls from the search's
 * callback. poll() moves digits from search_ through taken_ into model_ and settles the state when
 * the search finishes or pauses. setState() sets the buttons, focus and count from complete_ and
 * the model's rows, so both must be up to date before it is called.
 */
#include "GeneralWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "GeneralExamples.h"
#include "GeneralParser.h"
#include "SearchThread.h"
#include "SolutionTable.h"
#include "Utf8Decoder.h"

namespace {

// How often a running search's new rows, count and progress are shown: more
// than ten times a second, and rare enough to cost the search nothing felt.
constexpr int kPollMs = 40;
// The bar counts in thousandths: a fraction of 0.25 shows as 250.
constexpr int kProgressSteps = 1000;
constexpr std::size_t kMostRowsPerPoll = 131072;
// The designed size, which fits an 800 x 600 screen with its panels.
constexpr QSize kDesignedSize(720, 500);
// A palette's window colour darker than this is a dark theme.
constexpr int kDarkLightness = 128;

// Where the caret goes for a 1-based column counted in code points.
int PositionOfColumn(const QString& text, int column) {
    // QString counts UTF-16 units while the column counts code points, and a character outside the
    // basic plane takes two units. With one such character in front, column 3 is position 3, not
    // 2. A column past the end gives the end of the text.
    int position = 0;
    for (int c = 1; c < column && position < text.size(); ++c) {
        const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size();
        position += pair ? 2 : 1;
    }
    return position;
}

QFont WindowFont(QFont font) {
    // The form's face: Arial's widths with Cyrillic; DejaVu Sans when it is missing.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    return font;
}

// Loads the window's English texts under an English locale, once; the texts
// in the code are Russian.
bool& InEnglish() {
    // Returned by reference so that InstallTranslation() can set it. RefusalText() reads it to
    // choose between the parser's own message and the Russian one.
    static bool english = false;
    return english;
}

void InstallTranslation() {
    static bool installed = false;
    if (installed) return;
    // Set before the attempt, so a failed load is not repeated each time the window is opened.
    installed = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Whichever catalogue loads here switches InEnglish() on, so the flag is right only as long as
    // English is the one language stored under this name. A further language would need a test of
    // its own.
    if (translator->load(QLocale(), QStringLiteral("general"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(translator);
        InEnglish() = true;
    } else {
        delete translator;
    }
}

// The console's Russian catalogue, looked up by the parser's English formats.
const QTranslator& ConsoleRussian() {
    static QTranslator catalogue;
    // The static initialiser loads the catalogue on the first call only. If that fails, lookups
    // come back empty and RefusalText() falls back to the parser's message.
    static const bool loaded = catalogue.load(QStringLiteral(":/i18n/console_ru.qm"));
    (void)loaded;
    return catalogue;
}

// The parser's refusal in the window's language, in the console's words but
// for the one that names the console's option: it names the window's box.
QString RefusalText(const GeneralParser::Refusal& refusal) {
    // Recognised by the option's name inside the format, which therefore must keep that spelling.
    // Without an argument there is no digit to quote, and the general way below is taken.
    if (std::string_view(refusal.format).find("--digits-as-letters") != std::string_view::npos && !refusal.arguments.empty()) {
        return GeneralWindow::tr("цифра '%1' вне кавычек: константа пишется в кавычках, как '%1', или "
                                 "«цифры как буквы» читает цифры как буквы")
            .arg(QString::fromStdString(refusal.arguments.front()));
    }
    if (InEnglish() || !*refusal.format) return QString::fromStdString(refusal.message);
    // The lookup goes by the format with its places still unfilled, since the catalogue cannot
    // know a text with the arguments in it. Fill() puts them in after the translation.
    const QString russian = ConsoleRussian().translate("", refusal.format);
    if (russian.isEmpty()) return QString::fromStdString(refusal.message);
    return QString::fromStdString(GeneralParser::Fill(russian.toStdString(), refusal.arguments));
}

// The QPointer turns null by itself when the window is deleted, so after a close the next Open()
// builds a new window instead of using a dead one.
QPointer<GeneralWindow>& OpenWindow() {
    static QPointer<GeneralWindow> window;
    return window;
}

}  // namespace

// The order matters: the font is set before the controls are made, because row heights and column
// widths are measured from it, and setState() touches the buttons, the model and the count label,
// so it has to follow createControls().
GeneralWindow::GeneralWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("GeneralWindow"));
    setWindowTitle(tr("Общая задача"));
    setFont(WindowFont(font()));
    createControls();
    nameControls();
    resize(kDesignedSize);
    setState(State::Idle);
    puzzleEdit_->setFocus(Qt::OtherFocusReason);
}

// Defined here, where SearchThread is a complete type, as destroying search_ requires.
GeneralWindow::~GeneralWindow() = default;

// Shows the one open window or makes it. The translation is installed first because the
// constructor reads its texts through tr(). An empty puzzle leaves the typed text alone, and a
// given one is filled in but not started.
GeneralWindow* GeneralWindow::Open(const QString& puzzle) {
    InstallTranslation();
    QPointer<GeneralWindow>& window = OpenWindow();
    if (!window) {
        window = new GeneralWindow;
        // Closing the window deletes it. The quit handler below uses the window as its context, so
        // it is disconnected with the window and cannot delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A program ended from the form takes the window and its search along.
        connect(qApp, &QCoreApplication::aboutToQuit, window, [open = window.data()] { delete open; });
    }
    if (!puzzle.isEmpty()) window->setPuzzle(puzzle);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The shortcut belongs to the given window and works while that window is active. It opens without
// a puzzle, so text already typed in the general window stays.
void GeneralWindow::AddShortcut(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), window);
    shortcut->setObjectName(QStringLiteral("generalShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, window, [] { Open(); });
}

void GeneralWindow::createControls() {
    auto* layout = new QVBoxLayout(this);

    auto* puzzleRow = new QHBoxLayout;
    auto* puzzleLabel = new QLabel(tr("Задача:"), this);
    puzzleLabel->setObjectName(QStringLiteral("puzzleLabel"));
    puzzleEdit_ = new QLineEdit(this);
    puzzleEdit_->setObjectName(QStringLiteral("puzzleEdit"));
    // A line edit takes 32767 characters by default and would cut a longer pasted puzzle.
    puzzleEdit_->setMaxLength(std::numeric_limits<int>::max());
    puzzleEdit_->setPlaceholderText(tr("SEND + MORE = MONEY   (+ - * / ^ ( ) '12', равенства через ;)"));
    puzzleEdit_->setClearButtonEnabled(true);
    puzzleLabel->setBuddy(puzzleEdit_);
    // A push button with a menu keeps room for its arrow beside the text; a
    // tool button's instant popup drew the arrow over the text's last letter.
    examplesButton_ = new QPushButton(tr("Примеры"), this);
    examplesButton_->setObjectName(QStringLiteral("examplesButton"));
    examplesMenu_ = new QMenu(examplesButton_);
    examplesMenu_->setObjectName(QStringLiteral("examplesMenu"));
    const std::vector<GeneralExample>& examples = GeneralExamples();
    for (std::size_t i = 0; i < examples.size(); ++i) {
        // The titles are stored untranslated under the GeneralWindow context, the same one that
        // tr() searches here.
        QAction* action = examplesMenu_->addAction(tr(examples[i].title));
        action->setObjectName(QStringLiteral("example%1").arg(i));
        // The index is captured by value, as the loop variable is gone by the time an entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, i] { fillExample(static_cast<int>(i)); });
    }
    examplesButton_->setMenu(examplesMenu_);
    puzzleRow->addWidget(puzzleLabel);
    puzzleRow->addWidget(puzzleEdit_, 1);
    puzzleRow->addWidget(examplesButton_);
    layout->addLayout(puzzleRow);

    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("refusalLabel"));
    refusal_->setWordWrap(true);
    refusal_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = refusal_->palette();
    // Lightness runs from 0 to 255. A dark background gets the paler red, a light one the deeper
    // red, so that the message stays readable on both.
    const bool dark = palette.color(QPalette::Window).lightness() < kDarkLightness;
    palette.setColor(QPalette::WindowText, dark ? QColor(255, 120, 120) : QColor(176, 0, 0));
    refusal_->setPalette(palette);
    // One line kept for it, shown or empty, so the controls below never move.
    refusal_->setMinimumHeight(refusal_->fontMetrics().lineSpacing());
    layout->addWidget(refusal_);

    auto* settingsRow = new QHBoxLayout;
    baseLabel_ = new QLabel(tr("Основание:"), this);
    baseLabel_->setObjectName(QStringLiteral("baseLabel"));
    base_ = new QSpinBox(this);
    base_->setObjectName(QStringLiteral("baseBox"));
    base_->setRange(GeneralOptions::kMinBase, GeneralOptions::kMaxBase);
    base_->setValue(10);
    baseLabel_->setBuddy(base_);
    leadingZeros_ = new QCheckBox(tr("ведущие нули"), this);
    leadingZeros_->setObjectName(QStringLiteral("leadingZerosBox"));
    digitsAsLetters_ = new QCheckBox(tr("цифры как буквы"), this);
    digitsAsLetters_->setObjectName(QStringLiteral("digitsAsLettersBox"));
    mostLabel_ = new QLabel(tr("Решений не больше:"), this);
    mostLabel_->setObjectName(QStringLiteral("mostLabel"));
    most_ = new QSpinBox(this);
    most_->setObjectName(QStringLiteral("mostBox"));
    most_->setRange(0, std::numeric_limits<int>::max());
    // A spin box shows this text in place of its lowest value, so 0 reads as "all". start() hands
    // the 0 to the search as it is.
    most_->setSpecialValueText(tr("все"));
    most_->setGroupSeparatorShown(false);
    mostLabel_->setBuddy(most_);
    settingsRow->addWidget(baseLabel_);
    settingsRow->addWidget(base_);
    settingsRow->addSpacing(16);
    settingsRow->addWidget(leadingZeros_);
    settingsRow->addSpacing(16);
    settingsRow->addWidget(digitsAsLetters_);
    settingsRow->addSpacing(16);
    settingsRow->addWidget(mostLabel_);
    settingsRow->addWidget(most_);
    settingsRow->addStretch(1);
    layout->addLayout(settingsRow);

    auto* runRow = new QHBoxLayout;
    start_ = new QPushButton(tr("СТАРТ"), this);
    start_->setObjectName(QStringLiteral("startButton"));
    stop_ = new QPushButton(tr("СТОП"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    more_ = new QPushButton(tr("дальше"), this);
    more_->setObjectName(QStringLiteral("continueButton"));
    save_ = new QPushButton(tr("Сохранить…"), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("countLabel"));
    runRow->addWidget(start_);
    runRow->addWidget(stop_);
    runRow->addWidget(more_);
    runRow->addWidget(save_);
    runRow->addWidget(progress_, 1);
    runRow->addWidget(count_);
    layout->addLayout(runRow);

    model_ = new SolutionTable(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("solutionTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // Fixed heights and widths: a view that measured a million rows' texts
    // would stall the window.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Key presses reach the table before the window, so copying is caught by a filter on the table
    // and not in keyPressEvent().
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    poll_ = new QTimer(this);
    poll_->setObjectName(QStringLiteral("pollTimer"));
    poll_->setInterval(kPollMs);

    connect(start_, &QPushButton::clicked, this, &GeneralWindow::start);
    connect(stop_, &QPushButton::clicked, this, &GeneralWindow::stop);
    connect(more_, &QPushButton::clicked, this, &GeneralWindow::resume);
    connect(save_, &QPushButton::clicked, this, &GeneralWindow::saveWithDialog);
    connect(poll_, &QTimer::timeout, this, &GeneralWindow::poll);
    // textEdited reports only the user's own changes, so moving the caret or setting the text from
    // code does not clear a refusal.
    connect(puzzleEdit_, &QLineEdit::textEdited, this, &GeneralWindow::clearRefusal);

    // Tab follows the rows, left to right.
    QWidget::setTabOrder(puzzleEdit_, examplesButton_);
    QWidget::setTabOrder(examplesButton_, base_);
    QWidget::setTabOrder(base_, leadingZeros_);
    QWidget::setTabOrder(leadingZeros_, digitsAsLetters_);
    QWidget::setTabOrder(digitsAsLetters_, most_);
    QWidget::setTabOrder(most_, start_);
    QWidget::setTabOrder(start_, stop_);
    QWidget::setTabOrder(stop_, more_);
    QWidget::setTabOrder(more_, save_);
    QWidget::setTabOrder(save_, table_);
}

// Gives screen readers a name for controls whose visible text is missing, short or in capitals.
// The count label is left out, because showCount() renames it along with its text.
void GeneralWindow::nameControls() {
    puzzleEdit_->setAccessibleName(tr("задача"));
    examplesButton_->setAccessibleName(tr("примеры задач"));
    refusal_->setAccessibleName(tr("почему задача не принята"));
    base_->setAccessibleName(tr("основание системы счисления"));
    leadingZeros_->setAccessibleName(tr("ведущие нули"));
    digitsAsLetters_->setAccessibleName(tr("цифры как буквы"));
    most_->setAccessibleName(tr("наибольшее число решений, 0 — все"));
    start_->setAccessibleName(tr("старт"));
    stop_->setAccessibleName(tr("стоп"));
    more_->setAccessibleName(tr("дальше"));
    save_->setAccessibleName(tr("сохранить решения"));
    progress_->setAccessibleName(tr("доля перебора"));
    table_->setAccessibleName(tr("решения"));
}

void GeneralWindow::setPuzzle(const QString& puzzle) {
    puzzleEdit_->setText(puzzle);
    // setText() does not emit textEdited, so the old refusal has to be cleared by hand.
    clearRefusal();
}

// The index is the item's position in GeneralExamples() and is not checked. The limit on solutions
// and the box for digits as letters keep what the user set, and the search is not started.
void GeneralWindow::fillExample(int index) {
    const GeneralExample& example = GeneralExamples()[static_cast<std::size_t>(index)];
    base_->setValue(example.base);
    leadingZeros_->setChecked(example.leadingZeros);
    setPuzzle(QString::fromUtf8(example.puzzle));
    puzzleEdit_->setFocus(Qt::OtherFocusReason);
}

void GeneralWindow::start() {
    search_.reset();  // a stopped search ends here
    std::u32string text;
    const QString typed = puzzleEdit_->text();
    if (!Utf8Decoder().Decode(typed.toStdString(), text)) {
        clearResults();
        // Column 0 stands for a refusal with no place in the text, so showRefusal() leaves the
        // focus and caret where they are.
        showRefusal(tr("в задаче есть знаки, которых нет в Юникоде"), 0);
        return;
    }
    GeneralOptions rules;
    rules.base = base_->value();
    rules.leadingZeros = leadingZeros_->isChecked();
    rules.digitsAsLetters = digitsAsLetters_->isChecked();
    // Parsing, filling the model and creating the search may all throw. The timer and the Running
    // state come only after the block, so a failure leaves the window idle with an empty table.
    try {
        GeneralParser::Outcome parsed = GeneralParser::Parse(text, rules);
        if (!parsed.puzzle) {
            clearResults();
            showRefusal(RefusalText(parsed.refusal), parsed.refusal.column);
            return;
        }
        clearRefusal();
        // This fixes how many letters a row has. poll() divides the incoming digits by that
        // number, so it has to come from the same parse as the search.
        model_->Reset(text, parsed.puzzle->Letters(), rules.base);
        taken_.clear();
        takenAt_ = 0;
        complete_ = false;
        secondsBefore_ = 0;
        running_.start();
        // The callback only posts poll() to the window's event loop. The widgets and the model are
        // thus touched from the window's thread, whichever thread makes the call, and poll() never
        // runs inside the callback.
        search_ = std::make_unique<SearchThread>(*parsed.puzzle, static_cast<std::uint64_t>(most_->value()), [this] {
            QMetaObject::invokeMethod(this, &GeneralWindow::poll, Qt::QueuedConnection);
        });
    } catch (const std::exception& error) {
        clearResults();
        showRefusal(tr("не удалось решить: %1").arg(QString::fromLocal8Bit(error.what())), 0);
        return;
    }
    progress_->setValue(0);
    poll_->start();
    setState(State::Running);
}

// Leaves the poll timer running, so rows found before the pause still reach the table. The elapsed
// time is banked before the state changes, since secondsSearched() adds the clock only while
// Running.
void GeneralWindow::stop() {
    if (state_ != State::Running) return;
    search_->Pause();
    secondsBefore_ += static_cast<double>(running_.nsecsElapsed()) * 1e-9;
    setState(State::Stopped);
}

void GeneralWindow::resume() {
    if (state_ != State::Stopped || !search_) return;
    // Restarts the clock from zero; the earlier spans are already in secondsBefore_. Runs of 2 s
    // and 3 s with a pause between them add up to 5 s.
    running_.start();
    search_->Resume();
    setState(State::Running);
}

double GeneralWindow::secondsSearched() const {
    return secondsBefore_ + (state_ == State::Running ? static_cast<double>(running_.nsecsElapsed()) * 1e-9 : 0);
}

void GeneralWindow::poll() {
    // A queued call can arrive after the search has ended or the window has been closed.
    if (!search_) return;
    // taken_ may still hold digits from an earlier round; takenAt_ marks the first one that is not
    // yet in the table.
    const SearchThread::Status status = search_->Take(taken_);
    // The view takes at most kMostRowsPerPoll new rows at a time, the rest
    // once the events that came meanwhile are handled: its header costs some
    // 75 ns a row, and 400,000 rows at once held the keys for 30 ms. Half
    // this cap made the key waits no shorter, side by side, and the last row
    // later (0.036-0.045 s against 0.029-0.038 s for 220,920 rows).
    const std::size_t width = std::max<std::size_t>(model_->LetterCount(), 1);
    // With four letters, 1,000,000 digits are 250,000 rows: this call appends 131,072 of them and
    // moves takenAt_ to 524,288, and the next appends the other 118,928. The width is at least 1,
    // so a puzzle without letters does not divide by zero.
    const std::size_t rows = std::min((taken_.size() - takenAt_) / width, kMostRowsPerPoll);
    if (rows > 0) {
        model_->Append(std::span<const std::uint8_t>(taken_).subspan(takenAt_, rows * width));
        takenAt_ += rows * width;
    }
    const bool drained = takenAt_ >= taken_.size();
    if (drained) {
        taken_.clear();
        takenAt_ = 0;
    }
    progress_->setValue(static_cast<int>(status.fraction * kProgressSteps));
    // A finished search is not settled until its last rows are shown. Once search_ is gone poll()
    // returns at once, and the rows left in taken_ would never reach the table.
    if (!drained) {
        // The rest as soon as the keys and clicks that came meanwhile are answered.
        QTimer::singleShot(0, this, &GeneralWindow::poll);
        showCount();
        return;
    }
    if (status.finished) {
        // A search that finishes after stop() has its time counted already, so the span is added
        // only while Running.
        if (state_ == State::Running) secondsBefore_ += static_cast<double>(running_.nsecsElapsed()) * 1e-9;
        poll_->stop();
        search_.reset();
        // Set before setState(), which uses it for the progress bar and for the choice between "no
        // solutions" and a total. An error keeps the rows found so far but marks the result as
        // incomplete.
        complete_ = status.error.empty();
        if (!complete_) showRefusal(tr("не удалось решить: %1").arg(QString::fromStdString(status.error)), 0);
        setState(State::Finished);
        return;
    }
    // A search paused by the most solutions wanted stops as if asked to.
    if (status.paused && state_ == State::Running) {
        secondsBefore_ += static_cast<double>(running_.nsecsElapsed()) * 1e-9;
        setState(State::Stopped);
        return;
    }
    showCount();
}

void GeneralWindow::setState(State state) {
    // Read before the buttons change, because disabling the focused one makes Qt move the focus
    // elsewhere.
    const bool runButtonFocused = start_->hasFocus() || stop_->hasFocus() || more_->hasFocus();
    state_ = state;
    start_->setEnabled(state != State::Running);
    stop_->setEnabled(state == State::Running);
    more_->setEnabled(state == State::Stopped);
    // Judged only when the state changes: a new run begins with an empty table, so saving stays
    // off until it stops or finishes, while a resumed run that has rows keeps it on. A finished
    // search can be saved even without solutions.
    save_->setEnabled(model_->Count() > 0 || state == State::Finished);
    // On the run controls the focus follows the one that does the next thing,
    // not whatever Qt finds after a control that went off.
    if (runButtonFocused) {
        QPushButton* next = state == State::Running ? stop_ : state == State::Stopped ? more_ : start_;
        next->setFocus(Qt::OtherFocusReason);
    }
    // A search that ended in an error leaves the bar where it was instead of showing it full.
    if (state == State::Finished) progress_->setValue(complete_ ? kProgressSteps : progress_->value());
    showCount();
    // Emitted last, so that receivers find the buttons and the count already in the new state.
    emit stateChanged(state);
}

void GeneralWindow::showCount() {
    const QString found = QString::number(model_->Count());
    QString text;
    switch (state_) {
        case State::Idle: text = QString(); break;
        case State::Running: text = tr("найдено решений: %1").arg(found); break;
        case State::Stopped: text = tr("найдено решений: %1, остановлено").arg(found); break;
        case State::Finished:
            // "No solutions" is claimed only after a complete search. One that failed before
            // finding anything shows a total of 0 instead.
            text = model_->Count() == 0 && complete_ ? tr("решений нет") : tr("всего решений: %1").arg(found);
            break;
    }
    // poll() comes here many times a second; without a change, neither the label nor its
    // accessible name is set again.
    if (count_->text() != text) {
        count_->setText(text);
        count_->setAccessibleName(text.isEmpty() ? tr("число решений") : text);
    }
}

void GeneralWindow::showRefusal(const QString& message, int column) {
    refusal_->setText(column > 0 ? tr("столбец %1: %2").arg(column).arg(message) : message);
    if (column > 0) {
        puzzleEdit_->setFocus(Qt::OtherFocusReason);
        puzzleEdit_->deselect();
        // Column 1 gives position 0, so the caret stands just before the character the parser
        // refused.
        puzzleEdit_->setCursorPosition(PositionOfColumn(puzzleEdit_->text(), column));
    }
}

void GeneralWindow::clearRefusal() { refusal_->clear(); }

// A refused puzzle has no solutions: the last puzzle's rows and count go, so
// they are not read as the refused one's.
void GeneralWindow::clearResults() {
    poll_->stop();
    model_->Reset(std::u32string_view(), std::u32string_view(), base_->value());
    taken_.clear();
    takenAt_ = 0;
    complete_ = false;
    secondsBefore_ = 0;
    progress_->setValue(0);
    setState(State::Idle);
}

// Works on ranges of rows, not on single cells, so a large block costs one entry. Sorting puts
// rows in table order whatever the order of selection, and next skips rows already written: ranges
// 4-6 and 2-5 give rows 2 to 6 once each.
QString GeneralWindow::selectedText() const {
    const QItemSelection selection = table_->selectionModel()->selection();
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selection) ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    QString text;
    int next = 0;  // rows before it are written
    for (const auto& [top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
            text += model_->Line(static_cast<std::uint64_t>(row));
            text += u'\n';
        }
        next = std::max(next, bottom + 1);
    }
    return text;
}

void GeneralWindow::copySelection() {
    const QString text = selectedText();
    // With nothing selected, the clipboard keeps what it had.
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

bool GeneralWindow::saveTo(const QString& path, SolutionWriter::Format format) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only in commit(). If opening,
    // writing or committing fails, the chain stops and a file already at the path stays as it was.
    // The flag passed to the writer is true only for a search that ran to its end without an
    // error.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       SolutionWriter::Write(*model_, format, state_ == State::Finished && complete_,
                                             secondsSearched(), file) &&
                       file.commit();
    if (!saved) showRefusal(tr("не удалось сохранить %1: %2").arg(path, file.errorString()), 0);
    return saved;
}

void GeneralWindow::saveWithDialog() {
    const QString text = tr("Текст (*.txt)");
    const QString csv = tr("CSV (*.csv)");
    const QString json = tr("JSON Lines (*.jsonl)");
    QString filter = text;
    QString path = QFileDialog::getSaveFileName(this, tr("Сохранить решения"), QString(),
                                                QStringList{text, csv, json}.join(QStringLiteral(";;")), &filter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    SolutionWriter::Format format = SolutionWriter::Format::Text;
    QString suffix = QStringLiteral(".txt");
    // Either the chosen filter or the typed ending selects the format, and CSV is tested first: a
    // name ending in .csv is written as CSV even under the JSON Lines filter.
    if (filter == csv || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        format = SolutionWriter::Format::Csv;
        suffix = QStringLiteral(".csv");
    } else if (filter == json || path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive)) {
        format = SolutionWriter::Format::JsonLines;
        suffix = QStringLiteral(".jsonl");
    }
    if (!path.contains(u'.')) path += suffix;
    saveTo(path, format);
}

// Gets the keys that the focused control did not use, so Enter in the puzzle field ends up here.
void GeneralWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses a focused push button, as Space does; on any other
        // control (the leading-zeros box too) it starts.
        QWidget* focused = focusWidget();
        auto* button = qobject_cast<QPushButton*>(focused);
        // Tested before the general case because this button is a push button too, but Enter has
        // to open its menu.
        if (focused == examplesButton_) {
            examplesButton_->showMenu();
        } else if (button && button->isEnabled()) {
            button->click();
        } else if (start_->isEnabled()) {
            start();
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        // Does nothing unless a search is running, so Escape never closes the window.
        stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool GeneralWindow::eventFilter(QObject* watched, QEvent* event) {
    // The cast is valid only because the event type is tested first. Returning true keeps the
    // event from the table, whose own handling of Copy takes just the current cell, not the
    // selected rows.
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Closing ends the search at once: the thread leaves at its next callback.
void GeneralWindow::closeEvent(QCloseEvent* event) {
    poll_->stop();
    search_.reset();
    // With search_ gone there is nothing to resume, so a running or stopped state goes back to
    // Idle; a finished one keeps its result.
    if (state_ == State::Running || state_ == State::Stopped) setState(State::Idle);
    QWidget::closeEvent(event);
}
