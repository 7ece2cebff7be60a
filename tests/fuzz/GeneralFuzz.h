#pragma once

#include <cstddef>
#include <cstdint>

// Parses arbitrary bytes as a general puzzle and aborts when the parser or the
// solver breaks one of their promises: a refusal's column outside the text, a
// malformed parse, a reported solution that does not hold, or, for a puzzle
// small enough to try every assignment of digits, a solution set other than
// the one an exhaustive search finds.
//
// The first byte picks the base (its low seven bits; base 10 for most values)
// and whether words may begin with 0 (its high bit); every further byte is one
// code point, read as Latin-1. Larger puzzles are solved under a small budget.
void FuzzGeneralOnce(const std::uint8_t* data, std::size_t size);
