#pragma once

#include <functional>
#include <string_view>

#include "LineReader.h"

// The lines of a batch that hold puzzles, in both modes: read through a
// LineReader, with blank lines (spaces and tabs only) and comments (lines whose
// first non-blank character is '#') skipped. A line too long is handed on as
// such, to be reported in its place.
class BatchLines {
public:
    // Reads from `fd`, which the caller closes.
    explicit BatchLines(int fd) : lines_(fd) {}

    // Reads on to the next line that is not skipped: true with Text() or
    // TooLong(), false at the end of the input or when a read fails.
    bool Next();

    std::string_view Text() const { return lines_.Text(); }
    bool TooLong() const { return tooLong_; }
    // The 1-based number of the line, or of the line a read failed in.
    long Number() const { return lines_.Number(); }
    // The errno value of a failed read, 0 when the input simply ended.
    int Error() const { return lines_.Error(); }

    // Called before a read that would wait for more input.
    void BeforeWaiting(std::function<void()> handler) { lines_.BeforeWaiting(std::move(handler)); }

    // Whether a line holds no puzzle: blank, or a comment.
    static bool Skipped(std::string_view line);

private:
    LineReader lines_;
    bool tooLong_ = false;
};
