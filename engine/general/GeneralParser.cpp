/*
 * Turns a puzzle text into one flat list of expression nodes, a list of equations pointing into it
 * and a table of letters, or into a refusal with a column and a message. Reader works by recursive
 * descent with one token of lookahead: Advance() classifies the next stretch of text, and
 * ReadEquation() goes down through sums, products, unary minus and powers to single operands,
 * loosest binding first. Operands are added before the operator that uses them, so a node's
 * children have smaller indices than the node; the digit bound and the folding of exponents rely
 * on that. A refusal leaves any depth as an exception, which Parse() turns into its result.
 */
#include "GeneralParser.h"

#include <utf8proc.h>

#include "CharacterNames.h"
#include "Letters.h"

#include <algorithm>
#include <concepts>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The most an exponent may be: beyond it the numbers outgrow any puzzle.
constexpr unsigned kMaxExponent = 1000;
// Parentheses and powers nest at most this deep, and an equation holds at most
// this many operators, so that reading and solving it stay within the stack.
constexpr int kMaxNesting = 1000;
constexpr int kMaxOperators = 20000;
// No value of a puzzle may have more digits than this, whatever its letters'
// digits: a tower of powers would otherwise ask for numbers no memory holds,
// and each candidate's check would take as long as writing them out.
constexpr double kMaxDigits = 10'000'000;

// Different spellings share one token: '*' and U+00D7 are both Times, and ';', ',' and '&&' are
// all Join. For Equals, which comparison was read is kept apart, in relation_.
enum class Token {
    End, Word, Constant, Plus, Minus, Times, Divide, FloorDivide, Remainder, Power, Open, Close, Equals, Join
};  // Equals: any of the comparisons

bool IsSpace(char32_t c) { return GeneralParser::IsSpace(c); }

// Upper and lower case give the same value, so 'a' and 'A' are both 10 and the range is 0 to 35.
// The base is not checked here; ReadConstant() does that.
int DigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A') + 10;
    return -1;
}

// A code point takes at most four bytes in UTF-8, so the buffer starts at that size and is cut to
// what was written.
std::string Utf8(char32_t c) {
    std::string out(4, '\0');
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), reinterpret_cast<utf8proc_uint8_t*>(out.data()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

using Relation = GeneralPuzzle::Relation;

// Thrown by Refuse() and caught in Parse(), so the reading methods need no error returns and no
// clean-up on the way out.
struct Refused {
    GeneralParser::Refusal refusal;
};

// Reads one text, once: Read() moves the letters and nodes out at its end. Each reading method
// starts with token_ on the first token of its part and leaves token_ on the first one after it.
class Reader {
public:
    // The first token is read here, so a bad first character already throws from the constructor;
    // Parse() therefore builds the Reader inside its try block.
    Reader(std::u32string_view text, const GeneralOptions& options) : text_(text), options_(options) { Advance(); }

    GeneralPuzzle Read() {
        std::vector<GeneralPuzzle::Equation> equations;
        for (;;) {
            // Taken before the equation is read, so that ShareRepeat() knows which nodes belong to
            // it and can drop exactly those.
            const std::size_t first = nodes_.size();
            equations.push_back(ReadEquation());
            ShareRepeat(first, equations.back());
            if (token_ == Token::End) break;
            Advance();  // the join
        }
        return GeneralPuzzle(options_, std::move(letters_), std::move(nodes_), std::move(equations));
    }

private:
    static std::string Argument(std::string text) { return text; }
    static std::string Argument(std::integral auto number) { return std::to_string(number); }

    // Refuses the text at `at`; `format` is a message of %s directives, one a
    // further argument (strings or whole numbers).
    template <typename... Arguments>
    [[noreturn]] static void Refuse(std::size_t at, const char* format, Arguments... arguments) {
        // Offsets count from 0 and columns from 1. The unfilled format and its arguments travel
        // with the finished message, so the same refusal can be filled into another wording later.
        GeneralParser::Refusal refusal{static_cast<int>(at) + 1, {}, format, {Argument(std::move(arguments))...}};
        refusal.message = GeneralParser::Fill(format, refusal.arguments);
        throw Refused{std::move(refusal)};
    }

    std::string Quoted(std::size_t from, std::size_t to) const {
        std::string out = "'";
        for (std::size_t i = from; i < to; ++i) out += Utf8(text_[i]);
        return out + "'";
    }

    // Reads the next token into token_, start_ and end_.
    void Advance() {
        // The token before the current one is kept for messages alone, such as those that name an
        // operator lacking its right operand.
        previous_ = token_;
        previousStart_ = start_;
        previousEnd_ = end_;
        std::size_t at = end_;
        while (at < text_.size() && IsSpace(text_[at])) ++at;
        start_ = at;
        if (at == text_.size()) {
            token_ = Token::End;
            end_ = at;
            return;
        }
        const char32_t c = text_[at];
        end_ = at + 1;
        // Looks at the character just after the token so far, so it must be asked before end_
        // moves over that character.
        const auto next = [&](char32_t d) { return end_ < text_.size() && text_[end_] == d; };
        switch (c) {
        case U'+': token_ = Token::Plus; return;
        case U'-': case U'\u2212': token_ = Token::Minus; return;
        case U'*': case U'\u00D7': token_ = Token::Times; return;
        case U'/':
            // The token is settled first because next() depends on end_; only then does end_ grow
            // by one for the second slash.
            token_ = next(U'/') ? Token::FloorDivide : Token::Divide;
            end_ += token_ == Token::FloorDivide;
            return;
        case U'\u00F7': token_ = Token::Divide; return;
        case U'%': token_ = Token::Remainder; return;
        case U'^': token_ = Token::Power; return;
        case U'(': token_ = Token::Open; return;
        case U')': token_ = Token::Close; return;
        case U';': case U',': token_ = Token::Join; return;
        case U'=':
            if (next(U'=')) ++end_;
            Compare(Relation::Equal);
            return;
        case U'\u2260': Compare(Relation::NotEqual); return;
        case U'\u2264': Compare(Relation::LessEqual); return;
        case U'\u2265': Compare(Relation::GreaterEqual); return;
        case U'!':
            // A lone '!' leaves the switch and ends in the refusals below, as no symbol of a word
            // or operator claims it.
            if (!next(U'=')) break;
            ++end_;
            Compare(Relation::NotEqual);
            return;
        case U'<':
        case U'>': {
            const bool orEqual = next(U'=');
            end_ += orEqual;
            Compare(c == U'<' ? (orEqual ? Relation::LessEqual : Relation::Less)
                              : (orEqual ? Relation::GreaterEqual : Relation::Greater));
            return;
        }
        case U'&':
            if (!next(U'&')) Refuse(at, "'&' must be doubled to join equations: '&&'");
            ++end_;
            token_ = Token::Join;
            return;
        case U'\'':
            ReadConstant(at);
            return;
        default:
            break;
        }
        // A character that can only continue a word is turned away here as a first character, yet
        // the loop below accepts it further on.
        if (IsSymbol(c) && !Letters::ContinuesOnly(c)) {
            while (end_ < text_.size() && IsSymbol(text_[end_])) ++end_;
            token_ = Token::Word;
            return;
        }
        if (c >= U'0' && c <= U'9')
            Refuse(at, "digit '%s' outside quotes: a constant is written in quotes, as '%s', or "
                       "--digits-as-letters reads digits as letters",
                   Utf8(c), Utf8(c));
        if (const char32_t like = CharacterNames::LooksLike(c))
            Refuse(at, "%s looks like '%s' but is neither a letter nor an operator", CharacterNames::Describe(c),
                   Utf8(like));
        if (CharacterNames::NeedsCodePoint(c))
            Refuse(at, "%s is neither a letter nor an operator", CharacterNames::Describe(c));
        Refuse(at, "'%s' is neither a letter nor an operator", Utf8(c));
    }

    // What a word is made of: letters, and digits when they count as letters.
    bool IsSymbol(char32_t c) const {
        return Letters::IsLetter(c) || Letters::IsJoiner(c) || (options_.digitsAsLetters && c >= U'0' && c <= U'9');
    }

    void Compare(Relation relation) {
        token_ = Token::Equals;
        relation_ = relation;
    }

    void ReadConstant(std::size_t quote) {
        // The closing quote is looked for before any digit is checked. Otherwise a forgotten quote
        // would be reported as a bad digit somewhere later in the text instead of at the quote
        // that was left open.
        if (text_.find(U'\'', quote + 1) == std::u32string_view::npos) Refuse(quote, "constant not closed: a quote is missing");
        std::size_t at = quote + 1;
        while (at < text_.size() && text_[at] != U'\'') {
            const int digit = DigitValue(text_[at]);
            if (digit < 0 && CharacterNames::NeedsCodePoint(text_[at]))
                Refuse(at, "%s is not a digit, in the constant at column %s", CharacterNames::Describe(text_[at]),
                       quote + 1);
            if (digit < 0) Refuse(at, "'%s' is not a digit, in the constant at column %s", Utf8(text_[at]), quote + 1);
            if (digit >= options_.base)
                Refuse(at, "digit '%s' is outside base %s", Utf8(text_[at]), options_.base);
            ++at;
        }
        if (at == quote + 1) Refuse(quote, "empty constant ''");
        // The token spans both quotes: '12' at offset 0 gives start_ 0 and end_ 4, and
        // ReadOperand() takes offsets 1 and 2 from it. Its digits are known to be below the base
        // by now, so they are converted there without another check.
        end_ = at + 1;
        token_ = Token::Constant;
    }

    static bool IsBinary(Token t) {
        return t == Token::Plus || t == Token::Minus || t == Token::Times || t == Token::Divide ||
               t == Token::FloorDivide || t == Token::Remainder || t == Token::Power;
    }

    GeneralPuzzle::Equation ReadEquation() {
        const std::size_t begin = start_;
        // The operator limit is per equation, so the count starts again. nesting_ needs no reset,
        // since each level that is read to its end takes back what it added.
        operators_ = 0;
        if (token_ == Token::End || token_ == Token::Join) {
            // A join promises another equation, so a text that ends in ';' is refused, with the
            // join quoted.
            if (previous_ == Token::Join) Refuse(begin, "empty equation after %s", Quoted(previousStart_, previousEnd_));
            Refuse(begin, "empty equation");
        }
        if (token_ == Token::Equals) Refuse(start_, "nothing before %s", Quoted(start_, end_));
        GeneralPuzzle::Equation equation;
        equation.left = ReadSum();
        if (token_ == Token::Close) Refuse(start_, "')' without a matching '('");
        if (token_ != Token::Equals) Refuse(begin, "no '=' in the equation");
        // Copied before Advance(), which overwrites relation_ if the next token is a comparison
        // too.
        equation.relation = relation_;
        Advance();
        if (token_ == Token::End || token_ == Token::Join)
            Refuse(previousStart_, "nothing after %s", Quoted(previousStart_, previousEnd_));
        equation.right = ReadSum();
        if (token_ == Token::Close) Refuse(start_, "')' without a matching '('");
        if (token_ == Token::Equals) Refuse(start_, "a second %s in one equation", Quoted(start_, end_));
        return equation;
    }

    // The loop makes operators of one level group to the left: A-B+C becomes (A-B)+C. The right
    // operand is read in full before Join() runs, so its nodes come before the operator's.
    int ReadSum() {
        int left = ReadProduct();
        while (token_ == Token::Plus || token_ == Token::Minus) {
            const auto kind = token_ == Token::Plus ? GeneralNode::Kind::Add : GeneralNode::Kind::Subtract;
            Advance();
            left = Join(kind, left, ReadProduct());
        }
        return left;
    }

    // The four operators here bind equally and group to the left, so A/B*C is (A/B)*C.
    int ReadProduct() {
        int left = ReadUnary();
        for (;;) {
            GeneralNode::Kind kind;
            switch (token_) {
            case Token::Times: kind = GeneralNode::Kind::Multiply; break;
            case Token::Divide: kind = GeneralNode::Kind::Divide; break;
            case Token::FloorDivide: kind = GeneralNode::Kind::FloorDivide; break;
            case Token::Remainder: kind = GeneralNode::Kind::Remainder; break;
            default: return left;
            }
            Advance();
            left = Join(kind, left, ReadUnary());
        }
    }

    // -x, read as 0 - x: below ^ and above * in precedence, so -A^'2' is -(A^'2').
    int ReadUnary() {
        if (token_ != Token::Minus) return ReadPower();
        const std::size_t minus = start_;
        Advance();
        // Each minus of a run such as ---A is a further recursive call, so it counts towards the
        // nesting limit as a parenthesis does.
        Nest(minus);
        GeneralNode zero;
        zero.kind = GeneralNode::Kind::Constant;
        // Join() takes its column from the left operand, so giving the zero the column of the
        // minus makes the whole negation start at its sign in messages.
        zero.column = static_cast<int>(minus) + 1;
        zero.digits.push_back(0);
        const int left = Add(std::move(zero));
        const int negated = Join(GeneralNode::Kind::Subtract, left, ReadUnary());
        --nesting_;
        return negated;
    }

    int ReadPower() {
        const int base = ReadOperand();
        if (token_ != Token::Power) return base;
        const std::size_t caret = start_;
        Advance();
        const std::size_t exponentAt = start_;
        Nest(caret);
        // The base's nodes are already in place, so those of the exponent are exactly the ones
        // from here to the index ReadUnary() returns, with no gap.
        const int first = static_cast<int>(nodes_.size());
        // Reading the exponent through ReadUnary(), which comes back to ReadPower(), groups powers
        // to the right: A^'2'^'3' has the exponent 8, not 6.
        const int exponent = ReadUnary();
        --nesting_;
        const std::optional<unsigned> value = ExponentValue(first, exponent, exponentAt);
        if (!value)
            Refuse(exponentAt, "the exponent of '^' at column %s is not a constant: write it in quotes, as '2'",
                   caret + 1);
        // The exponent becomes one constant, so that the solver reads it at once.
        GeneralNode folded;
        // The nodes first read for the exponent stay in the list, but the power points to this
        // constant instead.
        folded.kind = GeneralNode::Kind::Constant;
        folded.column = static_cast<int>(exponentAt) + 1;
        std::vector<std::uint8_t> lowFirst;
        // Digits come out lowest first and are turned round below: 12 in base 10 gives 2, 1 and is
        // stored as 1, 2; 5 in base 2 gives 1, 0, 1.
        for (unsigned rest = *value; rest != 0; rest /= static_cast<unsigned>(options_.base))
            lowFirst.push_back(static_cast<std::uint8_t>(rest % static_cast<unsigned>(options_.base)));
        // The loop above makes no digit for the value 0, while a constant needs at least one.
        if (lowFirst.empty()) lowFirst.push_back(0);
        for (auto digit = lowFirst.rbegin(); digit != lowFirst.rend(); ++digit) folded.digits.push_back(*digit);
        return Join(GeneralNode::Kind::Power, base, Add(std::move(folded)), *value);
    }

    // The value of an exponent made of constants alone, the nodes `first` to
    // `last` (those its reading made, operands first); empty when a letter is
    // in it. Refuses one that is negative, inexact, divides by zero or is too
    // large. A loop over the nodes, not a walk: the exponent may be a long sum.
    std::optional<unsigned> ExponentValue(int first, int last, std::size_t at) const {
        // One value per node, indexed from `first`. Operands precede their operators, so one pass
        // finds both values ready whenever it meets an operator.
        std::vector<unsigned> values(static_cast<std::size_t>(last - first + 1));
        const auto valueOf = [&](int node) { return values[static_cast<std::size_t>(node - first)]; };
        const auto tooLarge = [&] { Refuse(at, "the exponent of '^' is above %s", kMaxExponent); };
        for (int node = first; node <= last; ++node) {
            const GeneralNode& n = nodes_[static_cast<std::size_t>(node)];
            unsigned long long value = 0;
            switch (n.kind) {
            case GeneralNode::Kind::Word: return std::nullopt;
            case GeneralNode::Kind::Constant:
                for (const std::uint8_t digit : n.digits) {
                    value = value * static_cast<unsigned>(options_.base) + digit;
                    // Checked after each digit, so a constant of any length stops long before the
                    // value could overflow, while leading zeros do no harm.
                    if (value > kMaxExponent) tooLarge();
                }
                break;
            case GeneralNode::Kind::Add: value = valueOf(n.left) + valueOf(n.right); break;
            case GeneralNode::Kind::Subtract:
                // The values are unsigned, so the test must come before the subtraction. It
                // applies to each difference within the exponent, not just to the final value, and
                // a unary minus on anything above 0 ends here too.
                if (valueOf(n.left) < valueOf(n.right)) Refuse(at, "the exponent of '^' is negative");
                value = valueOf(n.left) - valueOf(n.right);
                break;
            case GeneralNode::Kind::Multiply:
                value = static_cast<unsigned long long>(valueOf(n.left)) * valueOf(n.right);
                break;
            case GeneralNode::Kind::Divide:
            case GeneralNode::Kind::FloorDivide:
            case GeneralNode::Kind::Remainder: {
                const unsigned a = valueOf(n.left), b = valueOf(n.right);
                if (b == 0) Refuse(at, "division by zero in the exponent of '^'");
                // '/' must come out even, so '7'/'2' is refused, while '7'//'2' gives 3 and
                // '7'%'2' gives 1.
                if (n.kind == GeneralNode::Kind::Divide && a % b != 0)
                    Refuse(at, "the exponent of '^' is not a whole number");
                value = n.kind == GeneralNode::Kind::Remainder ? a % b : a / b;
                break;
            }
            case GeneralNode::Kind::Power: {
                const unsigned a = valueOf(n.left), b = n.exponent;
                value = 1;
                // Stops at the first product above the limit, so the value never passes 1000 *
                // 1000. '2'^'9' gives 512 and is kept; '2'^'10' reaches 1024 and is refused below.
                for (unsigned i = 0; i < b && value <= kMaxExponent; ++i) value *= a;
                if (a <= 1) value = b == 0 ? 1 : a;
                break;
            }
            }
            // Every value stored is at most 1000, which keeps the sums and products of later nodes
            // well within their types.
            if (value > kMaxExponent) tooLarge();
            values[static_cast<std::size_t>(node - first)] = static_cast<unsigned>(value);
        }
        return valueOf(last);
    }

    int ReadOperand() {
        switch (token_) {
        case Token::Word: return ReadWord();
        case Token::Constant: {
            GeneralNode node;
            node.kind = GeneralNode::Kind::Constant;
            node.column = static_cast<int>(start_) + 1;
            for (std::size_t i = start_ + 1; i + 1 < end_; ++i)
                node.digits.push_back(static_cast<std::uint8_t>(DigitValue(text_[i])));
            Advance();
            return Add(std::move(node));
        }
        case Token::Open: {
            const std::size_t open = start_;
            Advance();
            if (token_ == Token::Close) Refuse(open, "empty parentheses");
            // Counted before the recursive ReadSum(), so that the limit is met before the stack
            // grows further. The parentheses leave no node of their own: the inner node's index is
            // returned as it is.
            Nest(open);
            const int inner = ReadSum();
            --nesting_;
            if (token_ != Token::Close) Refuse(open, "'(' without a matching ')'");
            Advance();
            AfterOperand();
            return inner;
        }
        default:
            break;
        }
        // Does not return, so no value is needed after it.
        MissingOperand();
    }

    int ReadWord() {
        GeneralNode node;
        node.kind = GeneralNode::Kind::Word;
        node.column = static_cast<int>(start_) + 1;
        for (std::size_t i = start_; i < end_; ++i) {
            // A word's digits are indices into letters_, given out in the order letters first
            // appear in the whole text. In SEND+MORE, SEND is 0, 1, 2, 3 and MORE is 4, 5, 6, 1,
            // as its E is already known.
            std::size_t letter = letters_.find(text_[i]);
            if (letter == std::u32string::npos) {
                // Tested only for a new letter: distinct letters need distinct digits, so a base
                // of 10 has room for ten and the eleventh is refused at its own column.
                if (letters_.size() == static_cast<std::size_t>(options_.base))
                    Refuse(i, "more than %s distinct letters in base %s", options_.base, options_.base);
                letter = letters_.size();
                letters_.push_back(text_[i]);
            }
            node.digits.push_back(static_cast<std::uint8_t>(letter));
        }
        Advance();
        AfterOperand();
        return Add(std::move(node));
    }

    void Nest(std::size_t at) {
        if (++nesting_ > kMaxNesting)
            Refuse(at, "parentheses and powers nested more than %s deep", kMaxNesting);
    }

    // Two operands in a row have no operator between them.
    void AfterOperand() const {
        if (token_ == Token::Word || token_ == Token::Constant || token_ == Token::Open)
            Refuse(start_, "no operator before %s", Quoted(start_, end_));
    }

    // Picks the message by what stands on both sides of the gap. With an operator before it, A+ at
    // the end and A+=B blame the '+', while A+*B is reported at the '*'.
    [[noreturn]] void MissingOperand() const {
        const std::string here = Quoted(start_, end_);
        if (IsBinary(previous_)) {
            const std::string op = Quoted(previousStart_, previousEnd_);
            if (token_ == Token::End) Refuse(previousStart_, "operator %s at the end", op);
            if (IsBinary(token_)) Refuse(start_, "empty term between %s and %s", op, here);
            Refuse(previousStart_, "operator %s has no right operand before %s", op, here);
        }
        if (token_ == Token::Close) Refuse(start_, "')' without a matching '('");
        if (IsBinary(token_)) Refuse(start_, "operator %s has no left operand", here);
        // ReadEquation() refuses an empty side before it gets here, and operators were handled
        // above, so the token before the end can only be '('.
        if (token_ == Token::End) Refuse(previousStart_, "'(' without a matching ')'");
        Refuse(start_, "an operand is missing before %s", here);
    }

    int Join(GeneralNode::Kind kind, int left, int right, unsigned exponent = 0) {
        // A long sum is read by a loop and never meets the nesting limit, yet its tree leans left
        // and is as deep as it has operators. This count is what bounds that depth.
        if (++operators_ > kMaxOperators)
            Refuse(previousStart_, "more than %s operators in one equation", kMaxOperators);
        GeneralNode node;
        node.kind = kind;
        node.left = left;
        node.right = right;
        node.exponent = exponent;
        node.column = nodes_[static_cast<std::size_t>(left)].column;
        return Add(std::move(node));
    }

    // The most digits a node's value can have, from its operands'.
    double MostDigits(const GeneralNode& node) const {
        // Counted in the puzzle's base, without regard to sign. A product has at most the digits
        // of both factors together (9*99 is 891, three), a power those of its base times the
        // exponent (999^2 is 998001, six), a remainder no more than its divisor. At least 1 is
        // used for the exponent, since anything to the power 0 is 1, which still has a digit.
        if (node.kind == GeneralNode::Kind::Word || node.kind == GeneralNode::Kind::Constant)
            return static_cast<double>(node.digits.size());
        const double a = mostDigits_[static_cast<std::size_t>(node.left)];
        const double b = mostDigits_[static_cast<std::size_t>(node.right)];
        switch (node.kind) {
        case GeneralNode::Kind::Add:
        case GeneralNode::Kind::Subtract: return std::max(a, b) + 1;
        case GeneralNode::Kind::Multiply: return a + b;
        case GeneralNode::Kind::Divide:
        case GeneralNode::Kind::FloorDivide: return a;
        case GeneralNode::Kind::Remainder: return b;
        default: return a * std::max(static_cast<double>(node.exponent), 1.0);
        }
    }

    // An equation written again, node for node (spaces and parentheses
    // aside), shares the nodes read for it the first time: a system of many
    // copies holds one. Its nodes are those read from `first` on.
    void ShareRepeat(std::size_t first, GeneralPuzzle::Equation& equation) {
        // The hash only narrows the search; the comparison below decides. Columns enter neither,
        // so a shared equation keeps those of its first writing.
        std::uint64_t hash = static_cast<std::uint64_t>(equation.relation);
        const auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 0x100000001B3u + (hash >> 29); };
        // Operands by their place in the equation, 0 for none.
        const auto offset = [](int node, std::size_t from) {
            // Makes equal shapes compare equal wherever they lie. With A+B=C read twice, the sums
            // are nodes 2 and 6 with operands 0, 1 and 4, 5; both give the places 1 and 2.
            return node < 0 ? 0 : static_cast<std::uint64_t>(node) - from + 1;
        };
        for (std::size_t i = first; i < nodes_.size(); ++i) {
            const GeneralNode& node = nodes_[i];
            mix(static_cast<std::uint64_t>(node.kind) << 32 | node.exponent);
            // Both places go into one number, the left in the upper 32 bits, so that swapped
            // operands hash differently.
            mix(offset(node.left, first) << 32 | offset(node.right, first));
            for (const std::uint8_t d : node.digits) mix(d);
        }
        const std::size_t size = nodes_.size() - first;
        const auto [from, to] = kept_.equal_range(hash);
        for (auto it = from; it != to; ++it) {
            const Kept& earlier = it->second;
            if (earlier.size != size || earlier.equation.relation != equation.relation) continue;
            bool same = true;
            for (std::size_t i = 0; i < size && same; ++i) {
                const GeneralNode& a = nodes_[earlier.first + i];
                const GeneralNode& b = nodes_[first + i];
                same = a.kind == b.kind && a.exponent == b.exponent && a.digits == b.digits &&
                       offset(a.left, earlier.first) == offset(b.left, first) &&
                       offset(a.right, earlier.first) == offset(b.right, first);
            }
            if (!same) continue;
            // The copy's nodes are the last in the list and nothing outside this equation points
            // to them, so cutting them off leaves the other indices valid. Both lists shrink
            // together, as Add() looks up bounds by node index. letters_ needs no change: equal
            // words use letters the first writing already brought in.
            nodes_.resize(first);
            mostDigits_.resize(first);
            equation = earlier.equation;
            return;
        }
        kept_.emplace(hash, Kept{first, size, equation});
    }

    int Add(GeneralNode node) {
        // The bound is checked as each node is built, before the solver computes anything. For a
        // one-letter A, A^'1000' may have 1000 digits and ((A^'1000')^'1000') a million; one more
        // ^'1000' passes the limit and is refused.
        const double most = MostDigits(node);
        if (most > kMaxDigits)
            Refuse(static_cast<std::size_t>(node.column) - 1, "the value starting here could have more than %s digits",
                   static_cast<long>(kMaxDigits));
        mostDigits_.push_back(most);
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }

    // A view, not a copy: the caller's text must outlive the Reader.
    std::u32string_view text_;
    GeneralOptions options_;
    // A letter's position here is the number that words store for it, so letters are only
    // appended.
    std::u32string letters_;
    std::vector<GeneralNode> nodes_;
    // Kept the same length as nodes_.
    std::vector<double> mostDigits_;  // by node
    // Each equation read, but for repeats: where its nodes are, by a hash of them.
    struct Kept {
        std::size_t first, size;
        GeneralPuzzle::Equation equation;
    };
    // A multimap, because different equations may have the same hash.
    std::unordered_multimap<std::uint64_t, Kept> kept_;
    // Shared by parentheses, unary minuses and exponents, so it bounds the recursion whatever
    // mixture of them is used.
    int nesting_ = 0;
    int operators_ = 0;
    Token token_ = Token::End;
    Relation relation_ = Relation::Equal;  // of the last comparison read
    Token previous_ = Token::End;
    // Offsets of code points in text_, counted from 0, with the end one past the token.
    std::size_t start_ = 0, end_ = 0, previousStart_ = 0, previousEnd_ = 0;
};

}  // namespace

// Tab, carriage return and line feed are control characters in Unicode, not space separators, so
// the category test alone would miss them. The category does cover the plain space and the
// no-break space.
bool GeneralParser::IsSpace(char32_t c) {
    return c == U'\t' || c == U'\r' || c == U'\n' ||
           utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

// Arguments are copied in without being scanned again, so a '%' quoted from the puzzle text stays
// as it is. A final '%', or a directive with no argument to match, is left in the text as written.
std::string GeneralParser::Fill(std::string_view format, std::span<const std::string> arguments) {
    std::string out;
    std::size_t next = 0;  // the argument a plain %s takes
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%' || at + 1 == format.size()) {
            out += format[at];
            continue;
        }
        std::size_t index = next;
        std::size_t end = at + 1;
        if (format[end] == '%') {
            out += '%';
            at = end;
            continue;
        }
        // %N$s: the N-th argument, for a translation that puts them in another order.
        std::size_t digits = end;
        while (digits < format.size() && format[digits] >= '0' && format[digits] <= '9') ++digits;
        // The numbers count from 1: "%2$s, %1$s" with a and b gives "b, a". A numbered directive
        // does not move `next`. For %0$s the subtraction wraps to the largest index, which the
        // range check below turns down.
        if (digits > end && digits < format.size() && format[digits] == '$') {
            index = static_cast<std::size_t>(std::stoul(std::string(format.substr(end, digits - end)))) - 1;
            end = digits + 1;
        } else {
            ++next;
        }
        if (end < format.size() && format[end] == 's' && index < arguments.size()) {
            out += arguments[index];
            at = end;
        } else {
            out += format[at];
        }
    }
    return out;
}

// Exactly one part of the result is filled: the puzzle on success, with an empty refusal, or the
// refusal and no puzzle. Exceptions other than Refused, such as running out of memory, pass
// through to the caller.
GeneralParser::Outcome GeneralParser::Parse(std::u32string_view text, const GeneralOptions& options) {
    try {
        Reader reader(text, options);
        return {reader.Read(), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.refusal};
    }
}
