/*
 * Pins the markup that the wiki builders return by comparing whole strings, so a renamed key, a
 * changed key order or a different number format fails here.
 */
#include "game/Game/Goods/GoodsWikiUnits.h"

#include <gtest/gtest.h>

namespace {

using namespace tw::goodswiki;

TEST(GoodsWikiUnits, EveryBuilderWritesEverySetting) {
    // The colour is written in decimal, so 0xffffff reads 16777215. The fourth argument, true
    // here, appends the closing [absLF ] unit.
    EXPECT_EQ(makeWikiText("abc", 20, 0xffffff, true, 0, false),
              "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> abc][absLF ]");
    // 0x0096ff is 150 * 256 + 255 = 38655, and anchor 2 becomes M.
    EXPECT_EQ(makeWikiText("x", 30, 0x0096ff, false, 2, true), "[text<font-size:30;font-color:38655;anchor:M;isrltLF:T> x]");
    // A scale of 1.0f is written as 1, with no trailing zeros.
    EXPECT_EQ(makeWikiImage("xian.png", true, true, 0, false, false, true, 1.0f),
              "[image<anchor:L;BgDown:T;isBg:F;isrltLF:F;isFill:T;scale:1> xian.png][absLF ]");
    EXPECT_EQ(makeWikiImage("a.png", false, false, 1, true, true, false, 0.5f),
              "[image<anchor:R;BgDown:F;isBg:T;isrltLF:T;isFill:F;scale:0.5> a.png]");
    // isHold stays a number, unlike the T and F flags.
    EXPECT_EQ(makeWikiAnimation(10, 19, false, 2, false, true, 1, true, 1.0f, 3, 0),
              "[animationID<actionID:19;anchor:M;isrltLF:F;isBg:T;aniType:1;BgDown:T;scale:1;sqId:3;isHold:0> 10]");
    EXPECT_EQ(makeWikiAnimation(20, 7, true, 0, false, false, 0, true, 0.3f, 0, 1),
              "[animationID<actionID:7;anchor:L;isrltLF:F;isBg:F;aniType:0;BgDown:T;scale:0.3;sqId:0;isHold:1> 20]"
              "[absLF ]");
    EXPECT_EQ(makeWikiIndent(20), "[indent<width:20> ]");
    EXPECT_EQ(makeWikiLF(-5), "[LF<height:-5> ]");
    EXPECT_STREQ(wikiAbsLF(), "[absLF ]");
    EXPECT_STREQ(wikiRltLFO(), "[rltLFO ]");
    EXPECT_STREQ(wikiRltLFn(), "[rltLFn ]");
    EXPECT_STREQ(wikiRltLFE(), "[rltLFE ]");
    EXPECT_STREQ(wikiScrollO(), "[scrollO ]");
    EXPECT_STREQ(wikiScrollE(), "[scrollE ]");
}

// Anchor 1 gives R and 2 gives M; 3 and -1 fall back to L instead of failing.
TEST(GoodsWikiUnits, AnchorsOtherThanRightAndMiddleAreLeft) {
    for (int anchor : {3, -1, 0})
        EXPECT_EQ(makeWikiText("t", 1, 0, false, anchor, false), "[text<font-size:1;font-color:0;anchor:L;isrltLF:F> t]")
            << anchor;
}

}  // namespace
