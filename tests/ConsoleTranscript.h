#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ConsoleWindow.h"
#include "LineSink.h"

// A console run with its whole transcript kept in memory, for tests that compare
// transcripts instead of printing them.
struct ConsoleTranscript {
    std::vector<std::u32string> transcript;
    std::optional<std::u32string> refusal;  // the message text of a refused puzzle
};

inline ConsoleTranscript SolveInMemory(const std::u32string& word1, char32_t op, const std::u32string& word2,
                                       const std::u32string& word3, bool down) {
    class Collecting : public LineSink {
    public:
        explicit Collecting(std::vector<std::u32string>& lines) : lines_(lines) {}
        bool WriteLine(std::u32string_view line) override {
            lines_.emplace_back(line);
            return true;
        }

    private:
        std::vector<std::u32string>& lines_;
    };
    ConsoleTranscript result;
    Collecting sink(result.transcript);
    ConsoleWindow window(sink);
    result.refusal = window.Solve(ConsolePuzzle{word1, op, word2, word3}, down);
    return result;
}
