/*
 * Stores the general mode's command-line options in the fields of GeneralConsoleOptions, checking
 * each argument on the way. Numbers go through one strict reader that writes its result only when
 * everything about the argument is in order, so a refused option changes nothing but `given`.
 */
#include "GeneralConsoleOptions.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "GeneralPuzzle.h"

namespace {

// A whole decimal number within [least, most], the whole argument and nothing else.
template <typename Number>
bool ReadNumber(const char* argument, Number least, Number most, Number& value) {
    const char* end = argument + std::strlen(argument);
    Number read{};
    const auto [stop, error] = std::from_chars(argument, end, read);
    // from_chars stops at the first character it cannot use: for "12x" it reads 12 and stops at
    // the x, short of `end`, so the argument is refused. A number too large for the type comes
    // back as an error.
    if (error != std::errc() || stop != end || stop == argument || read < least || read > most) return false;
    value = read;
    return true;
}

}  // namespace

bool GeneralConsoleOptions::Set(int option, const char* argument) {
    given = true;
    switch (option) {
        case kBase: return ReadNumber(argument, GeneralOptions::kMinBase, GeneralOptions::kMaxBase, base);
        case kLeadingZeros: leadingZeros = true; return true;
        case kDigitsAsLetters: digitsAsLetters = true; return true;
        case kMax:
            return ReadNumber<std::uint64_t>(argument, 1, std::numeric_limits<std::uint64_t>::max(), maxSolutions);
        case kCount: countOnly = true; return true;
        case kFormat:
            if (std::strcmp(argument, "text") == 0) {
                format = Format::Text;
            } else if (std::strcmp(argument, "json") == 0) {
                format = Format::Json;
            } else {
                return false;
            }
            return true;
        case kJobs: return ReadNumber(argument, 1, kMostJobs, jobs);
        default: return false;
    }
}
