// cryptarithm-solve: the console solver. This file reads the options; the
// console program in run/ does the rest.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <span>
#include <string_view>

#include "ConsoleProgram.h"
#include "ConsoleReport.h"
#include "ConsoleText.h"
#include "GeneralConsoleOptions.h"
#include "GenerateConsole.h"
#include "LineReader.h"

namespace {

using console_text::Format;
using console_text::Tr;
using console_report::kProgram;
using console_report::UsageError;

// The tool's own messages follow the locale. The locale is set up only when
// the first of them is needed: a solver that only prints transcripts never
// pays for it.
void UseLocale() {
    // The comma expression runs UseCatalogue and then yields true, so the one-time initialisation
    // of a static local installs the catalogue on the first call; later calls, from whichever
    // thread, find it done.
    static const bool ready =
        (console_text::UseCatalogue(CRYPTARITHM_LOCALEDIR, CRYPTARITHM_LOCALEDIR_FROM_BINDIR), true);
    (void)ready;
}

// The ways to call the program, a line each.
std::string Usage() {
    // Each line is a message of its own and the line breaks are added outside Tr, so a translator
    // handles one form of call at a time and cannot lose the layout.
    return Format(Tr("usage: %s [-d] [--] WORD1 OP WORD2 WORD3"), kProgram) + "\n" +
           Format(Tr("   or: %s [-d] --batch [FILE]..."), kProgram) + "\n" +
           Format(Tr("   or: %s [GENERAL OPTIONS] [--] PUZZLE"), kProgram) + "\n" +
           Format(Tr("   or: %s -g [GENERAL OPTIONS] --batch [FILE]..."), kProgram) + "\n" +
           Format(Tr("   or: %s --generate[=add|mul] [OPTIONS] LIST..."), kProgram) + "\n";
}

std::string Help() {
    // The first block fills %zu with kMostLineBytes and then %s with kProgram, so a translation
    // has to keep both placeholders with their types. The middle block goes through Tr alone,
    // without Format: a placeholder added there would be printed as it stands.
    return Usage() +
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
                     "Every message on standard error starts with \"%s: \";\n"
                     "a usage error is followed by a line pointing to --help.\n"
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
              "                       the answers keep the order of the lines\n") +
           Format(Tr("\n"
                     "With --generate it writes the puzzles that lists of words make: see\n"
                     "'%s --generate --help'.\n"),
                  kProgram);
}

std::string Version() {
    return std::string(kProgram) + " " + CRYPTARITHM_VERSION + "\n" + "Copyright (C) " + CRYPTARITHM_COPYRIGHT + "\n" +
           Tr("License MIT (Expat): <https://opensource.org/license/mit>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Prints a text of its own to standard output, for --help and --version.
int PrintAndExit(const std::string& text) {
    // The result of fputs is not looked at here, because a failure stays recorded in the stream
    // and ferror reports it below.
    std::fputs(text.c_str(), stdout);
    // Standard output may be buffered, so a full disk can show up only at the flush. ferror adds
    // the case where fputs itself failed earlier and the flush had nothing left to write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // EIO stands in when errno holds 0, so WriteFailed is handed an actual error number.
        return static_cast<int>(console_report::WriteFailed(errno != 0 ? errno : EIO));
    }
    return 0;
}

// The value UsageError returns becomes the exit status, so a caller in main can report and leave
// in one return statement.
int ExitUsage(const std::string& message) { return static_cast<int>(UsageError(message)); }

// Why a general option's argument was not taken.
std::string GeneralOptionError(int option, const char* argument) {
    // Reached only after GeneralConsoleOptions::Set has returned false. --jobs has no case of its
    // own and takes the default, so a further option with an argument needs a case above it, or
    // its error would be worded as one about --jobs.
    switch (option) {
        case GeneralConsoleOptions::kBase:
            return Format(Tr("--base takes a whole number from %d to %d, not '%s'"), GeneralConsoleOptions::kMinBase,
                          GeneralConsoleOptions::kMaxBase, argument);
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
        // For example, -x comes with optopt 'x', which is not in "dghV", and ends here. The test
        // for option > 0 also matters to strchr, which would find a 0 at the terminator of the
        // list.
        return Format(Tr("invalid option -- '%c'"), option);
    }
    // Cuts the value off, so --count=5 is reported as --count; without an '=' strcspn returns the
    // whole length and the name stays entire.
    const std::string name(argument, std::strcspn(argument, "="));
    if (option == 0) return Format(Tr("unrecognized option '%s'"), name.c_str());
    // What is left is a known long option that was given a value: --help=yes arrives with 'h',
    // which is in longValues, and --count=5 with a value above the characters.
    return Format(Tr("option '%s' doesn't allow an argument"), name.c_str());
}

}  // namespace

// Sets up signals and messages, hands the whole command line to the generator if it is asked for,
// and otherwise folds the options into one ConsoleRequest for RunConsole. Help, version and errors
// return from inside the loop, so the first of them on the command line decides: -h -V prints only
// the help.
int main(int argc, char** argv) {
    // A failed write is seen as such, and a closed pipe ends the program once
    // what it owes is known to be lost.
    std::signal(SIGPIPE, SIG_IGN);
    // This has to come before the first use of Tr, and so before the generator's branch too, whose
    // messages would otherwise be looked up with no catalogue prepared.
    console_text::SetPreparation(UseLocale);
    // Asked before getopt_long runs: --generate is not in the table below, and GNU getopt_long may
    // reorder argv, while the generator gets its arguments as they were typed.
    if (generate_console::Requested(argc, argv)) return generate_console::Main(argc, argv);
    // The options' messages are the program's own, in its language.
    opterr = 0;

    // One above the largest unsigned char, so --batch cannot be mistaken for a short option's
    // character. It must also differ from the GeneralConsoleOptions values, since they share the
    // switch below.
    constexpr int kBatch = 256;
    // With a null flag pointer getopt_long returns the last member, so --down and -d meet in the
    // same case. An optional argument is taken only in the form --batch=FILE; in --batch FILE the
    // name stays an operand. The row of zeros ends the table.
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
    // Stays null when --batch comes without =FILE, so the batch flag is needed beside it to tell
    // that from no --batch at all.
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
            case GeneralConsoleOptions::kDigitsAsLetters:
            case GeneralConsoleOptions::kMax:
            case GeneralConsoleOptions::kCount:
            case GeneralConsoleOptions::kFormat:
            case GeneralConsoleOptions::kJobs:
                // Set both checks and stores the value. optarg is null for the options that take
                // no argument, such as --count.
                if (!generalOptions.Set(option, optarg)) return ExitUsage(GeneralOptionError(option, optarg));
                break;
            // No short option takes an argument, so this is a long one at the end of the line,
            // such as a final --base, and argv[optind - 1] is that option itself.
            case ':': return ExitUsage(Format(Tr("option '%s' requires an argument"), argv[optind - 1]));
            case kBatch:
                batch = true;
                // A repeated --batch overrides the earlier one: --batch=a --batch=b keeps b, and a
                // bare --batch after --batch=a sets the name back to null.
                batchFile = optarg;
                break;
            case 'h': return PrintAndExit(Help());
            case 'V': return PrintAndExit(Version());
            // The string lists the characters that also serve as values of long options, and has
            // to follow the table and the short option string. Without the V, --version=1 would be
            // reported as an invalid option -- 'V'.
            default: return ExitUsage(OptionError(optopt, argv[optind - 1], "dghV"));
        }
    }
    ConsoleRequest request;
    // Only -g sets this. --base or --count alone changes generalOptions and leaves the flag false.
    request.general = general;
    request.batch = batch;
    request.down = down;
    request.batchFile = batchFile;
    // getopt_long has moved past the options and a "--", so the rest are the operands, possibly
    // none. The span points into argv without copying it, which holds because argv outlives
    // RunConsole.
    request.operands = std::span<char* const>(argv + optind, static_cast<std::size_t>(argc - optind));
    request.generalOptions = generalOptions;
    return static_cast<int>(RunConsole(request));
}
