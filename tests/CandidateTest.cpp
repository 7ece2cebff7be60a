/*
 * Checks how a candidate's digits become numbers and when those numbers solve an equation. The
 * substitution test prepares a puzzle, then reads each word's number for a given candidate. The
 * parameterised test skips the puzzle and hands digit strings straight to TestEquation, so a
 * failure there lies in the arithmetic or its limits.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"

namespace {

// Substitution maps letters to the candidate's digits; '$' takes the first digit.
TEST(SubstituteTest, MapsLettersAndRepeatMark) {
    const PreparedPuzzle p = Prepared(U"удар", U"+", U"удар", U"драка");
    std::u32string number;
    NumberOf(p, 0, U"10235", number);
    EXPECT_EQ(number, U"1023");
    // Letters take digits in order of first appearance: у=1, д=0, а=2, р=3, к=5, so драка gives
    // 03252.
    NumberOf(p, 2, U"10235", number);
    EXPECT_EQ(number, U"03252");
    EXPECT_FALSE(Solves(p, U"10235")) << "a leading zero";
    // Here удар is 8126 and драка 16252, twice as much.
    EXPECT_TRUE(Solves(p, U"81265"));

    // Only substitution is checked, as 57 + 57 is not 75.
    const PreparedPuzzle t = Prepared(U"ab", U"+", U"$b", U"ba");
    const std::u32string expected[3] = {U"57", U"57", U"75"};
    for (int r = 0; r < 3; ++r) {
        NumberOf(t, r, U"57", number);
        EXPECT_EQ(number, expected[r]);
    }
}

struct EquationCase {
    std::u32string a, op, b, c;
    // False also for some true sums: 0 + 5 = 5 fails because a lone zero counts as a leading zero.
    bool solution;
};

class EquationTest : public testing::TestWithParam<EquationCase> {};

// The four operators, the leading-zero rule and numbers past 2147483647.
TEST_P(EquationTest, DecidesSolution) {
    const EquationCase& e = GetParam();
    EXPECT_EQ(TestEquation(e.a, OperatorOf(e.op), e.b, e.c), e.solution);
}

// Division must be exact: 85 / 12 truncates to 7 yet is refused.
INSTANTIATE_TEST_SUITE_P(
    Operators, EquationTest,
    testing::Values(EquationCase{U"8126", U"+", U"8126", U"16252", true},
                    EquationCase{U"8126", U"+", U"8126", U"16253", false},
                    EquationCase{U"16252", U"-", U"8126", U"8126", true},
                    EquationCase{U"12", U"*", U"7", U"84", true}, EquationCase{U"12", U"*", U"7", U"85", false},
                    EquationCase{U"84", U"/", U"12", U"7", true}, EquationCase{U"85", U"/", U"12", U"7", false},
                    EquationCase{U"0", U"+", U"5", U"5", false}, EquationCase{U"5", U"+", U"0", U"5", false},
                    EquationCase{U"5", U"+", U"5", U"010", false},
                    // A sum that wraps past 32 bits is negative and never a solution.
                    EquationCase{U"2147483647", U"+", U"1", U"2147483648", false},
                    EquationCase{U"2147483647", U"-", U"1", U"2147483646", true},
                    // Ten-digit numbers above the maximum are not solutions.
                    EquationCase{U"9876543210", U"-", U"9876543209", U"1", false},
                    EquationCase{U"2147483647", U"*", U"1", U"2147483647", true},
                    EquationCase{U"65536", U"*", U"65536", U"4294967296", false}));

}  // namespace
