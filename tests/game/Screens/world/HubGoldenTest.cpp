// The hub as the gallery draws it on the demo data (a level-6 hero chosen on
// the hero selection, the level-5 reward ready), against its golden image,
// with probe pixels for the experience bar, the highlights and the groups
// that show or hide.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

using testsupport::RGBA;

// A point of the design screen given with its top-left origin, as the form.
RGBA at(const testsupport::ScreenShot& shot, int x, int y) { return shot.at(x, 720 - y); }
bool red(const RGBA& c) { return c.r > 170 && c.g < 90 && c.b < 90; }
bool yellow(const RGBA& c) { return c.r > 180 && c.g > 180 && c.b < 90; }

TEST(HubGolden, ThePanelTheFeaturesTheUnfoldedBarAndTheRewardLight) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/hub", 2, &shot));
    const RGBA ground = at(shot, 640, 400);
    // 30 of 100: the bar (144 to 544) is yellow up to 264, its groove dark after.
    EXPECT_TRUE(yellow(at(shot, 200, 72))) << at(shot, 200, 72);
    EXPECT_TRUE(yellow(at(shot, 258, 72))) << at(shot, 258, 72);
    EXPECT_FALSE(yellow(at(shot, 272, 72))) << at(shot, 272, 72);
    EXPECT_LT(at(shot, 450, 72).r, 60);
    // The reward's mark is on, and the store's mark at the same offset from
    // the store.
    EXPECT_TRUE(red(at(shot, 1155, 24))) << at(shot, 1155, 24);
    EXPECT_TRUE(red(at(shot, 1251, 16))) << at(shot, 1251, 16);
    // Nothing in the unlimited storage: its button is not drawn.
    EXPECT_TRUE(testsupport::near(at(shot, 1044, 152), ground.r, ground.g, ground.b, 4)) << at(shot, 1044, 152);
    // The bar unfolded: the bag in its slot with its mark; no skill points,
    // so the skills' mark is off.
    EXPECT_FALSE(testsupport::near(at(shot, 1132, 660), ground.r, ground.g, ground.b, 30)) << at(shot, 1132, 660);
    EXPECT_TRUE(red(at(shot, 1155, 628))) << at(shot, 1155, 628);
    EXPECT_FALSE(red(at(shot, 1067, 628))) << at(shot, 1067, 628);
}

}  // namespace
