#include <gtest/gtest.h>

#include <pty.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "LineReader.h"

namespace {

using Result = LineReader::Result;
constexpr std::size_t kMost = LineReader::kMostLineBytes;
const std::string kMark = "\xEF\xBB\xBF";

// What one call of Next() gave: its result, the line's number and text.
struct Read {
    Result result;
    long number;
    std::string text;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
    *os << "{" << static_cast<int>(r.result) << ", " << r.number << ", ";
    if (r.text.size() > 40) *os << r.text.size() << " bytes}"; else *os << "\"" << r.text << "\"}";
}

std::vector<Read> ReadAll(int fd) {
    LineReader reader(fd);
    std::vector<Read> reads;
    for (;;) {
        const Result r = reader.Next();
        reads.push_back({r, r == Result::End ? 0 : reader.Number(), std::string(reader.Text())});
        if (r == Result::End || r == Result::Failed) return reads;
    }
}

// The input as a file in memory, read back in whole blocks.
std::vector<Read> ReadFromFile(const std::string& input) {
    const int fd = memfd_create("line-reader-test", MFD_CLOEXEC);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    lseek(fd, 0, SEEK_SET);
    std::vector<Read> reads = ReadAll(fd);
    close(fd);
    return reads;
}

// The input through a pipe, a byte or a few at a time, so lines and the
// byte-order mark come in pieces.
std::vector<Read> ReadFromTrickle(const std::string& input) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t piece = input.size() < 100 ? 1 : 4093;
            const ssize_t n = write(ends[1], input.data() + at, std::min(piece, input.size() - at));
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        close(ends[1]);
    });
    std::vector<Read> reads = ReadAll(ends[0]);
    writer.join();
    close(ends[0]);
    return reads;
}

struct LinesCase {
    const char* name;
    std::string input;
    std::vector<Read> reads;
};

class LineReaderTest : public testing::TestWithParam<LinesCase> {};

// Line breaks, the byte-order mark and the length limit, read whole or in pieces.
TEST_P(LineReaderTest, SplitsLines) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(ReadFromFile(c.input), c.reads);
    EXPECT_EQ(ReadFromTrickle(c.input), c.reads);
}

const Read kEnd{Result::End, 0, ""};

INSTANTIATE_TEST_SUITE_P(
    Inputs, LineReaderTest,
    testing::Values(
        LinesCase{"empty", "", {kEnd}},
        LinesCase{"breaks", "a\nb\r\n\n c \r\nlast",
                  {{Result::Line, 1, "a"}, {Result::Line, 2, "b"}, {Result::Line, 3, ""}, {Result::Line, 4, " c "},
                   {Result::Line, 5, "last"}, kEnd}},
        LinesCase{"one empty line", "\n", {{Result::Line, 1, ""}, kEnd}},
        LinesCase{"mark before a comment", kMark + "# c\r\nab + ab cb\n",
                  {{Result::Line, 1, "# c"}, {Result::Line, 2, "ab + ab cb"}, kEnd}},
        // Only one mark, and only at the very start, is taken off.
        LinesCase{"marks kept after the first", kMark + kMark + "a\n" + kMark + "b",
                  {{Result::Line, 1, kMark + "a"}, {Result::Line, 2, kMark + "b"}, kEnd}},
        LinesCase{"only a mark", kMark, {{Result::Line, 1, ""}, kEnd}},
        LinesCase{"part of a mark", "\xEF\xBB" "a\n", {{Result::Line, 1, "\xEF\xBB" "a"}, kEnd}},
        // The limit counts the line without its break and without the mark.
        LinesCase{"longest line", kMark + std::string(kMost, 'x') + "\r\nok",
                  {{Result::Line, 1, std::string(kMost, 'x')}, {Result::Line, 2, "ok"}, kEnd}},
        LinesCase{"one byte too long", "a\n" + std::string(kMost + 1, 'x') + "\nb\n",
                  {{Result::Line, 1, "a"}, {Result::TooLong, 2, ""}, {Result::Line, 3, "b"}, kEnd}},
        LinesCase{"one byte too long before CR LF", std::string(kMost + 1, 'x') + "\r\nb",
                  {{Result::TooLong, 1, ""}, {Result::Line, 2, "b"}, kEnd}},
        LinesCase{"far too long between good ones", "a\n" + std::string(3 * kMost, 'x') + "\nb\n",
                  {{Result::Line, 1, "a"}, {Result::TooLong, 2, ""}, {Result::Line, 3, "b"}, kEnd}},
        LinesCase{"far too long at the end", "a\n" + std::string(3 * kMost, 'x'),
                  {{Result::Line, 1, "a"}, {Result::TooLong, 2, ""}, kEnd}}),
    [](const testing::TestParamInfo<LinesCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

// A read that fails (a terminal whose other side has closed) is a failure in
// the next line, not the end of the input, and stays one.
TEST(LineReaderFailureTest, FailedReadIsNotTheEnd) {
    int master = -1, terminal = -1;
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &terminal, nullptr, &raw, nullptr), 0);
    ASSERT_EQ(write(terminal, "a\n", 2), 2);
    LineReader reader(master);
    ASSERT_EQ(reader.Next(), Result::Line);
    EXPECT_EQ(reader.Text(), "a");
    close(terminal);
    EXPECT_EQ(reader.Next(), Result::Failed);
    EXPECT_EQ(reader.Number(), 2);
    EXPECT_EQ(reader.Error(), EIO);
    EXPECT_EQ(reader.Next(), Result::Failed);
    close(master);
}

// The reader says when it is about to wait for input, and only then.
TEST(LineReaderWaitTest, CallsHandlerBeforeWaiting) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "a\nb\n", 4), 4);
    LineReader reader(ends[0]);
    int waits = 0;
    // Ending the input from the handler lets the read that would wait return.
    reader.BeforeWaiting([&] {
        ++waits;
        close(ends[1]);
    });
    ASSERT_EQ(reader.Next(), Result::Line);
    ASSERT_EQ(reader.Next(), Result::Line);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(reader.Next(), Result::End);
    EXPECT_EQ(waits, 1);
    close(ends[0]);
}

}  // namespace
