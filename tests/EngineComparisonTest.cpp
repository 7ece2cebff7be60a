#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Cadence.h"
#include "EngineSupport.h"

namespace {

// Every position names one distinct-digit string, in numeric order.
TEST(CandidateRankTest, RanksAreNumericOrder) {
    for (int n = 1; n <= 9; ++n) {
        const CandidateRank rank(n);
        std::int64_t previous = -1;
        int candidate[10] = {};
        for (std::int32_t r = 0; r < rank.Total(); ++r) {
            rank.Unrank(r, candidate);
            std::int64_t value = 0;
            for (int i = 0; i < n; ++i) value = value * 10 + candidate[i];
            ASSERT_TRUE(DistinctDigits(value) || candidate[0] == 0) << n << " " << r;
            ASSERT_GT(value, previous) << n << " " << r;
            ASSERT_EQ(rank.Rank(candidate), r);
            ASSERT_EQ(rank.CountAtOrBelow(candidate), r + 1);
            previous = value;
        }
    }
    // A string with a repeated digit counts the distinct strings below it.
    const CandidateRank three(3);
    const int repeated[3] = {1, 1, 0};
    const int below[3] = {1, 0, 9};
    EXPECT_EQ(three.CountAtOrBelow(repeated), three.Rank(below) + 1);
}

struct Puzzle {
    std::u32string w1, op, w2, w3;
};

// The candidate at a position written into Current.
void SetCandidate(TSearchState& s, const CandidateRank& rank, std::int32_t r) {
    int candidate[10] = {};
    rank.Unrank(r, candidate);
    s.Current.clear();
    for (int i = 0; i < rank.Length(); ++i) s.Current += static_cast<char32_t>(U'0' + candidate[i]);
    s.StartPending = false;  // as a run that has reached the candidate
}

std::int64_t Value(const std::u32string& number) {
    std::int64_t v = 0;
    for (char32_t c : number) v = v * 10 + (c - U'0');
    return v;
}

// Whether the equation holds exactly, whatever the size of the numbers.
bool HoldsExactly(const TSearchState& s) {
    const std::int64_t a = Value(s.Number1), b = Value(s.Number2), c = Value(s.Number3);
    std::int64_t product = 0;
    if (s.Op == U"+") return a + b == c;
    if (s.Op == U"-") return a - b == c;
    if (s.Op == U"*") return !__builtin_mul_overflow(a, b, &product) && product == c;
    return !__builtin_mul_overflow(b, c, &product) && product == a;
}

bool LeadingZero(const TSearchState& s) {
    return s.Number1[0] == U'0' || s.Number2[0] == U'0' || s.Number3[0] == U'0';
}

const Puzzle kPuzzles[] = {
    {U"удар", U"+", U"удар", U"драка"},
    {U"ab", U"+", U"ab", U"cb"},
    {U"a", U"+", U"b", U"c"},
    {U"a", U"*", U"a", U"a"},
    {U"abc", U"-", U"ab", U"ca"},
    {U"ab", U"*", U"c", U"dab"},
    {U"abcd", U"/", U"ab", U"ce"},
    {U"a$", U"+", U"$b", U"ca"},
    {U"x y", U"+", U"y x", U"zz "},
    {U"a1", U"-", U"1b", U"c"},
    {U"send", U"+", U"more", U"money"},
    {U"a", U"*", U"bcdefgh", U"bcdefgh"},
    {U"abcde", U"+", U"fghi", U"abcdefghi"},
    {U"abcd", U"*", U"efg", U"hiab"},
    // Ten-character words: numbers past 2147483647 that still make the equation
    // hold are tested and fail, which clears Found.
    {U"abbbbbbbbb", U"+", U"c", U"abbbbbbbbc"},
    {U"ab", U"*", U"cbbbbbbbb", U"dbbbbbbbbb"},
    {U"abababbaba", U"-", U"a", U"cbcbcbbaba"},
    {U"abcdeabcde", U"/", U"a", U"bcdeabcdef"},
    // Word lengths that rule a sum or a product out, or fix its first digit.
    {U"ab", U"-", U"abc", U"d"},
    {U"ab", U"+", U"cd", U"efgh"},
    {U"abc", U"+", U"ab", U"d"},
    {U"ab", U"+", U"ba", U"cac"},
    {U"abc", U"*", U"de", U"f"},
    {U"ab", U"/", U"c", U"defg"},
    {U"a", U"*", U"b", U"cd"},
};

class FinderTest : public testing::TestWithParam<Puzzle> {};

// The finder lists exactly the solutions and near misses of testing every candidate.
TEST_P(FinderTest, MatchesTestingEveryCandidate) {
    const Puzzle& p = GetParam();
    TSearchState s = Prepare(p.w1, p.op, p.w2, p.w3);
    ASSERT_FALSE(s.Rejected);
    const int n = static_cast<int>(s.Letters.size());
    const CandidateRank rank(n);
    std::vector<std::int32_t> solutions, nearMisses;
    for (std::int32_t r = n > 1 ? rank.Total() / 10 : 0; r < rank.Total(); ++r) {
        SetCandidate(s, rank, r);
        Substitute(s);
        if (TestEquation(s)) {
            solutions.push_back(r);
        } else if (!LeadingZero(s) && HoldsExactly(s)) {
            nearMisses.push_back(r);
        }
    }
    SolutionFinder::Puzzle puzzle;
    puzzle.letters = n;
    const std::u32string* words[3] = {&s.Word1, &s.Word2, &s.Word3};
    for (int r = 0; r < 3; ++r) {
        puzzle.length[r] = static_cast<int>(words[r]->size());
        for (int k = 0; k < puzzle.length[r]; ++k) {
            const std::size_t at = s.Letters.find((*words[r])[k]);
            puzzle.word[r][k] = static_cast<std::uint8_t>(at == std::u32string::npos ? 0 : at);
        }
    }
    puzzle.op = *ParseOperator(p.op);
    SolutionFinder finder;
    ASSERT_TRUE(finder.Find(puzzle, rank.Total()));
    EXPECT_EQ(finder.Solutions(), solutions);
    EXPECT_EQ(finder.NearMisses(), nearMisses);
    if (n >= 5) {
        EXPECT_LT(finder.Steps(), rank.Total() / 5) << "the columns prune";
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, FinderTest, testing::ValuesIn(kPuzzles));

void ExpectSameState(const TSearchState& fast, const TSearchState& walk, int call) {
    ASSERT_EQ(fast.Current, walk.Current) << "call " << call;
    ASSERT_EQ(fast.Tested, walk.Tested) << "call " << call;
    ASSERT_EQ(fast.Scratch, walk.Scratch) << "call " << call;
    ASSERT_EQ(fast.Number1, walk.Number1) << "call " << call;
    ASSERT_EQ(fast.Number2, walk.Number2) << "call " << call;
    ASSERT_EQ(fast.Number3, walk.Number3) << "call " << call;
    ASSERT_EQ(fast.Found, walk.Found) << "call " << call;
    ASSERT_EQ(fast.K, walk.K) << "call " << call;
    ASSERT_EQ(fast.P, walk.P) << "call " << call;
}

// Budgets of one call after another: the run control's (up to the next report
// point of the letter count, within slices), or a fixed cycle.
struct BudgetPlan {
    const char* name;
    std::vector<std::int32_t> cycle;  // empty: the run control's budgets
};

std::int32_t NextBudget(const BudgetPlan& plan, const TSearchState& s, int call, std::int32_t sliceLeft) {
    if (!plan.cycle.empty()) return plan.cycle[static_cast<std::size_t>(call) % plan.cycle.size()];
    return std::min(sliceLeft, cadence::ToNextMultiple(s.Tested, cadence::For(s.Letters.size()).step));
}

const BudgetPlan kPlans[] = {
    {"run_control", {}},
    {"ones", {1}},
    {"mixed", {3, 1, 7, 500, 2, 13, 2000, 1, cadence::kSliceIterations, 2}},
    {"slices", {cadence::kSliceIterations}},
};

class SameAsWalkingTest : public testing::TestWithParam<std::tuple<Puzzle, BudgetPlan, bool>> {};

// Where the runs of a test case are compared: from the start and, for long runs
// with small budgets, on a window of candidates just before the end.
struct Windows {
    std::vector<TSearchState> starts;
    std::int32_t length = 0;  // candidates compared from each start
};

Windows WindowsOf(const Puzzle& p, const BudgetPlan& plan, bool down) {
    Windows windows;
    const TSearchState prepared = Prepare(p.w1, p.op, p.w2, p.w3, down);
    if (prepared.Rejected) return windows;
    const CandidateRank rank(static_cast<int>(prepared.Letters.size()));
    windows.length = plan.cycle == std::vector<std::int32_t>{1} ? 60000 : rank.Total();
    windows.starts.push_back(prepared);
    if (windows.length < rank.Total()) {
        TSearchState nearEnd = prepared;
        SetCandidate(nearEnd, rank, down ? rank.Total() / 10 + windows.length : rank.Total() - 1 - windows.length);
        windows.starts.push_back(nearEnd);
    }
    return windows;
}

// Call by call, the search leaves what the walking search leaves, and says the same.
TEST_P(SameAsWalkingTest, CallByCall) {
    const auto& [p, plan, down] = GetParam();
    const Windows windows = WindowsOf(p, plan, down);
    ASSERT_FALSE(windows.starts.empty());
    for (const TSearchState& start : windows.starts) {
        TSearchState s = start, walk = start;
        CandidateSearch search;
        WalkingSearch reference;
        std::int32_t sliceLeft = cadence::kSliceIterations;
        for (int call = 0; s.Tested < windows.length; ++call) {
            const std::int32_t budget = NextBudget(plan, s, call, sliceLeft);
            const SearchOutcome r = search.Search(s, budget);
            const SearchOutcome w = reference.Search(walk, budget);
            ASSERT_EQ(r.end, w.end) << "call " << call;
            ASSERT_EQ(r.tested, w.tested) << "call " << call;
            ExpectSameState(s, walk, call);
            sliceLeft = sliceLeft - r.tested > 0 ? sliceLeft - r.tested : cadence::kSliceIterations;
            if (r.end == SearchEnd::EndReached) break;
        }
    }
}

// In a series every call says what the walking search says and holds its
// Current as the candidate, Tested as its Tested; a solution and the series' end
// leave the rest of its state. Series end with the run control's slices, or
// every 7 calls.
TEST_P(SameAsWalkingTest, InSeries) {
    const auto& [p, plan, down] = GetParam();
    const Windows windows = WindowsOf(p, plan, down);
    ASSERT_FALSE(windows.starts.empty());
    for (const TSearchState& start : windows.starts) {
        TSearchState s = start, walk = start;
        CandidateSearch search;
        WalkingSearch reference;
        std::int32_t sliceLeft = cadence::kSliceIterations;
        std::optional<Series> series;
        int inSeries = 0;
        for (int call = 0; s.Tested < windows.length; ++call) {
            const std::int32_t budget = NextBudget(plan, s, call, sliceLeft);
            if (inSeries == 0) series.emplace(search, s);
            const SearchOutcome r = series->Test(budget);
            const SearchOutcome w = reference.Search(walk, budget);
            ++inSeries;
            ASSERT_EQ(r.end, w.end) << "call " << call;
            ASSERT_EQ(r.tested, w.tested) << "call " << call;
            ASSERT_EQ(series->Candidate(), walk.Current) << "call " << call;
            ASSERT_EQ(s.Tested, walk.Tested) << "call " << call;
            if (r.end == SearchEnd::SolutionFound) ExpectSameState(s, walk, call);
            sliceLeft = sliceLeft - r.tested > 0 ? sliceLeft - r.tested : cadence::kSliceIterations;
            const bool seriesEnds = plan.cycle.empty() ? sliceLeft == cadence::kSliceIterations : inSeries == 7;
            if (seriesEnds || r.end == SearchEnd::EndReached) {
                series->End();
                series.reset();
                ExpectSameState(s, walk, call);
                inSeries = 0;
            }
            if (r.end == SearchEnd::EndReached) break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SameAsWalkingTest,
                         testing::Combine(testing::ValuesIn(kPuzzles), testing::ValuesIn(kPlans), testing::Bool()));

// A call that ends on a leading zero keeps Found from before it, unless it passed a
// near miss, which the walking search also tests as an equation.
TEST(SameAsWalkingTest, FoundAfterLeadingZero) {
    for (const Puzzle& p : {Puzzle{U"abbbbbbbbb", U"+", U"c", U"abbbbbbbbc"},
                            Puzzle{U"ab", U"*", U"cbbbbbbbb", U"dbbbbbbbbb"}, Puzzle{U"ab", U"+", U"ab", U"cb"}}) {
        for (bool down : {false, true}) {
            const TSearchState prepared = Prepare(p.w1, p.op, p.w2, p.w3, down);
            const CandidateRank rank(static_cast<int>(prepared.Letters.size()));
            for (std::int32_t from = rank.Total() / 10; from < rank.Total(); from += 3) {
                for (std::int32_t budget : {1, 2, 5, 11, 40, 101, 300}) {
                    TSearchState s = prepared;
                    SetCandidate(s, rank, from);
                    s.Found = true;
                    TSearchState walk = s;
                    CandidateSearch search;
                    WalkingSearch reference;
                    const SearchOutcome r = search.Search(s, budget);
                    const SearchOutcome w = reference.Search(walk, budget);
                    ASSERT_EQ(r.end, w.end);
                    ASSERT_EQ(r.tested, w.tested);
                    ExpectSameState(s, walk, from);
                    // Three more calls as a series: Found after its end is the walk's.
                    Series series(search, s);
                    for (int k = 0; k < 3; ++k) series.Test(budget);
                    series.End();
                    for (int k = 0; k < 3; ++k) reference.Search(walk, budget);
                    ExpectSameState(s, walk, from);
                }
            }
        }
    }
}

// An operator changed between calls applies from the next candidate, also where the
// new operator's solutions lie behind the candidate or right after it.
TEST(SameAsWalkingTest, OperatorChangesBetweenCalls) {
    const std::u32string ops[] = {U"+", U"-", U"*", U"/"};
    for (const Puzzle& p : {Puzzle{U"ab", U"+", U"c", U"ad"}, Puzzle{U"abc", U"+", U"d", U"ce"},
                            Puzzle{U"send", U"+", U"more", U"money"}}) {
        for (bool down : {false, true}) {
            TSearchState s = Prepare(p.w1, p.op, p.w2, p.w3, down), walk = s;
            CandidateSearch search;
            WalkingSearch reference;
            for (int call = 0; call < 4000; ++call) {
                if (call % 7 == 3) s.Op = walk.Op = ops[(call / 7) % 4];
                const std::int32_t budget = 1 + (call * 37) % 600;
                const SearchOutcome r = search.Search(s, budget);
                const SearchOutcome w = reference.Search(walk, budget);
                ASSERT_EQ(r.end, w.end) << "call " << call;
                ASSERT_EQ(r.tested, w.tested) << "call " << call;
                ExpectSameState(s, walk, call);
                if (r.end == SearchEnd::EndReached) break;
            }
        }
    }
}

}  // namespace
