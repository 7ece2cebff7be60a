#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "BigInteger.h"
#include "GeneralPlan.h"
#include "GeneralSolver.h"

// The search over a plan: gives each depth's letter its digits in turn, in
// the order the plan chose, checking what the plan says at each depth. It
// changes nothing in the plan, so one plan could serve several searches.
class GeneralSearch {
public:
    using Limits = GeneralSolver::Limits;
    using Outcome = GeneralSolver::Outcome;
    using SolutionSink = GeneralSolver::SolutionSink;
    using ProgressSink = GeneralSolver::ProgressSink;

    explicit GeneralSearch(const GeneralPlan& plan);

    // Stops after about `stepBudget` steps (a digit tried, or a digit read in
    // exact arithmetic), incomplete, with BudgetSpent() true; a sum alone on
    // its own search takes no budget: it tries each assignment at most once.
    Outcome Run(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress,
                std::uint64_t stepBudget = kNoBudget);
    bool BudgetSpent() const { return budgetSpent_; }

    static constexpr std::uint64_t kNoBudget = ~std::uint64_t{0};

    // An estimate of the digits a run of the general search would try, from
    // `probes` random walks from the root to a leaf or a dead end (Knuth's
    // estimator: at each depth the passing digits are counted and one of them
    // followed). The same for the same plan.
    double Estimate(int probes);

private:
    using Plan = GeneralPlan;
    using Depth = GeneralPlan::Depth;
    using Exact = GeneralPlan::Exact;

    // The range a node's value can still take, in floating point: wide enough
    // to hold the exact range however the digits still to come fall. The
    // rounding of low and high stays within a small share of magnitude, a
    // bound on every value met on the way: a difference of two long words can
    // be small beside the error of either.
    // Past kScaledBits the three are multiples of 2^scale, so that they stay
    // finite for words of any length: log-scaled, with a double's precision.
    struct Range {
        double low, high, magnitude;
        std::int64_t scale = 0;
    };
    static Range Rescaled(const Range& range, std::int64_t scale);
    static Range Normalized(const Range& range);
    // The digits a letter still to come can take.
    struct FreeDigits {
        double smallest, smallestLeading, largest;
    };
    enum class Exactly { Holds, Fails, Overflows };

    // What Branch checks of a depth before it tries a digit, so that a digit
    // that fails there costs no Try: the range comparison of a product
    // equation, and its quotient check where the depth's letter completes a
    // factor. Check then leaves out what Branch checked. On the
    // multiplications of the cryptator collections, one thread: the ranges
    // took 4.09 s to 3.57 s, the quotients then to 3.40 s (digits tried,
    // 80 M to 38 M).
    static constexpr std::size_t kMostDigitFactors = 4;
    enum class QuotientCheck { InCheck, InBranch, Redundant };
    // Factors with digits before the depth, and those the depth's letter
    // completes, with the letter's places in each, summed.
    struct DigitProduct {
        std::vector<int> done, completing;
        std::vector<__int128> places;
    };
    // A side's factors: the product of its constants, its words without the
    // depth's letter, and the occurrences of the letter in the others. Read
    // so, not factor by factor through the expression's nodes: 0.93 times the
    // multiplications collection's time (5 pairs).
    struct RangeSide {
        double constant = 1;
        std::vector<int> words, slots;
    };
    struct DepthFilter {
        // Whether Branch compares the ranges of the depth's one bounded
        // equation, and its sides; where the filter takes them over (if only
        // to leave them out), Check compares none.
        bool ranges = false;
        bool rangesTakenOver = false;
        RangeSide leftRange, rightRange;
        // The depth's one quotient check: InBranch where the letter completes
        // factors of either side; Redundant where it completes none and more
        // than one stays open, so that the check repeats the one the depth
        // before passed.
        QuotientCheck quotient = QuotientCheck::InCheck;
        DigitProduct known, factors;  // the known side, the other's factors with digits
        int open = -1;  // the one factor still open after the depth, or -1
        bool narrow = false;  // both products below 2^62 whatever the digits
    };
    // A side's range as a function of the depth's digit d: low times the
    // product of (factor.low + d * factor.place), high alike.
    struct DigitSide {
        struct Factor {
            double low, high, place;
        };
        double low = 1, high = 1;
        std::size_t count = 0;
        std::array<Factor, kMostDigitFactors> factors;
    };
    struct DigitFilter {
        bool ranges = false;
        DigitSide left, right;
        // The quotient check as a function of the digit: known must be a
        // multiple of factors times each (value + d * place).
        bool quotient = false;
        struct Product {
            __int128 value = 1;
            std::size_t count = 0;
            std::array<std::array<__int128, 2>, kMostDigitFactors> factors;
        };
        Product known, factors;
    };

    void PlanFilter(int depth);
    void Descend(int depth);
    void Branch(int depth);
    void Probe(int depth);
    void Try(int depth, int digit);
    [[gnu::always_inline]] inline bool Check(int depth);
    void PickByQuotient(int depth, DigitFilter& filter);
    void PickByResidue(int depth, DigitFilter& filter);
    void TryEvery(int depth, DigitFilter& filter);
    void PrepareFilter(int depth, DigitFilter& filter);
    static FreeDigits FreeOf(std::uint64_t digits);
    void MakeDigitSide(const RangeSide& plan, const Depth& at, const FreeDigits& free, DigitSide& side) const;
    bool Allows(const DigitFilter& filter, const Depth& at, int digit);
    static bool Meet(const DigitFilter& filter, int digit);
    bool DividesWith(const DigitFilter& filter, const Depth& at, int digit);
    bool Divides(const Plan::Quotient& quotient, int depth) const;
    bool Spells(int word, __int128 value) const;
    template <typename Leaf, typename Combiner>
    Range RangeOf(std::span<const int> program, Leaf leaf, Combiner combine);
    Range LeafBound(int node, const FreeDigits& free) const;
    Range Bound(std::span<const int> program, const FreeDigits& free);
    static Range Combine(const GeneralNode& n, const Range& x, const Range& y);
    Range WordBound(int node, const FreeDigits& free) const;
    Range SideBound(const Exact& equation, bool left, const FreeDigits& free);
    bool MayMeet(const Exact& equation);
    // The same for an equation whose values may pass 2^400.
    Range ScaledLeafBound(int node, const FreeDigits& free) const;
    Range ScaledBound(std::span<const int> program, const FreeDigits& free);
    static Range ScaledCombine(const GeneralNode& n, const Range& x, const Range& y);
    Range ScaledWordBound(int node, const FreeDigits& free) const;
    Range ScaledSideBound(const Exact& equation, bool left, const FreeDigits& free);
    bool ScaledMayMeet(const Exact& equation);
    std::uint64_t LeafResidue(int node, const Modulus& modulus) const;
    std::uint64_t Residue(std::span<const int> program, const Modulus& modulus);
    std::uint64_t SideResidue(const Exact& equation, bool left, const Modulus& modulus);
    bool Evaluate(std::span<const int> program);
    Exactly Leaf128(int node, __int128& out) const;
    Exactly Evaluate128(std::span<const int> program, __int128& out);
    bool HoldsExactly(const Exact& equation);
    bool Compares(const Exact& equation);
    void AddLowDigits(const Depth& depth);
    void RemoveLowDigits(const Depth& depth);
    void Report();
    template <class Integer>
    void RunLinear(const GeneralPlan::Linear<Integer>& linear);

    const Plan& plan_;
    const Expression& expression_;
    const int base_;
    const int letters_;
    std::vector<DepthFilter> filters_;  // by depth
    // By node: a word whose every value is below 2^53, so that its range's
    // known part is its exact value once its letters have digits.
    std::vector<bool> exactKnown_;

    // The assignment so far.
    std::vector<std::uint8_t> digit_;  // by letter
    std::uint64_t assigned_ = 0;       // letters with a digit, a bit each
    std::uint64_t freeDigits_ = 0;
    std::vector<std::int64_t> sums_;   // by linear equation
    std::vector<std::uint64_t> lowValue_;         // by word node: its lowest columns' value
    std::vector<Plan::WordRange> wordRange_;      // by node
    std::vector<Plan::WordRange> savedRanges_;    // to restore on the way back
    std::vector<BigInteger> values_;              // by node, for exact evaluation
    std::string text_;                            // a long word's digits, to read in one go
    // The stacks of the evaluations, kept to spare their allocations.
    std::vector<Range> rangeStack_;
    std::vector<std::uint64_t> residueStack_;
    std::vector<__int128> wideStack_;

    // An estimate's walk: the digits that passed at the depth being counted,
    // the digits tried there, and the walk's weight so far.
    enum class Walk { Search, Count, Follow };
    Walk walk_ = Walk::Search;
    std::vector<int> passed_;
    double tried_ = 0;
    double weight_ = 0;
    double estimate_ = 0;
    std::uint64_t random_ = 0;

    // The run.
    std::uint64_t steps_ = 0;
    std::uint64_t nextProgress_ = 0;  // steps_ at the next call of the progress sink or the budget's end
    std::uint64_t budget_ = kNoBudget;
    bool budgetSpent_ = false;
    std::uint64_t found_ = 0;
    bool stopped_ = false;
    Limits limits_;
    const SolutionSink* onSolution_ = nullptr;
    const ProgressSink* onProgress_ = nullptr;
};
