// cryptarithm-solve: the console front end of the run control.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "ConsoleWindow.h"

namespace {

constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

int Usage() {
    std::fputs("usage: cryptarithm-solve [--down] WORD1 OP WORD2 WORD3   (OP is one of + - * / x)\n", stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    bool down = false;
    if (!args.isEmpty() && args.first() == QLatin1String("--down")) {
        down = true;
        args.removeFirst();
    }
    if (args.size() != 4) return Usage();
    const QString& op = args[1];
    if (op.size() != 1 || !QStringLiteral("+-*/x").contains(op[0])) return Usage();

    const ConsoleWindow::Result result = ConsoleWindow::Solve(
        args[0].toStdU32String(), op[0].unicode(), args[2].toStdU32String(), args[3].toStdU32String(), down);
    if (result.refusal) {
        const QByteArray message = QString::fromStdU32String(*result.refusal).trimmed().toUtf8();
        std::fprintf(stderr, "%s\n", message.constData());
        return kExitRefused;
    }

    QByteArray out;
    for (const std::u32string& line : result.transcript) {
        out += QString::fromStdU32String(line).toUtf8();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
