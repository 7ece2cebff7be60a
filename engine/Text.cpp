/*
 * Trims, formats, parses and repeats code-point strings. Both parsers run the digit loop in
 * ParseInto and differ only in how they report its failure; Trim copies the range TrimmedView
 * finds.
 */
#include "Text.h"

#include <limits>

namespace text {

std::u32string_view TrimmedView(std::u32string_view s) {
    std::size_t begin = 0;
    // Text of nothing but blanks moves begin up to end, giving an empty view.
    std::size_t end = s.size();
    while (begin < end && s[begin] <= 32) ++begin;
    while (end > begin && s[end - 1] <= 32) --end;
    return s.substr(begin, end - begin);
}

std::u32string Trim(std::u32string_view s) { return std::u32string(TrimmedView(s)); }

std::u32string Decimal(std::int64_t value) {
    // The longest result, a sign and 19 digits, takes 20 places; digits fill from the back.
    char32_t buffer[24];
    int pos = 24;
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the most negative value is fine too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Runs once even for 0, which gives "0".
    do {
        buffer[--pos] = U'0' + static_cast<char32_t>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) buffer[--pos] = U'-';
    return std::u32string(buffer + pos, buffer + 24);
}

namespace {

// Sets `out` only on success; a sign counts as a non-digit.
bool ParseInto(std::u32string_view s, std::int32_t& out) {
    if (s.empty()) return false;
    std::int64_t value = 0;
    for (char32_t c : s) {
        if (c < U'0' || c > U'9') return false;
        value = value * 10 + (c - U'0');
        // Tested at every digit, so value * 10 + 9 cannot overflow 64 bits however long the text.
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
    // A negative count cast to size_t would ask for a huge reserve.
    out.reserve(s.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace text
