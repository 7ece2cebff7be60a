#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small text operations on code-point strings used throughout the program.
namespace text {

// Removes code points 32 or below from both ends.
std::u32string Trim(std::u32string_view s);
// The same, as a view into `s`.
std::u32string_view TrimmedView(std::u32string_view s);

// Plain decimal text of a number: no leading zeros, a '-' for negatives.
std::u32string Decimal(std::int64_t value);

// Reads a text of decimal digits (leading zeros allowed) as a 32-bit signed value;
// empty text, a non-digit or a value above 2147483647 give nothing.
std::optional<std::int32_t> ParseInt32(std::u32string_view s);
// The same, with `fallback` for a text that gives nothing.
std::int32_t ParseInt32Or(std::u32string_view s, std::int32_t fallback);

// The same character repeated.
std::u32string Repeat(std::u32string_view s, int times);

}  // namespace text
