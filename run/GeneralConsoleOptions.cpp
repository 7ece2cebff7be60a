#include "GeneralConsoleOptions.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
constexpr int kMostJobs = 1024;

// A whole decimal number within [least, most], the whole argument and nothing else.
template <typename Number>
bool ReadNumber(const char* argument, Number least, Number most, Number& value) {
    const char* end = argument + std::strlen(argument);
    const auto [stop, error] = std::from_chars(argument, end, value);
    return error == std::errc() && stop == end && stop != argument && value >= least && value <= most;
}

}  // namespace

bool GeneralConsoleOptions::Set(int option, const char* argument, std::string& error) {
    given = true;
    switch (option) {
        case kBase:
            if (ReadNumber(argument, kMinBase, kMaxBase, base)) return true;
            error = std::string("--base takes a whole number from 2 to 36, not '") + argument + "'";
            return false;
        case kLeadingZeros: leadingZeros = true; return true;
        case kMax:
            if (ReadNumber<std::uint64_t>(argument, 1, std::numeric_limits<std::uint64_t>::max(), maxSolutions)) {
                return true;
            }
            error = std::string("--max takes a whole number of at least 1, not '") + argument + "'";
            return false;
        case kCount: countOnly = true; return true;
        case kFormat:
            if (std::strcmp(argument, "text") == 0) {
                format = Format::Text;
                return true;
            }
            if (std::strcmp(argument, "json") == 0) {
                format = Format::Json;
                return true;
            }
            error = std::string("--format takes text or json, not '") + argument + "'";
            return false;
        case kJobs:
            if (ReadNumber(argument, 1, kMostJobs, jobs)) return true;
            error = std::string("--jobs takes a whole number from 1 to 1024, not '") + argument + "'";
            return false;
        default: error = "unknown option"; return false;
    }
}
