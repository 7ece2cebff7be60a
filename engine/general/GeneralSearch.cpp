#include "GeneralSearch.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

using Kind = GeneralNode::Kind;
namespace tunables = general_tunables;

// Whether the divisor (not 0) divides the value, and the quotient: in 64 bits
// when both fit, as products of short words do, sparing the 128-bit division's
// library call.
bool DividesExactly(__int128 value, __int128 divisor, __int128& quotient) {
    constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
    if (value >= 0 && value <= kMost && divisor > 0 && divisor <= kMost) {
        const auto a = static_cast<std::uint64_t>(value), b = static_cast<std::uint64_t>(divisor);
        quotient = static_cast<__int128>(a / b);
        return a % b == 0;
    }
    if (value % divisor != 0) return false;
    quotient = value / divisor;
    return true;
}

// How far a range's bounds may be off, for values met of at most this magnitude.
double RoundingError(double magnitude) { return magnitude * tunables::kRelativeError; }

}  // namespace

GeneralSearch::GeneralSearch(const GeneralPlan& plan)
    : plan_(plan),
      expression_(plan.expression),
      base_(plan.base),
      letters_(plan.letters),
      digit_(static_cast<std::size_t>(plan.letters), 0),
      sums_(plan.linear.size()),
      lowValue_(plan.exact.empty() ? 0 : plan.expression.Size(), 0),  // a system of sums reads none
      wordRange_(plan.wordRanges),
      values_(plan.exact.empty() ? 0 : plan.expression.Size()) {
    assert(plan.depths.size() == static_cast<std::size_t>(plan.letters));
    exactKnown_.resize(plan.expression.Size(), false);
    for (std::size_t node = 0; node < plan.expression.Size(); ++node) {
        const GeneralNode& n = plan.expression.Node(static_cast<int>(node));
        double most = 1;
        for (std::size_t i = 0; n.kind == Kind::Word && i < n.digits.size(); ++i) most *= base_;
        exactKnown_[node] = n.kind == Kind::Word && most <= 0x1p53;
    }
    PrepareBound();
    filters_.resize(plan.depths.size());
    for (std::size_t k = 0; k < plan.depths.size(); ++k) PlanFilter(static_cast<int>(k));
}

void GeneralSearch::PlanFilter(int depth) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    DepthFilter& filter = filters_[static_cast<std::size_t>(depth)];
    const auto slotOf = [&](int factor) {
        for (std::size_t i = 0; i < at.occurrences.size(); ++i)
            if (at.occurrences[i].node == factor) return static_cast<int>(i);
        return -1;
    };
    if (at.bounded.size() == 1) {
        const Exact& equation = plan_.exact[static_cast<std::size_t>(at.bounded.front())];
        bool fits = equation.monomial && !equation.scaledRanges;
        for (const bool left : {true, false}) {
            RangeSide& side = left ? filter.leftRange : filter.rightRange;
            for (const int factor : left ? equation.leftFactors : equation.rightFactors) {
                if (expression_.Node(factor).kind != Kind::Word) side.constant *= expression_.ConstantOf(factor).approximate;
                else if (slotOf(factor) < 0) side.words.push_back(factor);
                else side.slots.push_back(slotOf(factor));
            }
            fits = fits && side.slots.size() <= kMostDigitFactors;
        }
        if (fits) filter.ranges = filter.rangesTakenOver = true;
    }
    if (at.quotients.size() != 1) return;
    const Plan::Quotient& quotient = at.quotients.front();
    const Exact& equation = plan_.exact[static_cast<std::size_t>(quotient.equation)];
    const std::vector<int>& known = quotient.leftKnown ? equation.leftFactors : equation.rightFactors;
    const std::vector<int>& other = quotient.leftKnown ? equation.rightFactors : equation.leftFactors;
    const auto completeAt = [&](int factor) { return plan_.factorComplete[static_cast<std::size_t>(factor)]; };
    int opened = 0;
    for (const bool knownSide : {true, false}) {
        DigitProduct& product = knownSide ? filter.known : filter.factors;
        for (const int factor : knownSide ? known : other) {
            if (completeAt(factor) < depth) {
                product.done.push_back(factor);
            } else if (completeAt(factor) > depth) {
                filter.open = factor;
                ++opened;
            } else {
                // The letter's places, and whether the word's every value fits.
                const SymbolString& letters = expression_.Node(factor).digits;
                __int128 place = 0, power = 1;
                bool fits = true;
                for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) {
                    if (*letter == at.letter) fits = fits && !__builtin_add_overflow(place, power, &place);
                    fits = fits && !__builtin_mul_overflow(power, static_cast<__int128>(base_), &power);
                }
                if (!fits) return;
                product.completing.push_back(factor);
                product.places.push_back(place);
            }
        }
        if (product.completing.size() > kMostDigitFactors) return;
    }
    if (opened != 1) filter.open = -1;
    // Whether both products stay below 2^62 whatever the digits: they then
    // take 64-bit arithmetic without overflow checks, 0.974 times the
    // multiplications collection's time (9 pairs).
    const auto most = [&](const DigitProduct& product) {
        double bound = 1;
        for (const std::vector<int>* factors : {&product.done, &product.completing})
            for (const int factor : *factors) {
                const GeneralNode& node = expression_.Node(factor);
                if (node.kind == Kind::Word) {
                    bound *= std::pow(static_cast<double>(base_), static_cast<double>(node.digits.size()));
                    continue;
                }
                const Expression::Constant& constant = expression_.ConstantOf(factor);
                bound *= constant.fits && constant.scale == 0 ? constant.approximate + 1
                                                                : std::numeric_limits<double>::infinity();
            }
        return bound;
    };
    filter.narrow = most(filter.known) < 0x1p62 && most(filter.factors) < 0x1p62;
    if (filter.known.completing.empty() && filter.factors.completing.empty())
        filter.quotient = opened >= 2 ? QuotientCheck::Redundant : QuotientCheck::InCheck;
    else
        filter.quotient = QuotientCheck::InBranch;
    // The quotient then reads the one word left open off the others, which
    // the ranges seldom cut further: left out there, 0.97 times the
    // multiplications collection's time (5 pairs).
    if (filter.quotient == QuotientCheck::InBranch && opened <= 1) filter.ranges = false;
}

GeneralSolver::Outcome GeneralSearch::Run(const Limits& limits, const SolutionSink& onSolution,
                                          const ProgressSink& onProgress, std::uint64_t stepBudget) {
    limits_ = limits;
    onSolution_ = &onSolution;
    onProgress_ = &onProgress;
    found_ = 0;
    steps_ = 0;
    budget_ = stepBudget;
    budgetSpent_ = false;
    nextProgress_ = std::min(tunables::kProgressInterval, budget_);
    stopped_ = false;
    switch (plan_.strategy) {
    case Plan::Strategy::Impossible:
        break;
    case Plan::Strategy::Wide:
        RunLinear(plan_.wide);
        break;
    case Plan::Strategy::Narrow:
        RunLinear(plan_.linear.front());
        break;
    case Plan::Strategy::General:
        if (!std::all_of(plan_.letterless.begin(), plan_.letterless.end(),
                         [&](int index) { return HoldsExactly(plan_.exact[static_cast<std::size_t>(index)]); }))
            break;
        for (std::size_t i = 0; i < plan_.linear.size(); ++i) sums_[i] = plan_.linear[i].constant;
        freeDigits_ = (std::uint64_t{1} << base_) - 1;
        assigned_ = 0;
        Descend(0);
        assert(savedRanges_.empty() && assigned_ == 0);
        break;
    }
    return {found_, !stopped_};
}

double GeneralSearch::Estimate(int probes) {
    assert(plan_.strategy == Plan::Strategy::General && probes > 0);
    random_ = 0x9E3779B97F4A7C15u;
    estimate_ = 0;
    stopped_ = false;
    const ProgressSink none;
    onProgress_ = &none;
    for (int probe = 0; probe < probes; ++probe) {
        for (std::size_t i = 0; i < plan_.linear.size(); ++i) sums_[i] = plan_.linear[i].constant;
        freeDigits_ = (std::uint64_t{1} << base_) - 1;
        assigned_ = 0;
        weight_ = 1;
        Probe(0);
        assert(savedRanges_.empty() && assigned_ == 0);
    }
    walk_ = Walk::Search;
    return estimate_ / probes;
}

// One step of an estimate's walk: the digits tried at this depth count with
// the weight of the nodes like this one, and a random one that passed is followed.
void GeneralSearch::Probe(int depth) {
    if (depth == letters_) return;
    walk_ = Walk::Count;
    passed_.clear();
    tried_ = 0;
    Branch(depth);
    estimate_ += weight_ * tried_;
    if (passed_.empty()) return;
    weight_ *= static_cast<double>(passed_.size());
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    const int digit = passed_[random_ % passed_.size()];
    walk_ = Walk::Follow;
    Try(depth, digit);
}

// One sum alone runs on the search made for it, which keeps its state in its
// arguments.
// A comparison other than =: both sides exact, then compared.
bool GeneralSearch::Compares(const Exact& equation) {
    int order = 0;  // the sign of left - right
    __int128 left128 = 0, right128 = 0;
    const Exactly l = Evaluate128(plan_.Of(equation.leftProgram), left128);
    const Exactly r = l == Exactly::Fails ? l : Evaluate128(plan_.Of(equation.rightProgram), right128);
    if (l == Exactly::Fails || r == Exactly::Fails) return false;
    if (l == Exactly::Holds && r == Exactly::Holds) {
        order = (left128 > right128) - (left128 < right128);
    } else {
        mpz_ptr left = values_[static_cast<std::size_t>(equation.left)].get();
        mpz_ptr right = values_[static_cast<std::size_t>(equation.right)].get();
        if (!Evaluate(plan_.Of(equation.leftProgram)) || !Evaluate(plan_.Of(equation.rightProgram))) return false;
        const int compared = mpz_cmp(left, right);
        order = (compared > 0) - (compared < 0);
    }
    using Relation = GeneralPuzzle::Relation;
    switch (equation.relation) {
    case Relation::NotEqual: return order != 0;
    case Relation::Less: return order < 0;
    case Relation::LessEqual: return order <= 0;
    case Relation::Greater: return order > 0;
    case Relation::GreaterEqual: return order >= 0;
    default: return order == 0;
    }
}

template <class Integer>
void GeneralSearch::RunLinear(const GeneralPlan::Linear<Integer>& linear) {
    class Relay : public LinearSearch<Integer>::Sink {
    public:
        explicit Relay(GeneralSearch& search) : search_(search) {}
        bool Solution(std::span<const std::uint8_t> digitByDepth) override {
            assert(digitByDepth.size() == search_.plan_.depths.size());
            for (std::size_t k = 0; k < digitByDepth.size(); ++k)
                search_.digit_[static_cast<std::size_t>(search_.plan_.depths[k].letter)] = digitByDepth[k];
            search_.Report();
            return !search_.stopped_;
        }
        bool Progress(double fraction) override { return !*search_.onProgress_ || (*search_.onProgress_)(fraction); }

    private:
        GeneralSearch& search_;
    };
    Relay relay(*this);
    LinearSearch<Integer> search(linear.steps, linear.constant, base_);
    if (!search.Run(relay)) stopped_ = true;
}

// After the most solutions asked for, the search goes on to the next one:
// only a solution beyond them makes the list incomplete.
void GeneralSearch::Report() {
    if (limits_.maxSolutions != 0 && found_ >= limits_.maxSolutions) {
        stopped_ = true;
        return;
    }
    ++found_;
    if (*onSolution_ && !(*onSolution_)(std::span<const std::uint8_t>(digit_))) stopped_ = true;
}

void GeneralSearch::Descend(int depth) {
    assert(depth >= 0 && depth <= letters_);
    if (depth == letters_) {
        Report();
        return;
    }
    if (steps_ >= nextProgress_) {
        if (steps_ >= budget_) {
            stopped_ = budgetSpent_ = true;
            return;
        }
        nextProgress_ = std::min(steps_ + tunables::kProgressInterval, budget_);
        if (*onProgress_) {
            double fraction = 0, share = 1;
            for (int k = 0; k < std::min(letters_, 3); ++k) {
                share /= base_;
                fraction += share * digit_[static_cast<std::size_t>(plan_.depths[static_cast<std::size_t>(k)].letter)];
            }
            if (!(*onProgress_)(fraction)) {
                stopped_ = true;
                return;
            }
        }
    }
    Branch(depth);
}

// The digits the plan tries at a depth, each by Try.
void GeneralSearch::Branch(int depth) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    DigitFilter filter;
    PrepareFilter(depth, filter);
    if (at.chooser >= 0) {
        const NarrowSearch::Step& step = at.chooserStep;
        std::int64_t digit = NarrowSearch::FirstDigit(step, sums_[static_cast<std::size_t>(at.chooser)], base_);
        const std::int64_t stride = step.pick == NarrowSearch::Pick::Last ? base_ : step.stride;
        for (; digit >= 0 && digit < base_ && !stopped_; digit += stride)
            if ((freeDigits_ >> digit & 1) && Allows(filter, at, static_cast<int>(digit)))
                Try(depth, static_cast<int>(digit));
        return;
    }
    if (at.quotientPick.equation >= 0) {
        PickByQuotient(depth, filter);
        return;
    }
    if (at.residuePick >= 0) {
        PickByResidue(depth, filter);
        return;
    }
    TryEvery(depth, filter);
}

void GeneralSearch::TryEvery(int depth, DigitFilter& filter) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    std::uint64_t options = freeDigits_ >> at.lowest << at.lowest;
    if (filter.ranges) {
        // Every digit's ranges first, without a branch on their outcome,
        // which no predictor guesses: 0.955 times the multiplications
        // collection's time (5 pairs).
        std::uint64_t meeting = 0;
        for (std::uint64_t each = options; each != 0; each &= each - 1)
            meeting |= static_cast<std::uint64_t>(Meet(filter, std::countr_zero(each))) << std::countr_zero(each);
        options = meeting;
    }
    for (; options != 0 && !stopped_; options &= options - 1)
        if (!filter.quotient || DividesWith(filter, at, std::countr_zero(options))) Try(depth, std::countr_zero(options));
}

// The digits a letter still to come can take, when `digits` are free.
GeneralSearch::FreeDigits GeneralSearch::FreeOf(std::uint64_t digits) {
    return {static_cast<double>(std::countr_zero(digits)),
            static_cast<double>(std::countr_zero(digits & ~std::uint64_t{1})),
            static_cast<double>(63 - std::countl_zero(digits))};
}

// What the depth's filter needs before any of its digits.
void GeneralSearch::PrepareFilter(int depth, DigitFilter& filter) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    const DepthFilter& plan = filters_[static_cast<std::size_t>(depth)];
    if (plan.ranges) {
        // The other letters' digits from all those free now, the depth's
        // among them: wider than MayMeet's after Try, which leaves it out,
        // only when it is the smallest or the largest free.
        const FreeDigits free = FreeOf(freeDigits_);
        MakeDigitSide(plan.leftRange, at, free, filter.left);
        MakeDigitSide(plan.rightRange, at, free, filter.right);
        filter.ranges = true;
    }
    if (plan.quotient != QuotientCheck::InBranch) return;
    // As Divides after Try: a value past 128 bits lets every digit pass.
    // A word below 2^53 has its value in its range already, exact (with the
    // depth's letter at 0): read so, not by Leaf128's walk over its letters,
    // 0.95 times the multiplications collection's time (5 pairs).
    digit_[static_cast<std::size_t>(at.letter)] = 0;
    const auto value = [&](int factor, __int128& out) {
        if (!exactKnown_[static_cast<std::size_t>(factor)]) return Leaf128(factor, out) == Exactly::Holds;
        out = static_cast<std::int64_t>(wordRange_[static_cast<std::size_t>(factor)].known);
        return true;
    };
    for (const bool knownSide : {true, false}) {
        const DigitProduct& product = knownSide ? plan.known : plan.factors;
        DigitFilter::Product& out = knownSide ? filter.known : filter.factors;
        for (const int factor : product.done) {
            __int128 factorValue = 0;
            if (!value(factor, factorValue) || __builtin_mul_overflow(out.value, factorValue, &out.value)) return;
        }
        for (std::size_t i = 0; i < product.completing.size(); ++i) {
            __int128 factorValue = 0;
            value(product.completing[i], factorValue);
            out.factors[i] = {factorValue, product.places[i]};
        }
        out.count = product.completing.size();
    }
    filter.quotient = true;
}

// The side's range once the depth's letter has a digit d: each factor's as
// WordBound would give it after Try.
void GeneralSearch::MakeDigitSide(const RangeSide& plan, const Depth& at, const FreeDigits& free,
                                  DigitSide& side) const {
    double low = plan.constant, high = plan.constant;
    for (const int word : plan.words) {
        const Range range = WordBound(word, free);
        low *= range.low;
        high *= range.high;
    }
    side.low = low;
    side.high = high;
    for (const int slot : plan.slots) {
        const Plan::Occurrence& occurrence = at.occurrences[static_cast<std::size_t>(slot)];
        const Plan::WordRange& range = wordRange_[static_cast<std::size_t>(occurrence.node)];
        const bool leadingOpen = range.leadingOpen && !occurrence.leading;
        side.factors[side.count++] = {
            range.known + free.smallest * occurrence.openAfter +
                (leadingOpen ? (free.smallestLeading - free.smallest) * range.leadingPlace : 0),
            range.known + free.largest * occurrence.openAfter, occurrence.place};
    }
}

// Whether a digit passes what Branch checks of its depth.
bool GeneralSearch::Allows(const DigitFilter& filter, const Depth& at, int digit) {
    return (!filter.ranges || Meet(filter, digit)) && (!filter.quotient || DividesWith(filter, at, digit));
}

// As MayMeet after Try.
bool GeneralSearch::Meet(const DigitFilter& filter, int digit) {
    const double d = digit;
    double leftLow = filter.left.low, leftHigh = filter.left.high;
    for (std::size_t i = 0; i < filter.left.count; ++i) {
        const DigitSide::Factor& factor = filter.left.factors[i];
        leftLow *= factor.low + d * factor.place;
        leftHigh *= factor.high + d * factor.place;
    }
    double rightLow = filter.right.low, rightHigh = filter.right.high;
    for (std::size_t i = 0; i < filter.right.count; ++i) {
        const DigitSide::Factor& factor = filter.right.factors[i];
        rightLow *= factor.low + d * factor.place;
        rightHigh *= factor.high + d * factor.place;
    }
    const double slack = RoundingError(std::max(leftHigh, rightHigh)) + 1;
    return !((leftHigh + slack < rightLow) | (rightHigh + slack < leftLow));
}

// As Divides after Try, the word still open spelled with the digit in place.
bool GeneralSearch::DividesWith(const DigitFilter& filter, const Depth& at, int digit) {
    const DepthFilter& plan = filters_[static_cast<std::size_t>(&at - plan_.depths.data())];
    __int128 share = 0;
    if (plan.narrow) {
        auto known = static_cast<std::uint64_t>(filter.known.value);
        auto factors = static_cast<std::uint64_t>(filter.factors.value);
        for (std::size_t i = 0; i < filter.known.count; ++i)
            known *= static_cast<std::uint64_t>(filter.known.factors[i][0] + digit * filter.known.factors[i][1]);
        for (std::size_t i = 0; i < filter.factors.count; ++i)
            factors *= static_cast<std::uint64_t>(filter.factors.factors[i][0] + digit * filter.factors.factors[i][1]);
        if (factors == 0) return known == 0;
        if (known % factors != 0) return false;
        share = known / factors;
    } else {
        __int128 known = filter.known.value, factors = filter.factors.value;
        for (std::size_t i = 0; i < filter.known.count; ++i)
            if (__builtin_mul_overflow(known, filter.known.factors[i][0] + digit * filter.known.factors[i][1], &known))
                return true;
        for (std::size_t i = 0; i < filter.factors.count; ++i)
            if (__builtin_mul_overflow(factors, filter.factors.factors[i][0] + digit * filter.factors.factors[i][1],
                                       &factors))
                return true;
        if (factors == 0) return known == 0;
        if (!DividesExactly(known, factors, share)) return false;
    }
    const int open = plan.open;
    if (open < 0) return true;
    const auto letter = static_cast<std::size_t>(at.letter);
    digit_[letter] = static_cast<std::uint8_t>(digit);
    assigned_ |= std::uint64_t{1} << letter;
    freeDigits_ &= ~(std::uint64_t{1} << digit);
    const bool spells = Spells(open, share);
    assigned_ &= ~(std::uint64_t{1} << letter);
    freeDigits_ |= std::uint64_t{1} << digit;
    return spells;
}

void GeneralSearch::AddLowDigits(const Depth& depth) {
    for (const Plan::LowDigit& low : depth.lowDigits)
        lowValue_[static_cast<std::size_t>(low.node)] += digit_[static_cast<std::size_t>(low.letter)] * low.place;
}

void GeneralSearch::RemoveLowDigits(const Depth& depth) {
    for (const Plan::LowDigit& low : depth.lowDigits)
        lowValue_[static_cast<std::size_t>(low.node)] -= digit_[static_cast<std::size_t>(low.letter)] * low.place;
}

void GeneralSearch::Try(int depth, int digit) {
    ++steps_;
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    [[maybe_unused]] const std::size_t savedBefore = savedRanges_.size();
    digit_[static_cast<std::size_t>(at.letter)] = static_cast<std::uint8_t>(digit);
    freeDigits_ &= ~(std::uint64_t{1} << digit);
    assigned_ |= std::uint64_t{1} << at.letter;
    AddLowDigits(at);
    for (const Plan::Occurrence& occurrence : at.occurrences) {
        Plan::WordRange& range = wordRange_[static_cast<std::size_t>(occurrence.node)];
        savedRanges_.push_back(range);
        range.known += digit * occurrence.place;
        range.open = occurrence.openAfter;
        if (occurrence.leading) range.leadingOpen = false;
    }
    for (std::size_t slot = 0; slot < at.activeLinear.size(); ++slot)
        sums_[static_cast<std::size_t>(at.activeLinear[slot])] += at.activeSteps[slot].weight * digit;
    if (walk_ == Walk::Count) {
        tried_ += 1;
        if (Check(depth)) passed_.push_back(digit);
    } else if (Check(depth)) {
        if (walk_ == Walk::Follow) Probe(depth + 1);
        else Descend(depth + 1);
    }
    for (std::size_t slot = 0; slot < at.activeLinear.size(); ++slot)
        sums_[static_cast<std::size_t>(at.activeLinear[slot])] -= at.activeSteps[slot].weight * digit;
    freeDigits_ |= std::uint64_t{1} << digit;
    assigned_ &= ~(std::uint64_t{1} << at.letter);
    RemoveLowDigits(at);
    for (auto occurrence = at.occurrences.rbegin(); occurrence != at.occurrences.rend(); ++occurrence) {
        wordRange_[static_cast<std::size_t>(occurrence->node)] = savedRanges_.back();
        savedRanges_.pop_back();
    }
    assert(savedRanges_.size() == savedBefore);
}

bool GeneralSearch::Check(int depth) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    for (std::size_t slot = 0; slot < at.activeLinear.size(); ++slot) {
        const Plan::ActiveStep& step = at.activeSteps[slot];
        const std::int64_t sum = sums_[static_cast<std::size_t>(at.activeLinear[slot])];
        if (step.modulus == 0) {
            if (sum != 0) return false;
            continue;
        }
        if ((step.modulusGrew && sum % step.modulus != 0) || !step.InReach(sum)) return false;
    }
    if (!at.modular.empty()) {
        const int used = std::min(at.columnsDone, static_cast<int>(plan_.moduli.size()) - 1);
        const Modulus& modulus = plan_.moduli[static_cast<std::size_t>(used)];
        for (const int index : at.modular) {
            const Exact& equation = plan_.exact[static_cast<std::size_t>(index)];
            if (SideResidue(equation, true, modulus) != SideResidue(equation, false, modulus)) return false;
        }
    }
    for (const int index : at.complete)
        if (!HoldsExactly(plan_.exact[static_cast<std::size_t>(index)])) return false;
    const DepthFilter& filter = filters_[static_cast<std::size_t>(depth)];
    if (filter.quotient == QuotientCheck::InCheck)
        for (const Plan::Quotient& quotient : at.quotients)
            if (!Divides(quotient, depth)) return false;
    if (!filter.rangesTakenOver)
        for (const int index : at.bounded)
            if (!MayMeet(plan_.exact[static_cast<std::size_t>(index)])) return false;
    return true;
}

bool GeneralSearch::Divides(const Plan::Quotient& quotient, int depth) const {
    const Exact& equation = plan_.exact[static_cast<std::size_t>(quotient.equation)];
    __int128 known = 1, factors = 1;
    for (const int factor : quotient.leftKnown ? equation.leftFactors : equation.rightFactors) {
        __int128 value = 0;
        if (Leaf128(factor, value) != Exactly::Holds || __builtin_mul_overflow(known, value, &known)) return true;
    }
    int open = -1, opened = 0;
    for (const int factor : quotient.leftKnown ? equation.rightFactors : equation.leftFactors) {
        if (plan_.factorComplete[static_cast<std::size_t>(factor)] > depth) {
            open = factor;
            ++opened;
            continue;
        }
        __int128 value = 0;
        if (Leaf128(factor, value) != Exactly::Holds || __builtin_mul_overflow(factors, value, &factors)) return true;
    }
    if (factors == 0) return known == 0;
    __int128 share = 0;
    if (!DividesExactly(known, factors, share)) return false;
    return opened != 1 || Spells(open, share);
}

// Whether a word with some letters still open can have the value: its known
// letters match, and the open ones take distinct free digits.
bool GeneralSearch::Spells(int word, __int128 value) const {
    const SymbolString& letters = expression_.Node(word).digits;
    std::uint64_t taken = 0;
    std::array<std::int8_t, GeneralOptions::kMaxBase> open;
    open.fill(-1);
    for (std::size_t i = letters.size(); i-- > 0;) {
        const auto digit = static_cast<int>(value % base_);
        value /= base_;
        const std::uint8_t letter = letters[i];
        if (assigned_ >> letter & 1) {
            if (digit_[letter] != digit) return false;
        } else if (open[letter] >= 0) {
            if (open[letter] != digit) return false;
        } else {
            if (!(freeDigits_ >> digit & 1) || (taken >> digit & 1) || digit < plan_.letterLowest[letter]) return false;
            open[letter] = static_cast<std::int8_t>(digit);
            taken |= std::uint64_t{1} << digit;
        }
    }
    return value == 0;
}

// The open word is the known side over the other factors; its digit at the
// letter's place is the only one to try.
void GeneralSearch::PickByQuotient(int depth, DigitFilter& filter) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    const Plan::QuotientPick& pick = at.quotientPick;
    const Exact& equation = plan_.exact[static_cast<std::size_t>(pick.equation)];
    __int128 known = 1, factors = 1;
    bool fits = true;
    for (const int factor : pick.leftKnown ? equation.leftFactors : equation.rightFactors) {
        __int128 value = 0;
        fits = fits && Leaf128(factor, value) == Exactly::Holds && !__builtin_mul_overflow(known, value, &known);
    }
    for (const int factor : pick.leftKnown ? equation.rightFactors : equation.leftFactors) {
        if (factor == pick.word) continue;
        __int128 value = 0;
        fits = fits && Leaf128(factor, value) == Exactly::Holds && !__builtin_mul_overflow(factors, value, &factors);
    }
    if (!fits || factors == 0) {  // every digit then: the exact check decides
        TryEvery(depth, filter);
        return;
    }
    __int128 quotient = 0;
    if (!DividesExactly(known, factors, quotient)) return;
    for (int i = 0; i < pick.place; ++i) quotient /= base_;
    const auto digit = static_cast<int>(quotient % base_);
    if (digit >= at.lowest && (freeDigits_ >> digit & 1) && Allows(filter, at, digit)) Try(depth, digit);
}

void GeneralSearch::PickByResidue(int depth, DigitFilter& filter) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    const Exact& equation = plan_.exact[static_cast<std::size_t>(at.residuePick)];
    const int column = at.pickColumn;
    const Modulus& modulus = plan_.moduli[static_cast<std::size_t>(column) + 1];
    const auto letter = static_cast<std::size_t>(at.letter);
    const auto difference = [&](int digit) {
        digit_[letter] = static_cast<std::uint8_t>(digit);
        AddLowDigits(at);
        const std::uint64_t left = SideResidue(equation, true, modulus);
        const std::uint64_t right = SideResidue(equation, false, modulus);
        RemoveLowDigits(at);
        return modulus.Reduce(left + modulus.Value() - right);
    };
    // f(d) = f(0) + d * (f(1) - f(0)), both multiples of base^column.
    const Modulus& below = plan_.moduli[static_cast<std::size_t>(column)];
    const std::uint64_t atZero = difference(0);
    const std::uint64_t slope = modulus.Reduce(difference(1) + modulus.Value() - atZero);
    const std::size_t unit = below.Divide(slope);
    std::int64_t digit = plan_.firstDigit[unit * static_cast<std::size_t>(base_) + below.Divide(atZero)];
    if (digit < 0) return;
    const std::int64_t stride = plan_.stride[unit];
    const std::int64_t b = base_;
    while (digit < at.lowest) digit += stride;
    for (; digit < b && !stopped_; digit += stride)
        if ((freeDigits_ >> digit & 1) && Allows(filter, at, static_cast<int>(digit))) Try(depth, static_cast<int>(digit));
}

inline GeneralSearch::Range GeneralSearch::LeafBound(int node, const FreeDigits& free) const {
    if (expression_.Node(node).kind == Kind::Word) return WordBound(node, free);
    const double value = expression_.ConstantOf(node).approximate;
    return {value, value, value};
}

// A side's range, its program run on a stack of ranges: `leaf` gives a word's
// or a constant's, `combine` an operator's from its operands'.
template <typename Leaf, typename Combiner>
GeneralSearch::Range GeneralSearch::RangeOf(std::span<const int> program, Leaf leaf, Combiner combine) {
    std::vector<Range>& stack = rangeStack_;
    stack.clear();
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        if (n.kind == Kind::Word || n.kind == Kind::Constant) {
            stack.push_back(leaf(node));
            continue;
        }
        const Range x = n.kind == Kind::Power ? stack.back() : stack.end()[-2];
        const Range y = stack.back();
        stack.pop_back();
        if (n.kind != Kind::Power) stack.pop_back();
        stack.push_back(combine(n, x, y));
    }
    assert(stack.size() == 1);
    return stack.back();
}

// Bound's kinds by node and its stack, as deep as its deepest side (a leaf
// pushes, an operator of two operands pops), made only for a plan that walks
// a side: most sums never do, and allocate neither.
void GeneralSearch::PrepareBound() {
    const auto walked = [](const Exact& equation) {
        return !equation.monomial && !equation.scaledRanges &&
               (equation.leftProgram.end - equation.leftProgram.begin > 1 ||
                equation.rightProgram.end - equation.rightProgram.begin > 1);
    };
    if (std::none_of(plan_.exact.begin(), plan_.exact.end(), walked)) return;
    rangeKind_.resize(expression_.Size());
    for (std::size_t node = 0; node < expression_.Size(); ++node)
        rangeKind_[node] = static_cast<std::uint8_t>(expression_.Node(static_cast<int>(node)).kind);
    std::size_t deepest = 0;
    for (const Exact& equation : plan_.exact)
        for (const GeneralPlan::Program program : {equation.leftProgram, equation.rightProgram}) {
            std::size_t depth = 0;
            for (const int node : plan_.Of(program)) {
                const auto kind = static_cast<Kind>(rangeKind_[static_cast<std::size_t>(node)]);
                if (kind == Kind::Word || kind == Kind::Constant) deepest = std::max(deepest, ++depth);
                else if (kind != Kind::Power) --depth;
            }
        }
    boundStack_.resize(deepest);
}

// The plain walk keeps the top of the stack in registers and the rest below
// it, and reads each node's kind from a byte by node, not its GeneralNode: an
// entry is written once, whole, and read back whole, where a stack of every
// operand stored a range in pieces and loaded it at once, a load that waits
// on stores it cannot forward. On --base 14 "AB * CD + EF * GH = IJKLM"
// (first order): 1.62 s to 0.96 s user, medians of 5; with the walk by
// pointer, the kinds and stack made once and the one-leaf side in SideBound,
// 0.85 s against 1.79 s (base 13: 3.68 G to 3.00 G instructions).
GeneralSearch::Range GeneralSearch::Bound(std::span<const int> program, const FreeDigits& free) {
    Range* below = boundStack_.data();
    Range top{0, 0, 0};  // below the first leaf: left on the stack at the end
    for (const int node : program) {
        const auto kind = static_cast<Kind>(rangeKind_[static_cast<std::size_t>(node)]);
        switch (kind) {
        case Kind::Word:
            assert(below < boundStack_.data() + boundStack_.size());  // PrepareBound sized it to the deepest side
            *below++ = top;
            top = WordBound(node, free);
            break;
        case Kind::Constant: {
            assert(below < boundStack_.data() + boundStack_.size());
            *below++ = top;
            const double value = expression_.ConstantOf(node).approximate;
            top = {value, value, value};
            break;
        }
        case Kind::Power: top = Combine(kind, expression_.Node(node).exponent, top, top); break;
        default:
            --below;
            top = Combine(kind, 0, *below, top);
        }
    }
    assert(below == boundStack_.data() + 1);
    return {top.low, top.high, top.magnitude};  // a copy: top itself stays out of memory
}

// The range of an operator's value from its operands' (y unused for a power).
inline GeneralSearch::Range GeneralSearch::Combine(Kind kind, unsigned exponent, const Range& x, const Range& y) {
    if (kind == Kind::Power) {
        const double a = std::pow(x.low, exponent), c = std::pow(x.high, exponent);
        const double magnitude = std::pow(x.magnitude, exponent);
        if (exponent % 2 == 1) return {a, c, magnitude};
        if (x.low <= 0 && x.high >= 0) return {0, std::max(a, c), magnitude};
        return {std::min(a, c), std::max(a, c), magnitude};
    }
    switch (kind) {
    case Kind::Add: return {x.low + y.low, x.high + y.high, x.magnitude + y.magnitude};
    case Kind::Subtract: return {x.low - y.high, x.high - y.low, x.magnitude + y.magnitude};
    case Kind::Multiply: {
        const double magnitude = x.magnitude * y.magnitude;
        if (x.low >= 0 && y.low >= 0) return {x.low * y.low, x.high * y.high, magnitude};
        const double p[] = {x.low * y.low, x.low * y.high, x.high * y.low, x.high * y.high};
        return {*std::min_element(p, p + 4), *std::max_element(p, p + 4), magnitude};
    }
    case Kind::Remainder: {
        // Below the divisor in magnitude, of its sign.
        const double most = std::max(std::abs(y.low), std::abs(y.high));
        const double slack = RoundingError(y.magnitude);
        if (y.low > slack) return {0, most, y.magnitude};
        if (y.high < -slack) return {-most, 0, y.magnitude};
        return {-most, most, y.magnitude};
    }
    default: {
        // The divisor's range widened by its rounding: within it, no 0.
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const double slack = RoundingError(y.magnitude);
        if (y.low <= slack && y.high >= -slack) return {-kInfinity, kInfinity, kInfinity};
        const double nearest = std::min(std::abs(y.low), std::abs(y.high)) - slack;
        const double p[] = {x.low / y.low, x.low / y.high, x.high / y.low, x.high / y.high};
        const double magnitude = x.magnitude / nearest * (1 + y.magnitude / nearest);
        // A quotient rounded down is at most 1 below the exact one.
        const double below = kind == Kind::FloorDivide ? 1 : 0;
        return {*std::min_element(p, p + 4) - below, *std::max_element(p, p + 4), magnitude + below};
    }
    }
}

inline GeneralSearch::Range GeneralSearch::WordBound(int node, const FreeDigits& free) const {
    const Plan::WordRange& range = wordRange_[static_cast<std::size_t>(node)];
    const double low = range.known + free.smallest * range.open +
                       (range.leadingOpen ? (free.smallestLeading - free.smallest) * range.leadingPlace : 0);
    const double high = range.known + free.largest * range.open;
    return {low, high, high};
}

// Inlined into MayMeet, with the word bounds of its factors: two calls for
// each comparison of ranges, the most frequent check of a product.
[[gnu::always_inline]] inline GeneralSearch::Range GeneralSearch::SideBound(const Exact& equation, bool left,
                                                                            const FreeDigits& free) {
    if (!equation.monomial) {
        const std::span<const int> program = plan_.Of(left ? equation.leftProgram : equation.rightProgram);
        // A side of one word or constant, as a sum's total often is, without the walk.
        if (program.size() == 1) return LeafBound(program.front(), free);
        return Bound(program, free);
    }
    // Factors are not negative: the product's high bound is its magnitude.
    // A word's bound is taken without the recursive walk of Bound: on the
    // multiplications of the cryptator collections, 5.27 s became 4.57 s.
    double low = 1, high = 1;
    for (const int factor : left ? equation.leftFactors : equation.rightFactors) {
        const Range range = LeafBound(factor, free);
        low *= range.low;
        high *= range.high;
    }
    return {low, high, high};
}

// False only when the two sides' ranges are apart by more than any rounding
// of the floating-point bounds could explain.
bool GeneralSearch::MayMeet(const Exact& equation) {
    if (equation.scaledRanges) return ScaledMayMeet(equation);
    // A letter still to come takes one of the digits still free.
    const FreeDigits free{static_cast<double>(std::countr_zero(freeDigits_)),
                          static_cast<double>(std::countr_zero(freeDigits_ & ~std::uint64_t{1})),
                          static_cast<double>(63 - std::countl_zero(freeDigits_))};
    const Range left = SideBound(equation, true, free), right = SideBound(equation, false, free);
    // Integers apart by less than 1 are equal.
    const double slack = RoundingError(std::max(left.magnitude, right.magnitude)) + 1;
    using Relation = GeneralPuzzle::Relation;
    switch (equation.relation) {
    case Relation::Less:
    case Relation::LessEqual: return !(right.high + slack < left.low);
    case Relation::Greater:
    case Relation::GreaterEqual: return !(left.high + slack < right.low);
    default: return !(left.high + slack < right.low || right.high + slack < left.low);
    }
}

// The same bounds for values past 2^400, log-scaled so that they stay finite.

GeneralSearch::Range GeneralSearch::ScaledLeafBound(int node, const FreeDigits& free) const {
    if (expression_.Node(node).kind == Kind::Word) return ScaledWordBound(node, free);
    const Expression::Constant& constant = expression_.ConstantOf(node);
    return {constant.approximate, constant.approximate, constant.approximate, constant.scale};
}

// The range in multiples of 2^scale, at least its own: what falls below a
// double's reach there is far below the slack of the larger values it meets.
GeneralSearch::Range GeneralSearch::Rescaled(const Range& range, std::int64_t scale) {
    if (range.scale == scale) return range;
    const auto shift = static_cast<int>(std::max<std::int64_t>(range.scale - scale, -4000));
    return {std::ldexp(range.low, shift), std::ldexp(range.high, shift), std::ldexp(range.magnitude, shift), scale};
}

// A range whose magnitude passes 2^400 rescaled near 2^kScaleHeadroom, so that
// a product of two stays finite; smaller ones as they are, bit for bit.
GeneralSearch::Range GeneralSearch::Normalized(const Range& range) {
    if (!(range.magnitude > 0x1p400) || std::isinf(range.magnitude)) return range;
    int exponent = 0;
    std::frexp(range.magnitude, &exponent);
    return Rescaled(range, range.scale + exponent - kScaleHeadroom);
}

GeneralSearch::Range GeneralSearch::ScaledBound(std::span<const int> program, const FreeDigits& free) {
    return RangeOf(
        program, [&](int node) { return ScaledLeafBound(node, free); },
        [](const GeneralNode& n, const Range& x, const Range& y) { return ScaledCombine(n, x, y); });
}

// The range of an operator's value from its operands' (y unused for a power).
GeneralSearch::Range GeneralSearch::ScaledCombine(const GeneralNode& n, const Range& xIn, const Range& yIn) {
    if (n.kind == Kind::Power) {
        const unsigned exponent = n.exponent;
        Range x = xIn;
        std::int64_t scale = 0;
        if (x.scale != 0 || (x.magnitude > 1 && exponent * std::log2(x.magnitude) > kScaledBits)) {
            // Brought to a magnitude below 1, so that its power stays finite.
            int binary = 0;
            std::frexp(x.magnitude, &binary);
            x = Rescaled(x, x.scale + binary);
            scale = x.scale * static_cast<std::int64_t>(exponent);
        }
        const double a = std::pow(x.low, exponent), c = std::pow(x.high, exponent);
        const double magnitude = std::pow(x.magnitude, exponent);
        if (exponent % 2 == 1) return Normalized({a, c, magnitude, scale});
        if (x.low <= 0 && x.high >= 0) return Normalized({0, std::max(a, c), magnitude, scale});
        return Normalized({std::min(a, c), std::max(a, c), magnitude, scale});
    }
    if (n.kind == Kind::Add || n.kind == Kind::Subtract) {
        const std::int64_t scale = std::max(xIn.scale, yIn.scale);
        const Range x = Rescaled(xIn, scale), y = Rescaled(yIn, scale);
        if (n.kind == Kind::Add) return Normalized({x.low + y.low, x.high + y.high, x.magnitude + y.magnitude, scale});
        return Normalized({x.low - y.high, x.high - y.low, x.magnitude + y.magnitude, scale});
    }
    const Range x = Normalized(xIn), y = Normalized(yIn);
    switch (n.kind) {
    case Kind::Multiply: {
        const double magnitude = x.magnitude * y.magnitude;
        const std::int64_t scale = x.scale + y.scale;
        if (x.low >= 0 && y.low >= 0) return Normalized({x.low * y.low, x.high * y.high, magnitude, scale});
        const double p[] = {x.low * y.low, x.low * y.high, x.high * y.low, x.high * y.high};
        return Normalized({*std::min_element(p, p + 4), *std::max_element(p, p + 4), magnitude, scale});
    }
    case Kind::Remainder: {
        // Below the divisor in magnitude, of its sign.
        const double most = std::max(std::abs(y.low), std::abs(y.high));
        const double slack = RoundingError(y.magnitude);
        if (y.low > slack) return {0, most, y.magnitude, y.scale};
        if (y.high < -slack) return {-most, 0, y.magnitude, y.scale};
        return {-most, most, y.magnitude, y.scale};
    }
    default: {
        // The divisor's range widened by its rounding: within it, no 0.
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const double slack = RoundingError(y.magnitude);
        if (y.low <= slack && y.high >= -slack) return {-kInfinity, kInfinity, kInfinity};
        const double nearest = std::min(std::abs(y.low), std::abs(y.high)) - slack;
        const double p[] = {x.low / y.low, x.low / y.high, x.high / y.low, x.high / y.high};
        const double magnitude = x.magnitude / nearest * (1 + y.magnitude / nearest);
        const std::int64_t scale = x.scale - y.scale;
        // A quotient rounded down is at most 1 below the exact one.
        const double below =
            n.kind == Kind::FloorDivide ? std::ldexp(1.0, static_cast<int>(std::clamp<std::int64_t>(-scale, -4000, 4000))) : 0;
        return Normalized({*std::min_element(p, p + 4) - below, *std::max_element(p, p + 4), magnitude + below, scale});
    }
    }
}

GeneralSearch::Range GeneralSearch::ScaledWordBound(int node, const FreeDigits& free) const {
    const Plan::WordRange& range = wordRange_[static_cast<std::size_t>(node)];
    const double low = range.known + free.smallest * range.open +
                       (range.leadingOpen ? (free.smallestLeading - free.smallest) * range.leadingPlace : 0);
    const double high = range.known + free.largest * range.open;
    return {low, high, high, range.scale};
}

GeneralSearch::Range GeneralSearch::ScaledSideBound(const Exact& equation, bool left, const FreeDigits& free) {
    if (!equation.monomial) return ScaledBound(plan_.Of(left ? equation.leftProgram : equation.rightProgram), free);
    // Factors are not negative: the product's high bound is its magnitude.
    // A word's bound is taken without the recursive walk of Bound: on the
    // multiplications of the cryptator collections, 5.27 s became 4.57 s.
    Range product{1, 1, 1, 0};
    for (const int factor : left ? equation.leftFactors : equation.rightFactors) {
        const Range range = Normalized(ScaledLeafBound(factor, free));
        product = Normalized(product);
        product.low *= range.low;
        product.high *= range.high;
        product.magnitude = product.high;
        product.scale += range.scale;
    }
    return product;
}

// False only when the two sides' ranges are apart by more than any rounding
// of the floating-point bounds could explain.
bool GeneralSearch::ScaledMayMeet(const Exact& equation) {
    // A letter still to come takes one of the digits still free.
    const FreeDigits free{static_cast<double>(std::countr_zero(freeDigits_)),
                          static_cast<double>(std::countr_zero(freeDigits_ & ~std::uint64_t{1})),
                          static_cast<double>(63 - std::countl_zero(freeDigits_))};
    const Range leftSide = ScaledSideBound(equation, true, free), rightSide = ScaledSideBound(equation, false, free);
    const std::int64_t scale = std::max(leftSide.scale, rightSide.scale);
    const Range left = Rescaled(leftSide, scale), right = Rescaled(rightSide, scale);
    // Integers apart by less than 1 are equal.
    const double one = scale == 0 ? 1 : std::ldexp(1.0, static_cast<int>(std::clamp<std::int64_t>(-scale, -4000, 4000)));
    const double slack = RoundingError(std::max(left.magnitude, right.magnitude)) + one;
    using Relation = GeneralPuzzle::Relation;
    switch (equation.relation) {
    case Relation::Less:
    case Relation::LessEqual: return !(right.high + slack < left.low);
    case Relation::Greater:
    case Relation::GreaterEqual: return !(left.high + slack < right.low);
    default: return !(left.high + slack < right.low || right.high + slack < left.low);
    }
}

std::uint64_t GeneralSearch::SideResidue(const Exact& equation, bool left, const Modulus& modulus) {
    if (!equation.monomial) return Residue(plan_.Of(left ? equation.leftProgram : equation.rightProgram), modulus);
    std::uint64_t product = modulus.Reduce(1);
    for (const int factor : left ? equation.leftFactors : equation.rightFactors)
        product = modulus.Reduce(product * LeafResidue(factor, modulus));
    return product;
}

std::uint64_t GeneralSearch::LeafResidue(int node, const Modulus& modulus) const {
    if (expression_.Node(node).kind == Kind::Word) return modulus.Reduce(lowValue_[static_cast<std::size_t>(node)]);
    return modulus.Reduce(expression_.ConstantOf(node).low);
}

// A value modulo base^j, where its words' lowest j columns all have digits
// (the plan checks no more columns than that).
std::uint64_t GeneralSearch::Residue(std::span<const int> program, const Modulus& modulus) {
    std::vector<std::uint64_t>& stack = residueStack_;
    stack.clear();
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        switch (n.kind) {
        case Kind::Word:
        case Kind::Constant:
            stack.push_back(LeafResidue(node, modulus));
            continue;
        case Kind::Power: {
            std::uint64_t square = stack.back(), result = modulus.Reduce(1);
            for (unsigned exponent = n.exponent; exponent != 0; exponent >>= 1) {
                if (exponent & 1) result = modulus.Reduce(result * square);
                square = modulus.Reduce(square * square);
            }
            stack.back() = result;
            continue;
        }
        default:
            break;
        }
        assert(n.kind == Kind::Add || n.kind == Kind::Subtract || n.kind == Kind::Multiply);
        const std::uint64_t c = stack.back();
        stack.pop_back();
        std::uint64_t& a = stack.back();
        switch (n.kind) {
        case Kind::Add: a = modulus.Reduce(a + c); break;
        case Kind::Subtract: a = modulus.Reduce(a + modulus.Value() - c); break;
        default: a = modulus.Reduce(a * c); break;
        }
    }
    assert(stack.size() == 1);
    return stack.back();
}

// Each node of the program into its own value, operands first; false when a
// quotient is not whole or divides by zero.
bool GeneralSearch::Evaluate(std::span<const int> program) {
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        mpz_ptr out = values_[static_cast<std::size_t>(node)].get();
        switch (n.kind) {
        case Kind::Word:
            steps_ += n.digits.size();
            SetFromDigits(out, n.digits.size(), [&](std::size_t i) { return digit_[n.digits[i]]; }, base_, text_);
            continue;
        case Kind::Constant:
            steps_ += n.digits.size();
            mpz_set(out, expression_.ConstantOf(node).exact.get());
            continue;
        default:
            break;
        }
        mpz_srcptr a = values_[static_cast<std::size_t>(n.left)].get();
        mpz_srcptr c = n.kind == Kind::Power ? nullptr : values_[static_cast<std::size_t>(n.right)].get();
        if (!Expression::CombineExactly(n, out, a, c)) return false;
        if (n.kind == Kind::Power) steps_ += mpz_size(out);  // a power of a word can have millions of digits
    }
    return true;
}

// A word's or constant's exact value in 128 bits, or Overflows.
GeneralSearch::Exactly GeneralSearch::Leaf128(int node, __int128& out) const {
    const GeneralNode& n = expression_.Node(node);
    if (n.kind == Kind::Constant) {
        const Expression::Constant& constant = expression_.ConstantOf(node);
        out = constant.small;
        return constant.fits ? Exactly::Holds : Exactly::Overflows;
    }
    out = 0;
    for (const std::uint8_t letter : n.digits)
        if (__builtin_mul_overflow(out, static_cast<__int128>(base_), &out) ||
            __builtin_add_overflow(out, static_cast<__int128>(digit_[letter]), &out))
            return Exactly::Overflows;
    return Exactly::Holds;
}

// The exact value in 128 bits, or Overflows when it may not fit, operands
// first: the first operator that fails or overflows decides, as it would
// walking the expression left to right.
GeneralSearch::Exactly GeneralSearch::Evaluate128(std::span<const int> program, __int128& out) {
    std::vector<__int128>& stack = wideStack_;
    stack.clear();
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        if (n.kind == Kind::Word || n.kind == Kind::Constant) {
            __int128 value = 0;
            if (Leaf128(node, value) != Exactly::Holds) return Exactly::Overflows;
            stack.push_back(value);
            continue;
        }
        if (n.kind == Kind::Power) {
            const __int128 a = stack.back();
            __int128& result = stack.back();
            result = 1;
            for (unsigned k = n.exponent; k > 0; --k)
                if (__builtin_mul_overflow(result, a, &result)) return Exactly::Overflows;
            continue;
        }
        const __int128 c = stack.back();
        stack.pop_back();
        const __int128 a = stack.back();
        __int128& result = stack.back();
        switch (n.kind) {
        case Kind::Add:
            if (__builtin_add_overflow(a, c, &result)) return Exactly::Overflows;
            break;
        case Kind::Subtract:
            if (__builtin_sub_overflow(a, c, &result)) return Exactly::Overflows;
            break;
        case Kind::Multiply:
            if (__builtin_mul_overflow(a, c, &result)) return Exactly::Overflows;
            break;
        case Kind::FloorDivide:
        case Kind::Remainder: {
            if (c == 0) return Exactly::Fails;
            if (c == -1) {  // a / -1 may overflow; a % -1 is 0
                if (n.kind == Kind::Remainder) result = 0;
                else if (__builtin_sub_overflow(static_cast<__int128>(0), a, &result)) return Exactly::Overflows;
                break;
            }
            __int128 quotient = a / c, remainder = a % c;
            if (remainder != 0 && (remainder < 0) != (c < 0)) {
                --quotient;
                remainder += c;
            }
            result = n.kind == Kind::FloorDivide ? quotient : remainder;
            break;
        }
        default:  // Divide
            if (c == 0 || a % c != 0) return Exactly::Fails;
            if (c == -1) {
                if (__builtin_sub_overflow(static_cast<__int128>(0), a, &result)) return Exactly::Overflows;
                break;
            }
            result = a / c;
            break;
        }
    }
    assert(stack.size() == 1);
    out = stack.back();
    return Exactly::Holds;
}

bool GeneralSearch::HoldsExactly(const Exact& equation) {
    if (equation.relation != GeneralPuzzle::Relation::Equal) return Compares(equation);
    __int128 left128 = 0, right128 = 0;
    const Exactly l = Evaluate128(plan_.Of(equation.leftProgram), left128);
    const Exactly r = l == Exactly::Holds ? Evaluate128(plan_.Of(equation.rightProgram), right128) : l;
    if (l == Exactly::Fails || r == Exactly::Fails) return false;
    if (l == Exactly::Holds && r == Exactly::Holds) {
        if (left128 != right128) return false;
        bool fits = true;
        for (const Plan::Program divisor : equation.nonZeroPrograms) {
            __int128 value = 0;
            const Exactly d = Evaluate128(plan_.Of(divisor), value);
            if (d == Exactly::Fails || (d == Exactly::Holds && value == 0)) return false;
            fits = fits && d == Exactly::Holds;
        }
        if (fits) return true;
    }
    mpz_ptr left = values_[static_cast<std::size_t>(equation.left)].get();
    mpz_ptr right = values_[static_cast<std::size_t>(equation.right)].get();
    if (!Evaluate(plan_.Of(equation.leftProgram)) || !Evaluate(plan_.Of(equation.rightProgram)) ||
        mpz_cmp(left, right) != 0)
        return false;
    for (std::size_t i = 0; i < equation.nonZero.size(); ++i) {
        mpz_srcptr value = values_[static_cast<std::size_t>(equation.nonZero[i])].get();
        if (!Evaluate(plan_.Of(equation.nonZeroPrograms[i])) || mpz_sgn(value) == 0) return false;
    }
    return true;
}
