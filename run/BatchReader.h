#pragma once

#include <functional>
#include <string>

#include "ConsolePuzzle.h"
#include "ConsolePuzzleReader.h"
#include "BatchLines.h"

// Reads the puzzles of a batch, one a line: WORD1 OP WORD2 [=] WORD3, fields
// separated by spaces or tabs. Lines come from BatchLines, which skips blank
// lines and comments, so only one is held at a time and one too long is
// refused as malformed.
class BatchReader {
public:
    struct Entry {
        long line = 0;          // 1-based line number in the input
        bool wellFormed = false;
        ConsolePuzzle puzzle;   // when wellFormed
        std::string error;      // what is wrong, otherwise
    };

    // Reads from `fd`, which the caller closes.
    explicit BatchReader(int fd);

    // Reads on to the next line that is not skipped; false at the end of the
    // input or on a read error.
    bool Next(Entry& entry);

    // The errno value of a read error, 0 when the input simply ended.
    int Error() const { return lines_.Error(); }

    // The line a read error happened in.
    long FailedLine() const { return lines_.Number(); }

    // Called before a read that would wait for more input.
    void BeforeWaiting(std::function<void()> handler) { lines_.BeforeWaiting(std::move(handler)); }

private:
    bool Parse(std::string_view text, Entry& entry);

    BatchLines lines_;
    ConsolePuzzleReader reader_;
};
