#pragma once

#include <array>
#include <cstdint>

// The progress bar's value for a candidate: its number divided by a divisor
// that follows the letter count (the largest candidate over 20), cut to a whole
// number. The status refresh asks for it thousands of times a run.
namespace progress {

inline constexpr int kMinLetters = 3;
inline constexpr int kMaxLetters = 9;

// For 3 to 9 letters.
inline constexpr std::array<double, kMaxLetters + 1> kDivisor = {0,       0,        0,         49.35,     493.8,
                                                                 4938.2,  49382.7,  493827.15, 4938271.6, 49382716};

// The division, as the program has always made it.
inline std::int32_t ByDivision(std::int32_t value, int letters) {
    // The quotient of a value of 0 to 2147483647 is far below 2^31: the
    // conversion cuts it as trunc would.
    return static_cast<std::int32_t>(static_cast<double>(value) / kDivisor[static_cast<std::size_t>(letters)]);
}

// The first values whose quotient reaches 0, 1, ... 21, found by the same
// division: the quotient grows with the value, so the progress of a value is
// the number of these past the first that it reaches. A multiplication by a
// reciprocal a little too small guesses it, at most two short, and two
// comparisons settle it, which is quicker than waiting for a division. Values
// past the guesses (candidates longer than the letters counted) are divided.
inline constexpr int kSteps = 20;
using Steps = std::array<std::int64_t, kSteps + 2>;

constexpr std::int64_t FirstReaching(int step, double divisor) {
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{1} << 31;  // past every value: never reached
    while (low < high) {
        const std::int64_t mid = low + (high - low) / 2;
        if (static_cast<double>(mid) / divisor >= step) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

inline constexpr std::array<Steps, kMaxLetters + 1> kFirstReaching = [] {
    std::array<Steps, kMaxLetters + 1> table{};
    for (int letters = kMinLetters; letters <= kMaxLetters; ++letters) {
        for (int step = 0; step <= kSteps + 1; ++step) {
            table[static_cast<std::size_t>(letters)][static_cast<std::size_t>(step)] =
                FirstReaching(step, kDivisor[static_cast<std::size_t>(letters)]);
        }
    }
    return table;
}();

// 2^32 / divisor, rounded down and one less, so that value * it / 2^32 stays
// below the quotient and, for values below 2^31, less than one under it.
inline constexpr std::array<std::uint64_t, kMaxLetters + 1> kReciprocal = [] {
    std::array<std::uint64_t, kMaxLetters + 1> table{};
    for (int letters = kMinLetters; letters <= kMaxLetters; ++letters) {
        table[static_cast<std::size_t>(letters)] =
            static_cast<std::uint64_t>(4294967296.0 / kDivisor[static_cast<std::size_t>(letters)]) - 1;
    }
    return table;
}();

// The same as ByDivision for a value of 0 to 2147483647 and 3 to 9 letters.
inline std::int32_t Of(std::int32_t value, int letters) {
    const auto index = static_cast<std::size_t>(letters);
    // At most the progress, and at most two under it: the guess is under the
    // exact quotient by less than one, and rounding the division may add one.
    const auto guess = static_cast<std::size_t>((static_cast<std::uint64_t>(value) * kReciprocal[index]) >> 32);
    if (guess >= kSteps) return ByDivision(value, letters);
    const Steps& first = kFirstReaching[index];
    return static_cast<std::int32_t>(guess) + (value >= first[guess + 1] ? 1 : 0) + (value >= first[guess + 2] ? 1 : 0);
}

}  // namespace progress
