/*
 * Turns each line that BatchLines lets through into an Entry: a puzzle, or an error text with its
 * line number. Next settles the too-long case itself; Parse splits other lines into fields and
 * leaves decoding and the operator check to ConsolePuzzleReader. A malformed line still gives
 * true, so false means only that the input stopped.
 */
#include "BatchReader.h"

#include <algorithm>
#include <string_view>

#include "ConsoleText.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kMostFields = 5;

}  // namespace

BatchReader::BatchReader(int fd) : lines_(fd) {}

bool BatchReader::Next(Entry& entry) {
    if (!lines_.Next()) return false;
    entry.line = lines_.Number();
    if (lines_.TooLong()) {
        entry.wellFormed = false;
        entry.error = console_text::Format(
            console_text::TrPlural("longer than %zu byte", "longer than %zu bytes", LineReader::kMostLineBytes),
            LineReader::kMostLineBytes);
        return true;
    }
    entry.wellFormed = Parse(lines_.Text(), entry);
    return true;
}

bool BatchReader::Parse(std::string_view text, Entry& entry) {
    std::string_view fields[kMostFields];
    std::size_t count = 0;
    for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        if (count < kMostFields) fields[count] = text.substr(at, end - at);
        // Counts on past the five slots of the array, so that the message gives the real number of
        // fields.
        ++count;
        at = end;
    }
    if (count != 4 && count != 5) {
        entry.error = console_text::Format(console_text::TrPlural("expected WORD1 OP WORD2 [=] WORD3, found %zu field",
                                                                  "expected WORD1 OP WORD2 [=] WORD3, found %zu fields",
                                                                  count),
                                           count);
        return false;
    }
    if (count == 5) {
        if (fields[3] != "=") {
            entry.error = console_text::Tr("expected '=' before WORD3");
            return false;
        }
        // `SEND + MORE = MONEY` has five fields: MONEY replaces the `=`, and both forms then pass
        // fields 0 to 3.
        fields[3] = fields[4];
    }
    return reader_.Read(fields[0], fields[1], fields[2], fields[3], entry.puzzle, entry.error);
}
