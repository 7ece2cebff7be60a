#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "EngineSupport.h"

namespace {

// Steps by one until the digits are distinct; gives -1 past `maxSteps` steps.
std::int64_t PlainNext(std::int64_t v, bool down, int maxSteps = 1 << 30) {
    for (int steps = 0; steps < maxSteps; ++steps) {
        v += down ? -1 : 1;
        if (v < 0 || DistinctDigits(v)) return v;
    }
    return -1;
}

// The jump to the next number with distinct digits agrees with stepping by one.
TEST(NextWithDistinctDigitsTest, AgreesWithStepByOne) {
    for (std::int64_t v = 0; v <= 120000; ++v) {
        ASSERT_EQ(NextWithDistinctDigits(v, false), PlainNext(v, false)) << v;
        if (v > 0) {
            ASSERT_EQ(NextWithDistinctDigits(v, true), PlainNext(v, true)) << v;
        }
    }
    // Large values, where the gaps can be long: compared wherever the plain walk ends soon.
    std::mt19937_64 random(7);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t v = static_cast<std::int64_t>(random() % 987654321) + 1;
        for (bool down : {false, true}) {
            const std::int64_t plain = PlainNext(v, down, 20000);
            if (plain < 0) continue;
            ++compared;
            ASSERT_EQ(NextWithDistinctDigits(v, down), plain) << v;
        }
    }
    EXPECT_GT(compared, 1500);
}

struct AdvanceCase {
    std::u32string from;
    bool down;
    std::u32string to;
};

class AdvanceTest : public testing::TestWithParam<AdvanceCase> {};

// Advance steps over numbers with repeated digits and leaves the candidate in Scratch.
TEST_P(AdvanceTest, StepsToNextCandidate) {
    TSearchState s;
    s.Current = GetParam().from;
    s.Down = GetParam().down;
    Advance(s);
    EXPECT_EQ(s.Current, GetParam().to);
    EXPECT_EQ(s.Scratch, s.Current);
    EXPECT_FALSE(s.HasRepeat);
}

INSTANTIATE_TEST_SUITE_P(Steps, AdvanceTest,
                         testing::Values(AdvanceCase{U"10234", false, U"10235"}, AdvanceCase{U"10239", false, U"10243"},
                                         AdvanceCase{U"10243", true, U"10239"}, AdvanceCase{U"987", true, U"986"},
                                         AdvanceCase{U"9", false, U"10"}, AdvanceCase{U"98", false, U"102"},
                                         AdvanceCase{U"102", true, U"98"}, AdvanceCase{U"1", true, U"0"},
                                         AdvanceCase{U"987654321", false, U"1023456789"}));

// The repeat test finds a repeated character anywhere in Scratch.
TEST(RepeatTest, FindsRepeatedDigits) {
    TSearchState s;
    for (auto [scratch, repeat] : {std::pair{U"10234", false}, std::pair{U"10230", true}, std::pair{U"7", false},
                                   std::pair{U"", false}, std::pair{U"99", true}}) {
        s.Scratch = scratch;
        stro1(s);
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
