/*
 * Turns the rows of a solution table into text and hands it to a QIODevice. Write sends CSV down
 * its own path and lets GeneralOutput word the other formats. Both paths gather whole rows in one
 * string, which Flush passes on and empties whenever it has grown to the chunk size, and once more
 * at the end. The first failed write ends the work with false, and pieces already written stay in
 * the device.
 */
#include "SolutionWriter.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string>

#include "GeneralConsoleOptions.h"
#include "GeneralOutput.h"
#include "SolutionTable.h"

namespace {

// Text is handed to the device in pieces of about this size.
constexpr std::size_t kChunkBytes = 64 * 1024;

// A short write counts as failure; the text is emptied either way.
bool Flush(std::string& text, QIODevice& out) {
    const bool written = out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    text.clear();
    return written;
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    // Quotes are doubled, so a"b becomes "a""b". Going by bytes suits UTF-8, where no multi-byte
    // character contains an ASCII byte.
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

bool WriteCsv(const SolutionTable& table, QIODevice& out) {
    const std::u32string& letters = table.Letters();
    // Holds indices into the solver's order, sorted by letter: for "удар" it is 2, 1, 3, 0, giving
    // columns а, д, р, у.
    std::vector<int> byCodePoint(letters.size());
    std::iota(byCodePoint.begin(), byCodePoint.end(), 0);
    std::sort(byCodePoint.begin(), byCodePoint.end(), [&](int a, int b) {
        return letters[static_cast<std::size_t>(a)] < letters[static_cast<std::size_t>(b)];
    });
    std::string text;
    for (const int letter : byCodePoint) {
        AppendCsvField(text, QString::fromUcs4(&letters[static_cast<std::size_t>(letter)], 1).toStdString());
        text += ',';
    }
    text += "equation\r\n";
    for (std::uint64_t row = 0; row < table.Count(); ++row) {
        const std::span<const std::uint8_t> digits = table.Digits(row);
        for (const int letter : byCodePoint) {
            // A byte has at most three decimal digits, so to_chars always has room.
            char buffer[4];
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, digits[static_cast<std::size_t>(letter)]).ptr);
            text += ',';
        }
        AppendCsvField(text, table.Equation(row));
        text += "\r\n";
        if (text.size() >= kChunkBytes && !Flush(text, out)) return false;
    }
    return Flush(text, out);
}

}  // namespace

bool SolutionWriter::Write(const SolutionTable& table, Format format, bool complete, double seconds, QIODevice& out) {
    // CSV carries neither `complete` nor `seconds`.
    if (format == Format::Csv) return WriteCsv(table, out);
    GeneralConsoleOptions options;
    options.base = table.Base();
    options.format = format == Format::JsonLines ? GeneralConsoleOptions::Format::Json : GeneralConsoleOptions::Format::Text;
    GeneralOutput answer(options, table.Puzzle(), table.Letters(), 0);
    std::string text;
    answer.Begin(text);
    for (std::uint64_t row = 0; row < table.Count(); ++row) {
        answer.Solution(text, table.Digits(row));
        if (text.size() >= kChunkBytes && !Flush(text, out)) return false;
    }
    answer.End(text, table.Count(), complete, seconds);
    return Flush(text, out);
}
