// Runs in the window under the offscreen platform: time from Start to the finish
// report, and how long a key press waits while a search runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "TForm1.h"

namespace {

// Notes when each posted key press reaches the field.
class KeyClock : public QObject {
public:
    explicit KeyClock(QElapsedTimer& clock) : clock_(clock) {}
    qint64 postedAt = -1;
    qint64 longestWaitNs = 0;
    int answered = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && postedAt >= 0) {
            longestWaitNs = std::max(longestWaitNs, clock_.nsecsElapsed() - postedAt);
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
    QTimer poke;
    if (keys) {
        // A harmless key (Shift) every 7 ms, as a user typing during the run.
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (keys->postedAt >= 0) return;
            keys->postedAt = clock.nsecsElapsed();
            QCoreApplication::postEvent(form.Edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
        });
        poke.start(7);
    }
    const qint64 begin = clock.nsecsElapsed();
    form.Button1->click();
    while (form.Timer1->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The run is over when its last transcript line has reached the memo.
    const qint64 solutions = form.run().State().Solutions;
    const QString last = solutions ? QStringLiteral("  %1").arg(solutions) : QStringLiteral(" пусто... ");
    while (form.Memo1->document()->lastBlock().text() != last) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return (clock.nsecsElapsed() - begin) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    QElapsedTimer clock;
    clock.start();

    double nine = 1e9, small = 1e9;
    for (int i = 0; i < 5; ++i) {
        nine = std::min(nine, RunMs(form, "abcde", "fghi", "abcdefghi", nullptr, clock));
        small = std::min(small, RunMs(form, QStringLiteral("удар"), QStringLiteral("удар"), QStringLiteral("драка"),
                                      nullptr, clock));
    }
    KeyClock keys(clock);
    form.Edit2->installEventFilter(&keys);
    const double loaded = RunMs(form, "abcde", "fghi", "abcdefghi", &keys, clock);

    // The heaviest transcript: 161,280 solutions, each four lines.
    QElapsedTimer heavyClock;
    heavyClock.start();
    KeyClock heavyKeys(clock);
    form.Edit2->removeEventFilter(&keys);
    form.Edit2->installEventFilter(&heavyKeys);
    form.CheckBox1->setChecked(true);
    form.Button4->click();
    const double heavy = RunMs(form, "a", "bcdefgh", "bcdefgh", &heavyKeys, clock);
    const int lines = form.Memo1->document()->blockCount();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("nine letters, Start to finish in the window: %.1f ms (best of 5; 164 ticks x 2 ms = 328 ms)\n", nine);
    std::printf("default puzzle, Start to finish:              %.1f ms (best of 5)\n", small);
    std::printf("key presses answered during a nine-letter run: %d, longest wait %.2f ms (run took %.1f ms)\n",
                keys.answered, keys.longestWaitNs / 1e6, loaded);
    std::printf("a * bcdefgh = bcdefgh in countdown: %.0f ms, %d transcript lines, %lld solutions, "
                "longest key wait %.1f ms, peak RSS %ld MB\n",
                heavy, lines, static_cast<long long>(form.run().State().Solutions), heavyKeys.longestWaitNs / 1e6,
                usage.ru_maxrss / 1024);
    return 0;
}
