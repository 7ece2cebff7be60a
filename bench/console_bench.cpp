// The console solver as whole processes, each figure against a baseline timed
// pair by pair in the same run:
//   1. start-up on small puzzles against an empty C++ program built alike;
//   2. the heavy transcript of a x bcdefgh = bcdefgh against a program that
//      writes the same bytes with fwrite, and its peak memory;
//   3. --batch over seeded random puzzles, per puzzle beyond writing the
//      transcripts (the fwrite program writing the same output);
//   4. --batch over the shared random lists (corpus/random: 20,000 sums and
//      differences, 5,000 products and quotients), the same way, and against
//      BASELINE when given, pair by pair.
// Usage: console_bench [pairs [SOLVER [BASELINE]]]   (pairs: 200 for start-up,
// heavier parts scale down; SOLVER, BASELINE: other builds of cryptarithm-solve,
// for before and after). RANDOM_LISTS names another folder of the lists.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a program with stdin from /dev/null and stdout to `outPath`.
Run Spawn(const std::vector<std::string>& args, const char* outPath = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run r;
    pid_t pid = 0;
    const auto begin = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        rusage usage{};
        wait4(pid, &raw, 0, &usage);
        r.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        r.peakKiB = usage.ru_maxrss;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pairs {
    double medianA = 0, medianB = 0, medianRatio = 0, medianDifference = 0;
    long peakKiBA = 0;
    int statusA = 0;
};

// A and B in turn, the order swapped every pair so neither always runs second.
Pairs TimePairs(const std::vector<std::string>& a, const std::vector<std::string>& b, int pairs) {
    std::vector<double> ta, tb, ratio, difference;
    Pairs p;
    Spawn(a);
    Spawn(b);
    for (int i = 0; i < pairs; ++i) {
        Run ra, rb;
        if (i % 2) {
            rb = Spawn(b);
            ra = Spawn(a);
        } else {
            ra = Spawn(a);
            rb = Spawn(b);
        }
        ta.push_back(ra.ms);
        tb.push_back(rb.ms);
        ratio.push_back(ra.ms / rb.ms);
        difference.push_back(ra.ms - rb.ms);
        p.peakKiBA = std::max(p.peakKiBA, ra.peakKiB);
        p.statusA = ra.status;
    }
    p.medianA = Median(ta);
    p.medianB = Median(tb);
    p.medianRatio = Median(ratio);
    p.medianDifference = Median(difference);
    return p;
}

// Random drafts of 5 to 9 letters as a puzzle maker tries them: three words of
// random letters whose lengths fit the operator (a sum one letter longer at
// most, a product about as long as its factors together), every letter used.
// The seed is fixed, so every run reads the same list.
std::string Drafts(int count, bool multiplicative, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::string lines;
    for (int made = 0; made < count;) {
        const int letterCount = pick(5, 9);
        const bool second = pick(0, 1) == 1;
        int length1, length2, length3;
        char op;
        if (!multiplicative) {
            length1 = pick(2, 5);
            length2 = pick(2, 5);
            op = second ? '-' : '+';
            length3 = second ? pick(1, length1) : std::max(length1, length2) + pick(0, 1);
        } else {
            length2 = pick(1, 3);
            length3 = pick(1, 4);
            op = second ? '/' : 'x';
            length1 = length2 + length3 - pick(0, 1);  // for x: the product is word 3
        }
        std::string words[3];
        const int lengths[3] = {length1, length2, length3};
        std::set<char> used;
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < lengths[w]; ++i) {
                words[w] += static_cast<char>('a' + pick(0, letterCount - 1));
                used.insert(words[w].back());
            }
        }
        if (static_cast<int>(used.size()) != letterCount) continue;
        if (op == 'x') std::swap(words[0], words[2]);
        lines += words[0] + " " + op + " " + words[1] + (pick(0, 1) ? " = " : " ") + words[2] + "\n";
        ++made;
    }
    return lines;
}

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/cryptarithm-console-bench-" + std::to_string(getpid()) + "-" +
           name;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

long FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

long LineCount(const std::string& path) {
    std::ifstream in(path);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
    const std::string solver = argc > 2 ? argv[2] : CRYPTARITHM_SOLVE;
    const std::string baseline = argc > 3 ? argv[3] : "";
    const std::string empty = EMPTY_PROGRAM;
    const std::string writer = FWRITE_PROGRAM;

    std::printf("1. whole process against an empty C++ program, %d pairs, medians\n", pairs);
    const std::vector<std::vector<std::string>> small = {
        {"a", "+", "b", "c"}, {"abcde", "+", "fghi", "abcdefghi"}, {"send", "+", "more", "money"}};
    for (const auto& puzzle : small) {
        std::vector<std::string> args{solver};
        args.insert(args.end(), puzzle.begin(), puzzle.end());
        const Pairs p = TimePairs(args, {empty}, pairs);
        std::string name;
        for (const auto& w : puzzle) name += w + " ";
        std::printf("   %-26s %.3f ms, empty %.3f ms, ratio %.3f (target <= 1.2)\n", name.c_str(), p.medianA,
                    p.medianB, p.medianRatio);
    }

    const std::string heavyOut = TempPath("heavy.txt");
    Spawn({solver, "a", "x", "bcdefgh", "bcdefgh"}, heavyOut.c_str());
    const int heavyPairs = std::max(2, pairs / 10);
    const Pairs heavy = TimePairs({solver, "a", "x", "bcdefgh", "bcdefgh"}, {writer, heavyOut}, heavyPairs);
    std::printf("2. a x bcdefgh bcdefgh > /dev/null (%ld bytes), %d pairs, medians\n", FileSize(heavyOut), heavyPairs);
    std::printf("   solver %.2f ms, fwrite of the same lines %.2f ms, ratio %.2f (target <= 2)\n", heavy.medianA,
                heavy.medianB, heavy.medianRatio);
    std::printf("   solver peak memory %.1f MiB (target <= 16)\n", heavy.peakKiBA / 1024.0);
    std::remove(heavyOut.c_str());

    const struct {
        const char* name;
        int count;
        bool multiplicative;
        double targetUs;
    } batches[] = {{"addition and subtraction", 10000, false, 10}, {"multiplication and division", 1000, true, 50}};
    const int batchPairs = std::max(2, pairs / 40);
    std::printf("3. --batch of seeded random drafts of 5 to 9 letters, %d pairs, medians\n", batchPairs);
    for (const auto& batch : batches) {
        const std::string input = TempPath("batch.txt");
        const std::string output = TempPath("batch-out.txt");
        WriteFile(input, Drafts(batch.count, batch.multiplicative, 20261222));
        const Run once = Spawn({solver, "--batch", input}, output.c_str());
        if (once.status != 0 && once.status != 2) {
            std::printf("   %d %s: the solver does not take --batch (status %d)\n", batch.count, batch.name,
                        once.status);
            std::remove(input.c_str());
            std::remove(output.c_str());
            continue;
        }
        const Pairs p = TimePairs({solver, "--batch", input}, {writer, output}, batchPairs);
        std::printf("   %d %s: %.1f ms (status %d, %ld bytes, peak %.1f MiB), fwrite %.2f ms,\n"
                    "      %.2f us a puzzle beyond writing (target <= %.0f)\n",
                    batch.count, batch.name, p.medianA, once.status, FileSize(output), p.peakKiBA / 1024.0,
                    p.medianB, p.medianDifference * 1000.0 / batch.count, batch.targetUs);
        std::remove(input.c_str());
        std::remove(output.c_str());
    }

    const char* listsOverride = std::getenv("RANDOM_LISTS");
    const std::string lists = listsOverride && *listsOverride ? listsOverride : RANDOM_LISTS;
    const int listPairs = std::max(2, pairs / 20);
    std::printf("4. --batch of the lists in %s, %d pairs, medians\n", lists.c_str(), listPairs);
    for (const char* name : {"sums-20000.txt", "products-5000.txt"}) {
        const std::string input = lists + "/" + name;
        const long puzzles = LineCount(input);
        const std::string output = TempPath("list-out.txt");
        const Run once = Spawn({solver, "--batch", input}, output.c_str());
        if (puzzles == 0 || (once.status != 0 && once.status != 2)) {
            std::printf("   %s: no list there, or the solver failed (status %d)\n", name, once.status);
            std::remove(output.c_str());
            continue;
        }
        const Pairs p = TimePairs({solver, "--batch", input}, {writer, output}, listPairs);
        std::printf("   %s: %.1f ms (%ld bytes), fwrite %.2f ms, %.2f us a puzzle beyond writing\n", name, p.medianA,
                    FileSize(output), p.medianB, p.medianDifference * 1000.0 / static_cast<double>(puzzles));
        if (!baseline.empty()) {
            const Pairs b = TimePairs({solver, "--batch", input}, {baseline, "--batch", input}, listPairs);
            std::printf("      side by side: %.1f ms, BASELINE %.1f ms, ratio %.3f\n", b.medianA, b.medianB, b.medianRatio);
        }
        std::remove(output.c_str());
    }
    return 0;
}
