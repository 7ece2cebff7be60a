#pragma once

// What a puzzle's words are made of, the one rule every reader of words
// (puzzles, word lists, spelled-out numbers) shares: letters of any script,
// the marks that complete them, and the joiners that shape them.
class Letters {
public:
    // A letter, a letter-like number (Roman numerals) or a mark inside a word
    // (vowel signs in Devanagari).
    static bool IsLetter(char32_t c);

    // A zero-width joiner or non-joiner: shapes the letters beside it.
    static bool IsJoiner(char32_t c);

    // A mark or a joiner: it belongs to the letter before it, so it may
    // continue a word but never begin one.
    static bool ContinuesOnly(char32_t c);
};
