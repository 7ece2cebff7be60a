#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "CandidateRank.h"
#include "SearchOutcome.h"
#include "SearchState.h"

class CandidateSearch;

// Consecutive calls of a CandidateSearch with nothing else touching the state in
// between: one slice of a run. The series holds the candidate as a value (its
// position and its characters) and writes TSearchState's texts only at a
// solution and when it ends, so a call between them only counts. Tested grows
// call by call, as testing the candidates one by one makes it.
//
// The run control begins one for each slice, asks it for the characters to
// draw, and ends it before anything else reads the state.
class Series {
public:
    // Reads the puzzle, Current and the end bound from the state.
    Series(CandidateSearch& search, TSearchState& s);
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    // Tests up to `budget` candidates after the last one tested, as
    // CandidateSearch::Search does.
    SearchOutcome Test(std::int32_t budget);

    // The last candidate tested (Current before the first test).
    std::u32string_view Candidate() const;

    // Writes the texts of the last candidate tested into the state, as testing
    // it would have left them.
    void End();

private:
    enum class Mode {
        Counting,  // between the solutions the finder listed
        Walking,   // through WalkingSearch, which writes the state at every call
        Nothing,   // no candidate to go on from
    };

    SearchOutcome Count(std::int32_t budget);
    void WriteTexts();
    bool LeadingZero() const;

    CandidateSearch& search_;
    TSearchState& s_;
    Mode mode_ = Mode::Nothing;
    // The last candidate tested, or with the start bound pending, the position
    // just before it in the run's direction.
    std::int32_t position_ = 0;
    std::array<char32_t, CandidateRank::kMaxLength> chars_{};
    std::size_t solutionsAtOrBelow_ = 0;
    // Candidates tested since the texts were last written, and whether one of
    // them ended its test at the equation, clearing Found.
    bool stale_ = false;
    bool foundCleared_ = false;
};
