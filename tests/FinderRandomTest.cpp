#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SolutionFinder.h"

namespace {

// What testing every candidate in order of position finds: the solutions with
// their packed digits, and the near misses (the equation holds exactly, no
// number begins with 0, but one is above 2147483647), which the finder does
// not list.
struct Expected {
    std::vector<std::int32_t> solutions;
    std::vector<std::int32_t> nearMisses;
};

class EveryCandidate {
public:
    explicit EveryCandidate(const SolutionFinder::Puzzle& puzzle) : puzzle_(puzzle) {}

    Expected Run() {
        Walk(0, 0);
        return std::move(expected_);
    }

private:
    // Candidates are the distinct-digit strings in lexicographic order, which
    // is the order of their positions.
    void Walk(int letter, std::uint32_t used) {
        if (letter == puzzle_.letters) {
            Test();
            ++position_;
            return;
        }
        for (int d = 0; d < 10; ++d) {
            if (used & (1u << d)) continue;
            digit_[letter] = d;
            Walk(letter + 1, used | (1u << d));
        }
    }

    void Test() {
        std::int64_t value[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r) {
            if (digit_[puzzle_.word[r][0]] == 0) return;  // a leading zero, "0" alone included
            for (int k = 0; k < puzzle_.length[r]; ++k) value[r] = value[r] * 10 + digit_[puzzle_.word[r][k]];
        }
        const std::int64_t a = value[0], b = value[1], c = value[2];
        std::int64_t product = 0;
        bool holds = false;
        switch (puzzle_.op) {
            case Operator::Plus: holds = a + b == c; break;
            case Operator::Minus: holds = a - b == c; break;
            case Operator::Times: holds = !__builtin_mul_overflow(a, b, &product) && product == c; break;
            case Operator::Divide: holds = !__builtin_mul_overflow(b, c, &product) && product == a; break;
        }
        if (!holds) return;
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        if (a > kMax || b > kMax || c > kMax) {
            expected_.nearMisses.push_back(position_);
            return;
        }
        expected_.solutions.push_back(position_);
    }

    const SolutionFinder::Puzzle& puzzle_;
    std::array<int, kMaxLetters> digit_{};
    std::int32_t position_ = 0;
    Expected expected_;
};

std::int32_t Candidates(int letters) {
    std::int32_t total = 1;
    for (int i = 0; i < letters; ++i) total *= 10 - i;
    return total;
}

// Shapes of random puzzles: plain ones, and ones built to have solutions by the
// thousand (a word that repeats another, letters no word uses); products whose
// factors are as long as a product of nine or ten digits allows, so that its
// checks reach their most columns.
enum class Shape { Plain, Repeating, TenDigits, LongFactors };

struct ShapeCase {
    const char* name;
    Shape shape;
    int minLetters;
    int maxLetters;
    int puzzles;
};

class FinderRandomTest : public testing::TestWithParam<ShapeCase> {};

// Factors of random letters under a random assignment, kept when their product
// has the length asked and only digits of the letters.
SolutionFinder::Puzzle LongFactorsPuzzle(std::mt19937& random, int letters) {
    for (;;) {
        SolutionFinder::Puzzle p;
        p.letters = letters;
        p.op = random() % 2 ? Operator::Times : Operator::Divide;
        std::array<int, 10> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(digits.begin(), digits.end(), random);
        std::array<int, 10> letterOf{};
        letterOf.fill(-1);
        for (int l = 0; l < letters; ++l) letterOf[digits[l]] = l;
        const int product = 9 + static_cast<int>(random() % 2);
        const int first = 1 + static_cast<int>(random() % static_cast<unsigned>(product - 1));
        const int lengths[3] = {product, first, product + static_cast<int>(random() % 2) - first};
        // x * y = z: the product is word 2; x / y = z: word 0.
        const bool times = p.op == Operator::Times;
        const int row[3] = {times ? 2 : 0, times ? 0 : 1, times ? 1 : 2};
        std::int64_t value[3] = {1, 0, 0};
        for (int f = 1; f < 3; ++f) {
            p.length[row[f]] = lengths[f];
            for (int k = 0; k < lengths[f]; ++k) {
                p.word[row[f]][k] = static_cast<std::uint8_t>(random() % static_cast<unsigned>(letters));
                value[f] = value[f] * 10 + digits[p.word[row[f]][k]];
            }
            value[0] *= value[f];
        }
        const std::string digitsOfProduct = std::to_string(value[0]);
        if (static_cast<int>(digitsOfProduct.size()) != product) continue;
        bool spelled = true;
        for (int k = 0; k < product && spelled; ++k) {
            const int letter = letterOf[digitsOfProduct[k] - '0'];
            spelled = letter >= 0;
            p.word[row[0]][k] = static_cast<std::uint8_t>(letter);
        }
        if (!spelled || digits[p.word[row[1]][0]] == 0 || digits[p.word[row[2]][0]] == 0) continue;
        p.length[row[0]] = product;
        return p;
    }
}

SolutionFinder::Puzzle RandomPuzzle(std::mt19937& random, const ShapeCase& c) {
    SolutionFinder::Puzzle p;
    p.letters = c.minLetters + static_cast<int>(random() % static_cast<unsigned>(c.maxLetters - c.minLetters + 1));
    if (c.shape == Shape::LongFactors) return LongFactorsPuzzle(random, p.letters);
    p.op = static_cast<Operator>(random() % 4);
    const auto letter = [&] { return static_cast<std::uint8_t>(random() % static_cast<unsigned>(p.letters)); };
    const int longest = c.shape == Shape::TenDigits ? 10 : 6;
    for (int r = 0; r < 3; ++r) {
        p.length[r] = 1 + static_cast<int>(random() % static_cast<unsigned>(longest));
        for (int k = 0; k < p.length[r]; ++k) p.word[r][k] = letter();
    }
    if (c.shape == Shape::Repeating) {
        // One word repeats another, perhaps with a letter more: x * a = x, x + a = xb, ...
        const int from = static_cast<int>(random() % 3);
        const int to = (from + 1 + static_cast<int>(random() % 2)) % 3;
        p.word[to] = p.word[from];
        p.length[to] = p.length[from];
        if (random() % 2 && p.length[to] < kMaxWordLength) p.word[to][p.length[to]++] = letter();
        // A short third word of one letter.
        const int other = 3 - from - to;
        p.length[other] = 1;
        p.word[other][0] = letter();
    }
    if (c.shape == Shape::TenDigits) {
        // Ten-digit words that may hold exactly past 2147483647.
        p.length[0] = 10;
        p.word[2] = p.word[0];
        p.length[2] = 10;
        p.word[2][9] = letter();
    }
    return p;
}

// The finder lists what testing every candidate finds, digits included.
TEST_P(FinderRandomTest, MatchesEveryCandidate) {
    const ShapeCase& c = GetParam();
    std::mt19937 random(20261222);
    SolutionFinder reused;
    int compared = 0;
    int missed = 0;  // puzzles with neither solutions nor near misses
    std::size_t mostSolutions = 0;
    for (int i = 0; i < c.puzzles; ++i) {
        const SolutionFinder::Puzzle p = RandomPuzzle(random, c);
        SCOPED_TRACE(testing::Message() << "puzzle " << i);
        // A finder is reused from puzzle to puzzle, as a search does, and a new one too.
        SolutionFinder fresh;
        SolutionFinder& finder = i % 2 == 0 ? reused : fresh;
        if (!finder.Find(p, Candidates(p.letters))) continue;  // a walking search takes over
        const Expected expected = EveryCandidate(p).Run();
        ASSERT_EQ(finder.Solutions(), expected.solutions);
        ++compared;
        if (expected.solutions.empty() && expected.nearMisses.empty()) ++missed;
        mostSolutions = std::max(mostSolutions, expected.solutions.size());
    }
    EXPECT_GT(compared, c.puzzles * 9 / 10);
    if (c.shape == Shape::Repeating) {
        EXPECT_GT(mostSolutions, 20000u) << "some puzzles have solutions by the thousand";
    }
    if (c.shape == Shape::LongFactors) {
        EXPECT_EQ(missed, 0) << "every puzzle is built around a solution";
    }
}

const ShapeCase kShapes[] = {
    {"Plain", Shape::Plain, 1, 6, 1500},
    {"Repeating", Shape::Repeating, 1, 7, 1200},
    {"EightLetters", Shape::Repeating, 8, 8, 40},
    {"TenDigits", Shape::TenDigits, 1, 5, 600},
    {"LongFactors", Shape::LongFactors, 4, 6, 150},
};

INSTANTIATE_TEST_SUITE_P(Shapes, FinderRandomTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& shape) { return shape.param.name; });

// Puzzles of eight letters with solutions by the ten thousand: "h + d = g" with
// five letters no word uses, spread thinly over the candidates; "a * bcdefgh =
// bcdefgh" densely.
struct Known {
    const char* name;
    Operator op;
    const char* words[3];
};

class FinderKnownTest : public testing::TestWithParam<Known> {};

TEST_P(FinderKnownTest, MatchesEveryCandidate) {
    const Known& known = GetParam();
    SolutionFinder::Puzzle p;
    p.letters = 8;
    p.op = known.op;
    for (int r = 0; r < 3; ++r) {
        for (const char* c = known.words[r]; *c != 0; ++c) p.word[r][p.length[r]++] = static_cast<std::uint8_t>(*c - 'a');
    }
    SolutionFinder finder;
    ASSERT_TRUE(finder.Find(p, Candidates(p.letters)));
    const Expected expected = EveryCandidate(p).Run();
    EXPECT_GT(expected.solutions.size(), 50000u);
    EXPECT_EQ(finder.Solutions(), expected.solutions);
}

const Known kKnown[] = {
    {"SparseSum", Operator::Plus, {"h", "d", "g"}},
    {"SparseDifference", Operator::Minus, {"h", "d", "g"}},
    {"DenseProduct", Operator::Times, {"a", "bcdefgh", "bcdefgh"}},
    {"DenseQuotient", Operator::Divide, {"bcdefgh", "bcdefgh", "a"}},
};

INSTANTIATE_TEST_SUITE_P(Puzzles, FinderKnownTest, testing::ValuesIn(kKnown),
                         [](const testing::TestParamInfo<Known>& known) { return known.param.name; });

}  // namespace
