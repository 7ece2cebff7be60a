#include "FoldedSumCounter.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr __int128 kMostReach = __int128{1} << 62;

std::int64_t Magnitude(std::int64_t w) { return w < 0 ? -w : w; }

}  // namespace

bool FoldedSumCounter::Fits(std::span<const __int128> weight, int base) {
    __int128 reach = 0;
    for (const __int128 w : weight) {
        reach += (w < 0 ? -w : w) * (base - 1);
        if (reach >= kMostReach) return false;
    }
    return true;
}

FoldedSumCounter::Outcome FoldedSumCounter::Count(std::span<const std::int64_t> weight,
                                                  std::span<const std::uint8_t> lowest, int base,
                                                  std::uint64_t limit, std::span<std::uint8_t> first) {
    const std::size_t count = weight.size();
    base_ = base;
    limit_ = limit;
    count_ = 0;
    nodes_ = 0;
    first_ = first;
    steps_.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        steps_[k].weight = weight[k];
        steps_[k].lowest = lowest[k];
        steps_[k].letter = static_cast<int>(k);
    }
    if (count == 0 || count > static_cast<std::size_t>(base)) return {0, 0, true};
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return Magnitude(a.weight) > Magnitude(b.weight); });

    // The reach of the letters after each depth, with distinct digits: the
    // heaviest positive weights take the largest digits (a bound the
    // rearrangement inequality gives), the negative ones their lowest; and
    // the same turned round.
    for (std::size_t k = 0; k < count; ++k) {
        sortedPositive_.clear();
        sortedNegative_.clear();
        std::int64_t high = 0, low = 0, modulus = 0;
        for (std::size_t j = k + 1; j < count; ++j) {
            const std::int64_t w = steps_[j].weight;
            modulus = std::gcd(modulus, w);
            if (w > 0) {
                sortedPositive_.push_back(w);
                low += w * steps_[j].lowest;
            } else {
                sortedNegative_.push_back(w);
                high += w * steps_[j].lowest;
            }
        }
        // Already heaviest first, as the steps are.
        std::int64_t digit = base - 1;
        for (const std::int64_t w : sortedPositive_) high += w * digit--;
        digit = base - 1;
        for (const std::int64_t w : sortedNegative_) low += w * digit--;
        steps_[k].high = high;
        steps_[k].low = low;
        steps_[k].modulus = modulus;
    }
    digits_.assign(count, 0);
    Descend(0, 0, (std::uint64_t{1} << base) - 1);
    return {count_, nodes_, limit_ == 0 || count_ < limit_};
}

void FoldedSumCounter::Descend(std::size_t depth, std::int64_t sum, std::uint64_t freeDigits) {
    const Step& step = steps_[depth];
    if (depth + 1 == steps_.size()) {
        // The last letter closes the sum or nothing does.
        if (step.weight == 0) {
            // A letter that cancels out takes any digit left, once the rest holds.
            if (sum != 0) return;
            for (int digit = step.lowest; digit < base_; ++digit) {
                if (!(freeDigits >> digit & 1)) continue;
                ++nodes_;
                digits_[depth] = static_cast<std::uint8_t>(digit);
                Found();
                if (limit_ != 0 && count_ >= limit_) return;
            }
            return;
        }
        ++nodes_;
        if (sum % step.weight != 0) return;
        const std::int64_t digit = -sum / step.weight;
        if (digit < step.lowest || digit >= base_ || !(freeDigits >> digit & 1)) return;
        digits_[depth] = static_cast<std::uint8_t>(digit);
        Found();
        return;
    }
    const bool rising = step.weight > 0;
    for (int digit = step.lowest; digit < base_; ++digit) {
        if (!(freeDigits >> digit & 1)) continue;
        ++nodes_;
        const std::int64_t next = sum + step.weight * digit;
        // The sum moves one way as the digit grows: past the reach, no larger digit helps.
        if (next + step.low > 0) {
            if (rising) return;
            continue;
        }
        if (next + step.high < 0) {
            if (!rising) return;
            continue;
        }
        if (step.modulus > 1 && next % step.modulus != 0) continue;
        digits_[depth] = static_cast<std::uint8_t>(digit);
        Descend(depth + 1, next, freeDigits & ~(std::uint64_t{1} << digit));
        if (limit_ != 0 && count_ >= limit_) return;
    }
}

void FoldedSumCounter::Found() {
    if (++count_ == 1 && !first_.empty()) {
        for (std::size_t k = 0; k < steps_.size(); ++k) first_[static_cast<std::size_t>(steps_[k].letter)] = digits_[k];
    }
}
