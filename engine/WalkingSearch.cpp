/*
 * Steps a cursor through arrangements of distinct digits in numeric order, up or down, until the
 * equation holds, the end bound is reached or the budget is spent. Search refreshes the cached
 * weights, loads the cursor's digits into digit_ and turns the distance to the end bound into a
 * plain count, so Walk needs no bound test. Walk steps the leading letters itself and takes the
 * last one or two from a table built along with the weights. digit_ is shared: Search fills it,
 * Walk advances it and WriteDigits copies it back to the cursor.
 */
#include "WalkingSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "Candidate.h"
#include "DigitSet.h"
#include "Operator.h"

namespace {

constexpr std::uint32_t kAllDigits = digits::kAll;

std::uint32_t Bit(int digit) { return digits::Bit(digit); }

}  // namespace

// The operator is not part of the cache key, because the weights for "+" and "-" and the tail sums
// for all operators are built together. Whatever else the tables come to depend on must join the
// comparison, or a stale table would be used.
void WalkingSearch::RefreshWeights(const PreparedPuzzle& puzzle) {
    if (weightsReady_ && words_ == puzzle.words && letters_ == puzzle.letters) return;
    words_ = puzzle.words;
    letters_ = puzzle.letters;
    letterCount_ = puzzle.LetterCount();
    rank_ = CandidateRank(letterCount_);
    for (int r = 0; r < 3; ++r) {
        weight_[r].fill(0);
        std::int64_t place = 1;
        for (int k = puzzle.Length(r) - 1; k >= 0; --k, place *= digits::kRadix) {
            // Adds rather than assigns, since a letter may stand in a word more than once: in ABA
            // the weight of A is 100 + 1 = 101 and that of B is 10.
            weight_[r][puzzle.letterAt[r][k]] += place;
        }
    }
    for (int k = 0; k < kMaxLetters; ++k) {
        // With the result subtracted, the equation holds exactly when the weighted digit sum is 0,
        // so one running sum does for "+" and "-".
        plusWeight_[k] = weight_[0][k] + weight_[1][k] - weight_[2][k];
        minusWeight_[k] = weight_[0][k] - weight_[1][k] - weight_[2][k];
    }
    // Must follow the loops above: the table is computed from weight_ and letterCount_.
    BuildTailTable();
    weightsReady_ = true;
}

void WalkingSearch::WriteDigits(Cursor& cursor) const {
    for (int k = 0; k < letterCount_; ++k) cursor.chars[k] = U'0' + static_cast<char32_t>(digit_[k]);
}

SearchOutcome WalkingSearch::Search(const PreparedPuzzle& puzzle, Cursor& cursor, std::int32_t budget) {
    if (budget <= 0) return {SearchEnd::BudgetSpent, 0};
    RefreshWeights(puzzle);
    const int n = letterCount_;
    assert(cursor.length == n);
    [[maybe_unused]] const bool candidate = DigitsOfText(cursor.Candidate(), digit_.data());
    assert(candidate && digits::Distinct(digit_.data(), n));
    // Unlike the cursor's candidate, the end bound may repeat a digit, so it need not be a
    // candidate itself.
    int end[kMaxLetters] = {};
    [[maybe_unused]] const bool endRead = DigitsOfText(puzzle.end, end);
    assert(endRead && static_cast<int>(puzzle.end.size()) == n);

    // Candidates left before the end bound is passed, counted without walking.
    std::int64_t remaining = 0;
    if (puzzle.down) {
        // Counts the candidates below the current one and not below the end. The end is taken out
        // of its own count only if it is a candidate. With one letter, going from 7 down to 3
        // leaves 7 - 3 = 4 candidates: 6, 5, 4 and 3.
        remaining = (rank_.CountAtOrBelow(digit_.data()) - 1) -
                    (rank_.CountAtOrBelow(end) - (digits::Distinct(end, n) ? 1 : 0));
    } else {
        remaining = rank_.CountAtOrBelow(end) - rank_.CountAtOrBelow(digit_.data());
    }
    // A start bound still to be tested is one candidate more, tested first.
    const bool fromStart = cursor.startPending;
    if (fromStart) ++remaining;
    if (remaining <= 0) return {SearchEnd::EndReached, 0};
    // At least 1 here, which Walk relies on, and no more than the candidates left, so Walk cannot
    // run past the end bound.
    const std::int32_t limit = static_cast<std::int32_t>(std::min<std::int64_t>(budget, remaining));

    bool solution = false;
    std::int32_t tested = 0;
    const bool down = puzzle.down;
    // Direction and operator become template arguments here, which keeps tests of them out of the
    // inner loop.
    switch (puzzle.op) {
        case Operator::Plus:
            tested = down ? Walk<true, Operator::Plus>(puzzle, cursor, limit, fromStart, solution)
                          : Walk<false, Operator::Plus>(puzzle, cursor, limit, fromStart, solution);
            break;
        case Operator::Minus:
            tested = down ? Walk<true, Operator::Minus>(puzzle, cursor, limit, fromStart, solution)
                          : Walk<false, Operator::Minus>(puzzle, cursor, limit, fromStart, solution);
            break;
        case Operator::Times:
            tested = down ? Walk<true, Operator::Times>(puzzle, cursor, limit, fromStart, solution)
                          : Walk<false, Operator::Times>(puzzle, cursor, limit, fromStart, solution);
            break;
        case Operator::Divide:
            tested = down ? Walk<true, Operator::Divide>(puzzle, cursor, limit, fromStart, solution)
                          : Walk<false, Operator::Divide>(puzzle, cursor, limit, fromStart, solution);
            break;
    }
    cursor.tested += tested;
    cursor.startPending = false;
    WriteDigits(cursor);
    if (solution) return {SearchEnd::SolutionFound, tested};
    // When the budget runs out exactly on the last candidate this reports BudgetSpent; the next
    // call finds nothing remaining and reports EndReached with 0 tested.
    return {tested == budget ? SearchEnd::BudgetSpent : SearchEnd::EndReached, tested};
}

// Lists the tails for each set of digits the levels above can leave free. With 5 letters, 3 levels
// leave 7 digits free, so a set has 7 * 6 = 42 entries; with a single letter there are no levels
// and the one set has 10. Sets of another size keep the start -1 and are not looked up.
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
        if (digits::Count(mask) != freeCount) continue;
        // Counted in entries, not digits, so the same index serves the tailSum_ vectors directly
        // and tailDigits_ after multiplying by tailLength_.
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
        // x outside and y inside, both rising, gives the ascending order that TailIndex computes
        // and Walk steps through.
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
    // Counts the free digits below the first tail digit; each of those leads a block of one entry
    // per remaining digit. With 2, 5 and 7 free, the tail 57 has x = 1 and, among 2 and 7, y = 1,
    // so its index is 1 * 2 + 1 = 3 in 25, 27, 52, 57, 72, 75.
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
std::int32_t WalkingSearch::Walk(const PreparedPuzzle& puzzle, Cursor& cursor, std::int32_t limit, bool fromStart,
                                 bool& solution) {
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

    // The nearest digit in walking direction: the highest set bit going down, the lowest going up.
    // The mask must not be empty.
    auto nextDigit = [](std::uint32_t mask) {
        return Down ? 31 - std::countl_zero(mask) : std::countr_zero(mask);
    };
    // The free digits still ahead of `digit`, which is itself left out: with 1, 4 and 8 free, 4
    // leaves 8 going up and 1 going down.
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
        const int take = static_cast<int>(std::min<std::int64_t>(count, limit - tested));
        int i = index;
        for (int k = 0; k < take; ++k, i += Down ? -1 : 1) {
            const std::int32_t e = start + i;
            bool hit;
            if constexpr (kLinear) {
                hit = base[0] + tail[0][e] == 0;
            } else {
                const auto a = static_cast<std::uint64_t>(base[0] + tail[0][e]);
                const auto b = static_cast<std::uint64_t>(base[1] + tail[1][e]);
                const auto c = static_cast<std::uint64_t>(base[2] + tail[2][e]);
                // Wrapping products: an exact equality always passes, the rest is checked.
                hit = Op == Operator::Times ? a * b == c : b * c == a;
            }
            if (hit) {
                for (int t = 0; t < tailLength_; ++t) d[levels + t] = tailDigits_[e * tailLength_ + t];
                WriteDigits(cursor);
                if (Solves(puzzle, cursor.Candidate())) {
                    solution = true;
                    // k counts from 0 within this run, so the solution itself is included in the
                    // count.
                    return tested + k + 1;
                }
            }
        }
        tested += take;
        if (take < count || tested == limit) {
            // The loop leaves i one step beyond the last entry tested, hence the step back. d must
            // end on that entry, because the next call resumes after it.
            const std::int32_t e = start + i - (Down ? -1 : 1);
            for (int t = 0; t < tailLength_; ++t) d[levels + t] = tailDigits_[e * tailLength_ + t];
            return tested;
        }

        // Move the deepest level above the tail that can move, then fill the rest.
        int j = levels - 1;
        // Releases a level's digit before looking for a larger one (smaller going down), so digits
        // freed by deeper levels count as options too. Going up with levels 3, 9, the 9 cannot
        // rise, the 3 becomes 4 and the refill gives 4, 0.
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
        // Refills the deeper levels with the first free digits in walking direction, so no
        // candidate is skipped. part up to level j is still valid and only the later sums are
        // recomputed.
        for (int k = j + 1; k < levels; ++k) {
            d[k] = nextDigit(~used & kAllDigits);
            used |= Bit(d[k]);
            for (int r = 0; r < kSums; ++r) part[k + 1][r] = part[k][r] + w[r][k] * d[k];
        }
        freeDigits = ~used & kAllDigits;
        index = Down ? tailSize_ - 1 : 0;
    }
}
