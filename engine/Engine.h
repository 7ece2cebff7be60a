#pragma once

// The puzzle engine: plain C++ with no window toolkit.
//
// Prepare() turns three words, an operator and a direction into a
// PreparedPuzzle or refuses them. A CandidateSearch owns the run of one
// prepared puzzle and its cursor (the candidate last tested, the count tested,
// whether the start bound is pending); Test() tests up to a given number of
// candidates and says how it ended. The first candidate of a run is its start
// bound. The search finds the solutions first and counts the candidates between
// them; WalkingSearch visits every candidate and gives the same results.
// NumberOf, TestEquation and Solves test one candidate as text.

#include "Candidate.h"
#include "CandidateRank.h"
#include "CandidateSearch.h"
#include "Cursor.h"
#include "Limits.h"
#include "Preparation.h"
#include "PreparedPuzzle.h"
#include "SolutionFinder.h"
#include "Text.h"
#include "WalkingSearch.h"
