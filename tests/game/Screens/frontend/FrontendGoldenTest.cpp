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
    EXPECT_GT(start.r, 120) << "the start button's gold";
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
// A chosen slot's card rim, brighter than every other card's.
bool isChosenGold(const testsupport::RGBA& p) { return p.r > 240 && p.g > 190 && p.b < 90; }

TEST(FrontendGolden, SaveSlotsOfANewInstallation) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_empty", 2, &shot));
    EXPECT_TRUE(isGold(shot.at(220, 400))) << "slot 0: the empty slot's plus";
    EXPECT_TRUE(isGold(shot.at(694, 400))) << "slot 1: its lock's rim";
    EXPECT_TRUE(isGold(shot.at(1114, 400))) << "slot 2: its lock's rim";
    // Restore is drawn as delete is, as large: the same plate from x 855
    // to 995 as delete's from 700 to 840.
    for (int left : {700, 855}) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(testsupport::near(shot.at(left + 8, 84), 75, 137, 125, 4)) << "its plate inside its left edge";
        EXPECT_TRUE(testsupport::near(shot.at(left + 132, 84), 75, 137, 125, 4)) << "inside its right edge";
        EXPECT_EQ(shot.at(left - 4, 84), testsupport::kBlack);
        EXPECT_EQ(shot.at(left + 144, 84), testsupport::kBlack);
    }
}

// A used slot stands on a card as an empty one does, its rim gold when it
// is the chosen one; a damaged slot's card has no portrait.
TEST(FrontendGolden, SaveSlotsUsedDamagedAndLocked) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_used", 2, &shot));
    EXPECT_TRUE(isChosenGold(shot.at(44, 360))) << "slot 0 chosen: its card's rim";
    EXPECT_TRUE(isGold(shot.at(464, 360))) << "slot 1: its card's rim";
    EXPECT_FALSE(isChosenGold(shot.at(464, 360)));
    EXPECT_LT(lightPixels(shot, 580, 470, 700, 590), 10) << "slot 1: no portrait";
    EXPECT_GT(lightPixels(shot, 560, 435, 720, 465), 100) << "slot 1: the damaged line";
    EXPECT_FALSE(isGold(shot.at(694, 400))) << "slot 1 is open";
    EXPECT_TRUE(isGold(shot.at(1114, 400))) << "slot 2 is locked";
}

TEST(FrontendGolden, SaveSlotsWhileASlotUnlocks) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/save_slots_unlocking", 2, &shot));
    EXPECT_FALSE(isGold(shot.at(694, 400))) << "slot 1: its lock has gone, the effect plays";
    // The demo's pay keys include the restore (Itunes.include): one unlock
    // opens every slot.
    EXPECT_FALSE(isGold(shot.at(1114, 400))) << "slot 2 unlocks too";
}

TEST(FrontendGolden, TheHeroSelectionOpensOnTheSecondHero) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/hero_select", 2, &shot));
    const testsupport::RGBA torso = shot.at(560, 340);
    EXPECT_GT(torso.r, 90) << "the second hero's purple coat on the stand";
    EXPECT_GT(torso.b, 120);
    EXPECT_LT(torso.g, 90);
    // The dais's top runs through y 228; its front falls to y 194.
    const testsupport::RGBA boot = shot.at(548, 230), front = shot.at(548, 205);
    EXPECT_GT(boot.r, boot.b + 20) << "a brown boot on the dais's top";
    EXPECT_GE(front.b, front.r) << "the dais's front, no boot below its top";
}

TEST(FrontendGolden, TheThirdHeroIsRefusedWithAMessage) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/hero_closed", 2, &shot));
    EXPECT_GT(lightPixels(shot, 540, 390, 740, 420), 100) << "the kind-31 text in the box";
    EXPECT_TRUE(isGold(shot.at(600, 340))) << "its button";
}

// The program's clear colour, black, all over.
TEST(FrontendGolden, TheLoginSceneShowsNothing) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/login", 0, &shot));
    for (int x = 0; x < 1280; x += 160)
        for (int y = 0; y < 720; y += 120) EXPECT_EQ(shot.at(x, y), testsupport::kBlack) << x << "," << y;
}

// The boxes over the main menu hide its start and options buttons: their
// panel is the same colour over them as over the menu's black.
void expectThePanelHidesTheMenu(const testsupport::ScreenShot& shot) {
    const testsupport::RGBA overBlack = shot.at(320, 180);
    EXPECT_EQ(shot.at(640, 283), overBlack) << "over the start button";
    EXPECT_EQ(shot.at(600, 283), overBlack) << "over its word";
    EXPECT_EQ(shot.at(640, 190), overBlack) << "over the options button";
}

TEST(FrontendGolden, TheOptions) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/options", 2, &shot));
    expectThePanelHidesTheMenu(shot);
    // The settings of a new installation: effects, music and joystick
    // follow ticked, vibration not.
    const int rowY[4] = {469, 389, 309, 229};
    const bool ticked[4] = {true, true, true, false};
    for (int row = 0; row < 4; ++row) {
        const testsupport::RGBA p = shot.at(804, rowY[row]);
        EXPECT_EQ(p.g > 200 && p.r < 150, ticked[row]) << "row " << row;
    }
}

TEST(FrontendGolden, TheAboutBox) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/about", 2, &shot));
    EXPECT_GT(lightPixels(shot, 400, 200, 880, 520), 1000) << "the centred lines";
    expectThePanelHidesTheMenu(shot);
}

TEST(FrontendGolden, TheQuitBox) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/quit_box", 2, &shot));
    EXPECT_GT(lightPixels(shot, 440, 250, 840, 420), 200) << "the question and its two buttons";
}

TEST(FrontendGolden, TheHelp) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/help", 2, &shot));
    const testsupport::RGBA top = shot.at(320, 720 - 176);
    EXPECT_GT(top.r, 120) << "the top entry's highlight";
    // The text area runs from y 520 down to 150, x 570 to 950: the text
    // starts at its top, and nothing of it lies below the area.
    EXPECT_GT(lightPixels(shot, 570, 464, 950, 520), 300) << "the first lines at the top";
    EXPECT_EQ(lightPixels(shot, 570, 126, 970, 150), 0) << "below the area, above the panel's rim";
    expectThePanelHidesTheMenu(shot);
}

TEST(FrontendGolden, TheSuitDisplay) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::matchesScreenGolden("frontend/suit_display", 2, &shot));
    EXPECT_GT(lightPixels(shot, 310, 180, 520, 220), 50) << "the first suit's name";
    // The hero on the stand behind the panel does not show through.
    const testsupport::RGBA overBlack = shot.at(320, 180);
    EXPECT_EQ(shot.at(560, 320), overBlack) << "over the hero's coat";
}

// Drawn through the program's own scene, the first suit's box holds its
// figure.
TEST(FrontendGolden, TheSuitDisplaysFigure) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::drawScreen("suit_display", shot));
    // The swordsman's figure (animation 22, action 10) stands in the box.
    int coat = 0, helm = 0;
    for (int x = 395; x < 435; ++x)
        for (int y = 320; y < 430; ++y) {
            const testsupport::RGBA p = shot.at(x, y);
            coat += p.b > 150 && p.r < 100;
            helm += p.r > 150 && p.g > 150 && p.b < 90;
        }
    EXPECT_GT(coat, 100) << "the figure's coat";
    EXPECT_GT(helm, 50) << "the figure's helm";
}

}  // namespace
