#include "Series.h"

#include <algorithm>
#include <cassert>

#include "CandidateSearch.h"

Series::Series(CandidateSearch& search, TSearchState& s) : search_(search), s_(s) {
    search_.PrepareFor(s);
    if (!search_.searchable_) return;
    if (search_.walk_) {
        mode_ = Mode::Walking;
        return;
    }
    std::int32_t from = 0;
    if (!search_.ReadCurrent(s.Current, from) || !search_.ReadEnd(s.EndValue)) return;
    std::copy(s.Current.begin(), s.Current.end(), chars_.begin());
    // The start bound is tested too: count from the position just before it.
    if (s.StartPending) from += s.Down ? 1 : -1;
    position_ = from;
    const std::vector<std::int32_t>& solutions = search_.finder_.Solutions();
    solutionsAtOrBelow_ =
        static_cast<std::size_t>(std::upper_bound(solutions.begin(), solutions.end(), from) - solutions.begin());
    mode_ = Mode::Counting;
}

SearchOutcome Series::Test(std::int32_t budget) {
    // Nothing but the series touches the puzzle while it lasts.
    assert(mode_ == Mode::Nothing || !search_.PuzzleChanged(s_));
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    switch (mode_) {
        case Mode::Counting: return Count(budget);
        case Mode::Walking: return search_.walking_.Search(s_, budget);
        case Mode::Nothing: break;
    }
    return {SearchEnd::EndReached, 0};
}

std::u32string_view Series::Candidate() const {
    if (mode_ != Mode::Counting) return s_.Current;
    return {chars_.data(), static_cast<std::size_t>(search_.letterCount_)};
}

// Moves to the candidate `budget` positions on, or to the next solution or the
// end bound when nearer.
SearchOutcome Series::Count(std::int32_t budget) {
    const std::vector<std::int32_t>& solutions = search_.finder_.Solutions();
    std::int32_t to = 0;
    bool solution = false;
    // Solutions below the position, which countdown meets next.
    const std::size_t below =
        solutionsAtOrBelow_ - (solutionsAtOrBelow_ > 0 && solutions[solutionsAtOrBelow_ - 1] == position_ ? 1 : 0);
    if (!s_.Down) {
        if (position_ >= search_.endHigh_) return {SearchEnd::EndReached, 0};
        to = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{position_} + budget, search_.endHigh_));
        if (solutionsAtOrBelow_ < solutions.size() && solutions[solutionsAtOrBelow_] <= to) {
            to = solutions[solutionsAtOrBelow_];
            solution = true;
        }
    } else {
        if (position_ <= search_.endLow_) return {SearchEnd::EndReached, 0};
        to = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{position_} - budget, search_.endLow_));
        if (below > 0 && solutions[below - 1] >= to) {
            to = solutions[below - 1];
            solution = true;
        }
    }
    const std::int32_t tested = s_.Down ? position_ - to : to - position_;
    assert(tested >= 1 && tested <= budget);
    // A near miss passes the leading-zero rule and fails at the equation, which clears Found.
    const bool nearMissPassed =
        !solution && (s_.Down ? search_.NearMissBetween(to, position_ - 1) : search_.NearMissBetween(position_ + 1, to));

    position_ = to;
    search_.rank_.UnrankChars(to, chars_.data());
    solutionsAtOrBelow_ = s_.Down ? below : solutionsAtOrBelow_ + (solution ? 1 : 0);
    s_.Tested += tested;
    s_.StartPending = false;
    if (solution) {
        WriteTexts();
        s_.Found = true;
        return {SearchEnd::SolutionFound, tested};
    }
    stale_ = true;
    foundCleared_ = foundCleared_ || !LeadingZero() || nearMissPassed;
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}

void Series::End() {
    if (mode_ != Mode::Counting || !stale_) return;
    const bool found = s_.Found && !foundCleared_;
    WriteTexts();
    s_.Found = found;
}

// Whether a word begins with 0 under the candidate held: a leading zero stops
// the test before Found is touched.
bool Series::LeadingZero() const {
    const auto& word = search_.puzzle_.word;
    return chars_[word[0][0]] == U'0' || chars_[word[1][0]] == U'0' || chars_[word[2][0]] == U'0';
}

// What testing the candidate held writes besides Found.
void Series::WriteTexts() {
    const auto n = static_cast<std::size_t>(search_.letterCount_);
    s_.Current.assign(chars_.data(), n);
    s_.Scratch = s_.Current;
    s_.HasRepeat = false;
    std::u32string* numbers[3] = {&s_.Number1, &s_.Number2, &s_.Number3};
    for (int r = 0; r < 3; ++r) {
        std::u32string& number = *numbers[r];
        const auto length = static_cast<std::size_t>(search_.puzzle_.length[r]);
        number.resize(length);
        for (std::size_t k = 0; k < length; ++k) number[k] = chars_[search_.puzzle_.word[r][k]];
    }
    s_.K = search_.lastK_;
    s_.P = search_.lastP_;
    stale_ = false;
    foundCleared_ = false;
}
