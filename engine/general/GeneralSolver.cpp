#include "GeneralSolver.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "ExhaustiveSearch.h"
#include "GeneralPlan.h"
#include "GeneralSearch.h"
#include "GeneralTunables.h"

namespace tunables = general_tunables;

// The plan is made once; the search reads it. A lone equation that is not a
// sum may also be planned in the other order, and searched so when an
// estimate of both trees says it pays; its solutions then come sorted as the
// first order would have found them. A search that spends more steps than
// trying every assignment would gives way to that, which carries on from the
// solutions already reported.
class GeneralSolver::Search {
public:
    explicit Search(const GeneralPuzzle& puzzle) : Search(puzzle, MakePlan(puzzle)) {}
    // Only a lone equation is planned again in the other order: a system's
    // nodes can be handed over.
    explicit Search(GeneralPuzzle&& puzzle)
        : Search(puzzle, puzzle.Equations().size() > 1 ? MakePlan(std::move(puzzle)) : MakePlan(puzzle)) {}

    Search(const GeneralPuzzle& puzzle, GeneralPlan plan) : plan_(std::move(plan)), search_(plan_) {
        if (!plan_.ordersComparable || plan_.strategy != GeneralPlan::Strategy::General) return;
        const double chosen = search_.Estimate(tunables::kEstimateProbes);
        if (chosen < tunables::kEstimatedWorthComparing) return;
        other_.emplace(MakePlan(puzzle, plan_.fromWordStarts ? GeneralPlan::Order::FromUnits
                                                              : GeneralPlan::Order::FromWordStarts));
        otherSearch_.emplace(*other_);
        if (otherSearch_->Estimate(tunables::kEstimateProbes) * tunables::kOtherOrderGain > chosen) {
            otherSearch_.reset();
            other_.reset();
        }
    }

    Outcome Run(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress) {
        bool spent = false;
        // The share done never goes back: the exhaustive search starts its own from 0.
        double shown = 0;
        const ProgressSink progress = !onProgress ? ProgressSink() : [&](double fraction) {
            shown = std::max(shown, fraction);
            return onProgress(shown);
        };
        const Outcome planned = RunPlanned(limits, onSolution, progress, Budget(limits), spent);
        if (!spent) return planned;
        ExhaustiveSearch exhaustive(plan_, plan_.equations);
        return exhaustive.Run(limits, planned.count, onSolution, progress);
    }

private:
    // A sum alone on its own search takes none: it tries each assignment at most once.
    std::uint64_t Budget(const Limits& limits) const {
        constexpr double kNone = static_cast<double>(GeneralSearch::kNoBudget);
        if (plan_.strategy != GeneralPlan::Strategy::General) return GeneralSearch::kNoBudget;
        const double allowed = limits.stepsPerAssignment * ExhaustiveSearch::Assignments(plan_);
        if (!(allowed < kNone)) return GeneralSearch::kNoBudget;
        const double steps = allowed * ExhaustiveSearch::StepsPerAssignment(plan_.expression, plan_.equations);
        return steps < kNone ? static_cast<std::uint64_t>(std::max(0.0, steps)) : GeneralSearch::kNoBudget;
    }

    // `spent`: the search was stopped by the step budget, after the solutions it reports.
    Outcome RunPlanned(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress,
                       std::uint64_t budget, bool& spent) {
        const auto first = [&] {
            const Outcome outcome = search_.Run(limits, onSolution, onProgress, budget);
            spent = search_.BudgetSpent();
            return outcome;
        };
        if (!otherSearch_ || limits.maxSolutions != 0) return first();
        std::vector<std::vector<std::uint8_t>> found;
        bool overflowed = false;
        const Outcome other = otherSearch_->Run({}, [&](std::span<const std::uint8_t> digits) {
            overflowed = found.size() >= tunables::kMostSortedSolutions;
            if (!overflowed) found.emplace_back(digits.begin(), digits.end());
            return !overflowed;
        }, onProgress, budget);
        if (overflowed) return first();
        spent = otherSearch_->BudgetSpent();
        if (!other.complete) return {0, false};
        // The first order tries digits from the smallest at every depth: its
        // solutions come in the order of their digits taken by its depths.
        std::vector<std::size_t> order(found.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            for (const GeneralPlan::Depth& depth : plan_.depths) {
                const auto letter = static_cast<std::size_t>(depth.letter);
                if (found[a][letter] != found[b][letter]) return found[a][letter] < found[b][letter];
            }
            return false;
        });
        Outcome outcome;
        for (const std::size_t index : order) {
            ++outcome.count;
            if (onSolution && !onSolution(std::span<const std::uint8_t>(found[index]))) {
                outcome.complete = false;
                break;
            }
        }
        return outcome;
    }

    const GeneralPlan plan_;
    GeneralSearch search_;
    std::optional<const GeneralPlan> other_;
    std::optional<GeneralSearch> otherSearch_;
};

GeneralSolver::GeneralSolver(const GeneralPuzzle& puzzle) : search_(std::make_unique<Search>(puzzle)) {}
GeneralSolver::GeneralSolver(GeneralPuzzle&& puzzle) : search_(std::make_unique<Search>(std::move(puzzle))) {}
GeneralSolver::~GeneralSolver() = default;

GeneralSolver::Outcome GeneralSolver::Solve(const Limits& limits, const SolutionSink& onSolution,
                                            const ProgressSink& onProgress) {
    return search_->Run(limits, onSolution, onProgress);
}
