// The general window's figures: the time from Start to the last row shown
// against the console's whole run of the same puzzle, side by side; the
// longest wait of a key meanwhile; and the peak memory with a million rows.
//
//   general_window_bench [REPS]    Start to last row, key waits, the console beside it
//   general_window_bench --memory  peak memory to a million rows (run it in a process of its own)
//
// The puzzle: A + B + C + D + E = FG in base 16 with leading zeros, 220,920
// solutions; for memory A + B + C + D + E + F = GH, stopped at 1,000,000 rows
// by the most solutions wanted.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstdio>
#include <thread>
#include <vector>

#include "GeneralParser.h"
#include "SearchThread.h"
#include "GeneralWindow.h"
#include "SolutionTable.h"

namespace {

const QString kTimedPuzzle = QStringLiteral("A + B + C + D + E = FG");
const QString kMillionPuzzle = QStringLiteral("A + B + C + D + E + F = GH");
constexpr int kBase = 16;
constexpr int kMillion = 1000000;
// How often the key prober posts a key press to the window.
constexpr auto kProbeEvery = std::chrono::milliseconds(2);

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// VmHWM or VmRSS of this process, in MB.
double MemoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

void Configure(GeneralWindow& window, const QString& puzzle, int most) {
    window.setPuzzle(puzzle);
    window.findChild<QSpinBox*>(QStringLiteral("baseBox"))->setValue(kBase);
    window.findChild<QCheckBox*>(QStringLiteral("leadingZerosBox"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("mostBox"))->setValue(most);
}

// Posts key presses from another thread and takes how long each waited
// before the window's thread handled it.
class KeyProber : public QObject {
public:
    explicit KeyProber(QWidget* target) : target_(target) { target_->installEventFilter(this); }
    ~KeyProber() override { Stop(); }
    void Start() {
        longest_ = 0;
        running_ = true;
        thread_ = std::thread([this] {
            while (running_) {
                auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                key->setTimestamp(static_cast<quint64>(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count()));
                QCoreApplication::postEvent(target_, key);
                std::this_thread::sleep_for(kProbeEvery);
            }
        });
    }
    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    double LongestMs() const { return longest_ / 1000.0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
            longest_ = std::max(longest_, static_cast<double>(now) - static_cast<double>(static_cast<QKeyEvent*>(event)->timestamp()));
            return true;
        }
        return false;
    }

private:
    QWidget* target_;
    std::thread thread_;
    std::atomic<bool> running_ = false;
    double longest_ = 0;  // microseconds
};

// Seconds of the console's whole run, its output thrown away.
double ConsoleSeconds(const QString& puzzle) {
    QProcess console;
    console.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    console.start(QStringLiteral(CRYPTARITHM_SOLVE),
                  {QStringLiteral("--base"), QString::number(kBase), QStringLiteral("--leading-zeros"), QStringLiteral("--"), puzzle});
    console.waitForFinished(-1);
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

// Seconds from Start to the table's last row painted; the longest key wait.
std::pair<double, double> WindowSeconds(GeneralWindow& window, KeyProber& prober) {
    auto* table = window.findChild<QTableView*>(QStringLiteral("solutionTable"));
    QElapsedTimer clock;
    prober.Start();
    clock.start();
    window.start();
    while (window.state() != GeneralWindow::State::Finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    table->scrollToBottom();
    table->viewport()->repaint();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    prober.Stop();
    QCoreApplication::processEvents();
    return {seconds, prober.LongestMs()};
}

// Seconds of the search thread alone, taken from only at its end: the
// baseline for what polling and showing the rows cost the search.
double ThreadSeconds(const QString& puzzle) {
    GeneralOptions options;
    options.base = kBase;
    options.leadingZeros = true;
    const GeneralParser::Outcome parsed = GeneralParser::Parse(puzzle.toStdU32String(), options);
    std::vector<std::uint8_t> digits;
    const auto start = Clock::now();
    SearchThread search(*parsed.puzzle, 0);
    while (!search.Take(digits).finished) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int TimeRuns(int reps) {
    GeneralWindow window;
    Configure(window, kTimedPuzzle, 0);
    window.show();
    KeyProber prober(&window);
    std::vector<double> console, alone, shown, waits;
    for (int rep = 0; rep < reps; ++rep) {
        console.push_back(ConsoleSeconds(kTimedPuzzle));
        alone.push_back(ThreadSeconds(kTimedPuzzle));
        const auto [seconds, wait] = WindowSeconds(window, prober);
        shown.push_back(seconds);
        waits.push_back(wait);
    }
    const double limit = 1.3 * Median(console) + 0.1;
    std::printf("%s, base %d, leading zeros: %llu solutions, %d runs each, alternating\n", qPrintable(kTimedPuzzle),
                kBase, static_cast<unsigned long long>(window.solutions().Count()), reps);
    std::printf("console, whole process:       median %.3f s (min %.3f)\n", Median(console),
                *std::min_element(console.begin(), console.end()));
    std::printf("window, Start to last row:    median %.3f s (min %.3f), %.2f x the console\n", Median(shown),
                *std::min_element(shown.begin(), shown.end()), Median(shown) / Median(console));
    std::printf("search thread alone:          median %.3f s (min %.3f); the window %.2f x that\n", Median(alone),
                *std::min_element(alone.begin(), alone.end()), Median(shown) / Median(alone));
    std::printf("limit 1.3 x console + 100 ms: %.3f s: %s\n", limit, Median(shown) <= limit ? "within" : "OVER");
    std::printf("longest key wait:             median %.1f ms, worst %.1f ms (keys posted every %lld ms)\n",
                Median(waits), *std::max_element(waits.begin(), waits.end()),
                static_cast<long long>(kProbeEvery.count()));
    return 0;
}

// How long the search thread goes on after a stop, and how long ending it
// takes, in the middle of a long search: milliseconds, the worst of `reps`.
void StopAndEnd(const char32_t* puzzle, int reps) {
    GeneralOptions options;
    options.base = kBase;
    options.leadingZeros = true;
    const GeneralParser::Outcome parsed = GeneralParser::Parse(puzzle, options);
    double stopMs = 0, endMs = 0;
    std::vector<std::uint8_t> digits;
    for (int rep = 0; rep < reps; ++rep) {
        std::optional<SearchThread> search(std::in_place, *parsed.puzzle, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + 37 * rep));
        const auto asked = Clock::now();
        search->Pause();
        for (SearchThread::Status status; !status.paused; status = search->Take(digits)) {
            if (status.finished) {
                std::printf("%s ended before the stop; pick a longer puzzle\n", QString::fromUcs4(puzzle).toUtf8().constData());
                return;
            }
        }
        stopMs = std::max(stopMs, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        search->Resume();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto ending = Clock::now();
        search.reset();
        endMs = std::max(endMs, std::chrono::duration<double, std::milli>(Clock::now() - ending).count());
        digits.clear();
    }
    std::printf("%s: the search waits %.2f ms after a stop at worst, ends in %.2f ms (%d tries)\n",
                QString::fromUcs4(puzzle).toUtf8().constData(), stopMs, endMs, reps);
}

int MeasureMemory() {
    GeneralWindow window;
    Configure(window, kMillionPuzzle, kMillion);
    window.show();
    QCoreApplication::processEvents();
    const double before = MemoryMb("VmHWM:");
    KeyProber prober(&window);
    prober.Start();
    window.start();
    while (window.state() == GeneralWindow::State::Running) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* table = window.findChild<QTableView*>(QStringLiteral("solutionTable"));
    table->scrollToBottom();
    table->viewport()->repaint();
    prober.Stop();
    std::printf("%s, base %d, leading zeros, stopped at %llu rows\n", qPrintable(kMillionPuzzle), kBase,
                static_cast<unsigned long long>(window.solutions().Count()));
    std::printf("peak resident memory: %.1f MB (%.1f MB with the window shown and idle); the rows' digits %.1f MB\n",
                MemoryMb("VmHWM:"), before, static_cast<double>(window.solutions().StoredBytes()) / (1024 * 1024));
    std::printf("longest key wait on the way: %.1f ms\n", prober.LongestMs());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--memory"))) return MeasureMemory();
    const int reps = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 7;
    TimeRuns(reps);
    StopAndEnd(U"A + B + C + D + E + F + G = HI", reps);
    StopAndEnd(U"ABC * DEF * GH = IJKLMNO", reps);
    return 0;
}
