#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BigInteger.h"
#include "GeneralPlan.h"
#include "GeneralPuzzle.h"
#include "GeneralSolver.h"

// Tries every assignment of distinct digits to the letters in turn and keeps
// those under which every equation holds in exact arithmetic: the solver's
// fallback when the planned search has spent more steps than this would take,
// so that no puzzle costs much more than its assignments do.
// The letters take their digits in the plan's order of depths, smallest
// first, as the planned search tries them: its solutions come in the same order.
class ExhaustiveSearch {
public:
    using Limits = GeneralSolver::Limits;
    using Outcome = GeneralSolver::Outcome;
    using SolutionSink = GeneralSolver::SolutionSink;
    using ProgressSink = GeneralSolver::ProgressSink;

    // The plan and the equations must outlive the search.
    ExhaustiveSearch(const GeneralPlan& plan, std::span<const GeneralPuzzle::Equation> equations);

    // How many assignments there are: distinct digits, a word's first letter
    // not 0 unless the plan allows it.
    static double Assignments(const GeneralPlan& plan);
    // About the steps one assignment costs, as the planned search counts
    // them (a digit read in exact arithmetic is one): a sum is one, anything
    // else reads the digits of its words and constants.
    static double StepsPerAssignment(const Expression& expression, std::span<const GeneralPuzzle::Equation> equations);

    // The first `reported` solutions were reported already (by a search in
    // the same order): they are passed over, counted toward the limits.
    Outcome Run(const Limits& limits, std::uint64_t reported, const SolutionSink& onSolution,
                const ProgressSink& onProgress);

private:
    // An equation that folds to sum(weight * digit) + constant = 0: checked
    // first modulo 2^64, summed as the digits come, then exactly.
    struct Sum {
        std::vector<std::uint64_t> low;  // by depth: the weight modulo 2^64
        std::uint64_t lowConstant = 0;
        std::vector<BigInteger> weight;  // by depth
        BigInteger constant;
    };
    // Any other: both sides evaluated, modulo 2^64 first where that is
    // sound (no quotient), then exactly.
    struct Other {
        std::vector<int> left, right;  // the sides' nodes, operands first
        GeneralPuzzle::Relation relation;
        bool ring = false;  // only +, -, * and powers: equal values are equal modulo 2^64
    };

    void Descend(std::size_t depth);
    bool Holds();
    std::uint64_t Low(std::span<const int> program);
    bool Exact(std::span<const int> program, mpz_ptr& value);
    void Found();

    const GeneralPlan& plan_;
    const Expression& expression_;
    std::vector<Sum> sums_;
    std::vector<Other> others_;
    std::vector<std::uint64_t> partial_;  // by sum: its low value so far
    std::vector<std::uint8_t> digit_;     // by letter
    std::uint64_t freeDigits_ = 0;
    std::vector<BigInteger> values_;      // by node
    std::vector<std::uint64_t> lowValues_;  // by node
    std::string text_;
    BigInteger total_;

    std::uint64_t pass_ = 0;  // solutions still to pass over
    std::uint64_t found_ = 0;
    std::uint64_t tried_ = 0;  // assignments
    // Steps as the planned search counts them, so that the progress sink (and
    // a cancel) comes as often however long an assignment takes to check.
    std::uint64_t stepsEach_ = 1;
    std::uint64_t steps_ = 0;
    std::uint64_t nextProgress_ = 0;
    double assignments_ = 1;
    bool stopped_ = false;
    Limits limits_;
    const SolutionSink* onSolution_ = nullptr;
    const ProgressSink* onProgress_ = nullptr;
};
