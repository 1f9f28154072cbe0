#include "tools/demoart/IconArt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tools/datafmt/AssetFormats.h"

namespace {

// A good's icon carries a goods cell's box (a good on the ground names
// itself under it); the compare arrows, set in a line of text, carry their
// own 24-point box, or the text's line grows to a cell's height.
TEST(IconArt, TheCompareArrowsKeepABoxOfTheirOwnSize) {
    tw::datafmt::AniArchiveSpec archive;
    tw::demoart::addIcons(archive, 0);
    ASSERT_EQ(archive.records.size(), 1u);
    const tw::datafmt::AniRecordSpec& icons = archive.records[0];
    const std::vector<std::string>& names = tw::demoart::iconNames();
    ASSERT_EQ(icons.frameBoxIndices.size(), 2 * names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const size_t box = icons.frameBoxIndices[2 * k];
        ASSERT_LT(box, icons.boxes1.size());
        const bool arrow = names[k] == "rise" || names[k] == "fall";
        const std::array<int16_t, 4> expected =
            arrow ? std::array<int16_t, 4>{-12, -12, 12, 12} : std::array<int16_t, 4>{-48, -48, 48, 48};
        EXPECT_EQ(icons.boxes1[box], expected);
    }
}

}  // namespace
