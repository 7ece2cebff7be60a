#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "ConsolePuzzle.h"
#include "ConsolePuzzleReader.h"

// Reads the puzzles of a batch, one a line: WORD1 OP WORD2 [=] WORD3, fields
// separated by spaces or tabs. Empty lines (or only spaces and tabs) and lines
// starting with '#' are skipped; a line ending in CR LF counts as ending in LF.
// Only one line is held at a time.
class BatchReader {
public:
    struct Entry {
        long line = 0;          // 1-based line number in the input
        bool wellFormed = false;
        ConsolePuzzle puzzle;   // when wellFormed
        std::string error;      // what is wrong, otherwise
    };

    explicit BatchReader(std::FILE* input);
    ~BatchReader();
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // Reads on to the next line that is not skipped; false at the end of the
    // input or on a read error.
    bool Next(Entry& entry);

    // The errno value of a read error, 0 when the input simply ended.
    int Error() const { return error_; }

private:
    bool Parse(std::string_view text, Entry& entry);

    std::FILE* input_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    long line_ = 0;
    int error_ = 0;
    ConsolePuzzleReader reader_;
};
