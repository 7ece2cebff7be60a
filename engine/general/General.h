#pragma once

// The general puzzle engine: plain C++ with no window toolkit.
//
// GeneralParser::Parse() reads a puzzle text (sums, products, quotients,
// powers, constants, several equations) into a GeneralPuzzle, or says where
// and why it refuses it; GeneralSolver lists the puzzle's solutions in exact
// arithmetic, with words of any length and bases 2 to 36.

#include "GeneralParser.h"
#include "GeneralPuzzle.h"
#include "GeneralSolver.h"
