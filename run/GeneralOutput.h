#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GeneralConsoleOptions.h"

// Writes one general puzzle's answer into a byte string, as text or as one
// line of JSON.
//
// Text: one line per solution, the letters in code-point order each with its
// digit, two spaces, and the puzzle with the digits put in; digits above 9 are
// a to z. Then the verdict: "no solution", "1 solution", "N solutions", or
// "N solutions (incomplete: stopped by --max)". In a batch the block starts
// with the puzzle's own line and ends with an empty line.
//
// JSON: {"line":N,"puzzle":"...","solutions":[{"A":1,...},...],"count":N,
// "complete":true,"seconds":0.000123}, "line" only in a batch and
// "solutions" not with --count.
class GeneralOutput {
public:
    // `puzzle` is the text as read (decoded), `letters` the puzzle's distinct
    // letters in the order the solver gives their digits; `line` is 0 for a
    // puzzle of the command line.
    GeneralOutput(const GeneralConsoleOptions& options, std::u32string_view puzzle, std::u32string_view letters,
                  long line);

    // A puzzle that was refused or could not be read, as one JSON object:
    // {"line":N,"puzzle":"...","error":"...","column":C}, "line" only in a
    // batch (`line` > 0), "puzzle" only when the line was held (`puzzle` not
    // null; the text as read, so that "column" counts its code points) and
    // "column" only when the message has one (`column` > 0).
    static void AppendJsonError(std::string& out, long line, const std::u32string* puzzle, std::string_view error,
                                int column);

    void Begin(std::string& out);
    // One digit per letter, in the order of `letters`.
    void Solution(std::string& out, std::span<const std::uint8_t> digits);
    void End(std::string& out, std::uint64_t count, bool complete, double seconds);

private:
    // A stretch of the equation: the text in literals_ from the previous
    // piece's end (or the start) to `end` as it stands, then a letter's digit
    // unless `letter` is -1. Eight bytes a letter written: a 1 MiB system
    // holds some 400,000.
    struct Piece {
        std::uint32_t end = 0;
        std::int32_t letter = -1;  // index into letters
    };

    void AppendText(std::string& out, std::span<const std::uint8_t> digits) const;
    void AppendJson(std::string& out, std::span<const std::uint8_t> digits);

    const GeneralConsoleOptions& options_;
    std::u32string puzzle_;  // trimmed, runs of spaces as one
    long line_;
    std::vector<int> byCodePoint_;      // letter indices, letters in code-point order
    std::vector<std::string> names_;    // each letter in UTF-8 (text) or as a JSON key
    std::string literals_;  // the equation's text between the letters, in UTF-8
    std::vector<Piece> pieces_;
    std::uint64_t written_ = 0;
};
