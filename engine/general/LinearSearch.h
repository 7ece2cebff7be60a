#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The search for an equation folded to sum(weight[k] * digit[k]) + constant = 0,
// letters taken by depth k, in 64 or 128 bits. After each depth the sum must be
// a multiple of the gcd of the weights still to come and within their reach;
// the depth at which that gcd grows takes only the digits of one residue class,
// and the last weighted depth the one digit that closes the sum.
template <class Integer>
class LinearSearch {
public:
    enum class Pick { Any, Residue, Last };

    struct Step {
        Integer weight = 0;
        Integer low = 0, high = 0;  // the reach of the weights after this depth
        Integer modulus = 0;        // gcd of the weights after this depth, 0 if none
        bool modulusGrew = false;   // the sum's residue can fail here
        Pick pick = Pick::Any;
        // Residue: the sum is a multiple of `before` and must become one of
        // before * growth: weight/before * digit = -sum/before modulo growth.
        Integer before = 1, growth = 1;
        Integer divisor = 1;  // gcd(weight/before, growth): the sum must share it
        Integer stride = 1;   // growth / divisor: the spacing of the digits
        Integer inverse = 0;  // of weight/before/divisor modulo stride
        int lowest = 0;       // the depth's smallest digit: 1 for a leading letter
    };

    // What the search reports to.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual bool Solution(std::span<const std::uint8_t> digitByDepth) = 0;  // false stops
        virtual bool Progress(double fraction) = 0;                              // false stops
    };

    // Whether sum(|weight|) * (base - 1) + |constant| fits in Integer, so that
    // no partial sum of the search overflows.
    static bool Fits(std::span<const Integer> weights, Integer constant, int base);

    // The steps of an equation, or false when no digits can satisfy it. The
    // weights and constant must fit (asserted).
    static bool Plan(std::span<const Integer> weightByDepth, Integer constant, std::span<const int> lowestByDepth,
                     int base, std::vector<Step>& steps);

    // The first digit a Residue or Last step allows after `sum`, at least its
    // lowest; -1 if none. Residue steps allow every stride-th digit after it.
    static int FirstDigit(const Step& step, Integer sum, int base);

    // x with a * x = 1 modulo m, for a coprime to m.
    static Integer Inverse(Integer a, Integer m);

    // Whether a sum after a depth can still reach 0.
    static bool InReach(const Step& step, Integer sum) { return sum + step.low <= 0 && sum + step.high >= 0; }

    LinearSearch(std::vector<Step> steps, Integer constant, int base);

    // Reports every solution in ascending digit order depth by depth; false
    // when the sink stopped it.
    bool Run(Sink& sink);

private:
    void Descend(std::size_t depth, Integer sum, std::uint64_t freeDigits);
    void Enter(std::size_t depth, int digit, Integer sum, std::uint64_t freeDigits);
    void ReportProgress();

    std::vector<Step> steps_;
    Integer constant_;
    int base_;
    std::vector<std::uint8_t> digits_;
    Sink* sink_ = nullptr;
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
};

extern template class LinearSearch<std::int64_t>;
extern template class LinearSearch<__int128>;
