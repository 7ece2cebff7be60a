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

// The same character repeated.
std::u32string Repeat(std::u32string_view s, int times);

// Copy and comparison of the first n characters of short texts. The search and
// the run control do several for every engine call, on a few dozen bytes each:
// up to 48 bytes are covered by overlapping 16-byte words (8-byte below 16)
// instead of a library call.
inline void CopyChars(char32_t* to, const char32_t* from, std::size_t n) {
    const std::size_t bytes = n * sizeof(char32_t);
    auto* out = reinterpret_cast<unsigned char*>(to);
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    unsigned char a[16], b[16], c[16];
    if (bytes >= 16 && bytes <= 48) {
        const std::size_t middle = (bytes - 16) / 2;
        std::memcpy(a, in, 16);
        std::memcpy(b, in + middle, 16);
        std::memcpy(c, in + bytes - 16, 16);
        std::memcpy(out, a, 16);
        std::memcpy(out + middle, b, 16);
        std::memcpy(out + bytes - 16, c, 16);
    } else if (bytes >= 8 && bytes < 16) {
        std::memcpy(a, in, 8);
        std::memcpy(c, in + bytes - 8, 8);
        std::memcpy(out, a, 8);
        std::memcpy(out + bytes - 8, c, 8);
    } else if (bytes == sizeof(char32_t)) {
        to[0] = from[0];
    } else if (bytes != 0) {
        std::memcpy(out, in, bytes);
    }
}

inline bool SameChars(const char32_t* x, const char32_t* y, std::size_t n) {
    const std::size_t bytes = n * sizeof(char32_t);
    const auto* p = reinterpret_cast<const unsigned char*>(x);
    const auto* q = reinterpret_cast<const unsigned char*>(y);
    // The differing bits of 16 bytes at `at`.
    const auto difference = [p, q](std::size_t at) {
        std::uint64_t a[2], b[2];
        std::memcpy(a, p + at, 16);
        std::memcpy(b, q + at, 16);
        return (a[0] ^ b[0]) | (a[1] ^ b[1]);
    };
    if (bytes >= 16 && bytes <= 48) {
        return (difference(0) | difference((bytes - 16) / 2) | difference(bytes - 16)) == 0;
    }
    if (bytes >= 8 && bytes < 16) {
        std::uint64_t a[2], b[2];
        std::memcpy(&a[0], p, 8);
        std::memcpy(&a[1], p + bytes - 8, 8);
        std::memcpy(&b[0], q, 8);
        std::memcpy(&b[1], q + bytes - 8, 8);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
    if (bytes == sizeof(char32_t)) return x[0] == y[0];
    return std::memcmp(p, q, bytes) == 0;
}

}  // namespace text
