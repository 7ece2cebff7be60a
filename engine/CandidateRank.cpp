#include "CandidateRank.h"

#include "DigitSet.h"

namespace {

// Ranks stay below 2^22 and weights below 2^19, so with 41 bits of shift the
// rounding error of the reciprocal never reaches a quotient, and no product
// passes 2^63.
constexpr int kReciprocalShift = 41;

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

// rank / weight_[i], rounded down.
std::uint64_t CandidateRank::Quotient(std::uint64_t rank, int i) const {
    return (rank * reciprocal_[i]) >> kReciprocalShift;
}

void CandidateRank::Unrank(std::int32_t rank, int* digits) const {
    std::int64_t quotients[10] = {-1};
    UnrankNear(rank, digits, quotients);
}

void CandidateRank::QuotientsOf(std::int32_t rank, std::int64_t* quotients) const {
    for (int i = 0; i < length_; ++i) quotients[i] = static_cast<std::int64_t>(Quotient(static_cast<std::uint64_t>(rank), i));
}

void CandidateRank::UnrankNear(std::int32_t rank, int* digits, std::int64_t* quotients) const {
    // quotients[i] is rank / weight_[i]; the choice at position i is that less
    // (10 - i) for each step of the quotient above it. The quotients stand alone,
    // so they are all formed at once, and the digits are kept up to the first
    // position whose quotient moves.
    const auto r = static_cast<std::uint64_t>(rank);
    std::int64_t next[10];
    for (int i = 0; i < length_; ++i) next[i] = static_cast<std::int64_t>(Quotient(r, i));
    int prefix = 0;
    if (quotients[0] >= 0) {
        while (prefix < length_ && next[prefix] == quotients[prefix]) ++prefix;
    }
    std::uint32_t free = digits::kAll;
    for (int i = 0; i < prefix; ++i) free &= ~digits::Bit(digits[i]);
    for (int i = prefix; i < length_; ++i) {
        const std::int64_t choice = next[i] - (i > 0 ? next[i - 1] * (10 - i) : 0);
        const int d = digits::kSelect[free][choice];
        digits[i] = d;
        free &= ~digits::Bit(d);
    }
    for (int i = 0; i < length_; ++i) quotients[i] = next[i];
}
