#pragma once

#include <cstdint>

class QIODevice;
class SolutionTable;

// Writes a table's solutions to a file: as text or JSON Lines exactly as the
// console writes the same puzzle's answer, or as CSV with a header of the
// letters and "equation", each digit as a number.
class SolutionWriter {
public:
    enum class Format { Text, Csv, JsonLines };

    // `complete` says whether the search ended by itself, `seconds` how long it ran.
    static bool Write(const SolutionTable& table, Format format, bool complete, double seconds, QIODevice& out);
};
