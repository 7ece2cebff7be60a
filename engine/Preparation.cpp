#include "Preparation.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "Text.h"

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool LetterSet::Insert(char32_t c) {
    if (fewSeen_ < kFew) {
        if (std::find(few_.begin(), few_.begin() + fewSeen_, c) != few_.begin() + fewSeen_) return false;
        few_[fewSeen_++] = c;
        if (fewSeen_ == kFew) many_.insert(few_.begin(), few_.end());
        return true;
    }
    return many_.insert(c).second;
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

Preparation Prepare(std::array<std::u32string, 3> words, Operator op, bool down) {
    Preparation made;
    PreparedPuzzle& p = made.puzzle;
    p.op = op;
    p.down = down;
    for (std::size_t r = 0; r < 3; ++r) {
        std::u32string& word = words[r];
        const std::u32string_view kept = text::TrimmedView(word);
        const auto begin = static_cast<std::size_t>(kept.data() - word.data());
        word.erase(begin + kept.size()).erase(0, begin);
        p.words[r] = std::move(word);
    }

    const auto refuse = [&made](std::u32string_view message) {
        made.refusal = message;
        return std::move(made);
    };
    if (std::any_of(p.words.begin(), p.words.end(), [](const std::u32string& w) { return w.empty(); })) {
        return refuse(messages::kEmptyField);
    }
    for (const std::u32string& word : p.words) {
        if (std::any_of(word.begin(), word.end(), IsRefusedInWord)) return refuse(messages::kControlCharacter);
    }

    // Each character once, in order of first appearance; the '$' mark never.
    LetterSet seen;
    seen.Insert(kRepeatMark);
    for (const std::u32string& word : p.words) {
        for (char32_t c : word) {
            if (seen.Insert(c)) p.letters += c;
        }
    }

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
    std::u32string& low = down ? p.end : p.start;
    std::u32string& high = down ? p.start : p.end;
    for (int i = 0; i < n; ++i) {
        low += static_cast<char32_t>(U'0' + i);
        high += static_cast<char32_t>(U'9' - i);
    }
    if (n >= 2) low.replace(0, 2, U"10");
    return made;
}
