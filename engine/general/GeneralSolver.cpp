#include "GeneralSolver.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Kind = GeneralNode::Kind;

// Sums whose partial values stay below this in magnitude run on 64-bit weights.
constexpr std::int64_t kLinearLimit = std::int64_t{1} << 62;
// Moduli of the column checks stay at most this, so that v * base + digit and
// the products of two residues (in 128 bits) cannot overflow.
constexpr std::uint64_t kModulusLimit = std::uint64_t{1} << 56;
// Steps between two calls of the progress sink.
constexpr std::uint64_t kProgressInterval = std::uint64_t{1} << 18;

// An integer owned by GMP, freed with its owner.
class BigInteger {
public:
    BigInteger() { mpz_init(value_); }
    ~BigInteger() { mpz_clear(value_); }
    BigInteger(const BigInteger& other) { mpz_init_set(value_, other.value_); }
    BigInteger& operator=(const BigInteger& other) {
        mpz_set(value_, other.value_);
        return *this;
    }
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }

private:
    mpz_t value_;
};

}  // namespace

class GeneralSolver::Search {
public:
    explicit Search(const GeneralPuzzle& puzzle);
    Outcome Run(const Limits& limits, const SolutionSink& onSolution, const ProgressSink& onProgress);

private:
    // An equation folded to sum(weight[depth] * digit) + constant = 0 in 64 bits.
    struct Linear {
        std::int64_t constant = 0;
        std::vector<std::int64_t> weight;   // by depth
        std::vector<std::int64_t> modulus;  // after depth k: gcd of the weights still to come, 0 if none
        std::vector<std::uint8_t> checkModulus;  // the modulus grew at depth k: the residue can fail
        std::vector<std::int64_t> low, high;     // after depth k: the reach of the weights still to come
    };
    // Any other equation: evaluated exactly once all of its letters have digits,
    // and before that checked modulo base^j as the lowest j columns fill.
    struct Exact {
        int left = -1, right = -1;
        std::vector<int> nonZero;  // divisors moved across the '='
        bool modular = true;       // false when a quotient is left inside
        int complete = -1;         // depth at which its last letter gets its digit
        int longest = 0;           // its longest word
    };

    void Prepare();
    bool FoldLinear(int node, std::vector<BigInteger>& weights, BigInteger& constant) const;
    bool ConstantValue(int node, BigInteger& out) const;
    void AddLinear(const std::vector<std::int64_t>& weight, std::int64_t constant);
    void AddExact(int left, int right, const std::vector<int>& depthOf);
    bool HasQuotient(int node) const;
    void CollectLetters(int node, std::vector<int>& letters, int& longest) const;

    void Descend(int depth);
    void Try(int depth, int digit);
    bool Check(int depth);
    bool Evaluate(int node, mpz_ptr out);
    bool HoldsExactly(const Exact& equation);
    std::uint64_t Residue(int node, std::uint64_t modulus, int columns) const;
    void Report();

    const GeneralPuzzle& puzzle_;
    int base_;
    int letters_ = 0;
    std::vector<GeneralNode> nodes_;  // the puzzle's, and products made from quotients
    std::vector<int> order_;          // letter at each depth
    std::vector<int> lowestDigit_;    // by depth: 1 for a letter that begins a word
    std::vector<int> columnsDone_;    // by depth: columns whose letters all have digits after it
    std::vector<int> forcedBy_;       // by depth: the linear equation that fixes its digit, or -1
    std::vector<Linear> linear_;
    std::vector<Exact> exact_;
    std::vector<std::vector<int>> activeLinear_;  // by depth: linear equations its letter counts in
    std::vector<std::vector<int>> modularAt_;     // by depth: exact equations checked by residue there
    std::vector<std::vector<int>> exactAt_;  // by depth: exact equations complete there
    bool impossible_ = false;                // an equation without letters fails

    std::vector<std::int64_t> sums_;  // by linear equation
    std::vector<std::uint8_t> digit_;  // by letter
    std::uint64_t freeDigits_ = 0;
    std::vector<BigInteger> values_;  // by node, for exact evaluation
    std::vector<std::uint64_t> modPowers_;  // base^j, capped

    std::uint64_t steps_ = 0;
    std::uint64_t found_ = 0;
    bool stopped_ = false;
    Limits limits_;
    const SolutionSink* onSolution_ = nullptr;
    const ProgressSink* onProgress_ = nullptr;
};

GeneralSolver::Search::Search(const GeneralPuzzle& puzzle)
    : puzzle_(puzzle), base_(puzzle.Base()), letters_(static_cast<int>(puzzle.Letters().size())), nodes_(puzzle.Nodes()) {
    Prepare();
}

bool GeneralSolver::Search::ConstantValue(int node, BigInteger& out) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    switch (n.kind) {
    case Kind::Word:
        return false;
    case Kind::Constant:
        mpz_set_ui(out.get(), 0);
        for (const std::uint8_t d : n.digits) {
            mpz_mul_ui(out.get(), out.get(), static_cast<unsigned long>(base_));
            mpz_add_ui(out.get(), out.get(), d);
        }
        return true;
    default:
        break;
    }
    BigInteger right;
    if (!ConstantValue(n.left, out) || !ConstantValue(n.right, right)) return false;
    switch (n.kind) {
    case Kind::Add: mpz_add(out.get(), out.get(), right.get()); return true;
    case Kind::Subtract: mpz_sub(out.get(), out.get(), right.get()); return true;
    case Kind::Multiply: mpz_mul(out.get(), out.get(), right.get()); return true;
    case Kind::Power: mpz_pow_ui(out.get(), out.get(), mpz_get_ui(right.get())); return true;
    default: return false;  // a quotient of constants stays exact only through evaluation
    }
}

// Folds a node into weights per letter and a constant when it is a linear
// combination of words with constant factors.
bool GeneralSolver::Search::FoldLinear(int node, std::vector<BigInteger>& weights, BigInteger& constant) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    const std::size_t count = weights.size();
    switch (n.kind) {
    case Kind::Word: {
        BigInteger place;
        mpz_set_ui(place.get(), 1);
        for (auto it = n.digits.rbegin(); it != n.digits.rend(); ++it) {
            mpz_add(weights[*it].get(), weights[*it].get(), place.get());
            mpz_mul_ui(place.get(), place.get(), static_cast<unsigned long>(base_));
        }
        return true;
    }
    case Kind::Constant:
    case Kind::Power: {
        BigInteger value;
        if (!ConstantValue(node, value)) return false;
        mpz_add(constant.get(), constant.get(), value.get());
        return true;
    }
    case Kind::Add:
    case Kind::Subtract: {
        std::vector<BigInteger> rightWeights(count);
        BigInteger rightConstant;
        if (!FoldLinear(n.left, weights, constant) || !FoldLinear(n.right, rightWeights, rightConstant)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (n.kind == Kind::Add) mpz_add(weights[i].get(), weights[i].get(), rightWeights[i].get());
            else mpz_sub(weights[i].get(), weights[i].get(), rightWeights[i].get());
        }
        if (n.kind == Kind::Add) mpz_add(constant.get(), constant.get(), rightConstant.get());
        else mpz_sub(constant.get(), constant.get(), rightConstant.get());
        return true;
    }
    case Kind::Multiply: {
        BigInteger factor;
        int other = n.right;
        if (!ConstantValue(n.left, factor)) {
            if (!ConstantValue(n.right, factor)) return false;
            other = n.left;
        }
        std::vector<BigInteger> otherWeights(count);
        BigInteger otherConstant;
        if (!FoldLinear(other, otherWeights, otherConstant)) return false;
        for (std::size_t i = 0; i < count; ++i) mpz_addmul(weights[i].get(), otherWeights[i].get(), factor.get());
        mpz_addmul(constant.get(), otherConstant.get(), factor.get());
        return true;
    }
    case Kind::Divide:
        return false;
    }
    return false;
}

void GeneralSolver::Search::Prepare() {
    const auto count = static_cast<std::size_t>(letters_);
    constexpr int kNoColumn = std::numeric_limits<int>::max();
    std::vector<int> lowestColumn(count, kNoColumn);
    std::vector<bool> leading(count, false);
    for (const GeneralNode& node : nodes_) {
        if (node.kind != Kind::Word) continue;
        const int length = static_cast<int>(node.digits.size());
        for (int i = 0; i < length; ++i) {
            int& column = lowestColumn[node.digits[static_cast<std::size_t>(i)]];
            column = std::min(column, length - 1 - i);
        }
        if (!puzzle_.Options().leadingZeros) leading[node.digits.front()] = true;
    }
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return lowestColumn[static_cast<std::size_t>(a)] < lowestColumn[static_cast<std::size_t>(b)]; });
    std::vector<int> depthOf(count);
    for (std::size_t k = 0; k < count; ++k) {
        depthOf[static_cast<std::size_t>(order_[k])] = static_cast<int>(k);
        lowestDigit_.push_back(leading[static_cast<std::size_t>(order_[k])] ? 1 : 0);
        columnsDone_.push_back(k + 1 < count ? lowestColumn[static_cast<std::size_t>(order_[k + 1])] : kNoColumn);
    }
    modPowers_.push_back(1);
    while (modPowers_.back() <= kModulusLimit / static_cast<std::uint64_t>(base_))
        modPowers_.push_back(modPowers_.back() * static_cast<std::uint64_t>(base_));

    forcedBy_.assign(count, -1);
    activeLinear_.assign(count, {});
    modularAt_.assign(count, {});
    exactAt_.assign(count, {});

    for (const GeneralPuzzle::Equation& equation : puzzle_.Equations()) {
        std::vector<BigInteger> weights(count), rightWeights(count);
        BigInteger constant, rightConstant;
        if (FoldLinear(equation.left, weights, constant) && FoldLinear(equation.right, rightWeights, rightConstant)) {
            for (std::size_t i = 0; i < count; ++i) mpz_sub(weights[i].get(), weights[i].get(), rightWeights[i].get());
            mpz_sub(constant.get(), constant.get(), rightConstant.get());
            BigInteger reach;
            mpz_abs(reach.get(), constant.get());
            for (const BigInteger& weight : weights) {
                BigInteger term;
                mpz_abs(term.get(), weight.get());
                mpz_addmul_ui(reach.get(), term.get(), static_cast<unsigned long>(base_ - 1));
            }
            if (mpz_cmp_si(reach.get(), kLinearLimit) < 0) {
                std::vector<std::int64_t> byDepth(count);
                for (std::size_t k = 0; k < count; ++k)
                    byDepth[k] = mpz_get_si(weights[static_cast<std::size_t>(order_[k])].get());
                AddLinear(byDepth, mpz_get_si(constant.get()));
                continue;
            }
        }
        AddExact(equation.left, equation.right, depthOf);
    }

    sums_.resize(linear_.size());
    digit_.assign(count, 0);
    values_.resize(nodes_.size());
}

void GeneralSolver::Search::AddLinear(const std::vector<std::int64_t>& weight, std::int64_t constant) {
    const int count = letters_;
    Linear linear;
    linear.constant = constant;
    linear.weight = weight;
    linear.modulus.assign(static_cast<std::size_t>(count), 0);
    linear.checkModulus.assign(static_cast<std::size_t>(count), 0);
    linear.low.assign(static_cast<std::size_t>(count), 0);
    linear.high.assign(static_cast<std::size_t>(count), 0);
    std::int64_t modulus = 0, low = 0, high = 0;
    for (int k = count - 1; k >= 0; --k) {
        const auto at = static_cast<std::size_t>(k);
        linear.modulus[at] = modulus;
        linear.low[at] = low;
        linear.high[at] = high;
        const std::int64_t w = weight[at];
        modulus = std::gcd(modulus, w);
        const std::int64_t atLowest = w * lowestDigit_[at], atHighest = w * (base_ - 1);
        low += std::min(atLowest, atHighest);
        high += std::max(atLowest, atHighest);
    }
    // Before the first letter: the gcd of all weights must divide the constant.
    if (modulus == 0 ? constant != 0 : constant % modulus != 0 || constant + low > 0 || constant + high < 0) {
        impossible_ = true;
        return;
    }
    if (modulus == 0) return;  // no letter counts: 0 = 0
    std::int64_t before = modulus;
    const int index = static_cast<int>(linear_.size());
    for (int k = 0; k < count; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (weight[at] == 0) continue;
        linear.checkModulus[at] = linear.modulus[at] != before;
        before = linear.modulus[at];
        activeLinear_[at].push_back(index);
        if (linear.modulus[at] == 0 && forcedBy_[at] < 0) forcedBy_[at] = index;
    }
    linear_.push_back(std::move(linear));
}

bool GeneralSolver::Search::HasQuotient(int node) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Divide) return true;
    if (n.kind == Kind::Word || n.kind == Kind::Constant) return false;
    return HasQuotient(n.left) || HasQuotient(n.right);
}

void GeneralSolver::Search::CollectLetters(int node, std::vector<int>& letters, int& longest) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Word) {
        letters.insert(letters.end(), n.digits.begin(), n.digits.end());
        longest = std::max(longest, static_cast<int>(n.digits.size()));
    } else if (n.kind != Kind::Constant) {
        CollectLetters(n.left, letters, longest);
        CollectLetters(n.right, letters, longest);
    }
}

void GeneralSolver::Search::AddExact(int left, int right, const std::vector<int>& depthOf) {
    Exact equation;
    // n / d = r holds exactly when n = r * d and d is not 0: the product can be
    // checked column by column, the quotient cannot.
    const auto moveQuotients = [&](int& from, int& to) {
        while (nodes_[static_cast<std::size_t>(from)].kind == Kind::Divide) {
            const GeneralNode quotient = nodes_[static_cast<std::size_t>(from)];
            GeneralNode product;
            product.kind = Kind::Multiply;
            product.left = to;
            product.right = quotient.right;
            product.column = quotient.column;
            nodes_.push_back(product);
            equation.nonZero.push_back(quotient.right);
            to = static_cast<int>(nodes_.size()) - 1;
            from = quotient.left;
        }
    };
    moveQuotients(left, right);
    if (!HasQuotient(left)) moveQuotients(right, left);
    equation.left = left;
    equation.right = right;
    equation.modular = !HasQuotient(left) && !HasQuotient(right);
    std::vector<int> letters;
    CollectLetters(left, letters, equation.longest);
    CollectLetters(right, letters, equation.longest);
    for (const int letter : letters)
        equation.complete = std::max(equation.complete, depthOf[static_cast<std::size_t>(letter)]);
    const int index = static_cast<int>(exact_.size());
    exact_.push_back(std::move(equation));
    if (exact_.back().complete < 0) {
        values_.resize(nodes_.size());
        if (!HoldsExactly(exact_.back())) impossible_ = true;
        return;
    }
    exactAt_[static_cast<std::size_t>(exact_.back().complete)].push_back(index);
    if (!exact_.back().modular) return;
    for (int k = 0; k < exact_.back().complete; ++k) {
        const bool grew = columnsDone_[static_cast<std::size_t>(k)] > (k == 0 ? 0 : columnsDone_[static_cast<std::size_t>(k - 1)]);
        if (grew) modularAt_[static_cast<std::size_t>(k)].push_back(index);
    }
}

std::uint64_t GeneralSolver::Search::Residue(int node, std::uint64_t modulus, int columns) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    const auto b = static_cast<std::uint64_t>(base_);
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant: {
        const std::size_t length = n.digits.size();
        const std::size_t used = std::min(length, static_cast<std::size_t>(columns));
        std::uint64_t value = 0;
        for (std::size_t i = length - used; i < length; ++i) {
            const std::uint64_t d = n.kind == Kind::Word ? digit_[n.digits[i]] : n.digits[i];
            value = (value * b + d) % modulus;
        }
        return value;
    }
    case Kind::Power: {
        std::uint64_t exponent = 0;
        for (const std::uint8_t d : nodes_[static_cast<std::size_t>(n.right)].digits) exponent = exponent * b + d;
        std::uint64_t square = Residue(n.left, modulus, columns), result = 1 % modulus;
        for (; exponent != 0; exponent >>= 1) {
            if (exponent & 1) result = static_cast<std::uint64_t>(static_cast<unsigned __int128>(result) * square % modulus);
            square = static_cast<std::uint64_t>(static_cast<unsigned __int128>(square) * square % modulus);
        }
        return result;
    }
    default:
        break;
    }
    const std::uint64_t a = Residue(n.left, modulus, columns), c = Residue(n.right, modulus, columns);
    switch (n.kind) {
    case Kind::Add: return (a + c) % modulus;
    case Kind::Subtract: return (a + modulus - c) % modulus;
    default: return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * c % modulus);
    }
}

bool GeneralSolver::Search::Evaluate(int node, mpz_ptr out) {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        mpz_set_ui(out, 0);
        for (const std::uint8_t d : n.digits) {
            mpz_mul_ui(out, out, static_cast<unsigned long>(base_));
            mpz_add_ui(out, out, n.kind == Kind::Word ? digit_[d] : d);
        }
        return true;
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
    case Kind::Divide:
        if (mpz_sgn(c) == 0 || !mpz_divisible_p(a, c)) return false;
        mpz_divexact(out, a, c);
        return true;
    default:
        mpz_pow_ui(out, a, mpz_get_ui(c));
        return true;
    }
}

bool GeneralSolver::Search::HoldsExactly(const Exact& equation) {
    mpz_ptr left = values_[static_cast<std::size_t>(equation.left)].get();
    mpz_ptr right = values_[static_cast<std::size_t>(equation.right)].get();
    if (!Evaluate(equation.left, left) || !Evaluate(equation.right, right) || mpz_cmp(left, right) != 0) return false;
    for (const int divisor : equation.nonZero) {
        mpz_ptr value = values_[static_cast<std::size_t>(divisor)].get();
        if (!Evaluate(divisor, value) || mpz_sgn(value) == 0) return false;
    }
    return true;
}

bool GeneralSolver::Search::Check(int depth) {
    const auto at = static_cast<std::size_t>(depth);
    for (const int index : activeLinear_[at]) {
        const Linear& linear = linear_[static_cast<std::size_t>(index)];
        const std::int64_t sum = sums_[static_cast<std::size_t>(index)];
        const std::int64_t modulus = linear.modulus[at];
        if (modulus == 0) {
            if (sum != 0) return false;
            continue;
        }
        if (linear.checkModulus[at] && sum % modulus != 0) return false;
        if (sum + linear.low[at] > 0 || sum + linear.high[at] < 0) return false;
    }
    if (!modularAt_[at].empty()) {
        const int columns = columnsDone_[at];
        const std::uint64_t modulus =
            modPowers_[std::min(static_cast<std::size_t>(columns), modPowers_.size() - 1)];
        const int used = std::min(columns, static_cast<int>(modPowers_.size()) - 1);
        for (const int index : modularAt_[at]) {
            const Exact& equation = exact_[static_cast<std::size_t>(index)];
            if (Residue(equation.left, modulus, used) != Residue(equation.right, modulus, used)) return false;
        }
    }
    for (const int index : exactAt_[at])
        if (!HoldsExactly(exact_[static_cast<std::size_t>(index)])) return false;
    return true;
}

void GeneralSolver::Search::Try(int depth, int digit) {
    const auto at = static_cast<std::size_t>(depth);
    digit_[static_cast<std::size_t>(order_[at])] = static_cast<std::uint8_t>(digit);
    freeDigits_ &= ~(std::uint64_t{1} << digit);
    for (const int index : activeLinear_[at])
        sums_[static_cast<std::size_t>(index)] += linear_[static_cast<std::size_t>(index)].weight[at] * digit;
    if (Check(depth)) Descend(depth + 1);
    for (const int index : activeLinear_[at])
        sums_[static_cast<std::size_t>(index)] -= linear_[static_cast<std::size_t>(index)].weight[at] * digit;
    freeDigits_ |= std::uint64_t{1} << digit;
}

void GeneralSolver::Search::Descend(int depth) {
    if (depth == letters_) {
        Report();
        return;
    }
    if (++steps_ % kProgressInterval == 0 && *onProgress_) {
        double fraction = 0, share = 1;
        for (int k = 0; k < std::min(letters_, 3); ++k) {
            share /= base_;
            fraction += share * digit_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])];
        }
        if (!(*onProgress_)(fraction)) {
            stopped_ = true;
            return;
        }
    }
    const auto at = static_cast<std::size_t>(depth);
    const int forced = forcedBy_[at];
    if (forced >= 0) {
        const std::int64_t weight = linear_[static_cast<std::size_t>(forced)].weight[at];
        const std::int64_t sum = sums_[static_cast<std::size_t>(forced)];
        if (sum % weight != 0) return;
        const std::int64_t digit = -sum / weight;
        if (digit < lowestDigit_[at] || digit >= base_ || !(freeDigits_ >> digit & 1)) return;
        Try(depth, static_cast<int>(digit));
        return;
    }
    for (std::uint64_t options = freeDigits_ >> lowestDigit_[at] << lowestDigit_[at]; options != 0 && !stopped_;
         options &= options - 1)
        Try(depth, std::countr_zero(options));
}

void GeneralSolver::Search::Report() {
    ++found_;
    if (*onSolution_ && !(*onSolution_)(std::span<const std::uint8_t>(digit_))) stopped_ = true;
    if (limits_.maxSolutions != 0 && found_ >= limits_.maxSolutions) stopped_ = true;
}

GeneralSolver::Outcome GeneralSolver::Search::Run(const Limits& limits, const SolutionSink& onSolution,
                                                  const ProgressSink& onProgress) {
    limits_ = limits;
    onSolution_ = &onSolution;
    onProgress_ = &onProgress;
    found_ = 0;
    steps_ = 0;
    stopped_ = false;
    if (!impossible_) {
        for (std::size_t i = 0; i < linear_.size(); ++i) sums_[i] = linear_[i].constant;
        freeDigits_ = (std::uint64_t{1} << base_) - 1;
        Descend(0);
    }
    return {found_, !stopped_};
}

GeneralSolver::GeneralSolver(const GeneralPuzzle& puzzle) : search_(std::make_unique<Search>(puzzle)) {}
GeneralSolver::~GeneralSolver() = default;

GeneralSolver::Outcome GeneralSolver::Solve(const Limits& limits, const SolutionSink& onSolution,
                                            const ProgressSink& onProgress) {
    return search_->Run(limits, onSolution, onProgress);
}
