#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Operator.h"
#include "PreparedPuzzle.h"

// Single-candidate operations: the substitution of a candidate's digits into
// the words and the equation test, as text.

// The number word `r` reads as under `candidate`: each character's digit.
void NumberOf(const PreparedPuzzle& puzzle, int r, std::u32string_view candidate, std::u32string& number);

// Leading-zero rule and equation test on three numbers under `op`: whether
// they are a solution. A number above 2147483647 is never part of one.
bool TestEquation(std::u32string_view a, Operator op, std::u32string_view b, std::u32string_view c);

// Whether `candidate` solves the puzzle, tested as text.
bool Solves(const PreparedPuzzle& puzzle, std::u32string_view candidate);

// The digits of a candidate's text into out[0..n-1]; false unless it is n
// decimal digits with no leading zero (a single 0 counts).
bool DigitsOfText(std::u32string_view text, int* out);
