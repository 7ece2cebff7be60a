#include "Utf8Decoder.h"

#include <utf8proc.h>

#include <algorithm>
#include <type_traits>

static_assert(std::is_same_v<utf8proc_int32_t, int>);

bool Utf8Decoder::Decode(std::string_view bytes, std::u32string& out) {
    // ASCII is valid UTF-8 and already in NFC; most words are, and the library's
    // tables then need not be paged in at all.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    constexpr auto kNfc = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
    const auto* text = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    const auto length = static_cast<utf8proc_ssize_t>(bytes.size());
    // A canonical decomposition has a few code points per byte at most; the
    // library says how many it needs when the buffer is short.
    if (codePoints_.size() < bytes.size() + 1) codePoints_.resize(bytes.size() + 1);
    utf8proc_ssize_t count = utf8proc_decompose(text, length, codePoints_.data(),
                                                static_cast<utf8proc_ssize_t>(codePoints_.size()), kNfc);
    if (count > static_cast<utf8proc_ssize_t>(codePoints_.size())) {
        codePoints_.resize(static_cast<std::size_t>(count));
        count = utf8proc_decompose(text, length, codePoints_.data(), count, kNfc);
    }
    if (count < 0) return false;
    count = utf8proc_normalize_utf32(codePoints_.data(), count, kNfc);
    if (count < 0) return false;
    out.assign(codePoints_.begin(), codePoints_.begin() + count);
    return true;
}

std::u32string Utf8Decoder::Replacing(std::string_view bytes) {
    constexpr char32_t kReplacement = U'\uFFFD';
    std::u32string out;
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    for (auto left = static_cast<utf8proc_ssize_t>(bytes.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(at, left, &c);
        if (n <= 0) {
            out += kReplacement;
            ++at;
            --left;
            continue;
        }
        out += static_cast<char32_t>(c);
        at += n;
        left -= n;
    }
    return out;
}
