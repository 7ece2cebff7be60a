// Full runs of the walking search, in nanoseconds per tested candidate; and whole
// runs of the solution-first search, through the run control with a window that
// does nothing, in microseconds per run or nanoseconds per solution.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Engine.h"
#include "NullRunWindow.h"
#include "RunControl.h"

namespace {

// Only the puzzle is taken from the result of Prepare, so callers must pass words that make a
// valid one. An operator that ParseOperator does not know becomes Plus, and a mistyped benchmark
// would then time an addition.
PreparedPuzzle Prepared(const std::u32string& w1, const std::u32string& op, const std::u32string& w2,
                        const std::u32string& w3, bool down) {
    return Prepare({w1, w2, w3}, ParseOperator(op).value_or(Operator::Plus), down).puzzle;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, std::int64_t candidates, Clock::duration spent) {
    // Both arguments are totals over all iterations, so this is a mean weighted by candidates. The
    // time comes from the caller's own clock readings and leaves out the work around them;
    // candidates must not be 0.
    state.counters["ns_per_candidate"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
        static_cast<double>(candidates);
    state.counters["candidates_per_run"] = static_cast<double>(candidates) / static_cast<double>(state.iterations());
}

// Times the search alone: the puzzle is prepared once before the loop, and the clock runs only
// from the first Search call to the end of the range.
void FullRun(benchmark::State& state, std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3,
             bool down) {
    const PreparedPuzzle prepared = Prepared(w1, op, w2, w3, down);
    // One search object serves every iteration, so whatever it keeps between runs carries over;
    // the position does not, as each run makes a new cursor.
    WalkingSearch search;
    std::int64_t candidates = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        Cursor cursor = Cursor::AtStart(prepared);
        std::int64_t solutions = 0;
        const Clock::time_point begin = Clock::now();
        // The condition is checked before the first call, so this relies on the zero value of
        // SearchEnd being something other than EndReached.
        for (SearchEnd end{}; end != SearchEnd::EndReached;) {
            // A budget of 1 << 30, or 1,073,741,824 candidates, keeps interruptions rare. A call
            // that stops at a solution or at its budget is resumed from the same cursor.
            end = search.Search(prepared, cursor, 1 << 30).end;
            solutions += end == SearchEnd::SolutionFound;
        }
        spent += Clock::now() - begin;
        // Read once per run, after the last call, because the cursor is new in each run and
        // carries the count across calls.
        candidates += cursor.tested;
        benchmark::DoNotOptimize(solutions);
    }
    Report(state, candidates, spent);
}

// Whether a text has a character twice, comparing every pair.
bool HasRepeat(const std::u32string& text) {
    // The inner index starts after the outer one, so a pair is compared once: four characters need
    // at most 6 comparisons. "1231" is caught at positions 0 and 3; a text of one character or
    // none has no pair and gives false.
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (std::size_t j = i + 1; j < text.size(); ++j) {
            if (text[i] == text[j]) return true;
        }
    }
    return false;
}

// The plain reference: step by one through text, the repeat test, then substitute and test.
void PlainRun(benchmark::State& state, bool down) {
    const PreparedPuzzle prepared = Prepared(U"send", U"+", U"more", U"money", down);
    // The optional is dereferenced unchecked, so the end of the range has to fit 32 bits; the same
    // holds for each candidate parsed below.
    const std::int32_t end = *text::ParseInt32(prepared.end);
    std::int64_t candidates = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        std::u32string current = prepared.start;
        std::int64_t tested = 0;
        std::int64_t solutions = 0;
        const Clock::time_point begin = Clock::now();
        // The bound is checked before the step, so the candidate that lands on the end is still
        // tested before the loop stops.
        while (down ? *text::ParseInt32(current) > end : *text::ParseInt32(current) < end) {
            ++tested;
            // Steps at least once, then on past texts with a repeated digit: going up from 1298 it
            // passes 1299, 1300 and 1301 and stops at 1302. The numbers passed over are not
            // counted as tested.
            do current = text::Decimal(*text::ParseInt32(current) + (down ? -1 : 1));
            while (HasRepeat(current));
            if (Solves(prepared, current)) ++solutions;
        }
        spent += Clock::now() - begin;
        candidates += tested;
        benchmark::DoNotOptimize(solutions);
    }
    Report(state, candidates, spent);
}

// A window that draws, writes and shows nothing, so a run costs only the run
// control's own work and the engine's.
class NullWindow : public NullRunWindow {
public:
    NullWindow(std::u32string w1, std::u32string w2, std::u32string w3) : words_{w1, w2, w3} {}
    bool CountdownTicked() const override { return countdown_; }
    std::u32string FieldText(Control edit) const override {
        // Any control other than the first two words is answered with the third word, so the order
        // of words_ matters.
        return words_[edit == Control::FirstWord ? 0 : edit == Control::SecondWord ? 1 : 2];
    }
    // The run control's timer is just this flag; no event fires, and RunControlRun polls it to
    // know whether another tick is due.
    void SetTimerEnabled(bool enabled) override { timer_ = enabled; }
    bool TimerEnabled() const override { return timer_; }
    void SetCountdownTicked(bool ticked) override { countdown_ = ticked; }
    // A constant time of day keeps the cost of reading a real clock out of the measurement.
    double TimeOfDay() const override { return 0.5; }

private:
    std::u32string words_[3];
    bool timer_ = false;
    bool countdown_ = false;
};

// A whole run from Start to the finish report, every tick of it, through the run control.
void RunControlRun(benchmark::State& state, std::u32string w1, std::u32string op, std::u32string w2,
                   std::u32string w3) {
    NullWindow window(w1, w2, w3);
    std::int64_t solutions = 0;
    std::int64_t ticks = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        // A new run control each time, so that every run finds its solutions anew.
        RunControl run(window);
        // Initialise comes before the choice of operator and Start. For any op but "*" the run
        // keeps the operator that Initialise leaves, so a benchmark with another one would need
        // its own branch here.
        run.Initialise();
        if (op == U"*") run.ChooseOperator(Operator::Times);
        const Clock::time_point begin = Clock::now();
        run.Start();
        // Takes the place of the timer's events: ticks follow each other without a pause until the
        // run control switches the timer off, so the time holds no waiting.
        while (window.TimerEnabled()) {
            run.Tick();
            ++ticks;
        }
        spent += Clock::now() - begin;
        solutions += run.State().solutions;
    }
    const double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    const auto runs = static_cast<double>(state.iterations());
    state.counters["us_per_run"] = ns / 1000.0 / runs;
    state.counters["ticks_per_run"] = static_cast<double>(ticks) / runs;
    // Left out for a puzzle without solutions, where the division would be by 0.
    if (solutions > 0) state.counters["ns_per_solution"] = ns / static_cast<double>(solutions);
}

// The engine's share of a run: the calls the run control makes, with the budgets it
// asks for (up to the next report point, within slices), and nothing else.
void EngineCallsOfRun(benchmark::State& state, std::u32string w1, std::u32string op, std::u32string w2,
                      std::u32string w3) {
    const PreparedPuzzle prepared = Prepared(w1, op, w2, w3, false);
    std::int64_t solutions = 0;
    std::int64_t calls = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        // The clock starts before the search is built, because Begin finds the solutions and that
        // work belongs to the run; only the preparation of the puzzle stays outside.
        const Clock::time_point begin = Clock::now();
        CandidateSearch search;
        search.Begin(prepared);  // finds the solutions anew in each run
        const cadence::Periods periods = cadence::For(prepared.letters.size());
        for (bool more = true; more;) {
            std::int32_t sliceLeft = cadence::kSliceIterations;
            while (sliceLeft > 0) {
                // The smaller of the two limits wins: with 300 iterations left in the slice and
                // the next report point 500 away, the call gets 300, and the remaining 200 fall to
                // the next slice.
                const std::int32_t budget =
                    std::min(sliceLeft, cadence::ToNextMultiple(search.Tested(), periods.step));
                const SearchOutcome r = search.Test(budget);
                ++calls;
                // Subtracts what was really tested, not the budget, since a call may stop early at
                // a solution and the slice then goes on.
                sliceLeft -= r.tested;
                if (r.end == SearchEnd::SolutionFound) ++solutions;
                if (r.end == SearchEnd::EndReached) {
                    // The break leaves only the slice, so the flag is needed to end the outer loop
                    // as well.
                    more = false;
                    break;
                }
            }
        }
        spent += Clock::now() - begin;
        benchmark::DoNotOptimize(search.Candidate().data());
    }
    const double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    const auto runs = static_cast<double>(state.iterations());
    state.counters["us_per_run"] = ns / 1000.0 / runs;
    state.counters["ns_per_call"] = ns / static_cast<double>(calls);
    if (solutions > 0) state.counters["ns_per_solution"] = ns / static_cast<double>(solutions);
}

}  // namespace

// The unit set on a benchmark changes only its time columns; the counters are computed above in
// the units their names give.
BENCHMARK_CAPTURE(RunControlRun, run_control_nine_letters, U"abcde", U"+", U"fghi", U"abcdefghi")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunControlRun, run_control_send_more_money, U"send", U"+", U"more", U"money")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunControlRun, run_control_heavy_a_x_bcdefgh, U"a", U"*", U"bcdefgh", U"bcdefgh")
    ->Unit(benchmark::kMillisecond);
// The same three puzzles as in the run control's benchmarks, so the difference in us_per_run shows
// what the run control adds to the engine.
BENCHMARK_CAPTURE(EngineCallsOfRun, engine_calls_nine_letters, U"abcde", U"+", U"fghi", U"abcdefghi")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EngineCallsOfRun, engine_calls_send_more_money, U"send", U"+", U"more", U"money")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EngineCallsOfRun, engine_calls_heavy_a_x_bcdefgh, U"a", U"*", U"bcdefgh", U"bcdefgh")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(FullRun, nine_letters_plus_up, U"abcde", U"+", U"fghi", U"abcdefghi", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, nine_letters_plus_down, U"abcde", U"+", U"fghi", U"abcdefghi", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, nine_letters_times_up, U"abcde", U"*", U"fghi", U"abcdefghi", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, nine_letters_times_down, U"abcde", U"*", U"fghi", U"abcdefghi", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, send_more_money_plus_up, U"send", U"+", U"more", U"money", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, send_more_money_plus_down, U"send", U"+", U"more", U"money", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, send_more_money_times_up, U"send", U"*", U"more", U"money", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRun, send_more_money_times_down, U"send", U"*", U"more", U"money", true)
    ->Unit(benchmark::kMillisecond);
// Same puzzle and direction as send_more_money_plus_up, so their ns_per_candidate can be set side
// by side.
BENCHMARK_CAPTURE(PlainRun, send_more_money_plain_up, false)->Unit(benchmark::kMillisecond);

namespace {

// The finder alone, as a run uses it: a new finder (and so fresh lists) for each
// puzzle, built the way the search builds it from a prepared state.
void FinderRun(benchmark::State& state, std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3) {
    const PreparedPuzzle prepared = Prepared(w1, op, w2, w3, false);
    // Filled by hand from the prepared state, once and outside the timed loop; the three words
    // keep their order, with the length and letter positions of each.
    SolutionFinder::Puzzle puzzle;
    puzzle.letters = prepared.LetterCount();
    puzzle.op = prepared.op;
    for (int r = 0; r < 3; ++r) {
        puzzle.length[r] = prepared.Length(r);
        puzzle.word[r] = prepared.letterAt[r];
    }
    const std::int64_t limit = CandidateRank(puzzle.letters).Total();
    std::int64_t solutions = 0;
    for (auto _ : state) {
        SolutionFinder finder;
        // A search the finder does not complete is reported as an error, so its time is not taken
        // for a result.
        if (!finder.Find(puzzle, limit)) state.SkipWithError("the finder gave up");
        solutions += static_cast<std::int64_t>(finder.Solutions().size());
        benchmark::DoNotOptimize(finder.Solutions().data());
    }
    state.counters["solutions"] = static_cast<double>(solutions) / static_cast<double>(state.iterations());
    if (solutions > 0) {
        // An inverted rate is the benchmark's own measured time divided by the count, in seconds:
        // 1,000 solutions in 20 microseconds give 2e-8, which is 20 ns each.
        state.counters["ns_per_solution"] = benchmark::Counter(
            static_cast<double>(solutions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

}  // namespace

BENCHMARK_CAPTURE(FinderRun, finder_send_more_money, U"send", U"+", U"more", U"money");
BENCHMARK_CAPTURE(FinderRun, finder_nine_letters, U"abcde", U"+", U"fghi", U"abcdefghi");
BENCHMARK_CAPTURE(FinderRun, finder_heavy_a_x_bcdefgh, U"a", U"*", U"bcdefgh", U"bcdefgh")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
