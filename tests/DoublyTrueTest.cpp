// Doubly-true generation: number names from ICU, puzzles that hold both as
// cryptarithms and as numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GeneralParser.h"
#include "GeneralSolver.h"
#include "NumberSpeller.h"
#include "PuzzleGenerator.h"

namespace {

struct Names {
    std::vector<std::u32string> words;
    std::vector<std::int64_t> values;
};

// The names of lowest..highest in `language`, the first of each spelling kept.
Names Spell(const std::string& language, std::int64_t lowest, std::int64_t highest) {
    std::string error;
    const std::unique_ptr<NumberSpeller> speller = NumberSpeller::Open(language, error);
    EXPECT_TRUE(speller) << language << ": " << error;
    Names names;
    if (!speller) return names;
    for (std::int64_t n = lowest; n <= highest; ++n) {
        const std::optional<std::u32string> word = speller->Spell(n, false);
        if (!word || std::find(names.words.begin(), names.words.end(), *word) != names.words.end()) continue;
        names.words.push_back(*word);
        names.values.push_back(n);
    }
    return names;
}

std::vector<GeneratedPuzzle> Generate(const Names& names, GeneratorOptions options, int most) {
    options.values = names.values;
    PuzzleGenerator generator(names.words, options);
    PuzzleGenerator::Worker worker(generator);
    std::vector<GeneratedPuzzle> kept;
    for (int terms = 2; terms <= most; ++terms)
        for (std::size_t first = 0; first < names.words.size(); ++first)
            worker.Run(terms, first, [&](const GeneratedPuzzle& puzzle) {
                kept.push_back(puzzle);
                return true;
            });
    return kept;
}

// Names as ICU spells them: letters only, in the language's own script and accents.
TEST(NumberSpellerTest, SpellsInTheirOwnScripts) {
    const struct {
        const char* language;
        std::int64_t number;
        std::u32string name;
    } cases[] = {{"en", 21, U"twentyone"},   {"fr", 80, U"quatrevingts"}, {"de", 21, U"einundzwanzig"},
                 {"ru", 3, U"три"},          {"el", 2, U"δύο"},           {"es", 16, U"dieciséis"},
                 {"pt", 2, U"dois"},         {"it", 21, U"ventuno"},      {"hi", 2, U"दो"}};
    for (const auto& c : cases) {
        std::string error;
        const std::unique_ptr<NumberSpeller> speller = NumberSpeller::Open(c.language, error);
        ASSERT_TRUE(speller) << c.language << ": " << error;
        EXPECT_EQ(speller->Spell(c.number, false), c.name) << c.language;
    }
    std::string error;
    const std::unique_ptr<NumberSpeller> spanish = NumberSpeller::Open("es", error);
    EXPECT_EQ(spanish->Spell(16, true), U"dieciseis");
    // A language ICU has no rules for is refused, not spelled in another.
    EXPECT_FALSE(NumberSpeller::Open("xx", error));
}

struct KnownCase {
    const char* language;
    int base;
    int most;
    std::u32string puzzle;
    bool kept;
};

class DoublyTrueKnownTest : public testing::TestWithParam<KnownCase> {};

// Known puzzles are kept exactly when they have one solution in the base:
// TWO + TWO = FOUR has seven in base 10 and one in base 7.
TEST_P(DoublyTrueKnownTest, KeepsExactlyTheUniqueOnes) {
    const KnownCase& c = GetParam();
    GeneratorOptions options;
    options.base = c.base;
    std::vector<std::u32string> texts;
    for (const GeneratedPuzzle& puzzle : Generate(Spell(c.language, 1, 100), options, c.most))
        texts.push_back(puzzle.text);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), c.puzzle) != texts.end(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, DoublyTrueKnownTest,
                         testing::Values(KnownCase{"en", 7, 2, U"two + two = four", true},
                                         KnownCase{"en", 10, 2, U"two + two = four", false},
                                         KnownCase{"en", 10, 3, U"ten + ten + forty = sixty", true},
                                         KnownCase{"en", 10, 3, U"one + one + one = three", false},
                                         KnownCase{"fr", 10, 3, U"un + un + trois = cinq", false}));

class DoublyTrueCheckTest : public testing::TestWithParam<const char*> {};

// Every kept puzzle has exactly one solution when the general solver reads it
// back, and holds as numbers: its left side's numbers sum to its right side's.
TEST_P(DoublyTrueCheckTest, HoldsBothWays) {
    const Names names = Spell(GetParam(), 1, 100);
    std::map<std::u32string, std::int64_t> number;
    for (std::size_t i = 0; i < names.words.size(); ++i) number[names.words[i]] = names.values[i];
    for (const bool product : {false, true}) {
        GeneratorOptions options;
        options.kind = product ? GeneratorOptions::Kind::Multiply : GeneratorOptions::Kind::Add;
        for (const GeneratedPuzzle& puzzle : Generate(names, options, product ? 2 : 4)) {
            std::int64_t left = product ? 1 : 0;
            for (const std::size_t w : puzzle.left) left = product ? left * names.values[w] : left + names.values[w];
            ASSERT_EQ(puzzle.right.size(), 1u);
            EXPECT_EQ(left, names.values[puzzle.right.front()]);
            GeneralOptions rules;
            const GeneralParser::Outcome parsed = GeneralParser::Parse(puzzle.text, rules);
            ASSERT_TRUE(parsed.puzzle);
            GeneralSolver solver(*parsed.puzzle);
            EXPECT_EQ(solver.Solve({}, [](std::span<const std::uint8_t>) { return true; }).count, 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DoublyTrueCheckTest, testing::Values("en", "fr", "es", "de", "it", "el", "hi"));

}  // namespace
