#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "EngineSupport.h"

namespace {

// The next candidate of plain stepping: the next number in the run's
// direction whose digits are distinct.
std::int32_t PlainNext(std::int32_t v, bool down) {
    do v += down ? -1 : 1;
    while (!DistinctDigits(v));
    return v;
}

// Up to `count` candidates that plain stepping tests from `from` (itself
// included, as the start of a run) before passing `end`.
std::vector<std::int32_t> PlainSequence(std::int32_t from, std::int32_t end, bool down, std::size_t count) {
    std::vector<std::int32_t> out{from};
    for (std::int32_t v = from; out.size() < count && (down ? v > end : v < end);) {
        v = PlainNext(v, down);
        out.push_back(v);
    }
    return out;
}

// The candidate that lies `back` distinct-digit numbers before `end`, walking away from it.
std::int32_t StartBefore(std::int32_t end, bool down, int back) {
    std::int32_t v = end;
    for (int found = 0; found < back;) {
        v += down ? 1 : -1;
        if (DistinctDigits(v)) ++found;
    }
    return v;
}

std::int32_t Value(std::u32string_view digits) { return *text::ParseInt32(digits); }

// Compares the engine's tested candidates with the plain sequence, reading the
// candidate at every return of a budgeted call; the budgets cycle so the
// returns fall on many different positions.
template <class Run>
void ExpectSameSequence(const PreparedPuzzle& puzzle, const std::vector<std::int32_t>& expected,
                        std::vector<int> budgets) {
    Run search;
    search.Begin(puzzle);
    std::size_t position = 0;
    std::size_t turn = 0;
    while (position < expected.size()) {
        const int budget = static_cast<int>(
            std::min<std::size_t>(budgets[turn++ % budgets.size()], expected.size() - position));
        const std::int32_t before = search.Tested();
        const SearchOutcome r = search.Test(budget);
        ASSERT_EQ(r.tested, search.Tested() - before);
        if (r.tested == 0) break;
        position += static_cast<std::size_t>(r.tested);
        ASSERT_LE(position, expected.size());
        ASSERT_EQ(Value(search.Candidate()), expected[position - 1]) << "candidate " << position;
    }
    EXPECT_EQ(position, expected.size());
}

class SequenceTest : public testing::TestWithParam<std::tuple<int, bool>> {};

// Both searches, the solution-first one and the walking reference, test exactly
// the candidates of plain stepping, in order.
TEST_P(SequenceTest, MatchesPlainStepping) {
    const auto [letters, down] = GetParam();
    const std::u32string word = std::u32string(U"abcdefghi").substr(0, letters);
    // Multiplication keeps solutions rare, so every return is a budget one.
    const PreparedPuzzle puzzle = Prepared(word, U"*", word, word + U"a", down);
    const std::int32_t start = Value(puzzle.start);
    const std::int32_t end = Value(puzzle.end);
    const std::size_t window = letters <= 6 ? SIZE_MAX : 50000;

    for (const auto& budgets : {std::vector<int>{1}, std::vector<int>{3, 1, 7, 500, 2, 13, 2000, 1}}) {
        ExpectSameSequence<CandidateSearch>(puzzle, PlainSequence(start, end, down, window), budgets);
        ExpectSameSequence<WalkingRun>(puzzle, PlainSequence(start, end, down, window), budgets);
        if (letters > 6) {
            PreparedPuzzle tail = puzzle;
            const std::int32_t from = PlainNext(StartBefore(end, down, 50000), down);
            tail.start = text::Decimal(from);
            ExpectSameSequence<CandidateSearch>(tail, PlainSequence(from, end, down, window), budgets);
            ExpectSameSequence<WalkingRun>(tail, PlainSequence(from, end, down, window), budgets);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LettersAndDirections, SequenceTest,
                         testing::Combine(testing::Range(1, 10), testing::Bool()));

// A plain run: advance, substitute and test one candidate at a time.
std::vector<std::string> PlainSolve(const PreparedPuzzle& puzzle) {
    std::vector<std::string> out;
    const std::int32_t end = Value(puzzle.end);
    for (std::int32_t v = Value(puzzle.start);; v = PlainNext(v, puzzle.down)) {
        std::u32string candidate = text::Decimal(v);
        // One letter upwards starts at 0; every other candidate has one digit a letter.
        if (Solves(puzzle, candidate)) {
            std::u32string n[3];
            for (int r = 0; r < 3; ++r) NumberOf(puzzle, r, candidate, n[r]);
            out.push_back(Narrow(n[0]) + " " + Narrow(SignOf(puzzle.op)) + " " + Narrow(n[1]) + " = " + Narrow(n[2]));
        }
        if (v == end) return out;
    }
}

struct PuzzleCase {
    std::u32string w1, op, w2, w3;
};

class SolutionsTest : public testing::TestWithParam<PuzzleCase> {};

// Both searches report the same solutions as the plain run, in both directions.
TEST_P(SolutionsTest, MatchPlainRun) {
    const PuzzleCase& p = GetParam();
    for (bool down : {false, true}) {
        const PreparedPuzzle puzzle = Prepared(p.w1, p.op, p.w2, p.w3, down);
        const std::vector<std::string> expected = PlainSolve(puzzle);
        for (int budget : {1 << 30, 37}) {
            EXPECT_EQ(SolvePuzzle<CandidateSearch>(puzzle, budget), expected) << "budget " << budget << " down=" << down;
            EXPECT_EQ(SolvePuzzle<WalkingRun>(puzzle, budget), expected) << "budget " << budget << " down=" << down;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, SolutionsTest,
    testing::Values(PuzzleCase{U"удар", U"+", U"удар", U"драка"}, PuzzleCase{U"ab", U"+", U"ab", U"cb"},
                    PuzzleCase{U"abc", U"-", U"ab", U"ca"}, PuzzleCase{U"ab", U"*", U"c", U"dab"},
                    PuzzleCase{U"abcd", U"/", U"ab", U"ce"}, PuzzleCase{U"a$", U"+", U"$b", U"ca"},
                    PuzzleCase{U"a", U"*", U"bcd", U"bcd"}, PuzzleCase{U"x y", U"+", U"y x", U"zz "},
                    // Ten-character words: many candidates give numbers past the maximum.
                    PuzzleCase{U"abababbaba", U"-", U"a", U"cbcbcbbaba"},
                    PuzzleCase{U"abcdeabcde", U"/", U"a", U"bcdeabcdef"}));

struct CountCase {
    std::u32string w1, op, w2, w3;
    bool down;
    std::int32_t tested;
    std::vector<std::string> solutions;
};

class RunCountTest : public testing::TestWithParam<CountCase> {};

// Whole runs test the expected number of candidates and find the expected solutions.
TEST_P(RunCountTest, TestsAllCandidates) {
    const CountCase& c = GetParam();
    const PreparedPuzzle puzzle = Prepared(c.w1, c.op, c.w2, c.w3, c.down);
    CandidateSearch search;
    search.Begin(puzzle);
    EXPECT_EQ(SolveAll(search), c.solutions);
    EXPECT_EQ(search.Tested(), c.tested);
    EXPECT_EQ(search.Candidate(), puzzle.end) << "the end bound is the last candidate tested";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunCountTest,
    testing::Values(CountCase{U"удар", U"+", U"удар", U"драка", false, 27216, {"8126 + 8126 = 16252"}},
                    CountCase{U"удар", U"+", U"удар", U"драка", true, 27216, {"8126 + 8126 = 16252"}},
                    // 10 + 10 = 20 is the start bound upwards and the end bound in countdown.
                    CountCase{U"ab",
                              U"+",
                              U"ab",
                              U"cb",
                              false,
                              648,
                              {"10 + 10 = 20", "20 + 20 = 40", "30 + 30 = 60", "40 + 40 = 80"}},
                    CountCase{U"ab",
                              U"+",
                              U"ab",
                              U"cb",
                              true,
                              648,
                              {"40 + 40 = 80", "30 + 30 = 60", "20 + 20 = 40", "10 + 10 = 20"}},
                    // Puzzles whose only solution is the start bound: 10 upwards, 987 in countdown.
                    CountCase{U"ab", U"*", U"ab", U"abb", false, 81, {"10 * 10 = 100"}},
                    CountCase{U"aa", U"+", U"bab", U"aac", true, 648, {"99 + 898 = 997"}},
                    // One letter: 0 is the first candidate upwards, 9 in countdown.
                    CountCase{U"a", U"+", U"a", U"a", false, 10, {}},
                    CountCase{U"a", U"+", U"a", U"a", true, 10, {}},
                    CountCase{U"send", U"+", U"more", U"money", false, 1632960, {"9567 + 1085 = 10652"}},
                    CountCase{U"send", U"+", U"more", U"money", true, 1632960, {"9567 + 1085 = 10652"}},
                    CountCase{U"abcde", U"+", U"fghi", U"abcdefghi", false, 3265920, {}}));

// Puzzles with a solution at a bound count the same solutions in either
// direction and with either search, as a column-wise solver counts them.
TEST(SearchTest, SameCountBothWays) {
    struct Case {
        std::u32string w1, w2, w3;
        std::size_t solutions;
    };
    for (const Case& c : {Case{U"ab", U"ab", U"cb", 4}, Case{U"gw", U"yqq", U"ypq", 192},
                          Case{U"fps", U"hph", U"rpj", 113}}) {
        for (bool down : {false, true}) {
            const PreparedPuzzle puzzle = Prepared(c.w1, U"+", c.w2, c.w3, down);
            EXPECT_EQ(SolvePuzzle<CandidateSearch>(puzzle).size(), c.solutions) << "down=" << down;
            EXPECT_EQ(SolvePuzzle<WalkingRun>(puzzle).size(), c.solutions) << "down=" << down;
        }
    }
}

// The solution of the default puzzle is reached after the expected number of tests.
TEST(SearchTest, DefaultSolutionPosition) {
    for (auto [down, position] : {std::pair{false, 21574}, std::pair{true, 5643}}) {
        CandidateSearch search;
        search.Begin(Prepared(U"удар", U"+", U"удар", U"драка", down));
        SearchOutcome r{};
        do r = search.Test(20000);
        while (r.end == SearchEnd::BudgetSpent);
        EXPECT_EQ(r.end, SearchEnd::SolutionFound);
        EXPECT_EQ(search.Candidate(), U"81265");
        EXPECT_EQ(search.Tested(), position);
        EXPECT_EQ(Numbers(search), (std::vector<std::u32string>{U"8126", U"8126", U"16252"}));
    }
}

// A run's first candidate is its start bound, then the next: 0, 1 with one
// letter upwards, 9, 8 in countdown; 987, 986 with three letters, ending at 102.
template <class Run>
void ExpectStartBoundFirst() {
    struct Case {
        std::u32string word;
        bool down;
        std::u32string first, second, last;
        std::int32_t tested;
    };
    for (const Case& c : {Case{U"a", false, U"0", U"1", U"9", 10}, Case{U"a", true, U"9", U"8", U"0", 10},
                          Case{U"abc", true, U"987", U"986", U"102", 648}}) {
        SCOPED_TRACE(testing::Message() << "down=" << c.down);
        Run search;
        search.Begin(Prepared(c.word, U"*", c.word, c.word + c.word, c.down));
        EXPECT_EQ(search.Candidate(), c.first) << "before the first test";
        EXPECT_EQ(search.Test(1).end, SearchEnd::BudgetSpent);
        EXPECT_EQ(search.Candidate(), c.first);
        EXPECT_EQ(search.Tested(), 1);
        EXPECT_EQ(search.Test(1).end, SearchEnd::BudgetSpent);
        EXPECT_EQ(search.Candidate(), c.second);
        EXPECT_EQ(search.Test(1000).end, SearchEnd::EndReached);
        EXPECT_EQ(search.Candidate(), c.last);
        EXPECT_EQ(search.Tested(), c.tested);
        EXPECT_EQ(search.Test(1000).tested, 0);
    }
}

TEST(SearchTest, StartBoundIsFirstCandidate) {
    ExpectStartBoundFirst<CandidateSearch>();
    ExpectStartBoundFirst<WalkingRun>();
}

// After a budget return the candidate and its numbers are those of plain stepping.
TEST(SearchTest, LeavesLastCandidateNumbers) {
    const PreparedPuzzle puzzle = Prepared(U"удар", U"+", U"удар", U"драка");
    std::int32_t plain = Value(puzzle.start);
    for (int i = 1; i < 1234; ++i) plain = PlainNext(plain, false);
    CandidateSearch search;
    WalkingRun walking;
    search.Begin(puzzle);
    walking.Begin(puzzle);
    search.Test(1234);
    walking.Test(1234);
    std::u32string n[3];
    for (int r = 0; r < 3; ++r) NumberOf(puzzle, r, text::Decimal(plain), n[r]);
    EXPECT_EQ(search.Candidate(), text::Decimal(plain));
    EXPECT_EQ(walking.Candidate(), text::Decimal(plain));
    EXPECT_EQ(Numbers(search), (std::vector<std::u32string>{n[0], n[1], n[2]}));
    EXPECT_EQ(Numbers(walking), Numbers(search));
    EXPECT_EQ(search.Tested(), 1234);
    EXPECT_EQ(walking.Tested(), 1234);
}

// An operator changed between calls applies from the next candidate.
TEST(SearchTest, OperatorChangeBetweenCalls) {
    CandidateSearch search;
    search.Begin(Prepared(U"a", U"+", U"b", U"c", false));
    EXPECT_EQ(search.Test(5).end, SearchEnd::BudgetSpent);  // stops before 1 + 2 = 3
    search.ChangeOperator(Operator::Times);
    const std::vector<std::string> rest = SolveAll(search);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), "2 * 3 = 6");
}

}  // namespace
