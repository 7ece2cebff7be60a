/*
 * Drives a run by the same commands a user would click, while the run control gets words and hands
 * back lines through this object. Solve only borrows the puzzle, and the pointer is cleared once
 * the run ends.
 */
#include "ConsoleWindow.h"

#include <utility>

// run_ is declared last, so the other members are ready before it receives this window.
ConsoleWindow::ConsoleWindow(LineSink& out) : out_(out), run_(*this) { run_.FormCreate(); }

std::u32string ConsoleWindow::FieldText(Control edit) const {
    if (!puzzle_) return {};
    switch (edit) {
        case Control::Edit1: return puzzle_->word1;
        case Control::Edit2: return puzzle_->word2;
        case Control::Edit3: return puzzle_->word3;
        default: return {};
    }
}

void ConsoleWindow::ShowMessage(std::u32string_view text, std::u32string_view) {
    // Keeps the first message of a run; later ones are dropped.
    if (!refusal_) refusal_ = std::u32string(text);
}

void ConsoleWindow::AppendTranscript(std::u32string_view line) {
    if (!out_.WriteLine(line)) run_.State().StopRequested = true;
}

void ConsoleWindow::SetCountdownTicked(bool ticked) {
    // The click handler runs only on a real change, as with a real box.
    if (ticked == down_) return;
    down_ = ticked;
    run_.CheckBox1Click();
}

std::optional<std::u32string> ConsoleWindow::Solve(const ConsolePuzzle& puzzle, bool down) {
    puzzle_ = &puzzle;
    refusal_.reset();
    // Tick the countdown box as a user would, so the run takes its direction from it.
    SetCountdownTicked(down);
    switch (puzzle.op) {
        case U'-': run_.Button3Click(); break;
        case U'*':
        case U'x': run_.Button4Click(); break;
        case U'/': run_.Button5Click(); break;
        default: run_.Button2Click(); break;
    }
    // The operator has to be chosen before the start button is pressed.
    run_.Button1Click();
    run_.RunToEnd();
    puzzle_ = nullptr;
    return std::exchange(refusal_, std::nullopt);
}
