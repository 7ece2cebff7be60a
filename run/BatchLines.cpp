/*
 * Filters the results of LineReader down to the lines worth handing on, looping within one call
 * until a line counts or the input stops.
 */
#include "BatchLines.h"

namespace {

constexpr std::string_view kBlanks = " \t";

}  // namespace

bool BatchLines::Skipped(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kBlanks);
    return first == std::string_view::npos || line[first] == '#';
}

bool BatchLines::Next() {
    for (;;) {
        switch (lines_.Next()) {
            case LineReader::Result::End:
            case LineReader::Result::Failed: return false;
            // Returned without the Skipped test, so even an overlong comment is reported.
            case LineReader::Result::TooLong: tooLong_ = true; return true;
            case LineReader::Result::Line:
                tooLong_ = false;
                if (!Skipped(lines_.Text())) return true;
                break;
        }
    }
}
