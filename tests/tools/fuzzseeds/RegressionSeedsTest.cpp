#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

// The memory-bomb reproducers that the fuzz runs replay come from the seed
// tool too, byte for byte, and the tool writes them only when asked.
TEST(FuzzRegressionSeeds, CommittedReproducersMatchWhatTheToolWrites) {
    testsupport::TempDir dir;
    const fs::path corpus = dir / "corpus", regress = dir / "regress";
    auto result = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-fuzzseeds"), corpus.string(), regress.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path committed =
        fs::weakly_canonical(fs::path(testsupport::dataRoot()) / ".." / ".." / "fuzz" / "regress");
    for (const auto& e : fs::recursive_directory_iterator(regress)) {
        if (!e.is_regular_file()) continue;
        const std::string name = fs::relative(e.path(), regress).generic_string();
        ASSERT_TRUE(fs::exists(committed / name)) << "fuzz/regress/" << name << " is not committed";
        EXPECT_TRUE(testsupport::readFile(e.path().string()) == testsupport::readFile((committed / name).string()))
            << "fuzz/regress/" << name << " differs from what the tool writes";
    }
    for (const char* bomb : {"image/png-text-bomb.png", "image/gzip-bomb", "image/enz-bomb", "zip_utils/gzip-bomb",
                              "zip_utils/enz-bomb", "zip_entries/declared-4g"})
        EXPECT_TRUE(fs::is_regular_file(regress / bomb)) << bomb;
    // None of them lands among the seeds, which are fuzzed rather than replayed.
    for (const auto& e : fs::recursive_directory_iterator(corpus))
        if (e.is_regular_file()) EXPECT_EQ(e.path().filename().string().rfind("seed-", 0), 0u) << e.path();
}

}  // namespace
