/*
 * Solve runs one puzzle to its end, while transcript lines and messages come back through the
 * window's overrides.
 */
#include "ConsoleWindow.h"

#include <utility>

ConsoleWindow::ConsoleWindow(LineSink& out) : out_(out), run_(*this) { run_.Initialise(); }

void ConsoleWindow::ShowMessage(std::u32string_view text, std::u32string_view) {
    // Only the first message since Solve began is kept.
    if (!refusal_) refusal_ = std::u32string(text);
}

void ConsoleWindow::AppendTranscript(std::u32string_view line) {
    if (!out_.WriteLine(line)) run_.RequestStop();
}

std::optional<std::u32string> ConsoleWindow::Solve(const ConsolePuzzle& puzzle, bool down) {
    refusal_.reset();
    Operator op = Operator::Plus;
    switch (puzzle.op) {
        case U'-': op = Operator::Minus; break;
        case U'*':
        case U'x': op = Operator::Times; break;
        case U'/': op = Operator::Divide; break;
        default: break;
    }
    run_.Start({puzzle.word1, puzzle.word2, puzzle.word3}, op, down);
    run_.RunToEnd();
    // The exchange also empties refusal_; a plain move would leave it holding a moved-from string.
    return std::exchange(refusal_, std::nullopt);
}
