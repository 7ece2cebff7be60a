#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Sets of decimal digits as ten-bit masks. The sizes and selections come from
// tables: the portable x86-64 build has no popcount instruction, and with
// std::popcount in Count and CountBelow the 20,000 random sums took 0.120 s as
// a batch against 0.109 s with the table, the 5,000 products 0.038 s against
// 0.036 s (cryptarithm-solve --batch, whole process, medians of 15 pairs).
namespace digits {

// The decimal radix: how many digits there are.
inline constexpr int kRadix = 10;
inline constexpr std::uint32_t kAll = (1u << kRadix) - 1;
// How many sets of digits there are, and so the size of a table indexed by one.
inline constexpr std::size_t kSets = std::size_t{1} << kRadix;

constexpr std::uint32_t Bit(int digit) { return 1u << digit; }

// kSetSize[mask]: how many digits the set holds.
inline constexpr std::array<std::uint8_t, kSets> kSetSize = [] {
    std::array<std::uint8_t, kSets> table{};
    for (std::uint32_t mask = 1; mask < kSets; ++mask) table[mask] = static_cast<std::uint8_t>(table[mask >> 1] + (mask & 1));
    return table;
}();

// kSelect[mask][k]: the k-th smallest digit of the set (kRadix when there is none).
inline constexpr std::array<std::array<std::uint8_t, kRadix>, kSets> kSelect = [] {
    std::array<std::array<std::uint8_t, kRadix>, kSets> table{};
    for (std::uint32_t mask = 0; mask < kSets; ++mask) {
        table[mask].fill(kRadix);
        int k = 0;
        for (int d = 0; d < kRadix; ++d) {
            if (mask & Bit(d)) table[mask][k++] = static_cast<std::uint8_t>(d);
        }
    }
    return table;
}();

constexpr int Count(std::uint32_t mask) { return kSetSize[mask & kAll]; }

// How many digits of the set lie below `digit`.
constexpr int CountBelow(std::uint32_t mask, int digit) { return kSetSize[mask & (Bit(digit) - 1)]; }

// Whether the digits d[0..n-1] are pairwise distinct.
constexpr bool Distinct(const int* d, int n) {
    std::uint32_t used = 0;
    for (int i = 0; i < n; ++i) {
        if (used & Bit(d[i])) return false;
        used |= Bit(d[i]);
    }
    return true;
}

}  // namespace digits
