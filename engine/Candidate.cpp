#include "Candidate.h"

#include <array>

#include "Text.h"

void stro1(TSearchState& s) {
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

constexpr int kMaxDigits = 20;

int DigitsOf(std::uint64_t value, std::array<int, kMaxDigits>& digits) {
    std::array<int, kMaxDigits> reversed{};
    int count = 0;
    do {
        reversed[count++] = static_cast<int>(value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    return count;
}

std::int64_t ValueOf(const std::array<int, kMaxDigits>& digits, int count) {
    std::int64_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + digits[i];
    return value;
}

// Smallest number with `count` distinct digits (1023...), or -1 past ten digits.
std::int64_t SmallestDistinct(int count) {
    if (count > 10) return -1;
    if (count == 1) return 0;
    std::int64_t value = 1;
    for (int d = 0, placed = 1; placed < count; ++d) {
        if (d == 1) continue;
        value = value * 10 + d;
        ++placed;
    }
    return value;
}

std::int64_t LargestDistinct(int count) {
    std::int64_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + (9 - i);
    return value;
}

// Position of the first digit that repeats an earlier one, or -1.
int FirstRepeat(const std::array<int, kMaxDigits>& d, int count) {
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (used & (1 << d[i])) return i;
        used |= 1 << d[i];
    }
    return -1;
}

// Smallest number >= y with distinct digits.
std::int64_t DistinctAtOrAbove(std::int64_t y) {
    std::array<int, kMaxDigits> d{};
    const int count = DigitsOf(static_cast<std::uint64_t>(y), d);
    if (count > 10) return -1;
    const int conflict = FirstRepeat(d, count);
    if (conflict < 0) return y;

    // Raise the earliest position we can, keeping the prefix before it, then fill
    // the rest with the smallest unused digits.
    for (int pos = conflict; pos >= 0; --pos) {
        int prefixUsed = 0;
        for (int i = 0; i < pos; ++i) prefixUsed |= 1 << d[i];
        const int from = pos == conflict ? d[pos] : d[pos] + 1;
        for (int c = from; c <= 9; ++c) {
            if (prefixUsed & (1 << c)) continue;
            d[pos] = c;
            prefixUsed |= 1 << c;
            for (int i = pos + 1; i < count; ++i) {
                int f = 0;
                while (prefixUsed & (1 << f)) ++f;
                d[i] = f;
                prefixUsed |= 1 << f;
            }
            return ValueOf(d, count);
        }
    }
    return SmallestDistinct(count + 1);
}

// Largest number <= y with distinct digits (y >= 0).
std::int64_t DistinctAtOrBelow(std::int64_t y) {
    std::array<int, kMaxDigits> d{};
    const int count = DigitsOf(static_cast<std::uint64_t>(y), d);
    if (count > 10) return LargestDistinct(10);
    const int conflict = FirstRepeat(d, count);
    if (conflict < 0) return y;

    for (int pos = conflict; pos >= 0; --pos) {
        int prefixUsed = 0;
        for (int i = 0; i < pos; ++i) prefixUsed |= 1 << d[i];
        const int from = pos == conflict ? d[pos] : d[pos] - 1;
        const int lowest = (pos == 0 && count > 1) ? 1 : 0;
        for (int c = from; c >= lowest; --c) {
            if (prefixUsed & (1 << c)) continue;
            d[pos] = c;
            prefixUsed |= 1 << c;
            for (int i = pos + 1; i < count; ++i) {
                int f = 9;
                while (prefixUsed & (1 << f)) --f;
                d[i] = f;
                prefixUsed |= 1 << f;
            }
            return ValueOf(d, count);
        }
    }
    return LargestDistinct(count - 1);
}

}  // namespace

std::int64_t NextWithDistinctDigits(std::int64_t value, bool down) {
    if (down) {
        // Below zero the plain step gives -1, whose text has no repeated digit.
        if (value <= 0) return value - 1;
        return DistinctAtOrBelow(value - 1);
    }
    if (value < -1) return value + 1;
    return DistinctAtOrAbove(value + 1);
}

void Advance(TSearchState& s) {
    std::int64_t value = 0;
    if (s.Current.size() > 1 && s.Current[0] == U'-') {
        value = -static_cast<std::int64_t>(text::ParseInt32(s.Current.substr(1)).value_or(0));
    } else {
        value = text::ParseInt32(s.Current).value_or(0);
    }
    s.Current = text::Decimal(NextWithDistinctDigits(value, s.Down));
    s.Scratch = s.Current;
    s.HasRepeat = false;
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
    if (s.Op == U"+") {
        s.Found = wrap(A + B) == C;
    } else if (s.Op == U"-") {
        s.Found = wrap(A - B) == C;
    } else if (s.Op == U"*") {
        s.Found = A * B == C;
    } else if (s.Op == U"/") {
        s.Found = A == B * C;
    }
    return s.Found;
}
