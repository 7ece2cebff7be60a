#pragma once

#include <cstdint>

#include "GeneralPuzzle.h"

// How the console solves general puzzles: the puzzle's base and leading-zero
// rule, how many solutions to look for, what to print and on how many threads.
struct GeneralConsoleOptions {
    enum class Format { Text, Json };

    // The long options of the general mode, as getopt_long values.
    enum Option : int {
        kBase = 512,
        kLeadingZeros,
        kMax,
        kCount,
        kFormat,
        kJobs,
        kDigitsAsLetters,
    };

    static constexpr int kMostJobs = 1024;
    // The bases --base takes, the general engine's.
    static constexpr int kMinBase = GeneralOptions::kMinBase;
    static constexpr int kMaxBase = GeneralOptions::kMaxBase;

    int base = 10;
    bool leadingZeros = false;
    bool digitsAsLetters = false;
    std::uint64_t maxSolutions = 0;  // 0: all of them
    bool countOnly = false;
    Format format = Format::Text;
    int jobs = 0;  // 0: one a processor

    // Takes one option with its argument (null for those without); false when
    // the argument is out of the option's range.
    bool Set(int option, const char* argument);

    // Whether any option of the general mode was given.
    bool given = false;
};
