#include "ConsoleWindow.h"

#include <utility>

ConsoleWindow::ConsoleWindow(std::u32string word1, std::u32string word2, std::u32string word3, bool down)
    : words_{std::move(word1), std::move(word2), std::move(word3)}, down_(down) {}

std::u32string ConsoleWindow::FieldText(Control edit) const {
    switch (edit) {
        case Control::Edit1: return words_[0];
        case Control::Edit2: return words_[1];
        case Control::Edit3: return words_[2];
        default: return {};
    }
}

void ConsoleWindow::ShowMessage(std::u32string_view text, std::u32string_view) {
    if (!refusal_) refusal_ = std::u32string(text);
}

void ConsoleWindow::SetCountdownTicked(bool ticked) {
    if (ticked == down_) return;
    down_ = ticked;
    if (run_) run_->CheckBox1Click();
}

ConsoleWindow::Result ConsoleWindow::Solve(const std::u32string& word1, char32_t op, const std::u32string& word2,
                                           const std::u32string& word3, bool down) {
    ConsoleWindow window(word1, word2, word3, false);
    RunControl run(window);
    window.Attach(run);
    run.FormCreate();
    // Tick the countdown box as a user would, so the run takes its direction from it.
    window.SetCountdownTicked(down);
    switch (op) {
        case U'-': run.Button3Click(); break;
        case U'*':
        case U'x': run.Button4Click(); break;
        case U'/': run.Button5Click(); break;
        default: run.Button2Click(); break;
    }
    run.Button1Click();
    while (window.TimerEnabled()) run.Timer1Timer();
    return {window.transcript_, window.refusal_};
}
