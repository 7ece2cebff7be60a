/*
 * Compares, character for character, the JSON escaping of strings and the text and JSON forms of a
 * puzzle's answer with expected output held in tables. One parameterized test hands a text to the
 * JSON string writer; the other drives the answer writer through its start, its solutions and its
 * end, all appending to one string that is compared whole. No solver runs here: each row supplies
 * the digits and the verdict itself. The sums therefore need not hold, as in the row that expects
 * 12 * 'b0' =21.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GeneralConsoleOptions.h"
#include "GeneralOutput.h"
#include "JsonText.h"

namespace {

struct JsonCase {
    std::u32string text;
    // Includes the enclosing quotes, so an empty text still expects two characters.
    std::string literal;
};

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

// Quotes, backslashes, control characters and line separators are escaped; other code points pass as UTF-8.
TEST_P(JsonStringTest, EscapesWhatJsonNeeds) {
    std::string out;
    json::AppendString(out, GetParam().text);
    EXPECT_EQ(out, GetParam().literal);
}

// The row that starts with U+0000 passes its length, 4, because a string built from the bare
// pointer would end at that first zero and test nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    testing::Values(JsonCase{U"", "\"\""}, JsonCase{U"SEND + MORE", "\"SEND + MORE\""},
                    JsonCase{U"a\"b\\c/", "\"a\\\"b\\\\c/\""},
                    JsonCase{U"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
                    JsonCase{std::u32string(U"\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
                    JsonCase{U"\u2028\u2029", "\"\\u2028\\u2029\""},
                    JsonCase{U"удар\u00e9", "\"удар\u00e9\""},
                    JsonCase{U"\U0001F600\U00010400", "\"\xf0\x9f\x98\x80\xf0\x90\x90\x80\""}));

struct AnswerCase {
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    GeneralConsoleOptions::Format format;
    bool countOnly;
    // With 0 the output has no batch framing. Otherwise text gains the puzzle as a heading and a
    // blank line at the end, and JSON gains a "line" member.
    long line;
    std::u32string puzzle;
    std::u32string letters;
    // Entry i of each inner vector is the digit of letters[i], before any sorting: in SENDMORY the
    // 9 belongs to S, though D=7 is printed first. An empty outer vector means no solution, while
    // {{}} is one solution without letters.
    std::vector<std::vector<std::uint8_t>> solutions;
    bool complete;
    std::string expected;
};

class GeneralOutputTest : public testing::TestWithParam<AnswerCase> {};

// A puzzle's answer as text or JSON: letters in code-point order, digits put into the puzzle, the verdict.
TEST_P(GeneralOutputTest, WritesAnswer) {
    const AnswerCase& c = GetParam();
    GeneralConsoleOptions options;
    options.format = c.format;
    options.countOnly = c.countOnly;
    GeneralOutput answer(options, c.puzzle, c.letters, c.line);
    std::string out;
    answer.Begin(out);
    // Solutions are handed over even when only the count is wanted; those rows expect none of them
    // in the output.
    for (const auto& digits : c.solutions) answer.Solution(out, digits);
    // The fixed time of 0.25 makes the JSON "seconds" member predictable.
    answer.End(out, c.solutions.size(), c.complete, 0.25);
    EXPECT_EQ(out, c.expected);
}

using Format = GeneralConsoleOptions::Format;

INSTANTIATE_TEST_SUITE_P(
    Answers, GeneralOutputTest,
    testing::Values(
        AnswerCase{"one", Format::Text, false, 0, U" SEND + MORE = MONEY ", U"SENDMORY",
                   {{9, 5, 6, 7, 1, 0, 8, 2}}, true,
                   "D=7 E=5 M=1 N=6 O=0 R=8 S=9 Y=2  9567 + 1085 = 10652\n1 solution\n"},
        AnswerCase{"none", Format::Text, false, 0, U"A == B", U"AB", {}, true, "no solution\n"},
        // Spaces run together; a quoted constant keeps its own characters.
        AnswerCase{"spaces_quotes", Format::Text, false, 0, U"ab\t\t*  'b0' =ba", U"ab", {{1, 2}, {3, 4}}, true,
                   "a=1 b=2  12 * 'b0' =21\na=3 b=4  34 * 'b0' =43\n2 solutions\n"},
        // Every space the parser takes runs together, em spaces and no-break spaces too.
        AnswerCase{"unicode_spaces", Format::Text, false, 0, U"\u2003a\u2003\u2003+\u00a0b\t=\u3000c ", U"abc",
                   {{1, 2, 3}}, true, "a=1 b=2 c=3  1 + 2 = 3\n1 solution\n"},
        // No letters: the two spaces before the puzzle stay two.
        AnswerCase{"no_letters", Format::Text, false, 0, U"'1'+'1'='2'", U"", {{}}, true, "  '1'+'1'='2'\n1 solution\n"},
        AnswerCase{"base36", Format::Text, false, 0, U"я+ж=жя", U"яж", {{35, 10}}, true,
                   "ж=a я=z  z+a=az\n1 solution\n"},
        AnswerCase{"stopped", Format::Text, false, 0, U"a+b=c", U"abc", {{1, 2, 3}}, false,
                   "a=1 b=2 c=3  1+2=3\n1 solution (incomplete: stopped by --max)\n"},
        AnswerCase{"batch", Format::Text, false, 7, U"a+b=c", U"abc", {{1, 2, 3}}, true,
                   "a+b=c\na=1 b=2 c=3  1+2=3\n1 solution\n\n"},
        AnswerCase{"count", Format::Text, true, 7, U"a+b=c", U"abc", {{1, 2, 3}, {2, 1, 3}}, true,
                   "a+b=c\n2 solutions\n\n"},
        AnswerCase{"json", Format::Json, false, 0, U"\"a\"\t+b=c", U"abc", {{1, 2, 3}, {2, 1, 3}}, true,
                   "{\"puzzle\":\"\\\"a\\\"\\t+b=c\",\"solutions\":[{\"a\":1,\"b\":2,\"c\":3},"
                   "{\"a\":2,\"b\":1,\"c\":3}],\"count\":2,\"complete\":true,\"seconds\":0.250000}\n"},
        AnswerCase{"json_batch_count", Format::Json, true, 3, U"b=c", U"bc", {{1, 1}}, false,
                   "{\"line\":3,\"puzzle\":\"b=c\",\"count\":1,\"complete\":false,\"seconds\":0.250000}\n"}),
    [](const testing::TestParamInfo<AnswerCase>& answer) { return std::string(answer.param.name); });

}  // namespace
