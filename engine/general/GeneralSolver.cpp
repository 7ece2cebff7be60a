#include "GeneralSolver.h"

class GeneralSolver::Search {};

GeneralSolver::GeneralSolver(const GeneralPuzzle&) : search_(std::make_unique<Search>()) {}
GeneralSolver::~GeneralSolver() = default;

GeneralSolver::Outcome GeneralSolver::Solve(const Limits&, const SolutionSink&, const ProgressSink&) {
    return {0, false};
}
