#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ConsolePuzzle.h"
#include "ConsoleWindow.h"
#include "PuzzleConsole.h"
#include "Utf8StreamWriter.h"

// The console's three-word mode: WORD1 OP WORD2 WORD3 as four operands, or one
// puzzle a line of a batch, each solved by the run control in a ConsoleWindow
// whose transcript streams to standard output. A refusal keeps the window's
// text, on standard error after "FILE:N: " in a batch; each batch transcript is
// followed by an empty line.
class ThreeWordConsole : public PuzzleConsole {
public:
    explicit ThreeWordConsole(bool down);

    ExitStatus SolveOperands(std::span<char* const> operands) override;
    ExitStatus SolveBatch(int fd, std::string_view name) override;

    int WriteError() const override { return out_.Error(); }
    int ReadError() const override { return readError_; }
    long ReadLine() const override { return readLine_; }

private:
    // Solves one puzzle; a refusal is reported after `where`.
    bool Solve(const ConsolePuzzle& puzzle, const std::string& where);
    // A message on standard error after the prefix and `where`; on a terminal
    // the transcript so far comes first.
    void Report(const std::string& where, std::u32string_view message);
    void Report(const std::string& where, const std::string& message);

    bool down_;
    bool interactive_;  // standard output is a terminal
    Utf8StreamWriter out_{stdout};
    Utf8StreamWriter messages_{stderr};
    ConsoleWindow window_;
    int readError_ = 0;
    long readLine_ = 0;
};
