#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CandidateRank.h"
#include "DigitSet.h"
#include "Operator.h"
#include "SearchOutcome.h"
#include "SearchState.h"

// The walking search: visits every candidate in order, one addition and one
// comparison each. It is the candidate search for puzzles whose columns give the
// solution finder no hold, and the reference the solution-first search is held to.
// A call tests up to `budget` candidates after Current (from Current itself while
// StartPending says the run's start bound is still to be tested), stopping early
// after a solution or at the end bound; everything between calls lives in
// TSearchState.
// Current must be a candidate of the puzzle (as many distinct digits as Letters
// has characters), as preparation and every call leave it; any other state has
// no candidate left. The object only caches the per-letter place weights of the
// words, so any number of calls, restarts and operator changes may be mixed freely.
class WalkingSearch {
public:
    SearchOutcome Search(TSearchState& s, std::int32_t budget);

    // Whether the state is one a search call can go on from: a puzzle of 1 to 9
    // letters, words of 1 to 10 characters, a known operator, a candidate in
    // Current and an end bound of its length.
    static bool SearchableState(const TSearchState& s);

private:
    void RefreshWeights(const TSearchState& s);
    SearchOutcome SearchFast(TSearchState& s, std::int32_t budget);

    template <bool Down, Operator Op>
    std::int32_t Walk(TSearchState& s, std::int32_t limit, bool fromStart, bool& solution);

    void BuildTailTable();
    int TailIndex(std::uint32_t freeDigits, const int* tail) const;

    void WriteCurrent(TSearchState& s) const;
    bool TestCurrentAsText(TSearchState& s) const;

    // Cache key of the weights.
    std::u32string word1_, word2_, word3_, letters_;
    bool weightsReady_ = false;

    int letterCount_ = 0;
    CandidateRank rank_;  // counts the candidates left to the end bound
    // Place weight of each letter in each word: Word_r = sum of weight_[r][k] * digit_k.
    std::array<std::array<std::int64_t, CandidateRank::kMaxLength>, 3> weight_{};
    std::array<std::int64_t, CandidateRank::kMaxLength> plusWeight_{};   // Word1 + Word2 - Word3
    std::array<std::int64_t, CandidateRank::kMaxLength> minusWeight_{};  // Word1 - Word2 - Word3
    std::array<int, CandidateRank::kMaxLength> digit_{};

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
