#pragma once

#include <array>
#include <cstdint>

#include "Limits.h"

// Positions of candidates among the digit strings of one length whose digits are
// pairwise distinct, in lexicographic order, which for strings of equal length is
// their numeric order. Counting between two positions replaces walking the
// candidates between them.
class CandidateRank {
public:
    // A length from 1 to kMaxLetters.
    explicit CandidateRank(int length = 1);

    int Length() const { return length_; }

    // Number of distinct-digit strings of this length (leading zeros included).
    std::int32_t Total() const { return total_; }

    // Position of a string of distinct digits.
    std::int32_t Rank(const int* candidate) const;

    // How many distinct-digit strings are lexicographically at or below
    // `candidate`, whose own digits may repeat.
    std::int32_t CountAtOrBelow(const int* candidate) const;

    // The characters of the string at a position below Total() in out[0] to
    // out[Length() - 1]. It costs a few table reads whatever the position, so
    // a search can jump anywhere.
    void UnrankChars(std::int32_t rank, char32_t* out) const;

    // The same string, a digit an element.
    void Unrank(std::int32_t rank, int* candidate) const;

private:
    int length_;
    std::int32_t total_;
    // Strings that share a prefix of i + 1 digits: one digit of the prefix more
    // moves the position by weight_[i].
    std::array<std::int32_t, kMaxLetters> weight_{};
    // How the position splits into the first four digits and the rest, see UnrankChars.
    std::int32_t tailCount_ = 1;
    std::int32_t headStride_ = 1;
    std::int32_t tailStride_ = 1;
};
