/*
 * Sorts code points by their Unicode general category, read through utf8proc, into those that may
 * stand in a word and those that may only continue one.
 */
#include "Letters.h"

#include <utf8proc.h>

namespace {

utf8proc_category_t CategoryOf(char32_t c) { return utf8proc_category(static_cast<utf8proc_int32_t>(c)); }

}  // namespace

bool Letters::IsLetter(char32_t c) {
    switch (CategoryOf(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
        return true;
    default:
        return false;
    }
}

bool Letters::IsJoiner(char32_t c) { return c == U'\u200C' || c == U'\u200D'; }

// Enclosing marks (ME) count here though IsLetter turns them down, and joiners, which have none of
// these categories, need their own test.
bool Letters::ContinuesOnly(char32_t c) {
    if (IsJoiner(c)) return true;
    const utf8proc_category_t category = CategoryOf(c);
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}
