/*
 * Checks how a nine-slice sprite cuts its image, stretches the slices and rebuilds them, using a
 * 30 x 30 image whose nine cells differ in colour. The fixture makes the texture and registers it
 * as the frame "nine", from which most tests create their sprite. Some tests read slice sizes,
 * scales and positions directly; others render the scene and compare single pixels with cell(),
 * which shows which part of the image landed where. Layout results are read after a step, once the
 * content size is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using engine::ui::Scale9Sprite;
using testsupport::kBlack;
using testsupport::RGBA;
using Slice = Scale9Sprite::Slice;

namespace {

RGBA rgba(const Color4B& c) { return RGBA{c.r, c.g, c.b, c.a}; }

// A 30 x 30 image of nine 10 x 10 cells, each its own colour.
class Scale9SpriteTest : public uitest::UITest {
protected:
    Scale9SpriteTest() {
        // The fixture's keep() holds the reference, so the raw pointer in grid_ stays valid for
        // the length of the test.
        grid_ = keep(uitest::pixelTexture(30, 30, uitest::gridPixels(10, 3, 3, uitest::nineColors())));
        uitest::addFrame("nine", grid_);
    }
    // The colour of grid cell (column, row from the top).
    static RGBA cell(int column, int row) { return rgba(uitest::nineColors()[size_t(row * 3 + column)]); }

    Texture2D* grid_ = nullptr;
};

TEST_F(Scale9SpriteTest, ZeroInsetsCutThirdsAndOnlyEdgesAndCentreStretch) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    for (int i = 0; i < 9; ++i) {
        Sprite* slice = s->getSlice(static_cast<Slice>(i));
        ASSERT_NE(slice, nullptr) << i;
        EXPECT_EQ(slice->getContentSize(), Size(10, 10)) << i;
    }
    s->setContentSize(Size(100, 50));
    scene_->addChild(s);
    step();
    // The corners take 10 points at either end, so the centre has 100 - 20 = 80 to fill with 10, a
    // scale of 8, and 50 - 20 = 30 upwards, a scale of 3. Edges stretch along one axis.
    EXPECT_FLOAT_EQ(s->getSlice(Slice::CENTER)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(s->getSlice(Slice::CENTER)->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(s->getSlice(Slice::TOP)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(s->getSlice(Slice::LEFT)->getScaleY(), 3.0f);
    for (Slice corner : {Slice::TOP_LEFT, Slice::TOP_RIGHT, Slice::BOTTOM_LEFT, Slice::BOTTOM_RIGHT}) {
        EXPECT_FLOAT_EQ(s->getSlice(corner)->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(s->getSlice(corner)->getScaleY(), 1.0f);
    }
}

TEST_F(Scale9SpriteTest, DrawnAtSeveralSizesTheCornersKeepTheirSize) {
    const Size sizes[] = {Size(30, 30), Size(100, 50), Size(240, 120), Size(40, 200)};
    Node* holder = Node::create();
    scene_->addChild(holder);
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.width)) + " x " + std::to_string(int(size.height)));
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(Vec2(100, 100));
        s->setContentSize(size);
        // The sprite of the previous size has to go first, or its pixels would show around a
        // smaller one.
        holder->removeAllChildren();
        holder->addChild(s);
        step();
        render();
        const int l = 100, b = 100, r = 100 + int(size.width), t = 100 + int(size.height);
        // For 100 x 50 the box is 100..200 x 100..150 and its middle (150, 125).
        const int mx = (l + r) / 2, my = (b + t) / 2;
        EXPECT_EQ(pixel(l + 5, t - 5), cell(0, 0));
        EXPECT_EQ(pixel(r - 5, t - 5), cell(2, 0));
        EXPECT_EQ(pixel(l + 5, b + 5), cell(0, 2));
        EXPECT_EQ(pixel(r - 5, b + 5), cell(2, 2));
        EXPECT_EQ(pixel(mx, t - 5), cell(1, 0));
        EXPECT_EQ(pixel(mx, b + 5), cell(1, 2));
        EXPECT_EQ(pixel(l + 5, my), cell(0, 1));
        EXPECT_EQ(pixel(r - 5, my), cell(2, 1));
        EXPECT_EQ(pixel(mx, my), cell(1, 1));
        // Corners are 10 x 10 whatever the size. (Next to them, stretched
        // texels blend with the corner's: linear filtering.)
        EXPECT_EQ(pixel(l + 9, t - 9), cell(0, 0));
        // Pixel r - 10 is the first column of the right corner, and b + 9 the last row of the
        // bottom one.
        EXPECT_EQ(pixel(r - 10, b + 9), cell(2, 2));
        EXPECT_EQ(pixel(l - 2, my), kBlack);
        EXPECT_EQ(pixel(r + 1, my), kBlack);
    }
}

TEST_F(Scale9SpriteTest, InsetsThatLeaveNoRightColumnMakeNoRightSlices) {
    // Left 10 plus centre 20 uses up the width of 30, so the right inset is 0 and the three slices
    // of that column are not made.
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(grid_, Rect(0, 0, 30, 30)), Rect(10, 10, 20, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSlice(Slice::RIGHT), nullptr);
    EXPECT_EQ(s->getSlice(Slice::TOP_RIGHT), nullptr);
    EXPECT_EQ(s->getSlice(Slice::BOTTOM_RIGHT), nullptr);
    EXPECT_NE(s->getSlice(Slice::CENTER), nullptr);
    EXPECT_EQ(s->getSlice(Slice::CENTER)->getContentSize(), Size(20, 10));
    EXPECT_FLOAT_EQ(s->getInsetRight(), 0.0f);
}

TEST_F(Scale9SpriteTest, AnEmptyCentreStretchesNothing) {
    // Left and top insets with no centre: nothing is left to stretch, and
    // the layout must not divide by the empty centre.
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    s->setCapInsets(Rect(10, 10, 0, 0));
    s->setContentSize(Size(100, 50));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(100, 100));
    scene_->addChild(s);
    step();
    for (int i = 0; i < 9; ++i) {
        Sprite* slice = s->getSlice(static_cast<Slice>(i));
        // Slices with no width or no height are null here, so the loop checks just those that
        // exist.
        if (!slice) continue;
        EXPECT_TRUE(std::isfinite(slice->getPositionX()) && std::isfinite(slice->getPositionY())) << i;
        EXPECT_TRUE(std::isfinite(slice->getScaleX()) && std::isfinite(slice->getScaleY())) << i;
    }
    EXPECT_EQ(s->getSlice(Slice::CENTER), nullptr);
    ASSERT_NE(s->getSlice(Slice::TOP_LEFT), nullptr);
    ASSERT_NE(s->getSlice(Slice::BOTTOM_RIGHT), nullptr);
    // The corners meet: top-left 10 x 10, bottom-right 20 x 20, side by side.
    EXPECT_EQ(s->getSlice(Slice::TOP_LEFT)->getPosition(), Vec2(10, 20));
    EXPECT_EQ(s->getSlice(Slice::BOTTOM_RIGHT)->getPosition(), Vec2(10, 20));
    render();
    EXPECT_EQ(pixel(105, 125), cell(0, 0));
    // The bottom-right slice holds the image from column 1 and row 1 on, so its upper left part
    // shows the image's middle cell. Nothing is stretched, and the drawing stays 30 x 30 inside
    // the 100 x 50 content size.
    EXPECT_EQ(pixel(115, 115), cell(1, 1));
    EXPECT_EQ(pixel(125, 105), cell(2, 2));
}

TEST_F(Scale9SpriteTest, NineSliceModeOffShowsTheWholeImageUnscaled) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    s->setCapInsets(Rect(5, 5, 20, 20));
    s->setContentSize(Size(100, 60));
    s->setPosition(Vec2(300, 300));  // anchor (0.5, 0.5): 250..350 x 270..330
    scene_->addChild(s);
    // Switching the mode off drops the slices but keeps the insets, which come back when it is
    // switched on again below.
    s->setScale9Enabled(false);
    EXPECT_EQ(s->getSlice(Slice::CENTER), nullptr);
    step();
    render();
    // The 30 x 30 image at content size x anchor: centred, 285..315 x 285..315.
    EXPECT_EQ(pixel(288, 312), cell(0, 0));
    EXPECT_EQ(pixel(300, 300), cell(1, 1));
    EXPECT_EQ(pixel(312, 288), cell(2, 2));
    // This point lies within the content box of 250..350 but left of the unscaled image, so the
    // background shows.
    EXPECT_EQ(pixel(280, 300), kBlack);

    s->setScale9Enabled(true);
    ASSERT_NE(s->getSlice(Slice::CENTER), nullptr);
    EXPECT_EQ(s->getSlice(Slice::CENTER)->getContentSize(), Size(20, 20));  // the last insets
    EXPECT_EQ(s->getCapInsets(), Rect(5, 5, 20, 20));
    // Rebuilding takes the image's own size again.
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    // The rebuild set the size back to 30 x 30, so it must be given again before the corner can be
    // found at the edge of the larger box.
    s->setContentSize(Size(100, 60));
    render();
    EXPECT_EQ(pixel(252, 328), cell(0, 0));
}

TEST_F(Scale9SpriteTest, ASizeBelowTheCornersGivesNegativeScales) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    s->setContentSize(Size(10, 10));
    scene_->addChild(s);
    step();
    // The corners need 20 of the 10 points, which leaves 10 - 20 = -10 for a centre of 10: a scale
    // of -1. The result is not clamped to zero.
    EXPECT_FLOAT_EQ(s->getSlice(Slice::CENTER)->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(s->getSlice(Slice::CENTER)->getScaleY(), -1.0f);
}

TEST_F(Scale9SpriteTest, ColourTintsEverySlice) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(100);
    // The sprite has no parent, so the displayed values are its own, passed on to the slices
    // without a step.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s->getSlice(static_cast<Slice>(i))->getDisplayedColor(), Color3B(255, 128, 0)) << i;
        EXPECT_EQ(s->getSlice(static_cast<Slice>(i))->getDisplayedOpacity(), 100) << i;
    }
    // New slices after new insets take the same colour.
    s->setCapInsets(Rect(8, 8, 14, 14));
    EXPECT_EQ(s->getSlice(Slice::CENTER)->getDisplayedColor(), Color3B(255, 128, 0));
    EXPECT_EQ(s->getColor(), Color3B(255, 128, 0));
}

TEST_F(Scale9SpriteTest, InsetsFlipsAndFailures) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("nine");
    s->setCapInsets(Rect(4, 6, 12, 10));
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 4.0f);
    EXPECT_FLOAT_EQ(s->getInsetTop(), 6.0f);
    // The insets name the centre rectangle, and right and bottom are what remains of the image: 30
    // - 4 - 12 = 14 and 30 - 6 - 10 = 14.
    EXPECT_FLOAT_EQ(s->getInsetRight(), 14.0f);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 14.0f);
    s->setFlippedX(true);
    EXPECT_TRUE(s->isFlippedX());
    // A flip shows up in the X scale, so code that reads the scale sees the sign change.
    EXPECT_FLOAT_EQ(s->getScaleX(), -1.0f);

    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    // Unlike an unknown frame name, which gives null, a file that can't be loaded still gives an
    // object, with no inner sprite and zero size.
    Scale9Sprite* empty = Scale9Sprite::create("no/such/file.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSprite(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
}

}  // namespace
