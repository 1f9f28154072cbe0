/*
 * Checks the animation archive writer against byte strings laid out by hand, once for records
 * alone and once for records with their images, and then checks that an image list at odds with
 * the chosen form is refused.
 */
#include <gtest/gtest.h>

#include "tools/datafmt/AnimationArchive.h"

namespace {

using tw::datafmt::AniArchiveBlocks;
using tw::datafmt::writeAniArchiveBlocks;

// Golden bytes by hand: record count, image count, record offsets from the
// first record (count + 1 of them), the records; inline archives add image
// offsets and images the same way.
TEST(AnimationArchive, SplitAndInlineLayouts) {
    std::string out, error;
    AniArchiveBlocks split;
    split.records = {"AB", "CDE"};
    split.imageCount = 3;
    ASSERT_TRUE(writeAniArchiveBlocks(split, out, error)) << error;
    // The offsets 0, 2 and 5 bracket AB and CDE; the explicit length, 4 + 12 + 5 = 21, keeps the
    // literal from ending at its first zero byte.
    EXPECT_EQ(out, std::string("\x00\x02\x00\x03"
                               "\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x05"
                               "ABCDE",
                               21));

    AniArchiveBlocks inlined;
    inlined.records = {"R"};
    inlined.inlineImages = true;
    inlined.imageCount = 2;
    inlined.images = {"", "ZZ"};
    ASSERT_TRUE(writeAniArchiveBlocks(inlined, out, error)) << error;
    // The empty first image shows as two equal offsets, 0, 0, 2. The buffer still held the split
    // archive, so the writer must replace its contents, not append.
    EXPECT_EQ(out, std::string("\x00\x01\x00\x02"
                               "\x00\x00\x00\x00\x00\x00\x00\x01"
                               "R"
                               "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02"
                               "ZZ",
                               27));
}

TEST(AnimationArchive, RefusesImagesThatDoNotMatchTheForm) {
    std::string out, error;
    AniArchiveBlocks split;
    split.images = {"X"};
    EXPECT_FALSE(writeAniArchiveBlocks(split, out, error));
    EXPECT_NE(error.find("ani/%d.am"), std::string::npos) << error;
    AniArchiveBlocks inlined;
    inlined.inlineImages = true;
    inlined.imageCount = 2;
    inlined.images = {"X"};
    EXPECT_FALSE(writeAniArchiveBlocks(inlined, out, error));
    EXPECT_NE(error.find("image count"), std::string::npos) << error;
}

}  // namespace
