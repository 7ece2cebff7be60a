/*
 * Turns a byte string into options and a text, parses it, and holds the solver's answers against a
 * second, plain evaluator built on GMP integers. A parsed puzzle first passes CheckShape(), whose
 * guarantees let the later steps index nodes and letters directly. LargestBits() then bounds the
 * size of the numbers, and this bound, the letter count and the text length decide between a
 * comparison with BruteForce() and a replay of the few solutions found under a budget. Both ways
 * go through Holds(), which needs the leading letters collected beforehand and an Evaluator whose
 * values are overwritten for each assignment.
 */
#include "GeneralFuzz.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "General.h"

namespace {

using Kind = GeneralNode::Kind;
using Digits = std::vector<std::uint8_t>;  // by letter

// Puzzles tried under every assignment of digits: few letters, few
// assignments, a short text and values of a bounded size.
constexpr std::size_t kExhaustiveLetters = 6;
// Base 10 stays under this with four letters, 10 * 9 * 8 * 7 = 5040 assignments, but not with
// five, which make 30240.
constexpr double kExhaustiveAssignments = 20000;
constexpr std::size_t kExhaustiveText = 200;
// Bounds the cost of one evaluation, which the letter and text limits do not: A ^ '999' in base 10
// is short and has one letter, yet counts about 4318 bits.
constexpr double kExhaustiveBits = 2048;
// Reported solutions of a larger puzzle are checked when its values stay this small.
constexpr double kCheckedBits = 1 << 18;
// A larger puzzle's search stops after this many solutions, or at its first
// progress report (some hundred thousand steps).
constexpr std::uint64_t kBudgetSolutions = 8;
// The first byte's values from which the base is 10.
constexpr int kBaseChoices = GeneralOptions::kMaxBase - GeneralOptions::kMinBase + 1;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "general engine invariant broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// Operands in range, exponents constant, letters and digits within the puzzle's.
void CheckShape(const GeneralPuzzle& puzzle, std::size_t textLength) {
    const std::vector<GeneralNode>& nodes = puzzle.Nodes();
    const std::u32string& letters = puzzle.Letters();
    Check(letters.size() <= static_cast<std::size_t>(puzzle.Base()), "more letters than digits");
    for (std::size_t i = 0; i < letters.size(); ++i)
        Check(letters.find(letters[i]) == i, "a letter listed twice");
    Check(!puzzle.Equations().empty(), "a puzzle without equations");
    const auto inRange = [&](int node) { return node >= 0 && static_cast<std::size_t>(node) < nodes.size(); };
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations())
        Check(inRange(equation.left) && inRange(equation.right), "an equation's side out of range");
    for (const GeneralNode& node : nodes) {
        switch (node.kind) {
        case Kind::Word:
            // LeadingLetters() takes the front of a word's digits, which needs at least one.
            Check(!node.digits.empty(), "an empty word");
            for (const std::uint8_t letter : node.digits) Check(letter < letters.size(), "a letter index out of range");
            break;
        case Kind::Constant:
            Check(!node.digits.empty(), "an empty constant");
            for (const std::uint8_t digit : node.digits) Check(digit < puzzle.Base(), "a constant's digit outside the base");
            break;
        default:
            Check(inRange(node.left) && inRange(node.right), "an operand out of range");
            // The range check before this has already aborted on a bad index, so the exponent's
            // node can be looked up. LargestBits() relies on its being a constant, as it reads its
            // digits as a number.
            if (node.kind == Kind::Power)
                Check(nodes[static_cast<std::size_t>(node.right)].kind == Kind::Constant, "an exponent that is not a constant");
            break;
        }
        Check(node.column >= 1 && static_cast<std::size_t>(node.column) <= textLength + 1, "a node's column");
    }
}

// Reads the most significant digit first: 1, 2 in base 16 give 1 * 16 + 2 = 18. No digits give 0.
mpz_class Number(std::span<const std::uint8_t> digits, int base) {
    mpz_class value = 0;
    for (const std::uint8_t d : digits) value = value * base + d;
    return value;
}

// An upper bound on the bits of any node's value under any digits, infinite
// when an operator comes before its operands (the walk below needs them first).
double LargestBits(const GeneralPuzzle& puzzle) {
    const std::vector<GeneralNode>& nodes = puzzle.Nodes();
    const double digitBits = std::log2(puzzle.Base());
    std::vector<double> bits(nodes.size());
    double largest = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GeneralNode& n = nodes[i];
        if (n.kind == Kind::Word || n.kind == Kind::Constant) {
            // Three letters in base 10 count 3 * 3.32 + 1 = 10.97 bits, and the largest value,
            // 999, needs 10.
            bits[i] = static_cast<double>(n.digits.size()) * digitBits + 1;
        } else if (static_cast<std::size_t>(n.left) >= i || static_cast<std::size_t>(n.right) >= i) {
            // Infinity is over both bit limits, so such a puzzle's solutions are never put through
            // the Evaluator, which also needs operands first.
            return std::numeric_limits<double>::infinity();
        } else {
            const double a = bits[static_cast<std::size_t>(n.left)], b = bits[static_cast<std::size_t>(n.right)];
            switch (n.kind) {
            case Kind::Add:
            case Kind::Subtract: bits[i] = std::max(a, b) + 1; break;
            case Kind::Multiply: bits[i] = a + b; break;
            // A quotient by a whole number is no larger than its dividend, and a remainder is
            // smaller than its divisor.
            case Kind::Divide:
            case Kind::FloorDivide: bits[i] = a; break;
            case Kind::Remainder: bits[i] = b; break;
            default:
                // The exponent multiplies the bits: a three-letter word to the '4' counts 10.97 *
                // 4 = 43.9. Exponent 0 is taken as 1, since the result 1 still needs a bit.
                bits[i] = a * std::max(1.0, Number(nodes[static_cast<std::size_t>(n.right)].digits, puzzle.Base()).get_d());
                break;
            }
        }
        // Taken over every node, not just the equations' sides, because a remainder can be small
        // while the number it is taken from is huge.
        largest = std::max(largest, bits[i]);
    }
    return largest;
}

// The exact values of every node, operands first: a node has none when a
// quotient in it is not whole or divides by zero.
class Evaluator {
public:
    explicit Evaluator(const GeneralPuzzle& puzzle)
        : puzzle_(puzzle), values_(puzzle.Nodes().size()), known_(puzzle.Nodes().size()) {}

    void Evaluate(const Digits& digit) {
        const int base = puzzle_.Base();
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const GeneralNode& n = puzzle_.Nodes()[i];
            mpz_class& out = values_[i];
            // Set anew each time, as the assignment before may have left it false.
            known_[i] = true;
            if (n.kind == Kind::Word || n.kind == Kind::Constant) {
                out = 0;
                for (const std::uint8_t d : n.digits) out = out * base + (n.kind == Kind::Word ? digit[d] : d);
                continue;
            }
            const auto l = static_cast<std::size_t>(n.left), r = static_cast<std::size_t>(n.right);
            known_[i] = known_[l] && known_[r];
            // The value left here is the previous assignment's, so values_ may be read only where
            // known_ is true.
            if (!known_[i]) continue;
            const mpz_class& a = values_[l];
            const mpz_class& b = values_[r];
            switch (n.kind) {
            case Kind::Add: out = a + b; break;
            case Kind::Subtract: out = a - b; break;
            case Kind::Multiply: out = a * b; break;
            case Kind::Divide:
                // Zero is ruled out first because GMP counts 0 as divisible by 0. mpz_divexact
                // gives a right result only when the division is exact.
                known_[i] = b != 0 && mpz_divisible_p(a.get_mpz_t(), b.get_mpz_t());
                if (known_[i]) mpz_divexact(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
                break;
            case Kind::FloorDivide:
                known_[i] = b != 0;
                // Rounds down, not towards zero, and the remainder below matches it: -7 by 2 gives
                // -4 and 1.
                if (known_[i]) mpz_fdiv_q(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
                break;
            case Kind::Remainder:
                known_[i] = b != 0;
                if (known_[i]) mpz_fdiv_r(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
                break;
            default:
                // get_ui() would silently drop the higher bits, so the size is tested first. GMP
                // gives 1 for 0 to the power 0.
                Check(b.fits_ulong_p(), "an exponent beyond any size");
                mpz_pow_ui(out.get_mpz_t(), a.get_mpz_t(), b.get_ui());
                break;
            }
        }
    }

    bool Compare(const GeneralPuzzle::Equation& equation) const {
        using Relation = GeneralPuzzle::Relation;
        const auto l = static_cast<std::size_t>(equation.left), r = static_cast<std::size_t>(equation.right);
        // A side without a value fails every relation, != included.
        if (!known_[l] || !known_[r]) return false;
        const int order = cmp(values_[l], values_[r]);
        switch (equation.relation) {
        case Relation::Equal: return order == 0;
        case Relation::NotEqual: return order != 0;
        case Relation::Less: return order < 0;
        case Relation::LessEqual: return order <= 0;
        case Relation::Greater: return order > 0;
        case Relation::GreaterEqual: return order >= 0;
        }
        return false;
    }

private:
    const GeneralPuzzle& puzzle_;
    std::vector<mpz_class> values_;
    std::vector<bool> known_;
};

// The first letters of the words the equations use.
std::vector<std::uint8_t> LeadingLetters(const GeneralPuzzle& puzzle) {
    std::vector<std::uint8_t> leading;
    // An explicit stack keeps deep expressions off the call stack. A letter may be listed several
    // times, which only repeats a test in Holds().
    std::vector<int> pending;
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations()) {
        pending.push_back(equation.left);
        pending.push_back(equation.right);
    }
    while (!pending.empty()) {
        const GeneralNode& n = puzzle.Nodes()[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        if (n.kind == Kind::Word) {
            // A word of one letter counts too, so a lone A cannot be 0 unless leading zeros are
            // allowed.
            leading.push_back(n.digits.front());
        } else if (n.kind != Kind::Constant) {
            pending.push_back(n.left);
            pending.push_back(n.right);
        }
    }
    return leading;
}

bool Holds(const GeneralPuzzle& puzzle, const std::vector<std::uint8_t>& leading, Evaluator& evaluator,
           const Digits& digit) {
    if (!puzzle.Options().leadingZeros)
        for (const std::uint8_t letter : leading)
            if (digit[letter] == 0) return false;
    evaluator.Evaluate(digit);
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations())
        if (!evaluator.Compare(equation)) return false;
    return true;
}

// Every injective assignment of digits that makes the puzzle hold, in order.
std::vector<Digits> BruteForce(const GeneralPuzzle& puzzle, const std::vector<std::uint8_t>& leading) {
    std::vector<Digits> found;
    Evaluator evaluator(puzzle);
    Digits digit(puzzle.Letters().size());
    std::uint64_t used = 0;
    // The lambda takes itself as a parameter to recurse. Digits are tried in ascending order, so
    // found comes out sorted. Without letters, the empty assignment is tested once.
    const auto walk = [&](auto& self, std::size_t letter) -> void {
        if (letter == digit.size()) {
            if (Holds(puzzle, leading, evaluator, digit)) found.push_back(digit);
            return;
        }
        for (int d = 0; d < puzzle.Base(); ++d) {
            if (used >> d & 1) continue;
            used |= std::uint64_t{1} << d;
            digit[letter] = static_cast<std::uint8_t>(d);
            self(self, letter + 1);
            used &= ~(std::uint64_t{1} << d);
        }
    };
    walk(walk, 0);
    return found;
}

void CheckAssignment(const GeneralPuzzle& puzzle, const Digits& digits) {
    Check(digits.size() == puzzle.Letters().size(), "a solution's length");
    std::uint64_t used = 0;
    for (const std::uint8_t d : digits) {
        Check(d < puzzle.Base(), "a solution's digit outside the base");
        Check(!(used >> d & 1), "a digit given to two letters");
        used |= std::uint64_t{1} << d;
    }
}

// The product base * (base - 1) * ... with one factor per letter, kept as a double so that a large
// base with many letters does not overflow. No letters give 1.
double Assignments(int base, std::size_t letters) {
    double count = 1;
    for (std::size_t i = 0; i < letters; ++i) count *= base - static_cast<double>(i);
    return count;
}

}  // namespace

void FuzzGeneralOnce(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16)) return;
    GeneralOptions options;
    const int pick = data[0] & 0x7F;
    options.base = pick < kBaseChoices ? GeneralOptions::kMinBase + pick : 10;
    options.leadingZeros = (data[0] & 0x80) != 0;
    // Latin-1 is already in NFC, as the parser asks.
    const std::u32string text(data + 1, data + size);

    const GeneralParser::Outcome parsed = GeneralParser::Parse(text, options);
    if (!parsed.puzzle) {
        Check(parsed.refusal.column >= 1 && static_cast<std::size_t>(parsed.refusal.column) <= text.size() + 1,
              "a refusal's column outside the text");
        Check(!parsed.refusal.message.empty(), "a refusal without a message");
        return;
    }
    const GeneralPuzzle& puzzle = *parsed.puzzle;
    // Must come first: LeadingLetters() and LargestBits() index the nodes without testing.
    CheckShape(puzzle, text.size());
    const std::vector<std::uint8_t> leading = LeadingLetters(puzzle);
    const double bits = LargestBits(puzzle);

    std::vector<Digits> solutions;
    const auto keep = [&](std::span<const std::uint8_t> digits) {
        solutions.emplace_back(digits.begin(), digits.end());
        return true;
    };
    GeneralSolver solver(puzzle);
    const std::size_t letters = puzzle.Letters().size();
    if (letters <= kExhaustiveLetters && Assignments(puzzle.Base(), letters) <= kExhaustiveAssignments &&
        text.size() <= kExhaustiveText && bits <= kExhaustiveBits) {
        const GeneralSolver::Outcome outcome = solver.Solve({}, keep);
        Check(outcome.complete, "a full search left incomplete");
        Check(outcome.count == solutions.size(), "the count of solutions reported");
        for (const Digits& digits : solutions) CheckAssignment(puzzle, digits);
        // Sorting brings duplicates together for adjacent_find and matches the order of
        // BruteForce(), so the solver may report in any order.
        std::sort(solutions.begin(), solutions.end());
        Check(std::adjacent_find(solutions.begin(), solutions.end()) == solutions.end(), "a solution reported twice");
        Check(solutions == BruteForce(puzzle, leading), "solutions other than every assignment's");
        return;
    }
    // Either limit may cut this search short, so complete is not tested on this path. A NaN
    // fraction fails the check below too.
    const GeneralSolver::Outcome outcome = solver.Solve({kBudgetSolutions}, keep, [](double fraction) {
        Check(fraction >= 0 && fraction <= 1, "a progress fraction outside 0 to 1");
        return false;
    });
    Check(outcome.count == solutions.size(), "the count of solutions reported");
    Check(outcome.count <= kBudgetSolutions, "more solutions than asked for");
    Evaluator evaluator(puzzle);
    for (const Digits& digits : solutions) {
        CheckAssignment(puzzle, digits);
        // Beyond the limit only the form of a solution is checked, since computing its values
        // could take too long.
        if (bits <= kCheckedBits) Check(Holds(puzzle, leading, evaluator, digits), "a reported solution does not hold");
    }
}
