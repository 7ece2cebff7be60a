#include "ConsoleWindow.h"

#include <utility>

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
    if (!refusal_) refusal_ = std::u32string(text);
}

void ConsoleWindow::AppendTranscript(std::u32string_view line) {
    if (!out_.WriteLine(line)) run_.State().StopRequested = true;
}

void ConsoleWindow::SetCountdownTicked(bool ticked) {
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
    run_.Button1Click();
    run_.RunToEnd();
    puzzle_ = nullptr;
    return std::exchange(refusal_, std::nullopt);
}

namespace {

class CollectingSink : public LineSink {
public:
    bool WriteLine(std::u32string_view line) override {
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::u32string> lines;
};

}  // namespace

ConsoleWindow::Result ConsoleWindow::Solve(const std::u32string& word1, char32_t op, const std::u32string& word2,
                                           const std::u32string& word3, bool down) {
    CollectingSink sink;
    ConsoleWindow window(sink);
    Result result;
    result.refusal = window.Solve(ConsolePuzzle{word1, op, word2, word3}, down);
    result.transcript = std::move(sink.lines);
    return result;
}
