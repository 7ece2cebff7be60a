#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Limits.h"
#include "Operator.h"

// A puzzle as Prepare accepts it: everything a search of it reads, written once
// by Prepare.
struct PreparedPuzzle {
    std::array<std::u32string, 3> words;  // trimmed
    Operator op = Operator::Plus;
    // Each distinct character of the words once, in order of first appearance.
    std::u32string letters;
    // letterAt[r][k]: the letter (its place in `letters`) of the k-th character
    // of word r; a character outside the letters (the '$' mark) takes the first.
    std::array<std::array<std::uint8_t, kMaxWordLength>, 3> letterAt{};
    // The first candidate a run tests and the last, as digit strings.
    std::u32string start;
    std::u32string end;
    bool down = false;  // the run counts down

    int LetterCount() const { return static_cast<int>(letters.size()); }
    int Length(int word) const { return static_cast<int>(words[static_cast<std::size_t>(word)].size()); }
};
