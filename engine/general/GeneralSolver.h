#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "GeneralPuzzle.h"
#include "GeneralTunables.h"

// Finds every assignment of distinct digits to a puzzle's letters under which
// all of its equations hold, in exact arithmetic, honouring the leading-zero
// rule. Solutions come in a fixed order for a given puzzle.
class GeneralSolver {
public:
    struct Limits {
        std::uint64_t maxSolutions = 0;  // 0: all of them
        // The steps the planned search may take for each assignment of digits
        // to the letters before every assignment is tried in turn instead:
        // the same solutions, in the same order.
        double stepsPerAssignment = general_tunables::kStepsPerAssignment;
    };

    // With exactly maxSolutions solutions, the search is complete: it looks
    // on for one more before it says it stopped.
    struct Outcome {
        std::uint64_t count = 0;  // solutions reported
        bool complete = true;     // false: more than maxSolutions, or stopped by a sink or the progress
    };

    // One digit per letter, in GeneralPuzzle::Letters() order. Returning
    // false stops the search.
    using SolutionSink = std::function<bool(std::span<const std::uint8_t> digits)>;
    // The share of the search done, 0 to 1, called every few hundred thousand
    // steps. Returning false cancels the search.
    using ProgressSink = std::function<bool(double fraction)>;

    explicit GeneralSolver(const GeneralPuzzle& puzzle);
    // Takes a system's nodes for the plan instead of copying them: the puzzle
    // is left without them. A lone equation is copied as above.
    explicit GeneralSolver(GeneralPuzzle&& puzzle);
    ~GeneralSolver();
    GeneralSolver(const GeneralSolver&) = delete;
    GeneralSolver& operator=(const GeneralSolver&) = delete;

    Outcome Solve(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress = {});

private:
    class Search;
    std::unique_ptr<Search> search_;
};
