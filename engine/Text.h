#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Copy and comparison of the first n characters of short texts, without a
// library call: the search and the run control do several for every engine
// call, on a few dozen bytes each. Both go in whole 16-byte pieces from the
// start, then one of 8 and one of 4 bytes, so that a text written by one is
// read back by the next in the same pieces, which the processor forwards from
// its store buffer; overlapping pieces would stall there.
inline void CopyChars(char32_t* to, const char32_t* from, std::size_t n) {
    const std::size_t bytes = n * sizeof(char32_t);
    auto* out = reinterpret_cast<unsigned char*>(to);
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    // Written out rather than looped: the texts here have at most 12 characters.
    std::size_t at = 0;
    const auto piece16 = [in, out](std::size_t from) {
        unsigned char piece[16];
        std::memcpy(piece, in + from, 16);
        std::memcpy(out + from, piece, 16);
    };
    if (bytes >= 16) {
        piece16(0);
        at = 16;
        if (bytes >= 32) {
            piece16(16);
            at = 32;
            if (bytes >= 48) {
                piece16(32);
                at = 48;
                for (; at + 16 <= bytes; at += 16) piece16(at);
            }
        }
    }
    if (at + 8 <= bytes) {
        unsigned char piece[8];
        std::memcpy(piece, in + at, 8);
        std::memcpy(out + at, piece, 8);
        at += 8;
    }
    if (at < bytes) to[at / sizeof(char32_t)] = from[at / sizeof(char32_t)];
}

// Always inline: each slice's first engine call compares the puzzle's texts
// with these, and optimised across the libraries at link time GCC kept it out
// of line there.
[[gnu::always_inline]] inline bool SameChars(const char32_t* x, const char32_t* y, std::size_t n) {
    const std::size_t bytes = n * sizeof(char32_t);
    const auto* p = reinterpret_cast<const unsigned char*>(x);
    const auto* q = reinterpret_cast<const unsigned char*>(y);
    std::uint64_t difference = 0;
    std::size_t at = 0;
    for (; at + 16 <= bytes; at += 16) {
        std::uint64_t a[2], b[2];
        std::memcpy(a, p + at, 16);
        std::memcpy(b, q + at, 16);
        difference |= (a[0] ^ b[0]) | (a[1] ^ b[1]);
    }
    if (at + 8 <= bytes) {
        std::uint64_t a, b;
        std::memcpy(&a, p + at, 8);
        std::memcpy(&b, q + at, 8);
        difference |= a ^ b;
        at += 8;
    }
    if (at < bytes) difference |= x[at / sizeof(char32_t)] ^ y[at / sizeof(char32_t)];
    return difference == 0;
}

}  // namespace text
