// The loading screen as the gallery draws it on the demo data, against its
// golden image, with probe pixels for the backdrop, the emblem and the tip.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

TEST(LoadingGolden, TheBackdropTheEmblemAndTheTipInYellow) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/loading", 2, &shot));
    // The moon, pale, high on the right of a dark sky.
    const testsupport::RGBA moon = shot.at(960, 720 - 150);
    EXPECT_GT(moon.r, 230);
    EXPECT_GT(moon.b, 180);
    const testsupport::RGBA sky = shot.at(200, 720 - 60);
    EXPECT_LT(sky.r + sky.g + sky.b, 120);
    // The emblem's gold ring (or a notch on it), left of its middle (1170,
    // 530 from the top); inside it the taiji's light half or dark half.
    const testsupport::RGBA ring = shot.at(1170 - 48, 720 - 530);
    EXPECT_GT(ring.r, 200);
    EXPECT_GT(ring.g, 150);
    EXPECT_GT(ring.r, ring.b + 80);
    // Somewhere on the band's line of text, the tip's yellow (0xFCFF00).
    bool yellow = false;
    for (int x = 300; x < 980 && !yellow; ++x)
        for (int y = 720 - 670; y < 720 - 640 && !yellow; ++y) {
            const testsupport::RGBA p = shot.at(x, y);
            yellow = p.r > 200 && p.g > 200 && p.b < 80;
        }
    EXPECT_TRUE(yellow) << "no yellow tip on the band";
    // Outside the text the band is near black.
    const testsupport::RGBA band = shot.at(120, 720 - 655);
    EXPECT_LT(band.r + band.g + band.b, 60);
}

}  // namespace
