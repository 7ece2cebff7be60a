#include "Preparation.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "Text.h"

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::u32string MarkRepeats(std::u32string_view joined) {
    std::u32string marked(joined);
    // A puzzle has a handful of letters, and looking through those seen so far
    // costs less than hashing them; a long paste of text goes on with a set.
    // Not measured.
    constexpr std::size_t kFewLetters = 32;
    std::array<char32_t, kFewLetters> few;
    std::size_t fewSeen = 0;
    std::unordered_set<char32_t> many;
    for (char32_t& c : marked) {
        bool repeat = false;
        if (fewSeen < kFewLetters) {
            repeat = std::find(few.begin(), few.begin() + fewSeen, c) != few.begin() + fewSeen;
            if (!repeat) few[fewSeen++] = c;
            if (fewSeen == kFewLetters) many.insert(few.begin(), few.end());
        } else {
            repeat = !many.insert(c).second;
        }
        if (repeat) c = kRepeatMark;
    }
    return marked;
}

namespace {

// Characters no word may hold: control characters, which split transcript
// lines or reach a terminal raw; the line and paragraph separators, which
// split a line where text is laid out; and the bidirectional embeddings,
// overrides and isolates, which reorder how the rest of a line shows. The
// joiners U+200C and U+200D stay: scripts need them within words.
bool IsRefusedInWord(char32_t c) {
    return IsControlCharacter(c) || c == U'\u2028' || c == U'\u2029' || (c >= U'\u202A' && c <= U'\u202E') ||
           (c >= U'\u2066' && c <= U'\u2069');
}

// The one rule for a character's letter: its place in the letter set; a
// character outside it (the '$' mark) takes the first letter's digit.
std::uint8_t LetterOf(std::u32string_view letters, char32_t c) {
    const std::size_t found = letters.find(c);
    return static_cast<std::uint8_t>(found == std::u32string_view::npos ? 0 : found);
}

}  // namespace

Preparation Prepare(const std::array<std::u32string, 3>& words, Operator op, bool down) {
    Preparation made;
    PreparedPuzzle& p = made.puzzle;
    p.op = op;
    p.down = down;
    for (std::size_t r = 0; r < 3; ++r) p.words[r] = text::Trim(words[r]);

    const auto refuse = [&made](std::u32string_view message) {
        made.refusal = message;
        return made;
    };
    if (std::any_of(p.words.begin(), p.words.end(), [](const std::u32string& w) { return w.empty(); })) {
        return refuse(messages::kEmptyField);
    }
    for (const std::u32string& word : p.words) {
        if (std::any_of(word.begin(), word.end(), IsRefusedInWord)) return refuse(messages::kControlCharacter);
    }

    const std::u32string marked = MarkRepeats(p.words[0] + p.words[1] + p.words[2]);
    std::copy_if(marked.begin(), marked.end(), std::back_inserter(p.letters),
                 [](char32_t c) { return c != kRepeatMark; });

    // Words of '$' alone leave nothing to put digits in.
    if (p.letters.empty()) return refuse(messages::kNothingToReplace);
    if (p.letters.size() > static_cast<std::size_t>(kMaxLetters)) return refuse(messages::kTooManyLetters);
    for (const std::u32string& word : p.words) {
        if (word.size() > static_cast<std::size_t>(kMaxWordLength)) return refuse(messages::kWordTooLong);
    }

    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t k = 0; k < p.words[r].size(); ++k) p.letterAt[r][k] = LetterOf(p.letters, p.words[r][k]);
    }

    // The bounds of n letters: 012... upwards to 987...; the low one then
    // becomes 1023..., the smallest n-digit number with distinct digits.
    const int n = p.LetterCount();
    std::u32string low, high;
    for (int i = 0; i < n; ++i) {
        low += static_cast<char32_t>(U'0' + i);
        high += static_cast<char32_t>(U'9' - i);
    }
    if (n >= 2) low.replace(0, 2, U"10");
    p.start = down ? high : low;
    p.end = down ? low : high;
    return made;
}
