#include "Candidate.h"

#include "Operator.h"
#include "Text.h"

void HasRepeatedCharacter(TSearchState& s) {
    s.HasRepeat = false;
    const int length = static_cast<int>(s.Scratch.size());
    for (s.I = 1; s.I < length; ++s.I) {
        for (s.J = 2; s.J <= length; ++s.J) {
            if (s.I != s.J && s.Scratch[s.I - 1] == s.Scratch[s.J - 1]) {
                s.HasRepeat = true;
                return;
            }
        }
    }
}

namespace {

void SubstituteWord(TSearchState& s, const std::u32string& word, std::u32string& number) {
    number.clear();
    for (s.K = 1; s.K <= static_cast<int>(word.size()); ++s.K) {
        const std::size_t found = s.Letters.find(word[s.K - 1]);
        s.P = found == std::u32string::npos ? 0 : static_cast<int>(found) + 1;
        const std::size_t digit = s.P == 0 ? 0 : static_cast<std::size_t>(s.P - 1);
        if (digit < s.Current.size()) number += s.Current[digit];
    }
}

bool LeadingZero(const std::u32string& number) {
    return !number.empty() && number[0] == U'0';
}

}  // namespace

void Substitute(TSearchState& s) {
    SubstituteWord(s, s.Word1, s.Number1);
    SubstituteWord(s, s.Word2, s.Number2);
    SubstituteWord(s, s.Word3, s.Number3);
}

bool TestEquation(TSearchState& s) {
    if (LeadingZero(s.Number1) || LeadingZero(s.Number2) || LeadingZero(s.Number3)) return false;
    s.Found = false;
    const auto a = text::ParseInt32(s.Number1);
    const auto b = text::ParseInt32(s.Number2);
    const auto c = text::ParseInt32(s.Number3);
    if (!a || !b || !c) return false;

    // Sums and differences wrap as 32-bit values; products are exact.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    const std::int64_t A = *a, B = *b, C = *c;
    if (const std::optional<Operator> op = ParseOperator(s.Op)) {
        switch (*op) {
            case Operator::Plus: s.Found = wrap(A + B) == C; break;
            case Operator::Minus: s.Found = wrap(A - B) == C; break;
            case Operator::Times: s.Found = A * B == C; break;
            case Operator::Divide: s.Found = A == B * C; break;
        }
    }
    return s.Found;
}

bool DigitsOfValue(std::int32_t value, int n, int* out) {
    if (value < 0) return false;
    for (int i = n - 1; i >= 0; --i) {
        out[i] = value % 10;
        value /= 10;
    }
    return value == 0 && (n == 1 || out[0] != 0);
}
