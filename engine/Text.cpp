#include "Text.h"

#include <limits>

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

std::optional<std::int32_t> ParseInt32(std::u32string_view s) {
    if (s.empty()) return std::nullopt;
    // Nine digits never pass 2147483647: the status refresh reads every
    // candidate this way, so the common case skips the range checks.
    if (s.size() <= 9) {
        // Two digits a step halve the chain of multiplications.
        std::uint32_t value = 0;
        std::uint32_t bad = 0;
        std::size_t i = s.size() % 2;
        if (i != 0) {
            value = static_cast<std::uint32_t>(s[0]) - U'0';
            bad = value > 9 ? 1u : 0u;
        }
        for (; i < s.size(); i += 2) {
            const std::uint32_t high = static_cast<std::uint32_t>(s[i]) - U'0';
            const std::uint32_t low = static_cast<std::uint32_t>(s[i + 1]) - U'0';
            bad |= (high > 9 ? 1u : 0u) | (low > 9 ? 1u : 0u);
            value = value * 100 + high * 10 + low;
        }
        if (bad != 0) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    std::int64_t value = 0;
    for (char32_t c : s) {
        if (c < U'0' || c > U'9') return std::nullopt;
        value = value * 10 + (c - U'0');
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::u32string Repeat(std::u32string_view s, int times) {
    std::u32string out;
    out.reserve(s.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace text
