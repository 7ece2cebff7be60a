#include "GeneralPlan.h"

#include "GeneralTunables.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <span>
#include <unordered_map>
#include <utility>

namespace {

using Kind = GeneralNode::Kind;
using Plan = GeneralPlan;
namespace tunables = general_tunables;

// Sums whose partial values stay below this in magnitude run on 64-bit weights,
constexpr std::int64_t kLinearLimit = std::int64_t{1} << 62;
// and those whose partial values need at most this many bits on 128-bit ones.
constexpr int kWideBits = 125;
// Moduli of the column checks stay at most this, so that the product of two
// residues fits in 64 bits.
constexpr std::uint64_t kModulusLimit = std::uint64_t{1} << 32;
constexpr int kNoColumn = std::numeric_limits<int>::max();

// base^j for j = 0 up to the largest power below kModulusLimit.
std::vector<std::uint64_t> ColumnPowers(int base) {
    std::vector<std::uint64_t> powers{1};
    while (powers.back() <= kModulusLimit / static_cast<std::uint64_t>(base))
        powers.push_back(powers.back() * static_cast<std::uint64_t>(base));
    return powers;
}

// A node's shape as a number: equal nodes (words of the same letters, the
// same operator on equal operands) have equal hashes. Operands come before
// the nodes that use them, so one pass in index order gives every hash.
std::vector<std::uint64_t> ShapeHashes(const std::vector<GeneralNode>& nodes) {
    const auto mix = [](std::uint64_t h, std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
        return h * 0xBF58476D1CE4E5B9u;
    };
    std::vector<std::uint64_t> hashes(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GeneralNode& node = nodes[i];
        std::uint64_t h = mix(static_cast<std::uint64_t>(node.kind) + 1, node.exponent);
        for (const std::uint8_t d : node.digits) h = mix(h, d);
        if (node.left >= 0) h = mix(h, hashes[static_cast<std::size_t>(node.left)]);
        if (node.right >= 0) h = mix(h, hashes[static_cast<std::size_t>(node.right)]);
        hashes[i] = h;
    }
    return hashes;
}

// Whether two nodes are equal in shape, walked side by side without recursion.
bool SameShape(const std::vector<GeneralNode>& nodes, int a, int b) {
    std::vector<std::pair<int, int>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x == y) continue;
        if (x < 0 || y < 0) return false;
        const GeneralNode& p = nodes[static_cast<std::size_t>(x)];
        const GeneralNode& q = nodes[static_cast<std::size_t>(y)];
        if (p.kind != q.kind || p.exponent != q.exponent || p.digits != q.digits) return false;
        pending.emplace_back(p.left, q.left);
        pending.emplace_back(p.right, q.right);
    }
    return true;
}

// The puzzle's equations with each repeat dropped (equal as written, spaces
// and parentheses aside), and the nodes those left use, renumbered in the
// same order. A repeat checks nothing its first copy does not, so the search
// and its answers stay the same; a system of 65,535 copies of one equation
// plans, holds and checks one. The nodes are the puzzle's, copied, or
// `owned`, the puzzle's own handed over, which are moved down in place: a
// huge system is then never held twice.
std::vector<GeneralNode> DistinctEquations(const GeneralPuzzle& puzzle, std::vector<GeneralNode>* owned,
                                           std::vector<GeneralPuzzle::Equation>& equations) {
    using Equation = GeneralPuzzle::Equation;
    const std::vector<GeneralNode>& nodes = owned != nullptr ? *owned : puzzle.Nodes();
    const std::vector<Equation>& all = puzzle.Equations();
    if (all.size() == 1) {
        equations = all;
        return owned != nullptr ? std::move(*owned) : nodes;
    }
    std::vector<bool> kept(all.size(), true);
    {
        const std::vector<std::uint64_t> hashes = ShapeHashes(nodes);
        std::vector<std::pair<std::uint64_t, std::size_t>> byHash;
        byHash.reserve(all.size());
        for (std::size_t e = 0; e < all.size(); ++e) {
            const std::uint64_t h = hashes[static_cast<std::size_t>(all[e].left)] * 31 +
                                    hashes[static_cast<std::size_t>(all[e].right)] * 7 +
                                    static_cast<std::uint64_t>(all[e].relation);
            byHash.emplace_back(h, e);
        }
        std::sort(byHash.begin(), byHash.end());
        for (std::size_t first = 0; first < byHash.size();) {
            std::size_t last = first;
            while (last < byHash.size() && byHash[last].first == byHash[first].first) ++last;
            // Each one against the earlier ones kept: almost always the first.
            for (std::size_t i = first + 1; i < last; ++i) {
                const Equation& equation = all[byHash[i].second];
                for (std::size_t j = first; j < i; ++j) {
                    const Equation& earlier = all[byHash[j].second];
                    if (!kept[byHash[j].second] || earlier.relation != equation.relation) continue;
                    if (SameShape(nodes, earlier.left, equation.left) && SameShape(nodes, earlier.right, equation.right)) {
                        kept[byHash[i].second] = false;
                        break;
                    }
                }
            }
            first = last;
        }
    }
    constexpr int kUnused = -1, kUsed = -2;
    std::vector<int> index(nodes.size(), kUnused);
    for (std::size_t e = 0; e < all.size(); ++e)
        if (kept[e]) index[static_cast<std::size_t>(all[e].left)] = index[static_cast<std::size_t>(all[e].right)] = kUsed;
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (index[i] == kUnused) continue;
        if (nodes[i].left >= 0) index[static_cast<std::size_t>(nodes[i].left)] = kUsed;
        if (nodes[i].right >= 0) index[static_cast<std::size_t>(nodes[i].right)] = kUsed;
    }
    int size = 0;
    for (int& at : index)
        if (at != kUnused) at = size++;
    const auto renumber = [&index](GeneralNode& node) {
        if (node.left >= 0) node.left = index[static_cast<std::size_t>(node.left)];
        if (node.right >= 0) node.right = index[static_cast<std::size_t>(node.right)];
    };
    std::vector<GeneralNode> used;
    if (owned != nullptr) {
        // Each node moves to a place at or below its own, already vacated.
        for (std::size_t i = 0; i < owned->size(); ++i) {
            if (index[i] == kUnused) continue;
            GeneralNode& node = (*owned)[static_cast<std::size_t>(index[i])];
            if (static_cast<std::size_t>(index[i]) != i) node = std::move((*owned)[i]);
            renumber(node);
        }
        owned->resize(static_cast<std::size_t>(size));
        owned->shrink_to_fit();
        used = std::move(*owned);
    } else {
        used.reserve(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (index[i] != kUnused) renumber(used.emplace_back(nodes[i]));
    }
    for (std::size_t e = 0; e < all.size(); ++e)
        if (kept[e])
            equations.push_back({index[static_cast<std::size_t>(all[e].left)], index[static_cast<std::size_t>(all[e].right)],
                                 all[e].relation});
    return used;
}

// Each equation folded to weights by letter, where it is a sum that fits.
struct Folded {
    bool linear = false;
    std::vector<std::int64_t> weight;
    std::int64_t constant = 0;
    bool wide = false;  // fits 128 bits, not 64
    std::vector<__int128> wideWeight;
    __int128 wideConstant = 0;
};

class Planner {
public:
    // `owned`: the puzzle's nodes, handed over to be planned from in place.
    Planner(const GeneralPuzzle& puzzle, Plan::Order order, std::vector<GeneralNode>* owned = nullptr)
        : puzzle_(puzzle),
          orderAsked_(order),
          powers_(ColumnPowers(puzzle.Base())),
          lone_(puzzle.Equations().size() == 1),
          plan_(Expression({}, puzzle.Base(), powers_.back())) {
        plan_.base = puzzle.Base();
        plan_.letters = static_cast<int>(puzzle.Letters().size());
        // Before the nodes are renumbered: the puzzle's equations name them.
        ReadLetters(owned != nullptr ? *owned : puzzle.Nodes());
        plan_.expression = Expression(DistinctEquations(puzzle, owned, equations_), puzzle.Base(), powers_.back());
    }

    Plan Make() {
        FoldEquations();
        ChooseOrder();
        ChooseArithmetic();
        PlanDepths();
        assert(plan_.depths.size() == static_cast<std::size_t>(plan_.letters));
        plan_.equations = std::move(equations_);
        return std::move(plan_);
    }

private:
    std::size_t Count() const { return static_cast<std::size_t>(plan_.letters); }
    const GeneralNode& Node(int node) const { return plan_.expression.Node(node); }

    // Where each letter stands: its lowest column, its nearest place to the
    // start of a word, whether it begins one, how often it appears, counting
    // every equation as written (a repeat shares the nodes of its first copy).
    void ReadLetters(const std::vector<GeneralNode>& nodes) {
        const std::size_t count = Count();
        lowestColumn_.assign(count, kNoColumn);
        fromLeft_.assign(count, kNoColumn);
        occurrences_.assign(count, 0);
        std::vector<bool> leading(count, false);
        std::vector<int> pending;
        for (const GeneralPuzzle::Equation& equation : puzzle_.Equations()) {
            pending.assign({equation.left, equation.right});
            while (!pending.empty()) {
                const GeneralNode& node = nodes[static_cast<std::size_t>(pending.back())];
                pending.pop_back();
                if (node.left >= 0) pending.push_back(node.left);
                if (node.right >= 0) pending.push_back(node.right);
                if (node.kind == Kind::Word) ReadWord(node, leading);
            }
        }
        for (std::size_t letter = 0; letter < count; ++letter) plan_.letterLowest.push_back(leading[letter] ? 1 : 0);
    }

    void ReadWord(const GeneralNode& word, std::vector<bool>& leading) {
        const int length = static_cast<int>(word.digits.size());
        for (int i = 0; i < length; ++i) {
            const std::uint8_t letter = word.digits[static_cast<std::size_t>(i)];
            lowestColumn_[letter] = std::min(lowestColumn_[letter], length - 1 - i);
            fromLeft_[letter] = std::min(fromLeft_[letter], i);
            ++occurrences_[letter];
        }
        if (!puzzle_.Options().leadingZeros) leading[word.digits.front()] = true;
    }

    // A lone equation's fold chooses the order and the arithmetic; a system's
    // are made one at a time as its depths are planned, so that they are
    // never all held at once.
    void FoldEquations() {
        if (lone_) folded_ = Fold(equations_.front());
    }

    Folded Fold(const GeneralPuzzle::Equation& equation) const {
        const int base = plan_.base;
        Folded fold;
        if (equation.relation != GeneralPuzzle::Relation::Equal) return fold;
        {
            std::vector<BigInteger> weights(Count());
            BigInteger constant, one, minusOne;
            mpz_set_si(one.get(), 1);
            mpz_set_si(minusOne.get(), -1);
            if (!plan_.expression.FoldLinear(equation.left, one, weights, constant) ||
                !plan_.expression.FoldLinear(equation.right, minusOne, weights, constant))
                return fold;
            BigInteger reach;
            mpz_abs(reach.get(), constant.get());
            for (const BigInteger& weight : weights) {
                BigInteger term;
                mpz_abs(term.get(), weight.get());
                mpz_addmul_ui(reach.get(), term.get(), static_cast<unsigned long>(base - 1));
            }
            if (mpz_cmp_si(reach.get(), kLinearLimit) >= 0) {
                if (mpz_sizeinbase(reach.get(), 2) > kWideBits) return fold;
                fold.wide = true;
                for (const BigInteger& weight : weights) fold.wideWeight.push_back(weight.ToInt128());
                fold.wideConstant = constant.ToInt128();
                return fold;
            }
            fold.linear = true;
            for (const BigInteger& weight : weights) fold.weight.push_back(mpz_get_si(weight.get()));
            fold.constant = mpz_get_si(constant.get());
        }
        return fold;
    }

    // One sum alone takes its letters heaviest first, where the reach of the
    // rest cuts off most digits; otherwise the letters go from the units column
    // up, so that the equations can be checked modulo base^j, and within a
    // column those nearest the start of a word first, which narrow the sides'
    // ranges most, then those in most places; a lone equation with a wide tens
    // column goes from the start of its words (kWideTensColumn).
    void ChooseOrder() {
        const std::size_t count = Count();
        order_.resize(count);
        std::iota(order_.begin(), order_.end(), 0);
        const std::vector<int>& lowestColumn = lowestColumn_;
        const std::vector<int>& fromLeft = fromLeft_;
        const std::vector<int>& occurrences = occurrences_;
        if (lone_ && folded_.linear) {
            const std::vector<std::int64_t>& weight = folded_.weight;
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
                return std::abs(weight[static_cast<std::size_t>(a)]) > std::abs(weight[static_cast<std::size_t>(b)]);
            });
        } else if (lone_ && folded_.wide) {
            const std::vector<__int128>& weight = folded_.wideWeight;
            const auto magnitude = [&](int a) {
                const __int128 w = weight[static_cast<std::size_t>(a)];
                return w < 0 ? -w : w;
            };
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return magnitude(a) > magnitude(b); });
        } else if (lone_ &&
                   (orderAsked_ == Plan::Order::Chosen
                        ? std::count(lowestColumn.begin(), lowestColumn.end(), 1) >= tunables::kWideTensColumn
                        : orderAsked_ == Plan::Order::FromWordStarts)) {
            boundingLetters_ = kNoColumn;
            plan_.fromWordStarts = true;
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
        plan_.ordersComparable = lone_ && !folded_.linear && !folded_.wide;
        depthOf_.resize(count);
        plan_.depths.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const auto letter = static_cast<std::size_t>(order_[k]);
            depthOf_[letter] = static_cast<int>(k);
            plan_.depths[k].letter = order_[k];
            plan_.depths[k].lowest = plan_.letterLowest[letter];
            lowestByDepth_.push_back(plan_.letterLowest[letter]);
        }
    }

    // A sum alone runs on the search made for it, in 64 or 128 bits; anything
    // else on the general search.
    void ChooseArithmetic() {
        if (lone_ && folded_.wide)
            plan_.strategy = Plan::Strategy::Wide;
        else if (lone_ && folded_.linear)
            plan_.strategy = Plan::Strategy::Narrow;
        else
            plan_.strategy = Plan::Strategy::General;
    }

    void PlanDepths() {
        const std::size_t count = Count();
        const int base = plan_.base;
        // Columns whose letters all have digits after each depth: the lowest
        // column of the letters still to come.
        std::vector<int> columnsDone(count, kNoColumn);
        for (std::size_t k = count; k-- > 1;)
            columnsDone[k - 1] = std::min(columnsDone[k], lowestColumn_[static_cast<std::size_t>(order_[k])]);
        for (std::size_t k = 0; k < count; ++k) plan_.depths[k].columnsDone = columnsDone[k];
        for (const std::uint64_t power : powers_) plan_.moduli.emplace_back(power);
        for (int unit = 0; unit < base; ++unit) {
            const int divisor = std::gcd(unit, base), stride = base / divisor;
            plan_.stride.push_back(static_cast<std::int8_t>(stride));
            const auto inverse = static_cast<int>(NarrowSearch::Inverse(unit / divisor % stride, stride));
            for (int constant = 0; constant < base; ++constant) {
                const int need = (stride - constant / divisor % stride) % stride;
                plan_.firstDigit.push_back(
                    static_cast<std::int8_t>(constant % divisor != 0 ? -1 : need * inverse % stride));
            }
        }

        if (plan_.strategy == Plan::Strategy::Wide) {
            std::vector<__int128> byDepth(count);
            for (std::size_t k = 0; k < count; ++k)
                byDepth[k] = folded_.wideWeight[static_cast<std::size_t>(order_[k])];
            plan_.wide.constant = folded_.wideConstant;
            if (!WideSearch::Plan(byDepth, plan_.wide.constant, lowestByDepth_, base, plan_.wide.steps) ||
                RefutedByLowColumns(folded_))
                plan_.strategy = Plan::Strategy::Impossible;
            return;
        }
        for (const GeneralPuzzle::Equation& equation : equations_) {
            if (plan_.strategy == Plan::Strategy::Impossible) return;  // nothing more is searched
            const Folded fold = lone_ ? std::move(folded_) : Fold(equation);
            if (fold.linear) {
                std::vector<std::int64_t> byDepth(count);
                for (std::size_t k = 0; k < count; ++k) byDepth[k] = fold.weight[static_cast<std::size_t>(order_[k])];
                if (lone_ || !SeenLinear(byDepth, fold.constant)) AddLinear(byDepth, fold.constant);
            } else {
                const int index = AddExact(equation.left, equation.right, equation.relation);
                const bool cleared = equation.relation == GeneralPuzzle::Relation::Equal &&
                                     !plan_.expression.HasRounding(equation.left) &&
                                     !plan_.expression.HasRounding(equation.right);
                if (cleared && !plan_.exact[static_cast<std::size_t>(index)].modular)
                    AddCleared(plan_.exact[static_cast<std::size_t>(index)].left,
                               plan_.exact[static_cast<std::size_t>(index)].right);
            }
        }

        // A column's last letter picked by residue passes that column's check by
        // construction, unless a linear equation picks its digits instead.
        for (std::size_t k = 0; k < count; ++k) {
            Plan::Depth& depth = plan_.depths[k];
            const int picker = depth.residuePick;
            if (picker < 0 || depth.chooser >= 0) continue;
            if (Capped(static_cast<int>(k)) != depth.pickColumn + 1) continue;
            depth.modular.erase(std::find(depth.modular.begin(), depth.modular.end(), picker));
        }
        PlanWordRanges();
    }

    // Whether the lowest columns alone admit no digits: the sum modulo
    // base^j, over every assignment of the few letters those columns hold.
    // The heaviest-first search of a sum past 64 bits gives its low columns
    // their digits last, so a puzzle its units refute could otherwise run for
    // hours (eWDQsLVrVrrr - qeTGfMVrVrrr = xQnMGeVrVrrr in base 36: r - r = r
    // makes r 0 and then V 0 too).
    bool RefutedByLowColumns(const Folded& fold) const {
        const int base = plan_.base;
        __int128 modulus = 1;
        std::vector<int> letters;
        for (int columns = 1;; ++columns) {
            if (modulus > (__int128{1} << 62) / base) return false;
            modulus *= base;
            for (int letter = 0; letter < plan_.letters; ++letter)
                if (lowestColumn_[static_cast<std::size_t>(letter)] == columns - 1) letters.push_back(letter);
            if (letters.size() > tunables::kMostLowColumnLetters) return false;
            const auto reduce = [&](__int128 x) { return static_cast<std::int64_t>((x % modulus + modulus) % modulus); };
            std::vector<std::int64_t> weights;
            for (const int letter : letters) weights.push_back(reduce(fold.wideWeight[static_cast<std::size_t>(letter)]));
            const auto m = static_cast<std::int64_t>(modulus);
            // Depth by depth over those letters, each sum kept below m.
            const auto solvable = [&](const auto& self, std::size_t at, std::uint64_t used, std::int64_t sum) -> bool {
                if (at == letters.size()) return sum == 0;
                const auto letter = static_cast<std::size_t>(letters[at]);
                for (int digit = plan_.letterLowest[letter]; digit < base; ++digit)
                    if (!(used >> digit & 1) &&
                        self(self, at + 1, used | std::uint64_t{1} << digit,
                             static_cast<std::int64_t>((static_cast<__int128>(weights[at]) * digit + sum) % m)))
                        return true;
                return false;
            };
            if (!solvable(solvable, 0, 0, reduce(fold.wideConstant))) return true;
        }
    }

    // The most columns the checks use after a depth (0 before the first).
    int Capped(int k) const {
        return k < 0 ? 0
                     : std::min(plan_.depths[static_cast<std::size_t>(k)].columnsDone,
                                static_cast<int>(powers_.size()) - 1);
    }

    // Whether a linear equation of these weights by depth and this constant
    // is planned already (a repeat in other words: B + A = C after A + B = C);
    // if not, it is recorded as planned.
    bool SeenLinear(const std::vector<std::int64_t>& weight, std::int64_t constant) {
        std::uint64_t hash = static_cast<std::uint64_t>(constant);
        const std::size_t start = linearTerms_.size();
        linearTerms_.push_back(constant);
        for (std::size_t k = 0; k < weight.size(); ++k) {
            if (weight[k] == 0) continue;
            linearTerms_.push_back(static_cast<std::int64_t>(k));
            linearTerms_.push_back(weight[k]);
            hash = (hash ^ static_cast<std::uint64_t>(weight[k]) ^ (std::uint64_t{k} << 48)) * 0x9E3779B97F4A7C15u;
        }
        const std::span<const std::int64_t> terms(linearTerms_.begin() + static_cast<std::ptrdiff_t>(start),
                                                  linearTerms_.end());
        const auto [from, to] = linearByHash_.equal_range(hash);
        for (auto it = from; it != to; ++it) {
            const std::size_t index = it->second;
            const std::size_t end = index + 1 < linearStart_.size() ? linearStart_[index + 1] : start;
            const std::span<const std::int64_t> earlier(linearTerms_.begin() + static_cast<std::ptrdiff_t>(linearStart_[index]),
                                                        linearTerms_.begin() + static_cast<std::ptrdiff_t>(end));
            if (std::equal(terms.begin(), terms.end(), earlier.begin(), earlier.end())) {
                linearTerms_.resize(start);
                return true;
            }
        }
        linearByHash_.emplace(hash, linearStart_.size());
        linearStart_.push_back(start);
        return false;
    }

    void AddLinear(const std::vector<std::int64_t>& weight, std::int64_t constant) {
        Plan::Linear<std::int64_t> linear;
        linear.constant = constant;
        if (!NarrowSearch::Plan(weight, constant, lowestByDepth_, plan_.base, linear.steps)) {
            plan_.strategy = Plan::Strategy::Impossible;
            return;
        }
        const int index = static_cast<int>(plan_.linear.size());
        for (std::size_t k = 0; k < linear.steps.size(); ++k) {
            const NarrowSearch::Step& step = linear.steps[k];
            if (step.weight == 0) continue;
            Plan::Depth& depth = plan_.depths[k];
            depth.activeLinear.push_back(index);
            depth.activeSteps.emplace_back(step);
            const bool closes = step.pick == NarrowSearch::Pick::Last;
            const bool chosenCloses = depth.chooser >= 0 && depth.chooserStep.pick == NarrowSearch::Pick::Last;
            if ((closes && !chosenCloses) || (step.pick == NarrowSearch::Pick::Residue && depth.chooser < 0)) {
                depth.chooser = index;
                depth.chooserStep = step;
            }
        }
        // The general search reads each depth's steps of the equations active
        // there; the full list (equations x depths, most unused) serves a sum
        // alone only.
        if (plan_.strategy != Plan::Strategy::Narrow) std::vector<NarrowSearch::Step>().swap(linear.steps);
        plan_.linear.push_back(std::move(linear));
    }

    // With a quotient inside, an equation is checked only once its letters all
    // have digits. Its sides cleared of quotients, ln / ld = rn / rd, give
    // ln * rd = rn * ld, which holds whenever it does and can be checked column
    // by column and by ranges: it joins as an equation of its own.
    void AddCleared(int left, int right) {
        Expression& expression = plan_.expression;
        const std::size_t before = expression.Size();
        const auto [ln, ld] = expression.Clear(left);
        const auto [rn, rd] = expression.Clear(right);
        const int clearedLeft = expression.Make(Kind::Multiply, ln, rd);
        const int clearedRight = expression.Make(Kind::Multiply, rn, ld);
        if (expression.Cost(clearedLeft) + expression.Cost(clearedRight) > tunables::kMostCost) {
            expression.Truncate(before);
            return;
        }
        AddExact(clearedLeft, clearedRight, GeneralPuzzle::Relation::Equal);
    }

    // n / d = r holds exactly when n = r * d and d is not 0: the product can
    // be checked column by column, the quotient cannot.
    void MoveQuotients(Plan::Exact& equation, int& from, int& to) {
        while (Node(from).kind == Kind::Divide) {
            const GeneralNode quotient = Node(from);
            GeneralNode product;
            product.kind = Kind::Multiply;
            product.left = to;
            product.right = quotient.right;
            product.column = quotient.column;
            to = plan_.expression.Append(product);
            equation.nonZero.push_back(quotient.right);
            from = quotient.left;
        }
    }

    // The exact equation's index.
    // A comparison other than = is checked exactly and by ranges only.
    int AddExact(int left, int right, GeneralPuzzle::Relation relation) {
        using Relation = GeneralPuzzle::Relation;
        const Expression& expression = plan_.expression;
        Plan::Exact equation;
        equation.relation = relation;
        const bool equal = relation == Relation::Equal;
        if (equal) {
            MoveQuotients(equation, left, right);
            if (!expression.HasQuotient(left)) MoveQuotients(equation, right, left);
        }
        equation.left = left;
        equation.right = right;
        equation.modular = equal && !expression.HasQuotient(left) && !expression.HasQuotient(right);
        equation.monomial = equal && expression.CollectFactors(left, equation.leftFactors) &&
                            expression.CollectFactors(right, equation.rightFactors);
        std::vector<int> letters;
        expression.CollectLetters(left, letters);
        expression.CollectLetters(right, letters);
        for (const int letter : letters)
            equation.complete = std::max(equation.complete, depthOf_[static_cast<std::size_t>(letter)]);
        equation.leftProgram = MakeProgram(left);
        equation.rightProgram = MakeProgram(right);
        equation.scaledRanges = std::max(MostBits(equation.leftProgram), MostBits(equation.rightProgram)) > kPlainBits;
        for (const int divisor : equation.nonZero) equation.nonZeroPrograms.push_back(MakeProgram(divisor));
        const int index = static_cast<int>(plan_.exact.size());
        plan_.exact.push_back(std::move(equation));
        const Plan::Exact& added = plan_.exact.back();
        if (added.complete < 0) {
            plan_.letterless.push_back(index);
            return index;
        }
        plan_.depths[static_cast<std::size_t>(added.complete)].complete.push_back(index);
        if (added.monomial) PlanQuotients(index);
        for (int k = 0; k < added.complete && relation != Relation::NotEqual; ++k)
            if (fromLeft_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])] < boundingLetters_)
                plan_.depths[static_cast<std::size_t>(k)].bounded.push_back(index);
        if (added.modular) PlanColumns(index);
        return index;
    }

    // Ranges in plain doubles stay finite, products of two included, below
    // this many bits.
    static constexpr double kPlainBits = 400;

    // The most bits a value of the program can have, whatever the digits.
    double MostBits(Plan::Program program) const {
        std::vector<double> stack;
        double most = 0;
        const double digitBits = std::log2(plan_.base);
        for (const int node : plan_.Of(program)) {
            const GeneralNode& n = Node(node);
            double bits = 0;
            if (n.kind == Kind::Word || n.kind == Kind::Constant) {
                bits = static_cast<double>(n.digits.size()) * digitBits + 1;
            } else if (n.kind == Kind::Power) {
                bits = stack.back() * std::max(1u, n.exponent);
                stack.pop_back();
            } else {
                const double b = stack.back();
                stack.pop_back();
                const double a = stack.back();
                stack.pop_back();
                bits = n.kind == Kind::Multiply ? a + b : n.kind == Kind::Remainder ? b : std::max(a, b) + 1;
            }
            stack.push_back(bits);
            most = std::max(most, bits);
        }
        return most;
    }

    Plan::Program MakeProgram(int root) {
        Plan::Program program;
        program.begin = static_cast<std::uint32_t>(plan_.programs.size());
        const std::vector<int> order = plan_.expression.PostOrder(root);
        plan_.programs.insert(plan_.programs.end(), order.begin(), order.end());
        program.end = static_cast<std::uint32_t>(plan_.programs.size());
        return program;
    }

    // Where one side of a product equation is known before the other, and
    // where the last letter is read off the quotient.
    void PlanQuotients(int index) {
        const Plan::Exact& equation = plan_.exact[static_cast<std::size_t>(index)];
        plan_.factorComplete.resize(plan_.expression.Size(), -1);
        const auto sideComplete = [&](const std::vector<int>& factors) {
            int complete = -1;
            for (const int factor : factors) {
                int last = -1;
                if (Node(factor).kind == Kind::Word)
                    for (const std::uint8_t letter : Node(factor).digits) last = std::max(last, depthOf_[letter]);
                plan_.factorComplete[static_cast<std::size_t>(factor)] = last;
                complete = std::max(complete, last);
            }
            return complete;
        };
        const int leftDone = sideComplete(equation.leftFactors), rightDone = sideComplete(equation.rightFactors);
        for (int k = std::min(leftDone, rightDone); k < std::max(leftDone, rightDone); ++k)
            if (k >= 0) plan_.depths[static_cast<std::size_t>(k)].quotients.push_back({index, leftDone <= k});
        // The equation's last letter, alone in one word of a side whose other
        // factors and the other side are known by then, is read off the quotient.
        const int last = equation.complete;
        if (std::max(leftDone, rightDone) == last && std::min(leftDone, rightDone) < last && last > 0) {
            const bool leftKnown = leftDone < last;
            int open = -1, opened = 0;
            for (const int factor : leftKnown ? equation.rightFactors : equation.leftFactors)
                if (plan_.factorComplete[static_cast<std::size_t>(factor)] == last) open = factor, ++opened;
            const SymbolString& openLetters = Node(open).digits;
            const auto letter = static_cast<std::uint8_t>(order_[static_cast<std::size_t>(last)]);
            int place = -1;
            for (std::size_t i = 0; i < openLetters.size(); ++i)
                if (openLetters[i] == letter) place = static_cast<int>(openLetters.size() - 1 - i);
            Plan::QuotientPick& pick = plan_.depths[static_cast<std::size_t>(last)].quotientPick;
            if (opened == 1 && place >= 0 && pick.equation < 0) pick = {index, leftKnown, open, place};
        }
    }

    // Where the equation is checked modulo base^j, where a letter's digits
    // are picked by residue, and where its words' low digits join.
    void PlanColumns(int index) {
        const Plan::Exact& equation = plan_.exact[static_cast<std::size_t>(index)];
        for (int k = 0; k < equation.complete; ++k)
            if (Capped(k) > Capped(k - 1)) {
                Plan::Depth& depth = plan_.depths[static_cast<std::size_t>(k)];
                depth.modular.push_back(index);
                if (depth.residuePick < 0 && Capped(k - 1) >= 1) {
                    depth.residuePick = index;
                    depth.pickColumn = Capped(k - 1);
                }
            }
        std::vector<int> words;
        plan_.expression.CollectWords(equation.left, words);
        plan_.expression.CollectWords(equation.right, words);
        for (const int word : words) {
            if (lowWords_.size() <= static_cast<std::size_t>(word)) lowWords_.resize(plan_.expression.Size(), false);
            if (lowWords_[static_cast<std::size_t>(word)]) continue;
            lowWords_[static_cast<std::size_t>(word)] = true;
            const SymbolString& wordLetters = Node(word).digits;
            const int length = static_cast<int>(wordLetters.size());
            for (int k = 0; k < plan_.letters; ++k)
                for (int column = Capped(k - 1); column < std::min(Capped(k), length); ++column)
                    plan_.depths[static_cast<std::size_t>(k)].lowDigits.push_back(
                        {word, wordLetters[static_cast<std::size_t>(length - 1 - column)],
                         powers_[static_cast<std::size_t>(column)]});
        }
    }

    // Each word's range before any digit, and where each depth's letter
    // narrows it.
    // Only the words of exact equations have ranges: the search compares no
    // other, and a system of sums keeps none.
    void PlanWordRanges() {
        const std::size_t count = Count();
        const int base = plan_.base;
        if (plan_.exact.empty()) return;
        plan_.wordRanges.assign(plan_.expression.Size(), {});
        std::vector<bool> ranged(plan_.expression.Size(), false);
        for (const int node : plan_.programs) ranged[static_cast<std::size_t>(node)] = true;
        std::vector<double> placesAt(count + 1), openAfter(count + 1);  // by depth, for each word in turn
        std::vector<bool> seen(count);
        // Each depth's occurrences counted first, so that a huge system's lists
        // are made to size rather than grown by doubling.
        std::vector<std::size_t> perDepth(count, 0);
        for (std::size_t node = 0; node < plan_.expression.Size(); ++node) {
            const GeneralNode& word = Node(static_cast<int>(node));
            if (word.kind != Kind::Word || !ranged[node]) continue;
            std::fill(seen.begin(), seen.end(), false);
            for (const std::uint8_t letter : word.digits) {
                const auto depth = static_cast<std::size_t>(depthOf_[letter]);
                perDepth[depth] += seen[depth] ? 0 : 1;
                seen[depth] = true;
            }
        }
        for (std::size_t k = 0; k < count; ++k) plan_.depths[k].occurrences.reserve(perDepth[k]);
        for (std::size_t node = 0; node < plan_.expression.Size(); ++node) {
            const GeneralNode& word = Node(static_cast<int>(node));
            if (word.kind != Kind::Word || !ranged[node]) continue;
            Plan::WordRange& range = plan_.wordRanges[node];
            std::fill(placesAt.begin(), placesAt.end(), 0.0);
            const std::size_t length = word.digits.size();
            if (static_cast<double>(length) * std::log2(base) <= kScaledBits) {
                double place = 1;
                for (std::size_t i = length; i-- > 0;) {
                    placesAt[static_cast<std::size_t>(depthOf_[word.digits[i]])] += place;
                    range.leadingPlace = place;
                    place *= base;
                }
            } else {
                // From the leading place down, scaled so that it stays finite;
                // the lowest places may round to 0, far below the slack.
                BigInteger leading;
                mpz_ui_pow_ui(leading.get(), static_cast<unsigned long>(base), length - 1);
                long exponent = 0;
                const double mantissa = mpz_get_d_2exp(&exponent, leading.get());
                range.scale = static_cast<std::int32_t>(exponent - kScaleHeadroom);
                range.leadingPlace = std::ldexp(mantissa, kScaleHeadroom);
                double place = range.leadingPlace;
                for (std::size_t i = 0; i < length; ++i) {
                    placesAt[static_cast<std::size_t>(depthOf_[word.digits[i]])] += place;
                    place /= base;
                }
            }
            openAfter[count] = 0;
            for (std::size_t k = count; k-- > 0;) openAfter[k] = openAfter[k + 1] + placesAt[k + 1];
            range.open = openAfter[0] + placesAt[0];
            // One entry a letter of the word, its places summed: a long word
            // of few letters costs a few entries a digit tried, not its length.
            std::fill(seen.begin(), seen.end(), false);
            for (std::size_t i = word.digits.size(); i-- > 0;) {
                const auto depth = static_cast<std::size_t>(depthOf_[word.digits[i]]);
                if (seen[depth]) continue;
                seen[depth] = true;
                const bool leading = depthOf_[word.digits.front()] == static_cast<int>(depth);
                plan_.depths[depth].occurrences.push_back({placesAt[depth], openAfter[depth], static_cast<int>(node), leading});
            }
            range.leadingOpen = plan_.letterLowest[word.digits.front()] != 0;
        }
    }

    const GeneralPuzzle& puzzle_;
    const Plan::Order orderAsked_;
    std::vector<std::uint64_t> powers_;  // base^j, as the moduli
    std::vector<GeneralPuzzle::Equation> equations_;  // each once, over the plan's nodes
    const bool lone_;                // one equation, as written
    Plan plan_;
    std::vector<int> lowestColumn_;  // by letter
    std::vector<int> fromLeft_;      // by letter: its nearest place to the start of a word
    std::vector<int> occurrences_;   // by letter
    Folded folded_;                  // the lone equation's
    // The linear equations planned, by depth, each a run of (depth, weight)
    // for its letters, after its constant: to know one met again.
    std::vector<std::int64_t> linearTerms_;
    std::vector<std::size_t> linearStart_;
    std::unordered_multimap<std::uint64_t, std::size_t> linearByHash_;
    std::vector<int> order_;         // letter at each depth
    std::vector<int> depthOf_;       // by letter
    std::vector<int> lowestByDepth_;
    std::vector<bool> lowWords_;     // by node: a word whose low digits are kept
    int boundingLetters_ = tunables::kBoundingLetters;
};

}  // namespace

GeneralPlan MakePlan(const GeneralPuzzle& puzzle, GeneralPlan::Order order) { return Planner(puzzle, order).Make(); }

GeneralPlan MakePlan(GeneralPuzzle&& puzzle) {
    std::vector<GeneralNode> nodes = puzzle.TakeNodes();
    return Planner(puzzle, GeneralPlan::Order::Chosen, &nodes).Make();
}
