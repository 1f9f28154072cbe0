#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/2d/sprites/Sprite.h"
#include "engine/renderer/Texture2D.h"
#include "game/Game/SceneObject/Effect.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

using namespace datafmt;

class EffectOutlineTest : public AnimDrawTest {
protected:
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
    for (int y = 32; y < 96; ++y)
        for (int x = 32; x < 96; ++x) img.at(x, y)[0] = 255, img.at(x, y)[3] = 255;
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(img.pixels.data(), ssize_t(img.pixels.size()),
                                      engine::Texture2D::PixelFormat::RGBA8888, 128, 128, engine::Size(128, 128)));
    engine::Sprite* plain = engine::Sprite::createWithTexture(texture);
    engine::Sprite* outlined = engine::Sprite::createWithTexture(texture);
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
    EXPECT_EQ(pixel(500 + 33, 200), (RGBA{255, 255, 255, 255})) << "just outside the right edge";
    EXPECT_EQ(pixel(500, 200 - 34), (RGBA{255, 255, 255, 255})) << "just below";
    EXPECT_EQ(pixel(500 + 50, 200), (RGBA{0, 0, 0, 255})) << "far outside";
    EXPECT_EQ(pixel(200 + 33, 200), (RGBA{0, 0, 0, 255})) << "no outline without the effect";

    bundle_.put("shader/example_outline.fsh", "void main() { this does not compile }");
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine::EffectOutline::create(), nullptr) << "init answers its real result";
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace tw::test
