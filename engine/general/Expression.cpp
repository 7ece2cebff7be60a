/*
 * Keeps an expression's nodes in a growing array and answers questions about them that need no
 * letter's digit. As a node joins, Describe records its factor count, cost and constancy from its
 * operands' records, which is why operands must come first. The walks keep their own stacks, so a
 * long chain can't exhaust the call stack. FoldLinear draws on ConstantValue and AddWordWeights to
 * reduce a linear node to weights by letter. Clear appends nodes that rewrite quotients as a
 * single fraction, and Truncate can drop them again. The arrays by node share their index with
 * nodes_ and must grow and shrink with it.
 */
#include "Expression.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <utility>

// The size is taken from nodes_, which is declared and so initialized before constantIndex_; the
// parameter has been moved from by then.
Expression::Expression(std::vector<GeneralNode> nodes, int base, std::uint64_t columnModulus)
    : nodes_(std::move(nodes)), base_(base), constantIndex_(nodes_.size(), -1) {
    const auto b = static_cast<unsigned long>(base);
    std::string text;
    // Room for the nodes the plan adds for quotients, without a reallocation.
    const std::size_t room = nodes_.size() + nodes_.size() / 2 + 8;
    factorCount_.reserve(room);
    cost_.reserve(room);
    constant_.reserve(room);
    constantIndex_.reserve(room);
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
        const GeneralNode& n = nodes_[node];
        Describe(n);
        if (n.kind != Kind::Constant) continue;
        constantIndex_[node] = static_cast<int>(constants_.size());
        Constant& constant = constants_.emplace_back();
        SetFromDigits(constant.exact.get(), n.digits.size(), [&](std::size_t i) { return n.digits[i]; }, base, text);
        // GMP returns a mantissa from 0.5 up to 1 and an exponent, and the headroom is shifted
        // from one to the other. 2^1000 comes as 0.5 and 1001, and is kept as 2^59 with scale 941.
        if (mpz_sizeinbase(constant.exact.get(), 2) > kScaledBits) {
            long exponent = 0;
            const double mantissa = mpz_get_d_2exp(&exponent, constant.exact.get());
            constant.approximate = std::ldexp(mantissa, kScaleHeadroom);
            constant.scale = exponent - kScaleHeadroom;
        }
        for (const std::uint8_t d : n.digits) {
            // A scaled constant has a scale of at least 901 - 60 = 841, so scale 0 means the value
            // is small enough to build up digit by digit. For the others this would spoil the
            // mantissa set above.
            if (constant.scale == 0) constant.approximate = constant.approximate * base + d;
            // Reducing at every digit keeps low below the modulus; the product still has to fit 64
            // bits, so the modulus times the base must not exceed 2^64.
            constant.low = (constant.low * b + d) % columnModulus;
            // Once a step overflows, fits stays false and the later steps are skipped; small then
            // holds no usable value.
            constant.fits = constant.fits && !__builtin_mul_overflow(constant.small, static_cast<__int128>(base), &constant.small) &&
                            !__builtin_add_overflow(constant.small, static_cast<__int128>(d), &constant.small);
        }
    }
}

const Expression::Constant& Expression::ConstantOf(int node) const {
    const int index = constantIndex_[static_cast<std::size_t>(node)];
    // Only Constant nodes from the constructor have an index here; appended nodes have -1.
    assert(index >= 0);
    return constants_[static_cast<std::size_t>(index)];
}

bool Expression::ConstantValue(int node, BigInteger& out) const {
    // The flag also rules out quotients, so the walk below meets only constants, +, -, * and
    // powers. out is written only on success.
    if (!constant_[static_cast<std::size_t>(node)]) return false;
    // Operands first, on a stack of values: no recursion, however long the chain.
    std::vector<BigInteger> stack;
    for (const int at : PostOrder(node)) {
        const GeneralNode& n = Node(at);
        switch (n.kind) {
        case Kind::Constant:
            stack.push_back(ConstantOf(at).exact);
            break;
        case Kind::Power:
            mpz_pow_ui(stack.back().get(), stack.back().get(), n.exponent);
            break;
        default: {
            // The right operand was pushed last and so lies on top, which matters for a
            // subtraction. For 2 * 3 - 1 the stack goes 2, then 2 3, then 6, then 6 1, then 5.
            const BigInteger right = stack.back();
            stack.pop_back();
            mpz_ptr left = stack.back().get();
            if (n.kind == Kind::Add) mpz_add(left, left, right.get());
            else if (n.kind == Kind::Subtract) mpz_sub(left, left, right.get());
            else mpz_mul(left, left, right.get());
            break;
        }
        }
    }
    assert(stack.size() == 1);
    mpz_set(out.get(), stack.back().get());
    return true;
}

// A stack of the terms still to fold, each with its factor: no recursion.
bool Expression::FoldLinear(int node, const BigInteger& factor, std::vector<BigInteger>& weights,
                            BigInteger& constant) const {
    // Folding 3 * (AB - 2) with factor 1 in base 10 passes 3 down to the difference, then 3 to AB
    // and -3 to the 2: A gains 30, B gains 3 and the constant -6. On false, weights and constant
    // may already hold some of the terms, so the caller must discard them.
    std::vector<std::pair<int, BigInteger>> pending;
    pending.emplace_back(node, factor);
    while (!pending.empty()) {
        const int at = pending.back().first;
        // Moved out before pop_back destroys the entry.
        const BigInteger scale = std::move(pending.back().second);
        pending.pop_back();
        const GeneralNode& n = Node(at);
        switch (n.kind) {
        case Kind::Add:
        case Kind::Subtract: {
            BigInteger term = scale;
            if (n.kind == Kind::Subtract) mpz_neg(term.get(), term.get());
            pending.emplace_back(n.right, std::move(term));
            pending.emplace_back(n.left, scale);
            break;
        }
        case Kind::Word:
            AddWordWeights(n.digits, scale, weights);
            break;
        case Kind::Multiply: {
            BigInteger product;
            int other = n.right;
            // One side must be constant for the product to be linear. The constant joins the scale
            // and the other side is folded in its turn, so nested factors multiply up.
            if (!ConstantValue(n.left, product)) {
                if (!ConstantValue(n.right, product)) return false;
                other = n.left;
            }
            mpz_mul(product.get(), product.get(), scale.get());
            pending.emplace_back(other, std::move(product));
            break;
        }
        default: {  // a constant, a power of constants, or a quotient (not linear)
            BigInteger value;
            if (!ConstantValue(at, value)) return false;
            mpz_addmul(constant.get(), value.get(), scale.get());
            break;
        }
        }
    }
    return true;
}

std::vector<int> Expression::PostOrder(int root) const {
    std::vector<int> order;
    // An operator is met twice: first it goes back marked done, beneath its operands, and once
    // they are out it is listed itself. The left operand is pushed last and so comes out first: A
    // + B * C gives A, B, C, the product, the sum.
    std::vector<std::pair<int, bool>> pending{{root, false}};  // node, operands done
    while (!pending.empty()) {
        const auto [at, done] = pending.back();
        pending.pop_back();
        const GeneralNode& n = Node(at);
        if (done || n.kind == Kind::Word || n.kind == Kind::Constant) {
            order.push_back(at);
            continue;
        }
        pending.emplace_back(at, true);
        if (n.kind != Kind::Power) pending.emplace_back(n.right, false);  // an exponent is read once, as a value
        pending.emplace_back(n.left, false);
    }
    return order;
}

// A letter's weight in a word is the sum of its places: the number whose
// digits are 1 where the letter stands. A long word's places are read that
// way, one number a letter, rather than by multiplying a place up digit by
// digit, which takes time quadratic in the word's length.
void Expression::AddWordWeights(std::span<const std::uint8_t> word, const BigInteger& factor,
                                std::vector<BigInteger>& weights) const {
    constexpr std::size_t kPlaceByPlace = 64;  // below this, place by place is as fast; not measured
    if (word.size() <= kPlaceByPlace) {
        // From the last digit up, place is factor times a power of the base. ABA with factor 2 in
        // base 10 adds 2 and 200 to A, and 20 to B.
        BigInteger place = factor;
        for (auto it = word.rbegin(); it != word.rend(); ++it) {
            mpz_add(weights[*it].get(), weights[*it].get(), place.get());
            mpz_mul_ui(place.get(), place.get(), static_cast<unsigned long>(base_));
        }
        return;
    }
    // Each distinct letter is converted once, for its places together: ABA reads as 101 for A and
    // 010 for B.
    std::vector<bool> seen(weights.size(), false);
    std::string text;
    BigInteger places;
    for (const std::uint8_t letter : word) {
        if (seen[letter]) continue;
        seen[letter] = true;
        SetFromDigits(places.get(), word.size(), [&](std::size_t i) { return word[i] == letter ? 1 : 0; }, base_, text);
        mpz_addmul(weights[letter].get(), places.get(), factor.get());
    }
}

bool Expression::HasRounding(int node) const {
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const GeneralNode& n = Node(pending.back());
        pending.pop_back();
        // A plain Divide doesn't count but is walked through, as a rounded quotient may lie below
        // it.
        if (n.kind == Kind::FloorDivide || n.kind == Kind::Remainder) return true;
        if (n.kind == Kind::Word || n.kind == Kind::Constant) continue;
        pending.push_back(n.left);
        if (n.kind != Kind::Power) pending.push_back(n.right);
    }
    return false;
}

bool Expression::HasQuotient(int node) const {
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const GeneralNode& n = Node(pending.back());
        pending.pop_back();
        if (n.kind == Kind::Divide || n.kind == Kind::FloorDivide || n.kind == Kind::Remainder) return true;
        if (n.kind == Kind::Word || n.kind == Kind::Constant) continue;
        pending.push_back(n.left);
        // A power's right operand is its exponent, which is read as a number from the node itself,
        // so a quotient in it is not looked for.
        if (n.kind != Kind::Power) pending.push_back(n.right);
    }
    return false;
}

void Expression::CollectLetters(int node, std::vector<int>& letters) const {
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const GeneralNode& n = Node(pending.back());
        pending.pop_back();
        if (n.kind == Kind::Word) {
            letters.insert(letters.end(), n.digits.begin(), n.digits.end());
        } else if (n.kind != Kind::Constant) {
            // Unlike PostOrder, this follows a power's right operand too, so that index must name
            // a node.
            pending.push_back(n.right);
            pending.push_back(n.left);
        }
    }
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
    // The recorded count settles both refusals, too many factors and not a product, before factors
    // is touched.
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
            // The base is pushed once for each unit of the exponent: (A * B)^2 yields A, B, A, B.
            pending.insert(pending.end(), n.exponent, n.left);
        }
        // Exponent 0 gives a count of 0 whatever the base, so (A + B)^0 adds no factor and is
        // dropped before its sum is ever expanded. What stays pending yields at least one factor
        // each, which bounds the list; the order is kept.
        std::erase_if(pending, [&](int p) { return factorCount_[static_cast<std::size_t>(p)] == 0; });
        assert(pending.size() >= before);
    }
    return true;
}

std::uint8_t Expression::FactorCount(const GeneralNode& n) const {
    // Counts saturate at this value, so one oversized operand, or one that is no product, carries
    // its mark up through multiplications without overflowing the byte.
    constexpr std::uint8_t kNone = general_tunables::kMostFactors + 1;
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        return 1;
    case Kind::Multiply:
        return static_cast<std::uint8_t>(std::min<unsigned>(
            kNone, unsigned{factorCount_[static_cast<std::size_t>(n.left)]} + factorCount_[static_cast<std::size_t>(n.right)]));
    case Kind::Power:
        // Tested before multiplying, so a huge exponent can't overflow the product below.
        if (n.exponent > general_tunables::kMostFactors) return kNone;
        return static_cast<std::uint8_t>(std::min<unsigned>(kNone, n.exponent * factorCount_[static_cast<std::size_t>(n.left)]));
    default:
        return kNone;
    }
}

double Expression::Cost(int node) const { return cost_[static_cast<std::size_t>(node)]; }

void Expression::Describe(const GeneralNode& n) {
    factorCount_.push_back(FactorCount(n));
    const bool leaf = n.kind == Kind::Word || n.kind == Kind::Constant;
    const auto operand = [&](int node, auto& of) { return of[static_cast<std::size_t>(node)]; };
    // Kept as a double because a shared operand is counted at each use: squaring by x * x over and
    // over doubles the cost at each level, which would soon wrap an integer.
    cost_.push_back(leaf ? 1 : 1 + operand(n.left, cost_) + operand(n.right, cost_));
    // Quotients stay false even over constants, so 6 / 2 is not constant here; ConstantValue
    // relies on that, having no case for them.
    bool constant = n.kind == Kind::Constant;
    if (n.kind == Kind::Add || n.kind == Kind::Subtract || n.kind == Kind::Multiply)
        constant = operand(n.left, constant_) && operand(n.right, constant_);
    else if (n.kind == Kind::Power)
        constant = operand(n.left, constant_);
    constant_.push_back(constant);
}

int Expression::Append(GeneralNode node) {
    assert(node.kind == Kind::Word || node.kind == Kind::Constant ||
           (node.left < static_cast<int>(nodes_.size()) && node.right < static_cast<int>(nodes_.size())));
    assert(node.kind != Kind::Constant);  // constants come from the puzzle alone, decoded once
    // Comes before the push, which moves the node away. Its records land at the index the node is
    // about to get.
    Describe(node);
    nodes_.push_back(std::move(node));
    constantIndex_.push_back(-1);
    // The push may reallocate nodes_, so references obtained from Node before it must not be used
    // afterwards.
    return static_cast<int>(nodes_.size()) - 1;
}

int Expression::Make(Kind kind, int left, int right, unsigned exponent) {
    // A factor of 1 needs no node: the other operand is returned as it is, and -1 when both are 1.
    if (kind == Kind::Multiply && (left < 0 || right < 0)) return left < 0 ? right : left;
    GeneralNode node;
    node.kind = kind;
    node.left = left;
    node.right = right;
    node.exponent = exponent;
    return Append(std::move(node));
}

// Operands first, each node's fraction kept until its parent reads it: no
// recursion. The nodes are made in the order a walk left to right would.
Expression::Fraction Expression::Clear(int root) {
    // PostOrder lists a shared node once for each use, so its replacement may be built more than
    // once; the later entry takes the earlier one's place.
    std::unordered_map<int, Fraction> cleared;
    for (const int node : PostOrder(root)) {
        const GeneralNode n = Node(node);  // a copy: Make adds nodes
        if (n.kind == Kind::Word || n.kind == Kind::Constant) {
            cleared[node] = {node, -1};
            continue;
        }
        const auto [a, b] = cleared.at(n.left);
        // A power is spread over numerator and denominator. The exponent's node is passed along
        // because Describe and CollectLetters read a power's right operand.
        if (n.kind == Kind::Power) {
            cleared[node] = {Make(Kind::Power, a, n.right, n.exponent),
                             b < 0 ? -1 : Make(Kind::Power, b, n.right, n.exponent)};
            continue;
        }
        const auto [c, d] = cleared.at(n.right);
        switch (n.kind) {
        case Kind::Add:
        case Kind::Subtract:
            // Without denominators a node whose operands are unchanged is reused, so sums free of
            // quotients add nothing. Otherwise a/b + c/d becomes (a*d + c*b) / (b*d), and since
            // Make drops factors of 1, A/B + C comes out as (A + C*B) / B.
            if (b < 0 && d < 0)
                cleared[node] = {a == n.left && c == n.right ? node : Make(n.kind, a, c), -1};
            else
                cleared[node] = {Make(n.kind, Make(Kind::Multiply, a, d), Make(Kind::Multiply, c, b)),
                                 Make(Kind::Multiply, b, d)};
            break;
        case Kind::Multiply:
            cleared[node] = {Make(Kind::Multiply, a, c), Make(Kind::Multiply, b, d)};
            break;
        default:  // Divide: callers clear no rounded quotient
            assert(n.kind == Kind::Divide);
            // Dividing multiplies by the inverse: A / (B / C) becomes A * C over B.
            cleared[node] = {Make(Kind::Multiply, a, d), Make(Kind::Multiply, b, c)};
            break;
        }
    }
    return cleared.at(root);
}

// Node indices from size on become invalid, fractions from Clear among them. constants_ is left
// alone, as appended nodes are not constants; size should therefore not cut into the nodes given
// to the constructor.
void Expression::Truncate(std::size_t size) {
    nodes_.resize(size);
    constantIndex_.resize(size);
    factorCount_.resize(size);
    cost_.resize(size);
    constant_.resize(size);
}

bool Expression::CombineExactly(const GeneralNode& n, mpz_ptr out, mpz_srcptr a, mpz_srcptr c) {
    switch (n.kind) {
    case Kind::Add: mpz_add(out, a, c); return true;
    case Kind::Subtract: mpz_sub(out, a, c); return true;
    case Kind::Multiply: mpz_mul(out, a, c); return true;
    case Kind::Power: mpz_pow_ui(out, a, n.exponent); return true;
    case Kind::Divide:
        // The test for 0 must stand by itself, because GMP counts 0 as divisible by 0.
        // mpz_divexact is correct only when the division leaves nothing over, so 7 / 2 is refused
        // here.
        if (mpz_sgn(c) == 0 || !mpz_divisible_p(a, c)) return false;
        mpz_divexact(out, a, c);
        return true;
    case Kind::FloorDivide:
        if (mpz_sgn(c) == 0) return false;
        // Rounds toward minus infinity, and the remainder below matches it by taking the divisor's
        // sign: -7 and 2 give -4 and 1, 7 and -2 give -4 and -1.
        mpz_fdiv_q(out, a, c);
        return true;
    case Kind::Remainder:
        if (mpz_sgn(c) == 0) return false;
        mpz_fdiv_r(out, a, c);
        return true;
    default: assert(false); return false;
    }
}
