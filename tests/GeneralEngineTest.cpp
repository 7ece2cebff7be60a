#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CandidateRank.h"
#include "General.h"
#include "SolutionFinder.h"
#include "Utf8Decoder.h"

namespace {

using Digits = std::vector<int>;  // by letter
using Kind = GeneralNode::Kind;

// A decoding error is recorded as a test failure, but whatever text was decoded is still returned
// and the caller goes on.
std::u32string Decode(const std::string& utf8) {
    Utf8Decoder decoder;
    std::u32string text;
    EXPECT_TRUE(decoder.Decode(utf8, text)) << utf8;
    return text;
}

GeneralPuzzle Parse(const std::string& text, GeneralOptions options = {}) {
    GeneralParser::Outcome outcome = GeneralParser::Parse(Decode(text), options);
    if (!outcome.puzzle) ADD_FAILURE() << text << ": refused at " << outcome.refusal.column << ": " << outcome.refusal.message;
    return outcome.puzzle ? *outcome.puzzle : GeneralPuzzle(options, U"", {}, {});
}

// The parse written back with every operation in parentheses.
std::string Render(const GeneralPuzzle& puzzle, int node) {
    const GeneralNode& n = puzzle.Nodes()[static_cast<std::size_t>(node)];
    std::string out;
    switch (n.kind) {
    case Kind::Word:
        for (const std::uint8_t letter : n.digits) out += static_cast<char>(puzzle.Letters()[letter]);
        return out;
    case Kind::Constant:
        out = "'";
        for (const std::uint8_t d : n.digits) out += "0123456789abcdefghijklmnopqrstuvwxyz"[d];
        return out + "'";
    default:
        break;
    }
    const char* op = n.kind == Kind::Add ? " + " : n.kind == Kind::Subtract ? " - " : n.kind == Kind::Multiply ? " * "
                     : n.kind == Kind::Divide ? " / " : n.kind == Kind::FloorDivide ? " // "
                     : n.kind == Kind::Remainder ? " % " : " ^ ";
    return "(" + Render(puzzle, n.left) + op + Render(puzzle, n.right) + ")";
}

const char* RelationText(GeneralPuzzle::Relation relation) {
    static const char* const kTexts[] = {" = ", " != ", " < ", " <= ", " > ", " >= "};
    return kTexts[static_cast<int>(relation)];
}

std::string Render(const GeneralPuzzle& puzzle) {
    std::string out;
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations())
        out += (out.empty() ? "" : " && ") + Render(puzzle, equation.left) + RelationText(equation.relation) +
               Render(puzzle, equation.right);
    return out;
}

// The exact value of a node under full digits, by its own arithmetic: empty
// when a quotient is not whole or divides by zero.
std::optional<__int128> Value(const GeneralPuzzle& puzzle, int node, const Digits& digit) {
    const GeneralNode& n = puzzle.Nodes()[static_cast<std::size_t>(node)];
    if (n.kind == Kind::Word || n.kind == Kind::Constant) {
        __int128 value = 0;
        for (const std::uint8_t d : n.digits) {
            const bool overflow = __builtin_mul_overflow(value, static_cast<__int128>(puzzle.Base()), &value) ||
                                  __builtin_add_overflow(value, static_cast<__int128>(n.kind == Kind::Word ? digit[d] : d), &value);
            if (overflow) throw std::overflow_error("a test puzzle outgrew 128 bits");
        }
        return value;
    }
    const std::optional<__int128> a = Value(puzzle, n.left, digit), b = Value(puzzle, n.right, digit);
    if (!a || !b) return std::nullopt;
    __int128 out = 1;
    bool overflow = false;
    switch (n.kind) {
    case Kind::Add: overflow = __builtin_add_overflow(*a, *b, &out); break;
    case Kind::Subtract: overflow = __builtin_sub_overflow(*a, *b, &out); break;
    case Kind::Multiply: overflow = __builtin_mul_overflow(*a, *b, &out); break;
    case Kind::Divide:
        if (*b == 0 || *a % *b != 0) return std::nullopt;
        out = *a / *b;
        break;
    case Kind::FloorDivide:
    case Kind::Remainder: {
        if (*b == 0) return std::nullopt;
        // Rounded down: the remainder takes the divisor's sign.
        __int128 quotient = *a / *b, remainder = *a % *b;
        if (remainder != 0 && (remainder < 0) != (*b < 0)) --quotient, remainder += *b;
        out = n.kind == Kind::FloorDivide ? quotient : remainder;
        break;
    }
    default:
        for (__int128 i = 0; i < *b && !overflow; ++i) overflow = __builtin_mul_overflow(out, *a, &out);
        break;
    }
    if (overflow) throw std::overflow_error("a test puzzle outgrew 128 bits");
    return out;
}

bool Holds(const GeneralPuzzle& puzzle, const Digits& digit) {
    if (!puzzle.Options().leadingZeros)
        for (const GeneralNode& node : puzzle.Nodes())
            if (node.kind == Kind::Word && digit[node.digits.front()] == 0) return false;
    using Relation = GeneralPuzzle::Relation;
    for (const GeneralPuzzle::Equation& equation : puzzle.Equations()) {
        const std::optional<__int128> left = Value(puzzle, equation.left, digit);
        const std::optional<__int128> right = Value(puzzle, equation.right, digit);
        if (!left || !right) return false;
        const bool holds = equation.relation == Relation::Equal      ? *left == *right
                           : equation.relation == Relation::NotEqual ? *left != *right
                           : equation.relation == Relation::Less     ? *left < *right
                           : equation.relation == Relation::LessEqual ? *left <= *right
                           : equation.relation == Relation::Greater  ? *left > *right
                                                                     : *left >= *right;
        if (!holds) return false;
    }
    return true;
}

// Every injective assignment of digits, in order.
std::vector<Digits> BruteForce(const GeneralPuzzle& puzzle) {
    // Letters get their digits in index order, the lowest free digit first, so the list comes out
    // sorted: two letters in base 3 give 01, 02, 10, 12, 20, 21. Callers rely on this and sort
    // only the solver's list.
    std::vector<Digits> found;
    Digits digit(puzzle.Letters().size());
    std::uint64_t used = 0;
    // A lambda cannot name itself, so it is handed itself as the first argument in order to
    // recurse.
    const auto walk = [&](auto& self, std::size_t letter) -> void {
        if (letter == digit.size()) {
            if (Holds(puzzle, digit)) found.push_back(digit);
            return;
        }
        for (int d = 0; d < puzzle.Base(); ++d) {
            // Bit d of used is set while an earlier letter holds digit d. The shift binds tighter
            // than the &, so this tests that one bit.
            if (used >> d & 1) continue;
            used |= std::uint64_t{1} << d;
            digit[letter] = d;
            self(self, letter + 1);
            // The digit is released on the way back, or the letters before this one could not be
            // tried with it later.
            used &= ~(std::uint64_t{1} << d);
        }
    };
    walk(walk, 0);
    return found;
}

// The solutions stay in the order the solver reported them, which the test of the solution limit
// depends on.
struct Solved {
    std::vector<Digits> solutions;
    GeneralSolver::Outcome outcome;
};

// With maxSolutions at 0 the callers expect the whole list and a complete outcome.
Solved Solve(const GeneralPuzzle& puzzle, std::uint64_t maxSolutions = 0) {
    Solved solved;
    GeneralSolver solver(puzzle);
    solved.outcome = solver.Solve({maxSolutions}, [&](std::span<const std::uint8_t> digits) {
        // Each report is copied into a vector of its own, widening the digits to int so that it
        // compares directly with BruteForce.
        solved.solutions.emplace_back(digits.begin(), digits.end());
        return true;
    });
    return solved;
}

// The list is taken by value, so the caller's copy keeps the solver's order.
std::vector<Digits> Sorted(std::vector<Digits> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Returns how many solutions there are.
std::size_t ExpectAgreesWithBruteForce(const GeneralPuzzle& puzzle, const std::string& text) {
    // Whole lists are compared, not sets, so a solution reported twice fails just as a missing one
    // does. The count and the complete flag are checked apart from the list, because the solver
    // returns them separately from its reports.
    const Solved solved = Solve(puzzle);
    EXPECT_TRUE(solved.outcome.complete) << text;
    EXPECT_EQ(solved.outcome.count, solved.solutions.size()) << text;
    const std::vector<Digits> expected = BruteForce(puzzle);
    EXPECT_EQ(Sorted(solved.solutions), expected) << text;
    return expected.size();
}

// Blank lines and lines beginning with '#' are skipped. The check that the file opened matters:
// with no lines the callers' loops would run zero times and pass.
std::vector<std::string> DataLines(const std::string& name) {
    std::ifstream in(std::string(GENERAL_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// The parse: precedence, associativity, spaces, the operators' spellings,
// constants in the puzzle's base and the joins of equations.
struct ParseCase {
    // The parse field is the text Render must give, with parentheses around each operation and
    // none around a lone word.
    const char* text;
    int base;
    const char* parse;
};

class GeneralParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(GeneralParseTest, ReadsTheExpression) {
    const ParseCase& c = GetParam();
    GeneralOptions options;
    options.base = c.base;
    EXPECT_EQ(Render(Parse(c.text, options)), c.parse) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralParseTest, testing::Values(
    ParseCase{"SEND+MORE=MONEY", 10, "(SEND + MORE) = MONEY"},
    ParseCase{"  A + B  ==  C  ", 10, "(A + B) = C"},
    ParseCase{"A - B - C = D + E - F", 10, "((A - B) - C) = ((D + E) - F)"},
    ParseCase{"A + B * C - D / E = F", 10, "((A + (B * C)) - (D / E)) = F"},
    ParseCase{"A * B / C * D = E", 10, "(((A * B) / C) * D) = E"},
    ParseCase{"A * B ^ '2' = C", 10, "(A * (B ^ '2')) = C"},
    ParseCase{"A ^ '2' ^ '3' = B", 10, "(A ^ '8') = B"},
    ParseCase{"(A + B) * C = (D)", 10, "((A + B) * C) = D"},
    ParseCase{"beta × eta × xi = x", 10, "((beta * eta) * xi) = x"},
    ParseCase{"A + '1F' = B", 16, "(A + '1f') = B"},
    ParseCase{"A = B && C = D ; E = F , G = H", 10, "A = B && C = D && E = F && G = H"},
    ParseCase{"A ^ ('1' + '1') = B", 10, "(A ^ '2') = B"},
    ParseCase{"A // B % C * D = E", 10, "(((A // B) % C) * D) = E"},
    ParseCase{"-A ^ '2' - -B = C", 10, "(('0' - (A ^ '2')) - ('0' - B)) = C"},
    ParseCase{"A * -B = -C", 10, "(A * ('0' - B)) = ('0' - C)"},
    ParseCase{"A ^ ('7' // '2' % '2') = B", 10, "(A ^ '1') = B"},
    ParseCase{"A != B && A < B ; A <= B , A > B && A >= B && A == B", 10,
              "A != B && A < B && A <= B && A > B && A >= B && A = B"},
    ParseCase{"A ≠ B && A ≤ B && A ≥ B", 10, "A != B && A <= B && A >= B"}));

// Each refusal says where and what.
struct RefusalCase {
    // Columns count from 1. An error at the end of the text points one past it: "A = B &&" has
    // eight characters and is refused at column 9.
    const char* text;
    int base;
    int column;
    const char* message;
};

class GeneralRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(GeneralRefusalTest, SaysWhereAndWhat) {
    const RefusalCase& c = GetParam();
    GeneralOptions options;
    options.base = c.base;
    const GeneralParser::Outcome outcome = GeneralParser::Parse(Decode(c.text), options);
    // This must be fatal, because the refusal below means something only when there is no puzzle.
    ASSERT_FALSE(outcome.puzzle) << c.text;
    EXPECT_EQ(outcome.refusal.column, c.column) << c.text;
    EXPECT_EQ(outcome.refusal.message, c.message) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralRefusalTest, testing::Values(
    RefusalCase{"A + B", 10, 1, "no '=' in the equation"},
    RefusalCase{"", 10, 1, "empty equation"},
    RefusalCase{"A = B &&", 10, 9, "empty equation after '&&'"},
    RefusalCase{"A = B ;; C = D", 10, 8, "empty equation after ';'"},
    RefusalCase{"A + + B = C", 10, 5, "empty term between '+' and '+'"},
    RefusalCase{"A + = C", 10, 3, "operator '+' has no right operand before '='"},
    RefusalCase{"A = B +", 10, 7, "operator '+' at the end"},
    RefusalCase{"= B", 10, 1, "nothing before '='"},
    RefusalCase{"A =", 10, 3, "nothing after '='"},
    RefusalCase{"A = B = C", 10, 7, "a second '=' in one equation"},
    RefusalCase{"* A = B", 10, 1, "operator '*' has no left operand"},
    RefusalCase{"A = - ", 10, 5, "operator '-' at the end"},
    RefusalCase{"< B", 10, 1, "nothing before '<'"},
    RefusalCase{"A >=", 10, 3, "nothing after '>='"},
    RefusalCase{"A < B < C", 10, 7, "a second '<' in one equation"},
    RefusalCase{"A ! B", 10, 3, "'!' is neither a letter nor an operator"},
    RefusalCase{"A ^ ('1' / '0') = B", 10, 5, "division by zero in the exponent of '^'"},
    RefusalCase{"A ^ ('1' % '0') = B", 10, 5, "division by zero in the exponent of '^'"},
    RefusalCase{"A B = C", 10, 3, "no operator before 'B'"},
    RefusalCase{"ABC + DEF = GHIJK", 8, 15, "more than 8 distinct letters in base 8"},
    RefusalCase{"A + 1 = B", 10, 5,
                "digit '1' outside quotes: a constant is written in quotes, as '1', or --digits-as-letters reads "
                "digits as letters"},
    RefusalCase{"A ? B = C", 10, 3, "'?' is neither a letter nor an operator"},
    RefusalCase{"A & B = C", 10, 3, "'&' must be doubled to join equations: '&&'"},
    RefusalCase{"(A + B = C", 10, 1, "'(' without a matching ')'"},
    RefusalCase{"A + B) = C", 10, 6, "')' without a matching '('"},
    RefusalCase{"() = A", 10, 1, "empty parentheses"},
    RefusalCase{"A ^ B = C", 10, 5, "the exponent of '^' at column 3 is not a constant: write it in quotes, as '2'"},
    RefusalCase{"A ^ '99999' = C", 10, 5, "the exponent of '^' is above 1000"},
    RefusalCase{"B = ((AB ^ '1000') ^ '1000') ^ '20'", 10, 7, "the value starting here could have more than 10000000 digits"},
    RefusalCase{"(('9' ^ '1000') ^ '1000') ^ '11' = A", 10, 3, "the value starting here could have more than 10000000 digits"},
    RefusalCase{"A + '19' = B", 8, 7, "digit '9' is outside base 8"},
    RefusalCase{"A + '' = B", 10, 5, "empty constant ''"},
    RefusalCase{"A + '12 = B", 10, 5, "constant not closed: a quote is missing"}));

// The Exercism cases: their expected values, or no solution.
TEST(GeneralExercismTest, FindsTheExpectedValues) {
    // Each line holds the expected values, a tab and then the puzzle. The values are written like
    // "A=1,B=2" in letter order, or as the word none.
    for (const std::string& line : DataLines("exercism.txt")) {
        const std::size_t tab = line.find('\t');
        const std::string expected = line.substr(0, tab), text = line.substr(tab + 1);
        const GeneralPuzzle puzzle = Parse(text);
        const Solved solved = Solve(puzzle);
        if (expected == "none") {
            EXPECT_EQ(solved.outcome.count, 0u) << text;
            continue;
        }
        // The assertion is fatal because the first solution is read just below.
        ASSERT_EQ(solved.solutions.size(), 1u) << text;
        std::string found;
        std::vector<std::pair<char, int>> values;
        for (std::size_t i = 0; i < puzzle.Letters().size(); ++i)
            values.emplace_back(static_cast<char>(puzzle.Letters()[i]), solved.solutions[0][i]);
        // Sorting by letter makes the text independent of the order in which the puzzle numbers
        // its letters.
        std::sort(values.begin(), values.end());
        for (const auto& [letter, digit] : values)
            found += (found.empty() ? "" : ",") + std::string(1, letter) + "=" + std::to_string(digit);
        EXPECT_EQ(found, expected) << text;
    }
}

// The collections' sample: one solution each, and it holds.
TEST(GeneralCollectionTest, SampleHasOneSolutionEach) {
    for (const std::string& text : DataLines("cryptator-sample.txt")) {
        const GeneralPuzzle puzzle = Parse(text);
        const Solved solved = Solve(puzzle);
        // A puzzle with no solution or several ends the test here, before the first solution is
        // read.
        ASSERT_EQ(solved.solutions.size(), 1u) << text;
        EXPECT_TRUE(Holds(puzzle, solved.solutions[0])) << text;
    }
}

// The collection's products with two or three solutions, against every assignment.
class GeneralSeveralSolutionsTest : public testing::TestWithParam<const char*> {};

// The first check keeps the case meaningful: a puzzle with a single solution would no longer show
// that the solver goes on after its first find.
TEST_P(GeneralSeveralSolutionsTest, AgreesWithBruteForce) {
    const GeneralPuzzle puzzle = Parse(GetParam());
    EXPECT_GT(Solve(puzzle).solutions.size(), 1u);
    ExpectAgreesWithBruteForce(puzzle, GetParam());
}

// The first puzzle is in Devanagari, so its letters are code points beyond ASCII and pass through
// the decoder as several bytes each.
INSTANTIATE_TEST_SUITE_P(Collection, GeneralSeveralSolutionsTest, testing::Values(
    "दो * एकसौदो = एक * दोसौछह", "lelantos = ceos * leto", "eta * pi * chi = alpha * phi"));

// A lone equation with four or more letters first seen in the tens column,
// which takes its letters from the start of the words, finds what every
// assignment finds: products, a difference of them and a quotient, in two
// bases, with and without leading zeros.
TEST(GeneralWideTensColumnTest, AgreesWithBruteForce) {
    // The total covers five texts in two bases under both zero rules, twenty runs. It must be
    // large so that agreement is not merely two empty lists. A = 0 is one source of solutions: 20
    // * 60 = 30 * 40 for the first text.
    std::size_t found = 0;
    for (const char* text : {"BA * CA = DA * EA", "BA * CA - DA * EA = F", "BA * CA / DA = EA", "GBA * CA = DA * EGA",
                             "DBA * CA = EA * BFA"})
        for (const int base : {8, 10})
            for (const bool zeros : {false, true}) found += ExpectAgreesWithBruteForce(Parse(text, {base, zeros}), text);
    EXPECT_GT(found, 500u);
}

// Random puzzles in several bases, with letters few enough for every
// assignment to be tried. Most have their right side planted: the value of the
// left side under one random assignment, spelled in letters, so that some
// solutions exist to be found.
class RandomPuzzle {
public:
    // At most `most` assignments of the letters, for every one to be tried.
    RandomPuzzle(unsigned seed, int base, bool leadingZeros, double most = 40000) : random_(seed), base_(base) {
        int letters = 2;
        for (double candidates = base * (base - 1.0); letters < std::min(base, 8) && candidates * (base - letters) < most;
             ++letters)
            candidates *= base - letters;
        limit_ = letters;
        pool_ = std::max(2, std::uniform_int_distribution<int>(2, letters)(random_) - 1);
        for (int d = 0; d < base; ++d) digitOf_.push_back(d);
        std::shuffle(digitOf_.begin(), digitOf_.end(), random_);
        // Without leading zeros 0 goes to a letter of the right sides alone.
        if (!leadingZeros && pool_ < base)
            std::swap(digitOf_[static_cast<std::size_t>(pool_)], *std::find(digitOf_.begin(), digitOf_.end(), 0));
    }

    // Letters come from the first pool_ ones only. This keeps the planted 0 out of these words
    // when leading zeros are forbidden, so the planted assignment is not ruled out by a word's
    // first letter.
    std::string Word(int longest) {
        std::string word;
        const int length = Pick(1, longest);
        for (int i = 0; i < length; ++i) word += static_cast<char>('A' + Pick(0, pool_ - 1));
        return word;
    }

    // The left side has two to five words, and each further one is subtracted one time in four.
    std::string Sum() {
        std::string text = Word(4);
        for (int terms = Pick(1, 4); terms > 0; --terms) text += (Pick(0, 3) == 0 ? " - " : " + ") + Word(4);
        return text + " = " + RightSide(text, 5);
    }

    // One time in three a second equation is added. Its letters come from the same pool and its
    // right side from the same planted digits, so one assignment can satisfy both equations.
    std::string System() {
        const std::string left = Expression(1);
        std::string text = left + " = " + RightSide(left, 3);
        if (Pick(0, 2) == 0) {
            const std::string more = Expression(0);
            text += (Pick(0, 1) ? " && " : " ; ") + more + " = " + RightSide(more, 3);
        }
        return text;
    }

    // Products of words on both sides: the right side's factors but the last
    // are random words, and the last spells the left side's value over them
    // under the planted digits whenever one such try divides and spells.
    std::string Products(int leftFactors, int rightFactors, int longest) {
        std::string left = Word(longest);
        for (int f = 1; f < leftFactors; ++f) left += (Pick(0, 1) ? " * " : " × ") + Word(longest);
        const std::optional<__int128> value = Planted(left);
        for (int attempt = 0; value && *value > 0 && attempt < 200; ++attempt) {
            std::string right;
            __int128 rest = *value;
            for (int f = 1; f < rightFactors && rest != 0; ++f) {
                const std::string word = Word(longest);
                const std::optional<__int128> factor = Planted(word);
                if (!factor || *factor == 0 || rest % *factor != 0) rest = 0;
                else rest /= *factor, right += word + " * ";
            }
            const std::string last = rest > 0 ? Letters(rest) : "";
            if (!last.empty()) return left + " = " + right + last;
        }
        std::string right = Word(longest);
        for (int f = 1; f < rightFactors; ++f) right += " * " + Word(longest);
        return left + " = " + right;
    }

private:
    // Both ends are included.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // The value in the planted letters, or empty when a digit has none.
    std::string Letters(__int128 value) const {
        std::string word;
        for (; word.empty() || value > 0; value /= base_) {
            const auto at = std::find(digitOf_.begin(), digitOf_.end(), static_cast<int>(value % base_)) - digitOf_.begin();
            if (at >= limit_) return "";
            word.insert(word.begin(), static_cast<char>('A' + at));
        }
        return word;
    }

    // The range runs to twice the base, so in base 10 constants go from '0' to '20'. The zero
    // gives division by zero a chance to occur.
    std::string Constant() { return Spelled(Pick(0, 2 * base_)); }

    // At depth 0 the draw stops at 3, which leaves out the parenthesised case and ends the
    // recursion.
    std::string Operand(int depth) {
        const int what = Pick(0, depth > 0 ? 6 : 3);
        if (what <= 1) return Word(3);
        if (what == 2) return Constant();
        // The exponent is written as one digit and so must exist in the base: it is 1 in base 2, 2
        // in base 3, and 2 or 3 in larger bases. Such small exponents keep the value within 128
        // bits.
        if (what == 3) return Word(2) + " ^ '" + std::string(1, kDigits[Pick(base_ > 2 ? 2 : 1, base_ > 3 ? 3 : base_ - 1)]) + "'";
        return "(" + Expression(depth - 1) + ")";
    }

    // No parentheses are added between the operands, so the parser's precedence decides how they
    // group. Both spellings of multiplication are in the list.
    std::string Expression(int depth) {
        static const char* const kOperators[] = {" + ", " - ", " * ", " / ", " × "};
        std::string text = Operand(depth);
        for (int terms = Pick(1, 2); terms > 0; --terms) text += kOperators[Pick(0, 4)] + Operand(depth);
        return text;
    }

    // Three times in four the left side's value under the planted digits,
    // spelled in letters or as a word plus or minus a constant; else a random word.
    std::string RightSide(const std::string& left, int longest) {
        const int how = Pick(0, 3);
        if (how == 0) return Word(longest);
        const std::optional<__int128> value = Planted(left);
        // A left side that was refused, has no whole value or is negative cannot be spelled as a
        // word, so the right side is left to chance.
        if (!value || *value < 0) return Word(longest);
        if (how == 1) {
            std::string word;
            // The word is built from its units upwards. With A = 4 and B = 2, the value 42 gives
            // B, then AB, and is returned because the remaining 4 is below the base. Testing for
            // an empty word lets the value 0 have one letter. The length follows the value and may
            // exceed longest.
            for (__int128 rest = *value; word.empty() || rest > 0; rest /= base_) {
                const auto at = std::find(digitOf_.begin(), digitOf_.end(), static_cast<int>(rest % base_)) - digitOf_.begin();
                // This digit belongs to a letter beyond the limit, so the spelling is given up and
                // the form with a constant below is used.
                if (at >= limit_) break;
                word.insert(word.begin(), static_cast<char>('A' + at));
                if (rest < base_) return word;
            }
        }
        const std::string word = Word(longest);
        const std::optional<__int128> wordValue = Planted(word);
        const __int128 difference = *value - *wordValue;
        // Constants have no sign, so the sign of the difference goes into the operator: a left
        // side of 42 against a word worth 50 becomes the word minus '8'.
        return word + (difference < 0 ? " - " : " + ") + Spelled(difference < 0 ? -difference : difference);
    }

    // The parser accepts only equations, so a dummy right side is added and then ignored: only the
    // left node is evaluated. The digits are gathered anew for each parse, because a letter's
    // index depends on the text.
    std::optional<__int128> Planted(const std::string& side) {
        GeneralOptions options;
        options.base = base_;
        options.leadingZeros = true;
        const GeneralParser::Outcome parsed = GeneralParser::Parse(Decode(side + " = Z"), options);
        if (!parsed.puzzle) return std::nullopt;
        Digits digit;
        for (const char32_t letter : parsed.puzzle->Letters())
            digit.push_back(digitOf_[static_cast<std::size_t>(letter - U'A') % digitOf_.size()]);
        return Value(*parsed.puzzle, parsed.puzzle->Equations()[0].left, digit);
    }

    // The loop runs at least once, so 0 is written '0'. The value must not be negative, and the
    // base at most 16, the length of kDigits.
    std::string Spelled(__int128 value) const {
        std::string digits;
        for (; digits.empty() || value > 0; value /= base_) digits.insert(digits.begin(), kDigits[value % base_]);
        return "'" + digits + "'";
    }

    static constexpr const char* kDigits = "0123456789ABCDEF";
    std::mt19937 random_;
    int base_;
    int limit_;  // letters at most, for every assignment to be tried
    int pool_;   // letters of the left sides
    std::vector<int> digitOf_;  // the planted digit of each letter from A
};

struct RandomCase {
    int base;
    bool leadingZeros;
};

class GeneralRandomTest : public testing::TestWithParam<RandomCase> {};

// Sums with any number of terms on either side.
TEST_P(GeneralRandomTest, SumsAgreeWithBruteForce) {
    const RandomCase& c = GetParam();
    int solvable = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        // The seed depends on the round and the base, so a failing puzzle comes back when the same
        // build is run again.
        RandomPuzzle random(seed * 131 + static_cast<unsigned>(c.base), c.base, c.leadingZeros);
        const std::string text = random.Sum();
        // The comparison makes this count puzzles with a solution, not solutions.
        solvable += ExpectAgreesWithBruteForce(Parse(text, {c.base, c.leadingZeros}), text) > 0;
    }
    EXPECT_GE(solvable, 4);  // the planting still works
}

// Products, quotients (division by zero among them), powers, constants and
// systems sharing letters.
TEST_P(GeneralRandomTest, ExpressionsAgreeWithBruteForce) {
    const RandomCase& c = GetParam();
    int solvable = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        RandomPuzzle random(seed * 977 + static_cast<unsigned>(c.base), c.base, c.leadingZeros);
        const std::string text = random.System();
        // Quotients that are not whole and negative left sides get random right sides, so only
        // part of these puzzles is sure to be solvable.
        solvable += ExpectAgreesWithBruteForce(Parse(text, {c.base, c.leadingZeros}), text) > 0;
    }
    EXPECT_GE(solvable, 4);  // the planting still works
}

// Products on both sides, of two and three factors each.
TEST_P(GeneralRandomTest, ProductsAgreeWithBruteForce) {
    const RandomCase& c = GetParam();
    int solvable = 0;
    for (unsigned seed = 0; seed < 32; ++seed) {
        // More letters than the other shapes: a product's bounds cut deeper.
        RandomPuzzle random(seed * 613 + static_cast<unsigned>(c.base), c.base, c.leadingZeros, 200000);
        const std::string text = random.Products(2 + static_cast<int>(seed % 2), 2 + static_cast<int>(seed / 2 % 2), 3);
        solvable += ExpectAgreesWithBruteForce(Parse(text, {c.base, c.leadingZeros}), text) > 0;
    }
    EXPECT_GE(solvable, 6);  // the planting still works
}

// Products of words up to 40 bits long, so that a side may pass 2^62 and the
// quotient check takes 128 bits.
TEST_P(GeneralRandomTest, LongProductsAgreeWithBruteForce) {
    const RandomCase& c = GetParam();
    const int longest = static_cast<int>(40 / std::log2(c.base));
    int solvable = 0;
    for (unsigned seed = 0; seed < 24; ++seed) {
        RandomPuzzle random(seed * 389 + static_cast<unsigned>(c.base), c.base, c.leadingZeros, 200000);
        const std::string text = random.Products(2, 2 + static_cast<int>(seed % 2), longest);
        solvable += ExpectAgreesWithBruteForce(Parse(text, {c.base, c.leadingZeros}), text) > 0;
    }
    // The planting still works, but in base 2, whose two letters spell no long right side.
    if (c.base > 2) {
        EXPECT_GE(solvable, 3);
    }
}

// Each of the eight cases runs both tests above with forty puzzles each.
INSTANTIATE_TEST_SUITE_P(Bases, GeneralRandomTest, testing::Values(
    RandomCase{2, true}, RandomCase{3, false}, RandomCase{5, true}, RandomCase{7, false}, RandomCase{10, false},
    RandomCase{10, true}, RandomCase{12, false}, RandomCase{16, true}));

// Three-word additions and subtractions: the same solutions as the three-word engine.
TEST(GeneralThreeWordTest, AgreesWithTheThreeWordEngine) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        RandomPuzzle words(static_cast<unsigned>(round), 10, false);
        const bool minus = round % 2 == 1;
        const std::string a = words.Word(5), b = words.Word(4), c = words.Word(5);
        const std::string text = a + (minus ? " - " : " + ") + b + " = " + c;
        const GeneralPuzzle puzzle = Parse(text);
        SolutionFinder::Puzzle three;
        three.letters = static_cast<int>(puzzle.Letters().size());
        three.op = minus ? Operator::Minus : Operator::Plus;
        int r = 0;
        for (const std::string& word : {a, b, c}) {
            three.length[static_cast<std::size_t>(r)] = static_cast<int>(word.size());
            for (std::size_t k = 0; k < word.size(); ++k)
                three.word[static_cast<std::size_t>(r)][k] = static_cast<std::uint8_t>(puzzle.Letters().find(static_cast<char32_t>(word[k])));
            ++r;
        }
        SolutionFinder finder;
        ASSERT_TRUE(finder.Find(three, std::int64_t{1} << 40)) << text;
        std::vector<Digits> expected;
        const CandidateRank rank(three.letters);
        for (const std::int32_t position : finder.Solutions()) {
            std::array<int, kMaxLetters> candidate{};
            rank.Unrank(position, candidate.data());
            expected.emplace_back(candidate.begin(), candidate.begin() + three.letters);
        }
        EXPECT_EQ(Sorted(Solve(puzzle).solutions), Sorted(expected)) << text;
    }
}

// Words far beyond 64 bits: 40 digits each, carried exactly.
TEST(GeneralExactTest, LongWordsCarryExactly) {
    // Forty digits do not fit in 128 bits, so Value would throw here and the expected counts are
    // reasoned out instead.
    std::string ab, ba, cc;
    for (int i = 0; i < 20; ++i) ab += "AB", ba += "BA", cc += "CC";
    // A + B = C with no carry, A and B at least 1 and apart: 32 pairs.
    const Solved sum = Solve(Parse(ab + " + " + ba + " = " + cc));
    // C from 3 to 9 allows 2, 2, 4, 4, 6, 6 and 8 ordered pairs of different digits, 32 together.
    // A carry is impossible: it would make the next column end in C + 1 where C is needed.
    EXPECT_EQ(sum.outcome.count, 32u);
    for (const Digits& d : sum.solutions) EXPECT_EQ(d[0] + d[1], d[2]);
    // The same as a product with a constant: 2 * ABAB... = the sum of both ways round.
    const Solved twice = Solve(Parse(ab + " * '2' = " + ab + " + " + ab + " && A + B = C"));
    // The first equation holds for any A and B, so the second alone decides the count. B begins a
    // word there and cannot be 0, which gives the same 32 pairs.
    EXPECT_EQ(twice.outcome.count, 32u);
    // Powers and products of long words: always equal, or never (A and B differ).
    EXPECT_EQ(Solve(Parse(ab + " ^ '3' = " + ab + " * " + ab + " * " + ab)).outcome.count, 81u);
    // The 81 above is nine digits for A times nine for B, which may be 0 there because no word
    // begins with it. Here equality would need both long words to be the same, and so A = B.
    EXPECT_EQ(Solve(Parse(ab + " ^ '3' = " + ab + " * " + ab + " * " + ba)).outcome.count, 0u);
}

// Sums of 30-digit words, past 64 bits but within 128, against every assignment.
TEST(GeneralExactTest, SumsPast64Bits) {
    std::string ab, ba, cc, abc, cab;
    for (int i = 0; i < 15; ++i) ab += "AB", ba += "BA", cc += "CC";
    for (int i = 0; i < 10; ++i) abc += "ABC", cab += "CAB";
    GeneralOptions zeros;
    zeros.leadingZeros = true;
    // The second text holds for each assignment, as its sides differ only in order: 9 * 8 * 8 =
    // 576 solutions when A and C cannot be 0, and all 720 with leading zeros.
    for (const std::string& text : {ab + " + " + ba + " = " + cc, abc + " + " + cab + " = " + cab + " + " + abc,
                                    abc + " - " + cab + " = D" + ab.substr(0, 28) + " - " + cc.substr(0, 29)}) {
        ExpectAgreesWithBruteForce(Parse(text), text);
        ExpectAgreesWithBruteForce(Parse(text, zeros), text);
    }
}

// Ranges of long words pruned by floating point lose no solution to rounding:
// a small difference of two 19-digit words, and a long word whose letters all
// have digits but for its units, against every assignment.
TEST(GeneralExactTest, LongWordRangesLoseNothingToRounding) {
    // The two words agree in eighteen digits and differ only in the units, so the difference is
    // just B - C. A double keeps about sixteen digits and could lose it. One solution to keep is A
    // = 1, B = 9, C = 2, D = 8, E = 5, F = 6, where 7 * 8 = 56.
    const std::string a(18, 'A'), a20(20, 'A');
    GeneralOptions zeros;
    zeros.leadingZeros = true;
    for (const std::string& text : {"(" + a + "B - " + a + "C) * D = EF", "(" + a + "B - " + a + "C) * D = E",
                                    "AY = XZA / AAYA / " + a20 + "Y", "AY * " + a + "Y = XZ / Y"}) {
        ExpectAgreesWithBruteForce(Parse(text), text);
        // With leading zeros each text must have a solution that rounding could lose. For the
        // quotients, A = 0, Y = 3 and XZ = 27 is one: 270 / 30 / 3 = 3, and 3 * 3 = 27 / 3.
        EXPECT_GT(ExpectAgreesWithBruteForce(Parse(text, zeros), text), 0u) << text;
    }
}

// Puzzles too deep for the solver's recursion are refused, not crashed on.
TEST(GeneralExactTest, RefusesWhatTheStackCannotHold) {
    // One level more than the limit, so the refusal is tested right at its edge.
    const std::string nested = std::string(1001, '(') + "A" + std::string(1001, ')') + " = B";
    const GeneralParser::Outcome deep = GeneralParser::Parse(Decode(nested), {});
    ASSERT_FALSE(deep.puzzle);
    EXPECT_EQ(deep.refusal.message, "parentheses and powers nested more than 1000 deep");
    std::string product = "A";
    for (int i = 0; i < 20000; ++i) product += "*A";
    // Exactly 20000 operators are still accepted, and the next text adds one more. Both are only
    // parsed, not solved.
    EXPECT_TRUE(GeneralParser::Parse(Decode(product + " = B"), {}).puzzle);
    const GeneralParser::Outcome big = GeneralParser::Parse(Decode(product + "*A = B"), {});
    ASSERT_FALSE(big.puzzle);
    EXPECT_EQ(big.refusal.message, "more than 20000 operators in one equation");
}

// The comparisons, remainder, floor division and unary minus, alone, mixed
// with each other and with equations, against every assignment: in two bases,
// with and without leading zeros. Negative operands of // and % round down.
struct OperatorCase {
    const char* text;
    int base;
};

class GeneralOperatorTest : public testing::TestWithParam<OperatorCase> {};

TEST_P(GeneralOperatorTest, AgreesWithBruteForce) {
    for (const bool zeros : {false, true}) {
        const GeneralPuzzle puzzle = Parse(GetParam().text, {GetParam().base, zeros});
        ExpectAgreesWithBruteForce(puzzle, GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralOperatorTest, testing::Values(
    OperatorCase{"A + B < C", 10}, OperatorCase{"AB != BA && A > B", 7}, OperatorCase{"A * B >= CD && A <= B", 10},
    OperatorCase{"ABC > CBA && A + B = C", 10}, OperatorCase{"AB % C = D", 10}, OperatorCase{"AB // C = D && AB % C = E", 7},
    OperatorCase{"(A - B) // C = D - E", 10}, OperatorCase{"(A - B) % C = D", 10}, OperatorCase{"AB % (C - D) = E", 7},
    OperatorCase{"A // (B - B) = C", 10}, OperatorCase{"-A + B = C - D", 10}, OperatorCase{"A - B * -C = DE", 10},
    OperatorCase{"-AB // C = -D", 10}, OperatorCase{"A / B > C && A % B = '0'", 10},
    OperatorCase{"A * A < B && B < C * C && C % A = '1'", 10}, OperatorCase{"'5' > A && AB <= BA", 10},
    OperatorCase{"'3' < '2' && A + B = C", 10}, OperatorCase{"'2' != '3' && A + B = C", 10},
    OperatorCase{"ABCD // '100' = CD % '10' && A != D", 10}, OperatorCase{"-A ^ '2' + BC = D", 10}));

// With --digits-as-letters, the collection's products whose words hold digits
// (fallout2 = dota2 * ico) are read with each digit a symbol, against every
// assignment.
TEST(GeneralDigitsAsLettersTest, CollectionLinesAgreeWithBruteForce) {
    GeneralOptions options;
    options.digitsAsLetters = true;
    const std::vector<std::string> lines = DataLines("cryptator-digits-as-letters.txt");
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& line : lines) {
        const GeneralPuzzle puzzle = Parse(line, options);
        EXPECT_TRUE(puzzle.Letters().find_first_of(U"23") != std::u32string::npos) << line;
        EXPECT_GT(ExpectAgreesWithBruteForce(puzzle, line), 0u) << line;
    }
}

// A character that shows nothing, or looks like an operator, is named by its
// code point wherever the parser would have shown it: between words, in a
// constant, after a letter.
struct InvisibleCase {
    std::string text;
    int column;
    const char* message;
};

class GeneralInvisibleTest : public testing::TestWithParam<InvisibleCase> {};

TEST_P(GeneralInvisibleTest, NamesTheCodePoint) {
    const GeneralParser::Outcome outcome = GeneralParser::Parse(Decode(GetParam().text), {});
    ASSERT_FALSE(outcome.puzzle) << GetParam().message;
    EXPECT_EQ(outcome.refusal.column, GetParam().column);
    EXPECT_EQ(outcome.refusal.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralInvisibleTest, testing::Values(
    InvisibleCase{std::string("A\0B = C", 7), 2, "U+0000 NULL is neither a letter nor an operator"},
    InvisibleCase{"A\fB = C", 2, "U+000C FORM FEED is neither a letter nor an operator"},
    InvisibleCase{"A\vB = C", 2, "U+000B LINE TABULATION is neither a letter nor an operator"},
    InvisibleCase{"A + B\u2028= C", 6, "U+2028 LINE SEPARATOR is neither a letter nor an operator"},
    InvisibleCase{"\uFEFFA = B", 1,
                  "U+FEFF ZERO WIDTH NO-BREAK SPACE (BYTE ORDER MARK) is neither a letter nor an operator"},
    InvisibleCase{"A\u202EB = C", 2, "U+202E RIGHT-TO-LEFT OVERRIDE is neither a letter nor an operator"},
    InvisibleCase{"SEND\u00AD + MORE = MONEY", 5, "U+00AD SOFT HYPHEN is neither a letter nor an operator"},
    InvisibleCase{"A\u200BB = C", 2, "U+200B ZERO WIDTH SPACE is neither a letter nor an operator"},
    InvisibleCase{"A + \u0301B = C", 5, "U+0301 COMBINING ACUTE ACCENT is neither a letter nor an operator"},
    InvisibleCase{"A = \u0915\u093F + \u093F\u0915", 10, "U+093F is neither a letter nor an operator"},
    InvisibleCase{"A \u2013 B = C", 3, "U+2013 EN DASH looks like '-' but is neither a letter nor an operator"},
    InvisibleCase{"A \uFF0B B = C", 3, "U+FF0B FULLWIDTH PLUS SIGN looks like '+' but is neither a letter nor an operator"},
    InvisibleCase{"A = \u2019B\u2019", 5,
                  "U+2019 RIGHT SINGLE QUOTATION MARK looks like ''' but is neither a letter nor an operator"},
    InvisibleCase{"A = '1\u200B2'", 7, "U+200B ZERO WIDTH SPACE is not a digit, in the constant at column 5"},
    InvisibleCase{"A = \u200DB", 5, "U+200D ZERO WIDTH JOINER is neither a letter nor an operator"},
    InvisibleCase{"A ? B = C", 3, "'?' is neither a letter nor an operator"}));

// Long chains of operators are walked without recursion: parsed and solved on
// a thread with a small stack, every shape is read and searched to its end
// (or to the first progress report) without overflowing it.
TEST(GeneralDeepTest, LongChainsFitASmallStack) {
    const auto chain = [](const std::string& first, const std::string& join, const std::string& term, int count) {
        std::string text = first;
        for (int i = 0; i < count; ++i) text += join + term;
        return text;
    };
    const std::string product = chain("A", "*", "A", 20000);
    const std::vector<std::string> shapes = {
        product + " = B",
        chain("A*A", "+", "A*A", 9999) + " = BC",
        chain("A", "/", "A", 20000) + " = B",
        chain("A", "//", "A", 20000) + " = B",
        chain("(A+B)^'2'", "-", "(A+B)^'2'", 6000) + " = C",
        product + " = B && " + product + " > C",
        chain("'2'", "*", "'1'", 19999) + " * A = B",
        chain("A", "*", "'1'", 20000) + " = BC",
        chain("A/B", "+", "A", 19998) + " = CD",
        std::string(200, '(') + "A" + std::string(200, ')') + " = " + std::string(100, '-') + "B",
        "A ^ (" + chain("'0'", "+", "'0'", 19998) + ") = B",
    };
    for (const std::string& text : shapes) {
        bool parsed = false;
        GeneralSolver::Outcome outcome;
        const auto run = [&] {
            const GeneralParser::Outcome read = GeneralParser::Parse(Decode(text), {});
            parsed = read.puzzle.has_value();
            if (!parsed) return;
            GeneralSolver solver(*read.puzzle);
            outcome = solver.Solve({1}, {}, [](double) { return false; });
        };
        // 1 MiB: a recursion a operator would need several.
        constexpr std::size_t kStack = std::size_t{1} << 20;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kStack);
        pthread_t thread;
        auto* task = new std::function<void()>(run);
        ASSERT_EQ(pthread_create(&thread, &attributes, [](void* data) -> void* {
            auto* work = static_cast<std::function<void()>*>(data);
            (*work)();
            delete work;
            return nullptr;
        }, task), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        EXPECT_TRUE(parsed) << text.substr(0, 40);
        EXPECT_LE(outcome.count, 1u) << text.substr(0, 40);
    }
}

// A sum past 64 bits whose lowest columns admit no digits is refused at once,
// though its heaviest-first search would give those columns their digits last.
TEST(GeneralExactTest, LowColumnsRefuteAWideSum) {
    for (const char* text : {"eWDQsLVrVrrr - qeTGfMVrVrrr = xQnMGeVrVrrr", "AYZYZYVrVrrr - BYZYZYVrVrrr = CYZYZYVrVrrr"}) {
        const Solved solved = Solve(Parse(text, {36, false}));
        EXPECT_EQ(solved.outcome.count, 0u) << text;
        EXPECT_TRUE(solved.outcome.complete) << text;
    }
}

// Words of 500 digits, whose ranges pass what a double holds, still prune and
// lose nothing: X - Y = D with X and Y apart in their units only, and a long
// word beside a short one, counted by hand.
TEST(GeneralExactTest, LogScaledRangesOfLongWords) {
    const std::string a(500, 'A');
    std::size_t differences = 0, products = 0;
    for (int d1 = 1; d1 < 10; ++d1)            // A
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                for (int d = 1; d < 10; ++d) {  // D
                    if (d1 == b || d1 == c || d1 == d || b == c || b == d || c == d) continue;
                    differences += b - c == d;
                    for (int e = 1; e < 10; ++e)
                        if (e != d1 && e != b && e != c && e != d && (b - c) * e == d && d != e) ++products;
                }
    EXPECT_EQ(Solve(Parse(a + "B - " + a + "C = D")).outcome.count, differences);
    EXPECT_EQ(Solve(Parse("(" + a + "B - " + a + "C) * E = D")).outcome.count, products);
    EXPECT_EQ(Solve(Parse(a + "B + C = DE")).outcome.count, 0u);
    EXPECT_EQ(Solve(Parse(a + " * B = " + a + "C")).outcome.count, 0u);
}

// Division by zero is never a solution and never a crash.
TEST(GeneralExactTest, DivisionByZeroIsNoSolution) {
    // Leading zeros are allowed so that B, a word of one letter, can be 0 as a divisor.
    GeneralOptions zeros;
    zeros.leadingZeros = true;
    // The divisors are zero by a letter, by a difference that always cancels and by a constant.
    // The last text checks that a quotient which is not whole is not rescued by multiplying back.
    for (const char* text : {"A / B = C", "A / (B - B) = C", "AB / (A - A) = B", "A / ('0') = B", "(A / B) * B = A + C - C"}) {
        const GeneralPuzzle puzzle = Parse(text, zeros);
        const Solved solved = Solve(puzzle);
        for (const Digits& d : solved.solutions) EXPECT_TRUE(Holds(puzzle, d)) << text;
        EXPECT_EQ(Sorted(solved.solutions), BruteForce(puzzle)) << text;
    }
}

// --max stops the search and says it is incomplete; order is the same every run.
struct LimitCase {
    const char* text;
    int base;
    std::uint64_t limit;
};

class GeneralFixedOrderTest : public testing::TestWithParam<LimitCase> {};

TEST_P(GeneralFixedOrderTest, MaxSolutionsStopsInAFixedOrder) {
    const auto [text, base, limit] = GetParam();
    const GeneralPuzzle puzzle = Parse(text, {base, false});
    const Solved all = Solve(puzzle), again = Solve(puzzle), some = Solve(puzzle, limit);
    ASSERT_GT(all.solutions.size(), limit) << text;
    EXPECT_TRUE(all.outcome.complete);
    EXPECT_EQ(all.solutions, again.solutions);
    EXPECT_FALSE(some.outcome.complete);
    EXPECT_EQ(some.outcome.count, limit);
    EXPECT_EQ(some.solutions, std::vector<Digits>(all.solutions.begin(), all.solutions.begin() + limit));
    // A sink that stops the search sees the same first solutions.
    std::vector<Digits> seen;
    GeneralSolver solver(puzzle);
    const GeneralSolver::Outcome stopped = solver.Solve({}, [&](std::span<const std::uint8_t> digits) {
        seen.emplace_back(digits.begin(), digits.end());
        return seen.size() < limit;
    });
    EXPECT_FALSE(stopped.complete);
    EXPECT_EQ(seen, some.solutions);
}

// A sum; products that an estimate of both trees searches in the other order,
// whose solutions are sorted back into the first order's, and one with more
// solutions than are sorted (5544), which the first order searches again.
INSTANTIATE_TEST_SUITE_P(Puzzles, GeneralFixedOrderTest, testing::Values(
    LimitCase{"A + B = C + D", 10, 5}, LimitCase{"BA * CA = DA * EA", 10, 7},
    LimitCase{"eta * tau * chi = zeta * nu * phi", 10, 1}, LimitCase{"BA * CA * FA = DA * EA * GA", 16, 4500}));

// --max N with exactly N solutions is complete; with one more it is not: for a
// sum alone (its own search) and for a product (the general one).
TEST(GeneralLimitTest, ExactlyMaxSolutionsIsComplete) {
    for (const char* text : {"A + B = C", "A * B = CD"}) {
        const GeneralPuzzle puzzle = Parse(text);
        const std::uint64_t all = Solve(puzzle).outcome.count;
        ASSERT_GT(all, 1u) << text;
        const Solved exactly = Solve(puzzle, all), fewer = Solve(puzzle, all - 1);
        EXPECT_TRUE(exactly.outcome.complete) << text;
        EXPECT_EQ(exactly.outcome.count, all) << text;
        EXPECT_FALSE(fewer.outcome.complete) << text;
        EXPECT_EQ(fewer.outcome.count, all - 1) << text;
    }
}

// A system that repeats an equation, as written or in other words, has the
// solutions of the system written once, in the same order; equations that
// differ only in a relation or a word are all kept. A lone equation repeated
// is searched as a system: the same solutions, in its own order. A solver
// handed the puzzle itself (its nodes moved, not copied) finds the same.
struct RepeatCase {
    const char* text;
    const char* once;  // empty: only against every assignment
};

class GeneralRepeatTest : public testing::TestWithParam<RepeatCase> {};

TEST_P(GeneralRepeatTest, RepeatsChangeNoSolution) {
    const auto [text, once] = GetParam();
    for (const bool zeros : {false, true}) {
        const GeneralPuzzle puzzle = Parse(text, {10, zeros});
        ExpectAgreesWithBruteForce(puzzle, text);
        std::vector<Digits> handedOver;
        GeneralSolver owner(Parse(text, {10, zeros}));
        owner.Solve({}, [&](std::span<const std::uint8_t> digits) {
            handedOver.emplace_back(digits.begin(), digits.end());
            return true;
        });
        EXPECT_EQ(handedOver, Solve(puzzle).solutions) << text;
        if (*once == '\0') continue;
        const GeneralPuzzle single = Parse(once, {10, zeros});
        if (single.Equations().size() == 1)
            EXPECT_EQ(Sorted(Solve(puzzle).solutions), Sorted(Solve(single).solutions)) << text;
        else
            EXPECT_EQ(Solve(puzzle).solutions, Solve(single).solutions) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralRepeatTest, testing::Values(
    RepeatCase{"AB + CD = EF && A < B && AB + CD = EF && A < B", "AB + CD = EF && A < B"},
    RepeatCase{"AB + CD = EF && A < B && CD + (AB) = EF && EF - CD = AB", "AB + CD = EF && A < B"},
    RepeatCase{"AB * C = DE && A + B = C && AB * C = DE && (AB) * C = DE", "AB * C = DE && A + B = C"},
    RepeatCase{"AB / C = D && A != B && AB / C = D", "AB / C = D && A != B"},
    RepeatCase{"A * B ^ '2' = CD && A * B ^ '2' = CD && A * B ^ '3' = CDE", "A * B ^ '2' = CD && A * B ^ '3' = CDE"},
    RepeatCase{"A * B ^ ('1' + '1') = CD && A + B = C && A * B ^ '2' = CD && A + B = C", "A * B ^ '2' = CD && A + B = C"},
    RepeatCase{"AB + CD = EF && AB + CD = EF", "AB + CD = EF"},
    RepeatCase{"A * B = CD && A * B = CD && A * B = CD", "A * B = CD"},
    RepeatCase{"A + B < C && A + B > C", ""}, RepeatCase{"A + B = CD && A + B = DC", ""},
    RepeatCase{"A * B = C && A * B = D", ""}, RepeatCase{"AB - C = D && AB - C = -D && A > B", ""}));

// A node's symbols keep their order and value across the room held in place
// (twelve) and the heap blocks beyond it, through copies, moves and assignments
// either way.
class SymbolStringTest : public testing::TestWithParam<std::size_t> {};

TEST_P(SymbolStringTest, KeepsItsSymbols) {
    const std::size_t length = GetParam();
    std::vector<std::uint8_t> expected;
    SymbolString symbols;
    for (std::size_t i = 0; i < length; ++i) {
        expected.push_back(static_cast<std::uint8_t>(i * 7 % 36));
        symbols.push_back(expected.back());
    }
    const auto same = [&](const SymbolString& s) { return std::vector<std::uint8_t>(s.begin(), s.end()) == expected; };
    EXPECT_TRUE(same(symbols));
    EXPECT_EQ(symbols.size(), length);
    SymbolString copy(symbols);
    EXPECT_TRUE(same(copy) && copy == symbols);
    SymbolString moved(std::move(copy));
    EXPECT_TRUE(same(moved) && copy.empty());
    for (const std::size_t other : {std::size_t{3}, std::size_t{40}}) {
        SymbolString target;
        for (std::size_t i = 0; i < other; ++i) target.push_back(1);
        EXPECT_EQ(target == symbols, other == length && length == 0);
        target = symbols;
        EXPECT_TRUE(same(target));
        SymbolString again;
        for (std::size_t i = 0; i < other; ++i) again.push_back(1);
        again = std::move(target);
        EXPECT_TRUE(same(again));
    }
    if (length > 0) {
        SymbolString longer(symbols);
        longer.push_back(35);
        EXPECT_FALSE(longer == symbols);
        EXPECT_EQ(longer.back(), 35);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SymbolStringTest, testing::Values(0, 1, 12, 13, 16, 17, 33, 1000));

// Progress comes as fractions that grow, and returning false cancels: for a
// sum alone, a system and a sum switched to the exhaustive search.
class GeneralProgressTest : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(GeneralProgressTest, ReportsAndCancels) {
    GeneralOptions options;
    options.base = GetParam().second;
    options.leadingZeros = true;
    // Ten letters in base 16 have about 29 billion assignments, so the search should be long
    // enough for a second progress report.
    const GeneralPuzzle puzzle = Parse(GetParam().first, options);
    GeneralSolver solver(puzzle);
    std::vector<double> seen;
    const GeneralSolver::Outcome outcome = solver.Solve({}, [](std::span<const std::uint8_t>) { return true; },
                                                        [&](double fraction) {
                                                            seen.push_back(fraction);
                                                            // The first report lets the search go on and the
                                                            // second cancels it. Exactly two entries in seen
                                                            // therefore show that no report follows a
                                                            // cancellation.
                                                            return seen.size() < 2;
                                                        });
    EXPECT_FALSE(outcome.complete);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_LE(seen.back(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Searches, GeneralProgressTest, testing::Values(
    std::pair{"A + B + C + D + E + F = G + H + I + J", 16}, std::pair{"A + B + C + D = E + F && G + H = I + J", 16},
    // Past 128 bits with every letter in the units column: the second call
    // comes from the exhaustive search the solver switches to.
    std::pair{"ABCDEABCDEABCDEABCDEABCDEABCDEAB + BCDEABCDEABCDEABCDEABCDEABCDEABC = CDEABCDEABCDEABCDEABCDEABCDEABCD + "
              "DEABCDEABCDEABCDEABCDEABCDEABCDE + EABCDEABCDEABCDEABCDEABCDEABCDEA", 16}));

}  // namespace
