#include <gtest/gtest.h>

#include "EngineSupport.h"

namespace {

struct BoundsCase {
    int letters;
    bool down;
    std::u32string current;
    std::u32string endText;
    int endValue;
};

class BoundsTest : public testing::TestWithParam<BoundsCase> {};

// The start candidate and the end bound for every letter count in both directions.
TEST_P(BoundsTest, StartAndEndBounds) {
    const BoundsCase& c = GetParam();
    const std::u32string word = std::u32string(U"abcdefghi").substr(0, c.letters);
    const Preparation made = PrepareWords(word, U"+", word, word, c.down);
    EXPECT_TRUE(made.Accepted());
    EXPECT_EQ(made.puzzle.letters, word);
    EXPECT_EQ(made.puzzle.start, c.current);
    EXPECT_EQ(made.puzzle.end, c.endText);
    EXPECT_EQ(text::ParseInt32(made.puzzle.end), c.endValue);
    EXPECT_EQ(made.puzzle.down, c.down);
}

INSTANTIATE_TEST_SUITE_P(
    AllCounts, BoundsTest,
    testing::Values(BoundsCase{1, false, U"0", U"9", 9}, BoundsCase{1, true, U"9", U"0", 0},
                    BoundsCase{2, false, U"10", U"98", 98}, BoundsCase{2, true, U"98", U"10", 10},
                    BoundsCase{3, false, U"102", U"987", 987}, BoundsCase{3, true, U"987", U"102", 102},
                    BoundsCase{4, false, U"1023", U"9876", 9876}, BoundsCase{4, true, U"9876", U"1023", 1023},
                    BoundsCase{5, false, U"10234", U"98765", 98765}, BoundsCase{5, true, U"98765", U"10234", 10234},
                    BoundsCase{6, false, U"102345", U"987654", 987654},
                    BoundsCase{6, true, U"987654", U"102345", 102345},
                    BoundsCase{7, false, U"1023456", U"9876543", 9876543},
                    BoundsCase{7, true, U"9876543", U"1023456", 1023456},
                    BoundsCase{8, false, U"10234567", U"98765432", 98765432},
                    BoundsCase{8, true, U"98765432", U"10234567", 10234567},
                    BoundsCase{9, false, U"102345678", U"987654321", 987654321},
                    BoundsCase{9, true, U"987654321", U"102345678", 102345678}));

// The default puzzle's letter set and the letter of each character.
TEST(PreparationTest, DefaultPuzzleCollectsLetters) {
    const PreparedPuzzle p = Prepared(U"удар", U"+", U"удар", U"драка");
    EXPECT_EQ(p.letters, U"ударк");
    EXPECT_EQ(p.op, Operator::Plus);
    const std::array<std::uint8_t, kMaxWordLength> drakaLetters = {1, 3, 2, 4, 2};
    EXPECT_EQ(p.letterAt[2], drakaLetters);
}

struct LetterCase {
    std::u32string w1, w2, w3;
    std::u32string word1AfterTrim;
    std::u32string letters;
};

class LetterSetTest : public testing::TestWithParam<LetterCase> {};

// Trimming, inner spaces, case, '$' and characters of every script.
TEST_P(LetterSetTest, TrimsWordsAndCollectsDistinctCharacters) {
    const LetterCase& c = GetParam();
    const Preparation made = PrepareWords(c.w1, U"+", c.w2, c.w3);
    EXPECT_TRUE(made.Accepted());
    EXPECT_EQ(made.puzzle.words[0], c.word1AfterTrim);
    EXPECT_EQ(made.puzzle.letters, c.letters);
}

INSTANTIATE_TEST_SUITE_P(
    Words, LetterSetTest,
    testing::Values(LetterCase{U"  удар\t", U"удар", U"драка", U"удар", U"ударк"},
                    LetterCase{U"у дар", U"удар", U"драка", U"у дар", U"у дарк"},
                    LetterCase{U"Aa", U"aA", U"AA", U"Aa", U"Aa"},
                    LetterCase{U"ab", U"$b", U"ba", U"ab", U"ab"},
                    LetterCase{U"\x01x\x1f", U"y", U"\U0001F600x", U"x", U"xy\U0001F600"},
                    // Format and space characters that are not Cc stay characters of the puzzle.
                    LetterCase{U"a\u00a0b", U"\u200b", U"ab", U"a\u00a0b", U"a\u00a0b\u200b"},
                    // The joiners stay, and so do the neighbours of the refused separators and marks.
                    LetterCase{U"a\u200cb", U"\u200d", U"ab", U"a\u200cb", U"a\u200cb\u200d"},
                    LetterCase{U"\u2027\u202f", U"\u2065", U"\u206a", U"\u2027\u202f", U"\u2027\u202f\u2065\u206a"},
                    LetterCase{U"abcdefghi", U"a", U"b", U"abcdefghi", U"abcdefghi"},
                    LetterCase{U"12", U"3!", U"?", U"12", U"123!?"}));

struct RefusalCase {
    std::u32string w1, w2, w3;
    std::u32string_view message;
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// Each refusal gives its own message, and no bounds to search.
TEST_P(RefusalTest, RefusesWithMessage) {
    const RefusalCase& c = GetParam();
    const Preparation made = PrepareWords(c.w1, U"*", c.w2, c.w3);
    EXPECT_FALSE(made.Accepted());
    EXPECT_EQ(made.refusal, c.message);
    EXPECT_TRUE(made.puzzle.start.empty());
    EXPECT_TRUE(made.puzzle.end.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusalTest,
    testing::Values(RefusalCase{U"", U"a", U"b", U" Есть пустые поля!"},
                    RefusalCase{U"a", U"   ", U"b", U" Есть пустые поля!"},
                    RefusalCase{U"a", U"b", U"\t\n", U" Есть пустые поля!"},
                    RefusalCase{U"$", U"$$", U" $ ", U" Нет символов для замены!"},
                    RefusalCase{U"abcde", U"fghij", U"a", U" Больше 9 символов!"},
                    RefusalCase{U"abcdeabcdea", U"a", U"b", U" Слово длиннее 10 символов!"},
                    // More than nine letters is reported before a word that is too long.
                    RefusalCase{U"abcdefghijk", U"a", U"b", U" Больше 9 символов!"},
                    // An empty field is reported before a word of '$' alone.
                    RefusalCase{U"$", U"", U"b", U" Есть пустые поля!"},
                    // Control characters (category Cc) left inside a word after trimming.
                    RefusalCase{U"a\tb", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"b\nc", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"b", std::u32string(U"c\0d", 3), U" Недопустимый символ в слове!"},
                    RefusalCase{U"a\x1b[31m", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"\x7f", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"\u0085b", U"b", U" Недопустимый символ в слове!"},
                    // Line and paragraph separators, and marks that reorder how a line shows.
                    RefusalCase{U"a\u2028b", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"\u2029", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"b", U"\u202ab", U" Недопустимый символ в слове!"},
                    RefusalCase{U"\u202eab", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a\u2066", U"a", U"b", U" Недопустимый символ в слове!"},
                    RefusalCase{U"a", U"b\u2069c", U"b", U" Недопустимый символ в слове!"},
                    // The empty-field check comes first, the control check before the letter count.
                    RefusalCase{U"a\tb", U"", U"b", U" Есть пустые поля!"},
                    RefusalCase{U"abcde\x01" U"fghij", U"k", U"b", U" Недопустимый символ в слове!"}));

// After the letter-limit refusal the letters hold everything found.
TEST(PreparationTest, LetterLimitRefusalKeepsLetters) {
    const Preparation made = PrepareWords(U"abcde", U"+", U"fghij", U"ja");
    EXPECT_EQ(made.refusal, messages::kTooManyLetters);
    EXPECT_EQ(made.puzzle.letters, U"abcdefghij");
}

// Repeats are found the same among a few distinct characters and past many.
TEST(PreparationTest, FindsRepeatsAmongManyDistinctCharacters) {
    std::u32string word;
    for (int i = 0; i < 40; ++i) word += static_cast<char32_t>(0x430 + i);
    EXPECT_EQ(PrepareWords(word, U"+", word.substr(0, 2), word.substr(38) + U"z").puzzle.letters, word + U"z");
}

// A pasted word of 100,000 characters is refused in linear time.
TEST(PreparationTest, HugeWordIsRefused) {
    std::u32string huge;
    for (int i = 0; i < 100000; ++i) huge += static_cast<char32_t>(U'a' + i % 3);
    const Preparation made = PrepareWords(huge, U"+", U"ab", U"c");
    EXPECT_EQ(made.refusal, messages::kWordTooLong);
    EXPECT_EQ(made.puzzle.letters, U"abc");

    std::u32string distinct;
    for (int i = 0; i < 100000; ++i) distinct += static_cast<char32_t>(0x4E00 + i);
    const Preparation other = PrepareWords(distinct, U"+", U"a", U"b");
    EXPECT_EQ(other.refusal, messages::kTooManyLetters);
    EXPECT_EQ(other.puzzle.letters.size(), 100002u);
}

}  // namespace
