// The dungeon selection as the gallery draws it on the demo data, against
// its golden image, with probe pixels for the selected entry and the drop
// cells' icons.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

TEST(DungeonGolden, TheRoadSelectedWithItsDropsAndTwoLockedEntries) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/dungeon", 2, &shot));
    // The selected road cell shows its plate unchecked (dark), the camp's
    // beside it the checked look (pink); the road's mission mark is gold.
    const testsupport::RGBA road = shot.at(400, 720 - 255), camp = shot.at(640, 720 - 255);
    EXPECT_LT(road.r, 100);
    EXPECT_GT(camp.r, 150);
    EXPECT_GT(camp.b, 130);
    const testsupport::RGBA mark = shot.at(310, 720 - 270);
    EXPECT_GT(mark.r, 230);
    EXPECT_LT(mark.b, 90);
    // The drop cells show their goods' icons: the herb's green leaf, the
    // stone's orange rune, the staff's peach.
    const testsupport::RGBA leaf = shot.at(240, 720 - 540), rune = shot.at(369, 720 - 530),
                            peach = shot.at(622, 720 - 505);
    EXPECT_GT(leaf.g, leaf.r + 60);
    EXPECT_GT(rune.r, 230);
    EXPECT_LT(rune.b, 100);
    EXPECT_GT(peach.r, 180);
    EXPECT_GT(peach.r, peach.b + 40);
}

}  // namespace
