#pragma once

#include <string>

// One puzzle as the console solver takes it: three words and an operator, the
// words decoded from UTF-8 and in normalization form C.
struct ConsolePuzzle {
    std::u32string word1;
    char32_t op = U'+';  // one of + - * / x
    std::u32string word2;
    std::u32string word3;
};
