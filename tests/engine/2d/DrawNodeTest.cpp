/*
 * Adds shapes to a draw node, then checks both the vertices it buffers and the pixels they
 * produce. Each test puts geometry in first and renders afterwards, since the buffered counts are
 * known at once but the batch counts and colours only after a frame. A square of 100 by 100 serves
 * as the common shape, and its 30 vertices are the unit for the buffer growth tests. Probes are
 * judged by pixel centres: pixel 150 has its centre at 150.5.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/2d/DrawNode.h"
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

using DrawNodeTest = testsupport::SceneTest;

// Anticlockwise from the bottom left corner. The winding decides which way the corner offsets
// point, so reordering these points would change the expected vertices.
const Vec2 kSquare[4] = {Vec2(100, 100), Vec2(200, 100), Vec2(200, 200), Vec2(100, 200)};

TEST_F(DrawNodeTest, EmptyNodeAddsNoCommand) {
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    scene_->addChild(node);
    render();
    // With nothing buffered the node must queue no command at all, so the frame counts zero
    // batches.
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(DrawNodeTest, SquareWithoutBorderHasHalfPixelBandInFillColour) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 0, Color4F(0, 0, 0, 0));
    // Four corners give a fill of 2 triangles, 6 vertices, and each of the 4 edges adds a band of
    // 2 triangles: 6 + 4 x 6 = 30.
    ASSERT_EQ(node->getVertexCount(), 30);
    // The fill moves half a pixel along the corner offsets (outwards for
    // this anticlockwise square); the band spans half a pixel either side.
    const V2F_C4B_T2F* v = node->getVertices();
    // At corner (100, 100) the offset is (-1, -1), so half of it moves the point to (99.5, 99.5).
    EXPECT_EQ(v[0].vertices, Vec2(99.5f, 99.5f));
    EXPECT_EQ(v[0].colors, Color4B(255, 0, 0, 255));
    EXPECT_EQ(v[6].vertices, Vec2(99.5f, 99.5f));      // first band: inner0
    EXPECT_EQ(v[6 + 4].vertices, Vec2(100.5f, 100.5f));  // outer0
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 30u);
    EXPECT_TRUE(near(pixel(150, 150), 255, 0, 0));
    EXPECT_TRUE(near(pixel(100, 150), 255, 0, 0));
    EXPECT_TRUE(near(pixel(199, 150), 255, 0, 0));
    // The band ends at 99.5 on the left and 200.5 on the right. The centres 98.5 and 201.5 lie
    // outside, so both pixels stay black.
    EXPECT_TRUE(near(pixel(98, 150), 0, 0, 0));
    EXPECT_TRUE(near(pixel(201, 150), 0, 0, 0));
}

TEST_F(DrawNodeTest, SquareWithBorderFillsExactlyAndBandsInBorderColour) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    // A border of 2 reaches 2 pixels to either side of each edge, so the outer limits are 98 and
    // 202 and the plain fill starts at 102.
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 2, Color4F(0, 0, 1, 1));
    ASSERT_EQ(node->getVertexCount(), 30);
    const V2F_C4B_T2F* v = node->getVertices();
    // With a border the fill is not moved, so its first triangle uses the given corners exactly,
    // in whatever order.
    for (int i : {0, 1, 2}) EXPECT_TRUE(v[i].vertices == kSquare[0] || v[i].vertices == kSquare[1] ||
                                        v[i].vertices == kSquare[2]);
    // Index 6 is the first vertex after the fill, and therefore belongs to a band.
    EXPECT_EQ(v[6].colors, Color4B(0, 0, 255, 255));
    render();
    EXPECT_TRUE(near(pixel(150, 150), 255, 0, 0));
    EXPECT_TRUE(near(pixel(150, 103), 255, 0, 0));
    EXPECT_TRUE(near(pixel(150, 101), 0, 0, 255));  // inside the band, over the fill
    EXPECT_TRUE(near(pixel(150, 98), 0, 0, 255));   // outside the square, in the band
    EXPECT_TRUE(near(pixel(201, 150), 0, 0, 255));
    EXPECT_TRUE(near(pixel(203, 150), 0, 0, 0));
    EXPECT_TRUE(near(pixel(150, 96), 0, 0, 0));
}

TEST_F(DrawNodeTest, ClearKeepsTheAllocationAndTheNextDrawUploadsAgain) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    render();
    // The pointer and capacity are kept to compare after clear: equal values mean that the second
    // polygon reused the buffer.
    const V2F_C4B_T2F* before = node->getVertices();
    const int capacity = node->getCapacity();
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0);
    node->drawPolygon(kSquare, 4, Color4F(0, 1, 0, 1), 0, Color4F());
    EXPECT_EQ(node->getVertices(), before);
    EXPECT_EQ(node->getCapacity(), capacity);
    render();
    // Green proves that the new vertices were uploaded. Had the node treated its vertex buffer as
    // up to date, the red square would still be here.
    EXPECT_TRUE(near(pixel(150, 150), 0, 255, 0));
}

TEST_F(DrawNodeTest, BuffersGrowAtLeastByDoublingAndKeepTheirContents) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    EXPECT_EQ(node->getCapacity(), 512);
    // 20 squares of 30 vertices pass the first 512.
    for (int i = 0; i < 20; ++i) {
        // The squares start 60 apart and are 40 wide, so a gap of 20 stays between them. The last
        // runs from 1160 to 1200, still inside the 1280-pixel window.
        const float x = 20.0f + 60.0f * i;
        const Vec2 sq[4] = {Vec2(x, 300), Vec2(x + 40, 300), Vec2(x + 40, 340), Vec2(x, 340)};
        node->drawPolygon(sq, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    }
    EXPECT_EQ(node->getVertexCount(), 600);
    // 17 squares take 510 vertices and the 18th needs 540, which passes 512 and doubles the buffer
    // once to 1024.
    EXPECT_EQ(node->getCapacity(), 1024);
    render();
    // The first square was stored before the buffer grew and the last one after it, so together
    // they show that old contents were carried over and new ones appended properly.
    EXPECT_TRUE(near(pixel(40, 320), 255, 255, 255));
    EXPECT_TRUE(near(pixel(20 + 60 * 19 + 20, 320), 255, 255, 255));
    EXPECT_TRUE(near(pixel(70, 320), 0, 0, 0));
}

TEST_F(DrawNodeTest, ImpossibleGrowthIsRefusedAndLeavesTheBufferIntact) {
    DrawNode* node = DrawNode::create();
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    const V2F_C4B_T2F* before = node->getVertices();
    // 30 vertices plus INT_MAX more does not fit in an int. The request has to return false before
    // anything is reallocated, and so does a negative count.
    EXPECT_FALSE(node->ensureCapacity(INT_MAX));
    EXPECT_FALSE(node->ensureCapacity(-1));
    EXPECT_EQ(node->getVertices(), before);
    EXPECT_EQ(node->getCapacity(), 512);
    EXPECT_EQ(node->getVertexCount(), 30);
    // Too few points draw nothing.
    node->drawPolygon(kSquare, 1, Color4F(1, 0, 0, 1), 0, Color4F());
    // A single point encloses no area and is ignored, so the count stays where it was.
    EXPECT_EQ(node->getVertexCount(), 30);
}

TEST_F(DrawNodeTest, SegmentsAndDotsAreRoundedByTheShader) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    node->drawSegment(Vec2(300, 300), Vec2(500, 300), 20, Color4F(0, 1, 0, 1));
    node->drawDot(Vec2(800, 300), 30, Color4F(1, 1, 0, 1));
    render();
    // Segment and dot share the triangle buffer, and so go out in one batch.
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_TRUE(near(pixel(400, 300), 0, 255, 0));
    EXPECT_TRUE(near(pixel(400, 318), 0, 255, 0));
    EXPECT_TRUE(near(pixel(400, 322), 0, 0, 0));
    // The cap is a half disc of radius 20 around (300, 300). This centre is 14.5 away, while the
    // next one, (284.5, 316.5), is about 22.6 away and is cut although the quad covers it.
    EXPECT_TRUE(near(pixel(285, 300), 0, 255, 0));  // inside the round cap
    EXPECT_TRUE(near(pixel(284, 316), 0, 0, 0));    // the cap's square corner is cut
    EXPECT_TRUE(near(pixel(800, 300), 255, 255, 0));
    EXPECT_TRUE(near(pixel(800, 328), 255, 255, 0));
    // The centre is 26.5 from the dot's middle on both axes, about 37.5 in all, beyond the radius
    // of 30.
    EXPECT_TRUE(near(pixel(826, 326), 0, 0, 0));
}

TEST_F(DrawNodeTest, PointsAndLinesDrawWithTheirOwnCommands) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    node->setPointSize(4);
    node->setPointColor(Color4F(1, 0, 1, 1));
    // Half coordinates put points and lines on pixel centres, so rounding cannot shift them to a
    // neighbouring pixel.
    node->drawPoint(Vec2(100.5f, 600.5f));
    node->drawPoint(Vec2(140.5f, 600.5f));
    node->drawLine(Vec2(200.5f, 600.5f), Vec2(400.5f, 600.5f), Color4F(0, 1, 1, 1));
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    EXPECT_EQ(node->getPointCount(), 2);
    EXPECT_EQ(node->getLineVertexCount(), 2);
    render();
    // Triangles, points and lines go out as one batch each, with 30 + 2 + 2 = 34 vertices.
    EXPECT_EQ(renderer_->getDrawnBatches(), 3u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 34u);
    EXPECT_TRUE(near(pixel(100, 600), 255, 0, 255));
    // A point of size 4 around 140.5 reaches to 142.5, so the centre 141.5 is covered.
    EXPECT_TRUE(near(pixel(141, 601), 255, 0, 255));
    EXPECT_TRUE(near(pixel(300, 600), 0, 255, 255));
    EXPECT_TRUE(near(pixel(150, 150), 255, 0, 0));
}

TEST_F(DrawNodeTest, DrawsInItsNodeSpace) {
    DrawNode* node = DrawNode::create();
    scene_->addChild(node);
    node->setPosition(500, 200);
    node->setScale(0.5f);
    node->drawPolygon(kSquare, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    render();
    // Anchor (0, 0) on a zero-size node: points scale about the node's origin.
    EXPECT_TRUE(near(pixel(575, 275), 255, 255, 255));
    // The square now spans 550 to 600 by 250 to 300: 500 + 100 x 0.5 = 550 on the left. The last
    // probe is where it would be without the transform.
    EXPECT_TRUE(near(pixel(545, 275), 0, 0, 0));
    EXPECT_TRUE(near(pixel(150, 150), 0, 0, 0));
}

}  // namespace
