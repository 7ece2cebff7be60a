/*
 * Puts a candidate's digits into the three words and checks the resulting equation by parsing the
 * numbers as text. Solves builds each number with NumberOf and hands all three to TestEquation, so
 * one call judges one candidate and no state is kept between calls.
 */
#include "Candidate.h"

#include "Text.h"

void NumberOf(const PreparedPuzzle& puzzle, int r, std::u32string_view candidate, std::u32string& number) {
    const auto& letters = puzzle.letterAt[static_cast<std::size_t>(r)];
    const auto length = static_cast<std::size_t>(puzzle.Length(r));
    number.resize(length);
    for (std::size_t k = 0; k < length; ++k) number[k] = candidate[letters[k]];
}

namespace {

// A lone 0 is refused too, so a divisor written 0 is turned away before the equation test.
bool LeadingZero(std::u32string_view number) { return !number.empty() && number[0] == U'0'; }

}  // namespace

bool TestEquation(std::u32string_view a, Operator op, std::u32string_view b, std::u32string_view c) {
    if (LeadingZero(a) || LeadingZero(b) || LeadingZero(c)) return false;
    const auto x = text::ParseInt32(a);
    const auto y = text::ParseInt32(b);
    const auto z = text::ParseInt32(c);
    if (!x || !y || !z) return false;

    // Sums and differences wrap as 32-bit values; products are exact.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    const std::int64_t A = *x, B = *y, C = *z;
    switch (op) {
        case Operator::Plus: return wrap(A + B) == C;
        case Operator::Minus: return wrap(A - B) == C;
        case Operator::Times: return A * B == C;
        // Multiplying back demands an exact quotient: 7 / 2 = 3 fails because 7 is not 6.
        case Operator::Divide: return A == B * C;
    }
    return false;
}

bool Solves(const PreparedPuzzle& puzzle, std::u32string_view candidate) {
    std::u32string numbers[3];
    for (int r = 0; r < 3; ++r) NumberOf(puzzle, r, candidate, numbers[r]);
    return TestEquation(numbers[0], puzzle.op, numbers[1], numbers[2]);
}

bool DigitsOfText(std::u32string_view text, int* out) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < U'0' || text[i] > U'9') return false;
        out[i] = static_cast<int>(text[i] - U'0');
    }
    // An empty text and 07 both fail here, after out may already have been written.
    return n >= 1 && (n == 1 || out[0] != 0);
}
