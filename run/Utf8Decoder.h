#pragma once

#include <string>
#include <string_view>
#include <vector>

// Decodes UTF-8 text typed by a user into code points in Unicode normalization
// form C, so a letter typed precomposed or as a base letter with a combining mark
// is the same character. Keeps its work buffer between calls.
class Utf8Decoder {
public:
    // False, leaving `out` unspecified, when `bytes` is not valid UTF-8 (stray or
    // truncated sequences, overlong forms, surrogates, values above U+10FFFF).
    bool Decode(std::string_view bytes, std::u32string& out);

    // The code points of `bytes` as they stand, each byte of an invalid
    // sequence as U+FFFD: for showing text that could not be read.
    static std::u32string Replacing(std::string_view bytes);

private:
    std::vector<int> codePoints_;
};
