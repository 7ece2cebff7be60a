#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Limits.h"
#include "Operator.h"
#include "PreparedPuzzle.h"

namespace messages {
inline constexpr std::u32string_view kRetryCaption = U"Повторите ввод..";
inline constexpr std::u32string_view kEmptyField = U" Есть пустые поля!";
inline constexpr std::u32string_view kControlCharacter = U" Недопустимый символ в слове!";
inline constexpr std::u32string_view kNothingToReplace = U" Нет символов для замены!";
inline constexpr std::u32string_view kTooManyLetters = U" Больше 9 символов!";
inline constexpr std::u32string_view kWordTooLong = U" Слово длиннее 10 символов!";
}  // namespace messages

// The character that marks repeated characters; it never enters the letter set.
inline constexpr char32_t kRepeatMark = U'$';

// Repeat marking: `joined` with every later occurrence of a character replaced
// by '$'. Linear in its length.
std::u32string MarkRepeats(std::u32string_view joined);

// A control character (Unicode category Cc): C0, DEL and C1.
bool IsControlCharacter(char32_t c);

// What Prepare made of the input: the puzzle, or the message that refuses it.
// After a refusal the puzzle holds what was found before it: the trimmed words
// and, once the words pass, the letters.
struct Preparation {
    PreparedPuzzle puzzle;
    std::u32string_view refusal;  // empty when the puzzle is accepted
    bool Accepted() const { return refusal.empty(); }
};

// Preparation of a puzzle: trims the words, builds the letter set and the
// search bounds in the direction asked for, or refuses the input with one of
// the messages above. A control character left inside a word is refused: it
// would split transcript lines or reach a terminal raw.
Preparation Prepare(const std::array<std::u32string, 3>& words, Operator op, bool down);
