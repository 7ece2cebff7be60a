#include "Expression.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <cassert>
#include <utility>

Expression::Expression(std::vector<GeneralNode> nodes, int base, std::uint64_t columnModulus)
    : nodes_(std::move(nodes)), base_(base), constantIndex_(nodes_.size(), -1) {
    const auto b = static_cast<unsigned long>(base);
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
        const GeneralNode& n = nodes_[node];
        factorCount_.push_back(FactorCount(n));
        if (n.kind != Kind::Constant) continue;
        constantIndex_[node] = static_cast<int>(constants_.size());
        Constant& constant = constants_.emplace_back();
        for (const std::uint8_t d : n.digits) {
            mpz_mul_ui(constant.exact.get(), constant.exact.get(), b);
            mpz_add_ui(constant.exact.get(), constant.exact.get(), d);
            constant.approximate = constant.approximate * base + d;
            constant.low = (constant.low * b + d) % columnModulus;
            constant.fits = constant.fits && !__builtin_mul_overflow(constant.small, static_cast<__int128>(base), &constant.small) &&
                            !__builtin_add_overflow(constant.small, static_cast<__int128>(d), &constant.small);
        }
    }
}

const Expression::Constant& Expression::ConstantOf(int node) const {
    const int index = constantIndex_[static_cast<std::size_t>(node)];
    assert(index >= 0);
    return constants_[static_cast<std::size_t>(index)];
}

bool Expression::ConstantValue(int node, BigInteger& out) const {
    const GeneralNode& n = Node(node);
    switch (n.kind) {
    case Kind::Word:
        return false;
    case Kind::Constant:
        mpz_set(out.get(), ConstantOf(node).exact.get());
        return true;
    case Kind::Power:
        if (!ConstantValue(n.left, out)) return false;
        mpz_pow_ui(out.get(), out.get(), n.exponent);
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
    default: return false;  // a quotient of constants stays exact only through evaluation
    }
}

// Chains of sums are walked in a loop: a sum may have any number of terms.
bool Expression::FoldLinear(int node, const BigInteger& factor, std::vector<BigInteger>& weights,
                            BigInteger& constant) const {
    for (;;) {
        const GeneralNode& n = Node(node);
        switch (n.kind) {
        case Kind::Add:
        case Kind::Subtract: {
            BigInteger term = factor;
            if (n.kind == Kind::Subtract) mpz_neg(term.get(), term.get());
            if (!FoldLinear(n.right, term, weights, constant)) return false;
            node = n.left;
            continue;
        }
        case Kind::Word: {
            BigInteger place = factor;
            for (auto it = n.digits.rbegin(); it != n.digits.rend(); ++it) {
                mpz_add(weights[*it].get(), weights[*it].get(), place.get());
                mpz_mul_ui(place.get(), place.get(), static_cast<unsigned long>(base_));
            }
            return true;
        }
        case Kind::Multiply: {
            BigInteger product;
            int other = n.right;
            if (!ConstantValue(n.left, product)) {
                if (!ConstantValue(n.right, product)) return false;
                other = n.left;
            }
            mpz_mul(product.get(), product.get(), factor.get());
            return FoldLinear(other, product, weights, constant);
        }
        case Kind::Divide:
            return false;
        default: {  // a constant, or a power of constants
            BigInteger value;
            if (!ConstantValue(node, value)) return false;
            mpz_addmul(constant.get(), value.get(), factor.get());
            return true;
        }
        }
    }
}

bool Expression::HasQuotient(int node) const {
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const GeneralNode& n = Node(pending.back());
        pending.pop_back();
        if (n.kind == Kind::Divide) return true;
        if (n.kind == Kind::Word || n.kind == Kind::Constant) continue;
        pending.push_back(n.left);
        if (n.kind != Kind::Power) pending.push_back(n.right);
    }
    return false;
}

void Expression::CollectLetters(int node, std::vector<int>& letters) const {
    std::vector<int> words;
    CollectWords(node, words);
    for (const int word : words) letters.insert(letters.end(), Node(word).digits.begin(), Node(word).digits.end());
}

void Expression::CollectWords(int node, std::vector<int>& words) const {
    std::vector<int> pending{node};  // right operands below left ones, so that words come left to right
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const GeneralNode& n = Node(at);
        if (n.kind == Kind::Word) {
            words.push_back(at);
        } else if (n.kind != Kind::Constant) {
            pending.push_back(n.right);
            pending.push_back(n.left);
        }
    }
}

bool Expression::CollectFactors(int node, std::vector<int>& factors) const {
    if (factorCount_[static_cast<std::size_t>(node)] > general_tunables::kMostFactors) return false;
    std::vector<int> pending{node};  // each with at least one factor: at most kMostFactors of them
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const GeneralNode& n = Node(at);
        if (n.kind == Kind::Word || n.kind == Kind::Constant) {
            factors.push_back(at);
            continue;
        }
        [[maybe_unused]] const std::size_t before = pending.size();
        if (n.kind == Kind::Multiply) {
            pending.push_back(n.right);
            pending.push_back(n.left);
        } else {
            pending.insert(pending.end(), n.exponent, n.left);
        }
        std::erase_if(pending, [&](int p) { return factorCount_[static_cast<std::size_t>(p)] == 0; });
        assert(pending.size() >= before);
    }
    return true;
}

std::uint8_t Expression::FactorCount(const GeneralNode& n) const {
    constexpr std::uint8_t kNone = general_tunables::kMostFactors + 1;
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        return 1;
    case Kind::Multiply:
        return static_cast<std::uint8_t>(std::min<unsigned>(
            kNone, unsigned{factorCount_[static_cast<std::size_t>(n.left)]} + factorCount_[static_cast<std::size_t>(n.right)]));
    case Kind::Power:
        if (n.exponent > general_tunables::kMostFactors) return kNone;
        return static_cast<std::uint8_t>(std::min<unsigned>(kNone, n.exponent * factorCount_[static_cast<std::size_t>(n.left)]));
    default:
        return kNone;
    }
}

double Expression::Cost(int node, std::vector<double>& memo) const {
    double& cost = memo[static_cast<std::size_t>(node)];
    if (cost > 0) return cost;
    const GeneralNode& n = Node(node);
    cost = 1;
    if (n.kind != Kind::Word && n.kind != Kind::Constant) cost += Cost(n.left, memo) + Cost(n.right, memo);
    return cost;
}

int Expression::Append(GeneralNode node) {
    assert(node.kind == Kind::Word || node.kind == Kind::Constant ||
           (node.left < static_cast<int>(nodes_.size()) && node.right < static_cast<int>(nodes_.size())));
    assert(node.kind != Kind::Constant);  // constants come from the puzzle alone, decoded once
    factorCount_.push_back(FactorCount(node));
    nodes_.push_back(std::move(node));
    constantIndex_.push_back(-1);
    return static_cast<int>(nodes_.size()) - 1;
}

int Expression::Make(Kind kind, int left, int right, unsigned exponent) {
    if (kind == Kind::Multiply && (left < 0 || right < 0)) return left < 0 ? right : left;
    GeneralNode node;
    node.kind = kind;
    node.left = left;
    node.right = right;
    node.exponent = exponent;
    return Append(std::move(node));
}

Expression::Fraction Expression::Clear(int node) {
    const GeneralNode n = Node(node);  // a copy: Make adds nodes
    if (n.kind == Kind::Word || n.kind == Kind::Constant) return {node, -1};
    const auto [a, b] = Clear(n.left);
    if (n.kind == Kind::Power)
        return {Make(Kind::Power, a, n.right, n.exponent), b < 0 ? -1 : Make(Kind::Power, b, n.right, n.exponent)};
    const auto [c, d] = Clear(n.right);
    switch (n.kind) {
    case Kind::Add:
    case Kind::Subtract:
        if (b < 0 && d < 0) return {a == n.left && c == n.right ? node : Make(n.kind, a, c), -1};
        return {Make(n.kind, Make(Kind::Multiply, a, d), Make(Kind::Multiply, c, b)), Make(Kind::Multiply, b, d)};
    case Kind::Multiply:
        return {Make(Kind::Multiply, a, c), Make(Kind::Multiply, b, d)};
    default:  // Divide
        return {Make(Kind::Multiply, a, d), Make(Kind::Multiply, b, c)};
    }
}

void Expression::Truncate(std::size_t size) {
    nodes_.resize(size);
    constantIndex_.resize(size);
    factorCount_.resize(size);
}
