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
      lowValue_(plan.expression.Size(), 0),
      wordRange_(plan.wordRanges),
      values_(plan.expression.Size()) {
    assert(plan.depths.size() == static_cast<std::size_t>(plan.letters));
}

GeneralSolver::Outcome GeneralSearch::Run(const Limits& limits, const SolutionSink& onSolution,
                                          const ProgressSink& onProgress) {
    limits_ = limits;
    onSolution_ = &onSolution;
    onProgress_ = &onProgress;
    found_ = 0;
    steps_ = 0;
    nextProgress_ = tunables::kProgressInterval;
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

void GeneralSearch::Report() {
    ++found_;
    if (*onSolution_ && !(*onSolution_)(std::span<const std::uint8_t>(digit_))) stopped_ = true;
    if (limits_.maxSolutions != 0 && found_ >= limits_.maxSolutions) stopped_ = true;
}

void GeneralSearch::Descend(int depth) {
    assert(depth >= 0 && depth <= letters_);
    if (depth == letters_) {
        Report();
        return;
    }
    if (steps_ >= nextProgress_ && *onProgress_) {
        nextProgress_ = steps_ + tunables::kProgressInterval;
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
    Branch(depth);
}

// The digits the plan tries at a depth, each by Try.
void GeneralSearch::Branch(int depth) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    if (at.chooser >= 0) {
        const NarrowSearch::Step& step =
            plan_.linear[static_cast<std::size_t>(at.chooser)].steps[static_cast<std::size_t>(depth)];
        std::int64_t digit = NarrowSearch::FirstDigit(step, sums_[static_cast<std::size_t>(at.chooser)], base_);
        const std::int64_t stride = step.pick == NarrowSearch::Pick::Last ? base_ : step.stride;
        for (; digit >= 0 && digit < base_ && !stopped_; digit += stride)
            if (freeDigits_ >> digit & 1) Try(depth, static_cast<int>(digit));
        return;
    }
    if (at.quotientPick.equation >= 0) {
        PickByQuotient(depth);
        return;
    }
    if (at.residuePick >= 0) {
        PickByResidue(depth);
        return;
    }
    TryEvery(depth);
}

void GeneralSearch::TryEvery(int depth) {
    const int lowest = plan_.depths[static_cast<std::size_t>(depth)].lowest;
    for (std::uint64_t options = freeDigits_ >> lowest << lowest; options != 0 && !stopped_; options &= options - 1)
        Try(depth, std::countr_zero(options));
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
    const auto k = static_cast<std::size_t>(depth);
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
    for (const int index : at.activeLinear)
        sums_[static_cast<std::size_t>(index)] += plan_.linear[static_cast<std::size_t>(index)].steps[k].weight * digit;
    if (walk_ == Walk::Count) {
        tried_ += 1;
        if (Check(depth)) passed_.push_back(digit);
    } else if (Check(depth)) {
        if (walk_ == Walk::Follow) Probe(depth + 1);
        else Descend(depth + 1);
    }
    for (const int index : at.activeLinear)
        sums_[static_cast<std::size_t>(index)] -= plan_.linear[static_cast<std::size_t>(index)].steps[k].weight * digit;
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
    for (const int index : at.activeLinear) {
        const NarrowSearch::Step& step =
            plan_.linear[static_cast<std::size_t>(index)].steps[static_cast<std::size_t>(depth)];
        const std::int64_t sum = sums_[static_cast<std::size_t>(index)];
        if (step.modulus == 0) {
            if (sum != 0) return false;
            continue;
        }
        if ((step.modulusGrew && sum % step.modulus != 0) || !NarrowSearch::InReach(step, sum)) return false;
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
    for (const Plan::Quotient& quotient : at.quotients)
        if (!Divides(quotient, depth)) return false;
    for (const int index : at.bounded)
        if (!MayMeet(plan_.exact[static_cast<std::size_t>(index)])) return false;
    return true;
}

bool GeneralSearch::Divides(const Plan::Quotient& quotient, int depth) const {
    const Exact& equation = plan_.exact[static_cast<std::size_t>(quotient.equation)];
    __int128 known = 1, factors = 1;
    for (const int factor : quotient.leftKnown ? equation.leftFactors : equation.rightFactors) {
        __int128 value = 0;
        if (Evaluate128(factor, value) != Exactly::Holds || __builtin_mul_overflow(known, value, &known)) return true;
    }
    int open = -1, opened = 0;
    for (const int factor : quotient.leftKnown ? equation.rightFactors : equation.leftFactors) {
        if (plan_.factorComplete[static_cast<std::size_t>(factor)] > depth) {
            open = factor;
            ++opened;
            continue;
        }
        __int128 value = 0;
        if (Evaluate128(factor, value) != Exactly::Holds || __builtin_mul_overflow(factors, value, &factors)) return true;
    }
    if (factors == 0) return known == 0;
    __int128 share = 0;
    if (!DividesExactly(known, factors, share)) return false;
    return opened != 1 || Spells(open, share);
}

// Whether a word with some letters still open can have the value: its known
// letters match, and the open ones take distinct free digits.
bool GeneralSearch::Spells(int word, __int128 value) const {
    const std::vector<std::uint8_t>& letters = expression_.Node(word).digits;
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
void GeneralSearch::PickByQuotient(int depth) {
    const Depth& at = plan_.depths[static_cast<std::size_t>(depth)];
    const Plan::QuotientPick& pick = at.quotientPick;
    const Exact& equation = plan_.exact[static_cast<std::size_t>(pick.equation)];
    __int128 known = 1, factors = 1;
    bool fits = true;
    for (const int factor : pick.leftKnown ? equation.leftFactors : equation.rightFactors) {
        __int128 value = 0;
        fits = fits && Evaluate128(factor, value) == Exactly::Holds && !__builtin_mul_overflow(known, value, &known);
    }
    for (const int factor : pick.leftKnown ? equation.rightFactors : equation.leftFactors) {
        if (factor == pick.word) continue;
        __int128 value = 0;
        fits = fits && Evaluate128(factor, value) == Exactly::Holds && !__builtin_mul_overflow(factors, value, &factors);
    }
    if (!fits || factors == 0) {  // every digit then: the exact check decides
        TryEvery(depth);
        return;
    }
    __int128 quotient = 0;
    if (!DividesExactly(known, factors, quotient)) return;
    for (int i = 0; i < pick.place; ++i) quotient /= base_;
    const auto digit = static_cast<int>(quotient % base_);
    if (digit >= at.lowest && (freeDigits_ >> digit & 1)) Try(depth, digit);
}

void GeneralSearch::PickByResidue(int depth) {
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
        if (freeDigits_ >> digit & 1) Try(depth, static_cast<int>(digit));
}

GeneralSearch::Range GeneralSearch::Bound(int node, const FreeDigits& free) const {
    const GeneralNode& n = expression_.Node(node);
    switch (n.kind) {
    case Kind::Word:
        return WordBound(node, free);
    case Kind::Constant: {
        const double value = expression_.ConstantOf(node).approximate;
        return {value, value, value};
    }
    default:
        break;
    }
    const Range x = Bound(n.left, free);
    if (n.kind == Kind::Power) {
        const unsigned exponent = n.exponent;
        const double a = std::pow(x.low, exponent), c = std::pow(x.high, exponent);
        const double magnitude = std::pow(x.magnitude, exponent);
        if (exponent % 2 == 1) return {a, c, magnitude};
        if (x.low <= 0 && x.high >= 0) return {0, std::max(a, c), magnitude};
        return {std::min(a, c), std::max(a, c), magnitude};
    }
    const Range y = Bound(n.right, free);
    switch (n.kind) {
    case Kind::Add: return {x.low + y.low, x.high + y.high, x.magnitude + y.magnitude};
    case Kind::Subtract: return {x.low - y.high, x.high - y.low, x.magnitude + y.magnitude};
    case Kind::Multiply: {
        const double magnitude = x.magnitude * y.magnitude;
        if (x.low >= 0 && y.low >= 0) return {x.low * y.low, x.high * y.high, magnitude};
        const double p[] = {x.low * y.low, x.low * y.high, x.high * y.low, x.high * y.high};
        return {*std::min_element(p, p + 4), *std::max_element(p, p + 4), magnitude};
    }
    default: {
        // The divisor's range widened by its rounding: within it, no 0.
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        const double slack = RoundingError(y.magnitude);
        if (y.low <= slack && y.high >= -slack) return {-kInfinity, kInfinity, kInfinity};
        const double nearest = std::min(std::abs(y.low), std::abs(y.high)) - slack;
        const double p[] = {x.low / y.low, x.low / y.high, x.high / y.low, x.high / y.high};
        return {*std::min_element(p, p + 4), *std::max_element(p, p + 4),
                x.magnitude / nearest * (1 + y.magnitude / nearest)};
    }
    }
}

GeneralSearch::Range GeneralSearch::WordBound(int node, const FreeDigits& free) const {
    const Plan::WordRange& range = wordRange_[static_cast<std::size_t>(node)];
    const double low = range.known + free.smallest * range.open +
                       (range.leadingOpen ? (free.smallestLeading - free.smallest) * range.leadingPlace : 0);
    const double high = range.known + free.largest * range.open;
    return {low, high, high};
}

GeneralSearch::Range GeneralSearch::SideBound(const Exact& equation, bool left, const FreeDigits& free) const {
    if (!equation.monomial) return Bound(left ? equation.left : equation.right, free);
    // Factors are not negative: the product's high bound is its magnitude.
    // A word's bound is taken without the recursive walk of Bound: on the
    // multiplications of the cryptator collections, 5.27 s became 4.57 s.
    double low = 1, high = 1;
    for (const int factor : left ? equation.leftFactors : equation.rightFactors) {
        const Range range =
            expression_.Node(factor).kind == Kind::Word ? WordBound(factor, free) : Bound(factor, free);
        low *= range.low;
        high *= range.high;
    }
    return {low, high, high};
}

// False only when the two sides' ranges are apart by more than any rounding
// of the floating-point bounds could explain.
bool GeneralSearch::MayMeet(const Exact& equation) const {
    // A letter still to come takes one of the digits still free.
    const FreeDigits free{static_cast<double>(std::countr_zero(freeDigits_)),
                          static_cast<double>(std::countr_zero(freeDigits_ & ~std::uint64_t{1})),
                          static_cast<double>(63 - std::countl_zero(freeDigits_))};
    const Range left = SideBound(equation, true, free), right = SideBound(equation, false, free);
    // Integers apart by less than 1 are equal.
    const double slack = RoundingError(std::max(left.magnitude, right.magnitude)) + 1;
    return !(left.high + slack < right.low || right.high + slack < left.low);
}

std::uint64_t GeneralSearch::SideResidue(const Exact& equation, bool left, const Modulus& modulus) const {
    if (!equation.monomial) return Residue(left ? equation.left : equation.right, modulus);
    std::uint64_t product = modulus.Reduce(1);
    for (const int factor : left ? equation.leftFactors : equation.rightFactors)
        product = modulus.Reduce(product * Residue(factor, modulus));
    return product;
}

// A node's value modulo base^j, where its words' lowest j columns all have
// digits (the plan checks no more columns than that).
std::uint64_t GeneralSearch::Residue(int node, const Modulus& modulus) const {
    const GeneralNode& n = expression_.Node(node);
    switch (n.kind) {
    case Kind::Word:
        return modulus.Reduce(lowValue_[static_cast<std::size_t>(node)]);
    case Kind::Constant:
        return modulus.Reduce(expression_.ConstantOf(node).low);
    case Kind::Power: {
        std::uint64_t square = Residue(n.left, modulus), result = modulus.Reduce(1);
        for (unsigned exponent = n.exponent; exponent != 0; exponent >>= 1) {
            if (exponent & 1) result = modulus.Reduce(result * square);
            square = modulus.Reduce(square * square);
        }
        return result;
    }
    default:
        break;
    }
    const std::uint64_t a = Residue(n.left, modulus), c = Residue(n.right, modulus);
    switch (n.kind) {
    case Kind::Add: return modulus.Reduce(a + c);
    case Kind::Subtract: return modulus.Reduce(a + modulus.Value() - c);
    default: return modulus.Reduce(a * c);
    }
}

bool GeneralSearch::Evaluate(int node, mpz_ptr out) {
    const GeneralNode& n = expression_.Node(node);
    switch (n.kind) {
    case Kind::Word:
        mpz_set_ui(out, 0);
        steps_ += n.digits.size();
        for (const std::uint8_t letter : n.digits) {
            mpz_mul_ui(out, out, static_cast<unsigned long>(base_));
            mpz_add_ui(out, out, digit_[letter]);
        }
        return true;
    case Kind::Constant:
        steps_ += n.digits.size();
        mpz_set(out, expression_.ConstantOf(node).exact.get());
        return true;
    case Kind::Power: {
        mpz_ptr a = values_[static_cast<std::size_t>(n.left)].get();
        if (!Evaluate(n.left, a)) return false;
        mpz_pow_ui(out, a, n.exponent);
        steps_ += mpz_size(out);  // a power of a word can have millions of digits
        return true;
    }
    default:
        break;
    }
    mpz_ptr a = values_[static_cast<std::size_t>(n.left)].get();
    mpz_ptr c = values_[static_cast<std::size_t>(n.right)].get();
    if (!Evaluate(n.left, a) || !Evaluate(n.right, c)) return false;
    switch (n.kind) {
    case Kind::Add: mpz_add(out, a, c); return true;
    case Kind::Subtract: mpz_sub(out, a, c); return true;
    case Kind::Multiply: mpz_mul(out, a, c); return true;
    default:  // Divide
        if (mpz_sgn(c) == 0 || !mpz_divisible_p(a, c)) return false;
        mpz_divexact(out, a, c);
        return true;
    }
}

// The exact value in 128 bits, or Overflows when it may not fit.
GeneralSearch::Exactly GeneralSearch::Evaluate128(int node, __int128& out) const {
    const GeneralNode& n = expression_.Node(node);
    switch (n.kind) {
    case Kind::Word:
        out = 0;
        for (const std::uint8_t letter : n.digits)
            if (__builtin_mul_overflow(out, static_cast<__int128>(base_), &out) ||
                __builtin_add_overflow(out, static_cast<__int128>(digit_[letter]), &out))
                return Exactly::Overflows;
        return Exactly::Holds;
    case Kind::Constant: {
        const Expression::Constant& constant = expression_.ConstantOf(node);
        out = constant.small;
        return constant.fits ? Exactly::Holds : Exactly::Overflows;
    }
    case Kind::Power: {
        __int128 a = 0;
        const Exactly e = Evaluate128(n.left, a);
        if (e != Exactly::Holds) return e;
        out = 1;
        for (unsigned k = n.exponent; k > 0; --k)
            if (__builtin_mul_overflow(out, a, &out)) return Exactly::Overflows;
        return Exactly::Holds;
    }
    default:
        break;
    }
    __int128 a = 0, c = 0;
    for (const Exactly e : {Evaluate128(n.left, a), Evaluate128(n.right, c)})
        if (e != Exactly::Holds) return e;
    switch (n.kind) {
    case Kind::Add: return __builtin_add_overflow(a, c, &out) ? Exactly::Overflows : Exactly::Holds;
    case Kind::Subtract: return __builtin_sub_overflow(a, c, &out) ? Exactly::Overflows : Exactly::Holds;
    case Kind::Multiply: return __builtin_mul_overflow(a, c, &out) ? Exactly::Overflows : Exactly::Holds;
    default:  // Divide
        if (c == 0 || a % c != 0) return Exactly::Fails;
        if (c == -1) return __builtin_sub_overflow(static_cast<__int128>(0), a, &out) ? Exactly::Overflows : Exactly::Holds;
        out = a / c;
        return Exactly::Holds;
    }
}

bool GeneralSearch::HoldsExactly(const Exact& equation) {
    __int128 left128 = 0, right128 = 0;
    const Exactly l = Evaluate128(equation.left, left128);
    const Exactly r = l == Exactly::Holds ? Evaluate128(equation.right, right128) : l;
    if (l == Exactly::Fails || r == Exactly::Fails) return false;
    if (l == Exactly::Holds && r == Exactly::Holds) {
        if (left128 != right128) return false;
        bool fits = true;
        for (const int divisor : equation.nonZero) {
            __int128 value = 0;
            const Exactly d = Evaluate128(divisor, value);
            if (d == Exactly::Fails || (d == Exactly::Holds && value == 0)) return false;
            fits = fits && d == Exactly::Holds;
        }
        if (fits) return true;
    }
    mpz_ptr left = values_[static_cast<std::size_t>(equation.left)].get();
    mpz_ptr right = values_[static_cast<std::size_t>(equation.right)].get();
    if (!Evaluate(equation.left, left) || !Evaluate(equation.right, right) || mpz_cmp(left, right) != 0) return false;
    for (const int divisor : equation.nonZero) {
        mpz_ptr value = values_[static_cast<std::size_t>(divisor)].get();
        if (!Evaluate(divisor, value) || mpz_sgn(value) == 0) return false;
    }
    return true;
}
