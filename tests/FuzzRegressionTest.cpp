#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

}  // namespace
