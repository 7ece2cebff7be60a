#pragma once

#include <array>
#include <cstdint>

#include "Limits.h"

// The progress bar's value for a candidate: its number divided by a divisor
// that follows the letter count (the largest candidate over 20), cut to a whole
// number.
namespace progress {

// The letter counts with a divisor: kMinLetters to the most a puzzle may have.
inline constexpr int kMinLetters = 3;

// The bar runs from 0 to kFull, which a finished run shows; in countdown the
// bar shows kInverted less the value, so that it fills as the candidates fall.
inline constexpr int kFull = 20;
inline constexpr int kInverted = 21;

// For 3 to 9 letters.
inline constexpr std::array<double, kMaxLetters + 1> kDivisor = {0,       0,        0,         49.35,     493.8,
                                                                 4938.2,  49382.7,  493827.15, 4938271.6, 49382716};

// For a value of 0 to 2147483647 and 3 to 9 letters.
inline std::int32_t Of(std::int32_t value, int letters) {
    // The quotient is far below 2^31: the conversion cuts it as trunc would.
    return static_cast<std::int32_t>(static_cast<double>(value) / kDivisor[static_cast<std::size_t>(letters)]);
}

}  // namespace progress
