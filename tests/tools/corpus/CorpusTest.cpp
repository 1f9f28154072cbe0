#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/renderer/Image.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

// The fuzz seed corpora and the data sets come from the same writers: the
// committed corpus is what the seed tool writes today, byte for byte, and
// nothing else (no seed is committed by hand). A writer change that alters
// a seed shows here until the corpus is written again
// (vantor2-fuzzseeds fuzz/corpus).
TEST(FuzzCorpus, CommittedSeedsAreWhatTheWritersProduce) {
    testsupport::TempDir dir;
    auto result = testsupport::runProgram({testsupport::builtProgram("vantor2-fuzzseeds"), dir.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    fs::path committed = fs::weakly_canonical(fs::path(testsupport::dataRoot()) / ".." / ".." / "fuzz" / "corpus");
    std::set<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        std::string name = fs::relative(e.path(), dir.path()).generic_string();
        written.insert(name);
        fs::path mine = committed / name;
        ASSERT_TRUE(fs::exists(mine)) << "fuzz/corpus/" << name << " is not committed";
        EXPECT_TRUE(testsupport::readFile(e.path().string()) == testsupport::readFile(mine.string()))
            << "fuzz/corpus/" << name << " differs from what the writers produce";
    }
    EXPECT_FALSE(written.empty());
    for (const auto& e : fs::recursive_directory_iterator(committed)) {
        if (!e.is_regular_file()) continue;
        const std::string name = fs::relative(e.path(), committed).generic_string();
        EXPECT_TRUE(written.count(name)) << "fuzz/corpus/" << name << " is not written by vantor2-fuzzseeds";
    }

    // The image seeds are images the engine reads: the fuzzer starts from
    // every decoder's inside, not from its first refusal.
    int images = 0;
    for (const auto& e : fs::directory_iterator(dir / "image")) {
        const std::vector<uint8_t> bytes = testsupport::readBytes(e.path().string());
        auto* image = new engine::Image();
        EXPECT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size()))) << e.path().filename();
        image->release();
        ++images;
    }
    EXPECT_GT(images, 0);
}

}  // namespace
