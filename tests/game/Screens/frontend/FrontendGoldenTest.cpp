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

}  // namespace
