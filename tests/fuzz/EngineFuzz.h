#pragma once

#include <cstddef>
#include <cstdint>

// Runs preparation and a window of a run on three words and an operator taken
// from arbitrary bytes, with the solution-first search and the walking search
// side by side, and aborts when they differ or an invariant of the engine breaks.
//
// The first byte picks the operator (low two bits) and the direction (bit 2);
// the rest is UTF-8, invalid sequences included, split into the three words at
// the first two newlines. The budgets, the operator and direction changes between
// calls and the window's first candidate are drawn from all the bytes.
void FuzzEngineOnce(const std::uint8_t* data, std::size_t size);
