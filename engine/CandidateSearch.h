#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CandidateRank.h"
#include "SearchOutcome.h"
#include "SearchState.h"
#include "SolutionFinder.h"
#include "WalkingSearch.h"

class Series;

// The resumable candidate search. A call tests up to `budget` candidates after
// Current (from Current itself while StartPending says the run's start bound is
// still to be tested), in numeric order upwards or in countdown, stopping early
// after a solution or at the end bound, and leaves in TSearchState what testing
// the candidates one by one leaves there: Current, Tested, Scratch,
// Number1..Number3 and Found of the last candidate tested.
//
// It finds the solutions first (SolutionFinder) and then counts its way through
// the candidates between them (CandidateRank), so a call costs the same whatever
// its budget. The solutions are found again whenever the words, the letters or
// the operator change between calls. A puzzle whose columns give the finder no
// hold is searched by walking every candidate (WalkingSearch) instead.
//
// Many calls in a row with nothing else touching the state in between (a slice
// of a run) are a Series, which holds the candidate between them.
class CandidateSearch {
public:
    // One call: a series of one.
    SearchOutcome Search(TSearchState& s, std::int32_t budget);

private:
    friend class Series;

    // Reads the puzzle again when it changed since the last series.
    void PrepareFor(const TSearchState& s);
    bool PuzzleChanged(const TSearchState& s) const;
    void Prepare(const TSearchState& s);
    bool ReadEnd(std::int32_t endValue);
    bool ReadCurrent(const std::u32string& current, std::int32_t& rank) const;
    // Inline: a series asks at every call, and nearly every puzzle has none.
    bool NearMissBetween(std::int32_t low, std::int32_t high) const {
        const std::vector<std::int32_t>& misses = finder_.NearMisses();
        if (misses.empty()) return false;
        const auto it = std::lower_bound(misses.begin(), misses.end(), low);
        return it != misses.end() && *it <= high;
    }

    // The puzzle the caches below belong to.
    std::u32string word1_, word2_, word3_, letters_, op_;
    bool prepared_ = false;
    bool searchable_ = false;  // a puzzle a call can search at all
    bool walk_ = false;        // the finder gave up: walk the candidates instead

    WalkingSearch walking_;
    SolutionFinder finder_;
    CandidateRank rank_;
    int letterCount_ = 0;
    SolutionFinder::Puzzle puzzle_;
    int lastK_ = 0;  // what substituting the third word leaves in K and P
    int lastP_ = 0;

    // The end bound as positions: the last candidate upwards, the last in countdown.
    std::int32_t endValue_ = 0;
    bool endRead_ = false;
    bool endUsable_ = false;
    std::int32_t endHigh_ = 0;
    std::int32_t endLow_ = 0;
};
