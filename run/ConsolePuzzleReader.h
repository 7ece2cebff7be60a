#pragma once

#include <string>
#include <string_view>

#include "ConsolePuzzle.h"
#include "Utf8Decoder.h"

// Builds console puzzles from the four texts as typed.
class ConsolePuzzleReader {
public:
    // The operators the console accepts; x is another way to write *.
    static constexpr std::string_view kOperators = "+-*/x";

    // False when a text is not valid UTF-8 or the operator is not one of
    // kOperators; `error` then says which, in a few words.
    bool Read(std::string_view word1, std::string_view op, std::string_view word2, std::string_view word3,
              ConsolePuzzle& puzzle, std::string& error);

    // Whether the last Read failed on a text that is not valid UTF-8.
    bool Undecodable() const { return undecodable_; }

private:
    bool undecodable_ = false;
    Utf8Decoder decoder_;
    std::u32string opText_;
};
