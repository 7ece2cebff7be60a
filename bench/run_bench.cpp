// The nine-letter run through the run commands (in slices, and whole as the
// console runs it), against the engine's bare full run; and the console solver
// as a whole process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ConsoleWindow.h"
#include "Engine.h"
#include "NullRunWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converting to a double-based duration keeps the fraction: 1,500 microseconds come out as 1.5,
// not 1.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Preparing the puzzle happens before the clock starts, so the figure covers only Begin and the
// Test calls.
double BareRunMs() {
    PreparedPuzzle puzzle = Prepare({U"abcde", U"fghi", U"abcdefghi"}, Operator::Plus, false).puzzle;
    CandidateSearch search;
    const auto begin = Clock::now();
    search.Begin(std::move(puzzle));  // finds the solutions
    // Test is called again until it reports EndReached, so a call that returns for another reason
    // does not cut the measurement short.
    while (search.Test(1 << 30).end != SearchEnd::EndReached) {
    }
    return Ms(Clock::now() - begin);
}

struct SlicedRun {
    double totalMs = 0;
    double longestSliceMs = 0;
    int slices = 0;
};

// A window that shows nothing and lets the bench drive the timer's ticks.
class SilentWindow : public NullRunWindow {
public:
    // Any control other than the first two words gets the sum word.
    std::u32string FieldText(Control edit) const override {
        return edit == Control::FirstWord ? U"abcde" : edit == Control::SecondWord ? U"fghi" : U"abcdefghi";
    }
    // The flag stands in for a real timer: RunControl sets it, and SlicedRunMs keeps ticking for
    // as long as it is on.
    void SetTimerEnabled(bool enabled) override { timer = enabled; }
    bool TimerEnabled() const override { return timer; }
    bool timer = false;
};

// Only the Tick calls are timed. Initialise, Start and the gaps between ticks stay out of the
// total, so no timer interval counts.
SlicedRun SlicedRunMs() {
    SilentWindow window;
    RunControl run(window);
    run.Initialise();
    run.Start();
    SlicedRun r;
    while (window.TimerEnabled()) {
        const auto begin = Clock::now();
        run.Tick();
        const double ms = Ms(Clock::now() - begin);
        r.totalMs += ms;
        r.longestSliceMs = std::max(r.longestSliceMs, ms);
        ++r.slices;
    }
    return r;
}

class NullSink : public LineSink {
public:
    // Reports every line as written while dropping it, so the run is timed without output costs.
    bool WriteLine(std::u32string_view) override { return true; }
};

// The console's whole run in one call, through its window.
double WholeRunMs() {
    NullSink sink;
    ConsoleWindow window(sink);
    const auto begin = Clock::now();
    window.Solve(ConsolePuzzle{U"abcde", U'+', U"fghi", U"abcdefghi"}, false);
    return Ms(Clock::now() - begin);
}

}  // namespace

int main() {
    constexpr int kRounds = 30;
    double bare = 1e9;
    double whole = 1e9;
    // The huge total makes the first round replace this placeholder.
    SlicedRun best{1e9, 0, 0};
    double longest = 0;
    for (int i = 0; i < kRounds; ++i) {
        bare = std::min(bare, BareRunMs());
        whole = std::min(whole, WholeRunMs());
        const SlicedRun r = SlicedRunMs();
        // The record is copied whole, so the slice count printed belongs to the fastest round. The
        // longest slice is tracked apart, because the worst one may fall in a slower round.
        if (r.totalMs < best.totalMs) best = r;
        longest = std::max(longest, r.longestSliceMs);
    }
    std::printf("nine letters, engine bare full run:     %.3f ms (best of %d)\n", bare, kRounds);
    std::printf("nine letters, all %d slices together:  %.3f ms (best of %d), ratio %.3f\n", best.slices,
                best.totalMs, kRounds, best.totalMs / bare);
    std::printf("nine letters, console whole run:        %.3f ms (best of %d), ratio %.3f\n", whole, kRounds,
                whole / bare);
    std::printf("longest single slice:                   %.3f ms (over all rounds)\n", longest);

    // The redirection needs a shell, so each timing includes starting the shell as well as the
    // solver.
    const std::string command = std::string(CRYPTARITHM_SOLVE) + " abcde + fghi abcdefghi > /dev/null";
    double process = 1e9;
    for (int i = 0; i < 20; ++i) {
        const auto begin = Clock::now();
        // A nonzero status ends the bench with 1, after the in-process figures have been printed.
        if (std::system(command.c_str()) != 0) return 1;
        process = std::min(process, Ms(Clock::now() - begin));
    }
    std::printf("cryptarithm-solve abcde + fghi abcdefghi: %.2f ms (best of 20, whole process)\n", process);
    return 0;
}
