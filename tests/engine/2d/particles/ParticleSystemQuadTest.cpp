/*
 * Checks how a quad particle system turns particle records into vertices, and what reaches the
 * screen when they are drawn. The first tests read the quad array and the system's state directly,
 * without drawing: corners, colour bytes, texture coordinates, blending and capacity. The drawing
 * tests load a particle list, advance it by known time steps so that births and positions can be
 * worked out by hand, then draw one frame and read back batch counts and pixels. Update fills the
 * quads, so it has to come before the draw.
 */
#include "engine/2d/particles/ParticleSystemQuad.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/Files.h"
#include "tests/support/SceneTest.h"

namespace engine {
namespace {

std::string fixture(const std::string& name) { return testsupport::dataPath("particles/" + name); }

class ParticleQuadTest : public testsupport::SceneTest {
protected:
    // Reseeding before each test gives it the same random sequence whatever tests ran earlier.
    void SetUp() override { RandomHelper::seed(99); }
};

Particle particleAt(float x, float y, float size, float rotation) {
    // Value-initialised, so every field not set below starts at zero rather than at stack garbage.
    Particle p{};
    p.pos = Vec2(x, y);
    p.size = size;
    p.rotation = rotation;
    p.color = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    return p;
}

void expectCorner(const V3F_C4B_T2F& v, float x, float y) {
    // The tolerance absorbs the rounding that sine and cosine leave in a rotated corner.
    EXPECT_NEAR(v.vertices.x, x, 1e-4f);
    EXPECT_NEAR(v.vertices.y, y, 1e-4f);
}

TEST_F(ParticleQuadTest, QuadCornersAndColourBytes) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
    ASSERT_NE(system, nullptr);
    Particle p = particleAt(100.0f, 50.0f, 10.0f, 0.0f);
    system->updateQuadWithParticle(&p, p.pos);
    // A reference into the system's own array: later updates of the same particle show through it,
    // as long as the capacity is not changed.
    const V3F_C4B_T2F_Quad& q = system->getQuads()[0];
    // Half the size of 10 goes to each side of (100, 50), giving 95 to 105 across and 45 to 55 up.
    expectCorner(q.bl, 95.0f, 45.0f);
    expectCorner(q.br, 105.0f, 45.0f);
    expectCorner(q.tl, 95.0f, 55.0f);
    expectCorner(q.tr, 105.0f, 55.0f);

    // A positive rotation turns the quad clockwise.
    p.rotation = 90.0f;
    system->updateQuadWithParticle(&p, p.pos);
    // Clockwise by 90 degrees takes an offset (x, y) to (y, -x): the bottom left's (-5, -5)
    // becomes (-5, 5), so that corner lands at (95, 55).
    expectCorner(q.bl, 95.0f, 55.0f);
    expectCorner(q.tl, 105.0f, 55.0f);
    expectCorner(q.tr, 105.0f, 45.0f);
    expectCorner(q.br, 95.0f, 45.0f);

    // Bytes are truncated, not rounded: 0.5 * 255 = 127.5 gives 127. With premultiplying, green is
    // 0.5 * 0.5 * 255 = 63.75, so 63, while alpha itself stays 127.
    struct Case {
        bool premultiply;
        Color4F color;
        Color4B bytes;
    } cases[] = {
        {true, {1.0f, 0.5f, 0.0f, 0.5f}, {127, 63, 0, 127}},
        {false, {1.0f, 0.5f, 0.0f, 0.5f}, {255, 127, 0, 127}},
        // A colour that overshoots its end value saturates, never wraps.
        {false, {1.02f, -0.01f, 0.5f, 1.0f}, {255, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        system->setOpacityModifyRGB(c.premultiply);
        p.color = c.color;
        system->updateQuadWithParticle(&p, p.pos);
        EXPECT_EQ(q.tl.colors, c.bytes);
        EXPECT_EQ(q.br.colors, c.bytes);
    }
}

TEST_F(ParticleQuadTest, TextureCoordinatesCoverTheRectangle) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    Texture2D* texture = system->getTexture();
    ASSERT_NE(texture, nullptr);
    // No update has run yet, so no particle is alive; the last slot shows that coordinates are
    // filled for the whole capacity in advance.
    const V3F_C4B_T2F_Quad& last = system->getQuads()[system->getTotalParticles() - 1];
    EXPECT_FLOAT_EQ(last.br.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(last.br.texCoords.v, 1.0f);

    // The same texture again only recomputes the coordinates.
    system->setTextureWithRect(texture, Rect(2.0f, 0.0f, 4.0f, 8.0f));
    EXPECT_EQ(system->getTexture(), texture);
    // The texture is 8 pixels wide and high, so the rectangle spans u from 2/8 to (2 + 4)/8. It
    // covers the full height, with v = 0 at the top edge and 1 at the bottom.
    EXPECT_FLOAT_EQ(last.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(last.tr.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(last.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(last.bl.texCoords.v, 1.0f);
}

TEST_F(ParticleQuadTest, BlendFollowsTheTexture) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->getTexture()->hasPremultipliedAlpha());
    // The list's own {ONE, ONE_MINUS_SRC_ALPHA} with a premultiplied texture
    // keeps the blend and premultiplies the colours.
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(system->isOpacityModifyRGB());

    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    // Switching additive off does not restore a saved blend; the texture's premultiplied alpha
    // decides the result.
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // Unlike setBlendAdditive above, this path is also checked for its effect on the premultiply
    // flag.
    system->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_FALSE(system->isOpacityModifyRGB()) << "a blend of its own drops the premultiplying";

    // Without a texture nothing is derived from one.
    ParticleSystemQuad* bare = ParticleSystemQuad::createWithTotalParticles(1);
    ASSERT_NE(bare, nullptr);
    bare->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(bare->getBlendFunc(), BlendFunc::ADDITIVE);
    // With no texture to consult, switching additive off still ends at the premultiplied blend.
    bare->setBlendAdditive(false);
    EXPECT_EQ(bare->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(ParticleQuadTest, SetTotalParticlesGrowsOrLowersTheCapacity) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    system->update(0.25f);
    system->update(0.25f);
    // At 8 particles a second the first 0.25 s step yields one, because the second is owed exactly
    // at the period and waits; the next step yields two more.
    ASSERT_EQ(system->getParticleCount(), 3);

    // Smaller: only the capacity and the rate change; the system restarts.
    system->setTotalParticles(4);
    EXPECT_EQ(system->getTotalParticles(), 4);
    // The rate is recomputed as capacity over life, 4 / 1.25 = 3.2 a second, so that a full system
    // can just be sustained.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 4.0f / 1.25f);
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.0f);
    // A zero step emits nothing, so the count shows the deaths alone.
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 0) << "every live particle dies at the next update";

    // Larger: everything is cleared and reallocated, coordinates kept.
    system->setTotalParticles(40);
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_EQ(system->getParticleCount(), 0);
    // Slot 39 lies beyond the earlier capacity of 10, so its coordinates must have been written
    // after the reallocation.
    EXPECT_FLOAT_EQ(system->getQuads()[39].br.texCoords.u, 1.0f);
    system->setEmissionRate(1000.0f);
    // 1000 a second for 0.1 s owes 100 particles; emission stops at the capacity of 40.
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), 40);

    // Beyond what one quad command holds: clamped.
    system->setTotalParticles(ParticleSystem::MAX_PARTICLES + 1);
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::MAX_PARTICLES);
}

// Draws on the 1280 x 720 screen, one point per pixel; the particles are red.
class ParticleDrawTest : public ParticleQuadTest {
protected:
    // A tolerance of 0 asks for exact bytes, so a sample must lie fully inside an opaque particle
    // or fully outside all of them.
    static ::testing::AssertionResult isRed(const testsupport::RGBA& px) { return testsupport::near(px, 255, 0, 0, 0); }
    static ::testing::AssertionResult isBlack(const testsupport::RGBA& px) { return testsupport::near(px, 0, 0, 0, 0); }
};

TEST_F(ParticleDrawTest, GravitySystemDrawsItsParticlesInOneCall) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    system->setPosition(Vec2(640.0f, 360.0f));
    for (int i = 0; i < 3; ++i) system->update(0.25f);
    // The three steps emit 1, 2 and 2 particles, and none has reached the end of its 1.25 s life.
    ASSERT_EQ(system->getParticleIdx(), 5);
    drawFrame(system);
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    // Each quad is drawn as two triangles, which count as six vertices.
    EXPECT_EQ(renderer_->getDrawnVertices(), 5u * 6u);

    // Ages 3, 2 and 1 steps: heights 56.25, 40.625 and 21.875 above the
    // emitter, each a red square of 16 points.
    EXPECT_TRUE(isRed(pixel(640, 360 + 56)));
    EXPECT_TRUE(isRed(pixel(640, 360 + 22)));
    // Near a corner of the youngest square, which reaches 8 points sideways and down to 21.875 - 8
    // = 13.875: this proves the size, not just the centre.
    EXPECT_TRUE(isRed(pixel(646, 360 + 16)));
    // The oldest square ends at 56.25 + 8 = 64.25, the youngest begins at 13.875, and none is
    // wider than 8 points either side, so these three samples fall just outside.
    EXPECT_TRUE(isBlack(pixel(640, 360 + 70)));
    EXPECT_TRUE(isBlack(pixel(640, 360 + 10)));
    EXPECT_TRUE(isBlack(pixel(652, 360 + 22)));
}

TEST_F(ParticleDrawTest, RadiusSystemDrawsOnItsCircle) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("radius.plist"));
    ASSERT_NE(system, nullptr);
    system->setPosition(Vec2(400.0f, 300.0f));
    system->update(0.25f);
    system->update(0.25f);
    ASSERT_EQ(system->getParticleIdx(), 3);
    drawFrame(system);
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);

    // The first particle: radius 60 at 45 degrees, mirrored through the
    // emitter; the two younger ones share radius 80 at 22.5 degrees.
    EXPECT_TRUE(isRed(pixel(400 - 42, 300 - 42)));
    EXPECT_TRUE(isRed(pixel(400 - 74, 300 - 31)));
    EXPECT_TRUE(isBlack(pixel(400, 300)));
    // The unmirrored place of the first particle, which would be red if the offset had the wrong
    // sign.
    EXPECT_TRUE(isBlack(pixel(400 + 42, 300 + 42)));
}

TEST_F(ParticleDrawTest, NoLiveParticleAddsNoCommand) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    // A zero step leaves the system active but owes no particle, so the draw meets a loaded
    // texture and an empty quad range.
    system->update(0.0f);
    ASSERT_EQ(system->getParticleIdx(), 0);
    drawFrame(system);
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
    EXPECT_TRUE(isBlack(pixel(0, 0)));
}

}  // namespace
}  // namespace engine
