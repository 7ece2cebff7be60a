/*
 * Walks depth first through the assignments of distinct digits to letters and reports those under
 * which the equations hold. The constructor splits the equations into linear sums, whose totals
 * modulo 2^64 Descend keeps current as digits are placed and taken back, and the rest, which are
 * evaluated node by node once an assignment is complete. Run resets the counters and starts the
 * descent; each complete assignment goes to Holds, and on success to Found. The sinks and the
 * solution limit end the search through stopped_, which lets every level undo its digit on the way
 * out. Digits, partial totals and node values live in members, so an object can run one search at
 * a time.
 */
#include "ExhaustiveSearch.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <cassert>

namespace {

using Kind = GeneralNode::Kind;

// An integer modulo 2^64, negative ones in two's complement.
std::uint64_t Low64(mpz_srcptr value) {
    // GMP stores sign and magnitude apart, and zero has no limbs. With 64-bit limbs the lowest one
    // is the magnitude modulo 2^64, so -3 becomes 2^64 - 3 and adds up correctly with wraparound.
    const std::uint64_t magnitude = mpz_size(value) == 0 ? 0 : mpz_getlimbn(value, 0);
    return mpz_sgn(value) < 0 ? 0 - magnitude : magnitude;
}

// Residues survive +, -, * and powers but not division: a quotient depends on the whole value, not
// only on its low 64 bits.
bool IsRing(const Expression& expression, std::span<const int> program) {
    for (const int node : program) {
        const Kind kind = expression.Node(node).kind;
        if (kind == Kind::Divide || kind == Kind::FloorDivide || kind == Kind::Remainder) return false;
    }
    return true;
}

}  // namespace

ExhaustiveSearch::ExhaustiveSearch(const GeneralPlan& plan, std::span<const GeneralPuzzle::Equation> equations)
    : plan_(plan),
      expression_(plan.expression),
      digit_(static_cast<std::size_t>(plan.letters), 0),
      values_(plan.expression.Size()),
      lowValues_(plan.expression.Size(), 0) {
    const auto letters = static_cast<std::size_t>(plan.letters);
    for (const GeneralPuzzle::Equation& equation : equations) {
        // Fresh for each equation, because a FoldLinear that fails may already have added part of
        // a side.
        std::vector<BigInteger> weights(letters);
        BigInteger constant, one, minusOne;
        mpz_set_si(one.get(), 1);
        mpz_set_si(minusOne.get(), -1);
        // Folding the right side with factor -1 turns left = right into left - right = 0. In base
        // 10, AB = BA + 9 gives A the weight 10 - 1 = 9, B the weight 1 - 10 = -9, and the
        // constant -9.
        if (equation.relation == GeneralPuzzle::Relation::Equal &&
            expression_.FoldLinear(equation.left, one, weights, constant) &&
            expression_.FoldLinear(equation.right, minusOne, weights, constant)) {
            Sum& sum = sums_.emplace_back();
            // From here on weights are indexed by depth instead of by letter, to match the index
            // Descend and Holds use.
            for (const GeneralPlan::Depth& depth : plan.depths) {
                const BigInteger& weight = weights[static_cast<std::size_t>(depth.letter)];
                sum.low.push_back(Low64(weight.get()));
                sum.weight.push_back(weight);
            }
            // Must be read before the next line moves the constant away.
            sum.lowConstant = Low64(constant.get());
            sum.constant = std::move(constant);
            continue;
        }
        Other& other = others_.emplace_back();
        other.left = expression_.PostOrder(equation.left);
        other.right = expression_.PostOrder(equation.right);
        other.relation = equation.relation;
        // Only equality can be refuted by residues: order is lost modulo 2^64, and different
        // values may share a residue.
        other.ring = equation.relation == GeneralPuzzle::Relation::Equal && IsRing(expression_, other.left) &&
                     IsRing(expression_, other.right);
    }
    partial_.assign(sums_.size(), 0);
    // At least 1, so that steps_ grows with each assignment and the progress threshold is reached.
    stepsEach_ = static_cast<std::uint64_t>(std::max(1.0, StepsPerAssignment(expression_, equations)));
}

double ExhaustiveSearch::Assignments(const GeneralPlan& plan) {
    // Distinct digits for n letters: base!/(base - n)!; those with a leading
    // letter at 0 are one of them at 0 and the rest distinct from the others.
    const int n = plan.letters, base = plan.base;
    if (n > base) return 0;
    // With 3 letters in base 10, two of them with lowest digit 1: all is 10 * 9 * 8 = 720,
    // withZero is 9 * 8 = 72, and 720 - 2 * 72 = 576 remain. The subtracted groups don't overlap,
    // since only one letter can be 0 at a time. Summing letterLowest counts the barred letters as
    // long as its entries are 0 or 1.
    double all = 1, withZero = 1;
    for (int k = 0; k < n; ++k) all *= base - k;
    for (int k = 1; k < n; ++k) withZero *= base - k;
    double leading = 0;
    for (const std::uint8_t lowest : plan.letterLowest) leading += lowest;
    return all - leading * withZero;
}

double ExhaustiveSearch::StepsPerAssignment(const Expression& expression,
                                            std::span<const GeneralPuzzle::Equation> equations) {
    double steps = 0;
    for (const GeneralPuzzle::Equation& equation : equations) {
        double digits = 0;
        bool sum = equation.relation == GeneralPuzzle::Relation::Equal;
        for (const int root : {equation.left, equation.right})
            for (const int node : expression.PostOrder(root)) {
                const GeneralNode& n = expression.Node(node);
                digits += static_cast<double>(n.digits.size());
                // Narrower than FoldLinear: a word times a constant is folded by the constructor
                // but charged by its digits here.
                sum = sum && (n.kind == Kind::Word || n.kind == Kind::Constant || n.kind == Kind::Add ||
                              n.kind == Kind::Subtract);
            }
        // A sum costs one step, as its partial total follows every digit: a
        // system of many sums is that many times as dear to try out.
        steps += sum ? 1 : digits;
    }
    return std::max(1.0, steps);
}

ExhaustiveSearch::Outcome ExhaustiveSearch::Run(const Limits& limits, std::uint64_t reported,
                                                const SolutionSink& onSolution, const ProgressSink& onProgress) {
    limits_ = limits;
    onSolution_ = &onSolution;
    onProgress_ = &onProgress;
    // Both start at the same count, so solutions passed over still use up the limit. With 3
    // reported and a limit of 5, three are skipped, two more are delivered, and a sixth stops the
    // search.
    pass_ = reported;
    found_ = reported;
    tried_ = 0;
    steps_ = 0;
    nextProgress_ = general_tunables::kProgressInterval;
    const double assignments = Assignments(plan_);
    // Divides the progress fraction, so it must not be 0.
    assignments_ = std::max(1.0, assignments);
    stopped_ = false;
    // One bit for each digit, 0x3FF in base 10; the shift needs a base below 64. partial_ needs no
    // reset, because Descend takes back what it added even when stopped.
    freeDigits_ = (std::uint64_t{1} << plan_.base) - 1;
    // With no assignment at all (more leading letters than digits other than
    // 0) there is nothing to try: walking the partial ones would still cost
    // each of them an update of every sum.
    if (plan_.letters <= plan_.base && assignments > 0) Descend(0);
    return {found_, !stopped_};
}

void ExhaustiveSearch::Descend(std::size_t depth) {
    if (depth == plan_.depths.size()) {
        ++tried_;
        steps_ += stepsEach_;
        if (steps_ >= nextProgress_) {
            // Counted from the current steps, so an assignment dearer than the interval leads to
            // one call, not to a backlog of them.
            nextProgress_ = steps_ + general_tunables::kProgressInterval;
            if (*onProgress_ && !(*onProgress_)(static_cast<double>(tried_) / assignments_)) {
                // The assignment at hand is left unchecked, which is why the outcome is then
                // incomplete.
                stopped_ = true;
                return;
            }
        }
        if (Holds()) Found();
        return;
    }
    const GeneralPlan::Depth& at = plan_.depths[depth];
    const auto letter = static_cast<std::size_t>(at.letter);
    // Testing stopped_ here rather than returning after the recursive call lets the digit and the
    // partial totals be restored first.
    for (int digit = at.lowest; digit < plan_.base && !stopped_; ++digit) {
        if (!(freeDigits_ >> digit & 1)) continue;
        digit_[letter] = static_cast<std::uint8_t>(digit);
        freeDigits_ &= ~(std::uint64_t{1} << digit);
        // Unsigned wraparound is exact modulo 2^64, so subtracting the same products below
        // restores the totals bit for bit.
        for (std::size_t e = 0; e < sums_.size(); ++e) partial_[e] += sums_[e].low[depth] * static_cast<std::uint64_t>(digit);
        Descend(depth + 1);
        for (std::size_t e = 0; e < sums_.size(); ++e) partial_[e] -= sums_[e].low[depth] * static_cast<std::uint64_t>(digit);
        freeDigits_ |= std::uint64_t{1} << digit;
    }
}

// Whether every equation holds under the digits: the cheap checks modulo
// 2^64 of all first, then the exact ones.
bool ExhaustiveSearch::Holds() {
    // A residue other than 0 disproves the equation, but 0 doesn't prove it: a total of 2^64
    // passes here and fails only in the exact sum below.
    for (std::size_t e = 0; e < sums_.size(); ++e)
        if (partial_[e] + sums_[e].lowConstant != 0) return false;
    for (const Other& other : others_)
        if (other.ring && Low(other.left) != Low(other.right)) return false;
    for (const Sum& sum : sums_) {
        mpz_set(total_.get(), sum.constant.get());
        for (std::size_t k = 0; k < plan_.depths.size(); ++k)
            mpz_addmul_ui(total_.get(), sum.weight[k].get(),
                          digit_[static_cast<std::size_t>(plan_.depths[k].letter)]);
        if (mpz_sgn(total_.get()) != 0) return false;
    }
    for (const Other& other : others_) {
        mpz_ptr left = nullptr, right = nullptr;
        // Both sides write to values_, but a node they share gets the same value again under the
        // same digits, so left stays right. A side with no exact value fails the equation whatever
        // its relation, NotEqual included.
        if (!Exact(other.left, left) || !Exact(other.right, right)) return false;
        const int order = mpz_cmp(left, right);
        using Relation = GeneralPuzzle::Relation;
        bool holds = false;
        switch (other.relation) {
        case Relation::Equal: holds = order == 0; break;
        case Relation::NotEqual: holds = order != 0; break;
        case Relation::Less: holds = order < 0; break;
        case Relation::LessEqual: holds = order <= 0; break;
        case Relation::Greater: holds = order > 0; break;
        case Relation::GreaterEqual: holds = order >= 0; break;
        }
        if (!holds) return false;
    }
    return true;
}

// A side's value modulo 2^64, where it has no quotient.
std::uint64_t ExhaustiveSearch::Low(std::span<const int> program) {
    // Operands come first, so the entries read were written for the present digits and not left
    // from an earlier assignment.
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        std::uint64_t& out = lowValues_[static_cast<std::size_t>(node)];
        switch (n.kind) {
        case Kind::Word:
            out = 0;
            // Horner's rule from the leading digit: ABA with A = 1, B = 2 in base 10 goes 1, 12,
            // 121.
            for (const std::uint8_t letter : n.digits) out = out * static_cast<std::uint64_t>(plan_.base) + digit_[letter];
            break;
        case Kind::Constant: out = Low64(expression_.ConstantOf(node).exact.get()); break;
        case Kind::Add: out = lowValues_[static_cast<std::size_t>(n.left)] + lowValues_[static_cast<std::size_t>(n.right)]; break;
        case Kind::Subtract: out = lowValues_[static_cast<std::size_t>(n.left)] - lowValues_[static_cast<std::size_t>(n.right)]; break;
        case Kind::Multiply: out = lowValues_[static_cast<std::size_t>(n.left)] * lowValues_[static_cast<std::size_t>(n.right)]; break;
        case Kind::Power: {
            // Squaring and multiplying by the exponent's bits: 5 is binary 101, so result takes x
            // and then x^4. Exponent 0 leaves 1.
            std::uint64_t square = lowValues_[static_cast<std::size_t>(n.left)], result = 1;
            for (unsigned exponent = n.exponent; exponent != 0; exponent >>= 1) {
                if (exponent & 1) result *= square;
                square *= square;
            }
            out = result;
            break;
        }
        default: assert(false); break;
        }
    }
    return lowValues_[static_cast<std::size_t>(program.back())];
}

// A side's exact value, operands first; false when a quotient is not whole
// or divides by zero.
bool ExhaustiveSearch::Exact(std::span<const int> program, mpz_ptr& value) {
    for (const int node : program) {
        const GeneralNode& n = expression_.Node(node);
        mpz_ptr out = values_[static_cast<std::size_t>(node)].get();
        // A power's exponent is not in the program, so c may be null or stale there;
        // CombineExactly doesn't read it for a power.
        mpz_srcptr a = n.left >= 0 ? values_[static_cast<std::size_t>(n.left)].get() : nullptr;
        mpz_srcptr c = n.right >= 0 ? values_[static_cast<std::size_t>(n.right)].get() : nullptr;
        switch (n.kind) {
        case Kind::Word:
            SetFromDigits(out, n.digits.size(), [&](std::size_t i) { return digit_[n.digits[i]]; }, plan_.base, text_);
            break;
        case Kind::Constant: mpz_set(out, expression_.ConstantOf(node).exact.get()); break;
        default:
            if (!Expression::CombineExactly(n, out, a, c)) return false;
            break;
        }
    }
    value = values_[static_cast<std::size_t>(program.back())].get();
    return true;
}

// As the planned search reports: a solution past the most asked for only
// marks the list incomplete.
void ExhaustiveSearch::Found() {
    if (pass_ > 0) {
        --pass_;
        return;
    }
    // A limit of 0 means none. The search stops only when one solution more than the limit turns
    // up, so a puzzle with exactly that many still ends as complete.
    if (limits_.maxSolutions != 0 && found_ >= limits_.maxSolutions) {
        stopped_ = true;
        return;
    }
    ++found_;
    // The solution is counted even if the sink then asks to stop. The span views digit_, which
    // changes as the search goes on, so a sink that keeps the digits must copy them.
    if (*onSolution_ && !(*onSolution_)(std::span<const std::uint8_t>(digit_))) stopped_ = true;
}
