#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CandidateRank.h"
#include "Operator.h"

// Finds every candidate of a puzzle under which the equation holds, without
// visiting the others: digits are given to the letters column by column from the
// units, and once every letter of the lowest j columns has its digit the equation
// is checked modulo 10^j (for "*" and "/" on the product of the residues), which
// cuts off almost every partial assignment early.
class SolutionFinder {
public:
    using Operation = Operator;

    static constexpr int kMaxLetters = 10;
    static constexpr int kMaxWordLength = 10;

    // A puzzle as letter positions: word[r][k] is the letter of the k-th character
    // of word r, counted from its first character.
    struct Puzzle {
        int letters = 0;
        std::array<std::array<std::uint8_t, kMaxWordLength>, 3> word{};
        std::array<int, 3> length{};
        Operation op = Operation::Plus;
    };

    // Lists the solutions of the puzzle. Gives up and returns false when the search
    // takes more than `stepLimit` steps; the lists are then incomplete.
    bool Find(const Puzzle& puzzle, std::int64_t stepLimit);

    // Positions (CandidateRank) of the solutions, ascending: no number begins with
    // 0, none is above 2147483647, and the equation holds exactly.
    const std::vector<std::int32_t>& Solutions() const { return solutions_; }

    // The digits of each solution, four bits a letter from the first letter up,
    // so that a search stopping at one need not unrank it.
    const std::vector<std::uint64_t>& SolutionDigits() const { return solutionDigits_; }

    // Positions, ascending, of the candidates with no leading zero under which the
    // equation holds exactly but some number is above 2147483647: these are tested
    // as equations and fail, which clears Found.
    const std::vector<std::int32_t>& NearMisses() const { return nearMisses_; }

    std::int64_t Steps() const { return steps_; }

private:
    template <Operation Op, bool Incremental>
    void Descend(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::int32_t rank,
                 std::uint64_t belowLow, std::uint64_t belowHigh);
    template <Operation Op, bool Incremental>
    void LastLetter(int depth, const std::uint64_t* sums, std::uint32_t options, std::int32_t rank,
                    std::uint64_t belowLow, std::uint64_t belowHigh);
    template <Operation Op, bool Incremental>
    void Try(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::uint32_t options, std::int32_t rank,
             std::uint64_t belowLow, std::uint64_t belowHigh);
    void KeepLast(int last, const int* lastDigits, int count, std::uint32_t inRange);

    std::uint32_t LinearOptions(int depth, std::uint32_t freeDigits, std::uint64_t sum) const;
    void DescendLinear(int depth, std::uint32_t freeDigits, std::uint64_t sum, std::uint32_t options);
    void LinearLeaf();

    template <Operation Op>
    bool ProductInReach(int depth, std::uint32_t freeDigits, const std::uint64_t* sums) const;

    bool Plan(const Puzzle& puzzle);  // false: no candidate can be a solution or a near miss
    bool LengthsFit(const Puzzle& puzzle);
    static int WeightDigit(std::int64_t weight, int columns);
    void PlanReach();
    void PlanRanks();
    bool WithinReach(int depth, std::uint32_t freeDigits, std::int64_t sum) const;
    std::int32_t RankStep(int depth, int digit, std::uint64_t belowLow, std::uint64_t belowHigh) const;
    void Keep(std::int32_t rank);
    void KeepInBitmap();
    void ListByPosition();
    struct Listing {  // where the next solution goes
        std::int32_t* rank;
        std::uint64_t* digits;
        std::array<std::uint32_t, kMaxLetters> smallReciprocal;  // of the weights up to 64
        std::uint32_t directSpan;  // runs of up to this many positions are read off their marks
    };
    void ListFromBitmap(int index, std::uint32_t freeDigits, std::uint64_t packed, std::uint32_t first,
                        Listing& out) const;
    std::uint64_t BitmapBits(std::uint32_t first, int count) const;
    void SortFound();

    int letters_ = 0;
    std::array<std::int32_t, kMaxLetters> rankWeight_{};  // CandidateRank's weights
    std::array<int, kMaxLetters> order_{};             // the letter given a digit at each depth
    // The check after each depth: modulo 10^columns, or none when columns is 0.
    // The divisions are multiplications: every try of a digit makes one check.
    struct PowerOfTen {
        int columns;
        std::uint64_t value;        // 10^columns
        std::uint64_t reciprocal;   // 2^64 / 10^columns, rounded up
        std::uint64_t inverseOfFives;  // 5^-columns modulo 2^64
        std::uint64_t mostFives;       // the largest multiple count of 5^columns in 64 bits
        static constexpr PowerOfTen Of(int columns);
        std::uint64_t Residue(std::uint64_t x) const;  // x below 10^10
        bool Divides(std::uint64_t x) const;
    };
    static const PowerOfTen& Power(int columns);  // columns up to kMaxWordLength
    std::array<PowerOfTen, kMaxLetters + 1> check_{};  // of no columns, as zero

    // The last new letter of a column: the sum so far is a multiple of
    // below.value, and the letter's weight there is `weight` modulo 10. When the
    // check after it is of that one column, the digits it keeps pass for certain.
    struct SolvedLetter {
        bool active = false;
        PowerOfTen below;
        int weight = 0;
        bool checkPassed = false;
    };
    std::array<SolvedLetter, kMaxLetters> solve_{};
    // The weights of the letters from a depth on, positive ones falling, negative
    // ones rising, for WithinReach.
    struct Reach {
        int rising;
        int falling;
        std::array<std::int64_t, kMaxLetters> up;
        std::array<std::int64_t, kMaxLetters> down;
    };
    // What a try at each depth of "+" and "-" needs, in one place.
    struct LinearStep {
        std::uint64_t weight;  // linear_ of the letter
        int letter;
        bool checked;      // the sum is checked after this letter
        PowerOfTen check;
        // The next letter: its allowed digits, whether it is solved (and how), whether bounded.
        std::uint32_t nextAllowed;
        bool nextSolved;
        int nextBelowColumns;
        std::uint64_t nextBelowInverse;
        const std::uint32_t* nextCancelling;
        bool nextBounded;
    };
    void PlanLinearSteps();
    std::array<bool, kMaxLetters> bounded_{};
    std::array<std::array<std::uint64_t, 3>, kMaxLetters + 1> open_{};  // for ProductInReach
    std::array<std::uint32_t, kMaxLetters> allowed_{};  // digits a letter may take: none 0 that begins a word
    // Place weight of each letter in each word, and the weight in A + B - C or A - B - C.
    std::array<std::array<std::uint64_t, kMaxLetters>, 3> place_{};
    std::array<std::int64_t, kMaxLetters> linear_{};
    std::array<int, kMaxLetters> digit_{};              // by letter
    bool tenDigits_ = false;                            // a word of ten letters: a number may pass 2147483647

    // The position grows along the descent of "*" and "/" (RankStep): the letter
    // at a depth adds its weight times its digit, less its weight for each letter
    // before it (by letter) with a smaller digit, less the weight of each letter
    // after it with a larger one, counting the letters given digits so far.
    struct RankPlan {
        std::int32_t weight;   // the letter's rankWeight_
        std::uint32_t lower;   // depths above whose letters come before it
        std::uint32_t higher;  // depths above whose letters come after it
    };

    std::int64_t steps_ = 0;
    std::int64_t stepLimit_ = 0;
    bool gaveUp_ = false;
    std::int32_t candidates_ = 0;  // of the puzzle's letter count
    // Positions of the solutions as found; past bitmapFrom_ of them they are marked
    // in a bitmap of all positions instead, which is ordered already.
    std::vector<std::int32_t> found_;
    std::vector<std::int32_t> sortBuffer_;
    std::size_t bitmapFrom_ = 0;
    bool inBitmap_ = false;
    // Set on giving up, and when "*" and "/" are to form positions along the
    // descent from now on (Descend): the calls that do not stop there.
    bool interrupted_ = false;
    std::size_t kept_ = 0;  // solutions in the bitmap
    std::vector<std::uint64_t> bitmap_;  // with one word more, for BitmapBits
    std::vector<std::int32_t> solutions_;
    std::vector<std::uint64_t> solutionDigits_;
    std::vector<std::int32_t> nearMisses_;

    // Filled before they are read (Plan, PlanReach, PlanRanks), so a new finder
    // leaves them as they are: clearing them would cost a small puzzle more than
    // its search.
    std::array<Reach, kMaxLetters> reach_;  // at the bounded depths
    std::array<LinearStep, kMaxLetters> linearSteps_;
    std::array<RankPlan, kMaxLetters> rankPlan_;
    // Sums of the weights of a set of depths, five depths a table.
    std::array<std::array<std::int32_t, 32>, 2> depthWeights_;
};
