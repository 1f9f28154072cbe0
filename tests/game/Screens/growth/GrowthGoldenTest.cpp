// The growth screens as the gallery draws them on the demo data, each on
// its saved slot, against their golden images, with probe pixels for what
// each picture is about.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

using testsupport::RGBA;

bool violet(const RGBA& p) { return p.r > p.g + 40 && p.b > p.g + 40; }
bool gold(const RGBA& p) { return p.r > 180 && p.g > 120 && p.b < p.g; }
bool orange(const RGBA& p) { return p.r > 150 && p.g > 70 && p.g < 140 && p.b < 60; }
bool grey(const RGBA& p) { return p.r > 90 && p.r == p.g && p.g == p.b; }

// A sword four levels in: its step made with a talisman, the fifth star (a
// grade-1 violet one) landing at twice its size beside the empty sixth.
TEST(GrowthGolden, StrengthenWithAStarLanding) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("growth/strengthen", 2, &shot));
    EXPECT_TRUE(violet(shot.at(798, 454))) << "the landing star";
    EXPECT_TRUE(violet(shot.at(812, 454))) << "still larger than a star at rest";
    EXPECT_TRUE(gold(shot.at(755, 454))) << "the fourth star, grade 0";
    EXPECT_FALSE(violet(shot.at(841, 454))) << "the sixth, empty";
    EXPECT_TRUE(orange(shot.at(960, 104))) << "the strengthen button";
}

TEST(GrowthGolden, InlayWithTwoGems) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("growth/inlay", 2, &shot));
    EXPECT_TRUE(gold(shot.at(1100, 370))) << "the fourth slot's lock";
    EXPECT_FALSE(gold(shot.at(800, 370))) << "no lock on the first";
}

TEST(GrowthGolden, RefineWithFourRows) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("growth/refine", 2, &shot));
    EXPECT_TRUE(gold(shot.at(605, 390))) << "the marker on the second row";
    EXPECT_FALSE(gold(shot.at(605, 446))) << "none on the first";
}

TEST(GrowthGolden, ResolveWithThreeMaterials) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("growth/resolve", 2, &shot));
    // Three frames in equal columns across the 640-point panel, the panel
    // between them.
    for (int rim : {384, 597, 810}) EXPECT_TRUE(grey(shot.at(rim, 402))) << rim;
    for (int gap : {533, 700}) EXPECT_FALSE(grey(shot.at(gap, 402))) << gap;
}

TEST(GrowthGolden, ComposeTwoOfThree) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("growth/compose", 2, &shot));
    // The ruby's frame in its quality (2, green), the bloodstone's (3, blue).
    const RGBA ruby = shot.at(424, 402), bloodstone = shot.at(768, 402);
    EXPECT_TRUE(ruby.g > ruby.r + 80 && ruby.g > ruby.b + 80);
    EXPECT_TRUE(bloodstone.b > bloodstone.r + 80 && bloodstone.b > bloodstone.g + 40);
}

}  // namespace
