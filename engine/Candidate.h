#pragma once

#include <cstdint>

#include "SearchState.h"

// Single-candidate operations: the repeat test, the substitution of a candidate's
// digits into the words and the equation test.

// Repeat test of Scratch: HasRepeat := some character occurs twice.
void HasRepeatedCharacter(TSearchState& s);

// Builds Number1..Number3 from the words, the letter set and Current. A character
// that is not in Letters (the '$' mark) takes the candidate's first digit.
void Substitute(TSearchState& s);

// Leading-zero rule and equation test on Number1..Number3 under Op. Returns whether
// the candidate is a solution. Found is left as it was when a leading zero rejects
// the candidate; a number above 2147483647 is never part of a solution.
bool TestEquation(TSearchState& s);

// The digits of `value` into out[0..n-1], most significant first; false unless
// the value has exactly n digits (any value of one digit counts, 0 included).
bool DigitsOfValue(std::int32_t value, int n, int* out);
