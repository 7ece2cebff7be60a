#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Expression.h"
#include "GeneralPuzzle.h"
#include "LinearSearch.h"

// How a puzzle is searched, worked out once before the search: its equations
// folded, the order its letters get their digits in, the arithmetic each
// check runs in, and what happens at each depth. The search only reads it.

using NarrowSearch = LinearSearch<std::int64_t>;
using WideSearch = LinearSearch<__int128>;

// A column check's modulus, below 2^32 so that the product of two residues
// fits in 64 bits. Remainders by plain division: a reciprocal in its place
// made the multiplications of the cryptator collections no faster (4.63 s
// with it, 4.51 s with division, one thread).
class Modulus {
public:
    explicit Modulus(std::uint64_t value) : value_(value) {}
    std::uint64_t Value() const { return value_; }
    // Most values met are residues already (a word's low columns are kept to
    // the columns checked): those skip the division.
    std::uint64_t Reduce(std::uint64_t x) const { return x < value_ ? x : x % value_; }
    std::uint64_t Divide(std::uint64_t x) const { return x / value_; }

private:
    std::uint64_t value_;
};

struct GeneralPlan {
    // The arithmetic the search runs in, chosen once.
    enum class Strategy {
        Impossible,  // an equation fails whatever the digits
        Narrow,      // one sum alone, in 64 bits, on its own search
        Wide,        // one sum alone, in 128 bits, on its own search
        General,     // the depth-by-depth search below, exact where needed
    };

    // An equation folded to sum(weight[depth] * digit) + constant = 0.
    template <class Integer>
    struct Linear {
        Integer constant = 0;
        std::vector<typename LinearSearch<Integer>::Step> steps;  // by depth
    };

    // The nodes of one side or divisor in the order they are evaluated,
    // operands first (Expression::PostOrder): the search walks a loop, never
    // a recursion, however deep the expression. A range of `programs`.
    struct Program {
        std::uint32_t begin = 0, end = 0;
    };

    // Any other equation: evaluated exactly once all of its letters have
    // digits, and before that checked modulo base^j as the lowest j columns fill.
    struct Exact {
        int left = -1, right = -1;
        Program leftProgram, rightProgram;
        std::vector<Program> nonZeroPrograms;  // one a divisor
        GeneralPuzzle::Relation relation = GeneralPuzzle::Relation::Equal;
        std::vector<int> nonZero;  // divisors moved across the '='
        bool modular = true;       // false when a quotient is left inside
        // Some value may pass 2^400: its ranges are log-scaled (slower).
        bool scaledRanges = false;
        int complete = -1;         // depth at which its last letter gets its digit
        // Both sides products of words and constants: their factors, read
        // without walking the expression.
        bool monomial = false;
        std::vector<int> leftFactors, rightFactors;
    };

    // After a depth at which one side of a product equation has all its
    // digits: its value must be a multiple of the other side's known factors,
    // and when one word is left there, the quotient must spell it.
    struct Quotient {
        int equation;
        bool leftKnown;
    };
    struct QuotientPick {
        int equation = -1;
        bool leftKnown = false;
        int word = -1;   // the one factor still open
        int place = 0;   // where the depth's letter stands in it, from the units
    };

    // A word's value modulo base^j over its lowest j columns, kept as the
    // columns fill: a digit that joins it at a depth.
    struct LowDigit {
        int node;
        int letter;
        std::uint64_t place;
    };

    // A word's range so far: the value of its letters with digits, the sum of
    // the places still open, and whether its first letter, which cannot be
    // 0, is among them.
    // For a word past kScaledBits the three are scaled by 2^-scale.
    // 32 bytes: a scale fits 32 bits for words of millions of digits.
    struct WordRange {
        double known = 0;
        double open = 0;
        double leadingPlace = 0;
        std::int32_t scale = 0;
        bool leadingOpen = false;
    };
    // The doubles first: 24 bytes, not 32.
    struct Occurrence {
        double place;  // the sum of the word's places that hold the letter
        // The sum of the word's places still open after this depth, summed on
        // its own: taking places off a long word's total one by one leaves a
        // rounding error as large as the highest place.
        double openAfter;
        int node;
        bool leading;  // the letter begins the word
    };

    // Of a linear equation's step at a depth, what the general search checks
    // after it: 40 bytes, where the whole step (which picks digits) takes 88;
    // a system of 50,000 sums holds some 400,000.
    struct ActiveStep {
        std::int64_t weight = 0;
        std::int64_t low = 0, high = 0;  // the reach of the weights after this depth
        std::int64_t modulus = 0;        // gcd of the weights after this depth, 0 if none
        bool modulusGrew = false;        // the sum's residue can fail here

        explicit ActiveStep(const NarrowSearch::Step& step)
            : weight(step.weight), low(step.low), high(step.high), modulus(step.modulus), modulusGrew(step.modulusGrew) {}
        bool InReach(std::int64_t sum) const { return sum + low <= 0 && sum + high >= 0; }
    };

    // What happens when the letter of one depth gets its digit.
    struct Depth {
        int letter = -1;
        int lowest = 0;       // its smallest digit: 1 for a letter that begins a word
        int columnsDone = 0;  // columns whose letters all have digits after it
        // The linear equation that picks the digits here (the one it closes,
        // or else one whose residue it settles), or -1 for every free digit.
        int chooser = -1;
        std::vector<int> activeLinear;  // linear equations its letter counts in
        // Their steps at this depth, in the same order: the general search
        // reads no other, so a system keeps a step only where its letter counts,
        // and only what is checked there.
        std::vector<ActiveStep> activeSteps;
        NarrowSearch::Step chooserStep;  // the chooser's step in full
        std::vector<int> modular;       // exact equations checked by residue here
        std::vector<int> complete;      // exact equations whose letters all have digits here
        std::vector<int> bounded;       // exact equations whose ranges are compared here
        std::vector<Quotient> quotients;
        QuotientPick quotientPick;
        // An exact equation whose column `pickColumn` this letter completes.
        // Modulo base^(column + 1) the equation is linear in the letter's digit
        // (a square of it has base^(2 column)), so the digits that keep it form
        // one residue class, found from two evaluations.
        int residuePick = -1;
        int pickColumn = 0;
        std::vector<LowDigit> lowDigits;
        std::vector<Occurrence> occurrences;  // where its letter stands in words
    };

    explicit GeneralPlan(Expression tree) : expression(std::move(tree)) {}

    // The orders a lone equation that is not a sum can take its letters in:
    // the one chosen by its tens column, from the units column up, or from the
    // start of the words with the ranges compared at every letter.
    enum class Order { Chosen, FromUnits, FromWordStarts };

    int base = 10;
    int letters = 0;
    Strategy strategy = Strategy::General;
    bool fromWordStarts = false;  // the order taken
    bool ordersComparable = false;  // a lone equation that is not a sum: either order finds the same
    Expression expression;  // the puzzle's nodes and those made from quotients
    std::vector<GeneralPuzzle::Equation> equations;  // each once, over the expression's nodes
    std::vector<std::uint8_t> letterLowest;  // by letter: 1 for a letter that begins a word
    std::vector<Depth> depths;
    std::vector<Linear<std::int64_t>> linear;  // Narrow (the one sum) and General
    Linear<__int128> wide;                     // Wide
    std::vector<Exact> exact;                  // General
    std::vector<int> letterless;  // exact equations without letters, checked once
    std::vector<int> factorComplete;  // by node: depth at which its letters all have digits
    std::vector<Modulus> moduli;      // base^j, j = 0 up to the largest below 2^32
    // The digits d with unit * d + constant = 0 modulo the base: the first,
    // or -1, by unit * base + constant, and their spacing by unit.
    std::vector<std::int8_t> firstDigit;
    std::vector<std::int8_t> stride;
    std::vector<WordRange> wordRanges;  // by node, before any digit; empty without exact equations
    std::vector<int> programs;          // every Program's nodes

    std::span<const int> Of(Program program) const {
        return std::span<const int>(programs).subspan(program.begin, program.end - program.begin);
    }
};

// Plans a puzzle's search in named steps: fold the equations, choose the
// order, choose the arithmetic, plan the depths.
GeneralPlan MakePlan(const GeneralPuzzle& puzzle, GeneralPlan::Order order = GeneralPlan::Order::Chosen);
// The same in the order chosen, from the puzzle's own nodes, which it takes
// (the puzzle keeps none): a huge system is not held twice while planned.
GeneralPlan MakePlan(GeneralPuzzle&& puzzle);
