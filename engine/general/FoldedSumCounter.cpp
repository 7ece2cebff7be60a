#include "FoldedSumCounter.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr __int128 kMostReach = __int128{1} << 62;
constexpr int kMostUnitsFirst = 2;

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
    // A units column of one or two letters goes first: the rest are then
    // multiples of the base, so the sum must be one too, and the column's
    // last letter takes a digit or two of the base's. The Greek alphabet's
    // rows went from 0.64 s to 0.34 s, the colours' from 1.31 s to 1.15 s
    // (whole processes, medians of five side by side); three letters first
    // cost the colours more than they save.
    int units = 0;
    for (const Step& step : steps_) units += step.weight % base != 0;
    if (units <= kMostUnitsFirst)
        std::stable_partition(steps_.begin(), steps_.end(), [&](const Step& step) { return step.weight % base != 0; });

    // The reach of the letters after each depth, with distinct digits: the
    // heaviest positive weights take the largest digits (a bound the
    // rearrangement inequality gives), the negative ones their lowest; and
    // the same turned round.
    rest_.clear();
    for (std::size_t k = 0; k < count; ++k) {
        Step& step = steps_[k];
        step.restBegin = rest_.size();
        std::int64_t high = 0, low = 0, modulus = 0;
        for (std::size_t j = k + 1; j < count; ++j) {
            const std::int64_t w = steps_[j].weight;
            modulus = std::gcd(modulus, w);
            rest_.push_back(w);
            (w > 0 ? low : high) += w * steps_[j].lowest;
        }
        step.restEnd = rest_.size();
        std::stable_sort(rest_.begin() + static_cast<long>(step.restBegin), rest_.end(),
                         [](std::int64_t a, std::int64_t b) { return Magnitude(a) > Magnitude(b); });
        std::int64_t top = base - 1, bottom = base - 1;
        for (std::size_t j = step.restBegin; j < step.restEnd; ++j) {
            if (rest_[j] > 0) {
                high += rest_[j] * top--;
            } else {
                low += rest_[j] * bottom--;
            }
        }
        step.high = high;
        step.low = low;
        step.modulus = modulus;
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
    // The reach of the letters after this one from the digits still free
    // (this one's among them, so the bound holds for every digit it takes):
    // the heaviest weights take the largest free digits or the smallest.
    // Against the fixed bound alone, the Greek rows went from 0.60 s to 0.53 s.
    std::int64_t low = step.low, high = step.high;
    if (depth + 2 < steps_.size()) {
        int free[64];
        int count = 0;
        for (std::uint64_t rest = freeDigits; rest != 0; rest &= rest - 1) free[count++] = std::countr_zero(rest);
        int topPositive = count - 1, bottomPositive = 0, topNegative = count - 1, bottomNegative = 0;
        std::int64_t freeLow = 0, freeHigh = 0;
        for (std::size_t j = step.restBegin; j < step.restEnd; ++j) {
            const std::int64_t w = rest_[j];
            if (w > 0) {
                freeHigh += w * free[topPositive--];
                freeLow += w * free[bottomPositive++];
            } else {
                freeHigh += w * free[bottomNegative++];
                freeLow += w * free[topNegative--];
            }
        }
        low = std::max(low, freeLow);
        high = std::min(high, freeHigh);
    }
    const bool rising = step.weight > 0;
    for (int digit = step.lowest; digit < base_; ++digit) {
        if (!(freeDigits >> digit & 1)) continue;
        ++nodes_;
        const std::int64_t next = sum + step.weight * digit;
        // The sum moves one way as the digit grows: past the reach, no larger digit helps.
        if (next + low > 0) {
            if (rising) return;
            continue;
        }
        if (next + high < 0) {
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
