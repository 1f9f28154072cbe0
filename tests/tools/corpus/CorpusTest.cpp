#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

// The fuzz seed corpora and the data sets come from the same writers: every
// seed the seed tool writes today is in the committed corpus, byte for
// byte. A writer change that alters a seed shows here until the corpus is
// written again (vantor2-fuzzseeds fuzz/corpus).
TEST(FuzzCorpus, CommittedSeedsMatchWhatTheWritersProduce) {
    testsupport::TempDir dir;
    auto result = testsupport::runProgram({testsupport::builtProgram("vantor2-fuzzseeds"), dir.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    fs::path committed = fs::weakly_canonical(fs::path(testsupport::dataRoot()) / ".." / ".." / "fuzz" / "corpus");
    int seeds = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        std::string name = fs::relative(e.path(), dir.path()).generic_string();
        ++seeds;
        fs::path mine = committed / name;
        ASSERT_TRUE(fs::exists(mine)) << "fuzz/corpus/" << name << " is not committed";
        EXPECT_TRUE(testsupport::readFile(e.path().string()) == testsupport::readFile(mine.string()))
            << "fuzz/corpus/" << name << " differs from what the writers produce";
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
