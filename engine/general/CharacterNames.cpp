/*
 * Decides whether a character should be written as its code point, and supplies that text and the
 * ASCII sign it resembles. A small sorted table holds names and look-alikes; Unicode categories
 * from utf8proc cover characters the table does not list. The functions keep no state and can be
 * called in any order.
 */
#include "CharacterNames.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

// One table row. A row with looksLike 0 still matters: it gives Describe a name and makes
// NeedsCodePoint true.
struct Named {
    char32_t code;
    const char* name;
    char32_t looksLike;  // 0 when it shows nothing
};

// Sorted by code point. Controls carry their usual aliases.
constexpr Named kNames[] = {
    {0x0000, "NULL", 0},
    {0x0007, "BELL", 0},
    {0x0008, "BACKSPACE", 0},
    {0x000B, "LINE TABULATION", 0},
    {0x000C, "FORM FEED", 0},
    {0x001B, "ESCAPE", 0},
    {0x007F, "DELETE", 0},
    {0x0085, "NEXT LINE", 0},
    {0x00AD, "SOFT HYPHEN", 0},
    {0x00B4, "ACUTE ACCENT", U'\''},
    {0x00B7, "MIDDLE DOT", U'*'},
    {0x0300, "COMBINING GRAVE ACCENT", 0},
    {0x0301, "COMBINING ACUTE ACCENT", 0},
    {0x0308, "COMBINING DIAERESIS", 0},
    {0x034F, "COMBINING GRAPHEME JOINER", 0},
    {0x061C, "ARABIC LETTER MARK", 0},
    {0x180E, "MONGOLIAN VOWEL SEPARATOR", 0},
    {0x200B, "ZERO WIDTH SPACE", 0},
    {0x200C, "ZERO WIDTH NON-JOINER", 0},
    {0x200D, "ZERO WIDTH JOINER", 0},
    {0x200E, "LEFT-TO-RIGHT MARK", 0},
    {0x200F, "RIGHT-TO-LEFT MARK", 0},
    {0x2010, "HYPHEN", U'-'},
    {0x2011, "NON-BREAKING HYPHEN", U'-'},
    {0x2012, "FIGURE DASH", U'-'},
    {0x2013, "EN DASH", U'-'},
    {0x2014, "EM DASH", U'-'},
    {0x2015, "HORIZONTAL BAR", U'-'},
    {0x2018, "LEFT SINGLE QUOTATION MARK", U'\''},
    {0x2019, "RIGHT SINGLE QUOTATION MARK", U'\''},
    {0x201B, "SINGLE HIGH-REVERSED-9 QUOTATION MARK", U'\''},
    {0x2028, "LINE SEPARATOR", 0},
    {0x2029, "PARAGRAPH SEPARATOR", 0},
    {0x202A, "LEFT-TO-RIGHT EMBEDDING", 0},
    {0x202B, "RIGHT-TO-LEFT EMBEDDING", 0},
    {0x202C, "POP DIRECTIONAL FORMATTING", 0},
    {0x202D, "LEFT-TO-RIGHT OVERRIDE", 0},
    {0x202E, "RIGHT-TO-LEFT OVERRIDE", 0},
    {0x2032, "PRIME", U'\''},
    {0x2044, "FRACTION SLASH", U'/'},
    {0x2060, "WORD JOINER", 0},
    {0x2061, "FUNCTION APPLICATION", 0},
    {0x2062, "INVISIBLE TIMES", 0},
    {0x2063, "INVISIBLE SEPARATOR", 0},
    {0x2064, "INVISIBLE PLUS", 0},
    {0x2066, "LEFT-TO-RIGHT ISOLATE", 0},
    {0x2067, "RIGHT-TO-LEFT ISOLATE", 0},
    {0x2068, "FIRST STRONG ISOLATE", 0},
    {0x2069, "POP DIRECTIONAL ISOLATE", 0},
    {0x2215, "DIVISION SLASH", U'/'},
    {0x2217, "ASTERISK OPERATOR", U'*'},
    {0x2219, "BULLET OPERATOR", U'*'},
    {0x22C5, "DOT OPERATOR", U'*'},
    {0x2795, "HEAVY PLUS SIGN", U'+'},
    {0x2796, "HEAVY MINUS SIGN", U'-'},
    {0x2797, "HEAVY DIVISION SIGN", U'/'},
    {0x2E3A, "TWO-EM DASH", U'-'},
    {0xFE62, "SMALL PLUS SIGN", U'+'},
    {0xFE63, "SMALL HYPHEN-MINUS", U'-'},
    {0xFE66, "SMALL EQUALS SIGN", U'='},
    {0xFEFF, "ZERO WIDTH NO-BREAK SPACE (BYTE ORDER MARK)", 0},
    {0xFF07, "FULLWIDTH APOSTROPHE", U'\''},
    {0xFF08, "FULLWIDTH LEFT PARENTHESIS", U'('},
    {0xFF09, "FULLWIDTH RIGHT PARENTHESIS", U')'},
    {0xFF0A, "FULLWIDTH ASTERISK", U'*'},
    {0xFF0B, "FULLWIDTH PLUS SIGN", U'+'},
    {0xFF0D, "FULLWIDTH HYPHEN-MINUS", U'-'},
    {0xFF0F, "FULLWIDTH SOLIDUS", U'/'},
    {0xFF1D, "FULLWIDTH EQUALS SIGN", U'='},
    {0xFF3E, "FULLWIDTH CIRCUMFLEX ACCENT", U'^'},
};

// Binary search, so a row added out of order could make lookups miss. The result points into the
// constant table and is null for an unlisted character.
const Named* Find(char32_t c) {
    const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), c,
                                     [](const Named& named, char32_t code) { return named.code < code; });
    // lower_bound stops at the first row not below c, which may be another character: U+0001 lands
    // on the row of U+0007 and must give null. The end test comes first because a code above the
    // last row has no row to read.
    return it != std::end(kNames) && it->code == c ? it : nullptr;
}

// Controls, format characters, separators, private-use, surrogate and
// unassigned code points, and marks (a mark reaches a refusal only with no
// letter before it): none shows as itself.
bool ShowsNothing(char32_t c) {
    // Space separators are not among the cases, so an ordinary space counts as showing itself.
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Both tests are needed. An en dash is visible and is caught only by the table, while U+E000 has
// no row and is caught only by its private-use category. The ASCII operators match neither and are
// shown as they are.
bool CharacterNames::NeedsCodePoint(char32_t c) { return Find(c) || ShowsNothing(c); }

std::string CharacterNames::Describe(char32_t c) {
    char code[16];
    // Pads to at least four hex digits and lets longer codes keep theirs: 0xAD gives U+00AD,
    // 0x1F600 gives U+1F600. Even eight digits fit the buffer with the prefix and terminator.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const Named* named = Find(c);
    return named ? std::string(code) + " " + named->name : std::string(code);
}

char32_t CharacterNames::LooksLike(char32_t c) {
    const Named* named = Find(c);
    // 0 stands both for an unlisted character and for a listed one without a look-alike. A plain
    // '+' gives 0 as well, since the table holds only the substitutes, such as U+FF0B.
    return named ? named->looksLike : 0;
}
