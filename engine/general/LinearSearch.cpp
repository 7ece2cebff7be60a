/*
 * Solves a folded linear equation over distinct digits by a depth-first search with pruning. Fits
 * must hold before Plan, which walks the weights from last to first to learn each depth's reach
 * and gcd, then forwards to choose how each depth picks its digit. Run starts Descend, which
 * carries the partial sum and a bit mask of unused digits as arguments, so backing up needs no
 * undoing. The flag stopped_ is set when the sink refuses a solution or a progress call, and ends
 * the loops at every depth.
 */
#include "LinearSearch.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace {

static_assert(std::has_single_bit(general_tunables::kProgressInterval));
constexpr std::uint64_t kProgressMask = general_tunables::kProgressInterval - 1;
// Residue steps are made only where the growth of the gcd is below this, so
// that the product of two residues fits in 128 bits.
constexpr __int128 kMaxGrowth = __int128{1} << 62;

template <class Integer>
Integer FloorMod(Integer a, Integer m) {
    const Integer r = a % m;
    return r < 0 ? r + m : r;
}

template <class Integer>
Integer Gcd(Integer a, Integer b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const Integer r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

template <class Integer>
bool LinearSearch<Integer>::Fits(std::span<const Integer> weights, Integer constant, int base) {
    // |x| overflows only for the most negative value.
    const auto magnitude = [](Integer x, Integer& out) {
        if (__builtin_sub_overflow(Integer{0}, x, &out)) return false;
        if (out < 0) out = -out;
        return true;
    };
    Integer reach = 0;
    if (!magnitude(constant, reach)) return false;
    for (const Integer weight : weights) {
        Integer term = 0;
        if (!magnitude(weight, term) || __builtin_mul_overflow(term, Integer{base - 1}, &term) ||
            __builtin_add_overflow(reach, term, &reach))
            return false;
    }
    return true;
}

// Extended Euclid, keeping each r equal to its t * a modulo m: for a = 7 and m = 10, t0 ends at 3,
// and 7 * 3 = 21 leaves 1.
template <class Integer>
Integer LinearSearch<Integer>::Inverse(Integer a, Integer m) {
    if (m == 1) return 0;
    __int128 r0 = m, r1 = a, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const __int128 q = r0 / r1;
        r0 -= q * r1;
        std::swap(r0, r1);
        t0 -= q * t1;
        std::swap(t0, t1);
    }
    return static_cast<Integer>(t0 < 0 ? t0 + m : t0);
}

template <class Integer>
bool LinearSearch<Integer>::Plan(std::span<const Integer> weightByDepth, Integer constant,
                                 std::span<const int> lowestByDepth, int base, std::vector<Step>& steps) {
    assert(Fits(weightByDepth, constant, base));
    assert(lowestByDepth.size() == weightByDepth.size());
    const std::size_t count = weightByDepth.size();
    steps.assign(count, {});
    Integer modulus = 0, low = 0, high = 0;
    // Going backwards, each step stores the gcd and the reach before its own weight joins them, so
    // they cover only the later depths. In base 10, a weight of -9 with lowest digit 1 adds -81 to
    // low and -9 to high.
    for (std::size_t k = count; k-- > 0;) {
        Step& step = steps[k];
        step.weight = weightByDepth[k];
        step.lowest = lowestByDepth[k];
        step.modulus = modulus;
        step.low = low;
        step.high = high;
        modulus = Gcd(modulus, step.weight);
        const Integer atLowest = step.weight * step.lowest, atHighest = step.weight * (base - 1);
        low += std::min(atLowest, atHighest);
        high += std::max(atLowest, atHighest);
    }
    // With all weights zero the gcd is 0 and cannot divide, so the constant itself must be 0.
    if (modulus == 0 ? constant != 0 : constant % modulus != 0 || constant + low > 0 || constant + high < 0)
        return false;
    Integer before = modulus;
    for (Step& step : steps) {
        if (step.weight == 0) continue;
        const Integer after = step.modulus;
        step.modulusGrew = after != before;
        // A growth too large for the residue product leaves the step at Any, where modulusGrew
        // makes Descend test the remainder digit by digit.
        if (after == 0) {
            step.pick = Pick::Last;
        } else if (after != before && after / before < kMaxGrowth) {
            step.pick = Pick::Residue;
            step.before = before;
            step.growth = after / before;
            const Integer unit = FloorMod<Integer>(step.weight / before, step.growth);
            step.divisor = Gcd(unit, step.growth);
            step.stride = step.growth / step.divisor;
            step.inverse = Inverse(unit / step.divisor, step.stride);
        }
        before = after;
    }
    return true;
}

// With weight 7, before 1 and growth 10 the inverse is 3: a sum of 4 needs 6, and 6 * 3 % 10 gives
// digit 8, as 4 + 56 = 60.
template <class Integer>
int LinearSearch<Integer>::FirstDigit(const Step& step, Integer sum, int base) {
    if (step.pick == Pick::Last) {
        if (sum % step.weight != 0) return -1;
        const Integer digit = -sum / step.weight;
        return digit >= step.lowest && digit < base ? static_cast<int>(digit) : -1;
    }
    const Integer residue = FloorMod<Integer>(sum / step.before, step.growth);
    if (residue % step.divisor != 0) return -1;
    const Integer need = FloorMod<Integer>(-(residue / step.divisor), step.stride);
    // Both factors are below the stride, so up to 2^31 their product stays below 2^62 and fits in
    // 64 bits.
    Integer digit = step.stride <= (Integer{1} << 31)
                        ? need * step.inverse % step.stride
                        : static_cast<Integer>(static_cast<__int128>(need) * step.inverse % step.stride);
    // Rounds up by whole strides to stay in the residue class: digit 0 with lowest 1 and stride 10
    // becomes 10, which only a base above 10 has.
    if (digit < step.lowest) digit += (step.lowest - digit + step.stride - 1) / step.stride * step.stride;
    return digit < base ? static_cast<int>(digit) : -1;
}

template <class Integer>
LinearSearch<Integer>::LinearSearch(std::vector<Step> steps, Integer constant, int base)
    : steps_(std::move(steps)), constant_(constant), base_(base), digits_(steps_.size()) {}

template <class Integer>
bool LinearSearch<Integer>::Run(Sink& sink) {
    sink_ = &sink;
    nodes_ = 0;
    stopped_ = false;
    // One bit per digit, so base 10 starts from 1023; the base must stay below 64 for the shift.
    Descend(0, constant_, (std::uint64_t{1} << base_) - 1);
    return !stopped_;
}

template <class Integer>
void LinearSearch<Integer>::ReportProgress() {
    double fraction = 0, share = 1;
    for (std::size_t k = 0; k < std::min<std::size_t>(digits_.size(), 3); ++k) {
        share /= base_;
        fraction += share * digits_[k];
    }
    if (!sink_->Progress(fraction)) stopped_ = true;
}

template <class Integer>
void LinearSearch<Integer>::Enter(std::size_t depth, int digit, Integer sum, std::uint64_t freeDigits) {
    digits_[depth] = static_cast<std::uint8_t>(digit);
    Descend(depth + 1, sum, freeDigits & ~(std::uint64_t{1} << digit));
}

template <class Integer>
void LinearSearch<Integer>::Descend(std::size_t depth, Integer sum, std::uint64_t freeDigits) {
    if (depth == steps_.size()) {
        if (!sink_->Solution(digits_)) stopped_ = true;
        return;
    }
    if ((++nodes_ & kProgressMask) == 0) {
        ReportProgress();
        if (stopped_) return;
    }
    const Step& step = steps_[depth];
    if (step.pick == Pick::Any) {
        // The two shifts clear the digits below lowest, and taking the lowest set bit first gives
        // ascending order.
        for (std::uint64_t options = freeDigits >> step.lowest << step.lowest; options != 0 && !stopped_;
             options &= options - 1) {
            const int digit = std::countr_zero(options);
            const Integer next = sum + step.weight * digit;
            if ((!step.modulusGrew || next % step.modulus == 0) && InReach(step, next))
                Enter(depth, digit, next, freeDigits);
        }
        return;
    }
    int digit = FirstDigit(step, sum, base_);
    if (digit < 0) return;
    // This digit brings the sum to exactly 0 and the depths after it have weight 0, so no reach
    // test is needed.
    if (step.pick == Pick::Last) {
        if (freeDigits >> digit & 1) Enter(depth, digit, 0, freeDigits);
        return;
    }
    // A stride of the base or more leaves a single candidate, so capping it there changes nothing
    // and keeps it within int.
    const int stride = static_cast<int>(std::min<Integer>(step.stride, base_));
    for (; digit < base_ && !stopped_; digit += stride) {
        const Integer next = sum + step.weight * digit;
        if ((freeDigits >> digit & 1) && InReach(step, next)) Enter(depth, digit, next, freeDigits);
    }
}

template class LinearSearch<std::int64_t>;
template class LinearSearch<__int128>;
