// Full runs of the candidate search, in nanoseconds per tested candidate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Engine.h"

namespace {

class QuietHost : public PreparationHost {
public:
    explicit QuietHost(bool down) : down_(down) {}
    bool CountdownTicked() const override { return down_; }
    void ShowMessage(std::u32string_view, std::u32string_view) override {}

private:
    bool down_;
};

TSearchState Prepared(const std::u32string& w1, const std::u32string& op, const std::u32string& w2,
                      const std::u32string& w3, bool down) {
    TSearchState s;
    s.Word1 = w1;
    s.Word2 = w2;
    s.Word3 = w3;
    s.Op = op;
    QuietHost host(down);
    stro3(s, host);
    return s;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, std::int64_t candidates, Clock::duration spent) {
    state.counters["ns_per_candidate"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
        static_cast<double>(candidates);
    state.counters["candidates_per_run"] = static_cast<double>(candidates) / static_cast<double>(state.iterations());
}

void FullRun(benchmark::State& state, std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3,
             bool down) {
    const TSearchState prepared = Prepared(w1, op, w2, w3, down);
    CandidateSearch search;
    std::int64_t candidates = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        TSearchState s = prepared;
        const Clock::time_point begin = Clock::now();
        while (search.Search(s, 1 << 30).end != SearchEnd::EndReached) {
        }
        spent += Clock::now() - begin;
        candidates += s.Tested;
        benchmark::DoNotOptimize(s.Solutions);
    }
    Report(state, candidates, spent);
}

// The plain reference: step by one through text, the repeat test, then substitute and test.
void PlainRun(benchmark::State& state, bool down) {
    const TSearchState prepared = Prepared(U"send", U"+", U"more", U"money", down);
    std::int64_t candidates = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        TSearchState s = prepared;
        const Clock::time_point begin = Clock::now();
        while (s.Down ? *text::ParseInt32(s.Current) > s.EndValue : *text::ParseInt32(s.Current) < s.EndValue) {
            ++s.Tested;
            do {
                s.Current = text::Decimal(*text::ParseInt32(s.Current) + (s.Down ? -1 : 1));
                s.Scratch = s.Current;
                stro1(s);
            } while (s.HasRepeat);
            Substitute(s);
            if (TestEquation(s)) ++s.Solutions;
        }
        spent += Clock::now() - begin;
        candidates += s.Tested;
        benchmark::DoNotOptimize(s.Solutions);
    }
    Report(state, candidates, spent);
}

}  // namespace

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
BENCHMARK_CAPTURE(PlainRun, send_more_money_plain_up, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
