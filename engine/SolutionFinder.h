#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CandidateRank.h"
#include "Limits.h"
#include "Operator.h"
#include "SolutionList.h"

// Finds every candidate of a puzzle under which the equation holds, without
// visiting the others: digits are given to the letters column by column from the
// units, and once every letter of the lowest j columns has its digit the equation
// is checked modulo 10^j (for "*" and "/" on the product so far), which
// cuts off almost every partial assignment early.
class SolutionFinder {
public:
    // A puzzle as letter positions: word[r][k] is the letter of the k-th character
    // of word r, counted from its first character.
    struct Puzzle {
        int letters = 0;
        std::array<std::array<std::uint8_t, kMaxWordLength>, 3> word{};
        std::array<int, 3> length{};
        Operator op = Operator::Plus;
    };

    // Lists the solutions of the puzzle. Gives up and returns false when the search
    // takes more than `stepLimit` steps; the lists are then incomplete.
    bool Find(const Puzzle& puzzle, std::int64_t stepLimit);

    // Positions (CandidateRank) of the solutions, ascending: no number begins with
    // 0, none is above 2147483647, and the equation holds exactly.
    const std::vector<std::int32_t>& Solutions() const { return list_.Solutions(); }

    std::int64_t Steps() const { return steps_; }

private:
    // Counts `steps` more; false, and the finder gives up, once past the limit.
    bool Spend(std::int64_t steps);

    template <Operator Op>
    void Descend(int depth, std::uint32_t freeDigits, const std::uint64_t* sums);
    template <Operator Op>
    void LastLetter(int depth, const std::uint64_t* sums, std::uint32_t options);
    template <Operator Op>
    void Try(int depth, std::uint32_t freeDigits, const std::uint64_t* sums, std::uint32_t options);
    // Marks the candidate of digit_ a solution when its numbers are in range.
    void Mark(bool inRange);

    std::uint32_t LinearOptions(int depth, std::uint32_t freeDigits, std::uint64_t sum) const;
    void DescendLinear(int depth, std::uint32_t freeDigits, std::uint64_t sum, std::uint32_t options);
    void LinearLeaf();

    template <Operator Op>
    bool ProductInReach(int depth, std::uint32_t freeDigits, const std::uint64_t* sums) const;

    bool Plan(const Puzzle& puzzle);  // false: no candidate can be a solution
    bool LengthsFit(const Puzzle& puzzle);
    static int WeightDigit(std::int64_t weight, int columns);
    void PlanReach();
    bool WithinReach(int depth, std::uint32_t freeDigits, std::int64_t sum) const;

    int letters_ = 0;
    CandidateRank rank_;
    std::array<int, kMaxLetters> order_{};             // the letter given a digit at each depth
    // The check after each depth: modulo 10^columns, or none when columns is 0.
    struct PowerOfTen {
        int columns;
        std::uint64_t value;           // 10^columns
        std::uint64_t inverseOfFives;  // 5^-columns modulo 2^64
        std::uint64_t mostMultiples;   // (2^64 - 1) / 10^columns
        static constexpr PowerOfTen Of(int columns);
        std::uint64_t ExactQuotient(std::uint64_t multiple) const;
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
        PowerOfTen nextBelow;  // the power of ten the sum so far is a multiple of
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

    std::int64_t steps_ = 0;
    std::int64_t stepLimit_ = 0;
    bool gaveUp_ = false;
    SolutionList list_;

    std::array<Reach, kMaxLetters> reach_{};  // at the bounded depths
    std::array<LinearStep, kMaxLetters> linearSteps_{};
};
