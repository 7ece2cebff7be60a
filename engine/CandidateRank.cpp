#include "CandidateRank.h"

#include "DigitSet.h"

namespace {

constexpr int kReciprocalShift = 44;

}  // namespace

CandidateRank::CandidateRank(int length) : length_(length), total_(1) {
    for (int i = 0; i < length; ++i) total_ *= 10 - i;
    for (int i = 0; i < length; ++i) {
        std::int32_t w = 1;
        for (int k = i + 1; k < length; ++k) w *= 10 - k;
        weight_[i] = w;
        reciprocal_[i] = ((std::uint64_t{1} << kReciprocalShift) + static_cast<std::uint64_t>(w) - 1) /
                         static_cast<std::uint64_t>(w);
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
    auto rest = static_cast<std::uint64_t>(rank);
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < length_; ++i) {
        const std::uint64_t q = (rest * reciprocal_[i]) >> kReciprocalShift;
        rest -= q * static_cast<std::uint64_t>(weight_[i]);
        const int d = digits::kSelect[free][q];
        digits[i] = d;
        free &= ~digits::Bit(d);
    }
}
