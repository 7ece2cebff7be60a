#pragma once

#include <cstddef>
#include <cstdint>

// Runs preparation and a bounded search on three words and an operator taken
// from arbitrary bytes, and aborts when an invariant of the engine breaks.
//
// The first byte picks the operator (low two bits) and the direction (bit 2);
// the rest is UTF-8, invalid sequences included, split into the three words at
// the first two newlines.
void FuzzEngineOnce(const std::uint8_t* data, std::size_t size);
