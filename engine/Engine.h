#pragma once

// The puzzle engine: plain C++ with no window toolkit.
//
// A run is prepared with Prepare() from the three words and the operator held in
// TSearchState, then searched with CandidateSearch::Search(), which tests up to
// a given number of candidates per call and says how it ended, or with a Series
// of such calls, which writes the state's texts only at solutions and at its
// end. The first candidate of a run is its start bound. The search finds the
// solutions first and counts the candidates between them; WalkingSearch visits
// every candidate and gives the same results. Substitute and TestEquation test
// one candidate as text.

#include "Candidate.h"
#include "CandidateRank.h"
#include "CandidateSearch.h"
#include "Preparation.h"
#include "SearchState.h"
#include "Series.h"
#include "SolutionFinder.h"
#include "Text.h"
#include "WalkingSearch.h"
