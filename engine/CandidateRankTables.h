#pragma once

// The tables behind CandidateRank's positions, and the unranking that reads
// them, inline for the search's hot path. Only the engine includes this.

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CandidateRank.h"
#include "DigitSet.h"

namespace candidate_rank {

// Ranks stay below 2^22 and the divisor below 2^10, so with 41 bits of shift the
// rounding error of the reciprocal never reaches the quotient.
inline constexpr int kReciprocalShift = 41;

inline constexpr int kHeadLength = 4;
inline constexpr int kHeadCount = 10 * 9 * 8 * 7;
inline constexpr int kTailLength = CandidateRank::kMaxLength - kHeadLength;
inline constexpr int kTailFree = 10 - kHeadLength;
inline constexpr int kTailCount = 6 * 5 * 4 * 3 * 2;

// Arrangements of k items out of n.
constexpr std::int32_t Arrangements(int n, int k) {
    std::int32_t count = 1;
    for (int i = 0; i < k; ++i) count *= n - i;
    return count;
}

// Every string of four distinct digits in lexicographic order: its digits, four
// bits each from the first, and above them the set of its digits. A shorter
// string is the head of an entry whose remaining digits are the smallest.
inline constexpr std::array<std::uint32_t, kHeadCount> kHead = [] {
    std::array<std::uint32_t, kHeadCount> table{};
    int at = 0;
    for (std::uint32_t a = 0; a < 10; ++a) {
        for (std::uint32_t b = 0; b < 10; ++b) {
            for (std::uint32_t c = 0; c < 10; ++c) {
                for (std::uint32_t d = 0; d < 10; ++d) {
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

inline void CandidateRank::DigitChars(std::uint64_t packed, char32_t* out) {
#if defined(__SSE2__)
    // Each nibble to a byte, each byte to 32 bits: a dozen instructions in
    // place of a loop over the digits.
    const __m128i mask = _mm_set1_epi8(0x0F);
    const __m128i word = _mm_cvtsi64_si128(static_cast<long long>(packed));
    const __m128i even = _mm_and_si128(word, mask);
    const __m128i odd = _mm_and_si128(_mm_srli_epi64(word, 4), mask);
    const __m128i bytes = _mm_unpacklo_epi8(even, odd);
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_unpacklo_epi8(bytes, zero);
    const __m128i second = _mm_unpackhi_epi8(bytes, zero);
    const __m128i base = _mm_set1_epi32(U'0');
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_add_epi32(_mm_unpacklo_epi16(first, zero), base));
    _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_unpackhi_epi16(first, zero), base));
    _mm_storeu_si128(to + 2, _mm_add_epi32(_mm_unpacklo_epi16(second, zero), base));
#else
    for (int i = 0; i < 12; ++i) out[i] = U'0' + static_cast<char32_t>((packed >> (4 * i)) & 0xF);
#endif
}

namespace candidate_rank {

// The characters of the four digits of a kHead entry in out[0] to out[3].
inline void HeadChars(std::uint32_t entry, char32_t* out) {
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi8(0x0F);
    const __m128i word = _mm_cvtsi32_si128(static_cast<int>(entry & 0xFFFF));
    const __m128i bytes = _mm_unpacklo_epi8(_mm_and_si128(word, mask), _mm_and_si128(_mm_srli_epi32(word, 4), mask));
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(wide, _mm_set1_epi32(U'0')));
#else
    for (int i = 0; i < 4; ++i) out[i] = U'0' + static_cast<char32_t>((entry >> (4 * i)) & 0xF);
#endif
}

}  // namespace candidate_rank

// A position is a head of four digits (the quotient by the number of rests) and
// a rest after it; both come from tables, and the rest's digits are picked from
// the head's free digits by index, each independently of the others, so no digit
// waits for the one before it.
inline void CandidateRank::UnrankChars(std::int32_t rank, char32_t* out) const {
    const auto r = static_cast<std::uint64_t>(rank);
    if (length_ <= candidate_rank::kHeadLength) {
        DigitChars(candidate_rank::kHead[r * static_cast<std::uint64_t>(headStride_)] & 0xFFFF, out);
        return;
    }
    const std::uint64_t head = (r * tailReciprocal_) >> candidate_rank::kReciprocalShift;
    const std::uint64_t rest = r - head * static_cast<std::uint64_t>(tailCount_);
    const std::uint32_t entry = candidate_rank::kHead[head];
    candidate_rank::HeadChars(entry, out);
    // Every entry of kTail names five free digits; a shorter rest leaves the last as scratch.
    const std::uint8_t* free = digits::kSelect[digits::kAll & ~(entry >> 16)].data();
    const std::array<std::uint8_t, 8>& order = candidate_rank::kTail[rest * static_cast<std::uint64_t>(tailStride_)];
    const auto rest0 = U'0' + static_cast<char32_t>(free[order[0]]);
    const auto rest1 = U'0' + static_cast<char32_t>(free[order[1]]);
    const auto rest2 = U'0' + static_cast<char32_t>(free[order[2]]);
    const auto rest3 = U'0' + static_cast<char32_t>(free[order[3]]);
    out[8] = U'0' + static_cast<char32_t>(free[order[4]]);
#if defined(__SSE2__)
    // One 16-byte store, as CopyChars reads it back.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                     _mm_set_epi32(static_cast<int>(rest3), static_cast<int>(rest2), static_cast<int>(rest1),
                                   static_cast<int>(rest0)));
#else
    out[4] = rest0;
    out[5] = rest1;
    out[6] = rest2;
    out[7] = rest3;
#endif
}

