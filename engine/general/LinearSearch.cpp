#include "LinearSearch.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace {

// Nodes between two progress reports.
constexpr std::uint64_t kProgressMask = (std::uint64_t{1} << 18) - 1;

std::int64_t FloorMod(std::int64_t a, std::int64_t m) {
    const std::int64_t r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

std::int64_t LinearSearch::Inverse(std::int64_t a, std::int64_t m) {
    if (m == 1) return 0;
    __int128 r0 = m, r1 = a, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const __int128 q = r0 / r1;
        r0 -= q * r1;
        std::swap(r0, r1);
        t0 -= q * t1;
        std::swap(t0, t1);
    }
    return static_cast<std::int64_t>(t0 < 0 ? t0 + m : t0);
}

bool LinearSearch::Plan(std::span<const std::int64_t> weightByDepth, std::int64_t constant,
                        std::span<const int> lowestByDepth, int base, std::vector<Step>& steps) {
    const std::size_t count = weightByDepth.size();
    steps.assign(count, {});
    std::int64_t modulus = 0, low = 0, high = 0;
    for (std::size_t k = count; k-- > 0;) {
        Step& step = steps[k];
        step.weight = weightByDepth[k];
        step.lowest = lowestByDepth[k];
        step.modulus = modulus;
        step.low = low;
        step.high = high;
        modulus = std::gcd(modulus, step.weight);
        const std::int64_t atLowest = step.weight * step.lowest, atHighest = step.weight * (base - 1);
        low += std::min(atLowest, atHighest);
        high += std::max(atLowest, atHighest);
    }
    if (modulus == 0 ? constant != 0 : constant % modulus != 0 || constant + low > 0 || constant + high < 0)
        return false;
    std::int64_t before = modulus;
    for (Step& step : steps) {
        if (step.weight == 0) continue;
        const std::int64_t after = step.modulus;
        step.modulusGrew = after != before;
        if (after == 0) {
            step.pick = Pick::Last;
        } else if (after != before) {
            step.pick = Pick::Residue;
            step.before = before;
            step.growth = after / before;
            const std::int64_t unit = FloorMod(step.weight / before, step.growth);
            step.divisor = std::gcd(unit, step.growth);
            step.stride = step.growth / step.divisor;
            step.inverse = Inverse(unit / step.divisor, step.stride);
        }
        before = after;
    }
    return true;
}

std::int64_t LinearSearch::FirstDigit(const Step& step, std::int64_t sum, int base) {
    if (step.pick == Pick::Last) {
        if (sum % step.weight != 0) return -1;
        const std::int64_t digit = -sum / step.weight;
        return digit >= step.lowest && digit < base ? digit : -1;
    }
    const std::int64_t residue = FloorMod(sum / step.before, step.growth);
    if (residue % step.divisor != 0) return -1;
    const std::int64_t need = FloorMod(-(residue / step.divisor), step.stride);
    std::int64_t digit = step.stride <= (std::int64_t{1} << 31)
                             ? need * step.inverse % step.stride
                             : static_cast<std::int64_t>(static_cast<__int128>(need) * step.inverse % step.stride);
    if (digit < step.lowest) digit += (step.lowest - digit + step.stride - 1) / step.stride * step.stride;
    return digit < base ? digit : -1;
}

LinearSearch::LinearSearch(std::vector<Step> steps, std::int64_t constant, int base)
    : steps_(std::move(steps)), constant_(constant), base_(base), digits_(steps_.size()) {}

bool LinearSearch::Run(Sink& sink) {
    sink_ = &sink;
    nodes_ = 0;
    stopped_ = false;
    Descend(0, constant_, (std::uint64_t{1} << base_) - 1);
    return !stopped_;
}

void LinearSearch::ReportProgress() {
    double fraction = 0, share = 1;
    for (std::size_t k = 0; k < std::min<std::size_t>(digits_.size(), 3); ++k) {
        share /= base_;
        fraction += share * digits_[k];
    }
    if (!sink_->Progress(fraction)) stopped_ = true;
}

void LinearSearch::Enter(std::size_t depth, int digit, std::int64_t sum, std::uint64_t freeDigits) {
    digits_[depth] = static_cast<std::uint8_t>(digit);
    Descend(depth + 1, sum, freeDigits & ~(std::uint64_t{1} << digit));
}

void LinearSearch::Descend(std::size_t depth, std::int64_t sum, std::uint64_t freeDigits) {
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
        for (std::uint64_t options = freeDigits >> step.lowest << step.lowest; options != 0 && !stopped_;
             options &= options - 1) {
            const int digit = std::countr_zero(options);
            const std::int64_t next = sum + step.weight * digit;
            if (InReach(step, next)) Enter(depth, digit, next, freeDigits);
        }
        return;
    }
    std::int64_t digit = FirstDigit(step, sum, base_);
    if (digit < 0) return;
    if (step.pick == Pick::Last) {
        if (freeDigits >> digit & 1) Enter(depth, static_cast<int>(digit), 0, freeDigits);
        return;
    }
    for (; digit < base_ && !stopped_; digit += step.stride) {
        const std::int64_t next = sum + step.weight * digit;
        if ((freeDigits >> digit & 1) && InReach(step, next)) Enter(depth, static_cast<int>(digit), next, freeDigits);
    }
}
