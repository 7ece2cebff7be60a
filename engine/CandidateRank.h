#pragma once

#include <array>
#include <cstdint>

// Positions of candidates among the digit strings of one length whose digits are
// pairwise distinct, in lexicographic order, which for strings of equal length is
// their numeric order. Counting between two positions replaces walking the
// candidates between them.
class CandidateRank {
public:
    explicit CandidateRank(int length = 1);

    int Length() const { return length_; }

    // Number of distinct-digit strings of this length (leading zeros included).
    std::int32_t Total() const { return total_; }

    // Position of a string of distinct digits.
    std::int32_t Rank(const int* digits) const;

    // How many distinct-digit strings are lexicographically at or below `digits`,
    // whose own digits may repeat.
    std::int32_t CountAtOrBelow(const int* digits) const;

    // The string at a position below Total().
    void Unrank(std::int32_t rank, int* digits) const;

    // Unrank for a string near the last one unranked into the same `digits` and
    // `quotients`: only the digits from the first one that differs are chosen anew.
    // quotients[0] < 0 marks a first use.
    void UnrankNear(std::int32_t rank, int* digits, std::int64_t* quotients) const;

    // The record UnrankNear keeps, for a string whose digits are known otherwise.
    void QuotientsOf(std::int32_t rank, std::int64_t* quotients) const;

private:
    std::uint64_t Quotient(std::uint64_t rank, int i) const;

    int length_;
    std::int32_t total_;
    // Strings that share a prefix of i + 1 digits: one digit of the prefix more
    // moves the position by weight_[i].
    std::array<std::int32_t, 10> weight_{};
    // Division by weight_[i] as a multiplication and a shift.
    std::array<std::uint64_t, 10> reciprocal_{};
};
