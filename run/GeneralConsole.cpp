#include "GeneralConsole.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "BatchLines.h"
#include "ConsoleReport.h"
#include "ConsoleText.h"
#include "General.h"
#include "GeneralOutput.h"
#include "LineReader.h"
#include "OrderedJobs.h"
#include "Utf8Decoder.h"

namespace {

using console_text::Format;
using console_text::Tr;
using console_text::TrPlural;

// A puzzle's text is handed on once it is this large, so one with very many
// solutions streams instead of growing in memory.
constexpr std::size_t kSpillBytes = 64 * 1024;
// Jobs read ahead of the oldest unwritten one, for each thread, and what they
// may hold between them, input and answers waiting to be written: the threads run on past a slow puzzle while its
// answer waits to be written. With four a thread a puzzle of a few ms held them
// all up (bench/jobs_parallel_bench.sh, 25,520 cryptator puzzles on 15 threads:
// 3.87 s against 2.52 s with 64, GNU parallel 2.64 s; medians on a loaded machine).
constexpr std::size_t kWindowPerThread = 64;
constexpr std::size_t kMostHeldBytes = std::size_t{16} << 20;
// A line past kLargeLineBytes needs some 150-280 bytes of memory a byte of it
// while it is solved (the plan of its equations), so such lines go one a job
// and only as many at once as kMostLargeBytes of them: thirty 1 MiB lines of
// `AB + CD = EF && ...` on 15 threads peaked at 2.80 GB when each thread took
// one, 0.80 GB with this bound (165-212 s before, 197-217 s with it, on a
// loaded machine).
// One always runs, however long.
constexpr std::size_t kLargeLineBytes = 64 * 1024;
constexpr std::size_t kMostLargeBytes = std::size_t{4} << 20;
// Lines a job takes at most: one line a job costs more in handing over than
// most puzzles take to solve (the 20,594 Latin additions of cryptator on 15
// threads: 0.122 s, 0.259 s with one line a job).
constexpr std::size_t kChunkLines = 16;
// A job gives the lines it has not started back, one a job, once it has run
// this long and a thread has nothing to do: slow puzzles are not left to one
// thread, and while every thread is busy no line pays for a hand-over. A puzzle's first progress
// report does the same, but comes only after some 20 ms (32 lines of one 10 ms
// product on 15 threads: 0.050 s, 0.167 s with the report alone).
constexpr auto kChunkShareAfter = std::chrono::milliseconds(1);
// A single puzzle shows its progress once it has run this long.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr int kPercent = 100;

using Clock = std::chrono::steady_clock;

std::string Decimal(long long value) {
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

int Processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1);
}

// The single puzzle's sink: the text goes straight to the output.
class DirectSink : public GeneralConsole::Sink {
public:
    explicit DirectSink(ConsoleOutput& output) : output_(output) {}
    std::string& Text() override { return text_; }
    void Report(std::string message) override { message_ = std::move(message); }
    const std::string& Message() const { return message_; }
    void Spill() override {
        output_.Write(text_);
        text_.clear();
    }
    bool Failed() const override { return output_.Failed(); }

private:
    ConsoleOutput& output_;
    std::string text_;
    std::string message_;
};

}  // namespace

// A batch job's sink: the text waits for the jobs before it, and lines of the
// job not started yet go back to the pool once its puzzles turn out slow.
class GeneralConsole::ChunkSink : public GeneralConsole::Sink {
public:
    ChunkSink(GeneralConsole& console, std::vector<Line>& lines, OrderedJobs::Output& output)
        : console_(console), lines_(lines), output_(output), start_(Clock::now()) {}
    std::string& Text() override { return output_.Text(); }
    void Report(std::string message) override { output_.Report(std::move(message)); }
    void Spill() override { output_.Spill(); }
    bool Failed() const override { return output_.Failed(); }
    void Slow() override {
        if (output_.Hungry()) Share();
    }

    // Before the line at `at` is solved: the lines after it go back to the
    // pool if the job has already run long.
    void Starting(std::size_t at) {
        next_ = at + 1;
        if (Clock::now() - start_ >= kChunkShareAfter && output_.Hungry()) Share();
    }

private:
    void Share() {
        if (next_ >= lines_.size()) return;
        std::vector<OrderedJobs::Job> jobs;
        for (std::size_t i = next_; i < lines_.size(); ++i) {
            jobs.push_back([&console = console_, one = std::vector<Line>{std::move(lines_[i])}](
                               OrderedJobs::Output& out) mutable { console.SolveChunk(one, out); });
        }
        lines_.resize(next_);
        output_.Defer(std::move(jobs));
    }

    GeneralConsole& console_;
    std::vector<Line>& lines_;
    OrderedJobs::Output& output_;
    Clock::time_point start_;
    std::size_t next_ = 0;  // the first line not started
};

void GeneralConsole::SolveChunk(std::vector<Line>& lines, OrderedJobs::Output& out) {
    ChunkSink sink(*this, lines, out);
    // Lines shared while one is solved are taken off the end, so the test sees them gone.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sink.Starting(i);
        Solve(lines[i], sink);
    }
}

void GeneralConsole::Solve(const Line& line, Sink& sink) {
    if (!line.tooLong) {
        Solve(line.bytes, line.number, sink);
        ++solved_;
        return;
    }
    Refuse(sink, line.number, nullptr, 0,
           Format(TrPlural("longer than %zu byte", "longer than %zu bytes", LineReader::kMostLineBytes),
                  LineReader::kMostLineBytes));
    malformed_ = true;
}

GeneralConsole::GeneralConsole(const GeneralConsoleOptions& options) : options_(options), output_(stdout, stderr) {}

void GeneralConsole::Refuse(Sink& sink, long line, const std::u32string* puzzle, int column,
                            const std::string& message) const {
    // With JSON the stream holds an object for the line too, so a reader of it sees every line it sent.
    if (options_.format == GeneralConsoleOptions::Format::Json) {
        GeneralOutput::AppendJsonError(sink.Text(), line, puzzle, message, column);
    }
    sink.Report(Where(line, column) + message + "\n");
}

std::string GeneralConsole::Where(long line, int column) const {
    std::string where(console_report::kPrefix);
    if (line > 0) where += name_ + ":" + Decimal(line) + ": ";
    if (column > 0) where += Format(Tr("column %d: "), column);
    return where;
}

void GeneralConsole::Solve(std::string_view bytes, long line, Sink& sink) {
    const Clock::time_point start = Clock::now();
    std::u32string text;
    if (!Utf8Decoder().Decode(bytes, text)) {
        const std::u32string shown = Utf8Decoder::Replacing(bytes);
        Refuse(sink, line, &shown, 0, Tr("the puzzle is not valid UTF-8"));
        malformed_ = true;
        return;
    }
    try {
        GeneralOptions rules;
        rules.base = options_.base;
        rules.leadingZeros = options_.leadingZeros;
        rules.digitsAsLetters = options_.digitsAsLetters;
        GeneralParser::Outcome parsed = GeneralParser::Parse(text, rules);
        if (!parsed.puzzle) {
            Refuse(sink, line, &text, parsed.refusal.column,
                   GeneralParser::Fill(Tr(parsed.refusal.format), parsed.refusal.arguments));
            refused_ = true;
            return;
        }
        GeneralOutput answer(options_, text, parsed.puzzle->Letters(), line);
        answer.Begin(sink.Text());
        GeneralSolver solver(std::move(*parsed.puzzle));  // a huge system's nodes are not copied
        const GeneralSolver::Outcome outcome = solver.Solve(
            {options_.maxSolutions},
            [&](std::span<const std::uint8_t> digits) {
                answer.Solution(sink.Text(), digits);
                if (sink.Text().size() >= kSpillBytes) sink.Spill();
                return !sink.Failed();
            },
            [&](double fraction) {
                sink.Slow();
                if (Clock::now() - start >= kQuietStart) {
                    fraction_ = fraction;
                    slowLine_ = line;
                }
                return !sink.Failed();
            });
        // Read first: a write to the shared line for every puzzle would bounce it between the threads.
        long shown = line;
        if (slowLine_.load(std::memory_order_relaxed) == line) slowLine_.compare_exchange_strong(shown, -1);
        const std::chrono::duration<double> seconds = Clock::now() - start;
        answer.End(sink.Text(), outcome.count, outcome.complete, seconds.count());
    } catch (const std::bad_alloc&) {
        // This puzzle is lost, the batch goes on.
        sink.Text().clear();
        Refuse(sink, line, &text, 0, Format(Tr("cannot solve: %s"), std::strerror(ENOMEM)));
        refused_ = true;
    } catch (const std::exception& error) {
        sink.Text().clear();
        Refuse(sink, line, &text, 0, Format(Tr("cannot solve: %s"), error.what()));
        refused_ = true;
    }
}

std::string GeneralConsole::SlowPuzzle() const {
    const long line = slowLine_;
    if (line < 0) return {};
    const long percent = std::lround(fraction_ * kPercent);
    return line == 0 ? Format(Tr("%ld%% searched"), percent) : Format(Tr("line %ld: %ld%% searched"), line, percent);
}

ExitStatus GeneralConsole::SolveOperands(std::span<char* const> operands) {
    if (operands.empty()) return console_report::UsageError(Tr("expected a PUZZLE"));
    std::string puzzle = operands.front();
    for (const char* operand : operands.subspan(1)) puzzle.append(" ").append(operand);
    return SolveOne(puzzle);
}

ExitStatus GeneralConsole::SolveOne(std::string_view text) {
    output_.ShowProgress([this]() -> std::string {
        const std::string slow = SlowPuzzle();
        return slow.empty() ? slow : std::string(console_report::kPrefix) + slow;
    });
    DirectSink sink(output_);
    Solve(text, 0, sink);
    output_.StopProgress();
    output_.Write(sink.Text(), sink.Message());
    if (!output_.Flush()) return ExitStatus::Failed;
    return refused_ ? ExitStatus::Refused : malformed_ ? ExitStatus::Usage : ExitStatus::Solved;
}

ExitStatus GeneralConsole::SolveBatch(int fd, std::string_view name) {
    name_ = name;
    readError_ = 0;
    readLine_ = 0;
    // The threads look messages up; the locale is set before they start.
    console_text::Prepare();
    const int threads = options_.jobs > 0 ? options_.jobs : Processors();
    std::atomic<bool> awaitingInput = false;
    OrderedJobs jobs(threads, kWindowPerThread * static_cast<std::size_t>(threads),
                     [&](std::string_view text, std::string_view message, bool idle) {
                         if (!output_.Write(text, message)) return false;
                         // Typed or piped lines get their answers before the next read waits.
                         return !(idle && awaitingInput) || output_.Flush();
                     },
                     kMostHeldBytes, kMostLargeBytes);

    struct stat file{};
    if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0) {
        output_.ShowProgress([&, size = file.st_size, name = std::string(name)]() -> std::string {
            const off_t at = lseek(fd, 0, SEEK_CUR);
            const long long percent = at < 0 ? 0 : static_cast<long long>(at) * kPercent / size;
            const std::string slow = SlowPuzzle();
            const unsigned long long done = solved_;
            std::string text = std::string(console_report::kPrefix) +
                               Format(TrPlural("%llu puzzle done, %lld%% of %s read",
                                               "%llu puzzles done, %lld%% of %s read", static_cast<unsigned long>(done)),
                                      done, percent, name.c_str());
            return slow.empty() ? text : text + "; " + slow;
        });
    }

    std::vector<Line> chunk;
    bool accepted = true;  // false once the output has failed
    std::size_t chunkBytes = 0;
    const auto submit = [&] {
        if (chunk.empty()) return;
        // A large line is a chunk of its own, so its working bytes are held by the job that solves it.
        const std::size_t working = chunk.size() == 1 && chunkBytes > kLargeLineBytes ? chunkBytes : 0;
        accepted = accepted && jobs.Submit([this, lines = std::move(chunk)](OrderedJobs::Output& out) mutable {
            SolveChunk(lines, out);
        }, chunkBytes, working);
        chunk.clear();
        chunkBytes = 0;
    };
    BatchLines lines(fd);
    lines.BeforeWaiting([&] {
        awaitingInput = true;
        // The lines so far are answered before the read waits for more.
        submit();
        if (jobs.Idle()) output_.Flush();
    });
    while (accepted && lines.Next()) {
        awaitingInput = false;
        if (lines.TooLong()) {
            chunk.push_back({{}, lines.Number(), true});
        } else if (lines.Text().size() > kLargeLineBytes) {
            submit();
            chunk.push_back({std::string(lines.Text()), lines.Number(), false});
            chunkBytes = lines.Text().size();
            submit();
            continue;
        } else {
            chunk.push_back({std::string(lines.Text()), lines.Number(), false});
            chunkBytes += lines.Text().size();
        }
        if (chunk.size() >= kChunkLines) submit();
    }
    awaitingInput = false;
    // What was read is answered; what could not be read is not taken for the end.
    readError_ = lines.Error();
    readLine_ = lines.Number();
    submit();
    const bool written = jobs.Finish();
    output_.StopProgress();
    if (!written || !output_.Flush() || readError_ != 0) return ExitStatus::Failed;
    return malformed_ ? ExitStatus::Usage : refused_ ? ExitStatus::Refused : ExitStatus::Solved;
}
