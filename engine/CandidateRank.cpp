#include "CandidateRank.h"

#include "CandidateRankTables.h"
#include "DigitSet.h"


using namespace candidate_rank;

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

void CandidateRank::Unrank(std::int32_t rank, int* digits) const {
    char32_t chars[12];
    UnrankChars(rank, chars);
    for (int i = 0; i < length_; ++i) digits[i] = static_cast<int>(chars[i] - U'0');
}
