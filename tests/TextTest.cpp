#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Text.h"

namespace {

struct ParseCase {
    std::u32string text;
    std::optional<std::int32_t> value;
};

class ParseInt32Test : public testing::TestWithParam<ParseCase> {};

// Decimal texts read as 32-bit values on both sides of the nine-digit fast path,
// with or without a fallback for the refused ones.
TEST_P(ParseInt32Test, ReadsOrRefuses) {
    EXPECT_EQ(text::ParseInt32(GetParam().text), GetParam().value);
    EXPECT_EQ(text::ParseInt32Or(GetParam().text, -7), GetParam().value.value_or(-7));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInt32Test,
    testing::Values(ParseCase{U"", std::nullopt}, ParseCase{U"0", 0}, ParseCase{U"007", 7},
                    ParseCase{U"987654321", 987654321}, ParseCase{U"999999999", 999999999},
                    ParseCase{U"98765432a", std::nullopt}, ParseCase{U"-1", std::nullopt},
                    ParseCase{U"1 2", std::nullopt}, ParseCase{U"\u0660", std::nullopt},
                    ParseCase{U"2147483647", 2147483647}, ParseCase{U"2147483648", std::nullopt},
                    ParseCase{U"0002147483647", 2147483647}, ParseCase{U"9999999999", std::nullopt},
                    ParseCase{U"214748364x", std::nullopt},
                    // Eight and nine characters are read eight at a time: every
                    // lane, the ninth character and the values next to the digits.
                    ParseCase{U"12345678", 12345678}, ParseCase{U"00000000", 0}, ParseCase{U"000000009", 9},
                    ParseCase{U":2345678", std::nullopt}, ParseCase{U"1234567/", std::nullopt},
                    ParseCase{U"1234/678", std::nullopt}, ParseCase{U"12345678:", std::nullopt},
                    ParseCase{U"1234\U0010FFFF678", std::nullopt},
                    ParseCase{std::u32string(U"123") + char32_t{0x80000035} + U"5678", std::nullopt},
                    ParseCase{std::u32string(U"1234567") + char32_t{0xFFFFFFFF} + U"9", std::nullopt}));

// Trimming drops code points 32 or below at both ends only.
TEST(TrimTest, DropsControlsAndSpacesAtTheEnds) {
    EXPECT_EQ(text::Trim(U" \t a b\x01 "), U"a b");
    EXPECT_EQ(text::TrimmedView(U"\x1f\x20"), U"");
    EXPECT_EQ(text::TrimmedView(U"abcde "), U"abcde");
}

}  // namespace
