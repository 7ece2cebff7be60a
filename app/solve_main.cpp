// cryptarithm-solve: the console front end of the run control. It runs the same
// run commands as the window, with a window of its own that streams the
// transcript to standard output.
#include <fcntl.h>
#include <getopt.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchReader.h"
#include "ConsolePuzzleReader.h"
#include "ConsoleText.h"
#include "ConsoleWindow.h"
#include "GeneralConsole.h"
#include "GeneralConsoleOptions.h"
#include "GenerateConsole.h"
#include "GeneralPuzzle.h"
#include "LineReader.h"
#include "Text.h"
#include "Utf8StreamWriter.h"

namespace {

using console_text::Format;
using console_text::Tr;
using console_text::TrPlural;

constexpr const char* kProgram = "cryptarithm-solve";
// The name of standard input in messages, as the batch operand that means it.
constexpr const char* kStdinName = "-";

constexpr int kExitSolved = 0;
// The output could not be written or the input could not be read.
constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

// The tool's own messages follow the locale. The locale is set up only when
// the first of them is needed: a solver that only prints transcripts never
// pays for it.
void UseLocale() {
    static const bool ready = [] {
        std::setlocale(LC_MESSAGES, "");
        std::setlocale(LC_CTYPE, "");
        // The catalogues sit where they are installed relative to the program,
        // so an installation under any prefix, and the build tree, finds its own.
        std::string dir = CRYPTARITHM_LOCALEDIR;
        char self[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
        if (length > 0 && static_cast<std::size_t>(length) < sizeof self) {
            const std::string_view path(self, static_cast<std::size_t>(length));
            dir = std::string(path.substr(0, path.rfind('/') + 1)) + CRYPTARITHM_LOCALEDIR_FROM_BINDIR;
        }
        bindtextdomain(console_text::kDomain, dir.c_str());
        // Transcripts are UTF-8 whatever the locale, and so are the messages.
        bind_textdomain_codeset(console_text::kDomain, "UTF-8");
        return true;
    }();
    (void)ready;
}


// The system's text for an errno value, in the language of the messages.
std::string ErrorText(int error) {
    UseLocale();
    return std::strerror(error);
}


// A line of the tool's own on standard error.
void Complain(const std::string& line) { std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str()); }

// The two ways to call the program, a line each after `linePrefix`.
std::string Usage(const std::string& linePrefix) {
    return linePrefix + Format(Tr("usage: %s [-d] [--] WORD1 OP WORD2 WORD3"), kProgram) + "\n" + linePrefix +
           Format(Tr("   or: %s [-d] --batch [FILE]..."), kProgram) + "\n" + linePrefix +
           Format(Tr("   or: %s [GENERAL OPTIONS] [--] PUZZLE"), kProgram) + "\n" + linePrefix +
           Format(Tr("   or: %s -g [GENERAL OPTIONS] --batch [FILE]..."), kProgram) + "\n";
}

std::string Help() {
    return Usage("") +
           Format(Tr("Solves WORD1 OP WORD2 = WORD3, each letter standing for a different digit,\n"
                     "and prints the transcript of the run. OP is one of + - * / (x also means *).\n"
                     "\n"
                     "  -d, --down     search downwards, from the largest candidate\n"
                     "      --batch[=FILE] [FILE]...\n"
                     "                 read puzzles from each FILE in turn, or from standard\n"
                     "                 input when there is none or FILE is -, one a line:\n"
                     "                 WORD1 OP WORD2 [=] WORD3,\n"
                     "                 fields separated by spaces or tabs; empty lines and lines\n"
                     "                 whose first non-blank character is # are skipped; each\n"
                     "                 transcript is followed\n"
                     "                 by an empty line; a refused or malformed line, or one\n"
                     "                 longer than %zu bytes, is reported on standard error\n"
                     "                 as \"FILE:N: ...\" (\"-:N: ...\" for standard input) and\n"
                     "                 the batch goes on\n"
                     "  -h, --help     print this help and exit\n"
                     "  -V, --version  print the name and version and exit\n"
                     "      --         end of the options, so a word may start with -\n"
                     "\n"
                     "Every message on standard error starts with \"%s: \"; a usage error is\n"
                     "followed by a line pointing to --help.\n"
                     "Exit status: 0 every puzzle solved; 1 the output could not be written or the\n"
                     "input could not be read; 2 a puzzle was refused; 64 a usage error or, with\n"
                     "--batch, a malformed line or a FILE that cannot be opened. A closed pipe on\n"
                     "standard output ends the program as the signal SIGPIPE does.\n"),
                  LineReader::kMostLineBytes, kProgram) +
           Tr("\n"
              "A PUZZLE given as one argument is a general puzzle: sums and differences of\n"
              "words on both sides of = (or ==), with any number of terms, words of any\n"
              "length and letters of any script, as in 'SEND + MORE = MONEY'; products,\n"
              "quotients, powers, parentheses, quoted constants ('10') and several\n"
              "equations joined by && are read too. Each solution is printed as the\n"
              "letters with their digits, in the order of their code points, two spaces and\n"
              "the puzzle with the digits put in; digits above 9 are written a to z. A\n"
              "verdict line follows: \"no solution\", \"1 solution\", \"N solutions\", with\n"
              "\"(incomplete: stopped by --max)\" when --max ended the search. In a batch\n"
              "each puzzle's answer starts with its line and ends with an empty line.\n"
              "\n"
              "  -g, --general        read --batch lines as general puzzles\n"
              "      --base B         the puzzles' base, 2 to 36 (default 10)\n"
              "      --leading-zeros  let a word begin with 0\n"
              "      --digits-as-letters  read a digit outside quotes as a symbol like a letter\n"
              "      --max N          stop a puzzle's search after N solutions\n"
              "      --count          print only the verdict\n"
              "      --format F       text (the default) or json: one object a puzzle a line,\n"
              "                       with \"puzzle\", \"solutions\" (letter to digit),\n"
              "                       \"count\", \"complete\", \"seconds\" and, in a batch,\n"
              "                       \"line\"; a refused or unreadable line gets one with\n"
              "                       \"line\", \"puzzle\", \"error\" and \"column\" in its place\n"
              "      --jobs N         solve a batch on N threads (default: one a processor);\n"
              "                       the answers keep the order of the lines\n");
}

// What is wrong, then where to read how it is done, as GNU tools say it.
int UsageError(const std::string& what) {
    Complain(what);
    std::fputs(Format(Tr("Try '%s --help' for more information.\n"), kProgram).c_str(), stderr);
    return kExitUsage;
}

// A line the tool was given that it cannot take: said in one line, without the usage.
int InputError(const std::string& what) {
    Complain(what);
    return kExitUsage;
}

std::string Version() {
    return std::string(kProgram) + " " + CRYPTARITHM_VERSION + "\n" + "Copyright (C) " + CRYPTARITHM_COPYRIGHT + "\n" +
           Tr("License MIT (Expat): <https://opensource.org/license/mit>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

// A reader that went away is no failure to talk about: the program ends as a
// shell expects of one whose pipe was closed, killed by SIGPIPE.
[[noreturn]] void EndOfPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(kExitFailed);
}

int WriteError(int error) {
    if (error == EPIPE) EndOfPipe();
    Complain(Format(Tr("cannot write the transcript: %s"), ErrorText(error).c_str()));
    return kExitFailed;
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
    // ("FILE:3: " in a batch).
    bool Solve(const ConsolePuzzle& puzzle, const std::string& where) {
        const std::optional<std::u32string> refusal = window_.Solve(puzzle, down_);
        if (!refusal) return true;
        Report(where, text::Trim(*refusal));
        return false;
    }

    // A message on standard error after the program's name and `where`, which
    // goes out as the bytes it is (a file name need not be UTF-8); on a
    // terminal the transcript so far comes first.
    void Report(const std::string& where, std::u32string_view message) {
        if (interactive_) out_.Flush();
        std::fprintf(stderr, "%s: %s", kProgram, where.c_str());
        messages_.WriteLine(message);
        messages_.Flush();
    }

    // The same for a message of the tool's own, UTF-8 as its catalogue gives it.
    void Report(const std::string& where, const std::string& message) {
        if (interactive_) out_.Flush();
        std::fprintf(stderr, "%s: %s%s\n", kProgram, where.c_str(), message.c_str());
    }

    // Writes out what is buffered; a failure ends the program as a write error.
    void FlushOrExit() {
        if (!out_.Flush()) std::exit(WriteError(out_.Error()));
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

int SolveOne(char** operands, int count, bool down) {
    if (count != 4) {
        return UsageError(Format(TrPlural("expected WORD1 OP WORD2 WORD3, got %d argument",
                                          "expected WORD1 OP WORD2 WORD3, got %d arguments",
                                          static_cast<unsigned long>(count)),
                                 count));
    }
    ConsolePuzzle puzzle;
    std::string error;
    ConsolePuzzleReader reader;
    if (!reader.Read(operands[0], operands[1], operands[2], operands[3], puzzle, error)) {
        // Bytes that are no text are a fault of the input, not of the call.
        return reader.Undecodable() ? InputError(error) : UsageError(error);
    }

    Solver solver(down, isatty(STDOUT_FILENO) == 1);
    if (!solver.Solve(puzzle, "")) return kExitRefused;
    if (!solver.Out().Flush()) return WriteError(solver.Out().Error());
    return kExitSolved;
}

// The FILE operands of a batch in order: that of --batch=FILE, if given, then
// the operands; none is standard input.
std::vector<const char*> BatchFiles(const char* file, char** operands, int count) {
    std::vector<const char*> files;
    if (file) files.push_back(file);
    files.insert(files.end(), operands, operands + count);
    if (files.empty()) files.push_back(kStdinName);
    return files;
}

// Opens one of a batch's inputs, "-" being standard input. Gives the
// descriptor, or reports why there is none and gives -1 with `status` set.
int OpenBatch(const char* file, int& status) {
    if (std::strcmp(file, kStdinName) == 0) return STDIN_FILENO;
    const int input = open(file, O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        const std::string error = ErrorText(errno);
        status = InputError(Format(Tr("cannot open %s: %s"), file, error.c_str()));
        return -1;
    }
    // A directory opens, but reads fail: a read that fails, said before anything else.
    struct stat info {};
    if (fstat(input, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(input);
        Complain(Format(Tr("cannot read %s: %s"), file, ErrorText(EISDIR).c_str()));
        status = kExitFailed;
        return -1;
    }
    return input;
}

// The worse of two exit statuses: a failed read or write, then a malformed
// line or a file that cannot be opened, then a refused puzzle.
int Worse(int a, int b) {
    for (const int status : {kExitFailed, kExitUsage, kExitRefused}) {
        if (a == status || b == status) return status;
    }
    return kExitSolved;
}

int SolveBatchFile(Solver& solver, const char* name) {
    int status = kExitSolved;
    const int input = OpenBatch(name, status);
    if (input < 0) return status;
    const bool fromStdin = input == STDIN_FILENO;

    BatchReader reader(input);
    // A puzzle fed through a pipe or typed gets its answer before the solver
    // waits for the next; a file or a pipe with more lines ready is answered in
    // full buffers.
    reader.BeforeWaiting([&solver] { solver.FlushOrExit(); });
    const std::string where = std::string(name) + ":";
    BatchReader::Entry entry;
    bool refused = false;
    bool malformed = false;
    while (reader.Next(entry)) {
        const std::string line = where + std::to_string(entry.line) + ": ";
        if (!entry.wellFormed) {
            solver.Report(line, entry.error);
            malformed = true;
            continue;
        }
        if (!solver.Solve(entry.puzzle, line)) {
            refused = true;
            continue;
        }
        solver.Out().WriteLine(U"");
        if (solver.Out().Failed()) solver.FlushOrExit();
        if (solver.Interactive()) solver.Out().Flush();
    }
    const int readError = reader.Error();
    if (!fromStdin) close(input);
    solver.FlushOrExit();
    if (readError != 0) {
        // What was read is answered; what could not be read is not taken for the end.
        Complain(Format(Tr("%s:%ld: cannot read: %s"), name, reader.FailedLine(), ErrorText(readError).c_str()));
        return kExitFailed;
    }
    return malformed ? kExitUsage : refused ? kExitRefused : kExitSolved;
}

// `file` is the FILE of --batch=FILE, or null; the operands are further FILEs.
int SolveBatch(const char* file, char** operands, int count, bool down) {
    Solver solver(down, isatty(STDOUT_FILENO) == 1);
    int status = kExitSolved;
    for (const char* name : BatchFiles(file, operands, count)) status = Worse(status, SolveBatchFile(solver, name));
    return status;
}

// Solves general puzzles: the one of the command line (its operands joined by
// spaces), or a batch.
int SolveGeneral(const char* file, char** operands, int count, bool batch, const GeneralConsoleOptions& options) {
    GeneralConsole console(options);
    if (!batch) {
        if (count == 0) return UsageError(Tr("expected a PUZZLE"));
        std::string puzzle = operands[0];
        for (int i = 1; i < count; ++i) puzzle.append(" ").append(operands[i]);
        const int status = console.SolveOne(puzzle);
        if (console.WriteError() != 0) return WriteError(console.WriteError());
        return status;
    }
    int status = kExitSolved;
    for (const char* name : BatchFiles(file, operands, count)) {
        int opened = kExitSolved;
        const int input = OpenBatch(name, opened);
        if (input < 0) {
            status = Worse(status, opened);
            continue;
        }
        const int solved = console.SolveBatch(input, name);
        if (input != STDIN_FILENO) close(input);
        if (console.WriteError() != 0) return WriteError(console.WriteError());
        if (console.ReadError() != 0) {
            const std::string error = ErrorText(console.ReadError());
            Complain(Format(Tr("%s:%ld: cannot read: %s"), name, console.ReadLine(), error.c_str()));
        }
        status = Worse(status, solved);
    }
    return status;
}

// Whether the operands look like general puzzles, one an argument.
bool SeveralPuzzles(char** operands, int count) {
    int equations = 0;
    for (int i = 0; i < count; ++i) equations += std::strchr(operands[i], '=') != nullptr;
    return equations > 1;
}

// Why a general option's argument was not taken.
std::string GeneralOptionError(int option, const char* argument) {
    switch (option) {
        case GeneralConsoleOptions::kBase:
            return Format(Tr("--base takes a whole number from %d to %d, not '%s'"), GeneralOptions::kMinBase,
                          GeneralOptions::kMaxBase, argument);
        case GeneralConsoleOptions::kMax:
            return Format(Tr("--max takes a whole number of at least 1, not '%s'"), argument);
        case GeneralConsoleOptions::kFormat: return Format(Tr("--format takes text or json, not '%s'"), argument);
        default:
            return Format(Tr("--jobs takes a whole number from 1 to %d, not '%s'"), GeneralConsoleOptions::kMostJobs,
                          argument);
    }
}

// What getopt_long found wrong: `option` is its optopt, `argument` the last
// argument it took. A short option it does not know comes with its character;
// a long option with 0 when unknown, and with its own value when it was given
// an argument it does not take.
std::string OptionError(int option, const char* argument, const char* longValues) {
    // The general options' values lie above the characters.
    if (option > 0 && option <= UCHAR_MAX && !std::strchr(longValues, option)) {
        return Format(Tr("invalid option -- '%c'"), option);
    }
    const std::string name(argument, std::strcspn(argument, "="));
    if (option == 0) return Format(Tr("unrecognized option '%s'"), name.c_str());
    return Format(Tr("option '%s' doesn't allow an argument"), name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // A failed write is seen as such, and a closed pipe ends the program once
    // what it owes is known to be lost.
    std::signal(SIGPIPE, SIG_IGN);
    console_text::SetPreparation(UseLocale);
    if (generate_console::Requested(argc, argv)) return generate_console::Main(argc, argv);
    // The options' messages are the program's own, in its language.
    opterr = 0;

    constexpr int kBatch = 256;
    static const option kOptions[] = {{"down", no_argument, nullptr, 'd'},
                                      {"batch", optional_argument, nullptr, kBatch},
                                      {"help", no_argument, nullptr, 'h'},
                                      {"general", no_argument, nullptr, 'g'},
                                      {"base", required_argument, nullptr, GeneralConsoleOptions::kBase},
                                      {"leading-zeros", no_argument, nullptr, GeneralConsoleOptions::kLeadingZeros},
                                      {"digits-as-letters", no_argument, nullptr,
                                       GeneralConsoleOptions::kDigitsAsLetters},
                                      {"max", required_argument, nullptr, GeneralConsoleOptions::kMax},
                                      {"count", no_argument, nullptr, GeneralConsoleOptions::kCount},
                                      {"format", required_argument, nullptr, GeneralConsoleOptions::kFormat},
                                      {"jobs", required_argument, nullptr, GeneralConsoleOptions::kJobs},
                                      {"version", no_argument, nullptr, 'V'},
                                      {nullptr, 0, nullptr, 0}};
    bool down = false;
    bool batch = false;
    const char* batchFile = nullptr;
    bool general = false;
    GeneralConsoleOptions generalOptions;
    // The leading ':' has a missing argument come back as ':'.
    for (int option; (option = getopt_long(argc, argv, ":dghV", kOptions, nullptr)) != -1;) {
        switch (option) {
            case 'd': down = true; break;
            case 'g': general = true; break;
            case GeneralConsoleOptions::kBase:
            case GeneralConsoleOptions::kLeadingZeros:
            case GeneralConsoleOptions::kMax:
            case GeneralConsoleOptions::kCount:
            case GeneralConsoleOptions::kFormat:
            case GeneralConsoleOptions::kJobs:
                if (!generalOptions.Set(option, optarg)) return UsageError(GeneralOptionError(option, optarg));
                break;
            case ':': return UsageError(Format(Tr("option '%s' requires an argument"), argv[optind - 1]));
            case kBatch:
                batch = true;
                batchFile = optarg;
                break;
            case 'h': return PrintAndExit(Help());
            case 'V': return PrintAndExit(Version());
            default: return UsageError(OptionError(optopt, argv[optind - 1], "dghV"));
        }
    }
    char** operands = argv + optind;
    const int count = argc - optind;
    // One operand is a general puzzle; four are a three-word one.
    general = general || (!batch && count == 1);
    if (general && down) return UsageError(Tr("--down is for three-word puzzles only"));
    if (general) return SolveGeneral(batchFile, operands, count, batch, generalOptions);
    if (!batch && count != 4 && SeveralPuzzles(operands, count)) {
        return UsageError(Tr("one PUZZLE goes in one argument; -g --batch reads many, one a line"));
    }
    if (generalOptions.given) return UsageError(Tr("the general options need one PUZZLE, or -g with --batch"));
    return batch ? SolveBatch(batchFile, operands, count, down) : SolveOne(operands, count, down);
}
