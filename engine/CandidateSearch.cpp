/*
 * Runs a puzzle's candidates in budgeted calls, either by jumping between solutions listed
 * beforehand or by walking. Begin stores the puzzle, places the cursor and plans; Test then
 * dispatches on the mode, planning again first if the operator has changed. Both ways of searching
 * work on the same cursor, so a new plan resumes from the candidate where the last one stopped.
 */
#include "CandidateSearch.h"

#include <algorithm>
#include <cassert>

#include "Candidate.h"
#include "DigitSet.h"

void CandidateSearch::Begin(PreparedPuzzle puzzle) {
    puzzle_ = std::move(puzzle);
    // Reads the start bound from puzzle_, so the move above has to come first; Plan needs both.
    cursor_ = Cursor::AtStart(puzzle_);
    Plan();
}

// The solutions are found again when the run goes on, not here: an operator
// chosen after a run has ended needs none.
void CandidateSearch::ChangeOperator(Operator op) {
    if (op == puzzle_.op) return;
    puzzle_.op = op;
    // Before Begin there are no letters to plan for, so Nothing must stay Nothing.
    if (mode_ != Mode::Nothing) mode_ = Mode::Unplanned;
}

void CandidateSearch::Plan() {
    const int n = puzzle_.LetterCount();
    assert(n >= 1 && n <= kMaxLetters);
    rank_ = CandidateRank(n);
    SolutionFinder::Puzzle letters;
    letters.letters = n;
    letters.op = puzzle_.op;
    for (int r = 0; r < 3; ++r) {
        letters.length[r] = puzzle_.Length(r);
        assert(letters.length[r] >= 1 && letters.length[r] <= kMaxWordLength);
        letters.word[r] = puzzle_.letterAt[r];
    }
    // Walking costs about one step a candidate; a finder that needs more gives way.
    if (!finder_.Find(letters, rank_.Total())) {
        mode_ = Mode::Walking;
        return;
    }

    int end[kMaxLetters] = {};
    [[maybe_unused]] const bool endRead = DigitsOfText(puzzle_.end, end);
    assert(endRead && static_cast<int>(puzzle_.end.size()) == n);
    const std::int32_t atOrBelow = rank_.CountAtOrBelow(end);
    endHigh_ = atOrBelow - 1;
    // An end bound with repeated digits is no candidate, so the two directions stop on either side
    // of it. For two letters and the end 11, ten strings (01 to 10) lie at or below it: upwards
    // ends at position 9, which is 10, and countdown at position 10, which is 12.
    endLow_ = digits::Distinct(end, n) ? atOrBelow - 1 : atOrBelow;

    int current[kMaxLetters] = {};
    [[maybe_unused]] const bool candidate = DigitsOfText(cursor_.Candidate(), current);
    assert(candidate && digits::Distinct(current, n));
    std::int32_t from = rank_.Rank(current);
    // The start bound is tested too: count from the position just before it.
    if (cursor_.startPending) from += puzzle_.down ? 1 : -1;
    position_ = from;
    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    // The binary search relies on the finder's solutions being in ascending order.
    solutionsAtOrBelow_ =
        static_cast<std::size_t>(std::upper_bound(solutions.begin(), solutions.end(), from) - solutions.begin());
    mode_ = Mode::Counting;
}

SearchOutcome CandidateSearch::Test(std::int32_t budget) {
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    if (mode_ == Mode::Unplanned) Plan();
    switch (mode_) {
        case Mode::Counting: return Count(budget);
        case Mode::Walking: return walking_.Search(puzzle_, cursor_, budget);
        case Mode::Unplanned:
        case Mode::Nothing: break;
    }
    return {SearchEnd::EndReached, 0};
}

void CandidateSearch::WriteNumber(int r, std::u32string& number) const {
    NumberOf(puzzle_, r, cursor_.Candidate(), number);
}

// Moves to the candidate `budget` positions on, or to the next solution or the
// end bound when nearer.
SearchOutcome CandidateSearch::Count(std::int32_t budget) {
    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    std::int32_t to = 0;
    bool solution = false;
    // Solutions below the position, which countdown meets next.
    const std::size_t below =
        solutionsAtOrBelow_ - (solutionsAtOrBelow_ > 0 && solutions[solutionsAtOrBelow_ - 1] == position_ ? 1 : 0);
    if (!puzzle_.down) {
        if (position_ >= endHigh_) return {SearchEnd::EndReached, 0};
        // Added in 64 bits, since a large budget could overflow the 32-bit position.
        to = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{position_} + budget, endHigh_));
        if (solutionsAtOrBelow_ < solutions.size() && solutions[solutionsAtOrBelow_] <= to) {
            to = solutions[solutionsAtOrBelow_];
            solution = true;
        }
    } else {
        if (position_ <= endLow_) return {SearchEnd::EndReached, 0};
        to = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{position_} - budget, endLow_));
        if (below > 0 && solutions[below - 1] >= to) {
            to = solutions[below - 1];
            solution = true;
        }
    }
    const std::int32_t tested = puzzle_.down ? position_ - to : to - position_;
    assert(tested >= 1 && tested <= budget);

    position_ = to;
    rank_.UnrankChars(to, cursor_.chars.data());
    // Countdown passes no solution other than the one it stops on, so below is right either way:
    // with solutions at 5 and 9, going from 9 to 5 leaves one at or below.
    solutionsAtOrBelow_ = puzzle_.down ? below : solutionsAtOrBelow_ + (solution ? 1 : 0);
    cursor_.tested += tested;
    cursor_.startPending = false;
    if (solution) return {SearchEnd::SolutionFound, tested};
    // Landing on the end bound with the budget just used up reports BudgetSpent; the next call
    // then reports EndReached with 0 tested.
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}
