#include "SolutionFinder.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <limits>

#include "DigitSet.h"

namespace {

constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// kCancelling[w][t]: the digits d with t + w * d = 0 modulo 10.
constexpr std::array<std::array<std::uint32_t, digits::kRadix>, digits::kRadix> kCancelling = [] {
    std::array<std::array<std::uint32_t, digits::kRadix>, digits::kRadix> table{};
    for (int w = 0; w < digits::kRadix; ++w) {
        for (int d = 0; d < digits::kRadix; ++d) {
            table[w][(digits::kRadix - w * d % digits::kRadix) % digits::kRadix] |= digits::Bit(d);
        }
    }
    return table;
}();

// The weighted sums of "+" and "-" are held as this plus the sum: a multiple of
// 10^11 above any sum of ten-digit words, so the held value is never negative
// and has the sum's residues and low decimal digits.
constexpr std::uint64_t kSumBias = 100'000'000'000;

constexpr bool IsLinear(Operator op) {
    return op == Operator::Plus || op == Operator::Minus;
}

}  // namespace

constexpr SolutionFinder::PowerOfTen SolutionFinder::PowerOfTen::Of(int columns) {
    PowerOfTen p{columns, 1, 1, 0};
    std::uint64_t fives = 1;
    for (int i = 0; i < columns; ++i) {
        p.value *= digits::kRadix;
        fives *= 5;
    }
    // Newton's iteration for the inverse of an odd number modulo 2^64.
    std::uint64_t inverse = fives;
    for (int i = 0; i < 5; ++i) inverse *= 2 - fives * inverse;
    p.inverseOfFives = inverse;
    p.mostMultiples = ~std::uint64_t{0} / p.value;
    return p;
}

// A multiple of 10^columns divided by it: shifting out 2^columns and
// multiplying by the inverse of 5^columns divides exactly, with no division
// instruction. The sums of "+" and "-" are divided so at every try of a digit:
// in one side-by-side session a batch of 10000 such puzzles took 5.0 us a
// puzzle beyond writing rather than 5.7 with a division (console_bench, part
// 3). The sums' checks, where Divides showed nothing, divide.
std::uint64_t SolutionFinder::PowerOfTen::ExactQuotient(std::uint64_t multiple) const {
    return (multiple >> columns) * inverseOfFives;
}

// Whether 10^columns divides x, with no division instruction: x times the
// inverse of 5^columns, its low `columns` bits rotated to the top, is at most
// (2^64 - 1) / 10^columns exactly for the multiples.
bool SolutionFinder::PowerOfTen::Divides(std::uint64_t x) const {
    return std::rotr(x * inverseOfFives, columns) <= mostMultiples;
}

const SolutionFinder::PowerOfTen& SolutionFinder::Power(int columns) {
    static constexpr std::array<PowerOfTen, kMaxWordLength + 1> kPowers = [] {
        std::array<PowerOfTen, kMaxWordLength + 1> powers{};
        for (int count = 0; count <= kMaxWordLength; ++count) powers[count] = PowerOfTen::Of(count);
        return powers;
    }();
    return kPowers[columns];
}

// No word begins with 0, so numbers have exactly the digits of their words and
// the lengths alone rule out many puzzles: a sum is as long as its longer term
// or one digit longer, and then begins with 1; a product of an a-digit and a
// b-digit number has a + b - 1 or a + b digits.
bool SolutionFinder::LengthsFit(const Puzzle& puzzle) {
    // The sum and the terms (A - B = C is B + C = A), or the product and the factors.
    const bool minus = puzzle.op == Operator::Minus || puzzle.op == Operator::Divide;
    const int whole = minus ? 0 : 2;
    const int first = minus ? puzzle.length[1] : puzzle.length[0];
    const int second = minus ? puzzle.length[2] : puzzle.length[1];
    const int length = puzzle.length[whole];
    if (IsLinear(puzzle.op)) {
        const int longer = std::max(first, second);
        if (length < longer || length > longer + 1) return false;
        if (length == longer + 1) allowed_[puzzle.word[whole][0]] &= digits::Bit(1);
        return true;
    }
    return length >= first + second - 1 && length <= first + second;
}

bool SolutionFinder::Plan(const Puzzle& puzzle) {
    letters_ = puzzle.letters;
    // The lengths alone rule out many puzzles, which then cost nothing more.
    allowed_.fill(digits::kAll);
    if (!LengthsFit(puzzle)) return false;
    rank_ = CandidateRank(letters_);
    for (auto& row : place_) row.fill(0);
    check_.fill(PowerOfTen{});

    for (int r = 0; r < 3; ++r) {
        std::uint64_t place = 1;
        for (int k = puzzle.length[r] - 1; k >= 0; --k, place *= 10) place_[r][puzzle.word[r][k]] += place;
        if (puzzle.length[r] > 0) allowed_[puzzle.word[r][0]] &= ~digits::Bit(0);
    }
    tenDigits_ = std::max({puzzle.length[0], puzzle.length[1], puzzle.length[2]}) >= 10;
    const std::int64_t sign2 = puzzle.op == Operator::Plus ? 1 : -1;
    for (int k = 0; k < kMaxLetters; ++k) {
        linear_[k] = static_cast<std::int64_t>(place_[0][k]) + sign2 * static_cast<std::int64_t>(place_[1][k]) -
                     static_cast<std::int64_t>(place_[2][k]);
    }

    // Letters in the order their columns are reached from the units; after the
    // last letter of the lowest j columns the equation can be checked modulo 10^j.
    std::uint32_t placed = 0;
    int depth = 0;
    // A letter that can take one digit only (the 1 that begins a longer sum)
    // comes first: it costs one try, and the bounds on the letters left know it.
    if (IsLinear(puzzle.op)) {
        for (int letter = 0; letter < letters_; ++letter) {
            if (digits::Count(allowed_[letter]) == 1) {
                placed |= digits::Bit(letter);
                order_[depth++] = letter;
            }
        }
    }
    const int columns = std::max({puzzle.length[0], puzzle.length[1], puzzle.length[2]});
    solve_.fill(SolvedLetter{});
    for (int j = 0; j < columns; ++j) {
        const int groupStart = depth;
        for (int r = 0; r < 3; ++r) {
            if (puzzle.length[r] <= j) continue;
            const int letter = puzzle.word[r][puzzle.length[r] - 1 - j];
            if (placed & digits::Bit(letter)) continue;
            placed |= digits::Bit(letter);
            order_[depth++] = letter;
        }
        check_[depth] = Power(j + 1);
        // For "+" and "-" the columns below are checked, so the sum so far and the
        // weight of the column's last new letter leave it few digits, often one:
        // the letter whose weight leaves the fewest goes last.
        if (!IsLinear(puzzle.op) || depth == groupStart) continue;
        int best = depth - 1;
        int bestCount = 11;
        for (int k = groupStart; k < depth; ++k) {
            const int weight = WeightDigit(linear_[order_[k]], j);
            const int count = weight == 0 ? 10 : weight % 2 == 0 ? 2 : weight == 5 ? 5 : 1;
            if (count < bestCount) {
                best = k;
                bestCount = count;
            }
        }
        std::swap(order_[best], order_[depth - 1]);
        solve_[depth - 1] = SolvedLetter{true, Power(j), WeightDigit(linear_[order_[depth - 1]], j),
                                         check_[depth].columns == j + 1};
    }
    // Letters no word uses take any digit that is left.
    for (int letter = 0; letter < letters_; ++letter) {
        if (!(placed & digits::Bit(letter))) order_[depth++] = letter;
    }
    if (IsLinear(puzzle.op)) {
        PlanReach();
        PlanLinearSteps();
    } else {
        // The places of each word's letters not yet given a digit, by depth.
        for (int r = 0; r < 3; ++r) {
            open_[letters_][r] = 0;
            for (int d = letters_ - 1; d >= 0; --d) open_[d][r] = open_[d + 1][r] + place_[r][order_[d]];
        }
    }
    return true;
}

// After each column check, the high columns must still be able to cancel the
// sum so far: the letters left, their weights sorted, bound what they can add.
void SolutionFinder::PlanReach() {
    bounded_.fill(false);
    // From the last depth up, each letter's weight goes into its place among those below it.
    Reach below{};
    for (int depth = letters_ - 1; depth >= 1; --depth) {
        const std::int64_t w = linear_[order_[depth]];
        if (w > 0) {
            int i = below.rising++;
            for (; i > 0 && below.up[i - 1] < w; --i) below.up[i] = below.up[i - 1];
            below.up[i] = w;
        } else if (w < 0) {
            int i = below.falling++;
            for (; i > 0 && below.down[i - 1] > w; --i) below.down[i] = below.down[i - 1];
            below.down[i] = w;
        }
        bounded_[depth] = check_[depth].columns != 0;
        if (bounded_[depth]) reach_[depth] = below;
    }
}

void SolutionFinder::PlanLinearSteps() {
    for (int depth = 0; depth < letters_; ++depth) {
        LinearStep& step = linearSteps_[depth];
        step.letter = order_[depth];
        step.weight = static_cast<std::uint64_t>(linear_[step.letter]);
        step.check = check_[depth + 1];
        // The digits a solved letter keeps pass a check of its one column for certain.
        step.checked = step.check.columns != 0 && !(solve_[depth].active && solve_[depth].checkPassed);
        if (depth + 1 == letters_) continue;
        step.nextAllowed = allowed_[order_[depth + 1]];
        const SolvedLetter& solved = solve_[depth + 1];
        step.nextSolved = solved.active;
        step.nextBelow = solved.below;
        step.nextCancelling = kCancelling[solved.weight].data();
        step.nextBounded = bounded_[depth + 1];
    }
}

// Whether the letters from `depth` on, taking distinct digits of `freeDigits`,
// can bring `sum` to 0: the largest weights with the largest digits and the most
// negative with the smallest give the most they can add, and the other way round
// the least.
inline bool SolutionFinder::WithinReach(int depth, std::uint32_t freeDigits, std::int64_t sum) const {
    const Reach& reach = reach_[depth];
    const auto& select = digits::kSelect[freeDigits];
    const int top = digits::Count(freeDigits) - 1;
    // The most first: it alone rules out most sums.
    std::int64_t most = 0;
    for (int i = 0; i < reach.rising; ++i) most += reach.up[i] * select[top - i];
    for (int i = 0; i < reach.falling; ++i) most += reach.down[i] * select[i];
    if (-sum > most) return false;
    std::int64_t least = 0;
    for (int i = 0; i < reach.rising; ++i) least += reach.up[i] * select[i];
    for (int i = 0; i < reach.falling; ++i) least += reach.down[i] * select[top - i];
    return -sum >= least;
}

// The decimal digit of a letter's weight in column `columns`, where it first
// comes in, as a residue modulo 10; the weight is a multiple of 10^columns.
int SolutionFinder::WeightDigit(std::int64_t weight, int columns) {
    const std::int64_t quotient = weight / static_cast<std::int64_t>(Power(columns).value);
    return static_cast<int>((quotient % digits::kRadix + digits::kRadix) % digits::kRadix);
}

bool SolutionFinder::Find(const Puzzle& puzzle, std::int64_t stepLimit) {
    assert(puzzle.letters >= 1 && puzzle.letters <= kMaxLetters);
    list_.Clear();
    steps_ = 0;
    stepLimit_ = stepLimit;
    gaveUp_ = false;
    if (!Plan(puzzle)) return true;

    const std::uint64_t zero[3] = {0, 0, 0};
    switch (puzzle.op) {
        case Operator::Plus:
        case Operator::Minus:
            DescendLinear(0, digits::kAll, kSumBias, LinearOptions(0, digits::kAll, kSumBias));
            break;
        case Operator::Times: Descend<Operator::Times>(0, digits::kAll, zero); break;
        case Operator::Divide: Descend<Operator::Divide>(0, digits::kAll, zero); break;
    }
    if (gaveUp_) return false;
    list_.Sort();
    return true;
}

inline bool SolutionFinder::Spend(std::int64_t steps) {
    steps_ += steps;
    if (steps_ <= stepLimit_) return true;
    steps_ = stepLimit_ + 1;
    gaveUp_ = true;
    return false;
}

// The digits the letter at `depth` may try, given the digits still free and the
// weighted sum so far (held with kSumBias): none when the letters
// left cannot cancel the sum.
inline std::uint32_t SolutionFinder::LinearOptions(int depth, std::uint32_t freeDigits, std::uint64_t sum) const {
    std::uint32_t options = freeDigits & allowed_[order_[depth]];
    const SolvedLetter& solved = solve_[depth];
    if (solved.active) {
        // The sum so far is a multiple of 10^columns; its next decimal digit
        // and the letter's weight give the digits that pass the check.
        options &= kCancelling[solved.weight][solved.below.ExactQuotient(sum) % digits::kRadix];
    }
    if (options != 0 && bounded_[depth] && !WithinReach(depth, freeDigits, static_cast<std::int64_t>(sum - kSumBias))) {
        return 0;
    }
    return options;
}

// For "+" and "-": `options` are the digits the letter at `depth` may try
// (LinearOptions), so a letter left with none costs no call. Every digit is
// tried, so the steps are counted at once.
void SolutionFinder::DescendLinear(int depth, std::uint32_t freeDigits, std::uint64_t sum, std::uint32_t options) {
    if (!Spend(digits::Count(options))) return;
    const LinearStep& step = linearSteps_[depth];
    if (depth + 1 == letters_) {
        for (; options != 0; options &= options - 1) {
            const int d = std::countr_zero(options);
            if (sum + step.weight * static_cast<std::uint64_t>(d) != kSumBias) continue;
            digit_[step.letter] = d;
            LinearLeaf();
        }
        return;
    }
    for (; options != 0; options &= options - 1) {
        const int d = std::countr_zero(options);
        const std::uint64_t next = sum + step.weight * static_cast<std::uint64_t>(d);
        if (step.checked && next % step.check.value != 0) continue;
        const std::uint32_t stillFree = freeDigits & ~digits::Bit(d);
        std::uint32_t nextOptions = stillFree & step.nextAllowed;
        if (step.nextSolved) {
            // The sum so far is a multiple of 10^columns; its next decimal digit
            // and the letter's weight give the digits that pass the check.
            nextOptions &= step.nextCancelling[step.nextBelow.ExactQuotient(next) % digits::kRadix];
        }
        if (nextOptions == 0) continue;
        if (step.nextBounded && !WithinReach(depth + 1, stillFree, static_cast<std::int64_t>(next - kSumBias))) continue;
        digit_[step.letter] = d;
        DescendLinear(depth + 1, stillFree, next, nextOptions);
        if (gaveUp_) return;
    }
}

// Whether the product can still meet the factors: each word lies between its
// digits so far with the smallest free digit in every place left and the same
// with the largest.
template <Operator Op>
bool SolutionFinder::ProductInReach(int depth, std::uint32_t freeDigits, const std::uint64_t* sums) const {
    using Wide = unsigned __int128;
    const auto least = static_cast<std::uint64_t>(digits::kSelect[freeDigits][0]);
    const auto most = static_cast<std::uint64_t>(digits::kSelect[freeDigits][digits::Count(freeDigits) - 1]);
    const auto& open = open_[depth];
    std::uint64_t low[3], high[3];
    for (int r = 0; r < 3; ++r) {
        low[r] = sums[r] + open[r] * least;
        high[r] = sums[r] + open[r] * most;
    }
    constexpr int product = Op == Operator::Times ? 2 : 0;
    constexpr int first = Op == Operator::Times ? 0 : 1;
    constexpr int second = Op == Operator::Times ? 1 : 2;
    return Wide{low[first]} * low[second] <= high[product] && Wide{high[first]} * high[second] >= low[product];
}

// sums: the three words' partial values.
template <Operator Op>
void SolutionFinder::Descend(int depth, std::uint32_t freeDigits, const std::uint64_t* sums) {
    if (!ProductInReach<Op>(depth, freeDigits, sums)) return;
    const std::uint32_t options = freeDigits & allowed_[order_[depth]];
    if (depth + 1 == letters_) {
        LastLetter<Op>(depth, sums, options);
        return;
    }
    Try<Op>(depth, freeDigits, sums, options);
}

// The last letter: the product is tested exactly, with no call a digit. The
// compiler may inline it: kept out of line (noinline), to leave the calls above
// it few registers, the 5,000 random products took 0.035 s as a batch against
// 0.034 s inlined (cryptarithm-solve --batch products-5000.txt, whole process,
// medians of 31 pairs).
template <Operator Op>
void SolutionFinder::LastLetter(int depth, const std::uint64_t* sums, std::uint32_t options) {
    const int letter = order_[depth];
    // Every digit is tried, so the steps are counted at once.
    if (!Spend(digits::Count(options))) return;
    const std::uint64_t place0 = place_[0][letter], place1 = place_[1][letter], place2 = place_[2][letter];
    for (; options != 0; options &= options - 1) {
        const int d = std::countr_zero(options);
        const auto digit = static_cast<std::uint64_t>(d);
        const std::uint64_t a = sums[0] + place0 * digit, b = sums[1] + place1 * digit, c = sums[2] + place2 * digit;
        std::uint64_t product = 0;
        const bool holds = Op == Operator::Times ? !__builtin_mul_overflow(a, b, &product) && product == c
                                                  : !__builtin_mul_overflow(b, c, &product) && product == a;
        if (!holds) continue;
        digit_[letter] = d;
        Mark(a <= kMaxNumber && b <= kMaxNumber && c <= kMaxNumber);
    }
}

// The tries of the digits in `options` at `depth` above the last letter.
template <Operator Op>
void SolutionFinder::Try(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::uint32_t options) {
    const int letter = order_[depth];
    const std::uint64_t place0 = place_[0][letter], place1 = place_[1][letter], place2 = place_[2][letter];
    const PowerOfTen& check = check_[depth + 1];
    const bool checked = check.columns != 0;
    for (; options != 0; options &= options - 1) {
        const int d = std::countr_zero(options);
        if (!Spend(1)) return;
        const auto digit = static_cast<std::uint64_t>(d);
        const std::uint64_t next[3] = {sums[0] + place0 * digit, sums[1] + place1 * digit, sums[2] + place2 * digit};
        if (checked) {
            // The factors' lengths add up to at most the product's plus one, so
            // the product so far stays below 10^11 and needs no residues: equal
            // modulo 10^columns means the difference is a multiple. With no
            // division at all, the 5,000 random products and quotients of
            // corpus/random take 36 ms as a batch where they took 50 with four
            // divisions a try and 49 with reciprocal residues (console_bench,
            // part 4, side by side).
            const std::uint64_t lhs = Op == Operator::Times ? next[0] * next[1] : next[0];
            const std::uint64_t rhs = Op == Operator::Times ? next[2] : next[1] * next[2];
            if (!check.Divides(lhs > rhs ? lhs - rhs : rhs - lhs)) continue;
        }
        digit_[letter] = d;
        Descend<Op>(depth + 1, freeDigits & ~digits::Bit(d), next);
        if (gaveUp_) return;
    }
}

void SolutionFinder::Mark(bool inRange) {
    if (inRange) list_.MarkSolution(rank_.Rank(digit_.data()));
}

// The last letter of "+" or "-" has cancelled the sum: the equation holds exactly.
void SolutionFinder::LinearLeaf() {
    // Numbers of up to nine digits are within 2147483647; only ten-digit words need their values.
    bool inRange = true;
    if (tenDigits_) {
        std::uint64_t value[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < letters_; ++k) value[r] += place_[r][k] * static_cast<std::uint64_t>(digit_[k]);
        }
        inRange = value[0] <= kMaxNumber && value[1] <= kMaxNumber && value[2] <= kMaxNumber;
    }
    Mark(inRange);
}
