/*
 * Exercises sprites on two levels: the quad and state a sprite holds after creation and setters,
 * and the pixels and draw calls that result once it is in a scene. Named frames come from an atlas
 * loaded into the shared SpriteFrameCache, which is destroyed after each test so that no frames
 * carry over. The drawing tests add sprites to scene_, call render() for the number of draw calls
 * and read the screen back with pixel(), with y going up. Pixels and culling results belong to the
 * latest render(), so a changed sprite needs another one before it is checked.
 */
#include "engine/2d/sprites/Sprite.h"

#include <cstring>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Textures.h"

namespace engine::test {
namespace {

using testsupport::near;

class SpriteTest : public testsupport::SceneTest {
protected:
    // The frame cache is one shared instance; dropping it here makes the next test load its frames
    // afresh.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
    }

    // White and opaque, so a test can cut out any rectangle and judge geometry or coverage alone.
    // Failure is reported with EXPECT because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    Texture2D* texture64() {
        Texture2D* t = testsupport::cachedTexture(64, 64, Color4B(255, 255, 255, 255), true, "/sprite-test-64");
        EXPECT_NE(t, nullptr);
        return t;
    }

    // Asks for the atlas on each call, so a test needs no loading step of its own. A missing frame
    // is reported by name but still returned as null, so callers have to check before use.
    Sprite* frameSprite(const std::string& name) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(testsupport::dataPath("sprites/atlas.plist"));
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
};

// Exact comparison of bytes, with no tolerance: even 0.0f and -0.0f would count as different.
bool sameQuad(const V3F_C4B_T2F_Quad& a, const V3F_C4B_T2F_Quad& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(SpriteTest, CreateWithoutTextureShowsTheWhiteTexture) {
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    Texture2D* white = director_->getTextureCache()->getTextureForKey("/engine_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(s->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    // The 2 x 2 texture does not lend the sprite its size; rect and content size stay empty.
    EXPECT_TRUE(s->getTextureRect().equals(Rect()));
    EXPECT_TRUE(s->getContentSize().equals(Size::ZERO));
    EXPECT_TRUE(s->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    // Raw white pixels are not premultiplied.
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(s->isOpacityModifyRGB());

    // Creation that fails answers null instead of falling back to the white texture.
    EXPECT_EQ(Sprite::create(testsupport::dataPath("sprites/no-such-image.png")), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
}

// The offset position is half the trimmed margin plus the frame's own offset: x = (50 - 30) / 2 +
// 2 = 12 and y = (60 - 40) / 2 - 3 = 7. The quad then ends at 12 + 30 = 42 and 7 + 40 = 47.
TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheUntrimmedSize) {
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture64(), Rect(0, 0, 30, 40), false, Vec2(2, -3), Size(50, 60));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getContentSize().equals(Size(50, 60)));
    EXPECT_TRUE(s->getOffsetPosition().equals(Vec2(12, 7)));
    // A reference into the sprite, so q shows the result of each later setter without being
    // fetched again. The state to compare with has to be a copy for the same reason.
    const V3F_C4B_T2F_Quad& q = s->getQuad();
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 12);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 7);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 42);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 47);
    EXPECT_TRUE(s->isFrameDisplayed(frame));

    // Flipping X mirrors the offset and swaps left and right coordinates.
    const V3F_C4B_T2F_Quad before = q;
    s->setFlippedX(true);
    // The margin of 10 with the offset's sign turned: 10 - 2 = 8.
    EXPECT_TRUE(s->getOffsetPosition().equals(Vec2(8, 7)));
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, before.br.texCoords.u);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, before.bl.texCoords.u);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, before.bl.texCoords.v);
    s->setFlippedY(true);
    // Likewise 10 + 3 = 13 in y, while x keeps its mirrored value.
    EXPECT_TRUE(s->getOffsetPosition().equals(Vec2(8, 13)));
    // Undoing both flips must restore every byte, so repeated flipping may not let the quad drift.
    s->setFlippedX(false);
    s->setFlippedY(false);
    EXPECT_TRUE(sameQuad(q, before));

    // The frame read back from the sprite is the frame it shows.
    SpriteFrame* back = s->getSpriteFrame();
    EXPECT_TRUE(back->getRectInPixels().equals(Rect(0, 0, 30, 40)));
    EXPECT_TRUE(back->getOffsetInPixels().equals(Vec2(2, -3)));
    EXPECT_TRUE(back->getOriginalSizeInPixels().equals(Size(50, 60)));
}

// The rect's origin is a texel position but its size is the size on screen, so the region spans u
// from 8 to 48 and v from 4 to 34. Going up the sprite advances u and going right advances v.
TEST_F(SpriteTest, RotatedFrameSamplesATurnedRegion) {
    Sprite* s = Sprite::createWithTexture(texture64(), Rect(8, 4, 30, 40), true);
    ASSERT_NE(s, nullptr);
    const V3F_C4B_T2F_Quad& q = s->getQuad();
    // 30 x 40 on screen, 40 x 30 in the texture.
    EXPECT_FLOAT_EQ(q.tr.vertices.x - q.bl.vertices.x, 30);
    EXPECT_FLOAT_EQ(q.tr.vertices.y - q.bl.vertices.y, 40);
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 8 / 64.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 4 / 64.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 48 / 64.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 34 / 64.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 48 / 64.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 34 / 64.0f);
}

TEST_F(SpriteTest, AtlasFramesDrawUpright_RotatedTrimmedAndFlipped) {
    Sprite* red = frameSprite("red.png");
    Sprite* rotated = frameSprite("rotated.png");
    Sprite* trimmed = frameSprite("trimmed.png");
    Sprite* quad = frameSprite("quad.png");
    Sprite* flipX = frameSprite("quad.png");
    Sprite* flipY = frameSprite("quad.png");
    // frameSprite() records a failure without ending the test, so it has to stop here before a
    // null is dereferenced.
    ASSERT_TRUE(red && rotated && trimmed && quad && flipX && flipY);
    red->setPosition(100, 200);
    rotated->setPosition(300, 200);
    trimmed->setPosition(400, 200);
    quad->setPosition(500, 200);
    flipX->setPosition(600, 200);
    flipX->setFlippedX(true);
    flipY->setPosition(700, 200);
    flipY->setFlippedY(true);
    for (Sprite* s : {red, rotated, trimmed, quad, flipX, flipY}) scene_->addChild(s);

    // All six share the atlas texture: the renderer merges them.
    EXPECT_EQ(render(), 1u);

    EXPECT_TRUE(near(pixel(100, 200), 255, 0, 0));
    // The 16 x 32 turned frame: blue, magenta along the bottom; yellow, cyan on top.
    EXPECT_TRUE(near(pixel(296, 192), 0, 0, 255));
    // The samples lie 4 and 8 points off the centre (300, 200), in the middle of each 8 x 16
    // quadrant and so away from filtered edges.
    EXPECT_TRUE(near(pixel(304, 192), 255, 0, 255));
    EXPECT_TRUE(near(pixel(296, 208), 255, 255, 0));
    EXPECT_TRUE(near(pixel(304, 208), 0, 255, 255));
    // Trimmed: green over local (12..28, 4..20) of a 32 x 32 box centred at (400, 200).
    EXPECT_TRUE(near(pixel(404, 196), 0, 255, 0));
    // The box starts at (384, 184), so green covers x 396 to 412 and y 188 to 204. Both black
    // samples are inside the box but outside the green: the trimmed margin draws nothing.
    EXPECT_TRUE(near(pixel(390, 196), 0, 0, 0));
    EXPECT_TRUE(near(pixel(404, 210), 0, 0, 0));
    // Quadrants: red, green over blue, white; then mirrored each way.
    struct Corner {
        int dx, dy;
    };
    const Corner tl{-8, 8}, tr{8, 8}, bl{-8, -8}, br{8, -8};
    // Captures nothing, so pixel() must stay callable without a fixture object. The 200 is the y
    // shared by all six sprites.
    auto at = [](int cx, Corner c) { return pixel(cx + c.dx, 200 + c.dy); };
    EXPECT_TRUE(near(at(500, tl), 255, 0, 0));
    EXPECT_TRUE(near(at(500, tr), 0, 255, 0));
    EXPECT_TRUE(near(at(500, bl), 0, 0, 255));
    EXPECT_TRUE(near(at(500, br), 255, 255, 255));
    // Flipped in X, the top left shows green from the top right. Flipped in Y, the same two
    // corners have their colours exchanged, so mixing up the axes would fail.
    EXPECT_TRUE(near(at(600, tl), 0, 255, 0));
    EXPECT_TRUE(near(at(600, br), 0, 0, 255));
    EXPECT_TRUE(near(at(700, tl), 0, 0, 255));
    EXPECT_TRUE(near(at(700, br), 0, 255, 0));
    EXPECT_TRUE(testsupport::matchesGoldenScreen("sprites/atlas_frames", 2));
}

// The textures hold the same white pixels and differ in the premultiplied flag, which decides the
// default blend function and whether opacity scales the vertex colour.
TEST_F(SpriteTest, ColourAndOpacityFollowTheTexturesAlphaKind) {
    Texture2D* premultiplied = testsupport::cachedTexture(8, 8, Color4B(255, 255, 255, 255), true, "/sprite-test-pm");
    Texture2D* straight = testsupport::cachedTexture(8, 8, Color4B(255, 255, 255, 255), false, "/sprite-test-straight");
    ASSERT_TRUE(premultiplied && straight);
    Sprite* a = Sprite::createWithTexture(premultiplied);
    Sprite* b = Sprite::createWithTexture(straight);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(a->isOpacityModifyRGB());
    EXPECT_EQ(b->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(b->isOpacityModifyRGB());

    a->setColor(Color3B(255, 0, 0));
    a->setOpacity(128);
    b->setColor(Color3B(0, 255, 0));
    b->setOpacity(128);
    // Premultiplied: the colour is scaled by opacity in the vertices.
    EXPECT_EQ(a->getQuad().tl.colors.r, 128);
    EXPECT_EQ(a->getQuad().tl.colors.a, 128);
    // Straight alpha keeps green at 255; scaling by 128 / 255 is left to blending.
    EXPECT_EQ(b->getQuad().tl.colors.g, 255);
    EXPECT_EQ(b->getQuad().tl.colors.a, 128);

    a->setPosition(100, 100);
    b->setPosition(200, 100);
    // Different textures and blend functions keep the two from merging, hence two draw calls.
    scene_->addChild(a);
    scene_->addChild(b);
    // Over blue: each ends at half its colour plus half the blue.
    EXPECT_EQ(render(Color4F(0.0f, 0.0f, 1.0f, 1.0f)), 2u);
    // The blue behind keeps 1 - 128 / 255 of its 255, which is 127, and red adds 128. Both kinds
    // of alpha must arrive at the same strength.
    EXPECT_TRUE(near(pixel(100, 100), 128, 0, 127));
    EXPECT_TRUE(near(pixel(200, 100), 0, 128, 127));
}

TEST_F(SpriteTest, OffScreenSpritesQueueNothingUntilTheyMoveIn) {
    Texture2D* t = texture64();
    Sprite* out = Sprite::createWithTexture(t, Rect(0, 0, 16, 16));
    Sprite* edge = Sprite::createWithTexture(t, Rect(0, 0, 16, 16));
    ASSERT_TRUE(out && edge);
    // 16 wide and centred at -100, it spans -108 to -92, wholly left of the screen.
    out->setPosition(-100, 300);
    edge->setPosition(1285, 300);  // overlaps the right border by 3 points
    scene_->addChild(out);
    EXPECT_EQ(render(), 0u);
    // The answer is settled while rendering, so it is read after a render() and not straight after
    // setPosition().
    EXPECT_FALSE(out->isInsideBounds());
    EXPECT_EQ(render(), 0u);  // transform unchanged: the last result stands

    scene_->addChild(edge);
    EXPECT_EQ(render(), 1u);
    EXPECT_TRUE(edge->isInsideBounds());
    // Column 1279 is the last on screen; the sprite covers 1277 to 1293.
    EXPECT_TRUE(near(pixel(1279, 300), 255, 255, 255));

    // Moving changes the transform, so the remembered result must be worked out again.
    out->setPosition(100, 300);
    EXPECT_EQ(render(), 1u);  // both now, merged into one call
    EXPECT_TRUE(out->isInsideBounds());
    EXPECT_TRUE(near(pixel(100, 300), 255, 255, 255));
}

}  // namespace
}  // namespace engine::test
