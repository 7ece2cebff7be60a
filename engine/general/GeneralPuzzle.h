#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SymbolString.h"

// What a puzzle is read with: its base (2 to 36) and whether a word may begin
// with 0.
struct GeneralOptions {
    static constexpr int kMinBase = 2;
    static constexpr int kMaxBase = 36;

    int base = 10;
    bool leadingZeros = false;
    bool digitsAsLetters = false;  // a digit outside quotes is a symbol like a letter
};

// One node of an equation's expression. Words hold letter indices (into
// GeneralPuzzle::Letters()), constants hold digit values; both most
// significant first. Operators refer to their operands by node index.
struct GeneralNode {
    // Divide is exact division (a remainder makes the assignment fail);
    // FloorDivide and Remainder round the quotient down, so that
    // a = (a // b) * b + a % b with a % b of b's sign. All three fail on a
    // divisor of 0. Unary minus is read as 0 - x.
    enum class Kind { Word, Constant, Add, Subtract, Multiply, Divide, Power, FloorDivide, Remainder };

    Kind kind = Kind::Word;
    SymbolString digits;  // Word: letter indices; Constant: digit values
    int left = -1;
    int right = -1;   // Power: always a Constant node
    int column = 0;   // 1-based column, in code points, where the node starts
    unsigned exponent = 0;  // Power: the value of its right operand, read once
};

// A parsed puzzle: one or more equations (or comparisons) that must all hold
// at once.
class GeneralPuzzle {
public:
    // How an equation's two sides compare: = (or ==), !=, <, <=, >, >=.
    enum class Relation { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    struct Equation {
        int left = -1;   // root node of each side
        int right = -1;
        Relation relation = Relation::Equal;
    };

    // The text it was read from is not kept: its reader has it, and a huge
    // line would be held twice while it is solved.
    GeneralPuzzle(GeneralOptions options, std::u32string letters, std::vector<GeneralNode> nodes,
                  std::vector<Equation> equations);

    const GeneralOptions& Options() const { return options_; }
    int Base() const { return options_.base; }

    // The distinct letters, in order of first appearance.
    const std::u32string& Letters() const { return letters_; }

    const std::vector<GeneralNode>& Nodes() const { return nodes_; }
    // Hands the nodes over, keeping none: a solver given the puzzle plans
    // from them without a copy. Its equations then name nodes it no longer has.
    std::vector<GeneralNode> TakeNodes() { return std::move(nodes_); }
    const std::vector<Equation>& Equations() const { return equations_; }

    // True when every operator of every equation is + or -.
    bool IsSum() const;

private:
    GeneralOptions options_;
    std::u32string letters_;
    std::vector<GeneralNode> nodes_;
    std::vector<Equation> equations_;
};
