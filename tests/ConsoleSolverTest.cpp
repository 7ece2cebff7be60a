#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    std::string out;
    int status;
};

// Runs the console solver with the given arguments and collects its standard output.
Outcome RunSolver(const std::string& args) {
    const std::string command = std::string(CRYPTARITHM_SOLVE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome o{{}, -1};
    if (!pipe) return o;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) o.out.append(buffer, n);
    const int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

struct SolverCase {
    std::string args;
    int status;
    std::string out;
};

class ConsoleSolverTest : public testing::TestWithParam<SolverCase> {};

// Transcripts on stdout, refusals with status 2, usage errors with status 64.
TEST_P(ConsoleSolverTest, PrintsTranscriptOrError) {
    const Outcome o = RunSolver(GetParam().args);
    EXPECT_EQ(o.status, GetParam().status);
    if (GetParam().status == 64) {
        EXPECT_EQ(o.out.rfind("usage: ", 0), 0u) << o.out;
    } else {
        EXPECT_EQ(o.out, GetParam().out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ConsoleSolverTest,
    testing::Values(
        SolverCase{"удар + удар драка", 0,
                   "   удар\n+ удар\n= драка\n++++++\n 8126\n 8126\n 16252\n++++++\nвсего решений:\n  1\n"},
        SolverCase{"--down ab + ab cb", 0,
                   "   ab\n+ ab\n= cb\n++++++\n 40\n 40\n 80\n++++++\n 30\n 30\n 60\n++++++\n 20\n 20\n 40\n++++++\n"
                   " 10\n 10\n 20\n++++++\nвсего решений:\n  4\n"},
        SolverCase{"a x a a", 0, "   a\n* a\n= a\n******\n 1\n 1\n 1\n******\nвсего решений:\n  1\n"},
        SolverCase{"ab - ab ab", 0, "   ab\n- ab\n= ab\n------\n пусто... \n"},
        SolverCase{"'  ' + a b", 2, "Есть пустые поля!\n"},
        SolverCase{"abcde + fghij a", 2, "Больше 9 символов!\n"},
        SolverCase{"aaaaaaaaaaa + a a", 2, "Слово длиннее 10 символов!\n"},
        SolverCase{"'$' / '$$' '$'", 2, "Нет символов для замены!\n"}, SolverCase{"a + b", 64, ""},
        SolverCase{"a % b c", 64, ""}, SolverCase{"--up a + b c", 64, ""}));

}  // namespace
