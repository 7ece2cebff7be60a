/*
 * Runs the puzzle generator from the command line: it reads the options, gathers words from files
 * or from the names of numbers, and prints the puzzles those words make. The search is split into
 * one job for each pair of term count and first word, run on several threads, while the output is
 * written in the order the jobs were handed out. Two process-wide flags tie the parts together:
 * one tells the workers to stop, the other records that the user asked for it. Requested tells
 * whether the arguments ask for this mode, and Main carries it out.
 */
#include "GenerateConsole.h"

#include <fcntl.h>
#include <getopt.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleOutput.h"
#include "ConsoleReport.h"
#include "ConsoleText.h"
#include "GeneralConsoleOptions.h"
#include "GeneralOutput.h"
#include "GeneralPuzzle.h"
#include "JsonText.h"
#include "LineReader.h"
#include "NumberSpeller.h"
#include "OrderedJobs.h"
#include "PuzzleGenerator.h"
#include "Utf8Decoder.h"
#include "Utf8Encoding.h"
#include "WordList.h"

namespace generate_console {
namespace {

using console_report::Complain;
using console_report::ErrorText;
using console_report::kProgram;
using console_text::Format;
using console_text::Tr;

constexpr const char* kStdinName = "-";
// As a shell reports a program ended by SIGINT.
constexpr int kExitInterrupted = 128 + SIGINT;
// Jobs handed out ahead of the oldest unwritten one, for each thread.
constexpr std::size_t kWindowPerThread = 8;
// A job's text is handed on once it is this large.
constexpr std::size_t kSpillBytes = 64 * 1024;
constexpr int kPercent = 100;
constexpr int kMostJobs = GeneralConsoleOptions::kMostJobs;
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 5;

// Starts far above the character codes, so no option can be mistaken for the ':' and '?' that
// getopt_long returns for errors.
enum Option : int {
    kGenerate = 1024,
    kRight,
    kMin,
    kMax,
    kBase,
    kLeadingZeros,
    kSolutions,
    kEveryDigit,
    kJobs,
    kFormat,
    kCount,
    kLimit,
    kDifficulty,
    kDoublyTrue,
    kRange,
    kFoldAccents,
    kListLanguages,
    kGrid,
    kHelp,
};

// A crossword grid's sides at most: beyond it no list's letters fit.
constexpr int kMostGrid = 6;

// The numbers --range names at most, so that the words fit in memory.
constexpr std::int64_t kMostNumbers = 1'000'000;
constexpr std::int64_t kDefaultLowest = 1, kDefaultHighest = 100;

// Filled by the option parsing in Main, then read by the rest. The `generator` part goes to
// PuzzleGenerator as it is; the other fields steer the words, the threads and the output here.
// Where 0 means "not given", the parsers refuse 0 as an argument.
struct Settings {
    GeneratorOptions generator;
    int minTerms = 2;
    int maxTerms = 0;  // 0: as many as fit
    int jobs = 0;      // 0: one a processor
    bool json = false;
    bool countOnly = false;
    std::uint64_t limit = 0;  // 0: none
    int lowestLevel = kLowestLevel, highestLevel = kHighestLevel;
    std::string language;  // doubly-true: the number names' locale
    std::int64_t lowest = kDefaultLowest, highest = kDefaultHighest;
    bool foldAccents = false;
    bool listLanguages = false;
};

// Kept apart from `cancel` because reaching the limit also cancels the work, yet ends with the
// ordinary status; only this flag leads to the interrupted one.
std::atomic<bool> interrupted = false;
// Set by SIGINT or by the limit: the workers end their runs.
std::atomic<bool> cancel = false;

void OnInterrupt(int) {
    // Set before `cancel`, so a thread that stops because of the signal can already see why.
    interrupted = true;
    cancel = true;
    // A second Ctrl+C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

// The exit status as the program gives it; beside these it may end interrupted.
constexpr int Exit(ExitStatus status) { return static_cast<int>(status); }

std::string Usage() {
    return Format(Tr("usage: %s --generate[=add|mul|lmul|cross] [OPTIONS] LIST..."), kProgram) + "\n" +
           Format(Tr("   or: %s --generate[=add|mul] [OPTIONS] --doubly-true LANG [--range LO HI]"), kProgram);
}

// What is wrong, then where to read how it is done, as the other modes have it.
int UsageError(const std::string& what) {
    Complain(what);
    std::fputs(Format(Tr("Try '%s --generate --help' for more information.\n"), kProgram).c_str(), stderr);
    return Exit(ExitStatus::Usage);
}

std::string Help() {
    return Usage() + "\n" +
           Tr("Writes every puzzle that the words of the LISTs (files of words separated by\n"
              "white space, - for standard input; lines starting with # are skipped) make\n"
              "with exactly one solution, one a line: the puzzle, two spaces and its\n"
              "solution as the general mode prints it.\n"
              "\n"
              "  --generate=add      w1 + ... + wn = w, n different words and another (default)\n"
              "  --generate=mul      w1 * ... * wn = w\n"
              "  --generate=lmul     long multiplications: a * b = c with a partial product\n"
              "                      for each digit of b, all list words; n is b's length\n"
              "  --generate=cross    crossword grids (--grid N or NxM, default 3): every row\n"
              "                      and column reads w1 + ... = wk; n is the rows\n"
              "  --right free        sums with words on both sides; n is the words less one\n"
              "  --min N, --max N    the range of n (default 2 to as many as fit)\n"
              "  --base B            the base, 2 to 36 (default 10)\n"
              "  --leading-zeros     let a word begin with 0\n"
              "  --solutions K       keep the puzzles with exactly K solutions (default 1)\n"
              "  --every-digit       keep only puzzles that use every digit of the base\n"
              "  --difficulty LO-HI  keep only puzzles of these levels (1 to 5)\n"
              "  --count             print only how many puzzles each n gives\n"
              "  --limit N           stop after N puzzles\n"
              "  --format F          text (the default) or json: one object a puzzle a line\n"
              "                      with \"puzzle\", \"n\", \"solution\", \"difficulty\", \"level\"\n"
              "  --jobs N            work on N threads (default: one a processor); the\n"
              "                      output is the same for every N\n"
              "  --doubly-true LANG  the words are the names of numbers in LANG (no LIST),\n"
              "                      and the puzzle holds as numbers too\n"
              "  --range LO HI       the numbers named (default 1 100)\n"
              "  --fold-accents      take accents off the number names\n"
              "  --list-languages    print the languages whose numbers can be named\n");
}

int Processors() {
    cpu_set_t set;
    // Counts the processors this process may run on, not those of the machine: bound to 2 of 8, it
    // starts 2 threads. The call fails where the kernel's processor set is larger than cpu_set_t,
    // and then the number online is used. The floor of 1 covers sysconf returning -1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1);
}

// Accepts the text only if all of it is one number within the bounds. `value` may already be
// overwritten when the answer is false, so a caller must not go on with it; the callers here end
// the run with a usage error.
template <typename Number>
bool ParseNumber(const char* text, Number low, Number high, Number& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && at != text && value >= low && value <= high;
}

bool ParseLevels(const char* text, Settings& settings) {
    const char* dash = std::strchr(text, '-');
    // A single level is a range of one: "3" sets both ends to 3.
    if (!dash) {
        int level = 0;
        if (!ParseNumber(text, kLowestLevel, kHighestLevel, level)) return false;
        settings.lowestLevel = settings.highestLevel = level;
        return true;
    }
    // Cut at the first dash, so "2-4" gives 2 and 4. "-3" and "2-" fail because one side is empty,
    // and "4-2" fails the last comparison.
    const std::string low(text, dash);
    return ParseNumber(low.c_str(), kLowestLevel, kHighestLevel, settings.lowestLevel) &&
           ParseNumber(dash + 1, kLowestLevel, kHighestLevel, settings.highestLevel) &&
           settings.lowestLevel <= settings.highestLevel;
}

// Takes one option; a usage error's message, or an empty text.
std::string Take(int option, const char* argument, Settings& settings) {
    GeneratorOptions& generator = settings.generator;
    switch (option) {
        case kGenerate:
            // The argument is optional for this option alone, so only here can it be null; a bare
            // --generate means sums.
            if (!argument || std::strcmp(argument, "add") == 0) {
                generator.kind = GeneratorOptions::Kind::Add;
            } else if (std::strcmp(argument, "mul") == 0) {
                generator.kind = GeneratorOptions::Kind::Multiply;
            } else if (std::strcmp(argument, "lmul") == 0) {
                generator.kind = GeneratorOptions::Kind::LongMultiply;
            } else if (std::strcmp(argument, "cross") == 0) {
                generator.kind = GeneratorOptions::Kind::Cross;
            } else {
                return Format(Tr("--generate takes add, mul, lmul or cross, not '%s'"), argument);
            }
            return {};
        case kRight:
            if (std::strcmp(argument, "free") == 0) {
                generator.rightFree = true;
            } else if (std::strcmp(argument, "word") == 0) {
                generator.rightFree = false;
            } else {
                return Format(Tr("--right takes word or free, not '%s'"), argument);
            }
            return {};
        case kMin:
        case kMax: {
            // Both options share one reader and differ in the field they fill. The upper bound is
            // 1024 * 1024 = 1,048,576, which keeps later arithmetic on the counts well within an
            // int.
            int& terms = option == kMin ? settings.minTerms : settings.maxTerms;
            if (!ParseNumber(argument, 2, kMostJobs * 1024, terms))
                return Format(Tr("%s takes a whole number of at least 2, not '%s'"),
                              option == kMin ? "--min" : "--max", argument);
            return {};
        }
        case kBase:
            if (!ParseNumber(argument, GeneralOptions::kMinBase, GeneralOptions::kMaxBase, generator.base))
                return Format(Tr("--base takes a whole number from %d to %d, not '%s'"), GeneralOptions::kMinBase,
                              GeneralOptions::kMaxBase, argument);
            return {};
        case kLeadingZeros: generator.leadingZeros = true; return {};
        case kSolutions:
            // The highest value is left out, so K + 1 still fits the type.
            if (!ParseNumber<std::uint64_t>(argument, 1, UINT64_MAX - 1, generator.solutions))
                return Format(Tr("--solutions takes a whole number of at least 1, not '%s'"), argument);
            return {};
        case kEveryDigit: generator.everyDigit = true; return {};
        case kJobs:
            if (!ParseNumber(argument, 1, kMostJobs, settings.jobs))
                return Format(Tr("--jobs takes a whole number from 1 to %d, not '%s'"), kMostJobs, argument);
            return {};
        case kFormat:
            if (std::strcmp(argument, "text") == 0 || std::strcmp(argument, "json") == 0) {
                // The argument is known to be one of the two words by now, so its first letter
                // tells them apart.
                settings.json = argument[0] == 'j';
                return {};
            }
            return Format(Tr("--format takes text or json, not '%s'"), argument);
        case kCount: settings.countOnly = true; return {};
        case kLimit:
            // 0 is refused because in Settings it stands for no limit.
            if (!ParseNumber<std::uint64_t>(argument, 1, UINT64_MAX, settings.limit))
                return Format(Tr("--limit takes a whole number of at least 1, not '%s'"), argument);
            return {};
        case kGrid: {
            // N or NxM.
            const std::string text = argument;
            const std::size_t by = text.find('x');
            // "3x5" gives 3 rows and 5 columns. Without an x, `by` is npos, substr takes the whole
            // text and the grid is square. "3x" leaves an empty column count and "3x4x5" leaves
            // "4x5"; the number reader refuses both.
            const std::string rows = text.substr(0, by), columns = by == std::string::npos ? rows : text.substr(by + 1);
            if (!ParseNumber(rows.c_str(), 2, kMostGrid, generator.gridRows) ||
                !ParseNumber(columns.c_str(), 2, kMostGrid, generator.gridColumns))
                return Format(Tr("--grid takes N or NxM, each from 2 to %d, not '%s'"), kMostGrid, argument);
            return {};
        }
        case kDoublyTrue: settings.language = argument; return {};
        case kFoldAccents: settings.foldAccents = true; return {};
        case kListLanguages: settings.listLanguages = true; return {};
        case kDifficulty:
            if (!ParseLevels(argument, settings))
                return Format(Tr("--difficulty takes levels LO-HI from %d to %d, not '%s'"), kLowestLevel,
                              kHighestLevel, argument);
            return {};
        default: return {};
    }
}

// What the reading of the lists found wrong, as the exit status it gives.
struct Reading {
    ExitStatus status = ExitStatus::Solved;
    bool failed = false;  // a list could not be opened or read: nothing is generated
};

std::string Utf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) utf8::Append(bytes, c);
    return bytes;
}

std::string RefusalText(const WordList::Refusal& refusal, int base) {
    // Named strings, because the c_str() pointers handed to Format must stay valid through the
    // call.
    const std::string word = Utf8(refusal.word);
    const std::string character = Utf8(std::u32string_view(&refusal.character, 1));
    switch (refusal.fault) {
        case WordList::Fault::Operator:
            return Format(Tr("the word '%s' holds the operator '%s'"), word.c_str(), character.c_str());
        case WordList::Fault::Quote:
            return Format(Tr("the word '%s' holds a quote"), word.c_str());
        case WordList::Fault::LeadingMark:
            return Format(Tr("the word '%s' begins with '%s', a mark that only continues a word"), word.c_str(),
                          character.c_str());
        case WordList::Fault::TooManyLetters:
            return Format(Tr("the word '%s' has %d different letters, more than base %d allows"), word.c_str(),
                          refusal.letters, base);
        default:
            return Format(Tr("the word '%s' holds '%s', which is not a letter"), word.c_str(), character.c_str());
    }
}

// Adds the words of one file, or of standard input, to the list. A line that is refused is
// reported with its place, marks `reading.status` and does not end the reading, so one run shows
// the faults of the whole file. A list that cannot be opened or read sets `failed` instead, and
// Main then generates nothing.
void ReadList(const char* file, WordList& list, int base, Reading& reading) {
    const bool fromStdin = std::strcmp(file, kStdinName) == 0;
    const int input = fromStdin ? STDIN_FILENO : open(file, O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        // The text is made first, since the translation and formatting that follow may change
        // errno.
        const std::string error = ErrorText(errno);
        Complain(Format(Tr("cannot open %s: %s"), file, error.c_str()));
        reading.failed = true;
        return;
    }
    struct stat status {};
    // Opening a directory for reading succeeds on Linux and only the read fails, so it is caught
    // here before any line is asked for. Standard input may be a directory too, which is why the
    // test comes after both ways of getting the descriptor.
    if (fstat(input, &status) == 0 && S_ISDIR(status.st_mode)) {
        Complain(Format(Tr("cannot read %s: %s"), file, ErrorText(EISDIR).c_str()));
        reading.failed = true;
        if (!fromStdin) close(input);
        return;
    }
    LineReader lines(input);
    Utf8Decoder decoder;
    std::u32string text;
    for (bool more = true; more;) {
        const LineReader::Result result = lines.Next();
        const std::string where = Format("%s:%ld: ", file, lines.Number());
        switch (result) {
            case LineReader::Result::Line: {
                if (!decoder.Decode(lines.Text(), text)) {
                    Complain(where + Tr("the line is not valid UTF-8"));
                    reading.status = ExitStatus::Usage;
                    // Leaves the switch, not the loop: the next line is still read.
                    break;
                }
                WordList::Refusal refusal;
                if (!list.AddLine(text, refusal)) {
                    Complain(where + RefusalText(refusal, base));
                    // A word with too many letters for the base is well formed and might do in a
                    // larger one, so it counts as refused; the other faults are errors in the list
                    // itself. Worse combines this with what earlier lines gave.
                    const bool tooMany = refusal.fault == WordList::Fault::TooManyLetters;
                    reading.status = Worse(reading.status, tooMany ? ExitStatus::Refused : ExitStatus::Usage);
                }
                break;
            }
            case LineReader::Result::TooLong:
                Complain(where + Format(Tr("longer than %zu bytes"), LineReader::kMostLineBytes));
                reading.status = ExitStatus::Usage;
                break;
            case LineReader::Result::End: more = false; break;
            case LineReader::Result::Failed:
                console_report::ReadFailed(file, lines.Number(), lines.Error());
                // Words read before the failure stay in the list, but this flag keeps Main from
                // using a part of a file as if it were the whole.
                reading.failed = true;
                more = false;
                break;
        }
    }
    // Standard input was not opened here, so it is left open.
    if (!fromStdin) close(input);
}

// One puzzle's line.
void AppendPuzzle(std::string& out, const GeneratedPuzzle& puzzle, bool json) {
    // Must be declared before `solution`, which keeps a reference to it. Only the format matters
    // here; the other options keep their defaults, so `countOnly` is false and Solution does
    // write.
    GeneralConsoleOptions format;
    format.format = json ? GeneralConsoleOptions::Format::Json : GeneralConsoleOptions::Format::Text;
    // Borrowed from the general mode for its way of writing a solution. Begin and End are not
    // called, so neither a heading nor a verdict appears.
    GeneralOutput solution(format, puzzle.text, puzzle.letters, 0);
    if (!json) {
        utf8::Append(out, puzzle.text);
        out += "  ";
        // Solution writes the letters with their digits, the puzzle with the digits put in and the
        // newline, so nothing is added after it.
        solution.Solution(out, puzzle.digits);
        return;
    }
    out += "{\"puzzle\":";
    json::AppendString(out, puzzle.text);
    out += ",\"n\":" + std::to_string(puzzle.terms) + ",\"solution\":";
    // The object is new for each puzzle, so this is its first solution and comes out as a single
    // JSON object with no comma before it.
    solution.Solution(out, puzzle.digits);
    out += ",\"difficulty\":" + std::to_string(puzzle.difficulty) + ",\"level\":" + std::to_string(puzzle.level) +
           "}\n";
}

// The worker of the thread running a job, made once for each thread.
PuzzleGenerator::Worker& WorkerFor(const PuzzleGenerator& generator) {
    // A worker belongs to one thread and is used again for its later jobs, so it needs no lock. It
    // is replaced when the thread meets another generator, told apart by address.
    thread_local std::unique_ptr<PuzzleGenerator::Worker> worker;
    if (!worker || &worker->Generator() != &generator) {
        worker = std::make_unique<PuzzleGenerator::Worker>(generator);
    }
    worker->CancelWith(&cancel);
    return *worker;
}

// Hands out the jobs, writes their text as their turns come and gives the exit status. The
// counters are shared with the jobs by reference, so they are declared before the pool and outlive
// it. Totals are read after the pool is gone; before that, only the progress line looks at them.
int Generate(const Settings& settings, const std::vector<std::u32string>& words) {
    const PuzzleGenerator generator(words, settings.generator);
    // Without --max the generator works out the bound itself. It gets the cancel flag because this
    // happens before any job exists that Ctrl+C could stop.
    int most = settings.maxTerms > 0 ? settings.maxTerms : generator.MostTerms(&cancel);
    // These kinds need n different words and one more for the result, so 10 words allow at most 9
    // terms, even if --max asks for more.
    if (settings.generator.kind == GeneratorOptions::Kind::Add || settings.generator.kind == GeneratorOptions::Kind::Multiply)
        most = std::min(most, static_cast<int>(words.size()) - 1);
    // The number of term counts to try: from 2 to 5 there are 4. When `most` is below the minimum
    // this is 0, so no job is handed out.
    const int rows = std::max(most - settings.minTerms + 1, 0);

    ConsoleOutput output(stdout, stderr);
    std::atomic<std::uint64_t> candidates = 0, found = 0, jobsDone = 0;
    // Sized once and never grown, since atomics cannot be moved. Entry 0 belongs to `minTerms`.
    std::vector<std::atomic<std::uint64_t>> perRow(static_cast<std::size_t>(rows));
    std::uint64_t written = 0;
    bool limitReached = false;
    const int threads = settings.jobs > 0 ? settings.jobs : Processors();
    const std::uint64_t totalJobs = static_cast<std::uint64_t>(rows) * words.size();
    const auto start = std::chrono::steady_clock::now();
    output.ShowProgress([&]() -> std::string {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        // No time may have passed on the clock yet, and the rate divides by it.
        if (seconds.count() <= 0) return {};
        const auto rate = static_cast<unsigned long long>(static_cast<double>(candidates) / seconds.count());
        // Multiplied before the division, as whole numbers would otherwise give 0 until the end:
        // 1000 jobs of 4000 give 100000 / 4000 = 25. With no jobs at all the division is skipped.
        const long long percent = totalJobs == 0 ? 0 : static_cast<long long>(jobsDone * kPercent / totalJobs);
        return std::string(console_report::kPrefix) +
               Format(Tr("%llu candidates a second, %llu puzzles found, %lld%% done"), rate,
                      static_cast<unsigned long long>(found.load()), percent);
    });
    {
        // The window bounds how much finished text can wait behind a slow job: 4 threads allow 32
        // jobs ahead of the oldest unwritten one.
        OrderedJobs jobs(threads, kWindowPerThread * static_cast<std::size_t>(threads),
                         [&](std::string_view text, std::string_view message, bool) {
                             if (settings.limit == 0) return output.Write(text, message);
                             // The limit counts lines as they are written, so it cuts the fixed order.
                             std::size_t end = 0;
                             while (end < text.size() && written < settings.limit) {
                                 // A puzzle takes exactly one line and text is handed on after
                                 // whole puzzles, so there is a newline to find. With a limit of 3
                                 // and 2 already written, a text of four lines is cut after its
                                 // first.
                                 end = text.find('\n', end) + 1;
                                 ++written;
                             }
                             if (!output.Write(text.substr(0, end), message)) return false;
                             if (written < settings.limit) return true;
                             limitReached = true;
                             // Returning false refuses further text, while this flag stops the
                             // jobs still searching and the loops that hand out new ones.
                             cancel = true;
                             return false;
                         });
        // The order of these two loops is the order of the output. It depends on the words and
        // options alone, so the number of threads does not change what is printed.
        for (int terms = settings.minTerms; terms <= most && !cancel; ++terms) {
            std::atomic<std::uint64_t>& row = perRow[static_cast<std::size_t>(terms - settings.minTerms)];
            for (std::size_t first = 0; first < words.size() && !cancel; ++first) {
                // `terms` and `first` are copied, because the loops have moved on by the time the
                // job runs. The rest is taken by reference; `row` then refers to the entry of
                // `perRow`, which outlasts the loop's own name for it.
                const bool accepted = jobs.Submit([&, terms, first](OrderedJobs::Output& out) {
                    PuzzleGenerator::Worker& worker = WorkerFor(generator);
                    const PuzzleGenerator::Counts counts =
                        worker.Run(terms, first, [&](const GeneratedPuzzle& puzzle) {
                            // A puzzle of level 0 passes whatever range was asked for. Returning
                            // true here skips this puzzle and goes on with the search.
                            if (puzzle.level != 0 &&
                                (puzzle.level < settings.lowestLevel || puzzle.level > settings.highestLevel))
                                return true;
                            ++row;
                            // Counted when found, not when written, so with a limit this may be
                            // higher than the number of lines printed.
                            ++found;
                            if (!settings.countOnly) {
                                AppendPuzzle(out.Text(), puzzle, settings.json);
                                // With a limit, each puzzle goes out as soon as its turn comes,
                                // so a long job does not keep the limit from ending the run.
                                if (settings.limit != 0 || out.Text().size() >= kSpillBytes) out.Spill();
                            }
                            // False ends this worker's run, either because nobody can receive the
                            // text any more or because the whole search is to stop.
                            return !out.Failed() && !cancel;
                        });
                    // Added once a job ends, so the rate on the progress line moves in steps of
                    // whole jobs and the threads seldom touch the shared counter.
                    candidates += counts.candidates;
                    ++jobsDone;
                });
                if (!accepted) break;
            }
        }
        jobs.Finish();
    }
    // The progress text reads variables of this function, so it must stop before they go, and
    // before the messages below.
    output.StopProgress();
    if (settings.countOnly) {
        std::string counts;
        // Every term count gets a line, also one without puzzles. With a minimum of 2, row 1
        // holding 17 prints "n=3: 17".
        for (int row = 0; row < rows; ++row) {
            const std::string n = std::to_string(settings.minTerms + row);
            const std::string count = std::to_string(perRow[static_cast<std::size_t>(row)].load());
            counts += settings.json ? "{\"n\":" + n + ",\"count\":" + count + "}\n" : "n=" + n + ": " + count + "\n";
        }
        output.Write(counts);
    }
    if (!output.Flush() && !limitReached) {
        // EPIPE means that the reader of the pipe has gone, as when the output is piped into head,
        // and is handled apart from other write errors.
        if (output.Error() == EPIPE) console_report::EndOfPipe();
        Complain(Format(Tr("cannot write the puzzles: %s"), ErrorText(output.Error()).c_str()));
        return Exit(ExitStatus::Failed);
    }
    if (interrupted) {
        Complain(Format(Tr("interrupted: %llu puzzles found"), static_cast<unsigned long long>(found.load())));
        // 128 + 2 = 130. Tested after the flush, so puzzles found before Ctrl+C are still written.
        return kExitInterrupted;
    }
    return Exit(ExitStatus::Solved);
}

int ListLanguages() {
    std::string error;
    const std::vector<std::string> languages = NumberSpeller::Languages(error);
    // An empty list counts as a failure to load the names, with the reason in `error`.
    if (languages.empty()) {
        Complain(Format(Tr("cannot load the number names: %s"), error.c_str()));
        return Exit(ExitStatus::Failed);
    }
    std::string out;
    for (const std::string& language : languages) out += language + "\n";
    std::fputs(out.c_str(), stdout);
    // The flush brings out a write error that buffering would hide, so a full disk shows in the
    // exit status.
    return Exit(std::fflush(stdout) == 0 ? ExitStatus::Solved : ExitStatus::Failed);
}

// The words of a doubly-true run: the names of the numbers of the range, each
// with its number. A name that repeats an earlier one's letters, or has more
// letters than the base, is left out: it makes no puzzle of its own.
bool NumberNames(Settings& settings, WordList& list) {
    std::string error;
    const std::unique_ptr<NumberSpeller> speller = NumberSpeller::Open(settings.language, error);
    if (!speller) {
        Complain(Format(Tr("cannot spell numbers in '%s': %s"), settings.language.c_str(), error.c_str()));
        return false;
    }
    std::vector<std::int64_t>& values = settings.generator.values;
    for (std::int64_t number = settings.lowest; number <= settings.highest; ++number) {
        const std::optional<std::u32string> name = speller->Spell(number, settings.foldAccents);
        // A number the speller has no name for is passed over and the range goes on.
        if (!name) continue;
        const std::size_t before = list.Size();
        WordList::Refusal refusal;
        list.AddLine(*name, refusal);
        // The growth of the list tells whether the name was taken, so a number is stored only for
        // a name that went in. If two numbers share a name, the second leaves the size as it was
        // and is not stored. Unlike in ReadList, a refusal is neither reported nor counted in the
        // exit status.
        if (list.Size() > before) values.push_back(number);
    }
    return true;
}

}  // namespace

// Looks through the arguments without parsing them, so abbreviations such as --gen do not count.
// The '=' in the prefix keeps a longer name, such as --generated, from matching.
bool Requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" come operands, so a later --generate is not an option.
        if (argument == "--") return false;
        if (argument == "--generate" || argument.starts_with("--generate=") || argument == "--list-languages")
            return true;
    }
    return false;
}

int Main(int argc, char** argv) {
    // A null flag makes getopt_long return the last field, the Option value. As the argument of
    // --generate is optional, it must be joined with '=': in "--generate mul" the word mul is
    // taken for a LIST. The row of zeros ends the table.
    static const option kOptions[] = {{"generate", optional_argument, nullptr, kGenerate},
                                      {"right", required_argument, nullptr, kRight},
                                      {"min", required_argument, nullptr, kMin},
                                      {"max", required_argument, nullptr, kMax},
                                      {"base", required_argument, nullptr, kBase},
                                      {"leading-zeros", no_argument, nullptr, kLeadingZeros},
                                      {"solutions", required_argument, nullptr, kSolutions},
                                      {"every-digit", no_argument, nullptr, kEveryDigit},
                                      {"jobs", required_argument, nullptr, kJobs},
                                      {"format", required_argument, nullptr, kFormat},
                                      {"count", no_argument, nullptr, kCount},
                                      {"limit", required_argument, nullptr, kLimit},
                                      {"difficulty", required_argument, nullptr, kDifficulty},
                                      {"doubly-true", required_argument, nullptr, kDoublyTrue},
                                      {"range", required_argument, nullptr, kRange},
                                      {"fold-accents", no_argument, nullptr, kFoldAccents},
                                      {"list-languages", no_argument, nullptr, kListLanguages},
                                      {"grid", required_argument, nullptr, kGrid},
                                      {"help", no_argument, nullptr, kHelp},
                                      {nullptr, 0, nullptr, 0}};
    // Silences getopt's own messages, since this function reports errors in its own form. The next
    // line starts the scan at the first argument, whatever an earlier scan left behind.
    opterr = 0;
    optind = 1;
    Settings settings;
    // The leading colon makes a missing argument come back as ':', so it can be told from an
    // unknown option, which gives '?'.
    for (int option; (option = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1;) {
        // Acts as soon as it is reached, so only an error in an earlier option comes before it.
        if (option == kHelp) {
            std::fputs((Help()).c_str(), stdout);
            return Exit(std::fflush(stdout) == 0 ? ExitStatus::Solved : ExitStatus::Failed);
        }
        if (option == ':') return UsageError(Format(Tr("option '%s' requires an argument"), argv[optind - 1]));
        if (option == '?') {
            // Cut at the '=', so "--colour=red" is reported as "--colour".
            const std::string name(argv[optind - 1], std::strcspn(argv[optind - 1], "="));
            return UsageError(Format(Tr("unrecognized option '%s'"), name.c_str()));
        }
        if (option == kRange) {
            // Two arguments: LO and the word after it.
            const char* high = optind < argc ? argv[optind] : nullptr;
            // LO is read first because it is the lower bound for HI. Halving the largest value
            // keeps the difference, and the ++ of the loop over the range, from overflowing. 1 to
            // 1000000 differ by 999,999 and pass; 0 to 1000000 are refused.
            if (!high || !ParseNumber<std::int64_t>(optarg, 0, INT64_MAX / 2, settings.lowest) ||
                !ParseNumber<std::int64_t>(high, settings.lowest, INT64_MAX / 2, settings.highest) ||
                settings.highest - settings.lowest >= kMostNumbers)
                return UsageError(Format(Tr("--range takes LO HI, whole numbers with LO <= HI, at most %lld apart"),
                                         static_cast<long long>(kMostNumbers - 1)));
            ++optind;
            continue;
        }
        const std::string error = Take(option, optarg, settings);
        if (!error.empty()) return UsageError(error);
    }
    // Comes before the checks below, as listing the languages needs neither words nor a sound set
    // of generator options.
    if (settings.listLanguages) return ListLanguages();
    if (settings.maxTerms > 0 && settings.maxTerms < settings.minTerms)
        return UsageError(Format(Tr("--max %d is below --min %d"), settings.maxTerms, settings.minTerms));
    const bool doubly = !settings.language.empty();
    if (doubly && optind < argc) return UsageError(Tr("--doubly-true makes its own words: give no LIST"));
    if (!doubly && optind >= argc) return UsageError(Tr("expected a LIST of words"));
    if (settings.generator.kind == GeneratorOptions::Kind::Multiply && settings.generator.rightFree)
        return UsageError(Tr("--right free is for sums only"));
    if (doubly && settings.generator.rightFree) return UsageError(Tr("--right free is not for --doubly-true"));
    const bool ownShape = settings.generator.kind == GeneratorOptions::Kind::LongMultiply ||
                          settings.generator.kind == GeneratorOptions::Kind::Cross;
    if (ownShape && (doubly || settings.generator.rightFree))
        return UsageError(Tr("--generate=lmul and cross take neither --right free nor --doubly-true"));
    // The size n of a grid is its number of rows, so this replaces what --min and --max gave: a
    // 2x5 grid runs with n = 2 alone.
    if (settings.generator.kind == GeneratorOptions::Kind::Cross)
        settings.minTerms = settings.maxTerms = settings.generator.gridRows;

    // Built only after the last option is read, because the base decides how many different
    // letters a word may have.
    WordList list(settings.generator.base);
    Reading reading;
    if (doubly) {
        if (!NumberNames(settings, list)) return Exit(ExitStatus::Failed);
    } else {
        // The lists are read in the order given, up to the first that cannot be read. Refused
        // lines do not stop the loop.
        for (int i = optind; i < argc && !reading.failed; ++i)
            ReadList(argv[i], list, settings.generator.base, reading);
    }
    if (reading.failed) return Exit(ExitStatus::Failed);
    list.Seal();
    if (list.Size() < 2) {
        Complain(Tr("the lists hold fewer than two words: there is nothing to generate"));
        // If lines were refused, their status explains the lack of words better than a usage error
        // does.
        return Exit(reading.status != ExitStatus::Solved ? reading.status : ExitStatus::Usage);
    }
    // Installed only now, so this code leaves Ctrl+C as it was while the lists are read; from here
    // on it ends the run in order.
    std::signal(SIGINT, OnInterrupt);
    const int status = Generate(settings, list.Words());
    // A run that went well still gives the status of the lines refused while reading, so a script
    // can tell that some words were left out.
    return status != Exit(ExitStatus::Solved) ? status : Exit(reading.status);
}

}  // namespace generate_console
