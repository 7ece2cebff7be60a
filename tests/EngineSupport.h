#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine.h"

// An operator by its sign; any other text reads as "+".
inline Operator OperatorOf(std::u32string_view sign) { return ParseOperator(sign).value_or(Operator::Plus); }

// The preparation of three words and an operator sign, as Start makes it.
inline Preparation PrepareWords(std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3,
                                bool down = false) {
    return Prepare({std::move(w1), std::move(w2), std::move(w3)}, OperatorOf(op), down);
}

// A puzzle the preparation accepts.
inline PreparedPuzzle Prepared(std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3,
                               bool down = false) {
    Preparation made = PrepareWords(std::move(w1), std::move(op), std::move(w2), std::move(w3), down);
    EXPECT_TRUE(made.Accepted()) << "refused";
    return made.puzzle;
}

// The walking search holding a run of one puzzle, as CandidateSearch holds one.
class WalkingRun {
public:
    void Begin(PreparedPuzzle puzzle) {
        puzzle_ = std::move(puzzle);
        cursor_ = Cursor::AtStart(puzzle_);
    }
    void ChangeOperator(Operator op) { puzzle_.op = op; }
    SearchOutcome Test(std::int32_t budget) { return walking_.Search(puzzle_, cursor_, budget); }
    const PreparedPuzzle& Puzzle() const { return puzzle_; }
    std::u32string_view Candidate() const { return cursor_.Candidate(); }
    std::int32_t Tested() const { return cursor_.tested; }
    void WriteNumber(int r, std::u32string& number) const { NumberOf(puzzle_, r, Candidate(), number); }

private:
    PreparedPuzzle puzzle_;
    Cursor cursor_;
    WalkingSearch walking_;
};

// Whether the decimal digits of v are pairwise distinct.
inline bool DistinctDigits(std::int64_t v) {
    int seen = 0;
    do {
        const int bit = 1 << (v % 10);
        if (seen & bit) return false;
        seen |= bit;
        v /= 10;
    } while (v != 0);
    return true;
}

inline std::string Narrow(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) out += static_cast<char>(c);
    return out;
}

// The three numbers of a run's candidate, as the transcript shows them.
template <class Run>
std::vector<std::u32string> Numbers(const Run& run) {
    std::vector<std::u32string> numbers(3);
    for (int r = 0; r < 3; ++r) run.WriteNumber(r, numbers[static_cast<std::size_t>(r)]);
    return numbers;
}

// The solution under a run's candidate as "Number1 Op Number2 = Number3".
template <class Run>
std::string SolutionLine(const Run& run) {
    const std::vector<std::u32string> n = Numbers(run);
    return Narrow(n[0]) + " " + Narrow(SignOf(run.Puzzle().op)) + " " + Narrow(n[1]) + " = " + Narrow(n[2]);
}

// Runs a begun search to its end and returns its solutions.
template <class Run>
std::vector<std::string> SolveAll(Run& run, int budget = 1 << 30) {
    std::vector<std::string> out;
    for (;;) {
        const SearchOutcome r = run.Test(budget);
        if (r.end == SearchEnd::SolutionFound) out.push_back(SolutionLine(run));
        if (r.end == SearchEnd::EndReached) return out;
    }
}

// The same for a puzzle, with the solution-first search unless told.
template <class Run = CandidateSearch>
std::vector<std::string> SolvePuzzle(const PreparedPuzzle& puzzle, int budget = 1 << 30) {
    Run run;
    run.Begin(puzzle);
    return SolveAll(run, budget);
}
