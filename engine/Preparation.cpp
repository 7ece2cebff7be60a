#include "Preparation.h"

#include "Operator.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "Text.h"

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void MarkRepeats(TSearchState& s) {
    s.Scratch.clear();
    s.Scratch.reserve(s.Word1.size() + s.Word2.size() + s.Word3.size());
    s.Scratch.append(s.Word1).append(s.Word2).append(s.Word3);
    // A puzzle has a handful of letters, and looking through those seen so far
    // costs less than hashing them; a long paste of text goes on with a set.
    constexpr std::size_t kFewLetters = 32;
    std::array<char32_t, kFewLetters> few;
    std::size_t fewSeen = 0;
    std::unordered_set<char32_t> many;
    for (char32_t& c : s.Scratch) {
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
    s.I = static_cast<int>(s.Scratch.size());
    s.J = s.I;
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

void Refuse(TSearchState& s, PreparationHost& host, std::u32string_view text) {
    host.ShowMessage(text, messages::kRetryCaption);
    s.Rejected = true;
}

}  // namespace

void Prepare(TSearchState& s, PreparationHost& host) {
    if (!ParseOperator(s.Op)) s.Op = U"+";

    for (std::u32string* word : {&s.Word1, &s.Word2, &s.Word3}) {
        const std::u32string_view kept = text::TrimmedView(*word);
        const auto begin = static_cast<std::size_t>(kept.data() - word->data());
        word->erase(begin + kept.size()).erase(0, begin);
    }

    s.Scratch.clear();
    s.Current.clear();

    if (s.Word1.empty() || s.Word2.empty() || s.Word3.empty()) {
        Refuse(s, host, messages::kEmptyField);
        return;
    }
    for (const std::u32string* word : {&s.Word1, &s.Word2, &s.Word3}) {
        if (std::any_of(word->begin(), word->end(), IsRefusedInWord)) {
            Refuse(s, host, messages::kControlCharacter);
            return;
        }
    }

    MarkRepeats(s);
    s.Letters.clear();
    for (char32_t c : s.Scratch) {
        if (c != kRepeatMark) s.Letters += c;
    }

    // Words of '$' alone leave nothing to put digits in.
    if (s.Letters.empty()) {
        Refuse(s, host, messages::kNothingToReplace);
        return;
    }
    if (s.Letters.size() > static_cast<std::size_t>(kMaxLetters)) {
        Refuse(s, host, messages::kTooManyLetters);
        return;
    }
    for (const std::u32string* word : {&s.Word1, &s.Word2, &s.Word3}) {
        if (word->size() > static_cast<std::size_t>(kMaxWordLength)) {
            Refuse(s, host, messages::kWordTooLong);
            return;
        }
    }

    const int n = static_cast<int>(s.Letters.size());
    // n is at most 10: every bound digit is one character.
    s.EndText.clear();
    for (int i = 1; i <= n; ++i) {
        s.EndText += static_cast<char32_t>(U'0' + (10 - i));
        s.Current += static_cast<char32_t>(U'0' + (i - 1));
    }
    s.I = n;

    s.Down = host.CountdownTicked();
    if (s.Down) {
        s.Number1 = s.Current;
        s.Current = s.EndText;
        s.EndText = s.Number1;
    }

    // The low bound becomes 1023..., the smallest n-digit number with distinct digits.
    if (s.Current.size() >= 2) {
        std::u32string& low = s.Down ? s.EndText : s.Current;
        low.replace(0, 2, U"10");
    }

    s.EndValue = text::ParseInt32(s.EndText).value_or(0);
    s.Solutions = 0;
    s.Tested = 0;
    s.StartPending = true;
}
