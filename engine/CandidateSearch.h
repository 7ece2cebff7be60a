#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CandidateRank.h"
#include "Cursor.h"
#include "PreparedPuzzle.h"
#include "SearchOutcome.h"
#include "SolutionFinder.h"
#include "WalkingSearch.h"

// The resumable candidate search of one run, and the owner of its puzzle and
// its cursor. A call tests up to `budget` candidates after the last one tested
// (the start bound first), in numeric order upwards or in countdown, stopping
// early after a solution or at the end bound.
//
// It finds the solutions first (SolutionFinder) and then counts its way through
// the candidates between them (CandidateRank), so a call costs the same whatever
// its budget: the run control's calls of a nine-letter run take 16 us, walking
// its candidates 5.75 ms; send + more = money 10.4 us against 1.95 ms
// (engine_bench EngineCallsOfRun and FullRun, medians of 3). The solutions are
// found again when the operator changes during a run. A puzzle whose columns
// give the finder no hold is searched by walking every candidate
// (WalkingSearch) instead.
class CandidateSearch {
public:
    // Begins a run of `puzzle` at its start bound, nothing tested.
    void Begin(PreparedPuzzle puzzle);
    // The run's operator changes: it goes on from its candidate under the new one.
    void ChangeOperator(Operator op);

    // Tests up to `budget` candidates after the last one tested. Before Begin
    // there is nothing to test.
    SearchOutcome Test(std::int32_t budget);

    const PreparedPuzzle& Puzzle() const { return puzzle_; }
    // The last candidate tested, or the start bound before the first test.
    std::u32string_view Candidate() const { return cursor_.Candidate(); }
    std::int32_t Tested() const { return cursor_.tested; }
    // The number word `r` reads as under the candidate.
    void WriteNumber(int r, std::u32string& number) const;

private:
    enum class Mode {
        Counting,   // between the solutions the finder listed
        Walking,    // through WalkingSearch
        Unplanned,  // the operator changed since the solutions were found
        Nothing,    // no run begun
    };

    // Finds the solutions of the puzzle and places the cursor among them.
    void Plan();
    SearchOutcome Count(std::int32_t budget);

    PreparedPuzzle puzzle_;
    Cursor cursor_;
    Mode mode_ = Mode::Nothing;

    WalkingSearch walking_;
    SolutionFinder finder_;
    CandidateRank rank_;
    // In counting mode: the last candidate tested as a position, or with the
    // start bound pending, the position just before it in the run's direction;
    // how many solutions lie at or below it; and the end bound as positions, the
    // last candidate upwards and the last in countdown.
    std::int32_t position_ = 0;
    std::size_t solutionsAtOrBelow_ = 0;
    std::int32_t endHigh_ = 0;
    std::int32_t endLow_ = 0;
};
