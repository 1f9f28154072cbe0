#include <gtest/gtest.h>

#include "tools/datafmt/AnimationArchive.h"

namespace {

using tw::datafmt::AniArchiveSpec;
using tw::datafmt::writeAniArchive;

// Golden bytes by hand: record count, image count, record offsets from the
// first record (count + 1 of them), the records; inline archives add image
// offsets and images the same way.
TEST(AnimationArchive, SplitAndInlineLayouts) {
    std::string out, error;
    AniArchiveSpec split;
    split.records = {"AB", "CDE"};
    split.imageCount = 3;
    ASSERT_TRUE(writeAniArchive(split, out, error)) << error;
    EXPECT_EQ(out, std::string("\x00\x02\x00\x03"
                               "\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x05"
                               "ABCDE",
                               21));

    AniArchiveSpec inlined;
    inlined.records = {"R"};
    inlined.inlineImages = true;
    inlined.imageCount = 2;
    inlined.images = {"", "ZZ"};
    ASSERT_TRUE(writeAniArchive(inlined, out, error)) << error;
    EXPECT_EQ(out, std::string("\x00\x01\x00\x02"
                               "\x00\x00\x00\x00\x00\x00\x00\x01"
                               "R"
                               "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02"
                               "ZZ",
                               27));
}

TEST(AnimationArchive, RefusesImagesThatDoNotMatchTheForm) {
    std::string out, error;
    AniArchiveSpec split;
    split.images = {"X"};
    EXPECT_FALSE(writeAniArchive(split, out, error));
    EXPECT_NE(error.find("ani/%d.am"), std::string::npos) << error;
    AniArchiveSpec inlined;
    inlined.inlineImages = true;
    inlined.imageCount = 2;
    inlined.images = {"X"};
    EXPECT_FALSE(writeAniArchive(inlined, out, error));
    EXPECT_NE(error.find("image count"), std::string::npos) << error;
}

}  // namespace
