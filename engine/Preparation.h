#pragma once

#include <string_view>

#include "SearchState.h"

// What the puzzle preparation needs from its window: the countdown tick and a
// modal message box.
class PreparationHost {
public:
    virtual ~PreparationHost() = default;
    virtual bool CountdownTicked() const = 0;
    virtual void ShowMessage(std::u32string_view text, std::u32string_view caption) = 0;
};

namespace messages {
inline constexpr std::u32string_view kRetryCaption = U"Повторите ввод..";
inline constexpr std::u32string_view kEmptyField = U" Есть пустые поля!";
inline constexpr std::u32string_view kControlCharacter = U" Недопустимый символ в слове!";
inline constexpr std::u32string_view kNothingToReplace = U" Нет символов для замены!";
inline constexpr std::u32string_view kTooManyLetters = U" Больше 9 символов!";
inline constexpr std::u32string_view kWordTooLong = U" Слово длиннее 10 символов!";
}  // namespace messages

// The most distinct characters a puzzle may have, and the longest word that can
// still be a number of at most 2147483647 without a leading zero.
inline constexpr int kMaxLetters = 9;
inline constexpr int kMaxWordLength = 10;

// The character that marks repeated characters; it never enters the letter set.
inline constexpr char32_t kRepeatMark = U'$';

// Repeat marking: Scratch := Word1 + Word2 + Word3 with every later occurrence
// of a character replaced by '$'. Linear in the length of the words.
void MarkRepeats(TSearchState& s);

// A control character (Unicode category Cc): C0, DEL and C1.
bool IsControlCharacter(char32_t c);

// Preparation of a puzzle: normalises the operator, trims the words, builds the
// letter set and the search bounds, or refuses the input with a message box and
// sets Rejected. A control character left inside a word is refused: it would
// split transcript lines or reach a terminal raw.
void Prepare(TSearchState& s, PreparationHost& host);
