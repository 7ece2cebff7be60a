#include "ThreeWordConsole.h"

#include <unistd.h>

#include <cstdio>

#include "BatchReader.h"
#include "ConsolePuzzleReader.h"
#include "ConsoleReport.h"
#include "ConsoleText.h"
#include "Text.h"

using console_text::Format;
using console_text::TrPlural;

ThreeWordConsole::ThreeWordConsole(bool down)
    : down_(down), interactive_(isatty(STDOUT_FILENO) == 1), window_(out_) {}

bool ThreeWordConsole::Solve(const ConsolePuzzle& puzzle, const std::string& where) {
    const std::optional<std::u32string> refusal = window_.Solve(puzzle, down_);
    if (!refusal) return true;
    Report(where, text::Trim(*refusal));
    return false;
}

// The window's text goes out as the code points it is; `where` as the bytes it
// is, since a file name need not be UTF-8.
void ThreeWordConsole::Report(const std::string& where, std::u32string_view message) {
    if (interactive_) out_.Flush();
    std::fprintf(stderr, "%s%s", console_report::kPrefix.data(), where.c_str());
    messages_.WriteLine(message);
    messages_.Flush();
}

void ThreeWordConsole::Report(const std::string& where, const std::string& message) {
    if (interactive_) out_.Flush();
    std::fprintf(stderr, "%s%s%s\n", console_report::kPrefix.data(), where.c_str(), message.c_str());
}

ExitStatus ThreeWordConsole::SolveOperands(std::span<char* const> operands) {
    if (operands.size() != 4) {
        const int count = static_cast<int>(operands.size());
        return console_report::UsageError(Format(TrPlural("expected WORD1 OP WORD2 WORD3, got %d argument",
                                                          "expected WORD1 OP WORD2 WORD3, got %d arguments",
                                                          static_cast<unsigned long>(count)),
                                                 count));
    }
    ConsolePuzzle puzzle;
    std::string error;
    ConsolePuzzleReader reader;
    if (!reader.Read(operands[0], operands[1], operands[2], operands[3], puzzle, error)) {
        // Bytes that are no text are a fault of the input, not of the call.
        return reader.Undecodable() ? console_report::InputError(error) : console_report::UsageError(error);
    }
    if (!Solve(puzzle, "")) return ExitStatus::Refused;
    out_.Flush();
    return ExitStatus::Solved;
}

ExitStatus ThreeWordConsole::SolveBatch(int fd, std::string_view name) {
    BatchReader reader(fd);
    // A puzzle fed through a pipe or typed gets its answer before the solver
    // waits for the next; a file or a pipe with more lines ready is answered in
    // full buffers.
    reader.BeforeWaiting([this] { out_.Flush(); });
    const std::string where = std::string(name) + ":";
    BatchReader::Entry entry;
    bool refused = false;
    bool malformed = false;
    while (!out_.Failed() && reader.Next(entry)) {
        const std::string line = where + std::to_string(entry.line) + ": ";
        if (!entry.wellFormed) {
            Report(line, entry.error);
            malformed = true;
            continue;
        }
        if (!Solve(entry.puzzle, line)) {
            refused = true;
            continue;
        }
        out_.WriteLine(U"");
        if (interactive_) out_.Flush();
    }
    out_.Flush();
    readError_ = reader.Error();
    readLine_ = reader.FailedLine();
    return malformed ? ExitStatus::Usage : refused ? ExitStatus::Refused : ExitStatus::Solved;
}
