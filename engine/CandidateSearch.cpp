#include "CandidateSearch.h"

#include <algorithm>
#include <cstring>

#include "Candidate.h"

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

// Equality of two short texts; this runs on every call.
bool SameText(const std::u32string& a, const std::u32string& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0;
}

}  // namespace

bool CandidateSearch::PuzzleChanged(const TSearchState& s) const {
    return !prepared_ || !SameText(op_, s.Op) || !SameText(letters_, s.Letters) || !SameText(word1_, s.Word1) ||
           !SameText(word2_, s.Word2) || !SameText(word3_, s.Word3);
}

// Whether Current still holds the candidate the last call left there.
bool CandidateSearch::GoingOn(const std::u32string& current) const {
    if (leftRank_ < 0 || static_cast<int>(current.size()) != letters_count_) return false;
    char32_t difference = 0;
    for (int i = 0; i < letters_count_; ++i) difference |= current[i] ^ (U'0' + static_cast<char32_t>(digit_[i]));
    return difference == 0;
}

void CandidateSearch::Prepare(const TSearchState& s) {
    word1_ = s.Word1;
    word2_ = s.Word2;
    word3_ = s.Word3;
    letters_ = s.Letters;
    op_ = s.Op;
    prepared_ = true;
    leftRank_ = -1;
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

// Leaves the state as testing the candidate at `rank` as text would. When
// `goingOn`, digit_ holds the candidate the last call left, which shares most of
// its digits.
void CandidateSearch::WriteCandidate(TSearchState& s, bool goingOn, std::int32_t rank, bool solution,
                                     std::size_t solutionIndex, bool nearMissPassed) {
    if (!goingOn) quotient_[0] = -1;
    if (solution) {
        rank_.QuotientsOf(rank, quotient_.data());
        std::uint64_t packed = finder_.SolutionDigits()[solutionIndex];
        for (int i = 0; i < letters_count_; ++i, packed >>= 4) digit_[i] = static_cast<int>(packed & 0xF);
    } else {
        rank_.UnrankNear(rank, digit_.data(), quotient_.data());
    }
    const int n = letters_count_;
    s.Current.resize(static_cast<std::size_t>(n));
    s.Scratch.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        s.Current[i] = U'0' + static_cast<char32_t>(digit_[i]);
        s.Scratch[i] = s.Current[i];
    }
    s.HasRepeat = false;
    std::u32string* numbers[3] = {&s.Number1, &s.Number2, &s.Number3};
    bool leadingZero = false;
    for (int r = 0; r < 3; ++r) {
        std::u32string& number = *numbers[r];
        const int length = puzzle_.length[r];
        number.resize(static_cast<std::size_t>(length));
        for (int k = 0; k < length; ++k) number[k] = U'0' + static_cast<char32_t>(digit_[puzzle_.word[r][k]]);
        leadingZero = leadingZero || digit_[puzzle_.word[r][0]] == 0;
    }
    s.K = lastK_;
    s.P = lastP_;
    // A leading zero stops the test before Found is touched; a near miss tested
    // on the way has cleared it then.
    if (solution) {
        s.Found = true;
    } else if (!leadingZero || nearMissPassed) {
        s.Found = false;
    }
}

SearchOutcome CandidateSearch::Search(TSearchState& s, std::int32_t budget) {
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    if (PuzzleChanged(s)) Prepare(s);
    if (!searchable_) return {SearchEnd::EndReached, 0};
    if (walk_) return walking_.Search(s, budget);

    std::int32_t from = 0;
    const bool goingOn = GoingOn(s.Current);
    if (goingOn) {
        from = leftRank_;
    } else if (!ReadCurrent(s.Current, from)) {
        return {SearchEnd::EndReached, 0};
    }
    if (!ReadEnd(s.EndValue)) return {SearchEnd::EndReached, 0};

    const std::vector<std::int32_t>& solutions = finder_.Solutions();
    std::size_t atOrBelow = solutionsAtOrBelow_;
    if (!goingOn) {
        atOrBelow = static_cast<std::size_t>(std::upper_bound(solutions.begin(), solutions.end(), from) -
                                             solutions.begin());
    }

    std::int32_t to = 0;
    bool solution = false;
    std::size_t solutionIndex = 0;
    // Solutions below `from`, which countdown meets next.
    const std::size_t below = atOrBelow - (atOrBelow > 0 && solutions[atOrBelow - 1] == from ? 1 : 0);
    if (!s.Down) {
        if (from >= endHigh_) return {SearchEnd::EndReached, 0};
        to = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{from} + budget, endHigh_));
        if (atOrBelow < solutions.size() && solutions[atOrBelow] <= to) {
            to = solutions[atOrBelow];
            solution = true;
            solutionIndex = atOrBelow;
        }
    } else {
        if (from <= endLow_) return {SearchEnd::EndReached, 0};
        to = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{from} - budget, endLow_));
        if (below > 0 && solutions[below - 1] >= to) {
            to = solutions[below - 1];
            solution = true;
            solutionIndex = below - 1;
        }
    }
    const std::int32_t tested = s.Down ? from - to : to - from;

    bool nearMissPassed = false;
    if (!solution && !finder_.NearMisses().empty()) {
        nearMissPassed = s.Down ? NearMissBetween(to, from - 1) : NearMissBetween(from + 1, to);
    }
    WriteCandidate(s, goingOn, to, solution, solutionIndex, nearMissPassed);
    s.Tested += tested;
    leftRank_ = to;
    solutionsAtOrBelow_ = s.Down ? below : atOrBelow + (solution ? 1 : 0);
    if (solution) return {SearchEnd::SolutionFound, tested};
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}
