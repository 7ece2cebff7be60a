#include "CandidateRank.h"

#include <cassert>

#include "CandidateRankTables.h"
#include "DigitSet.h"


using namespace candidate_rank;

CandidateRank::CandidateRank(int length) : length_(length), total_(Arrangements(digits::kRadix, length)) {
    assert(length >= 1 && length <= kMaxLetters);
    for (int i = 0; i < length; ++i) weight_[i] = Arrangements(digits::kRadix - i - 1, length - i - 1);
    if (length > kHeadLength) {
        const int tail = length - kHeadLength;
        tailCount_ = Arrangements(kTailFree, tail);
        tailStride_ = Arrangements(kTailFree - tail, kTailLength - tail);
    } else {
        headStride_ = Arrangements(digits::kRadix - length, kHeadLength - length);
    }
}

std::int32_t CandidateRank::Rank(const int* candidate) const {
    std::int32_t rank = 0;
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < length_; ++i) {
        assert(candidate[i] >= 0 && candidate[i] < digits::kRadix && (free & digits::Bit(candidate[i])));
        rank += digits::CountBelow(free, candidate[i]) * weight_[i];
        free &= ~digits::Bit(candidate[i]);
    }
    return rank;
}

std::int32_t CandidateRank::CountAtOrBelow(const int* candidate) const {
    std::int32_t count = 0;
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < length_; ++i) {
        count += digits::CountBelow(free, candidate[i]) * weight_[i];
        if (!(free & digits::Bit(candidate[i]))) return count;
        free &= ~digits::Bit(candidate[i]);
    }
    return count + 1;
}

// A position is a head of four digits (the quotient by the number of rests) and
// a rest after it; both come from tables, and the rest's digits are picked from
// the head's free digits by index. The quotient is a plain division: a
// reciprocal in its place moved neither the run control's runs (nine letters
// 40.0-40.1 us with division, 39.5-42.0 with it, engine_bench) nor the
// console's heavy output and batches (console_bench).
void CandidateRank::UnrankChars(std::int32_t rank, char32_t* out) const {
    assert(rank >= 0 && rank < total_);
    const auto r = static_cast<std::uint64_t>(rank);
    if (length_ <= kHeadLength) {
        const std::uint32_t entry = kHead[r * static_cast<std::uint64_t>(headStride_)];
        for (int i = 0; i < length_; ++i) out[i] = U'0' + ((entry >> (4 * i)) & 0xF);
        return;
    }
    const std::uint64_t head = r / static_cast<std::uint64_t>(tailCount_);
    const std::uint64_t rest = r - head * static_cast<std::uint64_t>(tailCount_);
    const std::uint32_t entry = kHead[head];
    for (int i = 0; i < kHeadLength; ++i) out[i] = U'0' + ((entry >> (4 * i)) & 0xF);
    const std::uint8_t* free = digits::kSelect[digits::kAll & ~(entry >> 16)].data();
    const std::array<std::uint8_t, 8>& order = kTail[rest * static_cast<std::uint64_t>(tailStride_)];
    for (int i = kHeadLength; i < length_; ++i) out[i] = U'0' + free[order[i - kHeadLength]];
}

void CandidateRank::Unrank(std::int32_t rank, int* candidate) const {
    char32_t chars[kMaxLetters];
    UnrankChars(rank, chars);
    for (int i = 0; i < length_; ++i) candidate[i] = static_cast<int>(chars[i] - U'0');
}
