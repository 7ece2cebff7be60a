#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "LinearSearch.h"

namespace {

using Search = LinearSearch<std::int64_t>;
using Digits = std::vector<std::uint8_t>;  // by depth

struct Equation {
    const char* name;
    std::vector<std::int64_t> weights;  // by depth
    std::int64_t constant;
    std::vector<int> lowest;  // by depth
    int base;
};

// Every assignment of distinct digits, depth 0 slowest, that zeroes the sum.
std::vector<Digits> BruteForce(const Equation& e) {
    std::vector<Digits> found;
    Digits digits(e.weights.size());
    const auto walk = [&](auto&& self, std::size_t depth, std::uint64_t used, std::int64_t sum) -> void {
        if (depth == digits.size()) {
            if (sum == 0) found.push_back(digits);
            return;
        }
        for (int d = e.lowest[depth]; d < e.base; ++d) {
            if (used >> d & 1) continue;
            digits[depth] = static_cast<std::uint8_t>(d);
            self(self, depth + 1, used | std::uint64_t{1} << d, sum + e.weights[depth] * d);
        }
    };
    walk(walk, 0, 0, e.constant);
    return found;
}

class Collect : public Search::Sink {
public:
    bool Solution(std::span<const std::uint8_t> digits) override {
        found.emplace_back(digits.begin(), digits.end());
        return true;
    }
    bool Progress(double) override { return true; }
    std::vector<Digits> found;
};

class LinearSearchTest : public testing::TestWithParam<Equation> {};

// The residue picks, the closing digit and the reach cut find exactly the
// brute force's solutions, in its order.
TEST_P(LinearSearchTest, AgreesWithBruteForce) {
    const Equation& e = GetParam();
    std::vector<Search::Step> steps;
    const std::vector<Digits> expected = BruteForce(e);
    if (!Search::Plan(e.weights, e.constant, e.lowest, e.base, steps)) {
        EXPECT_TRUE(expected.empty()) << "planned as impossible";
        return;
    }
    Collect sink;
    EXPECT_TRUE(Search(steps, e.constant, e.base).Run(sink));
    EXPECT_EQ(sink.found, expected);
}

// SEND + MORE = MONEY by depth S E N D M O R Y, heaviest first or not.
INSTANTIATE_TEST_SUITE_P(Table, LinearSearchTest, testing::Values(
    Equation{"send_more_money", {1000, 91, -90, 1, -9000, -900, 10, -1}, 0, {1, 0, 0, 0, 1, 0, 0, 0}, 10},
    Equation{"weights_sharing_a_factor", {6, 4, -10}, 0, {0, 0, 0}, 10},      // residue steps with a divisor
    Equation{"no_digits_fit_the_gcd", {4, 6}, -3, {0, 0}, 10},                // odd constant, even weights
    Equation{"out_of_reach", {1, 1}, 100, {0, 0}, 10},
    Equation{"a_zero_weight_depth", {3, 0, -1}, 0, {0, 0, 0}, 7},              // a free letter in between
    Equation{"negative_closing_weight", {2, 5, -7, -3}, 1, {1, 0, 0, 1}, 10},
    Equation{"base_two", {1, -1}, 1, {0, 0}, 2},
    Equation{"base_36_long", {36 * 36, 36, 1, -(36 * 36), -36}, -5, {1, 0, 0, 1, 0}, 36},
    Equation{"no_letters", {}, 0, {}, 10},
    Equation{"no_letters_unequal", {}, 4, {}, 10}),
    [](const testing::TestParamInfo<Equation>& param) { return param.param.name; });

// Fits says whether the search's partial sums can overflow, at the edges.
TEST(LinearSearchFitsTest, ReachAtTheEdges) {
    constexpr std::int64_t kMax = INT64_MAX;
    const std::vector<std::int64_t> one{kMax / 9};
    EXPECT_TRUE(Search::Fits(one, 0, 10));
    EXPECT_FALSE(Search::Fits(one, 9, 10));
    const std::vector<std::int64_t> most{INT64_MIN};
    EXPECT_FALSE(Search::Fits(most, 0, 2));
    EXPECT_FALSE(Search::Fits({}, INT64_MIN, 10));
    EXPECT_TRUE(Search::Fits({}, kMax, 10));
}

#ifndef NDEBUG
// A plan whose sums could overflow is a caller's fault, caught at once.
TEST(LinearSearchDeathTest, PlanAssertsThatTheSumsFit) {
    std::vector<Search::Step> steps;
    const std::vector<std::int64_t> weights{INT64_MAX / 4, INT64_MAX / 4};
    const std::vector<int> lowest{0, 0};
    EXPECT_DEATH(Search::Plan(weights, 0, lowest, 10, steps), "Fits");
}
#endif

}  // namespace
