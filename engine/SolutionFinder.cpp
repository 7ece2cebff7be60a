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

// The depths given a digit below each digit e, as ten-bit fields twelve bits
// apart: digits 0 to 4 in one word, 5 to 9 in the other. kAbove*[d] has the
// lowest bit of each field of a digit above d, to be shifted by the depth.
constexpr int kFieldBits = 12;
constexpr std::array<std::array<std::uint64_t, 10>, 2> kAbove = [] {
    std::array<std::array<std::uint64_t, 10>, 2> table{};
    for (int d = 0; d < 10; ++d) {
        for (int e = d + 1; e < 10; ++e) table[e / 5][d] |= std::uint64_t{1} << (kFieldBits * (e % 5));
    }
    return table;
}();

// Offsets below 64 divided by weights of at most 64: the reciprocal rounded up
// to 16 bits errs by less than 64 / 2^16, under 1 / 64.
constexpr int kSmallShift = 16;

// Past this many solutions, marking them in a bitmap of all positions is
// cheaper than sorting them; a small puzzle's bitmap is never worth it.
constexpr std::size_t kFewestForBitmap = 4096;
constexpr std::int32_t kCandidatesPerBitmapSolution = 128;

constexpr bool IsLinear(SolutionFinder::Operation op) {
    return op == SolutionFinder::Operation::Plus || op == SolutionFinder::Operation::Minus;
}

}  // namespace

constexpr SolutionFinder::PowerOfTen SolutionFinder::PowerOfTen::Of(int columns) {
    PowerOfTen p{};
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

const SolutionFinder::PowerOfTen& SolutionFinder::Power(int columns) {
    static constexpr std::array<PowerOfTen, kMaxWordLength + 1> kPowers = [] {
        std::array<PowerOfTen, kMaxWordLength + 1> powers{};
        for (int columns = 0; columns <= kMaxWordLength; ++columns) powers[columns] = PowerOfTen::Of(columns);
        return powers;
    }();
    return kPowers[columns];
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
    // The lengths alone rule out many puzzles, which then cost nothing more.
    allowed_.fill(digits::kAll);
    if (!LengthsFit(puzzle)) return false;
    // Positions of candidates: one more of the i-th digit moves the position by
    // the number of ways to fill the places after it.
    for (int i = 0; i < letters_; ++i) {
        std::int32_t weight = 1;
        for (int k = i + 1; k < letters_; ++k) weight *= 10 - k;
        rankWeight_[i] = weight;
    }
    candidates_ = letters_ > 0 ? rankWeight_[0] * 10 : 1;
    bitmapFrom_ = std::max(kFewestForBitmap, static_cast<std::size_t>(candidates_ / kCandidatesPerBitmapSolution));
    for (auto& row : place_) row.fill(0);
    check_.fill(PowerOfTen{});

    for (int r = 0; r < 3; ++r) {
        std::uint64_t place = 1;
        for (int k = puzzle.length[r] - 1; k >= 0; --k, place *= 10) place_[r][puzzle.word[r][k]] += place;
        if (puzzle.length[r] > 0) allowed_[puzzle.word[r][0]] &= ~digits::Bit(0);
    }
    tenDigits_ = std::max({puzzle.length[0], puzzle.length[1], puzzle.length[2]}) >= 10;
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
    for (int j = 0; j < columns; ++j) {
        const int groupStart = depth;
        for (int r = 0; r < 3; ++r) {
            if (puzzle.length[r] <= j) continue;
            const int letter = puzzle.word[r][puzzle.length[r] - 1 - j];
            if (placed & digits::Bit(letter)) continue;
            placed |= digits::Bit(letter);
            order_[depth++] = letter;
        }
        if (j < checkedColumns) check_[depth] = Power(j + 1);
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

void SolutionFinder::PlanRanks() {
    for (int depth = 0; depth < letters_; ++depth) {
        RankPlan& plan = rankPlan_[depth];
        const int letter = order_[depth];
        plan = RankPlan{rankWeight_[letter], 0, 0};
        for (int above = 0; above < depth; ++above) {
            (order_[above] < letter ? plan.lower : plan.higher) |= digits::Bit(above);
        }
    }
    for (int half = 0; half < 2; ++half) {
        auto& table = depthWeights_[half];
        table[0] = 0;
        for (std::uint32_t mask = 1; mask < 32; ++mask) {
            const int depth = 5 * half + std::countr_zero(mask);
            table[mask] = table[mask & (mask - 1)] + (depth < letters_ ? rankWeight_[order_[depth]] : 0);
        }
    }
}

// What the letter at `depth` taking `digit` adds to the position; `below*`
// hold, for each digit, the depths above with a smaller digit.
inline std::int32_t SolutionFinder::RankStep(int depth, int digit, std::uint64_t belowLow,
                                             std::uint64_t belowHigh) const {
    const RankPlan& plan = rankPlan_[depth];
    const std::uint64_t half = digit < 5 ? belowLow : belowHigh;
    const auto below = static_cast<std::uint32_t>(half >> (kFieldBits * (digit % 5))) & digits::kAll;
    // Letters after this one whose digit is not below this digit have one above it.
    const std::uint32_t after = plan.higher & ~below;
    return plan.weight * (digit - digits::kSetSize[below & plan.lower]) - depthWeights_[0][after & 31] -
           depthWeights_[1][after >> 5];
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
        step.nextBelowColumns = solved.below.columns;
        step.nextBelowInverse = solved.below.inverseOfFives;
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
// comes in, as a residue modulo 10. The weight is a multiple of 10^columns:
// shifting out 2^columns and multiplying by the inverse of 5^columns divides
// it exactly, sign and all.
int SolutionFinder::WeightDigit(std::int64_t weight, int columns) {
    const auto quotient =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(weight >> columns) * Power(columns).inverseOfFives);
    return static_cast<int>((quotient % 10 + 10) % 10);
}

bool SolutionFinder::Find(const Puzzle& puzzle, std::int64_t stepLimit) {
    found_.clear();
    inBitmap_ = false;
    interrupted_ = false;
    kept_ = 0;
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
        case Operation::Times:
        case Operation::Divide:
            if (letters_ == 0) {
                Keep(0);  // 0 * 0 = 0
            } else if (puzzle.op == Operation::Times) {
                Descend<Operation::Times, false>(0, digits::kAll, zero, 0, 0, 0);
            } else {
                Descend<Operation::Divide, false>(0, digits::kAll, zero, 0, 0, 0);
            }
            break;
    }
    if (gaveUp_) return false;
    ListByPosition();
    std::sort(nearMisses_.begin(), nearMisses_.end());
    return true;
}

inline void SolutionFinder::Keep(std::int32_t rank) {
    if (inBitmap_) {
        bitmap_[static_cast<std::uint32_t>(rank) >> 6] |= std::uint64_t{1} << (rank & 63);
        ++kept_;
        return;
    }
    found_.push_back(rank);
    if (found_.size() >= bitmapFrom_) KeepInBitmap();
}

void SolutionFinder::KeepInBitmap() {
    bitmap_.assign(static_cast<std::size_t>(candidates_) / 64 + 2, 0);
    inBitmap_ = true;
    // So many solutions: "*" and "/" form their positions along the descent from now on.
    interrupted_ = true;
    PlanRanks();
    for (const std::int32_t rank : found_) Keep(rank);
    found_.clear();
}

// Puzzles with many solutions find them by the thousand: a radix sort on the 22
// bits of the position, in two passes, keeps that linear.
void SolutionFinder::SortFound() {
    constexpr std::size_t kFewForRadix = 512;
    const std::size_t count = found_.size();
    if (count < kFewForRadix) {
        std::sort(found_.begin(), found_.end());
        return;
    }
    constexpr int kBits = 11;
    constexpr std::uint32_t kBuckets = std::uint32_t{1} << kBits;
    std::array<std::array<std::uint32_t, kBuckets>, 2> start{};
    for (const std::int32_t rank : found_) {
        ++start[0][static_cast<std::uint32_t>(rank) & (kBuckets - 1)];
        ++start[1][static_cast<std::uint32_t>(rank) >> kBits];
    }
    for (auto& pass : start) {
        std::uint32_t total = 0;
        for (std::uint32_t& bucket : pass) {
            const std::uint32_t n = bucket;
            bucket = total;
            total += n;
        }
    }
    sortBuffer_.resize(count);
    for (const std::int32_t rank : found_) sortBuffer_[start[0][static_cast<std::uint32_t>(rank) & (kBuckets - 1)]++] = rank;
    for (const std::int32_t rank : sortBuffer_) found_[start[1][static_cast<std::uint32_t>(rank) >> kBits]++] = rank;
}

// Fills the lists of solutions and their digits.
void SolutionFinder::ListByPosition() {
    const std::size_t count = inBitmap_ ? kept_ : found_.size();
    if (count == 0) return;
    solutions_.resize(count);
    solutionDigits_.resize(count);
    // A sparse bitmap has most runs of 64 positions nearly empty: their marks are
    // read straight off. A dense one is walked to its last letter.
    constexpr std::size_t kDenseShare = 16;
    const std::uint32_t directSpan = count * kDenseShare >= static_cast<std::size_t>(candidates_) ? 1 : 64;
    Listing out{solutions_.data(), solutionDigits_.data(), {}, directSpan};
    if (inBitmap_) {
        // Weights of at most 64 divide offsets below 64 as a multiplication and a shift.
        for (int i = 0; i < letters_; ++i) {
            const auto weight = static_cast<std::uint32_t>(rankWeight_[i]);
            if (weight <= 64) out.smallReciprocal[i] = ((std::uint32_t{1} << kSmallShift) + weight - 1) / weight;
        }
        ListFromBitmap(0, digits::kAll, 0, 0, out);
        return;
    }
    SortFound();
    // The digits come from the positions: consecutive ones share their first
    // digits, which are kept. rank / rankWeight_[i] is a multiplication and a
    // shift: with ranks below 2^22 and weights below 2^19 the rounding never
    // reaches a quotient.
    constexpr int kShift = 41;
    std::array<std::uint64_t, kMaxLetters> reciprocal{};
    for (int i = 0; i < letters_; ++i) {
        const auto weight = static_cast<std::uint64_t>(rankWeight_[i]);
        reciprocal[i] = ((std::uint64_t{1} << kShift) + weight - 1) / weight;
    }
    std::array<std::uint64_t, kMaxLetters> quotient;
    quotient.fill(~std::uint64_t{0});
    std::array<std::uint32_t, kMaxLetters + 1> freeAt{};
    std::array<std::uint64_t, kMaxLetters + 1> packedAt{};
    freeAt[0] = digits::kAll;
    for (const std::int32_t position : found_) {
        const auto rank = static_cast<std::uint32_t>(position);
        std::array<std::uint64_t, kMaxLetters> q;
        for (int i = 0; i < letters_; ++i) q[i] = (rank * reciprocal[i]) >> kShift;
        int i = 0;
        while (i < letters_ && q[i] == quotient[i]) ++i;
        for (; i < letters_; ++i) {
            const std::uint64_t choice = q[i] - (i > 0 ? q[i - 1] * static_cast<std::uint64_t>(10 - i) : 0);
            const int d = digits::kSelect[freeAt[i]][choice];
            freeAt[i + 1] = freeAt[i] & ~digits::Bit(d);
            packedAt[i + 1] = packedAt[i] | static_cast<std::uint64_t>(d) << (4 * i);
            quotient[i] = q[i];
        }
        *out.rank++ = static_cast<std::int32_t>(rank);
        *out.digits++ = packedAt[letters_];
    }
}

// `count` bits of the bitmap from position `first` on, count at most 64.
inline std::uint64_t SolutionFinder::BitmapBits(std::uint32_t first, int count) const {
    const std::uint32_t word = first >> 6;
    const std::uint32_t offset = first & 63;
    std::uint64_t bits = bitmap_[word] >> offset;
    if (offset + static_cast<std::uint32_t>(count) > 64) bits |= bitmap_[word + 1] << (64 - offset);
    return count == 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

// Walks the candidates in order of position, as letter `index` takes each free
// digit in turn, and lists those marked in the bitmap with the digits the walk
// gives them. A run of positions with no mark is stepped over whole; the
// candidates of a run of at most 64 positions come straight from its marks.
void SolutionFinder::ListFromBitmap(int index, std::uint32_t freeDigits, std::uint64_t packed, std::uint32_t first,
                                    Listing& out) const {
    const auto span = static_cast<std::uint32_t>(index == 0 ? candidates_ : rankWeight_[index - 1]);
    if (span <= out.directSpan) {
        for (std::uint64_t bits = BitmapBits(first, static_cast<int>(span)); bits != 0; bits &= bits - 1) {
            const auto offset = static_cast<std::uint32_t>(std::countr_zero(bits));
            // The offset in the run, in the mixed radix of the letters left.
            std::uint32_t rest = offset;
            std::uint32_t stillFree = freeDigits;
            std::uint64_t digitsOf = packed;
            for (int i = index; i < letters_; ++i) {
                const std::uint32_t choice = (rest * out.smallReciprocal[i]) >> kSmallShift;
                rest -= choice * static_cast<std::uint32_t>(rankWeight_[i]);
                const int d = digits::kSelect[stillFree][choice];
                stillFree &= ~digits::Bit(d);
                digitsOf |= static_cast<std::uint64_t>(d) << (4 * i);
            }
            *out.rank++ = static_cast<std::int32_t>(first + offset);
            *out.digits++ = digitsOf;
        }
        return;
    }
    const int shift = 4 * index;
    if (index + 1 == letters_) {
        // Each free digit in turn is one position more.
        for (std::uint64_t bits = BitmapBits(first, 10 - index); bits != 0; bits &= bits - 1) {
            const int choice = std::countr_zero(bits);
            *out.rank++ = static_cast<std::int32_t>(first) + choice;
            *out.digits++ = packed | static_cast<std::uint64_t>(digits::kSelect[freeDigits][choice]) << shift;
        }
        return;
    }
    // Runs of up to this many positions are looked at before walking them.
    constexpr std::uint32_t kLookedAt = 4096;
    const auto weight = static_cast<std::uint32_t>(rankWeight_[index]);
    for (std::uint32_t untried = freeDigits; untried != 0; untried &= untried - 1, first += weight) {
        if (weight <= 64) {
            if (BitmapBits(first, static_cast<int>(weight)) == 0) continue;
        } else if (weight <= kLookedAt) {
            std::uint64_t any = 0;
            for (std::uint32_t at = first; at < first + weight; at += 64) {
                any |= BitmapBits(at, static_cast<int>(std::min<std::uint32_t>(64, first + weight - at)));
            }
            if (any == 0) continue;
        }
        const int d = std::countr_zero(untried);
        ListFromBitmap(index + 1, freeDigits & ~digits::Bit(d), packed | static_cast<std::uint64_t>(d) << shift, first,
                       out);
    }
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
        const std::uint64_t above = (sum >> solved.below.columns) * solved.below.inverseOfFives;
        options &= kCancelling[solved.weight][above % 10];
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
    steps_ += digits::Count(options);
    if (steps_ > stepLimit_) {
        steps_ = stepLimit_ + 1;
        gaveUp_ = true;
        return;
    }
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
        if (step.checked && !step.check.Divides(next)) continue;
        const std::uint32_t stillFree = freeDigits & ~digits::Bit(d);
        std::uint32_t nextOptions = stillFree & step.nextAllowed;
        if (step.nextSolved) {
            // The sum so far is a multiple of 10^columns; its next decimal digit
            // and the letter's weight give the digits that pass the check.
            nextOptions &= step.nextCancelling[(next >> step.nextBelowColumns) * step.nextBelowInverse % 10];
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

// sums: the three words' partial values. Puzzles with few solutions form a
// solution's position from the digits (KeepLast); once solutions come by the
// thousand, the position grows along the descent instead (Incremental): rank is
// the share of the letters above, RankStep the share of each digit.
template <SolutionFinder::Operation Op, bool Incremental>
void SolutionFinder::Descend(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::int32_t rank,
                             std::uint64_t belowLow, std::uint64_t belowHigh) {
    if (!ProductInReach<Op>(depth, freeDigits, sums)) return;
    const int letter = order_[depth];
    std::uint32_t options = freeDigits & allowed_[letter];
    if (depth + 1 == letters_) {
        LastLetter<Op, Incremental>(depth, sums, options, rank, belowLow, belowHigh);
        return;
    }
    Try<Op, Incremental>(depth, freeDigits, sums, options, rank, belowLow, belowHigh);
}

// The last letter: the product is tested exactly, with no call a digit. Out
// of line, so that the calls above it keep few registers.
template <SolutionFinder::Operation Op, bool Incremental>
[[gnu::noinline]] void SolutionFinder::LastLetter(int depth, const std::uint64_t* sums, std::uint32_t options,
                                                  std::int32_t rank, std::uint64_t belowLow, std::uint64_t belowHigh) {
    const int letter = order_[depth];
    // Every digit is tried, so the steps are counted at once.
    steps_ += digits::Count(options);
    if (steps_ > stepLimit_) {
        steps_ = stepLimit_ + 1;
        gaveUp_ = true;
        interrupted_ = true;
        return;
    }
    const std::uint64_t place0 = place_[0][letter], place1 = place_[1][letter], place2 = place_[2][letter];
    std::array<std::int32_t, 10> kept;
    std::array<int, 10> exactDigits;
    int exact = 0;
    int keeping = 0;
    std::uint32_t inRange = 0;
    while (options != 0) {
        const int d = std::countr_zero(options);
        options &= options - 1;
        const auto digit = static_cast<std::uint64_t>(d);
        const std::uint64_t a = sums[0] + place0 * digit, b = sums[1] + place1 * digit, c = sums[2] + place2 * digit;
        std::uint64_t product = 0;
        const bool holds = Op == Operation::Times ? !__builtin_mul_overflow(a, b, &product) && product == c
                                                  : !__builtin_mul_overflow(b, c, &product) && product == a;
        if (!holds) continue;
        const bool small = a <= kMaxNumber && b <= kMaxNumber && c <= kMaxNumber;
        if constexpr (Incremental) {
            const std::int32_t position = rank + RankStep(depth, d, belowLow, belowHigh);
            if (small) {
                kept[keeping++] = position;
            } else {
                nearMisses_.push_back(position);
            }
        } else {
            if (small) inRange |= digits::Bit(d);
            exactDigits[exact++] = d;
        }
    }
    if constexpr (Incremental) {
        // Marked after the loop, whose counters the bitmap's words could alias.
        for (int k = 0; k < keeping; ++k) {
            bitmap_[static_cast<std::uint32_t>(kept[k]) >> 6] |= std::uint64_t{1} << (kept[k] & 63);
        }
        kept_ += static_cast<std::size_t>(keeping);
    } else {
        if (exact > 0) KeepLast(letter, exactDigits.data(), exact, inRange);
    }
}

// The tries of the digits in `options` at `depth` above the last letter.
template <SolutionFinder::Operation Op, bool Incremental>
void SolutionFinder::Try(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::uint32_t options,
                         std::int32_t rank, std::uint64_t belowLow, std::uint64_t belowHigh) {
    const int letter = order_[depth];
    const std::uint64_t place0 = place_[0][letter], place1 = place_[1][letter], place2 = place_[2][letter];
    const PowerOfTen& check = check_[depth + 1];
    const bool checked = check.columns != 0;
    while (options != 0) {
        const int d = std::countr_zero(options);
        options &= options - 1;
        if (++steps_ > stepLimit_) {
            gaveUp_ = true;
            interrupted_ = true;
            return;
        }
        const auto digit = static_cast<std::uint64_t>(d);
        const std::uint64_t next[3] = {sums[0] + place0 * digit, sums[1] + place1 * digit, sums[2] + place2 * digit};
        if (checked) {
            const std::uint64_t a = check.Residue(next[0]), b = check.Residue(next[1]), c = check.Residue(next[2]);
            // Products of residues stay below 10^18; equal modulo 10^columns
            // means their difference is a multiple.
            const std::uint64_t lhs = Op == Operation::Times ? a * b : a;
            const std::uint64_t rhs = Op == Operation::Times ? c : b * c;
            if (!check.Divides(lhs > rhs ? lhs - rhs : rhs - lhs)) continue;
        }
        digit_[letter] = d;
        if constexpr (Incremental) {
            Descend<Op, true>(depth + 1, freeDigits & ~digits::Bit(d), next, rank + RankStep(depth, d, belowLow, belowHigh),
                              belowLow | kAbove[0][d] << depth, belowHigh | kAbove[1][d] << depth);
            if (gaveUp_) return;
        } else {
            Descend<Op, false>(depth + 1, freeDigits & ~digits::Bit(d), next, 0, 0, 0);
            if (interrupted_) {
                if (gaveUp_) return;
                // Solutions now come by the thousand: the digits left here go on
                // with the position along the descent, its share of the letters
                // above formed from their digits.
                std::int32_t share = 0;
                std::uint64_t low = 0, high = 0;
                for (int above = 0; above < depth; ++above) {
                    const int e = digit_[order_[above]];
                    share += RankStep(above, e, low, high);
                    low |= kAbove[0][e] << above;
                    high |= kAbove[1][e] << above;
                }
                Try<Op, true>(depth, freeDigits, sums, options, share, low, high);
                return;
            }
        }
    }
}

// The positions of the candidates that differ only in the digit of `last`, the
// letter given a digit last: the other letters' share is formed once, and each
// digit adds its own. `inRange`: the digits under which no number passes
// 2147483647; the others are near misses.
void SolutionFinder::KeepLast(int last, const int* lastDigits, int count, std::uint32_t inRange) {
    // The position counts, for each letter, the digits below its own that the
    // letters before it left free; here without the last letter, whose digit
    // then counts the digits below it before it, and is counted by the letters
    // after it with a larger digit.
    std::int32_t others = 0;
    std::uint32_t used = 0;
    std::uint32_t before = 0;
    std::array<std::int32_t, 11> weightAbove{};  // weightAbove[e]: of the letters after `last` with a digit e or more
    for (int i = 0; i < letters_; ++i) {
        if (i == last) {
            before = used;
            continue;
        }
        const int d = digit_[i];
        others += (d - digits::kSetSize[used & (digits::Bit(d) - 1)]) * rankWeight_[i];
        used |= digits::Bit(d);
        if (i > last) weightAbove[d] = rankWeight_[i];
    }
    for (int e = 8; e >= 0; --e) weightAbove[e] += weightAbove[e + 1];
    const std::int32_t weight = rankWeight_[last];
    std::array<std::int32_t, 10> kept;
    int keeping = 0;
    for (int k = 0; k < count; ++k) {
        const int d = lastDigits[k];
        const std::int32_t position =
            others + weight * (d - digits::kSetSize[before & (digits::Bit(d) - 1)]) - weightAbove[d + 1];
        if (inRange & digits::Bit(d)) {
            kept[keeping++] = position;
        } else {
            nearMisses_.push_back(position);
        }
    }
    // Marked after the loop, whose counters the bitmap's words could alias.
    if (inBitmap_) {
        for (int k = 0; k < keeping; ++k) {
            bitmap_[static_cast<std::uint32_t>(kept[k]) >> 6] |= std::uint64_t{1} << (kept[k] & 63);
        }
        kept_ += static_cast<std::size_t>(keeping);
    } else {
        for (int k = 0; k < keeping; ++k) Keep(kept[k]);
    }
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
    // The position counts, for each letter, the digits below its own that the
    // letters before it left free.
    std::int32_t rank = 0;
    std::uint32_t used = 0;
    for (int i = 0; i < letters_; ++i) {
        const int d = digit_[i];
        rank += (d - digits::kSetSize[used & (digits::Bit(d) - 1)]) * rankWeight_[i];
        used |= digits::Bit(d);
    }
    if (inRange) {
        Keep(rank);
    } else {
        nearMisses_.push_back(rank);
    }
}
