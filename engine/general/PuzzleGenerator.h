#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "FoldedSumCounter.h"

// What to generate: the kind of equation and the rules its solutions follow.
struct GeneratorOptions {
    // LongMultiply: a * b = c written out with its partial products, one a
    // digit of the multiplier, all list words; n is the multiplier's length.
    // Cross: a grid of distinct list words whose every row and column reads
    // w1 + ... + w(k-1) = wk.
    enum class Kind { Add, Multiply, LongMultiply, Cross };

    Kind kind = Kind::Add;
    bool rightFree = false;  // sums with words on both sides of =
    int base = 10;
    bool leadingZeros = false;
    std::uint64_t solutions = 1;  // keep the puzzles with exactly this many
    bool everyDigit = false;      // keep only puzzles with exactly `base` letters
    int gridRows = 3, gridColumns = 3;  // Cross
    // Doubly-true puzzles: the number each word names, in the order of the
    // words. The left side may then repeat a word, and the right side is the
    // word naming the left side's sum or product. Empty: any words.
    std::vector<std::int64_t> values;
};

// A kept puzzle.
struct GeneratedPuzzle {
    int terms = 0;                   // the number of words less one
    std::vector<std::size_t> left;   // word indices, ascending
    std::vector<std::size_t> right;  // word indices, ascending
    std::u32string text;             // "w1 + w2 = w", as the general puzzle reader takes it
    std::u32string letters;          // in order of first appearance in `text`
    std::vector<std::uint8_t> digits;  // the first solution, a digit per letter
    // The digits a heaviest-letter-first search tries to prove the puzzle's
    // solutions (sums only; 0 for products), and the level 1-5 it gives.
    std::uint64_t difficulty = 0;
    int level = 0;
};

// Generates every puzzle a word list holds: each combination of distinct list
// words whose letters fit the base and whose sides' value ranges, from the
// words' lengths, can meet is a candidate; the candidates with exactly the
// wanted number of solutions are kept.
//
// The work for n terms is split by the first word: Run(n, first) covers the
// candidates whose lowest-numbered word is `first`, and the runs for
// first = 0, 1, ... in turn give the fixed order of the whole. A Worker holds
// one thread's state; the generator itself is only read.
class PuzzleGenerator {
public:
    // `words` must outlive the generator: it is read, not copied.
    PuzzleGenerator(const std::vector<std::u32string>& words, const GeneratorOptions& options);

    std::size_t Words() const { return words_.size(); }
    const GeneratorOptions& Options() const { return options_; }

    // The level of a difficulty figure: 1 below 30 digits tried, then a level
    // for each threefold more, 5 from 810 on.
    static int Level(std::uint64_t difficulty);

    // The largest n with at least one combination of n + 1 words whose
    // letters fit, or 0; on a large list this takes a while, and ends early
    // (with the n found so far) once `cancel` becomes true.
    int MostTerms(const std::atomic<bool>* cancel = nullptr) const;

    struct Counts {
        std::uint64_t candidates = 0;
        std::uint64_t puzzles = 0;
        bool stopped = false;  // by the sink
    };
    // Receives the kept puzzles; returning false stops the run.
    using PuzzleSink = std::function<bool(const GeneratedPuzzle&)>;

    class Worker {
    public:
        explicit Worker(const PuzzleGenerator& generator);

        // Every candidate with n terms whose first word is `first`.
        Counts Run(int terms, std::size_t first, const PuzzleSink& sink);
        // Whether some combination of terms + 1 words starting at `first` has letters that fit.
        bool AnyFits(int terms, std::size_t first);
        // Runs end soon after `cancel` becomes true.
        void CancelWith(const std::atomic<bool>* cancel) { cancel_ = cancel; }
        const PuzzleGenerator& Generator() const { return generator_; }

    private:
        bool Add(std::size_t word, int sign);
        void Remove(std::size_t word, int sign);
        void Choose(int chosen);
        void Close();
        void RunLong(std::size_t multiplicand);
        void ChoosePartial(std::size_t multiplicand, std::size_t multiplier, std::size_t at);
        void CloseLong(std::size_t multiplicand, std::size_t multiplier);
        bool LinearHolds(std::size_t multiplier, std::size_t product);
        void FillCell(std::size_t cell);
        bool LineCanHold(std::size_t first, std::size_t step, std::size_t count);
        void CloseGrid();
        std::u32string LongText(std::size_t multiplicand, std::size_t multiplier, std::size_t product) const;
        void CloseWithOneRight(bool product);
        void CloseFree();
        void Solve(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right, char32_t op);
        // Whether the general solver finds exactly the wanted number of solutions
        // of `puzzle.text`; fills its letters and first solution.
        bool SolvedExactly(GeneratedPuzzle& puzzle, int base) const;
        void SolveGeneral(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right,
                          char32_t op);
        void Keep(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right,
                  GeneratedPuzzle puzzle);
        std::u32string Text(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right,
                            char32_t op) const;

        const PuzzleGenerator& generator_;
        int base_;
        int terms_ = 0;
        int wanted_ = 0;  // words in a combination
        bool probing_ = false;
        bool found_ = false;
        const PuzzleSink* sink_ = nullptr;
        const std::atomic<bool>* cancel_ = nullptr;
        Counts counts_;
        std::vector<int> slotOf_;          // by letter of the list: its slot in the candidate, or -1
        std::vector<int> letterOf_;        // by slot
        std::vector<__int128> weight_;     // by slot, folded over the words added with their signs
        std::vector<int> leading_;         // by slot: how many added words it starts
        std::vector<int> marks_;           // the slot count before each word added
        std::vector<std::size_t> chosen_;  // the combination so far
        std::vector<int> inCombination_;   // by word: how many times it is in the combination
        __int128 low_ = 0, high_ = 0;      // the chosen words' sum (or product) range
        __int128 value_ = 0;               // doubly-true: the sum or product of their numbers
        std::vector<std::int64_t> narrow_;
        std::vector<std::uint8_t> lowest_;
        std::vector<std::uint8_t> digits_;
        FoldedSumCounter counter_;
        std::vector<std::size_t> left_, right_;
        // Long multiplication: the multiplier's distinct letters, in order, and the partial product of each.
        std::u32string digitLetters_;
        std::vector<std::size_t> partial_;
        std::vector<std::size_t> grid_;  // Cross: the word of each cell, row by row
        std::vector<__int128> lineWeight_;
    };

private:
    struct Word {
        // Each distinct letter with its folded weight (0 in a wide word).
        std::vector<std::pair<int, std::int64_t>> letters;
        int leading = -1;                               // the first letter, if it may not be 0
        __int128 low = 0, high = 0;                     // the values it can take
        bool wide = false;                              // too long for the fast counter
    };

    const std::vector<std::u32string>& text_;
    std::vector<Word> words_;
    std::u32string alphabet_;  // the letters of the list, by number
    GeneratorOptions options_;
    // Over the words from each index on: the smallest low and largest high.
    std::vector<__int128> lowestFrom_, highestFrom_;
    __int128 highest_ = 0;  // the largest high of all
    std::unordered_map<std::int64_t, std::size_t> named_;  // doubly-true: the word naming each number
};
