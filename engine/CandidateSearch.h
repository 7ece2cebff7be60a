#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SearchState.h"

// How a budgeted search call ended.
enum class SearchEnd {
    SolutionFound,  // the last candidate tested solves the equation
    BudgetSpent,    // as many candidates as asked for were tested
    EndReached,     // no candidate is left before the end bound
};

struct SearchOutcome {
    SearchEnd end;
    std::int32_t tested;  // candidates tested by this call
};

// The fast, resumable candidate search. A call advances and tests up to `budget`
// candidates from Current, in exactly the order of the single-step operations of
// Candidate.h, stopping early after a solution or at the end bound. Between calls
// everything lives in TSearchState: Current, Tested, Scratch, Number1..Number3 and
// Found hold what the last tested candidate left there. The object only caches
// the per-letter place weights of the words, so any number of calls, restarts and
// operator changes may be mixed freely.
class CandidateSearch {
public:
    SearchOutcome Search(TSearchState& s, std::int32_t budget);

private:
    enum class OpKind { Plus, Minus, Times, Divide };

    bool FastPathApplies(const TSearchState& s) const;
    void RefreshWeights(const TSearchState& s);
    SearchOutcome SearchSlowly(TSearchState& s, std::int32_t budget);
    SearchOutcome SearchFast(TSearchState& s, std::int32_t budget);

    template <bool Down, OpKind Op>
    std::int32_t Walk(TSearchState& s, std::int32_t limit, bool& solution);

    void BuildTailTable();
    int TailIndex(std::uint32_t freeDigits, const int* tail) const;

    void WriteCurrent(TSearchState& s) const;
    bool TestCurrentAsText(TSearchState& s) const;

    // Cache key of the weights.
    std::u32string word1_, word2_, word3_, letters_;
    bool weightsReady_ = false;

    int letterCount_ = 0;
    // Place weight of each letter in each word: Word_r = sum of weight_[r][k] * digit_k.
    std::array<std::array<std::int64_t, 10>, 3> weight_{};
    std::array<std::int64_t, 10> plusWeight_{};   // Word1 + Word2 - Word3
    std::array<std::int64_t, 10> minusWeight_{};  // Word1 - Word2 - Word3
    std::array<int, 10> digit_{};

    // The last one or two digits of a candidate (the tail) run through every
    // arrangement of the digits the levels above leave free. For each such set of
    // free digits the table lists the arrangements in ascending order with their
    // contributions to the sums, so the walk over them is a loop of additions.
    enum TailSum { kPlus, kMinus, kWord1, kWord2, kWord3, kTailSums };
    int tailLength_ = 0;
    int tailSize_ = 0;                          // arrangements per set of free digits
    std::array<std::int32_t, 1024> tailStart_{};  // first entry of each free-digit set
    std::array<std::vector<std::int64_t>, kTailSums> tailSum_;
    std::vector<std::uint8_t> tailDigits_;      // tailLength_ digits per entry
};
