#include "Text.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

std::u32string_view TrimmedView(std::u32string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && s[begin] <= 32) ++begin;
    while (end > begin && s[end - 1] <= 32) --end;
    return s.substr(begin, end - begin);
}

std::u32string Trim(std::u32string_view s) { return std::u32string(TrimmedView(s)); }

std::u32string Decimal(std::int64_t value) {
    char32_t buffer[24];
    int pos = 24;
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the most negative value is fine too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        buffer[--pos] = U'0' + static_cast<char32_t>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) buffer[--pos] = U'-';
    return std::u32string(buffer + pos, buffer + 24);
}

namespace {

// Up to nine characters, which never pass 2147483647. A digit's value plus 6
// stays below 16, anything else's (in 64 bits) does not: one test after the
// loop instead of one for each character. Unrolled for each length, since the
// status refresh reads every candidate this way.
template <std::size_t Length>
bool ParseFixed(const char32_t* s, std::int32_t& out) {
    std::uint64_t value = 0;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < Length; ++i) {
        const std::uint64_t digit = static_cast<std::uint32_t>(s[i] - U'0');
        bits |= digit + 6;
        value = value * 10 + digit;
    }
    if (bits >= 16) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

#if defined(__SSE2__)
// The first eight characters of a candidate at once: checked as digits, then
// combined in pairs and fours by multiply-adds. -1 when one is not a digit.
std::int32_t ParseEight(const char32_t* s) {
    const __m128i zero = _mm_set1_epi32(U'0');
    const __m128i a = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), zero);
    const __m128i b = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4)), zero);
    // Unsigned x > 9 as a signed comparison of the values with the top bit flipped.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i nine = _mm_set1_epi32(static_cast<int>(0x80000009u));
    const __m128i bad = _mm_or_si128(_mm_cmpgt_epi32(_mm_xor_si128(a, flip), nine),
                                     _mm_cmpgt_epi32(_mm_xor_si128(b, flip), nine));
    if (_mm_movemask_epi8(bad) != 0) return -1;
    const __m128i digits = _mm_packs_epi32(a, b);
    const __m128i pairs = _mm_madd_epi16(digits, _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10));
    const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
    return _mm_cvtsi128_si32(fours) * 10000 + _mm_cvtsi128_si32(_mm_srli_si128(fours, 4));
}
#endif

// Always inline, here and in ParseInto: the status refresh parses a candidate
// at every call, and a call per step cost it more than the parse.
[[gnu::always_inline]] inline bool ParseShort(std::u32string_view s, std::int32_t& out) {
#if defined(__SSE2__)
    if (s.size() >= 8) {
        const std::int32_t high = ParseEight(s.data());
        if (high < 0) return false;
        if (s.size() == 8) {
            out = high;
            return true;
        }
        const std::uint32_t last = s[8] - U'0';
        if (last > 9) return false;
        out = high * 10 + static_cast<std::int32_t>(last);
        return true;
    }
#endif
    switch (s.size()) {
        case 1: return ParseFixed<1>(s.data(), out);
        case 2: return ParseFixed<2>(s.data(), out);
        case 3: return ParseFixed<3>(s.data(), out);
        case 4: return ParseFixed<4>(s.data(), out);
        case 5: return ParseFixed<5>(s.data(), out);
        case 6: return ParseFixed<6>(s.data(), out);
        case 7: return ParseFixed<7>(s.data(), out);
        case 8: return ParseFixed<8>(s.data(), out);
        default: return ParseFixed<9>(s.data(), out);
    }
}

// The reading behind both ParseInt32 and ParseInt32Or, through an out
// parameter: an optional built on the way back would go through memory in two
// stores and one load, which stalls.
[[gnu::always_inline]] inline bool ParseInto(std::u32string_view s, std::int32_t& out) {
    if (s.empty()) return false;
    // Nine digits never pass 2147483647: the status refresh reads every
    // candidate this way, so the common case skips the range checks.
    if (s.size() <= 9) return ParseShort(s, out);
    std::int64_t value = 0;
    for (char32_t c : s) {
        if (c < U'0' || c > U'9') return false;
        value = value * 10 + (c - U'0');
        if (value > std::numeric_limits<std::int32_t>::max()) return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::u32string_view s) {
    std::int32_t value = 0;
    if (!ParseInto(s, value)) return std::nullopt;
    return value;
}

std::int32_t ParseInt32Or(std::u32string_view s, std::int32_t fallback) {
    std::int32_t value = fallback;
    return ParseInto(s, value) ? value : fallback;
}

std::u32string Repeat(std::u32string_view s, int times) {
    std::u32string out;
    out.reserve(s.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace text
