#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CandidateRank.h"
#include "DigitSet.h"
#include "Operator.h"
#include "Cursor.h"
#include "Limits.h"
#include "PreparedPuzzle.h"
#include "SearchOutcome.h"

// The walking search: visits every candidate in order, one addition and one
// comparison each. It is the candidate search for puzzles whose columns give the
// solution finder no hold, and the reference the solution-first search is held to.
// A call moves a cursor of a prepared puzzle on: it tests up to `budget`
// candidates after the cursor's (from that one itself while its start bound is
// pending), stopping early after a solution or at the end bound. The object
// only caches the per-letter place weights of the words, so any number of calls,
// restarts and operator changes may be mixed freely.
class WalkingSearch {
public:
    // The cursor holds a candidate of the puzzle, as Cursor::AtStart and every
    // call leave it.
    SearchOutcome Search(const PreparedPuzzle& puzzle, Cursor& cursor, std::int32_t budget);

private:
    void RefreshWeights(const PreparedPuzzle& puzzle);

    template <bool Down, Operator Op>
    std::int32_t Walk(const PreparedPuzzle& puzzle, Cursor& cursor, std::int32_t limit, bool fromStart,
                      bool& solution);

    void BuildTailTable();
    int TailIndex(std::uint32_t freeDigits, const int* tail) const;

    void WriteDigits(Cursor& cursor) const;

    // Cache key of the weights.
    std::array<std::u32string, 3> words_;
    std::u32string letters_;
    bool weightsReady_ = false;

    int letterCount_ = 0;
    CandidateRank rank_;  // counts the candidates left to the end bound
    // Place weight of each letter in each word: word r = sum of weight_[r][k] * digit_k.
    std::array<std::array<std::int64_t, kMaxLetters>, 3> weight_{};
    std::array<std::int64_t, kMaxLetters> plusWeight_{};   // first + second - result
    std::array<std::int64_t, kMaxLetters> minusWeight_{};  // first - second - result
    std::array<int, kMaxLetters> digit_{};

    // The last one or two digits of a candidate (the tail) run through every
    // arrangement of the digits the levels above leave free. For each such set of
    // free digits the table lists the arrangements in ascending order with their
    // contributions to the sums, so the walk over them is a loop of additions.
    enum TailSum { kPlus, kMinus, kWord1, kWord2, kWord3, kTailSums };
    int tailLength_ = 0;
    int tailSize_ = 0;                          // arrangements per set of free digits
    std::array<std::int32_t, digits::kSets> tailStart_{};  // first entry of each free-digit set
    std::array<std::vector<std::int64_t>, kTailSums> tailSum_;
    std::vector<std::uint8_t> tailDigits_;      // tailLength_ digits per entry
};
