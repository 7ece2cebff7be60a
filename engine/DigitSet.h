#pragma once

#include <array>
#include <cstdint>

// Sets of decimal digits as ten-bit masks. The counts and selections come from
// tables: the portable x86-64 build has no popcount instruction, and the library
// routine it would call instead is too slow for the inner loops.
namespace digits {

inline constexpr std::uint32_t kAll = 0x3FF;

constexpr std::uint32_t Bit(int digit) { return 1u << digit; }

inline constexpr std::array<std::uint8_t, 1024> kCount = [] {
    std::array<std::uint8_t, 1024> table{};
    for (std::uint32_t mask = 1; mask < 1024; ++mask) table[mask] = static_cast<std::uint8_t>(table[mask >> 1] + (mask & 1));
    return table;
}();

// kSelect[mask][k]: the k-th smallest digit of the set (10 when there is none).
inline constexpr std::array<std::array<std::uint8_t, 10>, 1024> kSelect = [] {
    std::array<std::array<std::uint8_t, 10>, 1024> table{};
    for (std::uint32_t mask = 0; mask < 1024; ++mask) {
        table[mask].fill(10);
        int k = 0;
        for (int d = 0; d < 10; ++d) {
            if (mask & Bit(d)) table[mask][k++] = static_cast<std::uint8_t>(d);
        }
    }
    return table;
}();

constexpr int Count(std::uint32_t mask) { return kCount[mask & kAll]; }

// How many digits of the set lie below `digit`.
constexpr int CountBelow(std::uint32_t mask, int digit) { return kCount[mask & (Bit(digit) - 1)]; }

}  // namespace digits
