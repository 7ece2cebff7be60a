#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "BatchReader.h"
#include "ConsoleTranscript.h"
#include "ConsoleWindow.h"
#include "Utf8Decoder.h"
#include "Utf8StreamWriter.h"
#include "GeneralParser.h"

namespace {

using Lines = std::vector<std::u32string>;

// A refusal's format, English or translated, filled with its arguments: in
// turn, by position for a translation that reorders them, % doubled kept single.
TEST(RefusalFormatTest, FillsArgumentsInTurnOrByPosition) {
    const std::vector<std::string> arguments{"'+'", "'='"};
    const struct {
        const char* format;
        std::string filled;
    } cases[] = {
        {"empty term between %s and %s", "empty term between '+' and '='"},
        {"%2$s, then %1$s", "'=', then '+'"},
        {"100%% and %s", "100% and '+'"},
        {"no arguments", "no arguments"},
        {"%s %s %s", "'+' '=' %s"},  // one too many directives stays as written
        {"trailing %", "trailing %"},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralParser::Fill(c.format, arguments), c.filled) << c.format;
    // The English message is the format filled in.
    const GeneralParser::Outcome parsed = GeneralParser::Parse(U"A + + B = C", {});
    ASSERT_FALSE(parsed.puzzle);
    EXPECT_EQ(parsed.refusal.message, GeneralParser::Fill(parsed.refusal.format, parsed.refusal.arguments));
    EXPECT_EQ(parsed.refusal.arguments, (std::vector<std::string>{"'+'", "'+'"}));
}

struct DecodeCase {
    // The bytes are a std::string, so a case can hold a NUL by giving its length, as in
    // std::string("a\0b", 3); a plain literal would end at the NUL.
    std::string bytes;
    bool valid;
    // Compared only when valid is true; refused cases leave it empty, and what the decoder leaves
    // in its output then is not checked.
    std::u32string text;
};

class Utf8DecoderTest : public testing::TestWithParam<DecodeCase> {};

// Valid UTF-8 comes out in NFC; every kind of invalid sequence is refused.
TEST_P(Utf8DecoderTest, DecodesToNfcOrRefuses) {
    const DecodeCase& c = GetParam();
    Utf8Decoder decoder;
    std::u32string out;
    ASSERT_EQ(decoder.Decode(c.bytes, out), c.valid);
    if (c.valid) {
        EXPECT_EQ(out, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8DecoderTest,
    testing::Values(DecodeCase{"", true, U""}, DecodeCase{"send", true, U"send"},
                    DecodeCase{"удар", true, U"удар"}, DecodeCase{"\xf0\x9f\x98\x80", true, U"\U0001F600"},
                    DecodeCase{std::string("a\0b", 3), true, std::u32string(U"a\0b", 3)},
                    DecodeCase{"\xd0\xb8\xcc\x86", true, U"й"},           // и + combining breve
                    DecodeCase{"e\xcc\x81", true, U"\u00e9"},             // e + combining acute
                    DecodeCase{"\xe1\x84\x80\xe1\x85\xa1", true, U"\uac00"},  // Hangul jamo
                    DecodeCase{"\xef\xac\x81", true, U"\ufb01"},          // a compatibility ligature stays
                    DecodeCase{"\xff", false, U""}, DecodeCase{"a\xfe", false, U""},
                    DecodeCase{"\x80", false, U""},                      // stray continuation byte
                    DecodeCase{"\xd0", false, U""},                      // truncated
                    DecodeCase{"\xc0\xaf", false, U""},                  // overlong
                    DecodeCase{"\xed\xa0\x80", false, U""},              // surrogate
                    DecodeCase{"\xf4\x90\x80\x80", false, U""}));        // above U+10FFFF

std::string ReadBack(std::FILE* f) {
    // Rewinding flushes what was written and moves to the start, so the stream must be open for
    // both writing and reading, as one from tmpfile is.
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    return text;
}

// Lines come out as UTF-8 with '\n', also a line larger than the writer's buffer.
TEST(Utf8StreamWriterTest, WritesUtf8Lines) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Each ж takes two bytes in UTF-8, so this one line is 200,000 bytes before its line break.
    const std::u32string wide(100000, U'ж');
    {
        Utf8StreamWriter writer(f);
        EXPECT_TRUE(writer.WriteLine(U" 8126"));
        EXPECT_TRUE(writer.WriteLine(U""));
        EXPECT_TRUE(writer.WriteLine(U"всего решений: \U0001F600"));
        EXPECT_TRUE(writer.WriteLine(wide));
        EXPECT_TRUE(writer.Flush());
        EXPECT_FALSE(writer.Failed());
    }
    std::string expected = " 8126\n\nвсего решений: \xf0\x9f\x98\x80\n";
    for (int i = 0; i < 100000; ++i) expected += "ж";
    EXPECT_EQ(ReadBack(f), expected + "\n");
    std::fclose(f);
}

// A full device is reported with its errno, and nothing is written after it.
TEST(Utf8StreamWriterTest, KeepsFirstWriteError) {
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    Utf8StreamWriter writer(f);
    // The line succeeds because it is only buffered; the device refuses the bytes at the flush
    // below, which is where ENOSPC first appears.
    EXPECT_TRUE(writer.WriteLine(U"a"));
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Error(), ENOSPC);
    EXPECT_FALSE(writer.WriteLine(U"b"));
    EXPECT_EQ(writer.Error(), ENOSPC);
    std::fclose(f);
}

// A copy of one reader entry that outlives the reader. For a malformed line the words are empty
// and op is '?', so only line and error carry meaning.
struct BatchEntry {
    long line;
    bool wellFormed;
    std::u32string word1, word2, word3;
    char32_t op;
    std::string error;
};

std::vector<BatchEntry> ReadBatch(const std::string& input) {
    const int fd = memfd_create("batch-reader-test", MFD_CLOEXEC);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // Writing left the offset at the end of the memory file; without this seek the reader would
    // see no input at all.
    lseek(fd, 0, SEEK_SET);
    std::vector<BatchEntry> entries;
    BatchReader reader(fd);
    BatchReader::Entry e;
    while (reader.Next(e)) {
        // The same entry object is passed to each Next call, so its contents are copied out here,
        // and the puzzle is read only when the line is well formed.
        entries.push_back({e.line, e.wellFormed, e.wellFormed ? e.puzzle.word1 : U"", e.wellFormed ? e.puzzle.word2 : U"",
                           e.wellFormed ? e.puzzle.word3 : U"", e.wellFormed ? e.puzzle.op : U'?', e.error});
    }
    // The loop ends on a false Next, which alone does not show that the input was read to its end;
    // a zero error does.
    EXPECT_EQ(reader.Error(), 0);
    close(fd);
    return entries;
}

// Line numbers count skipped lines; '=' is optional; blanks are spaces and tabs; words come in NFC.
TEST(BatchReaderTest, ReadsPuzzlesAndNumbersLines) {
    const std::vector<BatchEntry> entries = ReadBatch(
        "# header\n\nsend + more = money\n \t \nab\t-\t ab ab\r\n#x\nи\xcc\x86 x a\x01 b\na / b\n"
        "a + b c d\na = b c\na ^ b c\n a\xff + b c\nlast * b c");
    // Must stop the test on a mismatch, since the checks below index entries up to 8.
    ASSERT_EQ(entries.size(), 9u);
    const auto puzzle = [](const BatchEntry& e, long line, std::u32string w1, char32_t op, std::u32string w2,
                           std::u32string w3) {
        EXPECT_EQ(e.line, line);
        EXPECT_TRUE(e.wellFormed) << e.error;
        EXPECT_EQ(e.word1, w1);
        EXPECT_EQ(e.op, op);
        EXPECT_EQ(e.word2, w2);
        EXPECT_EQ(e.word3, w3);
    };
    const auto malformed = [](const BatchEntry& e, long line, const std::string& error) {
        EXPECT_EQ(e.line, line);
        EXPECT_FALSE(e.wellFormed);
        EXPECT_EQ(e.error, error);
    };
    puzzle(entries[0], 3, U"send", U'+', U"more", U"money");
    puzzle(entries[1], 5, U"ab", U'-', U"ab", U"ab");
    // A control character inside a word is the preparation's to refuse.
    puzzle(entries[2], 7, U"й", U'x', U"a\x01", U"b");
    malformed(entries[3], 8, "expected WORD1 OP WORD2 [=] WORD3, found 3 fields");
    malformed(entries[4], 9, "expected '=' before WORD3");
    malformed(entries[5], 10, "OP must be one of + - * / x");
    malformed(entries[6], 11, "OP must be one of + - * / x");
    malformed(entries[7], 12, "WORD1 is not valid UTF-8");
    puzzle(entries[8], 13, U"last", U'*', U"b", U"c");
}

// A sink that takes a few lines and then fails, like a pipe whose reader went away.
class FailingSink : public LineSink {
public:
    explicit FailingSink(int accepted) : left_(accepted) {}
    bool WriteLine(std::u32string_view line) override {
        if (left_ == 0) return false;
        --left_;
        lines.emplace_back(line);
        return true;
    }
    Lines lines;

private:
    int left_;
};

// A lost line stops the run at once instead of searching on for nobody.
TEST(ConsoleWindowTest, FailedLineStopsRun) {
    FailingSink sink(6);
    ConsoleWindow window(sink);
    // Here a must be 1 and the other seven letters can take many digit choices, so an unbroken run
    // would print far more than six lines. The result is nullopt because a lost line is not a
    // refusal of the puzzle.
    EXPECT_EQ(window.Solve(ConsolePuzzle{U"a", U'x', U"bcdefgh", U"bcdefgh"}, false), std::nullopt);
    EXPECT_EQ(sink.lines.size(), 6u);
    EXPECT_FALSE(window.TimerEnabled());
}

// One window solves puzzle after puzzle with the transcripts fresh windows give.
TEST(ConsoleWindowTest, ReusedWindowGivesFreshTranscripts) {
    // The order mixes outcomes and directions: the second puzzle has ten different letters and is
    // refused, the last has no solution, and solvable ones follow the refusal, so state left by
    // any run could show in the next.
    const std::vector<std::pair<ConsolePuzzle, bool>> puzzles = {
        {{U"удар", U'+', U"удар", U"драка"}, true}, {{U"abcde", U'+', U"fghij", U"a"}, false},
        {{U"ab", U'+', U"ab", U"cb"}, true},        {{U"abc", U'/', U"d", U"ab"}, false},
        {{U"a", U'x', U"bcd", U"bcd"}, false},      {{U"ab", U'-', U"ab", U"ab"}, true}};
    // A limit far above the number of lines these puzzles produce, so this sink does not fail
    // during the test.
    FailingSink reusedSink(1 << 30);
    ConsoleWindow reused(reusedSink);
    Lines fresh;
    for (const auto& [puzzle, down] : puzzles) {
        const ConsoleTranscript one = SolveInMemory(puzzle.word1, puzzle.op, puzzle.word2, puzzle.word3, down);
        EXPECT_EQ(reused.Solve(puzzle, down), one.refusal);
        fresh.insert(fresh.end(), one.transcript.begin(), one.transcript.end());
    }
    // Comparing the joined transcripts also catches a line that is missing, repeated or written
    // under the wrong puzzle.
    EXPECT_EQ(reusedSink.lines, fresh);
}

}  // namespace
