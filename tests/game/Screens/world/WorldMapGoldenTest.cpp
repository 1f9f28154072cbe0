// The world map as the gallery draws it on the demo data (the road, the
// herbs and the trial running), against its golden image, with probe
// pixels for an open gate, the shut one, the two mission markers and the
// road's name board clear of its marker.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/ScreenGolden.h"

namespace {

TEST(WorldMapGolden, TheGatesTheirMarkersAndTheMapsScreen) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/worldmap", 2, &shot));
    // The road gate (feet at 590, 630 from the top) is open: its arch glows.
    const testsupport::RGBA arch = shot.at(590, 720 - 590);
    EXPECT_GT(arch.r, 220);
    EXPECT_GT(arch.g, 180);
    // The camp gate (1030, 620) is shut: grey stone beside its barred doors.
    const testsupport::RGBA stone = shot.at(1030 - 52, 720 - 560);
    EXPECT_NEAR(stone.r, stone.b, 20);
    EXPECT_NEAR(stone.g, stone.b, 20) << "not the grass behind";
    EXPECT_LT(stone.r, 160);
    // The road gate marks its running main mission with a gold "!" over its
    // roof, the trial gate (810, 690) its side mission with a gold "?".
    const testsupport::RGBA mark = shot.at(590, 720 - 450);
    EXPECT_GT(mark.r, 200);
    EXPECT_GT(mark.g, 160);
    EXPECT_LT(mark.b, 120);
    // The road's name board stands clear above its marker: every pixel of
    // the board's brown (not the marker's darker outline) lies over every
    // gold one of the "!".
    int lowestWood = -1, highestGold = 720;
    for (int y = 300; y < 500; ++y)
        for (int x = 575; x <= 605; ++x) {
            const testsupport::RGBA p = shot.at(x, 720 - y);
            if (p.r > 240 && p.g >= 190 && p.g <= 225 && p.b < 90) highestGold = std::min(highestGold, y);
            if (p.r >= 100 && p.r <= 175 && p.g >= 60 && p.g <= 125 && p.b >= 40 && p.b < 85 && p.g * 4 <= p.r * 3)
                lowestWood = std::max(lowestWood, y);
        }
    ASSERT_GE(lowestWood, 0) << "no board over the road gate";
    ASSERT_LT(highestGold, 720) << "no marker over the road gate";
    EXPECT_LT(lowestWood, highestGold);
    bool question = false;
    for (int y = 690 - 200; y < 690 - 160 && !question; ++y)
        for (int x = 800; x < 820 && !question; ++x) {
            const testsupport::RGBA p = shot.at(x, 720 - y);
            question = p.r > 200 && p.g > 160 && p.b < 120;
        }
    EXPECT_TRUE(question) << "the trial gate's side marker";
}

}  // namespace
