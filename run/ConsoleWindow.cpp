#include "ConsoleWindow.h"

#include <utility>

ConsoleWindow::ConsoleWindow(LineSink& out) : out_(out), run_(*this) { run_.Initialise(); }

std::u32string ConsoleWindow::FieldText(Control edit) const {
    if (!puzzle_) return {};
    switch (edit) {
        case Control::FirstWord: return puzzle_->word1;
        case Control::SecondWord: return puzzle_->word2;
        case Control::ResultWord: return puzzle_->word3;
        default: return {};
    }
}

void ConsoleWindow::ShowMessage(std::u32string_view text, std::u32string_view) {
    if (!refusal_) refusal_ = std::u32string(text);
}

void ConsoleWindow::AppendTranscript(std::u32string_view line) {
    if (!out_.WriteLine(line)) run_.RequestStop();
}

void ConsoleWindow::SetCountdownTicked(bool ticked) { down_ = ticked; }

std::optional<std::u32string> ConsoleWindow::Solve(const ConsolePuzzle& puzzle, bool down) {
    puzzle_ = &puzzle;
    refusal_.reset();
    // Tick the countdown box as a user would, so the run takes its direction from it.
    SetCountdownTicked(down);
    switch (puzzle.op) {
        case U'-': run_.ChooseOperator(Operator::Minus); break;
        case U'*':
        case U'x': run_.ChooseOperator(Operator::Times); break;
        case U'/': run_.ChooseOperator(Operator::Divide); break;
        default: run_.ChooseOperator(Operator::Plus); break;
    }
    run_.Start();
    run_.RunToEnd();
    puzzle_ = nullptr;
    return std::exchange(refusal_, std::nullopt);
}
