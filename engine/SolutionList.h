#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

// The candidates the solution finder marks, by position (CandidateRank): the
// solutions, and the near misses (the equation holds exactly but a number is
// above 2147483647). Marked in the order the finder meets them, then sorted.
class SolutionList {
public:
    void Clear();
    // Positions below kPositions, as CandidateRank gives them.
    static constexpr std::int32_t kPositions = std::int32_t{1} << 22;
    void MarkSolution(std::int32_t position) {
        assert(position >= 0 && position < kPositions);
        solutions_.push_back(position);
    }
    void MarkNearMiss(std::int32_t position) {
        assert(position >= 0 && position < kPositions);
        nearMisses_.push_back(position);
    }
    // Both lists in ascending order.
    void Sort();

    const std::vector<std::int32_t>& Solutions() const { return solutions_; }
    const std::vector<std::int32_t>& NearMisses() const { return nearMisses_; }

private:
    std::vector<std::int32_t> solutions_;
    std::vector<std::int32_t> nearMisses_;
    std::vector<std::int32_t> buffer_;  // of the sort, kept with its room
};
