#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Reads text one line at a time from a file descriptor, in bounded memory.
// A line ends at LF; CR LF counts as LF, and one UTF-8 byte-order mark at the
// very start of the input is skipped. A line longer than kMostLineBytes is
// reported as such as soon as it passes the limit, and none of it is held: the
// next call skips to the end of that line. A failed read is reported as a
// failure, never as the end of the input.
class LineReader {
public:
    static constexpr std::size_t kMostLineBytes = std::size_t{1} << 20;

    enum class Result {
        Line,     // Text() holds the line
        TooLong,  // the line passed kMostLineBytes
        End,      // the input has ended
        Failed,   // a read failed: Error() says why
    };

    // Reads from `fd`, which stays open: closing it is the caller's business.
    explicit LineReader(int fd);

    Result Next();

    // The line Next() returned, without its line break. Valid until the next call.
    std::string_view Text() const { return text_; }

    // The 1-based number of the line last returned, or of the line a read failed in.
    long Number() const { return number_; }

    // The errno value of a failed read.
    int Error() const { return error_; }

    // Called before a read that would wait for more input, so that whatever is
    // owed for the lines so far can be written out first.
    void BeforeWaiting(std::function<void()> handler) { beforeWaiting_ = std::move(handler); }

private:
    bool Fill();
    Result Finish(std::string_view line);
    Result Failure(int error);

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // unread bytes of buffer_ are [begin_, end_)
    std::size_t end_ = 0;
    std::string held_;       // the start of a line that crosses a read
    std::string_view text_;
    long number_ = 0;
    int error_ = 0;
    bool ended_ = false;
    bool skipping_ = false;  // the rest of a line too long is still to skip
    std::function<void()> beforeWaiting_;
};
