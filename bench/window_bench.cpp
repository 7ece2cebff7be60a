// Runs in the window under the offscreen platform: time from Start to the finish
// report, how long a key press or click waits while a search runs, and what the
// transcript box costs with a heavy transcript: memory, select all and copy,
// scrolling to the top and the end, and the clear at the next Start.
// With --twice, runs only a heavy puzzle of twice as many solutions.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "TForm1.h"
#include "TranscriptBox.h"

namespace {

// Notes when each posted key press or click reaches the field.
class KeyClock : public QObject {
public:
    explicit KeyClock(QElapsedTimer& clock) : clock_(clock) {}
    std::atomic<qint64> postedAt = -1;
    qint64 longestWaitNs = 0;
    int answered = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool input = event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
        if (input && postedAt >= 0) {
            longestWaitNs = std::max(longestWaitNs, clock_.nsecsElapsed() - postedAt.load());
            postedAt = -1;
            ++answered;
        }
        return false;
    }

private:
    QElapsedTimer& clock_;
};

double RunMs(TForm1& form, const QString& w1, const QString& w2, const QString& w3, KeyClock* keys,
             QElapsedTimer& clock) {
    form.Edit1->setText(w1);
    form.Edit2->setText(w2);
    form.Edit3->setText(w3);
    // A harmless key (Shift) or a click into the second field every 7 ms, as a
    // user typing and clicking during the run. They come from a thread of their
    // own, as from the window system: a timer of the window's thread would wait
    // behind the search's own timer and hide the waits.
    std::atomic<bool> running = true;
    const QPointF at(5, 5);
    const QPointF globalAt = form.Edit2->mapToGlobal(at);
    // The devices are made on the window's thread: events made elsewhere only name them.
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    const QInputDevice* keyboard = QInputDevice::primaryKeyboard();
    std::thread poke;
    if (keys) {
        poke = std::thread([&] {
            for (bool click = false; running; std::this_thread::sleep_for(std::chrono::milliseconds(7))) {
                if (keys->postedAt >= 0) continue;
                keys->postedAt = clock.nsecsElapsed();
                click = !click;
                if (click) {
                    QCoreApplication::postEvent(form.Edit2, new QMouseEvent(QEvent::MouseButtonPress, at, globalAt,
                                                                            Qt::LeftButton, Qt::LeftButton,
                                                                            Qt::NoModifier, mouse));
                } else {
                    QCoreApplication::postEvent(form.Edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift,
                                                                          Qt::NoModifier, 0, 0, 0, QString(), false,
                                                                          1, keyboard));
                }
            }
        });
    }
    const qint64 begin = clock.nsecsElapsed();
    form.Button1->click();
    while (form.Timer1->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    running = false;
    if (poke.joinable()) poke.join();
    QCoreApplication::processEvents();
    // The run is over when its last transcript line is in the box and shown.
    const qint64 solutions = form.run().State().solutions;
    const QString last = solutions ? QStringLiteral("  %1").arg(solutions) : QStringLiteral(" пусто... ");
    QScrollBar* bar = form.Memo1->verticalScrollBar();
    while (form.Memo1->lastLine() != last || bar->value() != bar->maximum()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    form.Memo1->viewport()->repaint();
    return (clock.nsecsElapsed() - begin) / 1e6;
}

// Resident memory now, in MB.
double RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Sends a key to the transcript box and repaints it: what a person waits for.
double KeyMs(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(form.Memo1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(form.Memo1, &release);
    form.Memo1->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}

// The heavy transcript: Start to the last line shown, the waits of keys and
// clicks meanwhile, memory, scrolling, select all and copy, and the next clear.
void HeavyRun(TForm1& form, const QString& second, QElapsedTimer& clock) {
    KeyClock keys(clock);
    form.Edit2->installEventFilter(&keys);
    form.CheckBox1->setChecked(true);
    form.Button4->click();
    const double rssBefore = RssMb();
    const double heavy = RunMs(form, QStringLiteral("a"), second, second, &keys, clock);
    form.Edit2->removeEventFilter(&keys);
    const double rssFilled = RssMb();
    std::printf("a * %s = %s in countdown: Start to last line shown %.0f ms, %lld transcript lines, %lld solutions\n",
                qPrintable(second), qPrintable(second), heavy, static_cast<long long>(form.Memo1->lineCount()),
                static_cast<long long>(form.run().State().solutions));
    std::printf("  keys and clicks answered during the fill: %d, longest wait %.1f ms\n", keys.answered,
                keys.longestWaitNs / 1e6);
    std::printf("  RSS before the run %.0f MB, filled %.0f MB, peak so far %.0f MB\n", rssBefore, rssFilled,
                PeakRssMb());

    form.Memo1->setFocus();
    const double top = KeyMs(form, Qt::Key_Home, Qt::ControlModifier);
    const double end = KeyMs(form, Qt::Key_End, Qt::ControlModifier);
    QScrollBar* bar = form.Memo1->verticalScrollBar();
    QElapsedTimer t;
    t.start();
    bar->setValue(bar->maximum() / 2);
    form.Memo1->viewport()->repaint();
    const double middle = t.nsecsElapsed() / 1e6;
    std::printf("  Ctrl+Home %.2f ms, Ctrl+End %.2f ms, scroll bar to the middle %.2f ms (each with its repaint)\n",
                top, end, middle);

    const double rssBeforeCopy = RssMb();
    const double selectAll = KeyMs(form, Qt::Key_A, Qt::ControlModifier);
    const double copy = KeyMs(form, Qt::Key_C, Qt::ControlModifier);
    t.restart();
    // What the clipboard hands another program: the text as UTF-8.
    const QByteArray served = QGuiApplication::clipboard()->mimeData()->text().toUtf8();
    const double serve = t.nsecsElapsed() / 1e6;
    const double textMb = served.size() / (1024.0 * 1024.0);
    const double copied = RssMb() - rssBeforeCopy;
    std::printf("  select all %.2f ms, copy %.2f ms, the copy as UTF-8 %.1f ms (%.1f MB of text)\n", selectAll, copy,
                serve, textMb);
    std::printf("  memory during the copy: +%.1f MB = %.2f x the text\n", copied, copied / textMb);

    // Start of a small puzzle empties the full box first.
    form.CheckBox1->setChecked(false);
    form.Button2->click();
    form.Edit1->setText(QStringLiteral("удар"));
    form.Edit2->setText(QStringLiteral("удар"));
    form.Edit3->setText(QStringLiteral("драка"));
    t.restart();
    form.Button1->click();
    form.Memo1->viewport()->repaint();
    const double clear = t.nsecsElapsed() / 1e6;
    while (form.Timer1->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("  Start with the full box (clear, header, repaint) %.2f ms\n", clear);
    std::printf("  peak RSS %.0f MB\n", PeakRssMb());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    QElapsedTimer clock;
    clock.start();
    if (argc > 1 && std::strcmp(argv[1], "--twice") == 0) {
        // 322,560 solutions: twice the transcript, in a process of its own for its peak.
        HeavyRun(form, QStringLiteral("bcdefghi"), clock);
        return 0;
    }

    double nine = 1e9, small = 1e9;
    for (int i = 0; i < 5; ++i) {
        nine = std::min(nine, RunMs(form, "abcde", "fghi", "abcdefghi", nullptr, clock));
        small = std::min(small, RunMs(form, QStringLiteral("удар"), QStringLiteral("удар"), QStringLiteral("драка"),
                                      nullptr, clock));
    }
    KeyClock keys(clock);
    form.Edit2->installEventFilter(&keys);
    const double loaded = RunMs(form, "abcde", "fghi", "abcdefghi", &keys, clock);
    form.Edit2->removeEventFilter(&keys);

    std::printf("nine letters, Start to finish in the window: %.1f ms (best of 5; 164 ticks x 2 ms = 328 ms)\n", nine);
    std::printf("default puzzle, Start to finish:              %.1f ms (best of 5)\n", small);
    std::printf("keys and clicks answered during a nine-letter run: %d, longest wait %.2f ms (run took %.1f ms)\n",
                keys.answered, keys.longestWaitNs / 1e6, loaded);
    std::fflush(stdout);
    // The heaviest transcript: 161,280 solutions, each four lines.
    HeavyRun(form, QStringLiteral("bcdefgh"), clock);
    return 0;
}
