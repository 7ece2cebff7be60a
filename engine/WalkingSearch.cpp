/*
 * Looks for digits that satisfy a three-word equation by stepping through candidates in numeric
 * order, without building texts for each one. Search turns away states it cannot use and passes
 * the rest to SearchFast, which loads digit_ from Current, works out how many candidates remain
 * and picks the Walk instance for the direction and operator. Walk adds tabulated tail sums to
 * partial sums of the upper digits and lets TestCurrentAsText confirm a numeric hit.
 * RefreshWeights has to run before the walk, because weights and tail table must belong to the
 * current words. Progress goes back to the caller in TSearchState.
 */
#include "WalkingSearch.h"

#include <algorithm>
#include <bit>

#include "Candidate.h"
#include "DigitSet.h"
#include "Operator.h"
#include "Preparation.h"
#include "Text.h"

namespace {

constexpr std::uint32_t kAllDigits = digits::kAll;

std::uint32_t Bit(int digit) { return digits::Bit(digit); }

// The digits seen so far are kept as a bit set, so 4, 7, 4 fails at the third digit, whose bit is
// already in used.
bool HasDistinctDigits(const int* x, int n) {
    std::uint32_t used = 0;
    for (int i = 0; i < n; ++i) {
        if (used & Bit(x[i])) return false;
        used |= Bit(x[i]);
    }
    return true;
}

// Digits of a decimal text of exactly n digits; false when it is not one.
bool DigitsOfText(const std::u32string& t, int n, int* out) {
    if (static_cast<int>(t.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (t[i] < U'0' || t[i] > U'9') return false;
        out[i] = static_cast<int>(t[i] - U'0');
    }
    // A leading zero is refused unless it is the whole number: 07 fails for n = 2, but 0 passes
    // for n = 1.
    return n == 1 || out[0] != 0;
}

}  // namespace

bool WalkingSearch::SearchableState(const TSearchState& s) {
    const int n = static_cast<int>(s.Letters.size());
    // The length is bounded first because DigitsOfText below writes n entries into a fixed array.
    if (n < 1 || n > kMaxLetters) return false;
    for (const std::u32string* w : {&s.Word1, &s.Word2, &s.Word3}) {
        if (w->empty() || w->size() > static_cast<std::size_t>(kMaxWordLength)) return false;
    }
    if (!ParseOperator(s.Op)) return false;
    int current[CandidateRank::kMaxLength] = {};
    if (!DigitsOfText(s.Current, n, current) || !HasDistinctDigits(current, n)) return false;
    int end[CandidateRank::kMaxLength] = {};
    // Unlike Current, the end bound is not tested for distinct digits here; SearchFast allows for
    // a repeated digit when it counts downwards.
    return DigitsOfValue(s.EndValue, n, end);
}

void WalkingSearch::RefreshWeights(const TSearchState& s) {
    // The operator is not part of the key: the weights and tail sums for all operators are built
    // together, so changing it needs no rebuild.
    if (weightsReady_ && word1_ == s.Word1 && word2_ == s.Word2 && word3_ == s.Word3 && letters_ == s.Letters) {
        return;
    }
    word1_ = s.Word1;
    word2_ = s.Word2;
    word3_ = s.Word3;
    letters_ = s.Letters;
    letterCount_ = static_cast<int>(s.Letters.size());
    rank_ = CandidateRank(letterCount_);
    const std::u32string* words[3] = {&s.Word1, &s.Word2, &s.Word3};
    for (int r = 0; r < 3; ++r) {
        weight_[r].fill(0);
        std::int64_t place = 1;
        // Runs from the last character to the first while place grows, and adds up repeated
        // letters: for the word ABA with the letters AB, A gets 1 + 100 = 101 and B gets 10.
        for (auto it = words[r]->rbegin(); it != words[r]->rend(); ++it, place *= digits::kRadix) {
            const std::size_t found = s.Letters.find(*it);
            // A character outside the letter set takes the first digit.
            weight_[r][found == std::u32string::npos ? 0 : found] += place;
        }
    }
    for (int k = 0; k < CandidateRank::kMaxLength; ++k) {
        // With Word3 moved to the other side the equation holds when the total is zero, so Walk
        // carries one running sum for Plus and Minus instead of three.
        plusWeight_[k] = weight_[0][k] + weight_[1][k] - weight_[2][k];
        minusWeight_[k] = weight_[0][k] - weight_[1][k] - weight_[2][k];
    }
    BuildTailTable();
    weightsReady_ = true;
}

SearchOutcome WalkingSearch::Search(TSearchState& s, std::int32_t budget) {
    // The budget is looked at before the state, so a call without budget reports BudgetSpent even
    // for a state that could not be searched.
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    if (!SearchableState(s)) return {SearchEnd::EndReached, 0};
    return SearchFast(s, budget);
}

void WalkingSearch::WriteCurrent(TSearchState& s) const {
    s.Current.resize(static_cast<std::size_t>(letterCount_));
    for (int k = 0; k < letterCount_; ++k) s.Current[k] = U'0' + static_cast<char32_t>(digit_[k]);
}

// Gives the final verdict on the candidate in digit_. It is const for the object only: Current,
// Scratch and HasRepeat are overwritten before Substitute and TestEquation run, whatever the
// result.
bool WalkingSearch::TestCurrentAsText(TSearchState& s) const {
    WriteCurrent(s);
    s.Scratch = s.Current;
    s.HasRepeat = false;
    Substitute(s);
    return TestEquation(s);
}

SearchOutcome WalkingSearch::SearchFast(TSearchState& s, std::int32_t budget) {
    RefreshWeights(s);
    const int n = letterCount_;
    // The result is ignored because Search has already put the same text through SearchableState;
    // dereferencing ParseOperator further down relies on that check too.
    DigitsOfText(s.Current, n, digit_.data());
    int end[CandidateRank::kMaxLength] = {};
    DigitsOfValue(s.EndValue, n, end);

    // Candidates left before the end bound is passed, counted without walking.
    std::int64_t remaining = 0;
    // Current is left out of the count, and the end bound is included if it is a candidate. Going
    // down from the 10th candidate to the 4th gives (10 - 1) - (4 - 1) = 6, the 4th to the 9th. An
    // end with a repeated digit is no candidate, so nothing is subtracted for it.
    if (s.Down) {
        remaining = (rank_.CountAtOrBelow(digit_.data()) - 1) -
                    (rank_.CountAtOrBelow(end) - (HasDistinctDigits(end, n) ? 1 : 0));
    } else {
        remaining = rank_.CountAtOrBelow(end) - rank_.CountAtOrBelow(digit_.data());
    }
    // A start bound still to be tested is one candidate more, tested first.
    const bool fromStart = s.StartPending;
    if (fromStart) ++remaining;
    if (remaining <= 0) return {SearchEnd::EndReached, 0};
    // The minimum is taken in 64 bits and then fits 32, since it cannot exceed budget.
    const std::int32_t limit = static_cast<std::int32_t>(std::min<std::int64_t>(budget, remaining));

    bool solution = false;
    std::int32_t tested = 0;
    const bool down = s.Down;
    switch (*ParseOperator(s.Op)) {
        case Operator::Plus:
            tested = down ? Walk<true, Operator::Plus>(s, limit, fromStart, solution)
                          : Walk<false, Operator::Plus>(s, limit, fromStart, solution);
            break;
        case Operator::Minus:
            tested = down ? Walk<true, Operator::Minus>(s, limit, fromStart, solution)
                          : Walk<false, Operator::Minus>(s, limit, fromStart, solution);
            break;
        case Operator::Times:
            tested = down ? Walk<true, Operator::Times>(s, limit, fromStart, solution)
                          : Walk<false, Operator::Times>(s, limit, fromStart, solution);
            break;
        case Operator::Divide:
            tested = down ? Walk<true, Operator::Divide>(s, limit, fromStart, solution)
                          : Walk<false, Operator::Divide>(s, limit, fromStart, solution);
            break;
    }
    s.Tested += tested;
    s.StartPending = false;
    if (!solution) TestCurrentAsText(s);  // leaves the last candidate's texts and Found
    if (solution) return {SearchEnd::SolutionFound, tested};
    // If the budget and the candidates run out together, this says BudgetSpent; the next call then
    // finds nothing remaining and reports EndReached.
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}

// The table's shape depends only on the letter count. Five letters leave three levels above the
// tail, so 10 - 3 = 7 digits are free and each set has 7 * 6 = 42 entries; a single letter has a
// one-digit tail with 10 entries.
void WalkingSearch::BuildTailTable() {
    const int n = letterCount_;
    tailLength_ = n >= 2 ? 2 : 1;
    const int freeCount = digits::kRadix - (n - tailLength_);
    tailSize_ = tailLength_ == 2 ? freeCount * (freeCount - 1) : freeCount;
    for (auto& v : tailSum_) v.clear();
    tailDigits_.clear();
    tailStart_.fill(-1);
    const int first = n - tailLength_;
    for (std::uint32_t mask = 0; mask <= kAllDigits; ++mask) {
        // The upper levels always leave exactly freeCount digits over, so sets of another size are
        // never looked up and keep -1.
        if (digits::Count(mask) != freeCount) continue;
        // Dividing turns the digit count into an entry number, which then indexes the sums
        // directly and the digits after multiplying by tailLength_.
        tailStart_[mask] = static_cast<std::int32_t>(tailDigits_.size() / static_cast<std::size_t>(tailLength_));
        auto add = [&](int x, int y) {
            std::int64_t word[3];
            for (int r = 0; r < 3; ++r) {
                word[r] = weight_[r][first] * x + (tailLength_ == 2 ? weight_[r][first + 1] * y : 0);
            }
            tailSum_[kPlus].push_back(word[0] + word[1] - word[2]);
            tailSum_[kMinus].push_back(word[0] - word[1] - word[2]);
            tailSum_[kWord1].push_back(word[0]);
            tailSum_[kWord2].push_back(word[1]);
            tailSum_[kWord3].push_back(word[2]);
            tailDigits_.push_back(static_cast<std::uint8_t>(x));
            if (tailLength_ == 2) tailDigits_.push_back(static_cast<std::uint8_t>(y));
        };
        // This order, x ascending and then y, is the one TailIndex computes and Walk steps
        // through; all three must change together.
        for (int x = 0; x <= 9; ++x) {
            if (!(mask & Bit(x))) continue;
            if (tailLength_ == 1) {
                add(x, 0);
                continue;
            }
            for (int y = 0; y <= 9; ++y) {
                if ((mask & Bit(y)) && y != x) add(x, y);
            }
        }
    }
}

// Position of the tail digits among the arrangements of the free digits.
int WalkingSearch::TailIndex(std::uint32_t freeDigits, const int* tail) const {
    // Counts the free digits below each tail digit. With 1, 4 and 7 free and the tail 7 1, x is 2
    // and y is 0, giving 2 * 2 + 0 = 4, the place of 71 in 14, 17, 41, 47, 71, 74.
    const int x = digits::Count(freeDigits & (Bit(tail[0]) - 1));
    if (tailLength_ == 1) return x;
    const std::uint32_t rest = freeDigits & ~Bit(tail[0]);
    const int y = digits::Count(rest & (Bit(tail[1]) - 1));
    return x * (digits::Count(freeDigits) - 1) + y;
}

// Walks the candidates as an odometer of distinct digits: the numeric order of
// equal-length candidates is the lexicographic order of their digit strings.
// The levels above the tail keep partial sums of the words; the tail is a run
// through its table, one addition and one comparison per candidate.
template <bool Down, Operator Op>
std::int32_t WalkingSearch::Walk(TSearchState& s, std::int32_t limit, bool fromStart, bool& solution) {
    constexpr bool kLinear = Op == Operator::Plus || Op == Operator::Minus;
    constexpr int kSums = kLinear ? 1 : 3;
    const std::int64_t* w[3];
    const std::int64_t* tail[3];
    if constexpr (kLinear) {
        w[0] = Op == Operator::Plus ? plusWeight_.data() : minusWeight_.data();
        tail[0] = tailSum_[Op == Operator::Plus ? kPlus : kMinus].data();
    } else {
        for (int r = 0; r < 3; ++r) {
            w[r] = weight_[r].data();
            tail[r] = tailSum_[kWord1 + r].data();
        }
    }

    const int levels = letterCount_ - tailLength_;  // levels above the tail
    int* d = digit_.data();
    // part[j + 1][r]: sum r over the levels 0..j; part[0] is all zero.
    std::int64_t part[11][kSums] = {};
    std::uint32_t used = 0;
    for (int j = 0; j < levels; ++j) {
        used |= Bit(d[j]);
        for (int r = 0; r < kSums; ++r) part[j + 1][r] = part[j][r] + w[r][j] * d[j];
    }

    // The mask must not be empty, or the bit scan yields -1 or 32 instead of a digit.
    auto nextDigit = [](std::uint32_t mask) {
        return Down ? 31 - std::countl_zero(mask) : std::countr_zero(mask);
    };
    // Keeps the free digits strictly past the given one: for 3, that is 0 to 2 going down and 4 to
    // 9 going up.
    auto beyond = [](std::uint32_t free, int digit) {
        return Down ? free & (Bit(digit) - 1) : free & ~((Bit(digit) << 1) - 1);
    };

    std::int32_t tested = 0;
    std::uint32_t freeDigits = ~used & kAllDigits;
    // The first tail entry to test, counted in the walking direction: the one
    // after Current, or Current itself at the start of a run.
    int index = TailIndex(freeDigits, d + levels) + (fromStart ? 0 : Down ? -1 : 1);
    for (;;) {
        const std::int64_t* base = part[levels];
        const std::int32_t start = tailStart_[freeDigits];
        // Entries of this tail run, clipped to what the budget allows.
        const int count = Down ? index + 1 : tailSize_ - index;
        // When Current was the last entry of its run, count is 0: nothing is tested and control
        // falls through to moving an upper level.
        const int take = static_cast<int>(std::min<std::int64_t>(count, limit - tested));
        int i = index;
        for (int k = 0; k < take; ++k, i += Down ? -1 : 1) {
            const std::int32_t e = start + i;
            bool hit;
            if constexpr (kLinear) {
                hit = base[0] + tail[0][e] == 0;
            } else {
                // Unsigned, because an overflowing signed product would be undefined.
                const auto a = static_cast<std::uint64_t>(base[0] + tail[0][e]);
                const auto b = static_cast<std::uint64_t>(base[1] + tail[1][e]);
                const auto c = static_cast<std::uint64_t>(base[2] + tail[2][e]);
                // Wrapping products: an exact equality always passes, the rest is checked.
                hit = Op == Operator::Times ? a * b == c : b * c == a;
            }
            if (hit) {
                // The tail part of digit_ is stale during the run and is written only for a hit or
                // on leaving.
                for (int t = 0; t < tailLength_; ++t) d[levels + t] = tailDigits_[e * tailLength_ + t];
                if (TestCurrentAsText(s)) {
                    solution = true;
                    return tested + k + 1;
                }
            }
        }
        tested += take;
        if (take < count || tested == limit) {
            // i has already moved past the last tested entry, so it goes one step back; the next
            // call continues from the candidate left in digit_.
            const std::int32_t e = start + i - (Down ? -1 : 1);
            for (int t = 0; t < tailLength_; ++t) d[levels + t] = tailDigits_[e * tailLength_ + t];
            return tested;
        }

        // Move the deepest level above the tail that can move, then fill the rest.
        int j = levels - 1;
        // Each level gives its digit back before looking for a later one. Going up from 1 9 8,
        // neither 8 nor 9 can move, 1 becomes 2, and the loop below fills in the smallest free
        // digits: 2 0 1.
        for (; j >= 0; --j) {
            used &= ~Bit(d[j]);
            const std::uint32_t options = beyond(~used & kAllDigits, d[j]);
            if (options != 0) {
                d[j] = nextDigit(options);
                used |= Bit(d[j]);
                for (int r = 0; r < kSums; ++r) part[j + 1][r] = part[j][r] + w[r][j] * d[j];
                break;
            }
        }
        if (j < 0) {
            // No candidate of this length is left; keep the last one tested.
            const std::int32_t e = start + (Down ? 0 : tailSize_ - 1);
            for (int t = 0; t < tailLength_; ++t) d[levels + t] = tailDigits_[e * tailLength_ + t];
            return tested;
        }
        for (int k = j + 1; k < levels; ++k) {
            d[k] = nextDigit(~used & kAllDigits);
            used |= Bit(d[k]);
            for (int r = 0; r < kSums; ++r) part[k + 1][r] = part[k][r] + w[r][k] * d[k];
        }
        freeDigits = ~used & kAllDigits;
        index = Down ? tailSize_ - 1 : 0;
    }
}
