#include "CandidateSearch.h"

#include <algorithm>
#include <cstring>

#include "Candidate.h"
#include "CandidateRankTables.h"
#include "Text.h"

namespace {

bool ReadOperation(const std::u32string& op, SolutionFinder::Operation& out) {
    if (op == U"+") {
        out = SolutionFinder::Operation::Plus;
    } else if (op == U"-") {
        out = SolutionFinder::Operation::Minus;
    } else if (op == U"*") {
        out = SolutionFinder::Operation::Times;
    } else if (op == U"/") {
        out = SolutionFinder::Operation::Divide;
    } else {
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Out of line, so that the search's common path saves no registers for it.
[[gnu::cold, gnu::noinline]] void Resize(std::u32string& text, std::size_t n) { text.resize(n); }

// Resizing only when the length differs keeps the write of a text to a copy.
inline void WriteText(std::u32string& text, const char32_t* chars, std::size_t n) {
    if (text.size() != n) Resize(text, n);
    text::CopyChars(text.data(), chars, n);
}

}  // namespace

// Every slice of a run asks, and the answer is nearly always no: the lengths
// are compared all at once, then the characters, with no branch between.
bool CandidateSearch::PuzzleChanged(const TSearchState& s) const {
    if (!prepared_) return true;
    const bool sameLengths = ((op_.size() ^ s.Op.size()) | (letters_.size() ^ s.Letters.size()) |
                              (word1_.size() ^ s.Word1.size()) | (word2_.size() ^ s.Word2.size()) |
                              (word3_.size() ^ s.Word3.size())) == 0;
    if (!sameLengths) return true;
    // Combined as numbers, so that all five are made with no branch between.
    const int same = static_cast<int>(text::SameChars(op_.data(), s.Op.data(), op_.size())) &
                     static_cast<int>(text::SameChars(letters_.data(), s.Letters.data(), letters_.size())) &
                     static_cast<int>(text::SameChars(word1_.data(), s.Word1.data(), word1_.size())) &
                     static_cast<int>(text::SameChars(word2_.data(), s.Word2.data(), word2_.size())) &
                     static_cast<int>(text::SameChars(word3_.data(), s.Word3.data(), word3_.size()));
    return same == 0;
}

// Whether Current still holds the candidate the last call left there.
bool CandidateSearch::GoingOn(const std::u32string& current) const {
    return leftRank_ >= 0 && static_cast<int>(current.size()) == letters_count_ &&
           text::SameChars(current.data(), left_.data(), current.size());
}

void CandidateSearch::Prepare(const TSearchState& s) {
    word1_ = s.Word1;
    word2_ = s.Word2;
    word3_ = s.Word3;
    letters_ = s.Letters;
    op_ = s.Op;
    prepared_ = true;
    Forget();
    unsettled_ = false;  // texts of another puzzle's candidate
    endRead_ = false;

    // Current and the end bound are read by each call; here only the puzzle matters.
    const int n = static_cast<int>(s.Letters.size());
    searchable_ = n >= 1 && n <= 9 && ReadOperation(s.Op, puzzle_.op);
    const std::u32string* words[3] = {&s.Word1, &s.Word2, &s.Word3};
    for (int r = 0; r < 3 && searchable_; ++r) {
        const int length = static_cast<int>(words[r]->size());
        if (length < 1 || length > SolutionFinder::kMaxWordLength) searchable_ = false;
    }
    if (!searchable_) return;

    letters_count_ = n;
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
    for (int r = 0; r < 3; ++r) {
        lead_[r] = puzzle_.word[r][0];
        // Only from a 16-byte piece of left_: a copy from inside one would have
        // to gather two of the pieces just stored, which stalls.
        run_[r] = lead_[r] % 4 == 0 ? lead_[r] : -1;
        for (int k = 1; k < puzzle_.length[r]; ++k) {
            if (puzzle_.word[r][k] != lead_[r] + k) run_[r] = -1;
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
    int end[10] = {};
    endUsable_ = DigitsOfValue(endValue, letters_count_, end);
    if (endUsable_) {
        const std::int32_t atOrBelow = rank_.CountAtOrBelow(end);
        std::uint32_t used = 0;
        bool distinct = true;
        for (int i = 0; i < letters_count_; ++i) {
            distinct = distinct && !(used & (1u << end[i]));
            used |= 1u << end[i];
        }
        endHigh_ = atOrBelow - 1;
        endLow_ = distinct ? atOrBelow - 1 : atOrBelow;
    }
    return endUsable_;
}

// Position of the candidate in Current; false when Current is not a candidate.
bool CandidateSearch::ReadCurrent(const std::u32string& current, std::int32_t& rank) const {
    const int n = letters_count_;
    if (static_cast<int>(current.size()) != n) return false;
    int d[10];
    std::uint32_t used = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = current[i];
        if (c < U'0' || c > U'9') return false;
        d[i] = static_cast<int>(c - U'0');
        if (used & (1u << d[i])) return false;
        used |= 1u << d[i];
    }
    if (n > 1 && d[0] == 0) return false;
    rank = rank_.Rank(d);
    return true;
}

bool CandidateSearch::NearMissBetween(std::int32_t low, std::int32_t high) const {
    const std::vector<std::int32_t>& misses = finder_.NearMisses();
    const auto it = std::lower_bound(misses.begin(), misses.end(), low);
    return it != misses.end() && *it <= high;
}

// The candidate in left_ as text, a character at a time right after left_ was
// stored so, otherwise in whole pieces.
inline void CandidateSearch::WriteLeft(std::u32string& text, bool byCharacter) const {
    const auto n = static_cast<std::size_t>(letters_count_);
    if (!byCharacter) {
        WriteText(text, left_.data(), n);
        return;
    }
    if (text.size() != n) text.resize(n);
    char32_t* out = text.data();
    for (std::size_t i = 0; i < n; ++i) out[i] = left_[i];
}

// Leaves the state as testing the candidate in left_ as text would.
void CandidateSearch::WriteCandidate(TSearchState& s, bool solution, bool nearMissPassed, bool byCharacter) {
    WriteLeft(s.Current, byCharacter);
    WriteTexts(s, byCharacter);
    // A leading zero stops the test before Found is touched; a near miss tested
    // on the way has cleared it then.
    if (solution) {
        s.Found = true;
    } else if (!LeadingZero() || nearMissPassed) {
        s.Found = false;
    }
}

// What testing the candidate in left_ writes besides Current and Found.
void CandidateSearch::WriteTexts(TSearchState& s, bool byCharacter) {
    WriteLeft(s.Scratch, byCharacter);
    s.HasRepeat = false;
    std::u32string* numbers[3] = {&s.Number1, &s.Number2, &s.Number3};
    for (int r = 0; r < 3; ++r) {
        std::u32string& number = *numbers[r];
        const auto length = static_cast<std::size_t>(puzzle_.length[r]);
        if (number.size() != length) number.resize(length);
        char32_t* out = number.data();
        if (run_[r] >= 0 && !byCharacter) {
            text::CopyChars(out, left_.data() + run_[r], length);
        } else {
            const std::uint8_t* word = puzzle_.word[r].data();
            for (std::size_t k = 0; k < length; ++k) out[k] = left_[word[k]];
        }
    }
    s.K = lastK_;
    s.P = lastP_;
    unsettled_ = false;
    foundCleared_ = false;
}

SearchOutcome CandidateSearch::Search(TSearchState& s, std::int32_t budget) {
    Settle(s);
    return Start(s, budget, true);
}

SearchOutcome CandidateSearch::Begin(TSearchState& s, std::int32_t budget) { return Start(s, budget, false); }

// Kept out of line: Continue falls back on it, and inlined it would cost the
// common path its registers.
[[gnu::noinline]] SearchOutcome CandidateSearch::Start(TSearchState& s, std::int32_t budget, bool settled) {
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    if (PuzzleChanged(s)) Prepare(s);
    if (!searchable_) return {SearchEnd::EndReached, 0};
    if (walk_) return walking_.Search(s, budget);

    std::int32_t from = 0;
    const bool goingOn = !s.StartPending && GoingOn(s.Current);
    // A series going on from where the last one left, under the same end bound,
    // goes on as within one.
    if (goingOn && !settled && endRead_ && s.EndValue == endValue_) return Continue(s, budget);
    if (goingOn) {
        from = leftRank_;
    } else if (!ReadCurrent(s.Current, from)) {
        Forget();
        return {SearchEnd::EndReached, 0};
    } else if (s.StartPending) {
        // The start bound is tested too: count from the position just before it.
        from += s.Down ? 1 : -1;
    }
    if (!ReadEnd(s.EndValue)) {
        Forget();
        return {SearchEnd::EndReached, 0};
    }
    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    const std::size_t atOrBelow =
        goingOn ? solutionsAtOrBelow_
                : static_cast<std::size_t>(std::upper_bound(solutions.begin(), solutions.end(), from) -
                                           solutions.begin());
    return SearchFrom(s, budget, from, atOrBelow, settled);
}

// What Continue leaves to the long way: no candidate to go on from, a
// solution, a near miss or the end bound in reach, or a Current resized.
SearchOutcome CandidateSearch::ContinueSlowly(TSearchState& s, std::int32_t budget) {
    if (leftRank_ < 0 || walk_ || !searchable_ || s.StartPending) return Begin(s, budget);
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    return SearchFrom(s, budget, leftRank_, solutionsAtOrBelow_, false);
}

// From the candidate left, the first position upwards and downwards where a
// solution, a near miss or the end bound lies.
void CandidateSearch::FindQuietStretch() {
    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    const std::size_t atOrBelow = solutionsAtOrBelow_;
    quietAbove_ = endHigh_;
    if (atOrBelow < solutions.size()) quietAbove_ = std::min(quietAbove_, solutions[atOrBelow]);
    quietBelow_ = endLow_;
    const std::size_t below = atOrBelow - (atOrBelow > 0 && solutions[atOrBelow - 1] == leftRank_ ? 1 : 0);
    if (below > 0) quietBelow_ = std::max(quietBelow_, solutions[below - 1]);
    solutionsBelowLeft_ = below;
    const std::vector<std::int32_t>& misses = finder_.NearMisses();
    if (!misses.empty()) {
        const auto above = std::upper_bound(misses.begin(), misses.end(), leftRank_);
        if (above != misses.end()) quietAbove_ = std::min(quietAbove_, *above);
        const auto under = std::lower_bound(misses.begin(), misses.end(), leftRank_);
        if (under != misses.begin()) quietBelow_ = std::max(quietBelow_, *(under - 1));
    }
}

// Current holds the candidate already: the calls of a series write it.
void CandidateSearch::Settle(TSearchState& s) {
    if (!unsettled_) return;
    const bool found = s.Found && !foundCleared_;
    WriteTexts(s, false);
    s.Found = found;
}

// Tests from the candidate at position `from` (atOrBelow solutions at or below
// it); a full write when `settled`, otherwise Current only unless at a solution.
SearchOutcome CandidateSearch::SearchFrom(TSearchState& s, std::int32_t budget, std::int32_t from,
                                          std::size_t atOrBelow, bool settled) {
    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    std::int32_t to = 0;
    bool solution = false;
    std::size_t solutionIndex = 0;
    // Solutions below `from`, which countdown meets next.
    const std::size_t below = atOrBelow - (atOrBelow > 0 && solutions[atOrBelow - 1] == from ? 1 : 0);
    // At the end nothing is tested; Continue then has no position to go on from.
    if (!s.Down) {
        if (from >= endHigh_) {
            Forget();
            return {SearchEnd::EndReached, 0};
        }
        to = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{from} + budget, endHigh_));
        if (atOrBelow < solutions.size() && solutions[atOrBelow] <= to) {
            to = solutions[atOrBelow];
            solution = true;
            solutionIndex = atOrBelow;
        }
    } else {
        if (from <= endLow_) {
            Forget();
            return {SearchEnd::EndReached, 0};
        }
        to = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{from} - budget, endLow_));
        if (below > 0 && solutions[below - 1] >= to) {
            to = solutions[below - 1];
            solution = true;
            solutionIndex = below - 1;
        }
    }
    const std::int32_t tested = s.Down ? from - to : to - from;
    s.StartPending = false;

    bool nearMissPassed = false;
    if (!solution && !finder_.NearMisses().empty()) {
        nearMissPassed = s.Down ? NearMissBetween(to, from - 1) : NearMissBetween(from + 1, to);
    }
    if (solution) {
        // One store a character, and the texts below read back a character a
        // load: a character read out of a wider store, just made, waits for it.
        std::uint64_t packed = finder_.SolutionDigits()[solutionIndex];
        for (int i = 0; i < letters_count_; ++i, packed >>= 4) left_[i] = U'0' + static_cast<char32_t>(packed & 0xF);
        WriteCandidate(s, true, false, true);
    } else if (settled) {
        rank_.UnrankChars(to, left_.data());
        WriteCandidate(s, false, nearMissPassed);
    } else {
        // Current only; Settle writes the rest.
        rank_.UnrankChars(to, left_.data());
        WriteText(s.Current, left_.data(), static_cast<std::size_t>(letters_count_));
        unsettled_ = true;
        foundCleared_ = foundCleared_ || !LeadingZero() || nearMissPassed;
    }
    s.Tested += tested;
    leftRank_ = to;
    solutionsAtOrBelow_ = s.Down ? below : atOrBelow + (solution ? 1 : 0);
    FindQuietStretch();
    if (solution) return {SearchEnd::SolutionFound, tested};
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}
