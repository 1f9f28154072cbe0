// The settlement, the revive offer and the time-out box as the gallery
// draws them on the demo data, against their golden images, with probe
// pixels for what matters in each.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

// The dim backdrop: black at 80 % over the cleared screen.
bool dimmed(const testsupport::RGBA& p) { return p.r < 40 && p.g < 40 && p.b < 50; }

TEST(SettlementGolden, MidCountTheFiguresAndTheBadgeAreInTheBoxesNotYet) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("settlement/settlement_counting", 2, &shot));
    EXPECT_TRUE(dimmed(shot.at(640, 20)));
    // The grade 2 badge ("A", purple) has landed in the middle column,
    // between the figures and the boxes.
    const testsupport::RGBA badge = shot.at(590 - 50, 720 - 330);
    EXPECT_GT(badge.r, 120);
    EXPECT_GT(badge.b, 150);
    // No chest yet on the boxes' row (they slide in after the stars).
    const testsupport::RGBA row = shot.at(764, 720 - 290);
    EXPECT_TRUE(dimmed(row));
}

TEST(SettlementGolden, AllBoxesOpenShowTheirGoodsAndNoPurchase) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("settlement/settlement_open", 2, &shot));
    // Finish stays (green); the purchase (at 720..888 x 630..690) is gone.
    const testsupport::RGBA finish = shot.at(1140, 720 - 660);
    EXPECT_GT(finish.g, finish.r);
    EXPECT_GT(finish.g, 100);
    int bright = 0;
    for (int x = 730; x < 880; x += 4)
        for (int y = 720 - 685; y < 720 - 635; y += 4) bright += shot.at(x, y).g > 110;
    EXPECT_EQ(bright, 0);
}

TEST(SettlementGolden, TheReviveBox) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("settlement/revive_box", 2, &shot));
    // The revive button's green right of the give-up button's red.
    const testsupport::RGBA revive = shot.at(800, 720 - 506);
    const testsupport::RGBA giveUp = shot.at(460, 720 - 506);
    EXPECT_GT(revive.g, revive.r);
    EXPECT_GT(giveUp.r, giveUp.g);
}

TEST(SettlementGolden, TheTimeModeFailure) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("settlement/time_mode_fail", 2, &shot));
    const testsupport::RGBA button = shot.at(640, 720 - 506);
    EXPECT_GT(button.g, button.r);
    // The panel's gold rim at its top edge.
    const testsupport::RGBA rim = shot.at(640, 720 - 163);
    EXPECT_GT(rim.r, 150);
}

}  // namespace
