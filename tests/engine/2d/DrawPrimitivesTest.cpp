/*
 * Runs immediate-mode drawing calls inside a rendered frame and checks the pixels and batch counts
 * they leave. Such calls draw at once with whatever OpenGL state is current, so the tests wrap
 * them in a node whose custom command calls them when the renderer reaches it. Draw colour, point
 * size and the program are static and carry over between calls, which is why some tests check what
 * a call leaves behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/2d/DrawPrimitives.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SceneTest.h"

using namespace engine;
using testsupport::near;

namespace {

// Runs immediate drawing code at its place in the frame.
class ImmediateNode : public Node {
public:
    // The body is stored for repeated use. The returned node is autoreleased, so it has to be
    // added to a parent to outlive the current pool.
    static ImmediateNode* create(std::function<void()> body) {
        auto* n = new ImmediateNode();
        n->init();
        n->body_ = std::move(body);
        n->autorelease();
        return n;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        command_.init(globalZOrder_);
        // The body is copied into the command rather than moved, because the same node is drawn
        // again in later frames.
        command_.func = body_;
        renderer->addCommand(&command_);
    }

private:
    std::function<void()> body_;
    // The renderer is handed the address of this command and runs it after draw has returned, so
    // it has to be a member and not a local.
    CustomCommand command_;
};

class DrawPrimitivesTest : public testsupport::SceneTest {
protected:
    void TearDown() override {
        // These settings are static and would otherwise colour and size what the next test draws.
        DrawPrimitives::setDrawColor4F(1, 1, 1, 1);
        DrawPrimitives::setPointSize(1);
    }
};

TEST_F(DrawPrimitivesTest, DrawColourAndPointSizeSetters) {
    DrawPrimitives::setDrawColor4B(255, 0, 0, 128);
    // Bytes are scaled by 255, so alpha 128 is stored as about 0.502.
    EXPECT_EQ(DrawPrimitives::getDrawColor(), Color4F(1, 0, 0, 128 / 255.0f));
    DrawPrimitives::setPointSize(4);
    // The size is given in points and kept in pixels, multiplied by the content scale factor.
    EXPECT_FLOAT_EQ(DrawPrimitives::getPointSize(), 4 * director_->getContentScaleFactor());
}

TEST_F(DrawPrimitivesTest, RectOutlineIsFourLinesAndSolidRectOneFill) {
    Node* outline = ImmediateNode::create([] {
        DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
        DrawPrimitives::drawRect(Vec2(100.5f, 100.5f), Vec2(200.5f, 150.5f));
    });
    scene_->addChild(outline);
    render();
    // Each side is a separate line draw of two vertices, hence 4 batches and 8 vertices.
    EXPECT_EQ(renderer_->getDrawnBatches(), 4u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 8u);
    EXPECT_TRUE(near(pixel(100, 125), 0, 255, 0));  // left edge
    EXPECT_TRUE(near(pixel(200, 125), 0, 255, 0));  // right edge
    EXPECT_TRUE(near(pixel(150, 100), 0, 255, 0));  // bottom edge
    EXPECT_TRUE(near(pixel(150, 150), 0, 255, 0));  // top edge
    EXPECT_TRUE(near(pixel(150, 125), 0, 0, 0));    // hollow

    // The outline has to go before the second part, or its four batches would be counted again.
    outline->removeFromParent();
    scene_->addChild(ImmediateNode::create(
        [] { DrawPrimitives::drawSolidRect(Vec2(100, 100), Vec2(200, 150), Color4F(0, 0, 1, 1)); }));
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_TRUE(near(pixel(150, 125), 0, 0, 255));
    // The fill spans 100 to 200 by 100 to 150, so column 99 and row 151 stay black.
    EXPECT_TRUE(near(pixel(99, 125), 0, 0, 0));
    EXPECT_TRUE(near(pixel(150, 151), 0, 0, 0));
    // The fill colour does not become the draw colour.
    EXPECT_EQ(DrawPrimitives::getDrawColor(), Color4F(0, 1, 0, 1));
}

TEST_F(DrawPrimitivesTest, ColourUniformLandsAfterAnotherProgramDrew) {
    // A colour layer leaves its own program in use just before.
    LayerColor* layer = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
    // Added first at the same order, the layer draws first, so the rectangle's command has to bind
    // its own program before it writes the colour uniform. A colour sent to another program would
    // leave the rectangle in its previous colour.
    scene_->addChild(layer);
    scene_->addChild(ImmediateNode::create(
        [] { DrawPrimitives::drawSolidRect(Vec2(300, 300), Vec2(340, 340), Color4F(1, 0, 0, 1)); }));
    render();
    EXPECT_TRUE(near(pixel(25, 25), 255, 255, 255));
    EXPECT_TRUE(near(pixel(320, 320), 255, 0, 0));
}

TEST_F(DrawPrimitivesTest, PointsLinesPolygonsAndCircles) {
    scene_->addChild(ImmediateNode::create([] {
        // Point, line and outlines take this draw colour, while the two solid shapes bring their
        // own.
        DrawPrimitives::setDrawColor4B(255, 255, 0, 255);
        DrawPrimitives::setPointSize(5);
        DrawPrimitives::drawPoint(Vec2(50.5f, 50.5f));
        DrawPrimitives::drawLine(Vec2(10.5f, 400.5f), Vec2(110.5f, 400.5f));
        const Vec2 tri[3] = {Vec2(500, 100), Vec2(600, 100), Vec2(550, 200)};
        DrawPrimitives::drawSolidPoly(tri, 3, Color4F(1, 0, 1, 1));
        const Vec2 open[3] = {Vec2(700.5f, 100.5f), Vec2(800.5f, 100.5f), Vec2(800.5f, 200.5f)};
        DrawPrimitives::drawPoly(open, 3, false);
        DrawPrimitives::drawSolidCircle(Vec2(1000, 500), 100, 0, 64, Color4F(0, 1, 1, 1));
        DrawPrimitives::drawCircle(Vec2(300.5f, 600.5f), 50, 0, 64, false);
    }));
    render();
    // Six calls make six batches, since immediate drawing merges nothing.
    EXPECT_EQ(renderer_->getDrawnBatches(), 6u);
    EXPECT_TRUE(near(pixel(50, 50), 255, 255, 0));
    // Five pixels around 50.5 cover columns 48 to 52, so 52 is lit and 55 is not.
    EXPECT_TRUE(near(pixel(52, 52), 255, 255, 0)) << "five-pixel point";
    EXPECT_TRUE(near(pixel(55, 50), 0, 0, 0));
    EXPECT_TRUE(near(pixel(60, 400), 255, 255, 0));
    EXPECT_TRUE(near(pixel(60, 402), 0, 0, 0));
    EXPECT_TRUE(near(pixel(550, 130), 255, 0, 255));
    // At height 190 the triangle is only about 10 wide, from roughly 545 to 555, so 510 is far
    // outside although it lies within the bounding box.
    EXPECT_TRUE(near(pixel(510, 190), 0, 0, 0));  // outside the triangle's slope
    EXPECT_TRUE(near(pixel(750, 100), 255, 255, 0));
    EXPECT_TRUE(near(pixel(800, 150), 255, 255, 0));
    // The closing edge would run from (800.5, 200.5) to (700.5, 100.5) and pass straight through
    // this pixel's centre.
    EXPECT_TRUE(near(pixel(750, 150), 0, 0, 0)) << "an open polygon leaves out its closing edge";
    EXPECT_TRUE(near(pixel(1000, 500), 0, 255, 255));
    EXPECT_TRUE(near(pixel(1090, 500), 0, 255, 255));
    // 80 to the right and 80 up is about 113 from the centre, beyond the radius of 100.
    EXPECT_TRUE(near(pixel(1080, 580), 0, 0, 0)) << "the disc, not its bounding square";
    EXPECT_TRUE(near(pixel(300, 600), 0, 0, 0)) << "a circle outline is hollow";
}

TEST_F(DrawPrimitivesTest, FreeReleasesTheProgramAndTheNextDrawTakesItAgain) {
    scene_->addChild(ImmediateNode::create(
        [] { DrawPrimitives::drawSolidRect(Vec2(10, 10), Vec2(20, 20), Color4F(1, 1, 1, 1)); }));
    render();
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    DrawPrimitives::free();
    EXPECT_FALSE(DrawPrimitives::isInitialized());
    // The node is still in the scene, so this frame runs the same body again. The draw has to
    // fetch the program anew before using it.
    render();
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    EXPECT_TRUE(near(pixel(15, 15), 255, 255, 255));
}

}  // namespace
