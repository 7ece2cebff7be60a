#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleOutput.h"
#include "GeneralConsoleOptions.h"
#include "OrderedJobs.h"
#include "PuzzleConsole.h"

// The console's general mode: puzzles of any number of terms, in any base,
// read from the command line or one a line from a batch, each answered on
// standard output as GeneralOutput writes it. Refusals go to standard error,
// a batch's in the order of its lines, as "cryptarithm-solve: FILE:N: ...".
// A failed write or read ends the work; the caller reports it.
class GeneralConsole : public PuzzleConsole {
public:
    explicit GeneralConsole(const GeneralConsoleOptions& options);

    // Solves the puzzle of the operands, joined by spaces.
    ExitStatus SolveOperands(std::span<char* const> operands) override;
    // Solves the puzzle `text` (UTF-8) of the command line.
    ExitStatus SolveOne(std::string_view text);

    // Solves the puzzles read from `fd`, one a line, on the options' number
    // of threads; `name` names the input in messages.
    ExitStatus SolveBatch(int fd, std::string_view name) override;

    int WriteError() const override { return output_.Error(); }
    int ReadError() const override { return readError_; }
    long ReadLine() const override { return readLine_; }

    // Where a puzzle's text and messages go while it is solved.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual std::string& Text() = 0;
        // A line for standard error, in its place among the text.
        virtual void Report(std::string message) = 0;
        // Hands the text on; called when it grows large.
        virtual void Spill() = 0;
        // True once the output has failed, so the search may stop.
        virtual bool Failed() const = 0;
        // Called now and then while a puzzle has run long.
        virtual void Slow() {}
    };

    // A line of a batch: its text, or that it was too long.
    struct Line {
        std::string bytes;
        long number = 0;
        bool tooLong = false;
    };

private:
    class ChunkSink;

    // Reads, solves and writes one puzzle; `line` is 0 for the command line's.
    void Solve(std::string_view bytes, long line, Sink& sink);
    void Solve(const Line& line, Sink& sink);
    // Solves lines of a batch in turn, as one job; lines left when they turn
    // out slow go back to the pool, one a job.
    void SolveChunk(std::vector<Line>& lines, OrderedJobs::Output& out);
    // Reports a line that was refused or could not be read: `message` on
    // standard error after where it is, and with JSON an object in the output
    // too. `puzzle` is the line's text, or null when it was not held.
    void Refuse(Sink& sink, long line, const std::u32string* puzzle, int column, const std::string& message) const;
    std::string Where(long line, int column) const;
    // "37% searched" for a puzzle running long, with "line N: " in a batch.
    std::string SlowPuzzle() const;

    GeneralConsoleOptions options_;
    ConsoleOutput output_;
    // The progress of the puzzle last heard of among those running longer
    // than a second: its line (0 for the command line's) and share searched.
    std::atomic<long> slowLine_ = -1;  // -1: none
    std::atomic<double> fraction_ = 0;
    std::atomic<bool> refused_ = false;
    std::atomic<bool> malformed_ = false;
    std::atomic<std::uint64_t> solved_ = 0;  // batch lines answered, for the progress line
    std::string name_;  // the batch's, in messages
    int readError_ = 0;
    long readLine_ = 0;
};
