#include "GeneralSolver.h"

#include "LinearSearch.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Kind = GeneralNode::Kind;
using NarrowSearch = LinearSearch<std::int64_t>;
using WideSearch = LinearSearch<__int128>;

// Sums whose partial values stay below this in magnitude run on 64-bit weights,
constexpr std::int64_t kLinearLimit = std::int64_t{1} << 62;
// and those whose partial values need at most this many bits on 128-bit ones.
constexpr int kWideBits = 125;
// Moduli of the column checks stay at most this, so that the product of two
// residues fits in 64 bits.
constexpr std::uint64_t kModulusLimit = std::uint64_t{1} << 32;
// The ranges of an equation's sides are compared after a letter among the
// first this many of a word gets its digit: lower letters narrow them little.
constexpr int kBoundingLetters = 1;
// A lone equation with at least this many letters first seen in the tens
// column takes its letters from the start of the words instead, its ranges
// compared at every letter: from the units up, those letters would all get
// digits before the column can be checked. On the multiplications of the
// cryptator collections, 6.46 s in all became 5.3 s; a wide tens column picks
// the faster way for most of those puzzles (either way the solutions are the same).
constexpr int kWideTensColumn = 4;
// Work between two calls of the progress sink: a step is a digit tried or a
// digit read or a limb of a power computed in exact arithmetic, so that long
// words and large powers, whose every candidate costs a long evaluation, still
// report (and can be cancelled) often.
constexpr std::uint64_t kProgressInterval = std::uint64_t{1} << 18;

// A column check's modulus, below 2^32 so that the product of two residues
// fits in 64 bits. Remainders by plain division: a reciprocal in its place
// made the multiplications of the cryptator collections no faster (4.63 s
// with it, 4.51 s with division, one thread).
class Modulus {
public:
    explicit Modulus(std::uint64_t value) : value_(value) {}
    std::uint64_t Value() const { return value_; }
    std::uint64_t Reduce(std::uint64_t x) const { return x % value_; }
    std::uint64_t Divide(std::uint64_t x) const { return x / value_; }

private:
    std::uint64_t value_;
};

// How far a range's bounds may be off, for values met of at most this
// magnitude: far beyond the rounding of the few thousand operations of a
// puzzle's expression.
double RoundingError(double magnitude) {
    constexpr double kRelativeError = 1e-9;
    return magnitude * kRelativeError;
}

// A GMP integer of magnitude below 2^127 in 128 bits.
__int128 ToInt128(mpz_srcptr value) {
    std::uint64_t limbs[2] = {0, 0};
    std::size_t count = 0;
    mpz_export(limbs, &count, -1, sizeof limbs[0], 0, 0, value);
    const auto magnitude = static_cast<__int128>(static_cast<unsigned __int128>(limbs[1]) << 64 | limbs[0]);
    return mpz_sgn(value) < 0 ? -magnitude : magnitude;
}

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
        std::vector<NarrowSearch::Step> steps;  // by depth
    };
    // Any other equation: evaluated exactly once all of its letters have digits,
    // and before that checked modulo base^j as the lowest j columns fill.
    struct Exact {
        int left = -1, right = -1;
        std::vector<int> nonZero;  // divisors moved across the '='
        bool modular = true;       // false when a quotient is left inside
        int complete = -1;         // depth at which its last letter gets its digit
        // Both sides products of words and constants: their factors, read
        // without walking the expression.
        bool monomial = false;
        std::vector<int> leftFactors, rightFactors;
    };
    // After a depth at which one side of a product equation has all its
    // digits: its value must be a multiple of the other side's known
    // factors, and when one word is left there, the quotient must spell it.
    struct Quotient {
        int equation;
        bool leftKnown;
    };
    std::vector<std::vector<Quotient>> quotientAt_;  // by depth
    struct QuotientPick {
        int equation = -1;
        bool leftKnown = false;
        int word = -1;   // the one factor still open
        int place = 0;   // where the depth's letter stands in it, from the units
    };
    std::vector<QuotientPick> quotientPick_;  // by depth
    void PickByQuotient(int depth);
    std::vector<int> factorComplete_;                 // by node: depth at which its letters all have digits
    bool Divides(const Quotient& quotient, int depth) const;
    bool Spells(int word, __int128 value) const;

    // The range a node's value can still take, in floating point: wide enough
    // to hold the exact range however the digits still to come fall. The
    // rounding of low and high stays within a small share of magnitude, a
    // bound on every value met on the way: a difference of two long words
    // can be small beside the error of either.
    struct Range {
        double low, high, magnitude;
    };

    void Prepare(const GeneralPuzzle& puzzle);
    struct FreeDigits {
        double smallest, smallestLeading, largest;
    };
    Range Bound(int node, const FreeDigits& free) const;
    Range WordBound(int node, const FreeDigits& free) const;
    bool MayMeet(const Exact& equation) const;
    bool FoldLinear(int node, const BigInteger& factor, std::vector<BigInteger>& weights, BigInteger& constant) const;
    bool ConstantValue(int node, BigInteger& out) const;
    void AddLinear(const std::vector<std::int64_t>& weight, std::int64_t constant);
    void AddExact(int left, int right, const std::vector<int>& depthOf);
    void AddCleared(int left, int right, const std::vector<int>& depthOf);
    int Make(Kind kind, int left, int right);
    std::pair<int, int> Clear(int node);
    double Cost(int node, std::vector<double>& memo) const;
    bool HasQuotient(int node) const;
    void CollectLetters(int node, std::vector<int>& letters) const;
    void CollectWords(int node, std::vector<int>& words) const;
    bool CollectFactors(int node, std::vector<int>& factors) const;
    std::uint64_t SideResidue(const Exact& equation, bool left, const Modulus& modulus, int columns) const;
    Range SideBound(const Exact& equation, bool left, const FreeDigits& free) const;

    void Descend(int depth);
    void Try(int depth, int digit);
    bool Check(int depth);
    bool Evaluate(int node, mpz_ptr out);
    bool HoldsExactly(const Exact& equation);
    std::uint64_t Residue(int node, const Modulus& modulus, int columns) const;
    enum class Exactly { Holds, Fails, Overflows };
    Exactly Evaluate128(int node, __int128& out) const;
    void Report();
    template <class Integer>
    void RunLinear(const std::vector<typename LinearSearch<Integer>::Step>& steps, Integer constant);
    void PickByResidue(int depth);

    int base_;
    int letters_ = 0;
    std::vector<GeneralNode> nodes_;  // the puzzle's, and products made from quotients
    std::vector<int> order_;          // letter at each depth
    std::vector<int> lowestDigit_;    // by depth: 1 for a letter that begins a word
    std::vector<int> columnsDone_;    // by depth: columns whose letters all have digits after it
    std::vector<int> fromLeft_;       // by letter: its nearest place to the start of a word
    int boundingLetters_ = kBoundingLetters;
    // By depth: the linear equation that picks the digits there (the one it
    // closes, or else one whose residue it settles), or -1 for every free digit.
    std::vector<int> chooser_;
    std::vector<Linear> linear_;
    // A sum alone whose weights need 128 bits.
    struct Wide {
        __int128 constant = 0;
        std::vector<WideSearch::Step> steps;
    };
    std::optional<Wide> wide_;
    std::vector<Exact> exact_;
    std::vector<std::vector<int>> activeLinear_;  // by depth: linear equations its letter counts in
    std::vector<std::vector<int>> modularAt_;     // by depth: exact equations checked by residue there
    // By depth: an exact equation whose column `pickColumn_` its letter
    // completes. Modulo base^(column + 1) the equation is linear in that
    // letter's digit (a square of it has base^(2 column)), so the digits that
    // keep it form one residue class, found from two evaluations.
    std::vector<int> residuePick_;
    std::vector<int> pickColumn_;
    // The digits d with unit * d + constant = 0 modulo the base: the first,
    // or -1, by unit * base + constant, and their spacing by unit.
    std::vector<std::int8_t> firstDigit_;
    std::vector<std::int8_t> stride_;
    std::vector<std::vector<int>> boundedAt_;     // by depth: exact equations whose ranges are compared there
    std::vector<std::vector<int>> exactAt_;  // by depth: exact equations complete there
    bool impossible_ = false;                // an equation without letters fails

    std::vector<std::int64_t> sums_;  // by linear equation
    std::vector<std::uint8_t> digit_;  // by letter
    std::vector<std::uint8_t> letterLowest_;  // by letter: 1 for a letter that begins a word
    std::uint64_t assigned_ = 0;       // letters with a digit, a bit each
    std::uint64_t freeDigits_ = 0;
    std::vector<BigInteger> values_;  // by node, for exact evaluation
    std::vector<std::uint64_t> modPowers_;  // base^j, capped
    std::vector<Modulus> moduli_;           // the same, ready to reduce by
    // A word's value modulo base^j over its lowest j columns, kept as the
    // columns fill: by depth, the digits that join it there.
    struct LowDigit {
        int node;
        int letter;
        std::uint64_t place;
    };
    std::vector<std::vector<LowDigit>> lowDigits_;
    // A word's range so far: the value of its letters with digits, the sum
    // of the places still open, and whether its first letter, which cannot be
    // 0, is among them.
    struct WordRange {
        double known = 0;
        double open = 0;
        double leadingPlace = 0;
        bool leadingOpen = false;
    };
    struct Occurrence {
        int node;
        double place;
        bool leading;
        // The sum of the word's places still open after this depth, summed on
        // its own: taking places off a long word's total one by one leaves a
        // rounding error as large as the highest place.
        double openAfter;
    };
    std::vector<WordRange> wordRange_;                 // by node
    std::vector<std::vector<Occurrence>> occurrences_;  // by depth: where its letter stands
    std::vector<WordRange> savedRanges_;                // to restore on the way back
    std::vector<std::uint64_t> lowValue_;  // by node
    std::vector<int> lowWords_;            // the words kept so

    std::uint64_t steps_ = 0;
    std::uint64_t nextProgress_ = 0;  // steps_ at the next call of the progress sink
    std::uint64_t found_ = 0;
    bool stopped_ = false;
    Limits limits_;
    const SolutionSink* onSolution_ = nullptr;
    const ProgressSink* onProgress_ = nullptr;
};

GeneralSolver::Search::Search(const GeneralPuzzle& puzzle)
    : base_(puzzle.Base()), letters_(static_cast<int>(puzzle.Letters().size())), nodes_(puzzle.Nodes()) {
    Prepare(puzzle);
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

// Adds factor times a node to weights per letter and a constant, when the
// node is a linear combination of words with constant factors. Chains of
// sums are walked in a loop: a sum may have any number of terms.
bool GeneralSolver::Search::FoldLinear(int node, const BigInteger& factor, std::vector<BigInteger>& weights,
                                       BigInteger& constant) const {
    for (;;) {
        const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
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

void GeneralSolver::Search::Prepare(const GeneralPuzzle& puzzle) {
    const auto count = static_cast<std::size_t>(letters_);
    constexpr int kNoColumn = std::numeric_limits<int>::max();
    std::vector<int> lowestColumn(count, kNoColumn);
    std::vector<int>& fromLeft = fromLeft_;
    fromLeft.assign(count, kNoColumn);
    std::vector<bool> leading(count, false);
    for (const GeneralNode& node : nodes_) {
        if (node.kind != Kind::Word) continue;
        const int length = static_cast<int>(node.digits.size());
        for (int i = 0; i < length; ++i) {
            int& column = lowestColumn[node.digits[static_cast<std::size_t>(i)]];
            column = std::min(column, length - 1 - i);
            int& left = fromLeft[node.digits[static_cast<std::size_t>(i)]];
            left = std::min(left, i);
        }
        if (!puzzle.Options().leadingZeros) leading[node.digits.front()] = true;
    }
    // Each equation folded to 64-bit weights by letter, where it is a sum that fits.
    struct Folded {
        bool linear = false;
        std::vector<std::int64_t> weight;
        std::int64_t constant = 0;
        bool wide = false;  // fits 128 bits, not 64
        std::vector<__int128> wideWeight;
        __int128 wideConstant = 0;
    };
    std::vector<Folded> folded;
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations()) {
        Folded& fold = folded.emplace_back();
        std::vector<BigInteger> weights(count);
        BigInteger constant, one, minusOne;
        mpz_set_si(one.get(), 1);
        mpz_set_si(minusOne.get(), -1);
        if (!FoldLinear(equation.left, one, weights, constant) || !FoldLinear(equation.right, minusOne, weights, constant))
            continue;
        BigInteger reach;
        mpz_abs(reach.get(), constant.get());
        for (const BigInteger& weight : weights) {
            BigInteger term;
            mpz_abs(term.get(), weight.get());
            mpz_addmul_ui(reach.get(), term.get(), static_cast<unsigned long>(base_ - 1));
        }
        if (mpz_cmp_si(reach.get(), kLinearLimit) >= 0) {
            if (mpz_sizeinbase(reach.get(), 2) > kWideBits) continue;
            fold.wide = true;
            for (const BigInteger& weight : weights) fold.wideWeight.push_back(ToInt128(weight.get()));
            fold.wideConstant = ToInt128(constant.get());
            continue;
        }
        fold.linear = true;
        for (const BigInteger& weight : weights) fold.weight.push_back(mpz_get_si(weight.get()));
        fold.constant = mpz_get_si(constant.get());
    }

    std::vector<int> occurrences(count, 0);
    for (const GeneralNode& node : nodes_)
        if (node.kind == Kind::Word)
            for (const std::uint8_t letter : node.digits) ++occurrences[letter];
    // One sum alone takes its letters heaviest first, where the reach of the
    // rest cuts off most digits; otherwise the letters go from the units column
    // up, so that the equations can be checked modulo base^j, and within a
    // column those nearest the start of a word first, which narrow the sides'
    // ranges most, then those in most places; a lone equation with a wide tens
    // column goes from the start of its words (kWideTensColumn).
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    if (folded.size() == 1 && folded.front().linear) {
        const std::vector<std::int64_t>& weight = folded.front().weight;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return std::abs(weight[static_cast<std::size_t>(a)]) > std::abs(weight[static_cast<std::size_t>(b)]);
        });
    } else if (folded.size() == 1 && folded.front().wide) {
        const std::vector<__int128>& weight = folded.front().wideWeight;
        const auto magnitude = [&](int a) {
            const __int128 w = weight[static_cast<std::size_t>(a)];
            return w < 0 ? -w : w;
        };
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return magnitude(a) > magnitude(b); });
    } else if (folded.size() == 1 && std::count(lowestColumn.begin(), lowestColumn.end(), 1) >= kWideTensColumn) {
        boundingLetters_ = kNoColumn;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            if (fromLeft[ua] != fromLeft[ub]) return fromLeft[ua] < fromLeft[ub];
            if (lowestColumn[ua] != lowestColumn[ub]) return lowestColumn[ua] < lowestColumn[ub];
            return occurrences[ua] > occurrences[ub];
        });
    } else {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            if (lowestColumn[ua] != lowestColumn[ub]) return lowestColumn[ua] < lowestColumn[ub];
            if (fromLeft[ua] != fromLeft[ub]) return fromLeft[ua] < fromLeft[ub];
            return occurrences[ua] > occurrences[ub];
        });
    }
    std::vector<int> depthOf(count);
    for (std::size_t k = 0; k < count; ++k) {
        depthOf[static_cast<std::size_t>(order_[k])] = static_cast<int>(k);
        lowestDigit_.push_back(leading[static_cast<std::size_t>(order_[k])] ? 1 : 0);
        letterLowest_.push_back(leading[k] ? 1 : 0);
    }
    // Columns whose letters all have digits after each depth: the lowest
    // column of the letters still to come.
    columnsDone_.assign(count, kNoColumn);
    for (std::size_t k = count; k-- > 1;)
        columnsDone_[k - 1] = std::min(columnsDone_[k], lowestColumn[static_cast<std::size_t>(order_[k])]);
    modPowers_.push_back(1);
    while (modPowers_.back() <= kModulusLimit / static_cast<std::uint64_t>(base_))
        modPowers_.push_back(modPowers_.back() * static_cast<std::uint64_t>(base_));
    for (const std::uint64_t power : modPowers_) moduli_.emplace_back(power);
    for (int unit = 0; unit < base_; ++unit) {
        const int divisor = std::gcd(unit, base_), stride = base_ / divisor;
        stride_.push_back(static_cast<std::int8_t>(stride));
        const auto inverse = static_cast<int>(NarrowSearch::Inverse(unit / divisor % stride, stride));
        for (int constant = 0; constant < base_; ++constant) {
            const int need = (stride - constant / divisor % stride) % stride;
            firstDigit_.push_back(static_cast<std::int8_t>(constant % divisor != 0 ? -1 : need * inverse % stride));
        }
    }

    chooser_.assign(count, -1);
    activeLinear_.assign(count, {});
    modularAt_.assign(count, {});
    exactAt_.assign(count, {});
    boundedAt_.assign(count, {});
    lowDigits_.assign(count, {});
    residuePick_.assign(count, -1);
    quotientAt_.assign(count, {});
    quotientPick_.assign(count, {});

    pickColumn_.assign(count, 0);
    if (folded.size() == 1 && folded.front().wide) {
        std::vector<__int128> byDepth(count);
        for (std::size_t k = 0; k < count; ++k) byDepth[k] = folded.front().wideWeight[static_cast<std::size_t>(order_[k])];
        wide_ = Wide{};  // not emplace(): clang 14 takes Wide as not default-constructible here
        wide_->constant = folded.front().wideConstant;
        if (!WideSearch::Plan(byDepth, wide_->constant, lowestDigit_, base_, wide_->steps)) impossible_ = true;
        folded.clear();
    }
    for (std::size_t e = 0; e < folded.size(); ++e) {
        if (folded[e].linear) {
            std::vector<std::int64_t> byDepth(count);
            for (std::size_t k = 0; k < count; ++k) byDepth[k] = folded[e].weight[static_cast<std::size_t>(order_[k])];
            AddLinear(byDepth, folded[e].constant);
        } else {
            AddExact(puzzle.Equations()[e].left, puzzle.Equations()[e].right, depthOf);
            if (!exact_.back().modular) AddCleared(exact_.back().left, exact_.back().right, depthOf);
        }
    }

    // A column's last letter picked by residue passes that column's check by
    // construction, unless a linear equation picks its digits instead.
    for (std::size_t k = 0; k < count; ++k) {
        const int picker = residuePick_[k];
        if (picker < 0 || chooser_[k] >= 0) continue;
        const int columns = std::min(columnsDone_[k], static_cast<int>(modPowers_.size()) - 1);
        if (columns != pickColumn_[k] + 1) continue;
        std::vector<int>& checks = modularAt_[k];
        checks.erase(std::find(checks.begin(), checks.end(), picker));
    }

    sums_.resize(linear_.size());
    digit_.assign(count, 0);
    values_.resize(nodes_.size());
    lowValue_.assign(nodes_.size(), 0);
    wordRange_.assign(nodes_.size(), {});
    occurrences_.assign(count, {});
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
        const GeneralNode& word = nodes_[node];
        if (word.kind != Kind::Word) continue;
        WordRange& range = wordRange_[node];
        std::vector<double> placesAt(count + 1, 0);  // by depth
        double place = 1;
        for (std::size_t i = word.digits.size(); i-- > 0;) {
            placesAt[static_cast<std::size_t>(depthOf[word.digits[i]])] += place;
            range.leadingPlace = place;
            place *= base_;
        }
        std::vector<double> openAfter(count + 1, 0);
        for (std::size_t k = count; k-- > 0;) openAfter[k] = openAfter[k + 1] + placesAt[k + 1];
        range.open = openAfter[0] + placesAt[0];
        place = 1;
        for (std::size_t i = word.digits.size(); i-- > 0;) {
            const auto depth = static_cast<std::size_t>(depthOf[word.digits[i]]);
            occurrences_[depth].push_back({static_cast<int>(node), place, i == 0, openAfter[depth]});
            place *= base_;
        }
        range.leadingOpen = letterLowest_[word.digits.front()] != 0;
    }
}

void GeneralSolver::Search::AddLinear(const std::vector<std::int64_t>& weight, std::int64_t constant) {
    Linear linear;
    linear.constant = constant;
    if (!NarrowSearch::Plan(weight, constant, lowestDigit_, base_, linear.steps)) {
        impossible_ = true;
        return;
    }
    const int index = static_cast<int>(linear_.size());
    for (std::size_t k = 0; k < linear.steps.size(); ++k) {
        const NarrowSearch::Step& step = linear.steps[k];
        if (step.weight == 0) continue;
        activeLinear_[k].push_back(index);
        int& chooser = chooser_[k];
        const bool closes = step.pick == NarrowSearch::Pick::Last;
        const bool chosenCloses =
            chooser >= 0 && linear_[static_cast<std::size_t>(chooser)].steps[k].pick == NarrowSearch::Pick::Last;
        if ((closes && !chosenCloses) || (step.pick == NarrowSearch::Pick::Residue && chooser < 0)) chooser = index;
    }
    linear_.push_back(std::move(linear));
}

bool GeneralSolver::Search::HasQuotient(int node) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Divide) return true;
    if (n.kind == Kind::Word || n.kind == Kind::Constant) return false;
    return HasQuotient(n.left) || HasQuotient(n.right);
}

void GeneralSolver::Search::CollectLetters(int node, std::vector<int>& letters) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Word) {
        letters.insert(letters.end(), n.digits.begin(), n.digits.end());
    } else if (n.kind != Kind::Constant) {
        CollectLetters(n.left, letters);
        CollectLetters(n.right, letters);
    }
}

void GeneralSolver::Search::CollectWords(int node, std::vector<int>& words) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Word) {
        words.push_back(node);
    } else if (n.kind != Kind::Constant) {
        CollectWords(n.left, words);
        CollectWords(n.right, words);
    }
}

// The factors of a product of words and constants (a power counts its base
// that many times); false for anything else.
bool GeneralSolver::Search::CollectFactors(int node, std::vector<int>& factors) const {
    constexpr std::size_t kMostFactors = 16;
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        factors.push_back(node);
        return factors.size() <= kMostFactors;
    case Kind::Multiply:
        return CollectFactors(n.left, factors) && CollectFactors(n.right, factors);
    case Kind::Power: {
        std::size_t exponent = 0;
        for (const std::uint8_t d : nodes_[static_cast<std::size_t>(n.right)].digits) {
            exponent = exponent * static_cast<std::size_t>(base_) + d;
            if (exponent > kMostFactors) return false;
        }
        for (std::size_t i = 0; i < exponent; ++i)
            if (!CollectFactors(n.left, factors)) return false;
        return true;
    }
    default:
        return false;
    }
}

std::uint64_t GeneralSolver::Search::SideResidue(const Exact& equation, bool left, const Modulus& modulus,
                                                 int columns) const {
    if (!equation.monomial) return Residue(left ? equation.left : equation.right, modulus, columns);
    std::uint64_t product = modulus.Reduce(1);
    for (const int factor : left ? equation.leftFactors : equation.rightFactors)
        product = modulus.Reduce(product * Residue(factor, modulus, columns));
    return product;
}

GeneralSolver::Search::Range GeneralSolver::Search::SideBound(const Exact& equation, bool left,
                                                              const FreeDigits& free) const {
    if (!equation.monomial) return Bound(left ? equation.left : equation.right, free);
    // Factors are not negative: the product's high bound is its magnitude.
    // A word's bound is taken without the recursive walk of Bound: on the
    // multiplications of the cryptator collections, 5.27 s became 4.57 s.
    double low = 1, high = 1;
    for (const int factor : left ? equation.leftFactors : equation.rightFactors) {
        const Range range =
            nodes_[static_cast<std::size_t>(factor)].kind == Kind::Word ? WordBound(factor, free) : Bound(factor, free);
        low *= range.low;
        high *= range.high;
    }
    return {low, high, high};
}

GeneralSolver::Search::Range GeneralSolver::Search::WordBound(int node, const FreeDigits& free) const {
    const WordRange& range = wordRange_[static_cast<std::size_t>(node)];
    const double low = range.known + free.smallest * range.open +
                       (range.leadingOpen ? (free.smallestLeading - free.smallest) * range.leadingPlace : 0);
    const double high = range.known + free.largest * range.open;
    return {low, high, high};
}

int GeneralSolver::Search::Make(Kind kind, int left, int right) {
    if (kind == Kind::Multiply && (left < 0 || right < 0)) return left < 0 ? right : left;  // -1 stands for 1
    GeneralNode node;
    node.kind = kind;
    node.left = left;
    node.right = right;
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
}

// A node as numerator and denominator (-1 for 1) without quotients: their
// ratio is its value whenever its quotients are exact.
std::pair<int, int> GeneralSolver::Search::Clear(int node) {
    const GeneralNode n = nodes_[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Word || n.kind == Kind::Constant) return {node, -1};
    const auto [a, b] = Clear(n.left);
    if (n.kind == Kind::Power) return {Make(Kind::Power, a, n.right), b < 0 ? -1 : Make(Kind::Power, b, n.right)};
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

// Work of one evaluation of a node, shared subexpressions counted each time.
double GeneralSolver::Search::Cost(int node, std::vector<double>& memo) const {
    double& cost = memo[static_cast<std::size_t>(node)];
    if (cost > 0) return cost;
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    cost = 1;
    if (n.kind != Kind::Word && n.kind != Kind::Constant) cost += Cost(n.left, memo) + Cost(n.right, memo);
    return cost;
}

// With a quotient inside, an equation is checked only once its letters all
// have digits. Its sides cleared of quotients, ln / ld = rn / rd, give
// ln * rd = rn * ld, which holds whenever it does and can be checked column by
// column and by ranges: it joins as an equation of its own.
void GeneralSolver::Search::AddCleared(int left, int right, const std::vector<int>& depthOf) {
    constexpr double kMostCost = 600;
    const std::size_t before = nodes_.size();
    const auto [ln, ld] = Clear(left);
    const auto [rn, rd] = Clear(right);
    const int clearedLeft = Make(Kind::Multiply, ln, rd), clearedRight = Make(Kind::Multiply, rn, ld);
    std::vector<double> memo(nodes_.size(), 0);
    if (Cost(clearedLeft, memo) + Cost(clearedRight, memo) > kMostCost) {
        nodes_.resize(before);
        return;
    }
    AddExact(clearedLeft, clearedRight, depthOf);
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
    equation.monomial = CollectFactors(left, equation.leftFactors) && CollectFactors(right, equation.rightFactors);
    std::vector<int> letters;
    CollectLetters(left, letters);
    CollectLetters(right, letters);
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
    if (exact_.back().monomial) {
        factorComplete_.resize(nodes_.size(), -1);
        const auto sideComplete = [&](const std::vector<int>& factors) {
            int complete = -1;
            for (const int factor : factors) {
                int last = -1;
                if (nodes_[static_cast<std::size_t>(factor)].kind == Kind::Word)
                    for (const std::uint8_t letter : nodes_[static_cast<std::size_t>(factor)].digits)
                        last = std::max(last, depthOf[letter]);
                factorComplete_[static_cast<std::size_t>(factor)] = last;
                complete = std::max(complete, last);
            }
            return complete;
        };
        const int leftDone = sideComplete(exact_.back().leftFactors), rightDone = sideComplete(exact_.back().rightFactors);
        for (int k = std::min(leftDone, rightDone); k < std::max(leftDone, rightDone); ++k)
            if (k >= 0) quotientAt_[static_cast<std::size_t>(k)].push_back({index, leftDone <= k});
        // The equation's last letter, alone in one word of a side whose other
        // factors and the other side are known by then, is read off the quotient.
        const int last = exact_.back().complete;
        if (std::max(leftDone, rightDone) == last && std::min(leftDone, rightDone) < last && last > 0) {
            const bool leftKnown = leftDone < last;
            int open = -1, opened = 0;
            for (const int factor : leftKnown ? exact_.back().rightFactors : exact_.back().leftFactors)
                if (factorComplete_[static_cast<std::size_t>(factor)] == last) open = factor, ++opened;
            const std::vector<std::uint8_t>& openLetters = nodes_[static_cast<std::size_t>(open)].digits;
            const auto letter = static_cast<std::uint8_t>(order_[static_cast<std::size_t>(last)]);
            int place = -1;
            for (std::size_t i = 0; i < openLetters.size(); ++i)
                if (openLetters[i] == letter) place = static_cast<int>(openLetters.size() - 1 - i);
            if (opened == 1 && place >= 0 && quotientPick_[static_cast<std::size_t>(last)].equation < 0)
                quotientPick_[static_cast<std::size_t>(last)] = {index, leftKnown, open, place};
        }
    }
    {
        for (int k = 0; k < exact_.back().complete; ++k)
            if (fromLeft_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] < boundingLetters_)
                boundedAt_[static_cast<std::size_t>(k)].push_back(index);
    }
    if (!exact_.back().modular) return;
    const auto capped = [&](int k) {
        return k < 0 ? 0 : std::min(columnsDone_[static_cast<std::size_t>(k)], static_cast<int>(modPowers_.size()) - 1);
    };
    for (int k = 0; k < exact_.back().complete; ++k)
        if (capped(k) > capped(k - 1)) {
            modularAt_[static_cast<std::size_t>(k)].push_back(index);
            if (residuePick_[static_cast<std::size_t>(k)] < 0 && capped(k - 1) >= 1) {
                residuePick_[static_cast<std::size_t>(k)] = index;
                pickColumn_[static_cast<std::size_t>(k)] = capped(k - 1);
            }
        }
    std::vector<int> words;
    CollectWords(left, words);
    CollectWords(right, words);
    for (const int word : words) {
        if (std::find(lowWords_.begin(), lowWords_.end(), word) != lowWords_.end()) continue;
        lowWords_.push_back(word);
        const std::vector<std::uint8_t>& wordLetters = nodes_[static_cast<std::size_t>(word)].digits;
        const int length = static_cast<int>(wordLetters.size());
        for (int k = 0; k < letters_; ++k) {
            for (int column = capped(k - 1); column < std::min(capped(k), length); ++column)
                lowDigits_[static_cast<std::size_t>(k)].push_back(
                    {word, wordLetters[static_cast<std::size_t>(length - 1 - column)], modPowers_[static_cast<std::size_t>(column)]});
        }
    }
}

std::uint64_t GeneralSolver::Search::Residue(int node, const Modulus& modulus, int columns) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    const auto b = static_cast<std::uint64_t>(base_);
    switch (n.kind) {
    case Kind::Word:
        return modulus.Reduce(lowValue_[static_cast<std::size_t>(node)]);
    case Kind::Constant: {
        const std::size_t length = n.digits.size();
        const std::size_t used = std::min(length, static_cast<std::size_t>(columns));
        std::uint64_t value = 0;
        for (std::size_t i = length - used; i < length; ++i) value = modulus.Reduce(value * b + n.digits[i]);
        return value;
    }
    case Kind::Power: {
        std::uint64_t exponent = 0;
        for (const std::uint8_t d : nodes_[static_cast<std::size_t>(n.right)].digits) exponent = exponent * b + d;
        std::uint64_t square = Residue(n.left, modulus, columns), result = modulus.Reduce(1);
        for (; exponent != 0; exponent >>= 1) {
            if (exponent & 1) result = modulus.Reduce(result * square);
            square = modulus.Reduce(square * square);
        }
        return result;
    }
    default:
        break;
    }
    const std::uint64_t a = Residue(n.left, modulus, columns), c = Residue(n.right, modulus, columns);
    switch (n.kind) {
    case Kind::Add: return modulus.Reduce(a + c);
    case Kind::Subtract: return modulus.Reduce(a + modulus.Value() - c);
    default: return modulus.Reduce(a * c);
    }
}

bool GeneralSolver::Search::Evaluate(int node, mpz_ptr out) {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        mpz_set_ui(out, 0);
        steps_ += n.digits.size();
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
        steps_ += mpz_size(out);  // a power of a word can have millions of digits
        return true;
    }
}

// The exact value in 128 bits, or Overflows when it may not fit.
GeneralSolver::Search::Exactly GeneralSolver::Search::Evaluate128(int node, __int128& out) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    switch (n.kind) {
    case Kind::Word:
    case Kind::Constant:
        out = 0;
        for (const std::uint8_t d : n.digits)
            if (__builtin_mul_overflow(out, static_cast<__int128>(base_), &out) ||
                __builtin_add_overflow(out, static_cast<__int128>(n.kind == Kind::Word ? digit_[d] : d), &out))
                return Exactly::Overflows;
        return Exactly::Holds;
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
    case Kind::Divide:
        if (c == 0 || a % c != 0) return Exactly::Fails;
        if (c == -1) return __builtin_sub_overflow(static_cast<__int128>(0), a, &out) ? Exactly::Overflows : Exactly::Holds;
        out = a / c;
        return Exactly::Holds;
    default:
        out = 1;
        for (int e = static_cast<int>(c); e > 0; --e)
            if (__builtin_mul_overflow(out, a, &out)) return Exactly::Overflows;
        return Exactly::Holds;
    }
}

bool GeneralSolver::Search::HoldsExactly(const Exact& equation) {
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

bool GeneralSolver::Search::Check(int depth) {
    const auto at = static_cast<std::size_t>(depth);
    for (const int index : activeLinear_[at]) {
        const NarrowSearch::Step& step = linear_[static_cast<std::size_t>(index)].steps[at];
        const std::int64_t sum = sums_[static_cast<std::size_t>(index)];
        if (step.modulus == 0) {
            if (sum != 0) return false;
            continue;
        }
        if ((step.modulusGrew && sum % step.modulus != 0) || !NarrowSearch::InReach(step, sum)) return false;
    }
    if (!modularAt_[at].empty()) {
        const int columns = columnsDone_[at];
        const int used = std::min(columns, static_cast<int>(modPowers_.size()) - 1);
        const Modulus& modulus = moduli_[static_cast<std::size_t>(used)];
        for (const int index : modularAt_[at]) {
            const Exact& equation = exact_[static_cast<std::size_t>(index)];
            if (SideResidue(equation, true, modulus, used) != SideResidue(equation, false, modulus, used)) return false;
        }
    }
    for (const int index : exactAt_[at])
        if (!HoldsExactly(exact_[static_cast<std::size_t>(index)])) return false;
    for (const Quotient& quotient : quotientAt_[at])
        if (!Divides(quotient, depth)) return false;
    for (const int index : boundedAt_[at])
        if (!MayMeet(exact_[static_cast<std::size_t>(index)])) return false;
    return true;
}

bool GeneralSolver::Search::Divides(const Quotient& quotient, int depth) const {
    const Exact& equation = exact_[static_cast<std::size_t>(quotient.equation)];
    __int128 known = 1, factors = 1;
    for (const int factor : quotient.leftKnown ? equation.leftFactors : equation.rightFactors) {
        __int128 value = 0;
        if (Evaluate128(factor, value) != Exactly::Holds || __builtin_mul_overflow(known, value, &known)) return true;
    }
    int open = -1, opened = 0;
    for (const int factor : quotient.leftKnown ? equation.rightFactors : equation.leftFactors) {
        if (factorComplete_[static_cast<std::size_t>(factor)] > depth) {
            open = factor;
            ++opened;
            continue;
        }
        __int128 value = 0;
        if (Evaluate128(factor, value) != Exactly::Holds || __builtin_mul_overflow(factors, value, &factors)) return true;
    }
    if (factors == 0) return known == 0;
    if (known % factors != 0) return false;
    return opened != 1 || Spells(open, known / factors);
}

// Whether a word with some letters still open can have the value: its known
// letters match, and the open ones take distinct free digits.
bool GeneralSolver::Search::Spells(int word, __int128 value) const {
    const std::vector<std::uint8_t>& letters = nodes_[static_cast<std::size_t>(word)].digits;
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
            if (!(freeDigits_ >> digit & 1) || (taken >> digit & 1) || digit < letterLowest_[letter]) return false;
            open[letter] = static_cast<std::int8_t>(digit);
            taken |= std::uint64_t{1} << digit;
        }
    }
    return value == 0;
}

GeneralSolver::Search::Range GeneralSolver::Search::Bound(int node, const FreeDigits& free) const {
    const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
    const double b = base_;
    switch (n.kind) {
    case Kind::Word:
        return WordBound(node, free);
    case Kind::Constant: {
        double value = 0;
        for (const std::uint8_t d : n.digits) value = value * b + d;
        return {value, value, value};
    }
    default:
        break;
    }
    const Range x = Bound(n.left, free);
    if (n.kind == Kind::Power) {
        unsigned exponent = 0;
        for (const std::uint8_t d : nodes_[static_cast<std::size_t>(n.right)].digits)
            exponent = exponent * static_cast<unsigned>(base_) + d;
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

// False only when the two sides' ranges are apart by more than any rounding
// of the floating-point bounds could explain.
bool GeneralSolver::Search::MayMeet(const Exact& equation) const {
    // A letter still to come takes one of the digits still free.
    const FreeDigits free{static_cast<double>(std::countr_zero(freeDigits_)),
                          static_cast<double>(std::countr_zero(freeDigits_ & ~std::uint64_t{1})),
                          static_cast<double>(63 - std::countl_zero(freeDigits_))};
    const Range left = SideBound(equation, true, free), right = SideBound(equation, false, free);
    // Integers apart by less than 1 are equal.
    const double slack = RoundingError(std::max(left.magnitude, right.magnitude)) + 1;
    return !(left.high + slack < right.low || right.high + slack < left.low);
}

void GeneralSolver::Search::Try(int depth, int digit) {
    ++steps_;
    const auto at = static_cast<std::size_t>(depth);
    digit_[static_cast<std::size_t>(order_[at])] = static_cast<std::uint8_t>(digit);
    freeDigits_ &= ~(std::uint64_t{1} << digit);
    assigned_ |= std::uint64_t{1} << order_[at];
    for (const LowDigit& low : lowDigits_[at])
        lowValue_[static_cast<std::size_t>(low.node)] += digit_[static_cast<std::size_t>(low.letter)] * low.place;
    for (const Occurrence& occurrence : occurrences_[at]) {
        WordRange& range = wordRange_[static_cast<std::size_t>(occurrence.node)];
        savedRanges_.push_back(range);
        range.known += digit * occurrence.place;
        range.open = occurrence.openAfter;
        if (occurrence.leading) range.leadingOpen = false;
    }
    for (const int index : activeLinear_[at])
        sums_[static_cast<std::size_t>(index)] += linear_[static_cast<std::size_t>(index)].steps[at].weight * digit;
    if (Check(depth)) Descend(depth + 1);
    for (const int index : activeLinear_[at])
        sums_[static_cast<std::size_t>(index)] -= linear_[static_cast<std::size_t>(index)].steps[at].weight * digit;
    freeDigits_ |= std::uint64_t{1} << digit;
    assigned_ &= ~(std::uint64_t{1} << order_[at]);
    for (const LowDigit& low : lowDigits_[at])
        lowValue_[static_cast<std::size_t>(low.node)] -= digit_[static_cast<std::size_t>(low.letter)] * low.place;
    for (auto occurrence = occurrences_[at].rbegin(); occurrence != occurrences_[at].rend(); ++occurrence) {
        wordRange_[static_cast<std::size_t>(occurrence->node)] = savedRanges_.back();
        savedRanges_.pop_back();
    }
}

void GeneralSolver::Search::Descend(int depth) {
    if (depth == letters_) {
        Report();
        return;
    }
    if (steps_ >= nextProgress_ && *onProgress_) {
        nextProgress_ = steps_ + kProgressInterval;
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
    const int chooser = chooser_[at];
    if (chooser >= 0) {
        const NarrowSearch::Step& step = linear_[static_cast<std::size_t>(chooser)].steps[at];
        std::int64_t digit = NarrowSearch::FirstDigit(step, sums_[static_cast<std::size_t>(chooser)], base_);
        const std::int64_t stride = step.pick == NarrowSearch::Pick::Last ? base_ : step.stride;
        for (; digit >= 0 && digit < base_ && !stopped_; digit += stride)
            if (freeDigits_ >> digit & 1) Try(depth, static_cast<int>(digit));
        return;
    }
    if (quotientPick_[at].equation >= 0) {
        PickByQuotient(depth);
        return;
    }
    if (residuePick_[at] >= 0) {
        PickByResidue(depth);
        return;
    }
    for (std::uint64_t options = freeDigits_ >> lowestDigit_[at] << lowestDigit_[at]; options != 0 && !stopped_;
         options &= options - 1)
        Try(depth, std::countr_zero(options));
}

// The open word is the known side over the other factors; its digit at the
// letter's place is the only one to try.
void GeneralSolver::Search::PickByQuotient(int depth) {
    const auto at = static_cast<std::size_t>(depth);
    const QuotientPick& pick = quotientPick_[at];
    const Exact& equation = exact_[static_cast<std::size_t>(pick.equation)];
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
        for (std::uint64_t options = freeDigits_ >> lowestDigit_[at] << lowestDigit_[at]; options != 0 && !stopped_;
             options &= options - 1)
            Try(depth, std::countr_zero(options));
        return;
    }
    if (known % factors != 0) return;
    __int128 quotient = known / factors;
    for (int i = 0; i < pick.place; ++i) quotient /= base_;
    const auto digit = static_cast<int>(quotient % base_);
    if (digit >= lowestDigit_[at] && (freeDigits_ >> digit & 1)) Try(depth, digit);
}

void GeneralSolver::Search::PickByResidue(int depth) {
    const auto at = static_cast<std::size_t>(depth);
    const Exact& equation = exact_[static_cast<std::size_t>(residuePick_[at])];
    const int column = pickColumn_[at];
    const Modulus& modulus = moduli_[static_cast<std::size_t>(column) + 1];
    const auto letter = static_cast<std::size_t>(order_[at]);
    const auto difference = [&](int digit) {
        digit_[letter] = static_cast<std::uint8_t>(digit);
        for (const LowDigit& low : lowDigits_[at])
            lowValue_[static_cast<std::size_t>(low.node)] += digit_[static_cast<std::size_t>(low.letter)] * low.place;
        const std::uint64_t left = SideResidue(equation, true, modulus, column + 1);
        const std::uint64_t right = SideResidue(equation, false, modulus, column + 1);
        for (const LowDigit& low : lowDigits_[at])
            lowValue_[static_cast<std::size_t>(low.node)] -= digit_[static_cast<std::size_t>(low.letter)] * low.place;
        return modulus.Reduce(left + modulus.Value() - right);
    };
    // f(d) = f(0) + d * (f(1) - f(0)), both multiples of base^column.
    const Modulus& below = moduli_[static_cast<std::size_t>(column)];
    const std::uint64_t atZero = difference(0);
    const std::uint64_t slope = modulus.Reduce(difference(1) + modulus.Value() - atZero);
    const std::size_t unit = below.Divide(slope);
    std::int64_t digit = firstDigit_[unit * static_cast<std::size_t>(base_) + below.Divide(atZero)];
    if (digit < 0) return;
    const std::int64_t stride = stride_[unit];
    const std::int64_t b = base_;
    while (digit < lowestDigit_[at]) digit += stride;
    for (; digit < b && !stopped_; digit += stride)
        if (freeDigits_ >> digit & 1) Try(depth, static_cast<int>(digit));
}

void GeneralSolver::Search::Report() {
    ++found_;
    if (*onSolution_ && !(*onSolution_)(std::span<const std::uint8_t>(digit_))) stopped_ = true;
    if (limits_.maxSolutions != 0 && found_ >= limits_.maxSolutions) stopped_ = true;
}

// One sum alone runs on the search made for it, which keeps its state in its
// arguments.
template <class Integer>
void GeneralSolver::Search::RunLinear(const std::vector<typename LinearSearch<Integer>::Step>& steps,
                                      Integer constant) {
    class Relay : public LinearSearch<Integer>::Sink {
    public:
        explicit Relay(Search& search) : search_(search) {}
        bool Solution(std::span<const std::uint8_t> digitByDepth) override {
            for (std::size_t k = 0; k < digitByDepth.size(); ++k)
                search_.digit_[static_cast<std::size_t>(search_.order_[k])] = digitByDepth[k];
            search_.Report();
            return !search_.stopped_;
        }
        bool Progress(double fraction) override { return !*search_.onProgress_ || (*search_.onProgress_)(fraction); }

    private:
        Search& search_;
    };
    Relay relay(*this);
    LinearSearch<Integer> search(steps, constant, base_);
    if (!search.Run(relay)) stopped_ = true;
}

GeneralSolver::Outcome GeneralSolver::Search::Run(const Limits& limits, const SolutionSink& onSolution,
                                                  const ProgressSink& onProgress) {
    limits_ = limits;
    onSolution_ = &onSolution;
    onProgress_ = &onProgress;
    found_ = 0;
    steps_ = 0;
    nextProgress_ = kProgressInterval;
    stopped_ = false;
    if (impossible_) {
    } else if (wide_) {
        RunLinear<__int128>(wide_->steps, wide_->constant);
    } else if (linear_.size() == 1 && exact_.empty()) {
        RunLinear<std::int64_t>(linear_.front().steps, linear_.front().constant);
    } else {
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
