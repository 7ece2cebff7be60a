/*
 * Turns the words, letters and operator of a puzzle into letter indices and positions, keeps them
 * between calls, and leaves the stepping to a Series. Prepare must come first: ReadEnd and
 * ReadCurrent work with the letter count and ranks it sets, and those belong to the puzzle only
 * when it is searchable. The end bound has a cache of its own, while Current is parsed at each
 * reading.
 */
#include "CandidateSearch.h"

#include <algorithm>
#include <cstring>

#include "Candidate.h"
#include "Series.h"

bool CandidateSearch::PuzzleChanged(const TSearchState& s) const {
    return !prepared_ || op_ != s.Op || letters_ != s.Letters || word1_ != s.Word1 || word2_ != s.Word2 ||
           word3_ != s.Word3;
}

void CandidateSearch::PrepareFor(const TSearchState& s) {
    if (PuzzleChanged(s)) Prepare(s);
}

void CandidateSearch::Prepare(const TSearchState& s) {
    word1_ = s.Word1;
    word2_ = s.Word2;
    word3_ = s.Word3;
    letters_ = s.Letters;
    op_ = s.Op;
    prepared_ = true;
    // The same end value falls on other positions under another letter count.
    endRead_ = false;

    // Current and the end bound are read by each call; here only the puzzle matters.
    const int n = static_cast<int>(s.Letters.size());
    const std::optional<Operator> op = ParseOperator(s.Op);
    searchable_ = n >= 1 && n <= CandidateRank::kMaxLength && op.has_value();
    if (op) puzzle_.op = *op;
    const std::u32string* words[3] = {&s.Word1, &s.Word2, &s.Word3};
    for (int r = 0; r < 3 && searchable_; ++r) {
        const int length = static_cast<int>(words[r]->size());
        if (length < 1 || length > SolutionFinder::kMaxWordLength) searchable_ = false;
    }
    // The texts are already stored, so an unsearchable puzzle is not examined again until it
    // changes; rank_ and puzzle_ keep older contents.
    if (!searchable_) return;

    letterCount_ = n;
    rank_ = CandidateRank(n);
    puzzle_.letters = n;
    for (int r = 0; r < 3; ++r) {
        puzzle_.length[r] = static_cast<int>(words[r]->size());
        for (int k = 0; k < puzzle_.length[r]; ++k) {
            const std::size_t found = s.Letters.find((*words[r])[k]);
            // A character outside the letter set (the '$' mark) takes the first digit.
            puzzle_.word[r][k] = static_cast<std::uint8_t>(found == std::u32string::npos ? 0 : found);
        }
    }
    const std::size_t last = s.Letters.find(s.Word3.back());
    lastK_ = puzzle_.length[2] + 1;
    lastP_ = last == std::u32string::npos ? 0 : static_cast<int>(last) + 1;

    // Walking costs about one step a candidate; a finder that needs more gives way.
    walk_ = !finder_.Find(puzzle_, rank_.Total());
}

bool CandidateSearch::ReadEnd(std::int32_t endValue) {
    if (endRead_ && endValue == endValue_) return endUsable_;
    endRead_ = true;
    endValue_ = endValue;
    int end[CandidateRank::kMaxLength] = {};
    endUsable_ = DigitsOfValue(endValue, letterCount_, end);
    if (endUsable_) {
        const std::int32_t atOrBelow = rank_.CountAtOrBelow(end);
        std::uint32_t used = 0;
        bool distinct = true;
        for (int i = 0; i < letterCount_; ++i) {
            distinct = distinct && !(used & (1u << end[i]));
            used |= 1u << end[i];
        }
        // With three letters, 102 has 73 strings at or below it, so both bounds are 72. 100
        // repeats a digit and has 72: upwards ends at 71 (098), countdown at 72 (102).
        endHigh_ = atOrBelow - 1;
        endLow_ = distinct ? atOrBelow - 1 : atOrBelow;
    }
    return endUsable_;
}

// Position of the candidate in Current; false when Current is not a candidate.
bool CandidateSearch::ReadCurrent(const std::u32string& current, std::int32_t& rank) const {
    const int n = letterCount_;
    if (static_cast<int>(current.size()) != n) return false;
    int d[CandidateRank::kMaxLength];
    std::uint32_t used = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = current[i];
        if (c < U'0' || c > U'9') return false;
        d[i] = static_cast<int>(c - U'0');
        if (used & (1u << d[i])) return false;
        used |= 1u << d[i];
    }
    // A lone letter may be 0, but a longer candidate such as 012 is refused.
    if (n > 1 && d[0] == 0) return false;
    rank = rank_.Rank(d);
    return true;
}

SearchOutcome CandidateSearch::Search(TSearchState& s, std::int32_t budget) {
    Series series(*this, s);
    const SearchOutcome outcome = series.Test(budget);
    // Counting leaves the texts behind until End; without it the next call would start again from
    // the old Current.
    series.End();
    return outcome;
}
