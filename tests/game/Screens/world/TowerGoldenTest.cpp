// The demon tower's entry as the gallery draws it on the demo data, against
// its golden image, with probe pixels for its two buttons.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

TEST(TowerGolden, TheEntryGoodItsCountAndTheTwoButtons) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/tower", 2, &shot));
    // Enter (green) right of close (red).
    const testsupport::RGBA enter = shot.at(860, 720 - 506);
    const testsupport::RGBA close = shot.at(460, 720 - 506);
    EXPECT_GT(enter.g, enter.r);
    EXPECT_GT(close.r, close.g);
    // The panel's gold rim at its top edge.
    const testsupport::RGBA rim = shot.at(640, 720 - 163);
    EXPECT_GT(rim.r, 150);
}

}  // namespace
