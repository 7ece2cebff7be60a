#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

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

// The character that never enters the letter set: in a word it takes the first
// letter's digit.
inline constexpr char32_t kRepeatMark = U'$';

// The characters met so far, for the letter set: a puzzle has a handful of
// letters, and looking through those seen costs less than hashing them (with a
// hash set alone the 20,000 random sums took 0.111 s as a batch against 0.105 s,
// cryptarithm-solve --batch, whole process, medians of 21 pairs); a long paste
// of text goes on with a hash set.
class LetterSet {
public:
    // Adds `c`; false when it was there already.
    bool Insert(char32_t c);

private:
    static constexpr std::size_t kFew = 32;
    std::array<char32_t, kFew> few_{};
    std::size_t fewSeen_ = 0;
    std::unordered_set<char32_t> many_;
};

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
Preparation Prepare(std::array<std::u32string, 3> words, Operator op, bool down);
