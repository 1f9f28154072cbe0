// The start-up screen and the main menu as drawn by the gallery on the demo
// data, against their golden images, with probe pixels.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

TEST(FrontendGolden, TheLogoOnWhite) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/preload_logo", 2, &shot));
    EXPECT_TRUE(testsupport::near(shot.at(100, 600), 255, 255, 255, 2)) << "the white layer";
}

TEST(FrontendGolden, TheStatusLineWhileLoading) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/preload_status", 2, &shot));
    EXPECT_TRUE(testsupport::near(shot.at(100, 20), 255, 255, 255, 2));
    // Some of the status line's grey at the foot, centred.
    int grey = 0;
    for (int x = 560; x < 720; ++x)
        for (int y = 10; y < 30; ++y) grey += shot.at(x, y).r < 230;
    EXPECT_GT(grey, 50);
}

TEST(FrontendGolden, TheMainMenu) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/main_menu", 2, &shot));
    const testsupport::RGBA start = shot.at(640, 280);
    EXPECT_GT(start.r, 180) << "the start button's yellow";
    EXPECT_LT(start.b, 120);
}

// Light pixels (text) in a rectangle, origin bottom left.
int lightPixels(const testsupport::ScreenShot& shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) n += shot.at(x, y).r > 200 && shot.at(x, y).g > 200 && shot.at(x, y).b > 200;
    return n;
}

bool isGold(const testsupport::RGBA& p) { return p.r > 150 && p.g > 110 && p.b < 130; }

TEST(FrontendGolden, SaveSlotsOfANewInstallation) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_empty", 2, &shot));
    EXPECT_TRUE(isGold(shot.at(220, 400))) << "slot 0: the empty slot's plus";
    EXPECT_TRUE(isGold(shot.at(694, 400))) << "slot 1: its lock's rim";
    EXPECT_TRUE(isGold(shot.at(1114, 400))) << "slot 2: its lock's rim";
}

TEST(FrontendGolden, SaveSlotsUsedDamagedAndLocked) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_used", 2, &shot));
    EXPECT_TRUE(isGold(shot.at(166, 530))) << "slot 0 chosen: its portrait's gold frame";
    EXPECT_GT(lightPixels(shot, 560, 435, 720, 465), 100) << "slot 1: the damaged line";
    EXPECT_FALSE(isGold(shot.at(694, 400))) << "slot 1 is open";
    EXPECT_TRUE(isGold(shot.at(1114, 400))) << "slot 2 is locked";
}

TEST(FrontendGolden, SaveSlotsWhileASlotUnlocks) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_unlocking", 2, &shot));
    EXPECT_FALSE(isGold(shot.at(694, 400))) << "slot 1: its lock has gone, the effect plays";
    EXPECT_TRUE(isGold(shot.at(1114, 400))) << "slot 2 is still locked";
}

}  // namespace
