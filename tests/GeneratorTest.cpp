// The puzzle generator against the general solver and against an exhaustive
// enumeration with no pruning.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GeneralParser.h"
#include "GeneralSolver.h"
#include "PuzzleGenerator.h"

namespace {

// Words are offered by rising number of terms, then by index of the first word, so the result has
// one fixed order. MatchesExhaustiveRun compares it element by element with Exhaustive, which
// means a changed loop order here fails that test even when the same puzzles are found.
std::vector<GeneratedPuzzle> GenerateAll(const std::vector<std::u32string>& words, const GeneratorOptions& options,
                                         int most) {
    PuzzleGenerator generator(words, options);
    PuzzleGenerator::Worker worker(generator);
    std::vector<GeneratedPuzzle> kept;
    for (int terms = 2; terms <= most; ++terms)
        for (std::size_t first = 0; first < words.size(); ++first)
            worker.Run(terms, first, [&](const GeneratedPuzzle& puzzle) {
                kept.push_back(puzzle);
                return true;
            });
    return kept;
}

std::vector<std::u32string> Texts(const std::vector<GeneratedPuzzle>& puzzles) {
    std::vector<std::u32string> texts;
    for (const GeneratedPuzzle& puzzle : puzzles) texts.push_back(puzzle.text);
    return texts;
}

// The value of a word under an assignment, or -1 when it starts with a forbidden 0 (one-letter words too).
__int128 Value(const std::u32string& word, const std::u32string& letters, const std::vector<int>& digit, int base,
               bool leadingZeros) {
    // A word is read as a number from its leading letter down: digits 4, 0, 2 in base 7 give 4,
    // then 28, then 198. A letter's digit sits at its position in letters, so letters must contain
    // the whole word. Real values are never negative, which leaves -1 free as the mark for a
    // refused leading zero. The word must not be empty, because front() is read.
    __int128 value = 0;
    for (const char32_t c : word) value = value * base + digit[letters.find(c)];
    if (!leadingZeros && digit[letters.find(word.front())] == 0) return -1;
    return value;
}

// Every solution of left (+ or *) = right, by trying every injective assignment.
std::uint64_t CountByTrying(const std::vector<std::u32string>& left, const std::vector<std::u32string>& right,
                            bool product, int base, bool leadingZeros) {
    // Letters are gathered in order of first appearance, and that position is the index into digit
    // below.
    std::u32string letters;
    for (const auto* side : {&left, &right})
        for (const std::u32string& word : *side)
            for (const char32_t c : word)
                if (letters.find(c) == std::u32string::npos) letters += c;
    // With more letters than digits no injective assignment exists. Returning here also keeps
    // digits.begin() + letters.size() inside the vector.
    if (static_cast<int>(letters.size()) > base) return 0;
    std::vector<int> digits(static_cast<std::size_t>(base));
    // The start has to be sorted, since next_permutation only visits what follows the current
    // order.
    std::iota(digits.begin(), digits.end(), 0);
    std::uint64_t count = 0;
    // Each choice of digits for the letters once: permutations of the first
    // letters.size() places, the rest kept sorted.
    do {
        std::vector<int> digit(digits.begin(), digits.begin() + static_cast<long>(letters.size()));
        bool valid = true;
        // Each side starts from the neutral element of its operation: 1 for a product, 0 for a
        // sum.
        __int128 sides[2] = {product ? 1 : 0, product ? 1 : 0};
        for (int s = 0; s < 2 && valid; ++s) {
            for (const std::u32string& word : s == 0 ? left : right) {
                const __int128 v = Value(word, letters, digit, base, leadingZeros);
                // The rest of this side is still accumulated with the -1, which does no harm
                // because the comparison below asks for valid first.
                if (v < 0) valid = false;
                sides[s] = product ? sides[s] * v : sides[s] + v;
            }
        }
        if (valid && sides[0] == sides[1]) ++count;
        // Putting the unused tail in descending order makes it the last arrangement for this
        // prefix, so the next permutation has to change the prefix. With base 4 and two letters, 0
        // 1 2 3 becomes 0 1 3 2 and then steps to 0 2 1 3. That gives 12 passes instead of 24, and
        // without the reversal each solution would be counted twice in this example.
        std::reverse(digits.begin() + static_cast<long>(letters.size()), digits.end());
    } while (std::next_permutation(digits.begin(), digits.end()));
    return count;
}

// The same candidates as the generator's, in its order, found by looking at
// every combination of words with no cut.
std::vector<std::u32string> Exhaustive(const std::vector<std::u32string>& words, const GeneratorOptions& options,
                                       int most) {
    std::vector<std::u32string> kept;
    const bool product = options.kind == GeneratorOptions::Kind::Multiply;
    const std::u32string op = product ? U" * " : U" + ";
    // The spacing and operator have to match the generator's own text exactly, since the results
    // are compared as strings.
    const auto join = [&](const std::vector<std::u32string>& side) {
        std::u32string text;
        for (std::size_t j = 0; j < side.size(); ++j) text += (j > 0 ? op : U"") + side[j];
        return text;
    };
    const auto consider = [&](const std::vector<std::u32string>& left, const std::vector<std::u32string>& right) {
        std::u32string letters;
        for (const auto* side : {&left, &right})
            for (const std::u32string& word : *side)
                for (const char32_t c : word)
                    if (letters.find(c) == std::u32string::npos) letters += c;
        // Asking for every digit means exactly as many different letters as the base has digits.
        // Checking it first spares the full count of assignments.
        if (options.everyDigit && static_cast<int>(letters.size()) != options.base) return;
        if (CountByTrying(left, right, product, options.base, options.leadingZeros) == options.solutions)
            kept.push_back(join(left) + U" = " + join(right));
    };
    const std::size_t n = words.size();
    for (int terms = 2; terms <= most; ++terms) {
        // With a free right side, one more word is picked and the whole set is divided between the
        // sides. Otherwise only the left side is picked and the right word comes from the
        // remaining ones.
        const std::size_t chosen = options.rightFree ? static_cast<std::size_t>(terms) + 1 : static_cast<std::size_t>(terms);
        // Combinations in lexicographic order, as bit masks over a selection vector.
        std::vector<std::size_t> pick(chosen);
        std::iota(pick.begin(), pick.end(), 0);
        // A list shorter than the selection has no combinations. Going on would read past words
        // and make n - chosen wrap around, as both are unsigned.
        if (chosen > n) continue;
        while (true) {
            std::vector<std::u32string> combination;
            for (const std::size_t i : pick) combination.push_back(words[i]);
            if (options.rightFree) {
                // Bit j puts word j on the left. Only odd masks are tried, so the first word stays
                // on the left and no equation appears again with its sides swapped. The bound
                // leaves out the mask with all bits set, which would empty the right side. For
                // three words the masks are 1, 3 and 5.
                for (std::uint32_t split = 1; split + 1 < (1u << chosen); split += 2) {
                    std::vector<std::u32string> left, right;
                    for (std::size_t j = 0; j < chosen; ++j) (split >> j & 1 ? left : right).push_back(combination[j]);
                    consider(left, right);
                }
            } else {
                // The result word may not be one of the words on the left. Candidates are tried in
                // list order, which is part of the expected order.
                for (std::size_t r = 0; r < n; ++r)
                    if (std::find(pick.begin(), pick.end(), r) == pick.end()) consider(combination, {words[r]});
            }
            // Steps to the next combination by finding the last place that can still grow. With n
            // = 5 and three places, 0 3 4 has its last two places at their limits 4 and 3, so k
            // stops at 1; the first place becomes 1 and the others follow on as 2 3. When k
            // reaches 0, as for 2 3 4, the combinations are used up.
            std::size_t k = chosen;
            while (k > 0 && pick[k - 1] == n - chosen + k - 1) --k;
            if (k == 0) break;
            ++pick[k - 1];
            for (std::size_t j = k; j < chosen; ++j) pick[j] = pick[j - 1] + 1;
        }
    }
    return kept;
}

// Draws different words of one to four letters from the first letters of the alphabet, drawing
// again on a duplicate. The count must not exceed the number of possible words, or the loop never
// ends: a single letter allows only four. The distributions are not fixed by the standard, so the
// same seed may give other lists with another library.
std::vector<std::u32string> RandomWords(std::mt19937& random, int count, int letters) {
    std::uniform_int_distribution<int> length(1, 4), letter(0, letters - 1);
    std::vector<std::u32string> words;
    while (static_cast<int>(words.size()) < count) {
        std::u32string word;
        for (int i = length(random); i > 0; --i) word += static_cast<char32_t>(U'a' + letter(random));
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    return words;
}

// One parameter set shared by both suites: the generator's options and the largest number of terms
// to try.
struct RandomCase {
    // Used as the test name suffix, so it must be unique within a suite and made of characters
    // GoogleTest accepts in names.
    const char* name;
    GeneratorOptions options;
    int most;
};

class GeneratorRandomTest : public testing::TestWithParam<RandomCase> {};

// No puzzle is lost to the cuts and none kept wrongly: random small lists give
// exactly what trying every assignment of every combination gives.
TEST_P(GeneratorRandomTest, MatchesExhaustiveRun) {
    const RandomCase& c = GetParam();
    // One engine serves all rounds, so later rounds continue the sequence and get other lists.
    std::mt19937 random(20270101);
    std::size_t kept = 0;
    for (int round = 0; round < 12; ++round) {
        // The alphabet never exceeds the base, so no candidate is dismissed merely for having too
        // many letters.
        const std::vector<std::u32string> words = RandomWords(random, 7, std::min(c.options.base, 7));
        const std::vector<std::u32string> expected = Exhaustive(words, c.options, c.most);
        EXPECT_EQ(Texts(GenerateAll(words, c.options, c.most)), expected) << "round " << round;
        kept += expected.size();
    }
    // The lists are small enough to hold puzzles at all.
    EXPECT_GT(kept, 0u);
}

// Arguments are positional: Options(7, false, 1, false, true) is a base 7 product with one
// solution and a single word on the right.
GeneratorOptions Options(int base, bool leadingZeros = false, std::uint64_t solutions = 1, bool rightFree = false,
                         bool product = false, bool everyDigit = false) {
    GeneratorOptions options;
    options.base = base;
    options.leadingZeros = leadingZeros;
    options.solutions = solutions;
    options.rightFree = rightFree;
    options.kind = product ? GeneratorOptions::Kind::Multiply : GeneratorOptions::Kind::Add;
    options.everyDigit = everyDigit;
    return options;
}

// Exhaustive goes through up to 7! = 5040 assignments per candidate here, so the bases stay at 7
// or below.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneratorRandomTest,
                         testing::Values(RandomCase{"Add", Options(7), 3}, RandomCase{"AddBase5", Options(5), 3},
                                         RandomCase{"LeadingZeros", Options(6, true), 3},
                                         RandomCase{"TwoSolutions", Options(7, false, 2), 3},
                                         RandomCase{"BothSides", Options(7, false, 1, true), 3},
                                         RandomCase{"Product", Options(7, false, 1, false, true), 2},
                                         RandomCase{"EveryDigit", Options(5, false, 1, false, false, true), 3}),
                         [](const testing::TestParamInfo<RandomCase>& param) { return param.param.name; });

const std::vector<std::u32string> kGreek = {U"alpha", U"beta",  U"gamma", U"delta", U"epsilon", U"zeta",
                                            U"eta",   U"theta", U"iota",  U"kappa", U"lambda",  U"mu",
                                            U"nu",    U"xi",    U"omicron", U"pi",  U"rho",     U"sigma"};

class GeneratorSolvedBackTest : public testing::TestWithParam<RandomCase> {};

// Every kept puzzle, read back by the general solver, has exactly the wanted
// number of solutions, and its reported solution is the solver's first.
TEST_P(GeneratorSolvedBackTest, GeneralSolverAgrees) {
    const RandomCase& c = GetParam();
    // One-letter words are words too: the general mode never lets them be 0.
    const std::vector<std::u32string> shortWords = {U"a", U"i", U"o", U"be", U"it", U"at", U"to", U"tea",
                                                    U"eat", U"bit", U"bat", U"oat", U"bite"};
    std::vector<GeneratedPuzzle> kept = GenerateAll(kGreek, c.options, c.most);
    // Only the Greek list must yield something for each case. The short words are added afterwards
    // and may contribute nothing.
    ASSERT_FALSE(kept.empty());
    const std::vector<GeneratedPuzzle> more = GenerateAll(shortWords, c.options, c.most);
    kept.insert(kept.end(), more.begin(), more.end());
    for (const GeneratedPuzzle& puzzle : kept) {
        // The solver must work under the generator's base and zero rule, otherwise it would count
        // solutions of a different puzzle.
        GeneralOptions rules;
        rules.base = c.options.base;
        rules.leadingZeros = c.options.leadingZeros;
        const GeneralParser::Outcome parsed = GeneralParser::Parse(puzzle.text, rules);
        ASSERT_TRUE(parsed.puzzle) << parsed.refusal.message;
        // Digits are compared by position below, which only makes sense if both sides list the
        // letters in the same order.
        EXPECT_EQ(parsed.puzzle->Letters(), puzzle.letters);
        std::vector<std::vector<std::uint8_t>> solutions;
        GeneralSolver solver(*parsed.puzzle);
        solver.Solve({}, [&](std::span<const std::uint8_t> digits) {
            // The digits are copied out of the span, so the collected solutions do not depend on
            // the solver's storage.
            solutions.emplace_back(digits.begin(), digits.end());
            return true;
        });
        ASSERT_EQ(solutions.size(), c.options.solutions);
        EXPECT_NE(std::find(solutions.begin(), solutions.end(), puzzle.digits), solutions.end());
        // Only sums are graded: their level must follow from the reported difficulty, while a
        // product carries level 0.
        EXPECT_EQ(puzzle.level, c.options.kind == GeneratorOptions::Kind::Add ? PuzzleGenerator::Level(puzzle.difficulty) : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneratorSolvedBackTest,
                         testing::Values(RandomCase{"Add", Options(10), 4}, RandomCase{"Base12", Options(12), 3},
                                         RandomCase{"TwoSolutions", Options(10, false, 2), 3},
                                         RandomCase{"BothSides", Options(10, false, 1, true), 3},
                                         RandomCase{"Product", Options(10, false, 1, false, true), 2}),
                         [](const testing::TestParamInfo<RandomCase>& param) { return param.param.name; });

// A grid's equations, each with its addends sorted: the same for the grids
// that only reorder addend rows or columns, or transpose.
std::set<std::u32string> Equations(const std::u32string& system) {
    // Being a set, it also forgets the order of the equations, so a transposed grid, whose rows
    // and columns trade places, compares equal.
    std::set<std::u32string> equations;
    std::size_t at = 0;
    while (at < system.size()) {
        std::size_t end = system.find(U"&&", at);
        if (end == std::u32string::npos) end = system.size();
        std::vector<std::u32string> words;
        std::u32string word, right;
        bool onRight = false;
        // The loop runs one step past the equation and sees a space there, which flushes a word
        // ending right at the end.
        for (std::size_t i = at; i <= end; ++i) {
            const char32_t c = i < end ? system[i] : U' ';
            if (c >= U'a' && c <= U'z') {
                word += c;
                continue;
            }
            // The finished word is stored before the equals sign is noted, so a word touching the
            // sign still counts as left. For "b + a = c" the result is "a+b+=c".
            if (!word.empty()) (onRight ? right : words.emplace_back()) = word;
            word.clear();
            if (c == U'=') onRight = true;
        }
        std::sort(words.begin(), words.end());
        std::u32string equation;
        for (const std::u32string& w : words) equation += w + U"+";
        equations.insert(equation + U"=" + right);
        // Skips the two characters of "&&". After the last equation this lands beyond the text and
        // ends the loop.
        at = end + 2;
    }
    return equations;
}

// Every grid of the crossword collection is found again from its own nine words.
TEST(GeneratorCrosswordTest, FindsTheCollectionsGrids) {
    std::ifstream collection(GENERATOR_WORDS_DIR "/crosswords.txt");
    int grids = 0;
    for (std::string line; std::getline(collection, line);) {
        if (line.empty()) continue;
        // Bytes are widened one by one, which is right for plain ASCII lines.
        const std::u32string system(line.begin(), line.end());
        std::vector<std::u32string> words;
        std::u32string word;
        for (const char32_t c : system + U" ") {
            if (c >= U'a' && c <= U'z') {
                word += c;
            } else if (!word.empty()) {
                // A word used twice in a grid is offered to the generator once.
                if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
                word.clear();
            }
        }
        GeneratorOptions options;
        options.kind = GeneratorOptions::Kind::Cross;
        bool found = false;
        for (const GeneratedPuzzle& puzzle : GenerateAll(words, options, 2))
            found = found || Equations(puzzle.text) == Equations(system);
        EXPECT_TRUE(found) << line;
        ++grids;
    }
    // A missing or shortened collection would leave the loop with little or nothing to check, and
    // this count makes that fail.
    EXPECT_EQ(grids, 86);
}

}  // namespace
