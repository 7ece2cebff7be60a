#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ExhaustiveSearch.h"
#include "General.h"
#include "GeneralPlan.h"
#include "Utf8Decoder.h"

namespace {

using Digits = std::vector<std::uint8_t>;  // by letter

struct Case {
    std::string text;
    int base;
    bool leadingZeros;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.text; }

// The planned search alone, never switched.
constexpr double kNever = std::numeric_limits<double>::infinity();

GeneralPuzzle Parse(const Case& c) {
    std::u32string text;
    EXPECT_TRUE(Utf8Decoder().Decode(c.text, text));
    GeneralOptions options;
    options.base = c.base;
    options.leadingZeros = c.leadingZeros;
    GeneralParser::Outcome outcome = GeneralParser::Parse(text, options);
    EXPECT_TRUE(outcome.puzzle) << c.text << ": " << outcome.refusal.message;
    return outcome.puzzle ? *outcome.puzzle : GeneralPuzzle(options, U"", {}, {});
}

struct Solved {
    std::vector<Digits> solutions;
    GeneralSolver::Outcome outcome;
};

// `stopAfter`: the sink stops the search after that many solutions (0: never).
Solved Solve(const GeneralPuzzle& puzzle, GeneralSolver::Limits limits, std::size_t stopAfter = 0) {
    Solved solved;
    GeneralSolver solver(puzzle);
    solved.outcome = solver.Solve(limits, [&](std::span<const std::uint8_t> digits) {
        solved.solutions.emplace_back(digits.begin(), digits.end());
        return stopAfter == 0 || solved.solutions.size() < stopAfter;
    });
    return solved;
}

void ExpectSame(const Solved& expected, const Solved& actual, const std::string& what) {
    EXPECT_EQ(actual.solutions, expected.solutions) << what;
    EXPECT_EQ(actual.outcome.count, expected.outcome.count) << what;
    EXPECT_EQ(actual.outcome.complete, expected.outcome.complete) << what;
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

class GeneralExhaustiveTest : public testing::TestWithParam<Case> {};

// A search that runs out of steps, at once or after some solutions, gives way
// to trying every assignment: the same solutions in the same order, and the
// same ends for --max and for a sink that stops.
TEST_P(GeneralExhaustiveTest, SwitchingKeepsTheAnswers) {
    const GeneralPuzzle puzzle = Parse(GetParam());
    const Solved normal = Solve(puzzle, {0, kNever});
    ASSERT_TRUE(normal.outcome.complete);
    const std::uint64_t count = normal.outcome.count;
    for (const double steps : {0.0, 1e-3, 0.05, general_tunables::kStepsPerAssignment}) {
        const std::string what = GetParam().text + ", steps per assignment " + std::to_string(steps);
        ExpectSame(normal, Solve(puzzle, {0, steps}), what);
        for (const std::uint64_t most : {std::uint64_t{1}, count / 2, count})
            if (most > 0)
                ExpectSame(Solve(puzzle, {most, kNever}), Solve(puzzle, {most, steps}),
                           what + ", max " + std::to_string(most));
        ExpectSame(Solve(puzzle, {0, kNever}, 2), Solve(puzzle, {0, steps}, 2), what + ", a sink that stops");
    }
}

// Trying every assignment in the plan's order finds the planned search's
// solutions in its order, and passes over those reported already.
TEST_P(GeneralExhaustiveTest, FindsThePlannedSolutionsInTheirOrder) {
    const GeneralPuzzle puzzle = Parse(GetParam());
    const Solved normal = Solve(puzzle, {0, kNever});
    const GeneralPlan plan = MakePlan(puzzle);
    for (const std::size_t reported : {std::size_t{0}, std::size_t{1}, normal.solutions.size() / 2}) {
        if (reported > normal.solutions.size()) continue;
        std::vector<Digits> found;
        ExhaustiveSearch exhaustive(plan, plan.equations);
        const GeneralSolver::Outcome outcome = exhaustive.Run({}, reported, [&](std::span<const std::uint8_t> digits) {
            found.emplace_back(digits.begin(), digits.end());
            return true;
        }, {});
        EXPECT_EQ(found, std::vector<Digits>(normal.solutions.begin() + static_cast<std::ptrdiff_t>(reported),
                                             normal.solutions.end()))
            << GetParam().text << ", " << reported << " reported";
        EXPECT_EQ(outcome.count, normal.outcome.count) << GetParam().text;
        EXPECT_TRUE(outcome.complete) << GetParam().text;
    }
}

// Products searched in either order (one sorted back into the first's), a
// system, quotients exact and rounded, a power, a comparison, a sum past
// 128 bits whose units column holds every letter, a constant-only equation,
// leading zeros allowed, a sum on its own search (never switched), no
// solution, and a repeated equation (planned once).
INSTANTIATE_TEST_SUITE_P(Puzzles, GeneralExhaustiveTest, testing::Values(
    Case{"BA * CA = DA * EA", 10, false}, Case{"AB * C = DE", 10, true},
    Case{"AB + CD = EF && A * C = E", 10, false}, Case{"ABC / D = EF", 10, false},
    Case{"AB // C = D && AB % C = E", 10, false}, Case{"(A + B) ^ '2' = CD", 10, false},
    Case{"AB * C < DE && A + B = C", 10, false},
    Case{Repeat("AB", 30) + " + " + Repeat("BA", 30) + " = " + Repeat("CC", 30), 10, false},
    Case{"'2' * A = B && '1' + '1' = '2'", 10, false}, Case{"A + B = C + D", 10, false},
    Case{"AB * AB = CDE * F", 7, false}, Case{"AB * C = DE && A < C && AB * C = DE", 10, false}));

// Assignments: distinct digits, a word's first letter not 0 unless allowed.
TEST(GeneralAssignmentsTest, CountsDistinctDigitsAndLeadingLetters) {
    struct Count {
        Case puzzle;
        double assignments;
    };
    for (const Count& c : {Count{{"A + B = C", 10, false}, 9 * 8 * 7}, Count{{"AB = BA", 10, false}, 9 * 8},
                           Count{{"AB = BA", 10, true}, 10 * 9}, Count{{"AB + C = D", 10, false}, 9 * 8 * 7 * 7},
                           Count{{"A = B", 2, false}, 0}})
        EXPECT_EQ(ExhaustiveSearch::Assignments(MakePlan(Parse(c.puzzle))), c.assignments) << c.puzzle.text;
}

}  // namespace
