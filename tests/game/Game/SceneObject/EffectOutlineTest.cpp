/*
 * Renders small red-square textures through the outline effect and reads single pixels back to
 * check what reached the frame. The fixture copies the real shader into a bundle before each test,
 * and the effects load it from there by name. One test gives the effect's program state to a plain
 * sprite, and the others hand the effect to an EffectSprite. Failure is covered too: a shader that
 * does not compile, a shader file that is not in the bundle, and a sprite with no effect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/2d/sprites/Sprite.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "game/Game/SceneObject/Effect.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

using namespace datafmt;

class EffectOutlineTest : public AnimDrawTest {
protected:
    // Runs anew for each test, so the broken shader text that one test puts under the same name
    // does not reach the next.
    void SetUp() override {
        std::ifstream in(dataPath("../../data/files/shader/example_outline.fsh"));
        std::stringstream ss;
        ss << in.rdbuf();
        bundle_.put("shader/example_outline.fsh", ss.str());
    }

    BundleDir bundle_;
};

TEST_F(EffectOutlineTest, DrawsAroundTheFigure) {
    engine::RefPtr<engine::EffectOutline> outline = engine::EffectOutline::create();
    ASSERT_TRUE(outline);
    ASSERT_NE(outline->getGLProgramState(), nullptr);
    RgbaImage img(128, 128);
    // Only red and alpha are written, for columns and rows 32 to 95; the 32 texel border around
    // the square leaves the outline room inside the sprite's own quad.
    for (int y = 32; y < 96; ++y)
        for (int x = 32; x < 96; ++x) img.at(x, y)[0] = 255, img.at(x, y)[3] = 255;
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(img.pixels.data(), ssize_t(img.pixels.size()),
                                      engine::Texture2D::PixelFormat::RGBA8888, 128, 128, engine::Size(128, 128)));
    engine::Sprite* plain = engine::Sprite::createWithTexture(texture);
    engine::Sprite* outlined = engine::Sprite::createWithTexture(texture);
    // Gives up the reference from new; the sprites made above keep the texture alive, so this has
    // to come after both are created.
    texture->release();
    outlined->setGLProgramState(outline->getGLProgramState());
    plain->setPosition(200, 200);
    outlined->setPosition(500, 200);
    engine::Node* root = engine::Node::create();
    root->addChild(plain);
    root->addChild(outlined);
    drawFrame(root);
    // The square spans 32..95 of the texture, centred on each sprite.
    EXPECT_EQ(pixel(500, 200), (RGBA{255, 0, 0, 255}));
    // The square covers screen columns 468 to 531, so 533 is the second column outside it.
    // Downwards it ends at row 168, which makes 166 the second row outside and explains the 34
    // below.
    EXPECT_EQ(pixel(500 + 33, 200), (RGBA{255, 255, 255, 255})) << "just outside the right edge";
    EXPECT_EQ(pixel(500, 200 - 34), (RGBA{255, 255, 255, 255})) << "just below";
    // Column 550 is texel 114, still within the 128 wide quad, so this shows that the shader
    // leaves distant empty texels alone.
    EXPECT_EQ(pixel(500 + 50, 200), (RGBA{0, 0, 0, 255})) << "far outside";
    EXPECT_EQ(pixel(200 + 33, 200), (RGBA{0, 0, 0, 255})) << "no outline without the effect";

    // The outline made earlier keeps its program; only a create() that reads the file again can
    // see this text. Standard output is captured to keep the build errors out of the test log.
    bundle_.put("shader/example_outline.fsh", "void main() { this does not compile }");
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine::EffectOutline::create(), nullptr) << "init answers its real result";
    testing::internal::GetCapturedStdout();
}

// A 128 x 128 texture with a red 64 x 64 square in its middle.
engine::Texture2D* squareTexture() {
    RgbaImage img(128, 128);
    for (int y = 32; y < 96; ++y)
        for (int x = 32; x < 96; ++x) img.at(x, y)[0] = 255, img.at(x, y)[3] = 255;
    auto* texture = new engine::Texture2D();
    texture->initWithData(img.pixels.data(), ssize_t(img.pixels.size()), engine::Texture2D::PixelFormat::RGBA8888, 128,
                          128, engine::Size(128, 128));
    // The caller gets no reference of its own and must hand the texture to a sprite before the
    // autorelease pool is cleared.
    texture->autorelease();
    return texture;
}

TEST_F(EffectOutlineTest, AnEffectSpriteDrawsWithItsEffectAndKeepsOneReference) {
    engine::RefPtr<engine::EffectOutline> outline = engine::EffectOutline::create();
    ASSERT_TRUE(outline);
    engine::EffectSprite* s = engine::EffectSprite::create();
    ASSERT_NE(s, nullptr);
    s->setTexture(squareTexture());
    s->setTextureRect(engine::Rect(0, 0, 128, 128));
    // Taken before the sprite holds the effect, so the later counts measure the sprite's share
    // alone, whatever else refers to the outline.
    const unsigned before = outline->getReferenceCount();
    s->setEffect(outline.get());
    s->setEffect(outline.get());
    EXPECT_EQ(outline->getReferenceCount(), before + 1) << "the same effect twice is one reference";
    EXPECT_EQ(s->getGLProgramState(), outline->getGLProgramState());
    s->setPosition(640, 360);
    engine::Node* root = engine::Node::create();
    root->addChild(s);
    drawFrame(root);
    EXPECT_EQ(pixel(640, 360), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(640 + 33, 360), (RGBA{255, 255, 255, 255})) << "outlined";
    s->setEffect(nullptr);
    EXPECT_EQ(outline->getReferenceCount(), before);
}

// A shader that failed to build leaves the effect without a program state:
// its sprites draw nothing rather than queue a quad with no program.
TEST_F(EffectOutlineTest, AnEffectWithoutProgramStateDrawsNothing) {
    testing::internal::CaptureStdout();
    // The result is negated on purpose: the load must fail for the lambda to answer true, which
    // keeps the half-built effect instead of dropping it.
    engine::RefPtr<engine::Effect> broken = engine::makeRef<engine::Effect>(
        [](engine::Effect* e) { return !e->initWithFragmentFile("shader/not_there.fsh"); });
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->getGLProgramState(), nullptr);
    engine::Node* root = engine::Node::create();
    // Two sprites share one frame: the broken effect at x 300 and a null effect at x 900. The draw
    // count of 0 therefore covers both cases at once.
    for (engine::Effect* effect : {broken.get(), static_cast<engine::Effect*>(nullptr)}) {
        engine::EffectSprite* s = engine::EffectSprite::create();
        s->setTexture(squareTexture());
        s->setTextureRect(engine::Rect(0, 0, 128, 128));
        s->setEffect(effect);
        s->setPosition(effect ? 300 : 900, 360);
        root->addChild(s);
    }
    EXPECT_EQ(drawFrame(root), 0u) << "no draw call";
    EXPECT_EQ(pixel(300, 360), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(pixel(900, 360), (RGBA{0, 0, 0, 255}));
}

}  // namespace
}  // namespace tw::test
