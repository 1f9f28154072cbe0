// The fight HUD as the gallery draws it on the demo data, against its
// golden images, with probe pixels for what each hero's HUD must show.
#include <gtest/gtest.h>

#include "tests/support/ScreenGolden.h"

namespace {

using testsupport::RGBA;

// The swordsman with a boss struck and a combo running: the red HP bar, the
// boss's yellow layer, the orange combo banner, his blue special button.
TEST(HudGolden, TheSwordsmansPadPanelBossBarAndCombo) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/hud", 2, &shot));
    const RGBA hp = shot.at(160, 720 - 38);
    EXPECT_GT(hp.r, 200);
    EXPECT_LT(hp.g, 60);
    const RGBA boss = shot.at(600, 720 - 46);
    EXPECT_GT(boss.r, 200);
    EXPECT_GT(boss.g, 200);
    EXPECT_LT(boss.b, 80);
    const RGBA combo = shot.at(1120, 720 - 220);
    EXPECT_GT(combo.r, combo.g);
    EXPECT_GT(combo.g, combo.b);
    const RGBA special = shot.at(1052, 720 - 525);
    EXPECT_GT(special.b, special.r);
    // No beads on his panel: the energy bar's blue there.
    const RGBA energy = shot.at(154, 720 - 60);
    EXPECT_GT(energy.b, 150);
    EXPECT_LT(energy.r, 60);
    // His portrait as his figure: blond hair, a blue coat.
    const RGBA hair = shot.at(68, 720 - 40);
    EXPECT_GT(hair.r, 150);
    EXPECT_GT(hair.g, 150);
    EXPECT_LT(hair.b, 100);
    const RGBA coat = shot.at(60, 720 - 110);
    EXPECT_GT(coat.b, coat.r + 80);
}

// The mage with 4 MP: four beads lit and the fifth socket empty, all in the
// panel's second trough, her purple special button, no boss bar.
TEST(HudGolden, TheMagesBeadsAndSpecialButton) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("world/hud_mage", 2, &shot));
    for (int bead = 0; bead < 4; ++bead) {
        const RGBA lit = shot.at(154 + 50 * bead, 720 - 60);
        EXPECT_GT(lit.b, 180) << "bead " << bead + 1;
        EXPECT_GT(lit.g, 140) << "bead " << bead + 1;
    }
    const RGBA empty = shot.at(354, 720 - 62);
    EXPECT_LT(empty.b, 120) << "the fifth socket";
    const RGBA special = shot.at(1052, 720 - 525);
    EXPECT_GT(special.r, special.g);
    EXPECT_GT(special.b, special.g);
    const RGBA noBoss = shot.at(600, 720 - 46);
    EXPECT_LT(noBoss.r, 80);
    // Her portrait as her figure: white hair, a purple robe.
    const RGBA hair = shot.at(68, 720 - 40);
    EXPECT_GT(hair.r, 200);
    EXPECT_GT(hair.g, 200);
    EXPECT_GT(hair.b, 200);
    const RGBA robe = shot.at(60, 720 - 110);
    EXPECT_GT(robe.r, robe.g + 40);
    EXPECT_GT(robe.b, robe.g + 60);
}

}  // namespace
