#include "SolutionFinder.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

#include "DigitSet.h"

namespace {

constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// Residues of the products are formed in 64 bits, so their checks stop at 10^9.
constexpr int kMaxProductColumns = 9;

// Room for the digits of a solution beside its position.
constexpr int kDigitBits = 4 * SolutionFinder::kMaxLetters;

// kCancelling[w][t]: the digits d with t + w * d = 0 modulo 10.
constexpr std::array<std::array<std::uint32_t, 10>, 10> kCancelling = [] {
    std::array<std::array<std::uint32_t, 10>, 10> table{};
    for (int w = 0; w < 10; ++w) {
        for (int d = 0; d < 10; ++d) table[w][(10 - w * d % 10) % 10] |= digits::Bit(d);
    }
    return table;
}();

// The weighted sums of "+" and "-" are held as this plus the sum: a multiple of
// 10^11 above any sum of ten-digit words, so the held value is never negative
// and has the sum's residues and low decimal digits.
constexpr std::uint64_t kSumBias = 100'000'000'000;

constexpr bool IsLinear(SolutionFinder::Operation op) {
    return op == SolutionFinder::Operation::Plus || op == SolutionFinder::Operation::Minus;
}

}  // namespace

SolutionFinder::PowerOfTen SolutionFinder::PowerOfTen::Of(int columns) {
    PowerOfTen p;
    p.columns = columns;
    std::uint64_t fives = 1;
    p.value = 1;
    for (int i = 0; i < columns; ++i) {
        fives *= 5;
        p.value *= 10;
    }
    p.reciprocal = ~std::uint64_t{0} / p.value + 1;
    // Newton's iteration for the inverse of an odd number modulo 2^64.
    std::uint64_t inverse = fives;
    for (int i = 0; i < 5; ++i) inverse *= 2 - fives * inverse;
    p.inverseOfFives = inverse;
    p.mostFives = ~std::uint64_t{0} / fives;
    return p;
}

// With x < 10^10 < 2^34 and 10^columns < 2^30, the rounding error of the
// reciprocal stays below one: the quotient is exact.
std::uint64_t SolutionFinder::PowerOfTen::Residue(std::uint64_t x) const {
    const auto quotient = static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * reciprocal) >> 64);
    return x - quotient * value;
}

// 10^columns divides x when 2^columns does and x / 2^columns times the inverse
// of 5^columns lands among the multiples of 5^columns.
bool SolutionFinder::PowerOfTen::Divides(std::uint64_t x) const {
    if (x & ((std::uint64_t{1} << columns) - 1)) return false;
    return (x >> columns) * inverseOfFives <= mostFives;
}

// No word begins with 0, so numbers have exactly the digits of their words and
// the lengths alone rule out many puzzles: a sum is as long as its longer term
// or one digit longer, and then begins with 1; a product of an a-digit and a
// b-digit number has a + b - 1 or a + b digits.
bool SolutionFinder::LengthsFit(const Puzzle& puzzle) {
    // The sum and the terms (A - B = C is B + C = A), or the product and the factors.
    const bool minus = puzzle.op == Operation::Minus || puzzle.op == Operation::Divide;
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
    // Positions of candidates: one more of the i-th digit moves the position by
    // the number of ways to fill the places after it.
    for (int i = 0; i < letters_; ++i) {
        std::int32_t weight = 1;
        for (int k = i + 1; k < letters_; ++k) weight *= 10 - k;
        rankWeight_[i] = weight;
    }
    for (auto& row : place_) row.fill(0);
    allowed_.fill(digits::kAll);
    check_.fill(PowerOfTen{});

    for (int r = 0; r < 3; ++r) {
        std::uint64_t place = 1;
        for (int k = puzzle.length[r] - 1; k >= 0; --k, place *= 10) place_[r][puzzle.word[r][k]] += place;
        if (puzzle.length[r] > 0) allowed_[puzzle.word[r][0]] &= ~digits::Bit(0);
    }
    if (!LengthsFit(puzzle)) return false;
    const std::int64_t sign2 = puzzle.op == Operation::Plus ? 1 : -1;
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
    const int checkedColumns = IsLinear(puzzle.op) ? columns : std::min(columns, kMaxProductColumns);
    solve_.fill(SolvedLetter{});
    std::uint64_t columnPlace = 1;
    for (int j = 0; j < columns; ++j, columnPlace *= 10) {
        const int groupStart = depth;
        for (int r = 0; r < 3; ++r) {
            if (puzzle.length[r] <= j) continue;
            const int letter = puzzle.word[r][puzzle.length[r] - 1 - j];
            if (placed & digits::Bit(letter)) continue;
            placed |= digits::Bit(letter);
            order_[depth++] = letter;
        }
        if (j < checkedColumns) check_[depth] = PowerOfTen::Of(j + 1);
        // For "+" and "-" the columns below are checked, so the sum so far and the
        // weight of the column's last new letter leave it few digits, often one:
        // the letter whose weight leaves the fewest goes last.
        if (!IsLinear(puzzle.op) || depth == groupStart) continue;
        int best = depth - 1;
        int bestCount = 11;
        for (int k = groupStart; k < depth; ++k) {
            const int weight = WeightDigit(linear_[order_[k]], columnPlace);
            const int count = weight == 0 ? 10 : weight % 2 == 0 ? 2 : weight == 5 ? 5 : 1;
            if (count < bestCount) {
                best = k;
                bestCount = count;
            }
        }
        std::swap(order_[best], order_[depth - 1]);
        solve_[depth - 1] = SolvedLetter{true, PowerOfTen::Of(j), WeightDigit(linear_[order_[depth - 1]], columnPlace),
                                         check_[depth].columns == j + 1};
    }
    // Letters no word uses take any digit that is left.
    for (int letter = 0; letter < letters_; ++letter) {
        if (!(placed & digits::Bit(letter))) order_[depth++] = letter;
    }
    if (IsLinear(puzzle.op)) {
        PlanReach();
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
    for (int depth = 1; depth < letters_; ++depth) {
        Reach& reach = reach_[depth];
        reach.rising = 0;
        reach.falling = 0;
        for (int k = depth; k < letters_; ++k) {
            const std::int64_t w = linear_[order_[k]];
            if (w > 0) reach.up[reach.rising++] = w;
            if (w < 0) reach.down[reach.falling++] = w;
        }
        std::sort(reach.up.begin(), reach.up.begin() + reach.rising, std::greater<>());
        std::sort(reach.down.begin(), reach.down.begin() + reach.falling);
        bounded_[depth] = check_[depth].columns != 0;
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
    std::int64_t most = 0;
    std::int64_t least = 0;
    for (int i = 0; i < reach.rising; ++i) {
        most += reach.up[i] * select[top - i];
        least += reach.up[i] * select[i];
    }
    for (int i = 0; i < reach.falling; ++i) {
        most += reach.down[i] * select[i];
        least += reach.down[i] * select[top - i];
    }
    return -sum >= least && -sum <= most;
}

// The decimal digit of a letter's weight in the column of `place`, where it first
// comes in (its weight is a multiple of place), as a residue modulo 10.
int SolutionFinder::WeightDigit(std::int64_t weight, std::uint64_t place) {
    return static_cast<int>((weight / static_cast<std::int64_t>(place) % 10 + 10) % 10);
}

bool SolutionFinder::Find(const Puzzle& puzzle, std::int64_t stepLimit) {
    found_.clear();
    solutions_.clear();
    solutionDigits_.clear();
    nearMisses_.clear();
    steps_ = 0;
    stepLimit_ = stepLimit;
    gaveUp_ = false;
    if (!Plan(puzzle)) return true;

    const std::uint64_t zero[3] = {0, 0, 0};
    switch (puzzle.op) {
        case Operation::Plus:
        case Operation::Minus:
            if (letters_ > 0) DescendLinear(0, digits::kAll, kSumBias, LinearOptions(0, digits::kAll, kSumBias));
            break;
        case Operation::Times: Descend<Operation::Times>(0, digits::kAll, zero); break;
        case Operation::Divide: Descend<Operation::Divide>(0, digits::kAll, zero); break;
    }
    if (gaveUp_) return false;
    ListByPosition();
    std::sort(nearMisses_.begin(), nearMisses_.end());
    return true;
}

// Puzzles with many solutions find them by the hundred thousand: a radix sort on
// the 22 bits of the position, in two passes, keeps that linear. Fills the lists
// of solutions and their digits from found_.
void SolutionFinder::ListByPosition() {
    constexpr std::size_t kFewForRadix = 512;
    const std::size_t count = found_.size();
    solutions_.resize(count);
    solutionDigits_.resize(count);
    const auto list = [this](std::size_t at, std::uint64_t entry) {
        solutions_[at] = static_cast<std::int32_t>(entry >> kDigitBits);
        solutionDigits_[at] = entry & ((std::uint64_t{1} << kDigitBits) - 1);
    };
    if (count < kFewForRadix) {
        std::sort(found_.begin(), found_.end());
        for (std::size_t i = 0; i < count; ++i) list(i, found_[i]);
        return;
    }
    // Both passes counted in one read; the second pass writes the lists.
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::array<std::array<std::size_t, kBuckets>, 2> start{};
    for (const std::uint64_t entry : found_) {
        ++start[0][(entry >> kDigitBits) & (kBuckets - 1)];
        ++start[1][(entry >> (kDigitBits + kBits)) & (kBuckets - 1)];
    }
    for (auto& pass : start) {
        std::size_t total = 0;
        for (std::size_t& bucket : pass) {
            const std::size_t n = bucket;
            bucket = total;
            total += n;
        }
    }
    sortBuffer_.resize(count);
    for (const std::uint64_t entry : found_) sortBuffer_[start[0][(entry >> kDigitBits) & (kBuckets - 1)]++] = entry;
    for (const std::uint64_t entry : sortBuffer_) list(start[1][(entry >> (kDigitBits + kBits)) & (kBuckets - 1)]++, entry);
}

// The digits the letter at `depth` may try, given the digits still free and the
// weighted sum so far (held with kSumBias): none when the letters
// left cannot cancel the sum.
std::uint32_t SolutionFinder::LinearOptions(int depth, std::uint32_t freeDigits, std::uint64_t sum) const {
    if (bounded_[depth] && !WithinReach(depth, freeDigits, static_cast<std::int64_t>(sum - kSumBias))) return 0;
    std::uint32_t options = freeDigits & allowed_[order_[depth]];
    const SolvedLetter& solved = solve_[depth];
    if (solved.active) {
        // The sum so far is a multiple of 10^columns; its next decimal digit
        // and the letter's weight give the digits that pass the check.
        const std::uint64_t above = (sum >> solved.below.columns) * solved.below.inverseOfFives;
        options &= kCancelling[solved.weight][above % 10];
    }
    return options;
}

// For "+" and "-": `options` are the digits the letter at `depth` may try
// (LinearOptions), so a letter left with none costs no call.
void SolutionFinder::DescendLinear(int depth, std::uint32_t freeDigits, std::uint64_t sum, std::uint32_t options) {
    const int letter = order_[depth];
    const PowerOfTen& check = check_[depth + 1];
    // The digits a solved letter keeps pass a check of its one column for certain.
    const bool checked = check.columns != 0 && !(solve_[depth].active && solve_[depth].checkPassed);
    const auto weight = static_cast<std::uint64_t>(linear_[letter]);
    const bool last = depth + 1 == letters_;
    while (options != 0) {
        const int d = std::countr_zero(options);
        options &= options - 1;
        if (++steps_ > stepLimit_) {
            gaveUp_ = true;
            return;
        }
        digit_[letter] = d;
        const std::uint64_t next = sum + weight * static_cast<std::uint64_t>(d);
        if (last) {
            const std::uint64_t zero = 0;
            if (next == kSumBias) TestLeaf<Operation::Plus>(&zero);
            continue;
        }
        if (checked && !check.Divides(next)) continue;
        const std::uint32_t left = freeDigits & ~digits::Bit(d);
        const std::uint32_t nextOptions = LinearOptions(depth + 1, left, next);
        if (nextOptions == 0) continue;
        DescendLinear(depth + 1, left, next, nextOptions);
        if (gaveUp_) return;
    }
}

// Whether the product can still meet the factors: each word lies between its
// digits so far with the smallest free digit in every place left and the same
// with the largest.
template <SolutionFinder::Operation Op>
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
    constexpr int product = Op == Operation::Times ? 2 : 0;
    constexpr int first = Op == Operation::Times ? 0 : 1;
    constexpr int second = Op == Operation::Times ? 1 : 2;
    return Wide{low[first]} * low[second] <= high[product] && Wide{high[first]} * high[second] >= low[product];
}

// sums: the three words' partial values.
template <SolutionFinder::Operation Op>
void SolutionFinder::Descend(int depth, std::uint32_t freeDigits, const std::uint64_t* sums) {
    if (depth == letters_) {
        TestLeaf<Op>(sums);
        return;
    }
    if (!ProductInReach<Op>(depth, freeDigits, sums)) return;
    const int letter = order_[depth];
    const PowerOfTen& check = check_[depth + 1];
    std::uint32_t options = freeDigits & allowed_[letter];
    // The last letter needs no check: the leaf tests the product exactly.
    const bool checked = check.columns != 0 && depth + 1 < letters_;
    while (options != 0) {
        const int d = std::countr_zero(options);
        options &= options - 1;
        if (++steps_ > stepLimit_) {
            gaveUp_ = true;
            return;
        }
        digit_[letter] = d;
        const auto digit = static_cast<std::uint64_t>(d);
        {
            const std::uint64_t next[3] = {sums[0] + place_[0][letter] * digit, sums[1] + place_[1][letter] * digit,
                                           sums[2] + place_[2][letter] * digit};
            if (checked) {
                const std::uint64_t a = check.Residue(next[0]), b = check.Residue(next[1]), c = check.Residue(next[2]);
                // Products of residues stay below 10^18; equal modulo 10^columns
                // means their difference is a multiple.
                const std::uint64_t left = Op == Operation::Times ? a * b : a;
                const std::uint64_t right = Op == Operation::Times ? c : b * c;
                if (!check.Divides(left > right ? left - right : right - left)) continue;
            }
            Descend<Op>(depth + 1, freeDigits & ~digits::Bit(d), next);
        }
        if (gaveUp_) return;
    }
}

template <SolutionFinder::Operation Op>
void SolutionFinder::TestLeaf(const std::uint64_t* sums) {
    std::uint64_t value[3] = {0, 0, 0};
    bool exact = false;
    if constexpr (IsLinear(Op)) {
        if (sums[0] != 0) return;
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < letters_; ++k) value[r] += place_[r][k] * static_cast<std::uint64_t>(digit_[k]);
        }
        exact = true;
    } else {
        std::uint64_t product = 0;
        value[0] = sums[0];
        value[1] = sums[1];
        value[2] = sums[2];
        if (Op == Operation::Times) {
            exact = !__builtin_mul_overflow(value[0], value[1], &product) && product == value[2];
        } else {
            exact = !__builtin_mul_overflow(value[1], value[2], &product) && product == value[0];
        }
    }
    if (!exact) return;
    // The position counts, for each letter, the digits below its own that the
    // letters before it left free; the digits are packed on the way.
    std::int32_t rank = 0;
    std::uint32_t used = 0;
    std::uint64_t packed = 0;
    for (int i = 0; i < letters_; ++i) {
        const int d = digit_[i];
        rank += (d - digits::kCount[used & (digits::Bit(d) - 1)]) * rankWeight_[i];
        used |= digits::Bit(d);
        packed |= static_cast<std::uint64_t>(d) << (4 * i);
    }
    const bool inRange = value[0] <= kMaxNumber && value[1] <= kMaxNumber && value[2] <= kMaxNumber;
    if (!inRange) {
        nearMisses_.push_back(rank);
        return;
    }
    found_.push_back(static_cast<std::uint64_t>(rank) << kDigitBits | packed);
}
