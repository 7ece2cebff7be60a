#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "BigInteger.h"
#include "GeneralPuzzle.h"

// Values of more bits than this are kept in floating point as a mantissa
// times 2^scale, the mantissa near 2^kScaleHeadroom: a double holds at most
// about 2^1024, a word of 309 decimal digits.
inline constexpr int kScaledBits = 900;
inline constexpr int kScaleHeadroom = 60;

// A puzzle's expression nodes, with every constant decoded once, and the walks
// over them that depend on no letter's digit: constant values, folding into
// weights by letter, collecting letters, words and factors, clearing
// quotients, cost. Nodes refer to their operands by lower indices, so a node's
// operands always come before it.
class Expression {
public:
    using Kind = GeneralNode::Kind;

    // A constant's value in each form a check reads it in.
    struct Constant {
        BigInteger exact;
        // approximate * 2^scale: by Horner's rule in floating point, or for
        // a value past kScaledBits from GMP, scaled to stay finite.
        double approximate = 0;
        std::int64_t scale = 0;
        __int128 small = 0;      // valid when fits
        bool fits = true;
        std::uint64_t low = 0;   // modulo the column modulus
    };

    // A node as numerator over denominator, free of quotients (-1 for 1).
    struct Fraction {
        int numerator = -1;
        int denominator = -1;
    };

    // columnModulus: the largest power of the base the column checks use;
    // every column check's modulus divides it.
    Expression(std::vector<GeneralNode> nodes, int base, std::uint64_t columnModulus);

    int Base() const { return base_; }
    std::size_t Size() const { return nodes_.size(); }
    const GeneralNode& Node(int node) const { return nodes_[static_cast<std::size_t>(node)]; }
    const Constant& ConstantOf(int node) const;

    // The value of a node made of constants alone, quotients aside (those
    // stay exact only through evaluation); false otherwise.
    bool ConstantValue(int node, BigInteger& out) const;
    // Adds factor times a node to weights by letter and to a constant, when
    // the node is a linear combination of words with constant factors.
    bool FoldLinear(int node, const BigInteger& factor, std::vector<BigInteger>& weights, BigInteger& constant) const;
    // Whether a quotient (/, // or %) is below the node.
    bool HasQuotient(int node) const;
    // Whether a rounded quotient (// or %) is below the node.
    bool HasRounding(int node) const;
    // Every letter of every word below the node, repeats included.
    void CollectLetters(int node, std::vector<int>& letters) const;
    // The words below the node, left to right.
    void CollectWords(int node, std::vector<int>& words) const;
    // The factors of a product of words and constants, left to right (a power
    // counts its base that many times); false for anything else or for more
    // than kMostFactors factors.
    bool CollectFactors(int node, std::vector<int>& factors) const;
    // Work of one evaluation of a node, shared subexpressions counted each time.
    double Cost(int node) const;
    // An operator's exact value from its operands' values (c unused for a
    // power): the one meaning of each that every exact evaluation shares.
    // False for a quotient by 0, or a '/' that leaves a remainder.
    static bool CombineExactly(const GeneralNode& n, mpz_ptr out, mpz_srcptr a, mpz_srcptr c);
    // The nodes below and at root, operands first (left, then right, then the
    // node), a shared node once for each time it is used; a power's exponent
    // is left out, being read from the power itself.
    std::vector<int> PostOrder(int root) const;

    // Appends a node (its operands must already be there) and returns its index.
    int Append(GeneralNode node);
    // A new operator node; for Multiply, -1 stands for 1.
    int Make(Kind kind, int left, int right, unsigned exponent = 0);
    // The node as a fraction whose ratio is its value whenever its quotients
    // are exact; adds the nodes it needs.
    Fraction Clear(int node);
    // Drops the nodes from `size` on.
    void Truncate(std::size_t size);

private:
    std::vector<GeneralNode> nodes_;
    int base_;
    void AddWordWeights(std::span<const std::uint8_t> word, const BigInteger& factor,
                        std::vector<BigInteger>& weights) const;

    // The factors a node counts as a product, above kMostFactors when too
    // many or when it is no product of words and constants.
    std::uint8_t FactorCount(const GeneralNode& node) const;
    // Records what is known of a node from its operands, as it joins.
    void Describe(const GeneralNode& node);

    std::vector<int> constantIndex_;  // by node: into constants_, or -1
    std::vector<std::uint8_t> factorCount_;  // by node
    std::vector<double> cost_;               // by node
    std::vector<bool> constant_;             // by node: made of constants alone, quotients aside
    std::vector<Constant> constants_;
};
