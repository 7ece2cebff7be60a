#pragma once

#include <optional>
#include <string>

#include "ConsolePuzzle.h"
#include "LineSink.h"
#include "RunControl.h"
#include "RunWindow.h"

// The window of the console solver. It has no screen: every transcript line goes
// to a LineSink the moment it is appended, nothing of the transcript is kept,
// status texts and captions are dropped, and a run is done in one piece instead
// of timer ticks. One window serves any number of puzzles, one after another.
class ConsoleWindow : public RunWindow {
public:
    explicit ConsoleWindow(LineSink& out);

    // Solves one puzzle through the run commands as a user at the window would:
    // countdown box, operator button, start, and the run to its end. Returns the
    // message of a refusal, or nothing when the puzzle ran. A line the sink
    // cannot take stops the run as Esc would.
    std::optional<std::u32string> Solve(const ConsolePuzzle& puzzle, bool down);

    std::u32string FieldText(Control edit) const override;
    bool CountdownTicked() const override { return down_; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override;
    void ClearTranscript() override {}
    void AppendTranscript(std::u32string_view line) override;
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

private:
    LineSink& out_;
    const ConsolePuzzle* puzzle_ = nullptr;
    bool down_ = false;
    bool timer_ = false;
    std::optional<std::u32string> refusal_;
    RunControl run_;
};
