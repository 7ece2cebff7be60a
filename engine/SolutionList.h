#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

// The solutions the solution finder marks, by position (CandidateRank): marked
// in the order the finder meets them, then sorted.
class SolutionList {
public:
    void Clear();
    // Positions below kPositions, as CandidateRank gives them.
    static constexpr std::int32_t kPositions = std::int32_t{1} << 22;
    void MarkSolution(std::int32_t position) {
        assert(position >= 0 && position < kPositions);
        solutions_.push_back(position);
    }
    // In ascending order.
    void Sort();

    const std::vector<std::int32_t>& Solutions() const { return solutions_; }

private:
    std::vector<std::int32_t> solutions_;
    std::vector<std::int32_t> buffer_;  // of the sort, kept with its room
};
