#include "SolutionList.h"

#include <algorithm>
#include <array>

namespace {

// Two passes of 11 bits sort the positions.
constexpr int kRadixBits = 11;
static_assert(std::int32_t{1} << (2 * kRadixBits) == SolutionList::kPositions);
constexpr std::uint32_t kBuckets = std::uint32_t{1} << kRadixBits;
// Below this many a comparison sort is as quick.
constexpr std::size_t kFewForRadix = 512;

void SortPositions(std::vector<std::int32_t>& positions, std::vector<std::int32_t>& buffer) {
    if (positions.size() < kFewForRadix) {
        std::sort(positions.begin(), positions.end());
        return;
    }
    std::array<std::array<std::uint32_t, kBuckets>, 2> start{};
    for (const std::int32_t position : positions) {
        ++start[0][static_cast<std::uint32_t>(position) & (kBuckets - 1)];
        ++start[1][static_cast<std::uint32_t>(position) >> kRadixBits];
    }
    for (auto& pass : start) {
        std::uint32_t total = 0;
        for (std::uint32_t& bucket : pass) {
            const std::uint32_t n = bucket;
            bucket = total;
            total += n;
        }
    }
    buffer.resize(positions.size());
    for (const std::int32_t p : positions) buffer[start[0][static_cast<std::uint32_t>(p) & (kBuckets - 1)]++] = p;
    for (const std::int32_t p : buffer) positions[start[1][static_cast<std::uint32_t>(p) >> kRadixBits]++] = p;
}

}  // namespace

void SolutionList::Clear() {
    solutions_.clear();
}

// A puzzle may have a hundred thousand solutions, met in the order of its
// columns. Sorted by radix, a x bcdefgh = bcdefgh (161280 solutions) finds them
// in 4.2 ms rather than 10.4 ms with std::sort (engine_bench FinderRun), and the
// console's heavy transcript takes 15 ms rather than 22 ms (console_bench, part
// 2: 0.90 of the fwrite program rather than 1.24).
void SolutionList::Sort() {
    SortPositions(solutions_, buffer_);
}
