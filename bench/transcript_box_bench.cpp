// Why the transcript has a box of its own: the heavy transcript's lines
// (a x bcdefgh = bcdefgh, 161,280 solutions, 645,126 lines) appended one by
// one, as a run appends them, to the transcript box and to Qt's own
// QPlainTextEdit of the same font and size, each in a process of its own.
// Prints the time to append every line and show the last one, the time to
// clear, and the memory the lines took.
//
//   transcript_box_bench            both, one after the other, side by side
//   transcript_box_bench box|qt     one of them
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "TranscriptBox.h"

namespace {

// The heavy transcript's lines, made as the run makes them: the header, each
// solution's three numbers and a separator, and the count.
QStringList HeavyLines() {
    QStringList lines{QStringLiteral("   a"), QStringLiteral("x bcdefgh"), QStringLiteral("= bcdefgh"),
                      QStringLiteral("++++++")};
    for (long b = 2034567; b <= 9876543; ++b) {
        // Seven distinct digits, none of them a's 1.
        int seen = 1 << 1;
        bool distinct = true;
        for (long v = b; v > 0 && distinct; v /= 10) {
            const int bit = 1 << (v % 10);
            distinct = !(seen & bit);
            seen |= bit;
        }
        if (!distinct) continue;
        const QString number = QStringLiteral(" %1").arg(b);
        lines << QStringLiteral(" 1") << number << number << QStringLiteral("++++++");
    }
    lines << QStringLiteral("всего решений:") << QStringLiteral("  161280");
    return lines;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

template <class Box, class Append, class Show>
void Measure(const char* name, Box& box, const QStringList& lines, Append append, Show show) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    box.setFont(font);
    box.resize(169, 313);
    box.show();
    QApplication::processEvents();
    const long before = ResidentKb();
    QElapsedTimer clock;
    clock.start();
    for (const QString& line : lines) append(line);
    show();
    QApplication::processEvents();
    const qint64 fill = clock.elapsed();
    const long after = ResidentKb();
    clock.restart();
    box.clear();
    QApplication::processEvents();
    std::printf("%-15s %lld lines appended and the last shown: %6lld ms, memory %5ld MB; clear: %lld ms\n", name,
                static_cast<long long>(lines.size()), static_cast<long long>(fill), (after - before) / 1024,
                static_cast<long long>(clock.elapsed()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        for (const char* which : {"box", "qt"}) {
            QProcess::execute(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(which)});
        }
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList lines = HeavyLines();
    if (std::strcmp(argv[1], "qt") == 0) {
        QPlainTextEdit qts;
        Measure("QPlainTextEdit", qts, lines, [&](const QString& line) { qts.appendPlainText(line); },
                [&] { qts.verticalScrollBar()->setValue(qts.verticalScrollBar()->maximum()); });
    } else {
        TranscriptBox box;
        Measure("TranscriptBox", box, lines, [&](const QString& line) { box.appendLine(line); }, [&] { box.syncView(); });
    }
    std::fflush(stdout);
    return 0;
}
