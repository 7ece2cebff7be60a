/*
 * Splits a line at white space and sorts its words into accepted and refused ones. Each word
 * passes a character check, a check of its first character and a count of distinct letters, and
 * stops at the first that fails. Accepted words go through a set that drops repeats, then into the
 * ordered list.
 */
#include "WordList.h"

#include "Letters.h"

#include <utf8proc.h>

#include <algorithm>

namespace {

// Tabs and line breaks are control characters in Unicode, outside category ZS, so they are listed
// separately.
bool IsSpace(char32_t c) {
    return c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f' ||
           utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

constexpr std::u32string_view kOperators = U"+-*×/^=&;,()";
constexpr std::u32string_view kQuotes = U"'\"";

WordList::Fault FaultOf(char32_t c) {
    if (kOperators.find(c) != std::u32string_view::npos) return WordList::Fault::Operator;
    if (kQuotes.find(c) != std::u32string_view::npos) return WordList::Fault::Quote;
    return Letters::IsLetter(c) ? WordList::Fault::None : WordList::Fault::NotLetter;
}

}  // namespace

bool WordList::AddLine(std::u32string_view line, Refusal& refusal) {
    std::size_t at = 0;
    while (at < line.size() && IsSpace(line[at])) ++at;
    // Only a '#' that is the first non-blank character skips the line; a later one is checked as
    // part of its word.
    if (at < line.size() && line[at] == U'#') return true;
    bool accepted = true;
    while (at < line.size()) {
        std::size_t end = at;
        while (end < line.size() && !IsSpace(line[end])) ++end;
        const std::u32string_view word = line.substr(at, end - at);
        Refusal fault;
        for (const char32_t c : word) {
            fault.fault = FaultOf(c);
            if (fault.fault != Fault::None) {
                fault.character = c;
                break;
            }
        }
        if (fault.fault == Fault::None && Letters::ContinuesOnly(word.front())) {
            fault.fault = Fault::LeadingMark;
            fault.character = word.front();
        }
        if (fault.fault == Fault::None) {
            std::u32string letters(word);
            std::sort(letters.begin(), letters.end());
            // Sorting brings equal letters together for unique to count: "noon" becomes "nnoo" and
            // gives 2.
            fault.letters = static_cast<int>(std::unique(letters.begin(), letters.end()) - letters.begin());
            if (fault.letters > mostLetters_) fault.fault = Fault::TooManyLetters;
        }
        if (fault.fault != Fault::None) {
            // Later refusals leave the first one in place, and the loop goes on to the remaining
            // words.
            if (accepted) {
                refusal = fault;
                refusal.word = word;
            }
            accepted = false;
        } else if (seen_.emplace(word).second) {
            words_.emplace_back(word);
        }
        at = end;
        while (at < line.size() && IsSpace(line[at])) ++at;
    }
    return accepted;
}

// Swapping with an empty temporary releases the set's memory, which clear() need not do. Repeats
// are no longer recognized afterwards, so this follows the last AddLine.
void WordList::Seal() { std::unordered_set<std::u32string>().swap(seen_); }
