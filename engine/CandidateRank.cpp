#include "CandidateRank.h"

#include "DigitSet.h"

namespace {

// Ranks stay below 2^22 and the divisor below 2^10, so with 41 bits of shift the
// rounding error of the reciprocal never reaches the quotient.
constexpr int kReciprocalShift = 41;

constexpr int kHeadLength = 4;
constexpr int kHeadCount = 10 * 9 * 8 * 7;
constexpr int kTailLength = CandidateRank::kMaxLength - kHeadLength;
constexpr int kTailFree = 10 - kHeadLength;
constexpr int kTailCount = 6 * 5 * 4 * 3 * 2;

// Arrangements of k items out of n.
constexpr std::int32_t Arrangements(int n, int k) {
    std::int32_t count = 1;
    for (int i = 0; i < k; ++i) count *= n - i;
    return count;
}

// Every string of four distinct digits in lexicographic order: its digits, four
// bits each from the first, and above them the set of its digits. A shorter
// string is the head of an entry whose remaining digits are the smallest.
constexpr std::array<std::uint32_t, kHeadCount> kHead = [] {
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
// as five four-bit indices from the first; shorter rests are heads of entries.
constexpr std::array<std::uint32_t, kTailCount> kTail = [] {
    std::array<std::uint32_t, kTailCount> table{};
    for (int rank = 0; rank < kTailCount; ++rank) {
        std::uint32_t free = (1u << kTailFree) - 1;
        std::uint32_t entry = 0;
        int rest = rank;
        for (int i = 0; i < kTailLength; ++i) {
            const std::int32_t weight = Arrangements(kTailFree - i - 1, kTailLength - i - 1);
            const int choice = rest / weight;
            rest %= weight;
            const int index = digits::kSelect[free][choice];
            entry |= static_cast<std::uint32_t>(index) << (4 * i);
            free &= ~digits::Bit(index);
        }
        table[rank] = entry;
    }
    return table;
}();

// The digits of a set, smallest first, four bits each: the digits a head leaves.
constexpr std::array<std::uint32_t, 1024> kFreeDigits = [] {
    std::array<std::uint32_t, 1024> table{};
    for (std::uint32_t set = 0; set < 1024; ++set) {
        std::uint32_t entry = 0;
        int k = 0;
        for (std::uint32_t d = 0; d < 10 && k < 8; ++d) {
            if (set & digits::Bit(static_cast<int>(d))) entry |= d << (4 * k++);
        }
        table[set] = entry;
    }
    return table;
}();

}  // namespace

CandidateRank::CandidateRank(int length) : length_(length), total_(Arrangements(10, length)) {
    for (int i = 0; i < length; ++i) weight_[i] = Arrangements(10 - i - 1, length - i - 1);
    if (length > kHeadLength) {
        const int tail = length - kHeadLength;
        tailCount_ = Arrangements(kTailFree, tail);
        tailReciprocal_ = ((std::uint64_t{1} << kReciprocalShift) + static_cast<std::uint64_t>(tailCount_) - 1) /
                          static_cast<std::uint64_t>(tailCount_);
        tailStride_ = Arrangements(kTailFree - tail, kTailLength - tail);
    } else {
        headStride_ = Arrangements(10 - length, kHeadLength - length);
    }
}

std::int32_t CandidateRank::Rank(const int* digits) const {
    std::int32_t rank = 0;
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < length_; ++i) {
        rank += digits::CountBelow(free, digits[i]) * weight_[i];
        free &= ~digits::Bit(digits[i]);
    }
    return rank;
}

std::int32_t CandidateRank::CountAtOrBelow(const int* digits) const {
    std::int32_t count = 0;
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < length_; ++i) {
        count += digits::CountBelow(free, digits[i]) * weight_[i];
        if (!(free & digits::Bit(digits[i]))) return count;
        free &= ~digits::Bit(digits[i]);
    }
    return count + 1;
}

// A position is a head of four digits (the quotient by the number of rests) and
// a rest after it; both come from tables, and the rest's digits are picked from
// the head's free digits by index, each independently of the others, so no digit
// waits for the one before it.
std::uint64_t CandidateRank::UnrankPacked(std::int32_t rank) const {
    const auto r = static_cast<std::uint64_t>(rank);
    if (length_ <= kHeadLength) {
        return kHead[r * static_cast<std::uint64_t>(headStride_)] & ((1u << (4 * length_)) - 1);
    }
    const std::uint64_t head = (r * tailReciprocal_) >> kReciprocalShift;
    const std::uint64_t rest = r - head * static_cast<std::uint64_t>(tailCount_);
    const std::uint32_t entry = kHead[head];
    const std::uint64_t free = kFreeDigits[digits::kAll & ~(entry >> 16)];
    const std::uint32_t order = kTail[rest * static_cast<std::uint64_t>(tailStride_)];
    // Every entry of kTail names five free digits; a shorter rest drops the last.
    std::uint64_t packed = entry & 0xFFFF;
    for (int i = 0; i < kTailLength; ++i) {
        const std::uint32_t index = (order >> (4 * i)) & 0xF;
        packed |= ((free >> (4 * index)) & 0xF) << (4 * (kHeadLength + i));
    }
    return packed & ((std::uint64_t{1} << (4 * length_)) - 1);
}

void CandidateRank::Unrank(std::int32_t rank, int* digits) const {
    std::uint64_t packed = UnrankPacked(rank);
    for (int i = 0; i < length_; ++i, packed >>= 4) digits[i] = static_cast<int>(packed & 0xF);
}
