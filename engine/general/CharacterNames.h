#pragma once

#include <string>

// How a refusal shows a character a reader cannot see as itself: one that
// shows nothing (a control, a format character, a line or paragraph
// separator, a mark with nothing to sit on) or one that looks like an
// operator. Such a character is named by its code point.
class CharacterNames {
public:
    // Whether the character is shown by its code point rather than itself.
    static bool NeedsCodePoint(char32_t c);

    // "U+00AD SOFT HYPHEN", or the code point alone for a character this
    // table does not name ("U+E000"). Unicode's names are the same in every
    // language, so they are not translated.
    static std::string Describe(char32_t c);

    // The operator or sign the character looks like, 0 if none.
    static char32_t LooksLike(char32_t c);
};
