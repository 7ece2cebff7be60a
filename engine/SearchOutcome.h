#pragma once

#include <cstdint>

// How a budgeted search call ended.
enum class SearchEnd {
    SolutionFound,  // the last candidate tested solves the equation
    BudgetSpent,    // as many candidates as asked for were tested
    EndReached,     // no candidate is left before the end bound
};

struct SearchOutcome {
    SearchEnd end;
    std::int32_t tested;  // candidates tested by this call
};
