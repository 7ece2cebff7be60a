#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "Limits.h"
#include "PreparedPuzzle.h"

// Where a run stands: the candidate last tested (the start bound before the
// first test), how many candidates the run has tested, and whether the start
// bound is still to be tested.
struct Cursor {
    std::array<char32_t, kMaxLetters> chars{};
    int length = 0;
    std::int32_t tested = 0;
    bool startPending = true;

    std::u32string_view Candidate() const { return {chars.data(), static_cast<std::size_t>(length)}; }

    // A cursor at the start bound of `puzzle`, nothing tested.
    static Cursor AtStart(const PreparedPuzzle& puzzle);
};

inline Cursor Cursor::AtStart(const PreparedPuzzle& puzzle) {
    Cursor cursor;
    cursor.length = static_cast<int>(puzzle.start.size());
    std::copy(puzzle.start.begin(), puzzle.start.end(), cursor.chars.begin());
    return cursor;
}
