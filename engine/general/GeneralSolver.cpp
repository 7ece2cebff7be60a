#include "GeneralSolver.h"

#include "GeneralPlan.h"
#include "GeneralSearch.h"

// The plan is made once; the search reads it.
class GeneralSolver::Search {
public:
    explicit Search(const GeneralPuzzle& puzzle) : plan_(MakePlan(puzzle)), search_(plan_) {}
    Outcome Run(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress) {
        return search_.Run(limits, onSolution, onProgress);
    }

private:
    const GeneralPlan plan_;
    GeneralSearch search_;
};

GeneralSolver::GeneralSolver(const GeneralPuzzle& puzzle) : search_(std::make_unique<Search>(puzzle)) {}
GeneralSolver::~GeneralSolver() = default;

GeneralSolver::Outcome GeneralSolver::Solve(const Limits& limits, const SolutionSink& onSolution,
                                            const ProgressSink& onProgress) {
    return search_->Run(limits, onSolution, onProgress);
}
