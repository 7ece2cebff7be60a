#pragma once

// The tables behind CandidateRank's unranking. Only CandidateRank.cpp includes this.

#include <array>
#include <cstdint>

#include "CandidateRank.h"
#include "DigitSet.h"

namespace candidate_rank {

// Arrangements of k items out of n.
constexpr std::int32_t Arrangements(int n, int k) {
    std::int32_t count = 1;
    for (int i = 0; i < k; ++i) count *= n - i;
    return count;
}

inline constexpr int kHeadLength = 4;
inline constexpr int kHeadCount = Arrangements(digits::kRadix, kHeadLength);
inline constexpr int kTailLength = kMaxLetters - kHeadLength;
inline constexpr int kTailFree = digits::kRadix - kHeadLength;
inline constexpr int kTailCount = Arrangements(kTailFree, kTailLength);

// Every string of four distinct digits in lexicographic order: its digits, four
// bits each from the first, and above them the set of its digits. A shorter
// string is the head of an entry whose remaining digits are the smallest.
inline constexpr std::array<std::uint32_t, kHeadCount> kHead = [] {
    std::array<std::uint32_t, kHeadCount> table{};
    int at = 0;
    for (std::uint32_t a = 0; a < digits::kRadix; ++a) {
        for (std::uint32_t b = 0; b < digits::kRadix; ++b) {
            for (std::uint32_t c = 0; c < digits::kRadix; ++c) {
                for (std::uint32_t d = 0; d < digits::kRadix; ++d) {
                    const std::uint32_t set = digits::Bit(a) | digits::Bit(b) | digits::Bit(c) | digits::Bit(d);
                    if (digits::Count(set) != kHeadLength) continue;
                    table[at++] = a | b << 4 | c << 8 | d << 12 | set << 16;
                }
            }
        }
    }
    return table;
}();

// The rest of a string, after a head, as the order of its digits among the six
// that the head leaves free: each arrangement of five of them, lexicographically,
// as five indices from the first; shorter rests are heads of entries.
inline constexpr std::array<std::array<std::uint8_t, 8>, kTailCount> kTail = [] {
    std::array<std::array<std::uint8_t, 8>, kTailCount> table{};
    for (int rank = 0; rank < kTailCount; ++rank) {
        std::uint32_t free = (1u << kTailFree) - 1;
        int rest = rank;
        for (int i = 0; i < kTailLength; ++i) {
            const std::int32_t weight = Arrangements(kTailFree - i - 1, kTailLength - i - 1);
            const int choice = rest / weight;
            rest %= weight;
            const int index = digits::kSelect[free][choice];
            table[rank][i] = static_cast<std::uint8_t>(index);
            free &= ~digits::Bit(index);
        }
    }
    return table;
}();


}  // namespace candidate_rank
