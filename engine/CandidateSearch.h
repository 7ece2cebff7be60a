#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CandidateRank.h"
#include "CandidateRankTables.h"
#include "Text.h"
#include "SearchOutcome.h"
#include "SearchState.h"
#include "SolutionFinder.h"
#include "WalkingSearch.h"

// The resumable candidate search. A call tests up to `budget` candidates after
// Current (from Current itself while StartPending says the run's start bound is
// still to be tested), in numeric order upwards or in countdown, stopping early after a
// solution or at the end bound, and leaves in TSearchState what testing the
// candidates one by one leaves there: Current, Tested, Scratch, Number1..Number3
// and Found of the last candidate tested.
//
// It finds the solutions first (SolutionFinder) and then counts its way through
// the candidates between them (CandidateRank), so a call costs the same whatever
// its budget. The solutions are found again whenever the words, the letters or
// the operator change between calls. A puzzle whose columns give the finder no
// hold is searched by walking every candidate (WalkingSearch) instead.
//
// A caller that makes many calls in a row with nothing else touching the state
// in between (the run control within one slice) makes them a series: Begin
// first, Continue for the calls after it, Settle at the end. Begin reads the
// state as Search does; Continue takes the puzzle, Current and the end bound to
// be as the call before left them. Both write only Current and Tested, except
// at a solution, where they write everything; Settle brings the other texts and
// Found up to the last candidate tested. Until then those are stale; Search
// settles a series left open before it starts.
class CandidateSearch {
public:
    SearchOutcome Search(TSearchState& s, std::int32_t budget);

    SearchOutcome Begin(TSearchState& s, std::int32_t budget);
    SearchOutcome Continue(TSearchState& s, std::int32_t budget);
    void Settle(TSearchState& s);

private:
    SearchOutcome Start(TSearchState& s, std::int32_t budget, bool settled);
    SearchOutcome ContinueSlowly(TSearchState& s, std::int32_t budget);
    SearchOutcome SearchFrom(TSearchState& s, std::int32_t budget, std::int32_t from, std::size_t atOrBelow,
                             bool settled);
    bool PuzzleChanged(const TSearchState& s) const;
    bool GoingOn(const std::u32string& current) const;
    void Prepare(const TSearchState& s);
    bool ReadEnd(std::int32_t endValue);
    bool ReadCurrent(const std::u32string& current, std::int32_t& rank) const;
    // Writes the texts of the candidate in left_, in whole pieces or, right
    // after left_ was stored a character at a time, a character at a time.
    void WriteCandidate(TSearchState& s, bool solution, bool nearMissPassed, bool byCharacter = false);
    void WriteTexts(TSearchState& s, bool byCharacter);
    void WriteLeft(std::u32string& text, bool byCharacter) const;
    // Whether a word of the candidate in left_ begins with 0.
    bool LeadingZero() const {
        return left_[lead_[0]] == U'0' || left_[lead_[1]] == U'0' || left_[lead_[2]] == U'0';
    }
    void FindQuietStretch();
    // No candidate left to go on from.
    void Forget() {
        leftRank_ = -1;
        quietAbove_ = 0;
        quietBelow_ = -2;
    }
    bool NearMissBetween(std::int32_t low, std::int32_t high) const;

    // The puzzle the caches below belong to.
    std::u32string word1_, word2_, word3_, letters_, op_;
    bool prepared_ = false;
    bool searchable_ = false;  // a puzzle a call can search at all
    bool walk_ = false;        // the finder gave up: walk the candidates instead

    WalkingSearch walking_;
    SolutionFinder finder_;
    CandidateRank rank_;
    int letters_count_ = 0;
    SolutionFinder::Puzzle puzzle_;
    int lastK_ = 0;  // what substituting the third word leaves in K and P
    int lastP_ = 0;

    // The end bound as positions: the last candidate upwards, the last in countdown.
    std::int32_t endValue_ = 0;
    bool endRead_ = false;
    bool endUsable_ = false;
    std::int32_t endHigh_ = 0;
    std::int32_t endLow_ = 0;

    // The candidate the last call left (its text, its position, or -1) and the
    // number of solutions at or below it, so that a run going on from there needs
    // no reading and no search.
    std::array<char32_t, 12> left_{};  // room for CandidateRank::UnrankChars
    std::int32_t leftRank_ = -1;
    std::size_t solutionsAtOrBelow_ = 0;
    // What Continue has left for Settle: the texts other than Current, and
    // whether a candidate tested since the last full write cleared Found.
    bool unsettled_ = false;
    bool foundCleared_ = false;
    // Around the candidate left, the nearest positions above and below where a
    // call has more to do than count (a solution, a near miss, the end bound);
    // between them Continue only moves. Empty when no candidate is left (or the
    // puzzle is walked or cannot be searched), so that Continue needs no other test.
    std::int32_t quietAbove_ = 0;
    std::int32_t quietBelow_ = -2;
    std::size_t solutionsBelowLeft_ = 0;  // solutions below the candidate left
    // The letters that begin a word, for the leading-zero test.
    std::array<int, 3> lead_{};
    // A word whose letters follow one another from a letter 4k is that stretch
    // of the candidate: its first letter, or -1.
    std::array<int, 3> run_{};
};

// Inline, since the run control calls it for nearly every report point: the
// common case only counts to the next point and unranks it; everything else
// (a solution, a near miss or the end in reach, no candidate to go on from)
// takes the long way.
inline SearchOutcome CandidateSearch::Continue(TSearchState& s, std::int32_t budget) {
    const auto n = static_cast<std::size_t>(letters_count_);
    // Positions stay below 2^22 and budgets below 2^30: no overflow.
    const std::int32_t to = s.Down ? leftRank_ - budget : leftRank_ + budget;
    const std::int32_t room = s.Down ? leftRank_ - quietBelow_ : quietAbove_ - leftRank_;
    if (budget <= 0 || budget >= room || s.Current.size() != n || s.StartPending) return ContinueSlowly(s, budget);
    rank_.UnrankChars(to, left_.data());
    text::CopyChars(s.Current.data(), left_.data(), n);
    unsettled_ = true;
    foundCleared_ = foundCleared_ || !LeadingZero();
    s.Tested += budget;
    leftRank_ = to;
    // Moving down leaves behind a solution the last call stopped at.
    if (s.Down) solutionsAtOrBelow_ = solutionsBelowLeft_;
    return {SearchEnd::BudgetSpent, budget};
}
