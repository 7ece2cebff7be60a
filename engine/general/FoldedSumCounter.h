#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Counts, up to a limit, the solutions of one sum folded to
// sum(weight[k] * digit[k]) = 0: distinct digits below the base, each at least
// its letter's lowest digit (1 for a letter that starts a word). The
// generator's candidates are all of this form, so it skips the general
// solver's parsing and planning; the letters are taken heaviest first, where
// the reach of the rest cuts off most digits.
class FoldedSumCounter {
public:
    struct Outcome {
        std::uint64_t count = 0;
        std::uint64_t nodes = 0;  // digits tried: a deterministic measure of the search's work
        bool complete = true;     // false: stopped at the limit
    };

    // The reach of the weights must fit: sum(|weight|) * (base - 1) < 2^62
    // (see Fits). `limit` 0 counts every solution. `first`, when not empty,
    // gets the first solution's digits in the order of `weight`.
    Outcome Count(std::span<const std::int64_t> weight, std::span<const std::uint8_t> lowest, int base,
                  std::uint64_t limit, std::span<std::uint8_t> first = {});

    static bool Fits(std::span<const __int128> weight, int base);

private:
    void Descend(std::size_t depth, std::int64_t sum, std::uint64_t freeDigits);
    void Found();

    struct Step {
        std::int64_t weight = 0;
        std::int64_t low = 0, high = 0;  // what the letters after this depth can still add
        std::int64_t modulus = 0;        // gcd of the weights after this depth; 0 or 1: no check
        int lowest = 0;
        int letter = 0;
        std::size_t restBegin = 0, restEnd = 0;  // the weights after this depth in rest_
    };

    std::vector<Step> steps_;
    std::vector<std::uint8_t> digits_;  // by depth
    // For each depth, the weights after it, heaviest first.
    std::vector<std::int64_t> rest_;
    std::span<std::uint8_t> first_;
    int base_ = 10;
    std::uint64_t limit_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t nodes_ = 0;
};
