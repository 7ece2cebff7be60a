// cryptarithm-solve: the console front end of the run control. It runs the same
// run commands as the window, with a window of its own that streams the
// transcript to standard output.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "BatchReader.h"
#include "ConsolePuzzleReader.h"
#include "ConsoleWindow.h"
#include "GeneralConsole.h"
#include "GeneralConsoleOptions.h"
#include "Text.h"
#include "Utf8StreamWriter.h"

namespace {

constexpr const char* kProgram = "cryptarithm-solve";

constexpr int kExitSolved = 0;
constexpr int kExitWriteError = 1;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "usage: cryptarithm-solve [-d] [--] WORD1 OP WORD2 WORD3\n"
    "       cryptarithm-solve [-d] --batch [FILE]\n"
    "       cryptarithm-solve [GENERAL OPTIONS] [--] 'PUZZLE'\n"
    "       cryptarithm-solve -g [GENERAL OPTIONS] --batch [FILE]\n";

constexpr const char* kHelpBody =
    "Solves WORD1 OP WORD2 = WORD3, each letter standing for a different digit,\n"
    "and prints the transcript of the run. OP is one of + - * / (x also means *).\n"
    "\n"
    "  -d, --down     search downwards, from the largest candidate\n"
    "      --batch    read puzzles from FILE, or from standard input when FILE is\n"
    "                 absent or -, one a line: WORD1 OP WORD2 [=] WORD3, fields\n"
    "                 separated by spaces or tabs; empty lines and lines starting\n"
    "                 with # are skipped; each transcript is followed by an empty\n"
    "                 line; a refused or malformed line is reported on standard\n"
    "                 error as \"line N: ...\" and the batch goes on\n"
    "  -g, --general  read --batch lines as general puzzles\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the name and version and exit\n"
    "      --         end of the options, so a word may start with -\n"
    "\n"
    "Exit status: 0 every puzzle solved; 1 the output could not be written;\n"
    "2 a puzzle was refused (its message on standard error); 64 a usage error or,\n"
    "with --batch, a malformed line.\n"
    "\n"
    "A PUZZLE given as one argument is a general puzzle: sums and differences of\n"
    "words on both sides of = (or ==), with any number of terms, words of any\n"
    "length and any letters, as in 'SEND + MORE = MONEY'. Every solution is\n"
    "printed as the letters' digits and the puzzle with the digits put in, then a\n"
    "verdict line; digits above 9 are written a to z.\n"
    "\n"
    "General options:\n"
    "      --base B         the puzzle's base, 2 to 36 (default 10)\n"
    "      --leading-zeros  let a word begin with 0\n"
    "      --max N          stop after N solutions\n"
    "      --count          print only the verdict\n"
    "      --format F       text (default) or json: one object a puzzle a line\n"
    "      --jobs N         solve a batch on N threads (default: one a processor);\n"
    "                       the output keeps the order of the lines\n";

int UsageError(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, what.c_str(), kUsage);
    return kExitUsage;
}

std::string Help() { return std::string(kUsage) + kHelpBody; }

int WriteError(int error) {
    std::fprintf(stderr, "%s: cannot write the transcript: %s\n", kProgram, std::strerror(error));
    return kExitWriteError;
}

// Prints a text of its own to standard output, for --help and --version.
int PrintAndExit(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return WriteError(errno != 0 ? errno : EIO);
    return kExitSolved;
}

// The console's share of a run: the window, its sink on standard output and a
// sink for messages on standard error.
class Solver {
public:
    Solver(bool down, bool interactive) : down_(down), interactive_(interactive), window_(out_) {}

    // Solves one puzzle. A refusal is reported on standard error, after `where`
    // ("line 3: " in a batch).
    bool Solve(const ConsolePuzzle& puzzle, std::u32string_view where) {
        const std::optional<std::u32string> refusal = window_.Solve(puzzle, down_);
        if (!refusal) return true;
        Report(std::u32string(where) + text::Trim(*refusal));
        return false;
    }

    // A message on standard error; on a terminal the transcript so far comes first.
    void Report(std::u32string_view message) {
        if (interactive_) out_.Flush();
        messages_.WriteLine(message);
        messages_.Flush();
    }

    Utf8StreamWriter& Out() { return out_; }
    bool Interactive() const { return interactive_; }

private:
    bool down_;
    bool interactive_;
    Utf8StreamWriter out_{stdout};
    Utf8StreamWriter messages_{stderr};
    ConsoleWindow window_;
};

std::u32string Ascii(std::string_view s) { return std::u32string(s.begin(), s.end()); }

int SolveOne(char** operands, int count, bool down) {
    if (count != 4) {
        return UsageError("expected WORD1 OP WORD2 WORD3, got " + std::to_string(count) +
                          (count == 1 ? " argument" : " arguments"));
    }
    ConsolePuzzle puzzle;
    std::string error;
    ConsolePuzzleReader reader;
    if (!reader.Read(operands[0], operands[1], operands[2], operands[3], puzzle, error)) return UsageError(error);

    Solver solver(down, isatty(STDOUT_FILENO) == 1);
    if (!solver.Solve(puzzle, U"")) return kExitRefused;
    if (!solver.Out().Flush()) return WriteError(solver.Out().Error());
    return kExitSolved;
}

int SolveBatch(char** operands, int count, bool down) {
    if (count > 1) return UsageError("--batch takes one FILE at most, got " + std::to_string(count));
    const bool fromStdin = count == 0 || std::strcmp(operands[0], "-") == 0;
    const char* name = fromStdin ? "standard input" : operands[0];
    const int input = fromStdin ? STDIN_FILENO : open(operands[0], O_RDONLY | O_CLOEXEC);
    if (input < 0) return UsageError(std::string("cannot open ") + name + ": " + std::strerror(errno));

    Solver solver(down, isatty(STDOUT_FILENO) == 1 || isatty(input) == 1);
    BatchReader reader(input);
    BatchReader::Entry entry;
    bool refused = false;
    bool malformed = false;
    while (reader.Next(entry)) {
        const std::u32string where = U"line " + text::Decimal(entry.line) + U": ";
        if (!entry.wellFormed) {
            solver.Report(where + Ascii(entry.error));
            malformed = true;
            continue;
        }
        if (!solver.Solve(entry.puzzle, where)) {
            refused = true;
            continue;
        }
        solver.Out().WriteLine(U"");
        if (solver.Out().Failed()) break;
        if (solver.Interactive()) solver.Out().Flush();
    }
    const int readError = reader.Error();
    if (!fromStdin) close(input);
    if (!solver.Out().Flush()) return WriteError(solver.Out().Error());
    if (readError != 0) return UsageError(std::string("cannot read ") + name + ": " + std::strerror(readError));
    return malformed ? kExitUsage : refused ? kExitRefused : kExitSolved;
}

// Solves general puzzles: the one of the command line (its words joined by
// spaces), or a batch.
int SolveGeneral(char** operands, int count, bool batch, const GeneralConsoleOptions& options) {
    GeneralConsole console(options);
    if (!batch) {
        if (count == 0) return UsageError("expected a PUZZLE");
        std::string puzzle = operands[0];
        for (int i = 1; i < count; ++i) puzzle.append(" ").append(operands[i]);
        return console.SolveOne(puzzle);
    }
    if (count > 1) return UsageError("--batch takes one FILE at most, got " + std::to_string(count));
    const bool fromStdin = count == 0 || std::strcmp(operands[0], "-") == 0;
    const char* name = fromStdin ? "standard input" : operands[0];
    const int input = fromStdin ? STDIN_FILENO : open(operands[0], O_RDONLY | O_CLOEXEC);
    if (input < 0) return UsageError(std::string("cannot open ") + name + ": " + std::strerror(errno));
    const int status = console.SolveBatch(input, name);
    if (!fromStdin) close(input);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a write error to report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    // getopt_long names the program by argv[0] in its messages.
    argv[0] = const_cast<char*>(kProgram);

    constexpr int kBatch = 256;
    static const option kOptions[] = {{"down", no_argument, nullptr, 'd'},
                                      {"batch", no_argument, nullptr, kBatch},
                                      {"help", no_argument, nullptr, 'h'},
                                      {"general", no_argument, nullptr, 'g'},
                                      {"base", required_argument, nullptr, GeneralConsoleOptions::kBase},
                                      {"leading-zeros", no_argument, nullptr, GeneralConsoleOptions::kLeadingZeros},
                                      {"max", required_argument, nullptr, GeneralConsoleOptions::kMax},
                                      {"count", no_argument, nullptr, GeneralConsoleOptions::kCount},
                                      {"format", required_argument, nullptr, GeneralConsoleOptions::kFormat},
                                      {"jobs", required_argument, nullptr, GeneralConsoleOptions::kJobs},
                                      {"version", no_argument, nullptr, 'V'},
                                      {nullptr, 0, nullptr, 0}};
    bool down = false;
    bool batch = false;
    bool general = false;
    GeneralConsoleOptions generalOptions;
    std::string error;
    for (int option; (option = getopt_long(argc, argv, "dghV", kOptions, nullptr)) != -1;) {
        switch (option) {
            case 'd': down = true; break;
            case 'g': general = true; break;
            case GeneralConsoleOptions::kBase:
            case GeneralConsoleOptions::kLeadingZeros:
            case GeneralConsoleOptions::kMax:
            case GeneralConsoleOptions::kCount:
            case GeneralConsoleOptions::kFormat:
            case GeneralConsoleOptions::kJobs:
                if (!generalOptions.Set(option, optarg, error)) return UsageError(error);
                break;
            case kBatch: batch = true; break;
            case 'h': return PrintAndExit(Help());
            case 'V': return PrintAndExit(std::string(kProgram) + " " + CRYPTARITHM_VERSION + "\n");
            default:
                // getopt_long has said what is wrong.
                std::fputs(kUsage, stderr);
                return kExitUsage;
        }
    }
    char** operands = argv + optind;
    const int count = argc - optind;
    // One operand is a general puzzle; four are the three-word form.
    general = general || (!batch && count == 1);
    if (general && down) return UsageError("--down is for three-word puzzles only");
    if (general) return SolveGeneral(operands, count, batch, generalOptions);
    if (generalOptions.given) return UsageError("the general options need one PUZZLE, or -g with --batch");
    return batch ? SolveBatch(operands, count, down) : SolveOne(operands, count, down);
}
