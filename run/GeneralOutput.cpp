/*
 * Builds the answer to one puzzle in a string the caller owns. The constructor cuts the puzzle
 * once into fixed text and places for digits, and each solution is then written by walking those
 * pieces, with no second look at the puzzle. For a whole answer the order is Begin, Solution for
 * each one found, End, since End closes the JSON brackets that Begin opens. The options are kept
 * by reference and must outlive the object.
 */
#include "GeneralOutput.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "GeneralParser.h"
#include "JsonText.h"
#include "Utf8Decoder.h"
#include "Utf8Encoding.h"

namespace {

// Indexed by a digit's value, so 10 gives a and 35, the highest digit of base 36, gives z.
constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char32_t kQuote = U'\'';
constexpr int kSecondsDecimals = 6;

// The spaces the parser reads between tokens, so an echo collapses every one it took.
bool IsSpace(char32_t c) { return GeneralParser::IsSpace(c); }

// The result is a view into the argument, so it lives no longer than that text; the constructor
// copies it into puzzle_.
std::u32string_view Trimmed(std::u32string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

template <typename Number>
void AppendNumber(std::string& out, Number value) {
    // The longest 64-bit number has 20 characters, so to_chars cannot run out of room and its
    // error is not looked at.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void AppendSeconds(std::string& out, double seconds) {
    // The point and six decimals take 7 characters, which leaves 57 for the whole seconds.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed,
                                   kSecondsDecimals).ptr;
    out.append(buffer, end);
}

}  // namespace

GeneralOutput::GeneralOutput(const GeneralConsoleOptions& options, std::u32string_view puzzle,
                             std::u32string_view letters, long line)
    : options_(options), puzzle_(Trimmed(puzzle)), line_(line) {
    byCodePoint_.resize(letters.size());
    std::iota(byCodePoint_.begin(), byCodePoint_.end(), 0);
    // Sorts indices, not letters, because digits arrive in the solver's order. For the letters S,
    // E, N, D the result is 3, 1, 2, 0, which prints D, E, N, S.
    std::sort(byCodePoint_.begin(), byCodePoint_.end(), [&](int a, int b) { return letters[a] < letters[b]; });
    for (const char32_t letter : letters) {
        std::string name;
        if (options_.format == GeneralConsoleOptions::Format::Json) {
            json::AppendString(name, std::u32string_view(&letter, 1));
        } else {
            utf8::Append(name, letter);
        }
        names_.push_back(std::move(name));
    }

    // The equation with a place for each letter's digit, outside quoted constants.
    bool quoted = false;
    // A run of spaces is only remembered here and written as one space before the next other
    // character.
    bool space = false;
    for (const char32_t c : puzzle_) {
        if (IsSpace(c)) {
            space = true;
            continue;
        }
        if (space) literals_ += ' ';
        space = false;
        // Flipped before the lookup, so the characters between two quotes are copied as they stand
        // even when they are also letters of the puzzle.
        if (c == kQuote) quoted = !quoted;
        const std::size_t letter = quoted ? std::u32string_view::npos : letters.find(c);
        if (letter == std::u32string_view::npos) {
            utf8::Append(literals_, c);
        } else {
            // With the letters A and B, "A + BA" gives the literals " + " and the pieces (0, A),
            // (3, B), (3, A). With A=1 and B=2 they print as "1 + 21".
            pieces_.push_back({static_cast<std::uint32_t>(literals_.size()), static_cast<std::int32_t>(letter)});
        }
    }
    // The last piece has no letter and carries whatever text follows the last one, such as a
    // closing quoted constant.
    pieces_.push_back({static_cast<std::uint32_t>(literals_.size()), -1});
}

void GeneralOutput::AppendJsonError(std::string& out, long line, const std::u32string* puzzle, std::string_view error,
                                    int column) {
    out += '{';
    if (line > 0) {
        out += "\"line\":";
        AppendNumber(out, line);
        out += ',';
    }
    if (puzzle) {
        out += "\"puzzle\":";
        json::AppendString(out, *puzzle);
        out += ',';
    }
    out += "\"error\":";
    json::AppendString(out, Utf8Decoder::Replacing(error));
    if (column > 0) {
        out += ",\"column\":";
        AppendNumber(out, column);
    }
    out += "}\n";
}

void GeneralOutput::Begin(std::string& out) {
    if (options_.format == GeneralConsoleOptions::Format::Json) {
        out += '{';
        if (line_ > 0) {
            out += "\"line\":";
            AppendNumber(out, line_);
            out += ',';
        }
        out += "\"puzzle\":";
        json::AppendString(out, puzzle_);
        // End closes this array under the same condition; the two tests must stay alike.
        if (!options_.countOnly) out += ",\"solutions\":[";
    } else if (line_ > 0) {
        utf8::Append(out, puzzle_);
        out += '\n';
    }
}

void GeneralOutput::Solution(std::string& out, std::span<const std::uint8_t> digits) {
    if (!options_.countOnly) {
        if (options_.format == GeneralConsoleOptions::Format::Json) {
            AppendJson(out, digits);
        } else {
            AppendText(out, digits);
        }
    }
    // Raised after the solution is written, so AppendJson sees 0 for the first one and puts no
    // comma before it.
    ++written_;
}

void GeneralOutput::AppendText(std::string& out, std::span<const std::uint8_t> digits) const {
    for (const int letter : byCodePoint_) {
        out += names_[static_cast<std::size_t>(letter)];
        out += '=';
        out += kDigits[digits[static_cast<std::size_t>(letter)]];
        out += ' ';
    }
    // Two spaces between the letters and the puzzle, letters or none.
    out += byCodePoint_.empty() ? "  " : " ";
    const std::string_view literals = literals_;
    std::size_t begin = 0;
    for (const Piece& piece : pieces_) {
        out += literals.substr(begin, piece.end - begin);
        begin = piece.end;
        if (piece.letter >= 0) out += kDigits[digits[static_cast<std::size_t>(piece.letter)]];
    }
    out += '\n';
}

void GeneralOutput::AppendJson(std::string& out, std::span<const std::uint8_t> digits) {
    if (written_ > 0) out += ',';
    out += '{';
    bool first = true;
    for (const int letter : byCodePoint_) {
        if (!first) out += ',';
        first = false;
        // In JSON the name was stored as a quoted, escaped string, so it serves as the key without
        // further work.
        out += names_[static_cast<std::size_t>(letter)];
        out += ':';
        AppendNumber(out, static_cast<int>(digits[static_cast<std::size_t>(letter)]));
    }
    out += '}';
}

void GeneralOutput::End(std::string& out, std::uint64_t count, bool complete, double seconds) {
    if (options_.format == GeneralConsoleOptions::Format::Json) {
        if (!options_.countOnly) out += ']';
        out += ",\"count\":";
        AppendNumber(out, count);
        out += complete ? ",\"complete\":true" : ",\"complete\":false";
        out += ",\"seconds\":";
        AppendSeconds(out, seconds);
        out += "}\n";
        return;
    }
    // "No solution" is said only after a complete search; a search cut short with none found gives
    // "0 solutions" and the note.
    if (count == 0 && complete) {
        out += "no solution";
    } else {
        AppendNumber(out, count);
        out += count == 1 ? " solution" : " solutions";
        if (!complete) out += " (incomplete: stopped by --max)";
    }
    out += '\n';
    if (line_ > 0) out += '\n';
}
