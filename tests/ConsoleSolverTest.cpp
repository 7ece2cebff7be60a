#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <termios.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A file of this process's own: other checkouts' tests may run on the same
// machine at the same time.
std::string OwnTempPath(const std::string& name) {
    return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// Where the solver's standard output goes.
enum class Output { Captured, DevFull, ClosedPipe };

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or -1 when a signal ended the solver
    int signal = 0;   // the signal that ended it
    long peakKiB = 0;
};

// The test's environment with the locale set to `locale` alone, whatever the
// shell that runs the tests has set.
class Environment {
public:
    explicit Environment(std::vector<std::string> locale = {"LC_ALL=C.UTF-8"}) : entries_(std::move(locale)) {
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("LANG") && !entry.starts_with("LC_")) entries_.emplace_back(entry);
        }
    }
    char** get() {
        pointers_.clear();
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
        return pointers_.data();
    }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Runs the console solver with exactly these arguments (no shell in between),
// feeding `input` to its standard input.
Outcome RunSolver(const std::vector<std::string>& args, const std::string& input = "",
                  Output output = Output::Captured, Environment environment = Environment()) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    // The reader goes away before the solver starts, so its first write fails.
    if (output == Output::ClosedPipe) close(out[0]);
    // posix_spawn shares the test's memory until exec, so the peak memory the
    // child reports is the solver's own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (output == Output::DevFull) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        if (fd != out[0] || output != Output::ClosedPipe) posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<char*> argv{const_cast<char*>(CRYPTARITHM_SOLVE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The solver starts with SIGPIPE at its default, whatever the test runner set:
    // ignoring it is the solver's own business. The test ignores it, so a solver
    // that exits before reading all its input cannot end the test.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, CRYPTARITHM_SOLVE, &actions, &attributes, argv.data(), environment.get());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        for (int fd : {in[1], err[0]}) close(fd);
        if (output != Output::ClosedPipe) close(out[0]);
        return {};
    }
    // The input goes in from a thread of its own, so a large input cannot block
    // the solver's output.
    std::thread feeder([fd = in[1], &input] {
        for (std::size_t done = 0; done < input.size();) {
            const ssize_t n = write(fd, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    });
    Outcome o;
    std::thread errReader([&] { o.err = ReadAll(err[0]); });
    if (output != Output::ClosedPipe) o.out = ReadAll(out[0]);
    errReader.join();
    feeder.join();
    int raw = 0;
    rusage usage{};
    wait4(pid, &raw, 0, &usage);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    o.peakKiB = usage.ru_maxrss;
    return o;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

// What follows a usage error's one line, as GNU tools have it.
const std::string kTryHelp = "Try 'cryptarithm-solve --help' for more information.\n";

// Every line on stderr names the program, but the pointer to --help after a usage error.
bool EveryLineNamesProgram(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, 19, "cryptarithm-solve: ") != 0 && text.compare(at, kTryHelp.size(), kTryHelp) != 0) {
            return false;
        }
    }
    return true;
}

const std::string kDefault = "   удар\n+ удар\n= драка\n++++++\n 8126\n 8126\n 16252\n++++++\nвсего решений:\n  1\n";
const std::string kAbDown =
    "   ab\n+ ab\n= cb\n++++++\n 40\n 40\n 80\n++++++\n 30\n 30\n 60\n++++++\n 20\n 20\n 40\n++++++\n"
    " 10\n 10\n 20\n++++++\nвсего решений:\n  4\n";
const std::string kAxA = "   a\n* a\n= a\n******\n 1\n 1\n 1\n******\nвсего решений:\n  1\n";
const std::string kNone = "   ab\n- ab\n= ab\n------\n пусто... \n";

const std::string kVersion =
    "cryptarithm-solve 1.1\n"
    "Copyright (C) 2026 The Cryptarithm developers\n"
    "License MIT (Expat): <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

struct SolverCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

class ConsoleSolverTest : public testing::TestWithParam<SolverCase> {};

// Transcripts on stdout with 0, refusals on stderr with 2, usage errors with 64
// in one line and a pointer to --help, bytes that are no UTF-8 with 64 in one line.
TEST_P(ConsoleSolverTest, PrintsTranscriptOrError) {
    const SolverCase& c = GetParam();
    const Outcome o = RunSolver(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_TRUE(EveryLineNamesProgram(o.err)) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ConsoleSolverTest,
    testing::Values(
        SolverCase{{"удар", "+", "удар", "драка"}, 0, kDefault, ""},
        SolverCase{{"--down", "ab", "+", "ab", "cb"}, 0, kAbDown, ""},
        SolverCase{{"ab", "+", "-d", "ab", "cb"}, 0, kAbDown, ""},  // options may come after words
        SolverCase{{"a", "x", "a", "a"}, 0, kAxA, ""}, SolverCase{{"a", "*", "a", "a"}, 0, kAxA, ""},
        SolverCase{{"ab", "-", "ab", "ab"}, 0, kNone, ""},
        // A word may start with '-' after "--"; without it, it is an option.
        SolverCase{{"--", "-ab", "-", "-a", "-b"}, 0, "   -ab\n- -a\n= -b\n------\n пусто... \n", ""},
        SolverCase{{"-a", "+", "b", "c"}, 64, "", "cryptarithm-solve: invalid option -- 'a'\n" + kTryHelp},
        // Decomposed и + combining breve is the same letter as the precomposed й.
        SolverCase{{"\xd0\xb8\xcc\x86", "x", "й", "й"}, 0, "   й\n* й\n= й\n******\n 1\n 1\n 1\n******\nвсего решений:\n  1\n",
                   ""},
        SolverCase{{"  ", "+", "a", "b"}, 2, "", "cryptarithm-solve: Есть пустые поля!\n"},
        SolverCase{{"a\x1b[2Jb", "+", "a", "b"}, 2, "", "cryptarithm-solve: Недопустимый символ в слове!\n"},
        // Separators and direction marks are refused like control characters.
        SolverCase{{"a\u2028b", "+", "a", "b"}, 2, "", "cryptarithm-solve: Недопустимый символ в слове!\n"},
        SolverCase{{"ab", "+", "\u202eab", "ba"}, 2, "", "cryptarithm-solve: Недопустимый символ в слове!\n"},
        SolverCase{{"ab", "+", "ab", "\u2067ba"}, 2, "", "cryptarithm-solve: Недопустимый символ в слове!\n"},
        SolverCase{{"abcde", "+", "fghij", "a"}, 2, "", "cryptarithm-solve: Больше 9 символов!\n"},
        SolverCase{{"aaaaaaaaaaa", "+", "a", "a"}, 2, "", "cryptarithm-solve: Слово длиннее 10 символов!\n"},
        SolverCase{{"$", "/", "$$", "$"}, 2, "", "cryptarithm-solve: Нет символов для замены!\n"},
        SolverCase{{"a", "+", "b"}, 64, "", "cryptarithm-solve: expected WORD1 OP WORD2 WORD3, got 3 arguments\n" + kTryHelp},
        SolverCase{{}, 64, "", "cryptarithm-solve: expected WORD1 OP WORD2 WORD3, got 0 arguments\n" + kTryHelp},
        SolverCase{{"a", "%", "b", "c"}, 64, "", "cryptarithm-solve: OP must be one of + - * / x\n" + kTryHelp},
        SolverCase{{"a", "++", "b", "c"}, 64, "", "cryptarithm-solve: OP must be one of + - * / x\n" + kTryHelp},
        SolverCase{{"--up", "a", "+", "b", "c"}, 64, "", "cryptarithm-solve: unrecognized option '--up'\n" + kTryHelp},
        SolverCase{{"--help=x"}, 64, "", "cryptarithm-solve: option '--help' doesn't allow an argument\n" + kTryHelp},
        // Invalid UTF-8 is refused as such, not read as replacement characters.
        SolverCase{{"\xff", "x", "\xfe", "\xff"}, 64, "", "cryptarithm-solve: WORD1 is not valid UTF-8\n"},
        SolverCase{{"a", "+", "b", "\xd0"}, 64, "", "cryptarithm-solve: WORD3 is not valid UTF-8\n"},
        SolverCase{{"a", "\xc0\xab", "b", "c"}, 64, "", "cryptarithm-solve: OP is not valid UTF-8\n"},
        SolverCase{{"\xed\xa0\x80", "+", "b", "c"}, 64, "", "cryptarithm-solve: WORD1 is not valid UTF-8\n"},
        // Two general puzzles as two arguments are told how to give them.
        SolverCase{{"A+A=B", "B+B=C"},
                   64,
                   "",
                   "cryptarithm-solve: one PUZZLE goes in one argument; -g --batch reads many, one a line\n" + kTryHelp},
        SolverCase{{"--version"}, 0, kVersion, ""},
        SolverCase{{"-V", "a"}, 0, kVersion, ""}));

// --help prints the usage with the options, the batch format and the exit codes on stdout.
TEST(ConsoleSolverHelpTest, HelpOnStdout) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome o = RunSolver({option});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out.rfind("usage: cryptarithm-solve", 0), 0u);
        for (const char* part : {"--down", "--batch [FILE]", "WORD1 OP WORD2 [=] WORD3", "--version", "64"}) {
            EXPECT_NE(o.out.find(part), std::string::npos) << part;
        }
    }
}

// Under a Russian locale the tool's own messages and its help are in Russian;
// the puzzle's refusal texts are Russian in any locale.
TEST(ConsoleSolverLocaleTest, OwnMessagesFollowLocale) {
    // LANGUAGE picks the messages under any locale but C; C.UTF-8 is on every Debian system.
    const Environment russian({"LC_ALL=C.UTF-8", "LANGUAGE=ru"});
    Outcome o = RunSolver({"a", "+", "b"}, "", Output::Captured, russian);
    EXPECT_EQ(o.status, 64);
    EXPECT_EQ(o.err,
              "cryptarithm-solve: ожидались СЛОВО1 ОП СЛОВО2 СЛОВО3, получено 3 аргумента\n"
              "Подробнее: «cryptarithm-solve --help».\n");
    o = RunSolver({"--help"}, "", Output::Captured, russian);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Код выхода: 0 решены все головоломки"), std::string::npos) << o.out;
    o = RunSolver({"--batch", "-"}, "a x a a\nab\n", Output::Captured, russian);
    EXPECT_EQ(o.out, kAxA + "\n");
    EXPECT_EQ(o.err.rfind("cryptarithm-solve: -:2: ", 0), 0u) << o.err;
    // A malformed batch line is told in Russian too, whole.
    o = RunSolver({"--batch", "-"}, "ab\na + b c d e f\nab + ab + cb\na ++ b c\n\xff + a b\n", Output::Captured, russian);
    EXPECT_EQ(o.err,
              "cryptarithm-solve: -:1: ожидались СЛОВО1 ОП СЛОВО2 [=] СЛОВО3, найдено 1 поле\n"
              "cryptarithm-solve: -:2: ожидались СЛОВО1 ОП СЛОВО2 [=] СЛОВО3, найдено 7 полей\n"
              "cryptarithm-solve: -:3: ожидался знак «=» перед СЛОВО3\n"
              "cryptarithm-solve: -:4: ОП — одно из + - * / x\n"
              "cryptarithm-solve: -:5: СЛОВО1 не в кодировке UTF-8\n");
    // The system's error text is libc's, in Russian where its translations are installed.
    o = RunSolver({"--batch", "/nonexistent/batch"}, "", Output::Captured, russian);
    EXPECT_EQ(o.err.rfind("cryptarithm-solve: не удалось открыть /nonexistent/batch: ", 0), 0u) << o.err;
    o = RunSolver({"a", "+", "b"}, "", Output::Captured, Environment({"LC_ALL=C.UTF-8", "LANGUAGE=de"}));
    EXPECT_EQ(FirstLine(o.err), "cryptarithm-solve: expected WORD1 OP WORD2 WORD3, got 3 arguments\n");
}

struct WriteErrorCase {
    std::vector<std::string> args;
    std::string input;
    Output output;
    std::string message;
};

class ConsoleWriteErrorTest : public testing::TestWithParam<WriteErrorCase> {};

// Lost output ends with exit 1 and one line on stderr, never a crash or a silent
// success; a closed pipe ends the solver quietly by SIGPIPE.
TEST_P(ConsoleWriteErrorTest, ExitsOneWithMessage) {
    const WriteErrorCase& c = GetParam();
    const Outcome o = RunSolver(c.args, c.input, c.output);
    if (c.output == Output::ClosedPipe) {
        EXPECT_EQ(o.signal, SIGPIPE);
        EXPECT_EQ(o.err, "");
    } else {
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "cryptarithm-solve: cannot write the transcript: " + c.message + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ConsoleWriteErrorTest,
    testing::Values(WriteErrorCase{{"a", "x", "bcd", "bcd"}, "", Output::DevFull, "No space left on device"},
                    WriteErrorCase{{"a", "x", "bcdefgh", "bcdefgh"}, "", Output::DevFull, "No space left on device"},
                    WriteErrorCase{{"--help"}, "", Output::DevFull, "No space left on device"},
                    WriteErrorCase{{"--batch"}, "a x a a\n", Output::DevFull, "No space left on device"},
                    WriteErrorCase{{"a", "x", "bcd", "bcd"}, "", Output::ClosedPipe, ""},
                    WriteErrorCase{{"a", "x", "bcdefgh", "bcdefgh"}, "", Output::ClosedPipe, ""},
                    WriteErrorCase{{"--version"}, "", Output::ClosedPipe, ""},
                    WriteErrorCase{{"--batch"}, "a x a a\nab - ab ab\n", Output::ClosedPipe, ""}));

// In a shell pipeline whose reader stops early, the solver's status is that of
// a program killed by SIGPIPE, and it says nothing.
TEST(ConsolePipelineTest, HeadEndsSolverBySigpipe) {
    const std::string path = OwnTempPath("console_pipeline_puzzles.txt");
    {
        // Far more output than a pipe holds, so the solver is still writing when head has gone.
        std::ofstream batch(path);
        for (int i = 0; i < 20000; ++i) batch << "a x a a\n";
    }
    const std::string command =
        "exec bash -c 'set -o pipefail; \"$0\" --batch \"$1\" 2>&1 | head -1 >/dev/null; echo $?' '" CRYPTARITHM_SOLVE
        "' '" + path + "'";
    std::FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    char status[16] = {};
    ASSERT_NE(std::fgets(status, sizeof status, shell), nullptr);
    pclose(shell);
    std::remove(path.c_str());
    EXPECT_STREQ(status, "141\n");
}

struct BatchCase {
    std::vector<std::string> options;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

class ConsoleBatchTest : public testing::TestWithParam<BatchCase> {};

// The batch format: one puzzle a line, a transcript and an empty line each, errors by line number.
TEST_P(ConsoleBatchTest, SolvesEveryLine) {
    const BatchCase& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.begin(), "--batch");
    const Outcome o = RunSolver(args, c.input);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleBatchTest,
    testing::Values(
        BatchCase{{}, "удар + удар = драка\nab - ab ab\n", 0, kDefault + "\n" + kNone + "\n", ""},
        BatchCase{{"-"}, "\t удар\t+  удар\t\tдрака  \n", 0, kDefault + "\n", ""},
        // A comment's '#' may follow blanks, as in the general mode.
        BatchCase{{}, "# drafts\n\n   \t\nab - ab ab\r\n#a + b c\n  # a + b c\n\t#\n", 0, kNone + "\n", ""},
        BatchCase{{}, "ab - ab ab", 0, kNone + "\n", ""},  // no line break at the end
        BatchCase{{}, "", 0, "", ""},
        BatchCase{{"--down"}, "ab + ab cb\nab + ab = cb\n", 0, kAbDown + "\n" + kAbDown + "\n", ""},
        // A refused line in the middle: the batch goes on, the status is 2.
        BatchCase{{}, "a x a a\nabcde + fghij a\nab\t-\tab\tab\n", 2, kAxA + "\n" + kNone + "\n",
                  "cryptarithm-solve: -:2: Больше 9 символов!\n"},
        BatchCase{{}, std::string("a x a a\na\0b + a b\n", 17), 2, kAxA + "\n",
                  "cryptarithm-solve: -:2: Недопустимый символ в слове!\n"},
        // A byte-order mark at the start is not part of the first word, nor does it hide a comment.
        BatchCase{{}, "\xEF\xBB\xBF" "ab - ab ab\n", 0, kNone + "\n", ""},
        BatchCase{{}, "\xEF\xBB\xBF# drafts\r\na x a a\r\n", 0, kAxA + "\n", ""},
        // A line too long is refused and skipped; the lines around it are solved.
        BatchCase{{}, "a x a a\n" + std::string(3 << 20, 'a') + "\nab - ab ab\n", 64, kAxA + "\n" + kNone + "\n",
                  "cryptarithm-solve: -:2: longer than 1048576 bytes\n"},
        // A malformed line outweighs a refused one: the status is 64.
        BatchCase{{}, "a + b\nabcde + fghij a\na x a a\nab = ab - ab\na % b c\n\xff + a b\na + b = c d\n", 64,
                  kAxA + "\n",
                  "cryptarithm-solve: -:1: expected WORD1 OP WORD2 [=] WORD3, found 3 fields\n"
                  "cryptarithm-solve: -:2: Больше 9 символов!\n"
                  "cryptarithm-solve: -:4: expected '=' before WORD3\n"
                  "cryptarithm-solve: -:5: OP must be one of + - * / x\n"
                  "cryptarithm-solve: -:6: WORD1 is not valid UTF-8\n"
                  "cryptarithm-solve: -:7: expected WORD1 OP WORD2 [=] WORD3, found 6 fields\n"}));

// Batch FILEs are read like standard input, in turn, each named in its messages;
// one that cannot be opened or read is told in one line and the rest go on.
TEST(ConsoleBatchFileTest, ReadsFilesOrReportsThem) {
    // A file name that is not ASCII comes out as it was given.
    const std::string path = OwnTempPath("console_batch_задачи.txt");
    const std::string second = OwnTempPath("console_batch_second.txt");
    std::ofstream(path) << "# two\nab - ab ab\na x a a\nabcde + fghij a\n";
    std::ofstream(second) << "a x a a\nab\n";
    // The file's lines are named by the file, and --batch=FILE is --batch FILE.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--batch", path}, {"--batch=" + path}}) {
        const Outcome o = RunSolver(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, kNone + "\n" + kAxA + "\n");
        EXPECT_EQ(o.err, "cryptarithm-solve: " + path + ":4: Больше 9 символов!\n");
    }
    const std::string missing = OwnTempPath("console_batch_missing.txt");
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        // Several FILEs in order, "-" among them, each line numbered within its file.
        {{"--batch=" + path, "-", second}, "a x a a\n", 64, kNone + "\n" + kAxA + "\n" + kAxA + "\n" + kAxA + "\n",
         "cryptarithm-solve: " + path + ":4: Больше 9 символов!\n"
         "cryptarithm-solve: " + second + ":2: expected WORD1 OP WORD2 [=] WORD3, found 1 field\n"},
        {{"--batch", missing, second}, "", 64, kAxA + "\n",
         "cryptarithm-solve: cannot open " + missing + ": No such file or directory\n"
         "cryptarithm-solve: " + second + ":2: expected WORD1 OP WORD2 [=] WORD3, found 1 field\n"},
        {{"--batch", missing}, "", 64, "", "cryptarithm-solve: cannot open " + missing + ": No such file or directory\n"},
        // A directory opens, but cannot be read: a failed read.
        {{"--batch", "/"}, "", 1, "", "cryptarithm-solve: cannot read /: Is a directory\n"},
        {{"-g", "--batch", "/", second}, "", 1, "", "cryptarithm-solve: cannot read /: Is a directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunSolver(c.args, c.input);
        if (c.args[0] == "-g") {
            // The general mode goes on to the next file too.
            EXPECT_EQ(o.status, c.status);
            EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
            EXPECT_NE(o.err.find(second + ":1: column 3: "), std::string::npos) << o.err;
            continue;
        }
        EXPECT_EQ(o.status, c.status) << c.args[1];
        EXPECT_EQ(o.out, c.out) << c.args[1];
        EXPECT_EQ(o.err, c.err) << c.args[1];
    }
    std::remove(path.c_str());
    std::remove(second.c_str());
}

// A solver started on its own, reading `input`; its stdout and stderr are pipes.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// `others` are descriptors of the test that the solver must not hold open.
Child Spawn(const std::vector<std::string>& args, int input, std::initializer_list<int> others) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    for (int fd : others) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv{const_cast<char*>(CRYPTARITHM_SOLVE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child child;
    Environment environment;
    if (posix_spawn(&child.pid, CRYPTARITHM_SOLVE, &actions, nullptr, argv.data(), environment.get()) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    child.out = out[0];
    child.err = err[0];
    return child;
}

// Reads from `fd` until `size` bytes have come, or 20 s pass without any.
std::string ReadBytes(int fd, std::size_t size) {
    std::string got;
    while (got.size() < size) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20000) != 1) break;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// The solver's exit status; one still running after 20 s is killed and gives -1.
int ExitStatus(pid_t pid) {
    int raw = 0;
    for (int tries = 0; waitpid(pid, &raw, WNOHANG) == 0; ++tries) {
        if (tries == 2000) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Typed at a terminal or fed through a pipe, each puzzle's transcript comes
// out before the solver waits for the next line.
TEST(ConsoleBatchInteractiveTest, AnswersEachLineBeforeInputEnds) {
    for (const bool terminal : {true, false}) {
        int writer = -1, reader = -1;
        if (terminal) {
            ASSERT_EQ(openpty(&writer, &reader, nullptr, nullptr, nullptr), 0);
        } else {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            reader = ends[0];
            writer = ends[1];
        }
        const Child child = Spawn({"--batch"}, reader, {writer, reader});
        ASSERT_GT(child.pid, 0);
        close(reader);
        for (const auto& [line, expected] : {std::pair{"a x a a\n", kAxA + "\n"}, {"ab - ab ab\n", kNone + "\n"}}) {
            ASSERT_EQ(write(writer, line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
            EXPECT_EQ(ReadBytes(child.out, expected.size()), expected) << "no answer to " << line;
        }
        // The end of input: Ctrl+D at a terminal (which stays open, since a
        // hung-up terminal fails the read), the pipe closed.
        if (terminal) {
            ASSERT_EQ(write(writer, "\x04", 1), 1);
        } else {
            close(writer);
        }
        EXPECT_EQ(ExitStatus(child.pid), 0);
        if (terminal) close(writer);
        close(child.out);
        close(child.err);
    }
}

// A read that fails after the first line (a terminal hung up) is reported with
// the line it failed in and exit 1, after the answer to what was read.
TEST(ConsoleBatchReadErrorTest, FailedReadIsNotTheEnd) {
    int master = -1, terminal = -1;
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &terminal, nullptr, &raw, nullptr), 0);
    // The solver reads the terminal's other side, which fails once the terminal closes.
    const Child child = Spawn({"--batch"}, master, {master, terminal});
    ASSERT_GT(child.pid, 0);
    close(master);
    ASSERT_EQ(write(terminal, "a x a a\n", 8), 8);
    EXPECT_EQ(ReadBytes(child.out, kAxA.size() + 1), kAxA + "\n");
    close(terminal);
    EXPECT_EQ(ExitStatus(child.pid), 1);
    EXPECT_EQ(ReadAll(child.out), "");
    EXPECT_EQ(ReadAll(child.err), "cryptarithm-solve: -:2: cannot read: Input/output error\n");
}

// Memory stays flat however many puzzles a batch holds: nothing of a finished one is kept.
TEST(ConsoleBatchMemoryTest, FlatOverLongList) {
    // Under AddressSanitizer freed memory waits in a quarantine, which would look like growth.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    const auto batch = [](int lines) {
        std::string input;
        for (int i = 0; i < lines; ++i) input += i % 2 ? "a + b c\n" : "ab x c ab\n";
        return RunSolver({"--batch"}, input);
    };
    const Outcome few = batch(10);
    const Outcome many = batch(20000);
    EXPECT_EQ(many.status, 0);
    EXPECT_GT(many.out.size(), 1000 * few.out.size());
    EXPECT_LT(many.peakKiB - few.peakKiB, 2048) << few.peakKiB << " KiB, then " << many.peakKiB << " KiB";
}

// A general batch on several threads reads only a bounded window of puzzles
// ahead of the oldest unwritten one: behind a slow first puzzle, memory stays
// flat over 100,000 quick ones.
TEST(ConsoleGeneralBatchMemoryTest, FlatOverLongList) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    const auto batch = [](int lines) {
        static constexpr const char* kPuzzles[] = {"A == B\n", "I + BB == ILL\n", "AS + A == MOM\n"};
        std::string input = "ABCDEF + GHIJKL = MNOPAB\n";  // some tenths of a second in base 16
        for (int i = 0; i < lines; ++i) input += kPuzzles[i % 3];
        return RunSolver({"-g", "--batch", "--jobs", "4", "--base", "16", "--count"}, input);
    };
    const Outcome few = batch(1000);
    const Outcome many = batch(100000);
    EXPECT_EQ(many.status, 0);
    EXPECT_GT(many.out.size(), 90 * few.out.size());
    // AddressSanitizer's per-thread caches add a few megabytes that depend on timing.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kSlackKiB = 6144;
#else
    constexpr long kSlackKiB = 1024;
#endif
    EXPECT_LT(many.peakKiB - few.peakKiB, kSlackKiB) << few.peakKiB << " KiB, then " << many.peakKiB << " KiB";
}

}  // namespace
