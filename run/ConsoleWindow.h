#pragma once

#include <optional>
#include <string>

#include "ConsolePuzzle.h"
#include "LineSink.h"
#include "NullRunWindow.h"
#include "RunControl.h"

// The console solver's window: the run control's output over a window with
// nothing to show. Every transcript line goes to a LineSink the moment it is
// appended and nothing of it is kept; a run is done in one piece instead of
// timer ticks. One window serves any number of puzzles, one after another.
class ConsoleWindow : public NullRunWindow {
public:
    explicit ConsoleWindow(LineSink& out);

    // Starts a run of the puzzle through the run control's value entry and runs
    // it to its end. Returns the message of a refusal, or nothing when the
    // puzzle ran. A line the sink cannot take stops the run as Esc would.
    std::optional<std::u32string> Solve(const ConsolePuzzle& puzzle, bool down);

    void ShowMessage(std::u32string_view text, std::u32string_view caption) override;
    void AppendTranscript(std::u32string_view line) override;
    void SetTimerEnabled(bool enabled) override { timer_ = enabled; }
    bool TimerEnabled() const override { return timer_; }

private:
    LineSink& out_;
    bool timer_ = false;
    std::optional<std::u32string> refusal_;
    RunControl run_;
};
