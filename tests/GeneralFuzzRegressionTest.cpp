#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/GeneralFuzz.h"

namespace {

void Replay(const std::string& bytes) {
    FuzzGeneralOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The seed corpus and every saved crasher pass the general harness's checks.
TEST(GeneralFuzzRegressionTest, SavedInputsKeepInvariants) {
    int replayed = 0;
    for (const char* dir : {GENERAL_FUZZ_CORPUS_DIR, GENERAL_FUZZ_REGRESSIONS_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            SCOPED_TRACE(entry.path().string());
            Replay(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 30);
}

// Random short puzzles of every operator, base and leading-zero rule agree
// with the exhaustive search, stray characters and refusals included.
TEST(GeneralFuzzRegressionTest, RandomPuzzlesAgreeWithExhaustiveSearch) {
    const std::vector<std::string> pieces = {"A", "B", "C", "D", "E", "AB", "BCA", " + ", " - ", " * ", "/", "^'2'",
                                             "^'0'", "'1'", "'10'", "=", "=", "&&", "(", ")", " ", "?", "-"};
    std::mt19937 random(20261224);
    for (int puzzle = 0; puzzle < 2000; ++puzzle) {
        std::string input(1, static_cast<char>(random() % 256));
        const int length = 1 + static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k) input += pieces[random() % pieces.size()];
        SCOPED_TRACE(input);
        Replay(input);
    }
}

}  // namespace
