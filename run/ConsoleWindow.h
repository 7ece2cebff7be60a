#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RunControl.h"
#include "RunWindow.h"

// The window of the console solver: it keeps the transcript and the first
// refusal message, ignores status texts and captions, and runs the timer's
// ticks back to back.
class ConsoleWindow : public RunWindow {
public:
    struct Result {
        std::vector<std::u32string> transcript;
        std::optional<std::u32string> refusal;  // the message text of a refused puzzle
    };

    // Solves one puzzle through the run commands. `op` is one of + - * / x.
    static Result Solve(const std::u32string& word1, char32_t op, const std::u32string& word2,
                        const std::u32string& word3, bool down);

    ConsoleWindow(std::u32string word1, std::u32string word2, std::u32string word3, bool down);

    std::u32string FieldText(Control edit) const override;
    bool CountdownTicked() const override { return down_; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override;
    void ClearTranscript() override { transcript_.clear(); }
    void AppendTranscript(std::u32string_view line) override { transcript_.emplace_back(line); }
    void DrawText(int, int, std::u32string_view, const TextFont&) override {}
    void SetCaption(Label, std::u32string_view) override {}
    void SetProgress(int) override {}
    void SetTimerEnabled(bool enabled) override { timer_ = enabled; }
    bool TimerEnabled() const override { return timer_; }
    void SetEnabled(Control, bool) override {}
    void SetCountdownTicked(bool ticked) override;
    void SetFocus(Control) override {}
    void Quit() override {}
    double TimeOfDay() const override { return 0.0; }
    std::u32string TimeText(double) const override { return {}; }

    void Attach(RunControl& run) { run_ = &run; }

private:
    std::u32string words_[3];
    bool down_;
    bool timer_ = false;
    RunControl* run_ = nullptr;
    std::vector<std::u32string> transcript_;
    std::optional<std::u32string> refusal_;
};
