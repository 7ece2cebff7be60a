#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/EngineFuzz.h"

namespace {

// The seed corpus and every saved crasher pass the fuzz harness's invariants.
TEST(FuzzRegressionTest, SavedInputsKeepInvariants) {
    int replayed = 0;
    for (const char* dir : {FUZZ_CORPUS_DIR, FUZZ_REGRESSIONS_DIR}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().string());
            FuzzEngineOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 10);
}

// Random puzzles of every size and operator run alike in the solution-first and
// the walking search: '$', inner spaces, digits and long words included.
TEST(FuzzRegressionTest, RandomPuzzlesMatchWalkingSearch) {
    const std::string alphabet = "abcdefghij$ 7";
    std::mt19937 random(20261222);
    for (int puzzle = 0; puzzle < 3000; ++puzzle) {
        const int letters = 1 + static_cast<int>(random() % 9);
        std::string input(1, static_cast<char>(random() % 256));
        for (int word = 0; word < 3; ++word) {
            if (word > 0) input += '\n';
            const int length = 1 + static_cast<int>(random() % 10);
            for (int k = 0; k < length; ++k) {
                const std::size_t pick = random() % (letters + 3);
                input += pick < static_cast<std::size_t>(letters) ? alphabet[pick] : alphabet[10 + pick - letters];
            }
        }
        SCOPED_TRACE(input);
        FuzzEngineOnce(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}

}  // namespace
