#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GeneralPuzzle.h"

// Reads a puzzle: words of letters (any code point Unicode counts as
// alphabetic, case-sensitive; with digitsAsLetters, digits too), quoted
// constants in the puzzle's base ('10'), + - * × / // % ^, unary minus and
// parentheses with the usual precedence (^ tightest and right-associative,
// then unary minus, then * / // %, then + -), one = (==), != (≠), <, <= (≤),
// > or >= (≥) per equation, and equations joined by &&, ; or ,. Spaces are
// optional. A character that shows nothing, or looks like an operator, is
// named by its code point in a refusal.
class GeneralParser {
public:
    // Why a text is not a puzzle: where (1-based, in code points) and what.
    // The message is also kept as a printf-style format of %s directives and
    // its arguments, so that a front end can look the format up in its own
    // catalogue and fill it in the same way.
    struct Refusal {
        int column = 0;
        std::string message;           // English, e.g. "no '=' in the equation"
        const char* format = "";       // e.g. "no operator before %s", a literal
        std::vector<std::string> arguments;
    };

    // `format` with its %s directives (or %N$s, the N-th argument) replaced by
    // `arguments` in turn, and %% by %.
    static std::string Fill(std::string_view format, std::span<const std::string> arguments);

    struct Outcome {
        std::optional<GeneralPuzzle> puzzle;  // empty when refused
        Refusal refusal;
    };

    // Whether the parser takes `c` for a space between tokens: tab, CR, LF and
    // Unicode's space separators. Echoes of a puzzle collapse the same ones.
    static bool IsSpace(char32_t c);

    // The text must already be NFC. The base must be within
    // GeneralOptions::kMinBase..kMaxBase (checking it is the caller's job).
    static Outcome Parse(std::u32string_view text, const GeneralOptions& options);
};
