#pragma once

// The puzzle engine: plain C++ with no window toolkit.
//
// A run is prepared with stro3() from the three words and the operator held in
// TSearchState, then searched with CandidateSearch::Search(), which tests up to a
// given number of candidates per call and says how it ended. The single-step
// operations (Advance, Substitute, TestEquation) give the same results one
// candidate at a time.

#include "Candidate.h"
#include "CandidateSearch.h"
#include "Preparation.h"
#include "SearchState.h"
#include "Text.h"
