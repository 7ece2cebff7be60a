#pragma once

#include <cstddef>
#include <cstdint>

// How a run is cut into slices and how often a slice reports: the one place
// the run control, its tests, the engine's fuzz harness and the benchmarks take
// them from. Header only and free of the rest of the run control, so that the
// engine's harness can use it without linking it.
namespace cadence {

// The most candidates one timer tick tests.
inline constexpr std::int32_t kSliceIterations = 20000;

// Every how many candidates tested the candidate is drawn and the status
// refreshed: every one up to 3 or 4 letters, every 2000th drawn above, every
// 500th refreshed with 5 or 6 letters and every 6000th above. An engine call
// runs at most to the nearer of the two, which for 5 letters and more is the
// next multiple of `step`; both periods are multiples of it.
struct Periods {
    std::int32_t step;
    std::int32_t draw;
    std::int32_t refresh;
};

constexpr Periods For(std::size_t letters) {
    if (letters < 4) return {1, 1, 1};
    if (letters < 5) return {1, 2000, 1};
    if (letters < 7) return {500, 2000, 500};
    return {2000, 2000, 6000};
}

// A call never passes a report point: both periods are multiples of the step.
static_assert([] {
    for (std::size_t letters = 1; letters <= 9; ++letters) {
        const Periods p = For(letters);
        if (p.draw % p.step != 0 || p.refresh % p.step != 0) return false;
    }
    return true;
}());

// Candidates from `tested` to the next multiple of `period`, at least one.
constexpr std::int32_t ToNextMultiple(std::int32_t tested, std::int32_t period) {
    return period - tested % period;
}

}  // namespace cadence
