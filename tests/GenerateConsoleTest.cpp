// cryptarithm-solve --generate as a user runs it: output, options and refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGreek = GENERATOR_WORDS_DIR "/greek.txt";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& s) {
    std::string quoted = "'";
    for (const char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file of this test's own: ctest runs the tests side by side, and other
// checkouts' tests may run on the same machine.
std::string TempPath(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string own = "generate_" + std::to_string(getpid()) + "_" + test->test_suite_name() + "_" + test->name();
    std::replace(own.begin(), own.end(), '/', '_');
    return testing::TempDir() + own + "_" + name;
}

// Runs the solver with `args`, standard input from `input`.
Outcome RunSolver(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string base = TempPath("");
    {
        std::ofstream in(base + "in", std::ios::binary);
        in << input;
    }
    std::string command = Quoted(CRYPTARITHM_SOLVE);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " <" + base + "in >" + base + "out 2>" + base + "err";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Slurp(base + "out");
    outcome.err = Slurp(base + "err");
    for (const char* file : {"in", "out", "err"}) std::remove((base + file).c_str());
    return outcome;
}

std::string WriteList(const std::string& name, const std::string& text) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The Greek alphabet's published counts, n = 2..9, through the console.
TEST(GenerateConsoleTest, GreekCountsArePublishedOnes) {
    const Outcome o = RunSolver({"--generate", "--count", "--max", "9", "--jobs", "1", kGreek});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "n=2: 4\nn=3: 38\nn=4: 128\nn=5: 207\nn=6: 184\nn=7: 30\nn=8: 2\nn=9: 0\n");
}

// The output is the same, byte for byte and in the same order, on any number of threads.
TEST(GenerateConsoleTest, JobsDoNotChangeTheOutput) {
    for (const char* format : {"text", "json"}) {
        const Outcome one = RunSolver({"--generate", "--max", "5", "--format", format, "--jobs", "1", kGreek});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 4 + 38 + 128 + 207);
        for (const char* jobs : {"3", "16"}) {
            const Outcome many = RunSolver({"--generate", "--max", "5", "--format", format, "--jobs", jobs, kGreek});
            EXPECT_EQ(many.status, 0);
            EXPECT_EQ(many.out, one.out) << format << " on " << jobs << " threads";
        }
    }
}

// A puzzle line is the puzzle, two spaces and the general mode's solution line;
// --limit keeps the first lines of the whole output.
TEST(GenerateConsoleTest, LinesAndLimit) {
    const Outcome all = RunSolver({"--generate", "--max", "3", kGreek});
    ASSERT_EQ(all.status, 0);
    EXPECT_EQ(all.out.substr(0, all.out.find('\n') + 1),
              "gamma + theta = lambda  a=0 b=4 d=9 e=8 g=7 h=5 l=1 m=6 t=3  70660 + 35830 = 106490\n");
    for (const char* jobs : {"1", "8"}) {
        const Outcome three = RunSolver({"--generate", "--max", "3", "--limit", "3", "--jobs", jobs, kGreek});
        EXPECT_EQ(three.status, 0);
        std::size_t end = 0;
        for (int i = 0; i < 3; ++i) end = all.out.find('\n', end) + 1;
        EXPECT_EQ(three.out, all.out.substr(0, end));
    }
}

// A full disk is said once with exit status 1; a reader that went away ends
// the run as SIGPIPE does, saying nothing.
TEST(GenerateConsoleTest, WriteFailures) {
    const std::string err = TempPath("err");
    const std::string command =
        Quoted(CRYPTARITHM_SOLVE) + " --generate --max 3 " + Quoted(kGreek) + " >/dev/full 2>" + Quoted(err);
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Slurp(err), "cryptarithm-solve: cannot write the puzzles: No space left on device\n");

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        std::freopen(err.c_str(), "w", stderr);
        execl(CRYPTARITHM_SOLVE, CRYPTARITHM_SOLVE, "--generate", "--max", "3", kGreek.c_str(), nullptr);
        _exit(127);
    }
    close(ends[1]);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(Slurp(err), "");
    std::remove(err.c_str());
}

// Standard input, several lists, comments, white space and duplicates make one list.
TEST(GenerateConsoleTest, ListsAreJoinedAndDeduplicated) {
    const std::string half = WriteList("generate_half.txt", "# the first half\ntheta gamma\n");
    const Outcome joined = RunSolver({"--generate", "--max", "2", half, "-"}, "lambda\tgamma\n\n  sigma theta\n");
    const Outcome whole = RunSolver({"--generate", "--max", "2", "-"}, "theta\ngamma\nlambda\nsigma\n");
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, whole.out);
    EXPECT_NE(whole.out, "");
}

// Ctrl+C ends a long run with every puzzle found so far written and counted.
TEST(GenerateConsoleTest, InterruptWritesWhatWasFound) {
    // Two thousand words make a run of minutes.
    std::string list;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        for (int length = 3 + i % 4; length > 0; --length) {
            seed = seed * 1103515245 + 12345;
            word += static_cast<char>('a' + (seed >> 16) % 12);
        }
        list += word + "\n";
    }
    const std::string path = WriteList("long.txt", list);
    const std::string out = TempPath("interrupted.out"), err = TempPath("interrupted.err");
    // Without --max, the search for the most words that fit comes first: it stops too.
    // --foreground: timeout signals the solver alone, once, as Ctrl+C does, not
    // also its own process group (a second SIGINT ends the solver at once).
    for (const char* range : {" --max 2 ", " "}) {
        const std::string command = "timeout --foreground --preserve-status -s INT 1 " + Quoted(CRYPTARITHM_SOLVE) +
                                    " --generate" + range + Quoted(path) + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130) << range;
        const std::string text = Slurp(out);
        const long lines = std::count(text.begin(), text.end(), '\n');
        EXPECT_EQ(Slurp(err), "cryptarithm-solve: interrupted: " + std::to_string(lines) + " puzzles found\n");
    }
    std::remove(out.c_str());
    std::remove(err.c_str());
}

std::vector<std::string> PuzzlesOf(const std::string& out) {
    std::vector<std::string> puzzles;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) puzzles.push_back(line.substr(0, line.find("  ")));
    return puzzles;
}

// Long multiplications come out as the systems of the cryptator collection,
// and every one-solution puzzle there is found again from the words it uses
// (its Greek file, and its samples, whose words are listed here).
TEST(GenerateConsoleTest, LongMultiplicationsOfTheCollection) {
    const Outcome greek = RunSolver({"--generate=lmul", "--max", "2", kGreek});
    ASSERT_EQ(greek.status, 0) << greek.err;
    const std::vector<std::string> found = PuzzlesOf(greek.out);
    for (const char* puzzle : {"mu * mu = tau && nu * '1' + mu * '10' = tau && mu * m = mu && mu * u = nu",
                               "nu * nu = tau && mu * '1' + nu * '10' = tau && nu * n = nu && nu * u = mu",
                               "pi * pi = chi && xi * '1' + pi * '10' = chi && pi * p = pi && pi * i = xi",
                               "xi * xi = chi && pi * '1' + xi * '10' = chi && xi * x = xi && xi * i = pi"})
        EXPECT_NE(std::find(found.begin(), found.end(), puzzle), found.end()) << puzzle;

    const std::string words = WriteList("samples.txt", "in gag vain kan km go ive olim surs cc relus\n");
    const Outcome samples = RunSolver({"--generate=lmul", words});
    ASSERT_EQ(samples.status, 0) << samples.err;
    std::vector<std::string> kept = PuzzlesOf(samples.out);
    std::sort(kept.begin(), kept.end());
    const std::vector<std::string> collection = {
        "in * gag = vain && in * '1' + kan * '10' + in * '100' = vain && in * g = in && in * a = kan && in * g = in",
        "in * gag = vain && in * '1' + km * '10' + in * '100' = vain && in * g = in && in * a = km && in * g = in",
        "in * go = kan && in * '1' + km * '10' = kan && in * g = km && in * o = in",
        "in * ive = olim && km * '1' + go * '10' + in * '100' = olim && in * i = in && in * v = go && in * e = km",
        "km * km = kan && in * '1' + km * '10' = kan && km * k = km && km * m = in",
        "surs * cc = relus && surs * '1' + surs * '10' = relus && surs * c = surs && surs * c = surs"};
    EXPECT_EQ(kept, collection);
}

// A crossword grid comes out as the collection writes it, rows then columns;
// grids that only reorder addends or transpose are written once.
TEST(GenerateConsoleTest, CrosswordGrids) {
    const std::string words = WriteList("grid.txt", "cc a cl on d go ni e ne\n");
    const Outcome o = RunSolver({"--generate=cross", "--grid", "3", words});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> found = PuzzlesOf(o.out);
    EXPECT_NE(std::find(found.begin(), found.end(),
                        "cc + a = cl && on + d = go && ni + e = ne && cc + on = ni && a + d = e && cl + go = ne"),
              found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(),
                        "a + cc = cl && d + on = go && e + ni = ne && a + d = e && cc + on = ni && cl + go = ne"),
              found.end());
    EXPECT_EQ(found.size(), 6u);
}

struct RefusalCase {
    std::vector<std::string> args;  // "LIST" stands for a file holding `list`, and "@" for its name in `err`
    std::string list;
    int status;
    std::string err;  // the first line of standard error
};

class GenerateRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Each bad input gets its own message, naming the file and line where it has one, and its exit status.
TEST_P(GenerateRefusalTest, Refuses) {
    const RefusalCase& c = GetParam();
    const std::string path = WriteList("generate_refusal.txt", c.list);
    std::vector<std::string> args = {"--generate"};
    for (const std::string& arg : c.args) args.push_back(arg == "LIST" ? path : arg);
    const Outcome o = RunSolver(args);
    EXPECT_EQ(o.status, c.status);
    std::string expected = c.err;
    const std::size_t at = expected.find('@');
    if (at != std::string::npos) expected.replace(at, 1, path);
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "cryptarithm-solve: " + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GenerateRefusalTest,
    testing::Values(
        RefusalCase{{"/nonexistent/words"}, "", 1, "cannot open /nonexistent/words: No such file or directory"},
        RefusalCase{{"/"}, "", 1, "cannot read /: Is a directory"},
        RefusalCase{{"LIST"}, "ab\ncd\xff\n", 64, "@:2: the line is not valid UTF-8"},
        RefusalCase{{"LIST"}, "ab cd\ne+f\n", 64, "@:2: the word 'e+f' holds the operator '+'"},
        RefusalCase{{"LIST"}, "ab it's\n", 64, "@:1: the word 'it's' holds a quote"},
        RefusalCase{{"LIST"}, "ab c3po\n", 64, "@:1: the word 'c3po' holds '3', which is not a letter"},
        RefusalCase{{"LIST"}, "ab \xcc\x81pi\n", 64,
                    "@:1: the word '\xcc\x81pi' begins with '\xcc\x81', a mark that only continues a word"},
        RefusalCase{{"--base", "4", "LIST"}, "ab\nabcde\ncd\n", 2,
                    "@:2: the word 'abcde' has 5 different letters, more than base 4 allows"},
        RefusalCase{{"LIST"}, "# nothing\n\n", 64, "the lists hold fewer than two words: there is nothing to generate"},
        RefusalCase{{}, "", 64, "expected a LIST of words"},
        RefusalCase{{"--generate=div", "LIST"}, "", 64, "--generate takes add, mul, lmul or cross, not 'div'"},
        RefusalCase{{"--base", "37", "LIST"}, "", 64, "--base takes a whole number from 2 to 36, not '37'"},
        RefusalCase{{"--min", "1", "LIST"}, "", 64, "--min takes a whole number of at least 2, not '1'"},
        RefusalCase{{"--min", "4", "--max", "3", "LIST"}, "", 64, "--max 3 is below --min 4"},
        RefusalCase{{"--difficulty", "0-3", "LIST"}, "", 64, "--difficulty takes levels LO-HI from 1 to 5, not '0-3'"},
        RefusalCase{{"--solutions", "0", "LIST"}, "", 64, "--solutions takes a whole number of at least 1, not '0'"},
        RefusalCase{{"--generate=mul", "--right", "free", "LIST"}, "", 64, "--right free is for sums only"},
        RefusalCase{{"--bogus", "LIST"}, "", 64, "unrecognized option '--bogus'"},
        RefusalCase{{"--grid", "3x1", "LIST"}, "", 64, "--grid takes N or NxM, each from 2 to 6, not '3x1'"},
        RefusalCase{{"--doubly-true", "xx"}, "", 1, "cannot spell numbers in 'xx': no spell-out rules"},
        RefusalCase{{"--doubly-true", "en", "LIST"}, "", 64, "--doubly-true makes its own words: give no LIST"},
        RefusalCase{{"--doubly-true", "en", "--range", "5", "2"}, "", 64,
                    "--range takes LO HI, whole numbers with LO <= HI, at most 999999 apart"},
        RefusalCase{{"--doubly-true", "en", "--right", "free"}, "", 64, "--right free is not for --doubly-true"}));

}  // namespace

namespace {

// The run's messages in Russian: the environment `std::system` hands on, put back afterwards.
class RussianMessages {
public:
    RussianMessages() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("LANGUAGE", "ru", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    ~RussianMessages() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL"};
    std::vector<std::optional<std::string>> saved_;
};

struct WholeErrorCase {
    std::vector<std::string> args;
    bool russian;
    std::string err;
};

class GenerateWholeErrorTest : public testing::TestWithParam<WholeErrorCase> {};

// A usage error is its message and one line pointing to the generator's help, as
// in the other modes; every word of a message is in the user's language.
TEST_P(GenerateWholeErrorTest, SaysAllOfIt) {
    const WholeErrorCase& c = GetParam();
    std::optional<RussianMessages> russian;
    if (c.russian) russian.emplace();
    std::vector<std::string> args = {"--generate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunSolver(args).err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, GenerateWholeErrorTest,
    testing::Values(
        WholeErrorCase{{"--bogus", kGreek}, false,
                       "cryptarithm-solve: unrecognized option '--bogus'\n"
                       "Try 'cryptarithm-solve --generate --help' for more information.\n"},
        WholeErrorCase{{}, true,
                       "cryptarithm-solve: нужен СПИСОК слов\n"
                       "Подробнее: «cryptarithm-solve --generate --help».\n"},
        WholeErrorCase{{"--doubly-true", "xx"}, true,
                       "cryptarithm-solve: не удаётся назвать числа на языке «xx»: нет правил записи чисел словами\n"}));

}  // namespace
