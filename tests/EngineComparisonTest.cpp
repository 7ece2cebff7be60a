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

// The candidate at a position, as text.
std::u32string CandidateAt(const CandidateRank& rank, std::int32_t r) {
    int candidate[10] = {};
    rank.Unrank(r, candidate);
    std::u32string text;
    for (int i = 0; i < rank.Length(); ++i) text += static_cast<char32_t>(U'0' + candidate[i]);
    return text;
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
    // hold are no solutions.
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

// The finder lists exactly the solutions of testing every candidate.
TEST_P(FinderTest, MatchesTestingEveryCandidate) {
    const Puzzle& p = GetParam();
    const PreparedPuzzle prepared = Prepared(p.w1, p.op, p.w2, p.w3);
    const int n = prepared.LetterCount();
    const CandidateRank rank(n);
    std::vector<std::int32_t> solutions;
    for (std::int32_t r = n > 1 ? rank.Total() / 10 : 0; r < rank.Total(); ++r) {
        if (Solves(prepared, CandidateAt(rank, r))) solutions.push_back(r);
    }
    SolutionFinder::Puzzle puzzle;
    puzzle.letters = n;
    for (int r = 0; r < 3; ++r) {
        puzzle.length[r] = prepared.Length(r);
        puzzle.word[r] = prepared.letterAt[r];
    }
    puzzle.op = prepared.op;
    SolutionFinder finder;
    ASSERT_TRUE(finder.Find(puzzle, rank.Total()));
    EXPECT_EQ(finder.Solutions(), solutions);
    if (n >= 5) {
        EXPECT_LT(finder.Steps(), rank.Total() / 5) << "the columns prune";
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, FinderTest, testing::ValuesIn(kPuzzles));

// What a user can see of a run after a call: the candidate, its three numbers,
// the count tested, and what the call said.
void ExpectSameSeen(const CandidateSearch& fast, const WalkingRun& walk, SearchOutcome r, SearchOutcome w, int call) {
    ASSERT_EQ(r.end, w.end) << "call " << call;
    ASSERT_EQ(r.tested, w.tested) << "call " << call;
    ASSERT_EQ(fast.Candidate(), walk.Candidate()) << "call " << call;
    ASSERT_EQ(fast.Tested(), walk.Tested()) << "call " << call;
    ASSERT_EQ(Numbers(fast), Numbers(walk)) << "call " << call;
}

// Budgets of one call after another: the run control's (up to the next report
// point of the letter count, within slices), or a fixed cycle.
struct BudgetPlan {
    const char* name;
    std::vector<std::int32_t> cycle;  // empty: the run control's budgets
};

std::int32_t NextBudget(const BudgetPlan& plan, const CandidateSearch& s, int call, std::int32_t sliceLeft) {
    if (!plan.cycle.empty()) return plan.cycle[static_cast<std::size_t>(call) % plan.cycle.size()];
    return std::min(sliceLeft, cadence::ToNextMultiple(s.Tested(), cadence::For(s.Puzzle().letters.size()).step));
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
    std::vector<PreparedPuzzle> starts;
    std::int32_t length = 0;  // candidates compared from each start
};

Windows WindowsOf(const Puzzle& p, const BudgetPlan& plan, bool down) {
    Windows windows;
    const PreparedPuzzle prepared = Prepared(p.w1, p.op, p.w2, p.w3, down);
    const CandidateRank rank(prepared.LetterCount());
    windows.length = plan.cycle == std::vector<std::int32_t>{1} ? 60000 : rank.Total();
    windows.starts.push_back(prepared);
    if (windows.length < rank.Total()) {
        PreparedPuzzle nearEnd = prepared;
        // The candidate after the one a run would have reached.
        nearEnd.start = CandidateAt(rank, down ? rank.Total() / 10 + windows.length - 1
                                               : rank.Total() - windows.length);
        windows.starts.push_back(nearEnd);
    }
    return windows;
}

// Call by call, the search shows what the walking search shows, and says the same.
TEST_P(SameAsWalkingTest, CallByCall) {
    const auto& [p, plan, down] = GetParam();
    const Windows windows = WindowsOf(p, plan, down);
    ASSERT_FALSE(windows.starts.empty());
    for (const PreparedPuzzle& start : windows.starts) {
        CandidateSearch search;
        WalkingRun reference;
        search.Begin(start);
        reference.Begin(start);
        std::int32_t sliceLeft = cadence::kSliceIterations;
        for (int call = 0; search.Tested() < windows.length; ++call) {
            const std::int32_t budget = NextBudget(plan, search, call, sliceLeft);
            const SearchOutcome r = search.Test(budget);
            const SearchOutcome w = reference.Test(budget);
            ExpectSameSeen(search, reference, r, w, call);
            sliceLeft = sliceLeft - r.tested > 0 ? sliceLeft - r.tested : cadence::kSliceIterations;
            if (r.end == SearchEnd::EndReached) break;
        }
    }
}

// The transcript of a run through the run control's slices is the walking
// search's: its solution lines in order, and the last candidate.
TEST_P(SameAsWalkingTest, SameTranscript) {
    const auto& [p, plan, down] = GetParam();
    const Windows windows = WindowsOf(p, plan, down);
    ASSERT_FALSE(windows.starts.empty());
    for (const PreparedPuzzle& start : windows.starts) {
        CandidateSearch search;
        WalkingRun reference;
        search.Begin(start);
        reference.Begin(start);
        std::vector<std::string> fastLines, walkLines;
        std::int32_t sliceLeft = cadence::kSliceIterations;
        for (int call = 0; search.Tested() < windows.length; ++call) {
            const std::int32_t budget = NextBudget(plan, search, call, sliceLeft);
            const SearchOutcome r = search.Test(budget);
            const SearchOutcome w = reference.Test(budget);
            if (r.end == SearchEnd::SolutionFound) fastLines.push_back(SolutionLine(search));
            if (w.end == SearchEnd::SolutionFound) walkLines.push_back(SolutionLine(reference));
            sliceLeft = sliceLeft - r.tested > 0 ? sliceLeft - r.tested : cadence::kSliceIterations;
            if (r.end == SearchEnd::EndReached) break;
        }
        EXPECT_EQ(fastLines, walkLines);
        EXPECT_EQ(search.Candidate(), reference.Candidate());
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SameAsWalkingTest,
                         testing::Combine(testing::ValuesIn(kPuzzles), testing::ValuesIn(kPlans), testing::Bool()));

// Runs begun at any candidate, with near misses about (a number past 2147483647
// under which the equation holds), show what the walking search shows.
TEST(SameAsWalkingTest, FromAnyCandidate) {
    for (const Puzzle& p : {Puzzle{U"abbbbbbbbb", U"+", U"c", U"abbbbbbbbc"},
                            Puzzle{U"ab", U"*", U"cbbbbbbbb", U"dbbbbbbbbb"}, Puzzle{U"ab", U"+", U"ab", U"cb"}}) {
        for (bool down : {false, true}) {
            const PreparedPuzzle prepared = Prepared(p.w1, p.op, p.w2, p.w3, down);
            const CandidateRank rank(prepared.LetterCount());
            for (std::int32_t from = rank.Total() / 10; from < rank.Total(); from += 3) {
                for (std::int32_t budget : {1, 2, 5, 11, 40, 101, 300}) {
                    PreparedPuzzle start = prepared;
                    start.start = CandidateAt(rank, from);
                    CandidateSearch search;
                    WalkingRun reference;
                    search.Begin(start);
                    reference.Begin(start);
                    for (int k = 0; k < 4; ++k) {
                        const SearchOutcome r = search.Test(budget);
                        const SearchOutcome w = reference.Test(budget);
                        ExpectSameSeen(search, reference, r, w, from);
                    }
                }
            }
        }
    }
}

// An operator changed between calls applies from the next candidate, also where the
// new operator's solutions lie behind the candidate or right after it.
TEST(SameAsWalkingTest, OperatorChangesBetweenCalls) {
    const Operator ops[] = {Operator::Plus, Operator::Minus, Operator::Times, Operator::Divide};
    for (const Puzzle& p : {Puzzle{U"ab", U"+", U"c", U"ad"}, Puzzle{U"abc", U"+", U"d", U"ce"},
                            Puzzle{U"send", U"+", U"more", U"money"}}) {
        for (bool down : {false, true}) {
            const PreparedPuzzle prepared = Prepared(p.w1, p.op, p.w2, p.w3, down);
            CandidateSearch search;
            WalkingRun reference;
            search.Begin(prepared);
            reference.Begin(prepared);
            for (int call = 0; call < 4000; ++call) {
                if (call % 7 == 3) {
                    search.ChangeOperator(ops[(call / 7) % 4]);
                    reference.ChangeOperator(ops[(call / 7) % 4]);
                }
                const std::int32_t budget = 1 + (call * 37) % 600;
                const SearchOutcome r = search.Test(budget);
                const SearchOutcome w = reference.Test(budget);
                ExpectSameSeen(search, reference, r, w, call);
                if (r.end == SearchEnd::EndReached) break;
            }
        }
    }
}

}  // namespace
