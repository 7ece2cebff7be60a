#include "JsonText.h"

#include "Utf8Encoding.h"

namespace json {

void AppendString(std::string& out, std::u32string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char32_t c : text) {
        switch (c) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\b': out += "\\b"; break;
            case U'\f': out += "\\f"; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            case U'\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
                    out += "\\u";
                    // Takes four bits at a time from the top, so U+2028 gives 2, 0, 2, 8. The code
                    // points escaped here fit four digits, so no surrogate pair is needed.
                    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
                } else {
                    utf8::Append(out, c);
                }
        }
    }
    out += '"';
}

}  // namespace json
