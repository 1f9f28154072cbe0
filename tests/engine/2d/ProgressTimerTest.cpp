/*
 * Checks the vertices and the pixels that a ProgressTimer produces around a plain white sprite. A
 * test builds the timer, picks type, midpoint, direction or change rate, then sets the percentage,
 * which is the step that creates the vertices. Geometry is compared through alpha(), and after
 * render() single pixels are sampled with lit() and dark() at points chosen just inside or outside
 * the expected shape. Pixel y grows upwards, so a larger y lies nearer the top of the image.
 */
#include <gtest/gtest.h>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SceneTest.h"

using namespace engine;
using testsupport::near;

namespace {

// A 100 x 100 white image centred at (640, 360): it spans 590..690 by 310..410.
class ProgressTimerTest : public testsupport::SceneTest {
protected:
    // The percentage is left unset, so the timer has no vertex data yet. A test must call
    // setPercentage before it uses alpha(), which indexes the vertex array without a null check.
    ProgressTimer* timer(bool rotated = false) {
        Texture2D* t = texture(100, 100, Color4B(255, 255, 255, 255));
        Sprite* sprite = Sprite::createWithTexture(t, Rect(0, 0, 100, 100), rotated);
        ProgressTimer* p = ProgressTimer::create(sprite);
        p->setPosition(640, 360);
        scene_->addChild(p);
        return p;
    }
    // Alpha point of vertex i in unit-square coordinates of the image.
    static Vec2 alpha(const ProgressTimer* p, int i) {
        // Vertex positions are in points from the image's lower left corner, and 100 is the side
        // length: (100, 50) becomes (1, 0.5).
        const Vec2 v = p->getVertexData()[i].vertices;
        return Vec2(v.x / 100.0f, v.y / 100.0f);
    }
    ::testing::AssertionResult lit(int x, int y) { return near(pixel(x, y), 255, 255, 255); }
    ::testing::AssertionResult dark(int x, int y) { return near(pixel(x, y), 0, 0, 0); }
};

TEST_F(ProgressTimerTest, DefaultsAndNothingDrawnBeforeAPercentage) {
    ProgressTimer* p = timer();
    EXPECT_EQ(p->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(p->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(p->getBarChangeRate(), Vec2(1, 1));
    EXPECT_EQ(p->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(p->getContentSize(), Size(100, 100));
    EXPECT_EQ(p->getVertexData(), nullptr);
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
    EXPECT_TRUE(dark(640, 360));

    // Each component is clamped to 0..1 separately, so -1 becomes 0 and 2 becomes 1.
    p->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(p->getMidpoint(), Vec2(0, 1));
}

TEST_F(ProgressTimerTest, RadialQuarterSweepsFromTwelveToThree) {
    ProgressTimer* p = timer();
    p->setPercentage(25);
    ASSERT_EQ(p->getVertexCount(), 4);
    // Fan order: centre, start at the top middle, the corner passed on the way, then the point
    // where the sweep ends. At 25% the sweep is 90 degrees, which meets the right edge at half
    // height.
    const Vec2 want[4] = {Vec2(0.5f, 0.5f), Vec2(0.5f, 1), Vec2(1, 1), Vec2(1, 0.5f)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(alpha(p, i).x, want[i].x, 1e-5) << i;
        EXPECT_NEAR(alpha(p, i).y, want[i].y, 1e-5) << i;
    }
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    // The samples lie 25 pixels from the centre along both axes, one in each quadrant. The top
    // right one alone is swept.
    EXPECT_TRUE(lit(665, 385));
    EXPECT_TRUE(dark(615, 385));
    EXPECT_TRUE(dark(665, 335));
    EXPECT_TRUE(dark(615, 335));
}

TEST_F(ProgressTimerTest, RadialAtSeveralPercentages) {
    ProgressTimer* p = timer();
    p->setPercentage(75);
    render();
    EXPECT_TRUE(lit(665, 385));
    EXPECT_TRUE(lit(665, 335));
    EXPECT_TRUE(lit(615, 335));
    EXPECT_TRUE(dark(615, 385));

    p->setPercentage(100);
    // Seven is the centre, the start, four corners and the end point, which is back at the top
    // middle.
    EXPECT_EQ(p->getVertexCount(), 7);
    render();
    for (auto [x, y] : {std::pair{595, 315}, {685, 405}, {615, 385}}) EXPECT_TRUE(lit(x, y)) << x << "," << y;
    // Two pixels left of the image's edge at 590, so the full fan must not spill over.
    EXPECT_TRUE(dark(588, 360));

    p->setPercentage(0);
    // Centre, start and end remain, but start and end coincide, so the triangle has no area.
    EXPECT_EQ(p->getVertexCount(), 3);
    render();
    EXPECT_TRUE(dark(665, 385));

    // Out of range values are clamped; a repeat of the same request rebuilds again.
    p->setPercentage(150);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->getVertexCount(), 7);
}

TEST_F(ProgressTimerTest, ReverseRadialSweepsAnticlockwise) {
    ProgressTimer* p = timer();
    p->setReverseProgress(true);
    p->setPercentage(25);
    ASSERT_EQ(p->getVertexCount(), 4);
    // Mirror image of the clockwise case: the sweep passes the top left corner and ends at the
    // middle of the left edge.
    EXPECT_NEAR(alpha(p, 2).x, 0, 1e-5);
    EXPECT_NEAR(alpha(p, 2).y, 1, 1e-5);
    EXPECT_NEAR(alpha(p, 3).x, 0, 1e-5);
    EXPECT_NEAR(alpha(p, 3).y, 0.5f, 1e-5);
    render();
    EXPECT_TRUE(lit(615, 385));
    EXPECT_TRUE(dark(665, 385));
}

TEST_F(ProgressTimerTest, BarsGrowFromTheirMidpoint) {
    ProgressTimer* p = timer();
    p->setType(ProgressTimer::Type::BAR);
    // A change rate of (1, 0) ties the width to the percentage and keeps the full height. With
    // midpoint x at 0 the left edge stays put, so 30% ends at 590 + 30 = 620, between the samples
    // at 618 and 622.
    p->setBarChangeRate(Vec2(1, 0));
    p->setMidpoint(Vec2(0, 0.5f));
    p->setPercentage(30);
    ASSERT_EQ(p->getVertexCount(), 4);
    EXPECT_NEAR(alpha(p, 2).x, 0.3f, 1e-5);  // (max.x, max.y)
    EXPECT_NEAR(alpha(p, 2).y, 1.0f, 1e-5);
    render();
    EXPECT_TRUE(lit(600, 315));
    EXPECT_TRUE(lit(618, 405));
    EXPECT_TRUE(dark(622, 360));

    // A centred half bar: the middle half of the width.
    p->setMidpoint(Vec2(0.5f, 0.5f));
    // Half the width around the centre is 0.25..0.75, or 615..665 on screen; the samples sit two
    // or three pixels either side of those limits.
    p->setPercentage(50);
    render();
    EXPECT_TRUE(dark(612, 360));
    EXPECT_TRUE(lit(617, 360));
    EXPECT_TRUE(lit(662, 360));
    EXPECT_TRUE(dark(667, 360));
}

TEST_F(ProgressTimerTest, ReversedBarShowsBothSidesWithTwoStrips) {
    ProgressTimer* p = timer();
    p->setType(ProgressTimer::Type::BAR);
    p->setBarChangeRate(Vec2(1, 0));
    p->setReverseProgress(true);
    p->setPercentage(50);
    // Reversed, the middle half is what is missing. The rest is two separate strips, 590..615 and
    // 665..690, with four vertices and one batch each.
    ASSERT_EQ(p->getVertexCount(), 8);
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 8u);
    EXPECT_TRUE(lit(600, 360));
    EXPECT_TRUE(dark(640, 360));
    EXPECT_TRUE(lit(680, 360));
}

TEST_F(ProgressTimerTest, ColourAndOpacityGoThroughTheSprite) {
    ProgressTimer* p = timer();
    p->setPercentage(100);
    // The vertices already exist from setPercentage, so the new colour has to reach them without
    // another percentage change.
    p->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(p->getSprite()->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(p->getColor(), Color3B(255, 0, 0));
    render();
    EXPECT_TRUE(near(pixel(640, 360), 255, 0, 0));
    p->setOpacity(0);
    EXPECT_EQ(p->getOpacity(), 0);
    render();
    EXPECT_TRUE(dark(640, 360));
}

TEST_F(ProgressTimerTest, RotatedFrameSwapsTextureAxes) {
    ProgressTimer* p = timer(true);
    p->setType(ProgressTimer::Type::BAR);
    p->setPercentage(100);
    const V3F_C4B_T2F_Quad& q = p->getSprite()->getQuad();
    // Vertex 0 is alpha (0, 1): with the swap it samples at (1, 0).
    const Tex2F t = p->getVertexData()[0].texCoords;
    // Without the swap the top left vertex would take u from the left and v from the top. Here u
    // comes from the right corner and v from the bottom one, while the position checked below
    // stays at (0, 1).
    EXPECT_FLOAT_EQ(t.u, q.tr.texCoords.u);
    EXPECT_FLOAT_EQ(t.v, q.bl.texCoords.v);
    EXPECT_NEAR(alpha(p, 0).x, 0, 1e-5);
    EXPECT_NEAR(alpha(p, 0).y, 1, 1e-5);
}

}  // namespace
