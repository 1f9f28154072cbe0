// The store's and the offers' screens as the gallery draws them on the demo
// data, against their golden images, with probe pixels of what each must
// show.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScreenGolden.h"

namespace {

using testsupport::RGBA;

// Compares each store and offer screen with its golden image, then probes single pixels of the
// same drawing, so a failure names the part that is wrong. draw() fills shot_ and at() reads it,
// so a draw must come before its probes. ASSERT_TRUE around draw() ends the test on a mismatch,
// before any probe runs.
class StoreGolden : public ::testing::Test {
protected:
    // A later draw in the same test reuses shot_, so probes after it see only the newer screen.
    bool draw(const std::string& name) { return testsupport::matchesScreenGolden("store/" + name, 2, &shot_); }
    // The pixel of column x, row `top` from the top (as the forms count).
    RGBA at(int x, int top) const { return shot_.at(x, 719 - top); }
    // Gold and red cannot both hold: gold needs green above 120, red needs it below 110.
    static bool gold(RGBA p) { return p.r > 180 && p.g > 120 && p.b < 110; }
    // Green is not looked at, and a near-black pixel such as (50, 50, 50) is both grey and dark.
    static bool grey(RGBA p) { return p.r < 170 && std::abs(p.r - p.b) < 40; }
    static bool red(RGBA p) { return p.r > 170 && p.g < 110 && p.b < 110; }
    static bool dark(RGBA p) { return p.r < 90 && p.g < 90 && p.b < 90; }
    // Compares blue with red alone, so shaded parts of a drawing still pass: (20, 60, 70) is blue,
    // (40, 60, 70) is not.
    static bool blue(RGBA p) { return p.b > p.r + 40; }
    static bool green(RGBA p) { return p.g > p.r + 40 && p.g > p.b + 20; }

    // Rows count from the bottom here, which is why at() flips them: top 75 reads row 644, top 0
    // reads row 719.
    testsupport::ScreenShot shot_;
};

TEST_F(StoreGolden, TheGiftPacksTab) {
    ASSERT_TRUE(draw("store_gifts"));
    EXPECT_TRUE(gold(at(250, 75))) << "tab 0 shown";
    EXPECT_TRUE(grey(at(450, 75))) << "tab 1 not";
    EXPECT_TRUE(red(at(320, 250))) << "the value pack's red box";
    EXPECT_TRUE(red(at(462, 158))) << "its corner badge";
}

// Probes the same two tab points as the gift packs test with the results swapped, so a selection
// that does not move fails one of them.
TEST_F(StoreGolden, TheShopTab) {
    ASSERT_TRUE(draw("store_shop"));
    EXPECT_TRUE(gold(at(450, 75)));
    EXPECT_TRUE(grey(at(250, 75)));
    EXPECT_TRUE(gold(at(400, 250))) << "a buy button";
}

TEST_F(StoreGolden, TheIngotPacksTab) {
    ASSERT_TRUE(draw("store_ingots"));
    EXPECT_TRUE(gold(at(650, 75))) << "tab 2, pack mode 1";
    EXPECT_TRUE(gold(at(330, 230))) << "the sixty ingots";
}

TEST_F(StoreGolden, TheGiftPackPopUp) {
    ASSERT_TRUE(draw("gift_pack"));
    EXPECT_TRUE(red(at(570, 590))) << "buy";
    EXPECT_TRUE(gold(at(345, 190))) << "the deluxe pack's gold box";
}

// The two gifts share one buy button point; only the ribbon point at (640, 135) tells them apart.
TEST_F(StoreGolden, TheNewbieAndFirstTopUpGifts) {
    ASSERT_TRUE(draw("newbie_gift"));
    EXPECT_TRUE(gold(at(640, 135))) << "its ribbon";
    EXPECT_TRUE(red(at(570, 540)));
    ASSERT_TRUE(draw("first_top_up"));
    EXPECT_FALSE(gold(at(640, 135))) << "no ribbon";
    EXPECT_TRUE(red(at(570, 540)));
}

TEST_F(StoreGolden, ThePowerUpScreen) {
    ASSERT_TRUE(draw("power_up"));
    const RGBA gift = at(390, 203), store = at(640, 203), lottery = at(890, 203);
    EXPECT_TRUE(gift.r > 170 && gift.b > 100 && gift.g < 120) << "the first-purchase gift's pink";
    EXPECT_TRUE(gold(store));
    EXPECT_TRUE(lottery.b > 150 && lottery.r < 150) << "the lottery's blue";
}

TEST_F(StoreGolden, ThePropsAndTheRechargeGift) {
    ASSERT_TRUE(draw("props"));
    EXPECT_TRUE(green(at(365, 275))) << "the pill jar";
    EXPECT_TRUE(red(at(570, 540)));
    ASSERT_TRUE(draw("recharge_gift"));
    EXPECT_TRUE(gold(at(360, 285))) << "the gold gift box";
}

TEST_F(StoreGolden, TheGodFights) {
    ASSERT_TRUE(draw("god_fight"));
    EXPECT_TRUE(blue(at(340, 330))) << "the guardian";
    EXPECT_TRUE(grey(at(640, 330))) << "the chief";
    EXPECT_TRUE(dark(at(940, 330))) << "no third card";
}

TEST_F(StoreGolden, TheFirstPurchaseGift) {
    ASSERT_TRUE(draw("first_gift"));
    // Only blue against green is compared, so the exact shade of the boxes is left to the golden
    // image.
    for (int x : {150, 710}) EXPECT_GT(at(x, 600).b, at(x, 600).g) << "box at " << x;
    EXPECT_TRUE(blue(at(358, 308))) << "the swordsman's coat, at his own size";
}

TEST_F(StoreGolden, TheOutfitWithItsSetAndWithout) {
    ASSERT_TRUE(draw("outfit"));
    EXPECT_TRUE(gold(at(1015, 140))) << "a piece's buy button";
    EXPECT_TRUE(blue(at(316, 340))) << "the swordsman, at his own size";
    ASSERT_TRUE(draw("outfit_empty"));
    EXPECT_TRUE(dark(at(1015, 140))) << "no piece";
    EXPECT_FALSE(dark(at(186, 310))) << "the arrows stay";
}

TEST_F(StoreGolden, TheRelic) {
    ASSERT_TRUE(draw("relic"));
    EXPECT_TRUE(red(at(745, 596))) << "take";
    // All three channels must be high, which rules out gold, whose blue stays below 110.
    const RGBA blade = at(660, 240);
    EXPECT_TRUE(blade.r > 170 && blade.g > 170 && blade.b > 170) << "the relic's bright blade";
}

// The corner pixel of the same shot serves as the background colour, so no fixed colour is
// assumed.
TEST_F(StoreGolden, TheLotteryShowsNothing) {
    ASSERT_TRUE(draw("lottery"));
    EXPECT_EQ(at(640, 360), at(10, 10));
    EXPECT_EQ(at(1000, 600), at(10, 10));
}

}  // namespace
