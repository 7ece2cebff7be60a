#pragma once

#include <cstddef>
#include <cstdint>

// The general engine's tunables, each with its measured effect or "not
// measured". None of them changes a puzzle's solutions or their order.
namespace general_tunables {

// The ranges of an equation's sides are compared after a letter among the
// first this many of a word gets its digit: lower letters narrow them little.
// Not measured.
inline constexpr int kBoundingLetters = 1;

// A lone equation with at least this many letters first seen in the tens
// column takes its letters from the start of the words instead, its ranges
// compared at every letter: from the units up, those letters would all get
// digits before the column can be checked. On the multiplications of the
// cryptator collections, 6.46 s in all became 5.3 s.
inline constexpr int kWideTensColumn = 4;

// A lone equation that is not a sum is searched in the other order (from the
// units or from the start of the words) when random walks estimate that order's
// tree below this share of the first's: kEstimateProbes walks each, and only
// when the first is estimated at kEstimatedWorthComparing digits tried or more.
// Its solutions are sorted as the first order finds them, so at most
// kMostSortedSolutions are kept; past that the first order runs after all (the
// collections' products have at most three). None of these measured apart:
// together they take the seventeen products where Gecode's search was faster
// from 177 ms to 4.9 ms.
inline constexpr int kEstimateProbes = 16;
inline constexpr double kEstimatedWorthComparing = 2000;
inline constexpr double kOtherOrderGain = 1.5;
inline constexpr std::size_t kMostSortedSolutions = 4096;

// An equation with a quotient inside gets a copy cleared of quotients, checked
// column by column and by ranges, when the copy's evaluation costs at most
// this many nodes. Not measured.
inline constexpr double kMostCost = 600;

// A side is read as a product of factors (checked by quotient and spelled
// out) when it has at most this many. Not measured.
inline constexpr std::size_t kMostFactors = 16;

// How far a range's bounds may be off, as a share of the largest magnitude
// met: far beyond the rounding of the few thousand operations of a puzzle's
// expression. Not measured (it only has to be safe).
inline constexpr double kRelativeError = 1e-9;

// Work between two calls of the progress sink: a step is a digit tried, or a
// digit read or a limb of a power computed in exact arithmetic, so that long
// words and large powers, whose every candidate costs a long evaluation, still
// report (and can be cancelled) often. Not measured.
inline constexpr std::uint64_t kProgressInterval = std::uint64_t{1} << 18;

// A sum past 64 bits is first checked on its lowest columns alone, over every
// assignment of their letters, while they hold at most this many: four in
// base 36 are 1.4 million assignments, some milliseconds. Not measured.
inline constexpr std::size_t kMostLowColumnLetters = 4;

// The planned search may take this many times the steps (see
// kProgressInterval) that trying every assignment of digits to the letters
// would; past that the solver tries them all in turn instead, so that no
// puzzle takes much longer than that would.
inline constexpr double kStepsPerAssignment = 1;

}  // namespace general_tunables
