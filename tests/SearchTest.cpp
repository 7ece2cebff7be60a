#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "EngineSupport.h"

namespace {

// Plain reference stepping: one number at a time, by text, with the repeat test;
// the start bound of a run is its first candidate.
void PlainAdvance(TSearchState& s) {
    if (s.StartPending) {
        s.StartPending = false;
        s.Scratch = s.Current;
        HasRepeatedCharacter(s);
        return;
    }
    do {
        const std::int64_t v = *text::ParseInt32(s.Current);
        s.Current = text::Decimal(v + (s.Down ? -1 : 1));
        s.Scratch = s.Current;
        HasRepeatedCharacter(s);
    } while (s.HasRepeat);
}

// Up to `count` candidates that the plain stepper tests from `from` (itself
// included at the start of a run) before passing `end`.
std::vector<std::int32_t> PlainSequence(std::int32_t from, std::int32_t end, bool down, std::size_t count,
                                        bool fromStart) {
    std::vector<std::int32_t> out;
    if (fromStart) out.push_back(from);
    std::int32_t v = from;
    while (out.size() < count && (down ? v > end : v < end)) {
        do v += down ? -1 : 1;
        while (!DistinctDigits(v));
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

// Compares the engine's tested candidates with the plain sequence, reading Current
// at every return of a budgeted call; the budgets cycle so the returns fall on
// many different positions.
template <class Engine>
void ExpectSameSequence(TSearchState s, const std::vector<std::int32_t>& expected, std::vector<int> budgets) {
    Engine search;
    std::size_t position = 0;
    std::size_t turn = 0;
    while (position < expected.size()) {
        const int budget = static_cast<int>(
            std::min<std::size_t>(budgets[turn++ % budgets.size()], expected.size() - position));
        const std::int32_t before = s.Tested;
        const SearchOutcome r = search.Search(s, budget);
        ASSERT_EQ(r.tested, s.Tested - before);
        if (r.tested == 0) break;
        position += static_cast<std::size_t>(r.tested);
        ASSERT_LE(position, expected.size());
        ASSERT_EQ(*text::ParseInt32(s.Current), expected[position - 1]) << "candidate " << position;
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
    TSearchState s = Prepare(word, U"*", word, word + U"a", down);
    const std::int32_t start = *text::ParseInt32(s.Current);
    const std::size_t window = letters <= 6 ? SIZE_MAX : 50000;

    for (const auto& budgets : {std::vector<int>{1}, std::vector<int>{3, 1, 7, 500, 2, 13, 2000, 1}}) {
        ExpectSameSequence<CandidateSearch>(s, PlainSequence(start, s.EndValue, down, window, true), budgets);
        ExpectSameSequence<WalkingSearch>(s, PlainSequence(start, s.EndValue, down, window, true), budgets);
        if (letters > 6) {
            TSearchState tail = s;
            const std::int32_t from = StartBefore(s.EndValue, down, 50000);
            tail.Current = text::Decimal(from);
            tail.StartPending = false;
            ExpectSameSequence<CandidateSearch>(tail, PlainSequence(from, s.EndValue, down, window, false), budgets);
            ExpectSameSequence<WalkingSearch>(tail, PlainSequence(from, s.EndValue, down, window, false), budgets);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LettersAndDirections, SequenceTest,
                         testing::Combine(testing::Range(1, 10), testing::Bool()));

// A plain run: advance, substitute and test one candidate at a time.
std::vector<std::string> PlainSolve(TSearchState s) {
    std::vector<std::string> out;
    while (s.StartPending ||
           (s.Down ? *text::ParseInt32(s.Current) > s.EndValue : *text::ParseInt32(s.Current) < s.EndValue)) {
        PlainAdvance(s);
        Substitute(s);
        if (TestEquation(s)) out.push_back(SolutionLine(s));
    }
    return out;
}

struct PuzzleCase {
    std::u32string w1, op, w2, w3;
};

class SolutionsTest : public testing::TestWithParam<PuzzleCase> {};

// Both searches report the same solutions as the plain run, in both directions.
TEST_P(SolutionsTest, MatchPlainRun) {
    const PuzzleCase& p = GetParam();
    for (bool down : {false, true}) {
        TSearchState s = Prepare(p.w1, p.op, p.w2, p.w3, down);
        ASSERT_FALSE(s.Rejected);
        const std::vector<std::string> expected = PlainSolve(s);
        for (int budget : {1 << 30, 37}) {
            TSearchState fast = s;
            EXPECT_EQ(SolveAll<CandidateSearch>(fast, budget), expected) << "budget " << budget << " down=" << down;
            TSearchState walk = s;
            EXPECT_EQ(SolveAll<WalkingSearch>(walk, budget), expected) << "budget " << budget << " down=" << down;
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
    TSearchState s = Prepare(c.w1, c.op, c.w2, c.w3, c.down);
    EXPECT_EQ(SolveAll(s), c.solutions);
    EXPECT_EQ(s.Tested, c.tested);
    EXPECT_EQ(s.Current, s.EndText) << "the end bound is the last candidate tested";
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
            TSearchState fast = Prepare(c.w1, U"+", c.w2, c.w3, down);
            TSearchState walk = fast;
            EXPECT_EQ(SolveAll<CandidateSearch>(fast).size(), c.solutions) << "down=" << down;
            EXPECT_EQ(SolveAll<WalkingSearch>(walk).size(), c.solutions) << "down=" << down;
        }
    }
}

// The solution of the default puzzle is reached after the expected number of tests.
TEST(SearchTest, DefaultSolutionPosition) {
    for (auto [down, position] : {std::pair{false, 21574}, std::pair{true, 5643}}) {
        TSearchState s = Prepare(U"удар", U"+", U"удар", U"драка", down);
        CandidateSearch search;
        SearchOutcome r{};
        do r = search.Search(s, 20000);
        while (r.end == SearchEnd::BudgetSpent);
        EXPECT_EQ(r.end, SearchEnd::SolutionFound);
        EXPECT_EQ(s.Current, U"81265");
        EXPECT_EQ(s.Tested, position);
        EXPECT_TRUE(s.Found);
    }
}

// A run's first candidate is its start bound, then the next: 0, 1 with one
// letter upwards, 9, 8 in countdown; 987, 986 with three letters, ending at 102.
TEST(SearchTest, StartBoundIsFirstCandidate) {
    struct Case {
        std::u32string word;
        bool down;
        std::u32string first, second, last;
        std::int32_t tested;
    };
    for (const Case& c : {Case{U"a", false, U"0", U"1", U"9", 10}, Case{U"a", true, U"9", U"8", U"0", 10},
                          Case{U"abc", true, U"987", U"986", U"102", 648}}) {
        for (bool walk : {false, true}) {
            SCOPED_TRACE(testing::Message() << "down=" << c.down << " walk=" << walk);
            TSearchState s = Prepare(c.word, U"*", c.word, c.word + c.word, c.down);
            CandidateSearch search;
            WalkingSearch walking;
            const auto call = [&](std::int32_t budget) {
                return walk ? walking.Search(s, budget) : search.Search(s, budget);
            };
            EXPECT_EQ(call(1).end, SearchEnd::BudgetSpent);
            EXPECT_EQ(s.Current, c.first);
            EXPECT_FALSE(s.StartPending);
            EXPECT_EQ(call(1).end, SearchEnd::BudgetSpent);
            EXPECT_EQ(s.Current, c.second);
            EXPECT_EQ(call(1000).end, SearchEnd::EndReached);
            EXPECT_EQ(s.Current, c.last);
            EXPECT_EQ(s.Tested, c.tested);
            EXPECT_EQ(call(1000).tested, 0);
        }
    }
}

// After a budget return the texts of the last candidate are those of a plain test.
TEST(SearchTest, LeavesLastCandidateTexts) {
    const TSearchState prepared = Prepare(U"удар", U"+", U"удар", U"драка");
    TSearchState plain = prepared;
    for (int i = 0; i < 1234; ++i) {
        PlainAdvance(plain);
        Substitute(plain);
        TestEquation(plain);
    }
    TSearchState fast = prepared, walk = prepared;
    CandidateSearch search;
    WalkingSearch walking;
    search.Search(fast, 1234);
    walking.Search(walk, 1234);
    for (const TSearchState* s : {&fast, &walk}) {
        EXPECT_EQ(s->Current, plain.Current);
        EXPECT_EQ(s->Scratch, plain.Scratch);
        EXPECT_EQ(s->Number1, plain.Number1);
        EXPECT_EQ(s->Number2, plain.Number2);
        EXPECT_EQ(s->Number3, plain.Number3);
        EXPECT_EQ(s->Found, plain.Found);
        EXPECT_EQ(s->Tested, 1234);
    }
}

// An operator changed between calls applies from the next candidate.
TEST(SearchTest, OperatorChangeBetweenCalls) {
    TSearchState s = Prepare(U"a", U"+", U"b", U"c", false);
    CandidateSearch search;
    EXPECT_EQ(search.Search(s, 5).end, SearchEnd::BudgetSpent);  // stops before 1 + 2 = 3
    s.Op = std::u32string(U"*");
    const std::vector<std::string> rest = SolveAll(s);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), "2 * 3 = 6");
}

}  // namespace
