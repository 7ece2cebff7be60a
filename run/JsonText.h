#pragma once

#include <string>
#include <string_view>

namespace json {

// Appends `text` as a JSON string literal, quotes included, in UTF-8. Quotes,
// backslashes and control characters are escaped, and so are U+2028 and U+2029,
// which JavaScript once took for line ends; every other code point is written
// as itself.
void AppendString(std::string& out, std::u32string_view text);

}  // namespace json
