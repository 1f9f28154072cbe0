// The skill screen and the soul screens as the gallery draws them on the
// demo data and its fixture game, against their golden images, with probe
// pixels for what each must show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/ScreenGolden.h"

namespace {

using testsupport::RGBA;

// The blue limit keeps white from passing as gold: a pixel of 255, 200, 60 is gold, while 255,
// 255, 255 fails on blue alone.
bool gold(const RGBA& p) { return p.r > 200 && p.g > 160 && p.b < 120; }
// Red must lie between 51 and 139 and blue within 29 of it, so 100, 100, 120 passes with a
// difference of 20. The range keeps near-black backgrounds and bright whites out.
bool grey(const RGBA& p) { return p.r < 140 && p.r > 50 && std::abs(int(p.r) - int(p.b)) < 30; }
bool white(const RGBA& p) { return p.r > 230 && p.g > 230 && p.b > 230; }

// Points from the top left, as the picture reads.
RGBA at(const testsupport::ScreenShot& shot, int x, int y) { return shot.at(x, 720 - y); }

TEST(SoulGolden, TheSkillScreen) {
    testsupport::ScreenShot shot;
    // A mismatch ends the test here, so the probes below read only a picture that was drawn and
    // matched. They say in words which part of the screen is wrong when a golden image is renewed
    // with a fault in it.
    ASSERT_TRUE(testsupport::matchesScreenGolden("bag/skills", 2, &shot));
    EXPECT_TRUE(gold(at(shot, 154, 140))) << "the chosen cleave's selected frame";
    EXPECT_TRUE(gold(at(shot, 233, 101))) << "the cleave's slot mark";
    EXPECT_TRUE(white(at(shot, 198, 187))) << "the cleave's \"满\"";
    const RGBA cloth = at(shot, 750, 140);
    // Blue has to lead red by more than 80, so a red of 60 needs a blue of at least 141; a neutral
    // pixel of any brightness fails.
    EXPECT_GT(cloth.b, cloth.r + 80) << "the swordsman's portrait, in his figure's blue";
    const RGBA hint = at(shot, 1160, 486);
    EXPECT_GT(hint.r, 150);
    EXPECT_LT(hint.b, 90) << "the hint stands in for level-up at the maximum";
}

TEST(SoulGolden, TheSoulCards) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("bag/soul", 2, &shot));
    EXPECT_TRUE(gold(at(shot, 280, 489))) << "the tiger's fifth star";
    EXPECT_TRUE(grey(at(shot, 640, 489))) << "the wolf's third star, not reached";
    EXPECT_TRUE(white(at(shot, 384, 170))) << "the tiger's in-battle mark";
    EXPECT_TRUE(gold(at(shot, 610, 563))) << "the first page's mark";
    EXPECT_TRUE(grey(at(shot, 640, 563))) << "the second page's mark";
    EXPECT_TRUE(white(at(shot, 440, 614))) << "details";
    EXPECT_TRUE(grey(at(shot, 840, 614))) << "leave battle";
    // Only an upper bound on green is asked, which a bright button, white or gold, at this point
    // would exceed.
    const RGBA middle = at(shot, 640, 614);
    EXPECT_LT(middle.g, 60) << "neither buy nor compose for a fighter";
}

TEST(SoulGolden, TheTigersDetails) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("bag/soul-details", 2, &shot));
    EXPECT_TRUE(gold(at(shot, 150, 473))) << "the card copy's first star";
    EXPECT_TRUE(white(at(shot, 560, 625))) << "level up";
    EXPECT_TRUE(gold(at(shot, 720, 625))) << "evolution";
    EXPECT_TRUE(white(at(shot, 880, 625))) << "fight";
}

TEST(SoulGolden, TheWolfsEvolution) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("bag/evolution", 2, &shot));
    EXPECT_TRUE(gold(at(shot, 520, 246))) << "stage 1 reached";
    EXPECT_TRUE(gold(at(shot, 570, 246))) << "stage 2 reached";
    EXPECT_TRUE(grey(at(shot, 620, 246))) << "stage 3 ahead";
    // The upper bound on red proves the dimming: the same point undimmed may be any brighter
    // colour of the details.
    const RGBA veiled = at(shot, 100, 400);
    EXPECT_LT(veiled.r, 40) << "the details dimmed beneath";
}

}  // namespace
