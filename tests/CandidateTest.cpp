#include <gtest/gtest.h>

#include "EngineSupport.h"

namespace {

// The repeat test finds a repeated character anywhere in Scratch.
TEST(RepeatTest, FindsRepeatedDigits) {
    TSearchState s;
    for (auto [scratch, repeat] : {std::pair{U"10234", false}, std::pair{U"10230", true}, std::pair{U"7", false},
                                   std::pair{U"", false}, std::pair{U"99", true}}) {
        s.Scratch = scratch;
        HasRepeatedCharacter(s);
        EXPECT_EQ(s.HasRepeat, repeat) << s.Scratch.size();
    }
}

// Substitution maps letters to the candidate's digits; '$' takes the first digit.
TEST(SubstituteTest, MapsLettersAndRepeatMark) {
    TSearchState s = Prepare(U"удар", U"+", U"удар", U"драка");
    s.Current = U"10235";
    Substitute(s);
    EXPECT_EQ(s.Number1, U"1023");
    EXPECT_EQ(s.Number3, U"03252");
    s.Found = true;
    EXPECT_FALSE(TestEquation(s));
    EXPECT_TRUE(s.Found) << "a leading zero leaves Found as it was";

    TSearchState t = Prepare(U"ab", U"+", U"$b", U"ba");
    t.Current = U"57";
    Substitute(t);
    EXPECT_EQ(t.Number1, U"57");
    EXPECT_EQ(t.Number2, U"57");
    EXPECT_EQ(t.Number3, U"75");
}

struct EquationCase {
    std::u32string a, op, b, c;
    bool solution;
};

class EquationTest : public testing::TestWithParam<EquationCase> {};

// The four operators, the leading-zero rule and numbers past 2147483647.
TEST_P(EquationTest, DecidesSolution) {
    const EquationCase& e = GetParam();
    TSearchState s;
    s.Number1 = e.a;
    s.Number2 = e.b;
    s.Number3 = e.c;
    s.Op = e.op;
    s.Found = true;
    EXPECT_EQ(TestEquation(s), e.solution);
}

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
