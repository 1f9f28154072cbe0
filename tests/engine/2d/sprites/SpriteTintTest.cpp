// Quads that are all white and opaque are drawn with a texture-only program
// instead of the colour-multiplying one; the pixels must not change. A twin
// of the sprite program (same sources, another program object) always takes
// the multiplying path, so drawing the same scene with each shows whether
// the two paths give the same bytes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/shaders/BuiltinShaders.h"
#include "tests/support/SceneTest.h"

namespace engine::test {
namespace {

using testsupport::RGBA;

// 16 x 16 premultiplied texels: colour gradients, a transparent corner and
// half-transparent stripes, so filtering and blending both have work.
std::vector<unsigned char> patternPixels() {
    std::vector<unsigned char> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &px[size_t(y * 16 + x) * 4];
            const int a = (x < 4 && y < 4) ? 0 : (x % 3 == 0 ? 128 : 255);
            p[0] = static_cast<unsigned char>((x * 17) * a / 255);
            p[1] = static_cast<unsigned char>((y * 17) * a / 255);
            p[2] = static_cast<unsigned char>((255 - x * 8 - y * 7) * a / 255);
            p[3] = static_cast<unsigned char>(a);
        }
    }
    return px;
}

class SpriteTintTest : public testsupport::SceneTest {
protected:
    void SetUp() override {
        const std::vector<unsigned char> px = patternPixels();
        RefPtr<Image> image = adoptRef(new Image());
        ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), 16, 16, 8, true));
        texture_ = adoptRef(new Texture2D());
        ASSERT_TRUE(texture_->initWithImage(image.get()));
        twin_ = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMVPVert,
                                                shaders::positionTextureColorFrag);
        ASSERT_NE(twin_, nullptr);
    }

    // Overlapping sprites, scaled, turned and linearly filtered; every one
    // gets `colour` and `opacity`, and the program of the cache or the twin.
    std::vector<uint8_t> draw(Color3B colour, uint8_t opacity, bool twin, uint64_t* drawCalls = nullptr) {
        for (Sprite* s : sprites_) scene_->removeChild(s);  // not the scene's camera
        sprites_.clear();
        for (int i = 0; i < 6; ++i) {
            Sprite* s = Sprite::createWithTexture(texture_.get());
            s->setPosition(60.0f + 23.0f * float(i), 50.0f + 11.0f * float(i % 3));
            s->setScale(3.5f + 0.25f * float(i));
            s->setRotation(17.0f * float(i));
            s->setColor(colour);
            s->setOpacity(opacity);
            if (twin) s->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(twin_.get()));
            scene_->addChild(s);
            sprites_.push_back(s);
        }
        const uint64_t calls = render(Color4F(0.1f, 0.2f, 0.3f, 1.0f));
        if (drawCalls) *drawCalls = calls;
        return testsupport::readPixels(0, 0, 256, 160);
    }

    static GLint currentProgram() {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    RefPtr<Texture2D> texture_;
    RefPtr<GLProgram> twin_;
    std::vector<Sprite*> sprites_;  // held by the scene
};

TEST_F(SpriteTintTest, WhiteAndTintedScenesDrawTheSamePixelsOnBothPaths) {
    const GLint cacheProgram =
        GLint(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)->getProgram());
    struct Case {
        const char* name;
        Color3B colour;
        uint8_t opacity;
        bool textureOnly;  // drawn by the texture-only program
    };
    const Case cases[] = {
        {"white", Color3B(255, 255, 255), 255, true},
        {"tinted", Color3B(255, 128, 40), 255, false},
        {"faded", Color3B(255, 255, 255), 200, false},
        {"one channel short of white", Color3B(255, 254, 255), 255, false},
    };
    std::vector<uint8_t> white;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t calls = 0, twinCalls = 0;
        const std::vector<uint8_t> own = draw(c.colour, c.opacity, false, &calls);
        EXPECT_EQ(currentProgram() != cacheProgram, c.textureOnly);
        const std::vector<uint8_t> multiplied = draw(c.colour, c.opacity, true, &twinCalls);
        EXPECT_EQ(currentProgram(), GLint(twin_->getProgram()));
        EXPECT_TRUE(own == multiplied);
        EXPECT_EQ(calls, 1u);
        EXPECT_EQ(twinCalls, 1u);
        if (white.empty())
            white = own;
        else
            EXPECT_FALSE(own == white);  // the tint shows
    }
}

// White and tinted quads of one material share a draw (the multiplying
// program, for all of them); between materials and frames the program
// switches back and forth without leaking into the next run.
TEST_F(SpriteTintTest, MixedRunsKeepTheirDrawCallsAndColours) {
    Texture2D* red = texture(8, 8, Color4B(255, 0, 0, 255));
    auto place = [&](Texture2D* t, float x, Color3B colour) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(x, 20.0f);
        s->setScale(2.0f);
        s->setColor(colour);
        scene_->addChild(s);
        return s;
    };
    const Color3B white(255, 255, 255), green(0, 255, 0);
    place(red, 10, white);
    Sprite* tinted = place(red, 40, green);  // same material as its neighbour: one draw
    place(texture_.get(), 70, white);
    place(red, 110, white);
    Sprite* last = place(red, 140, white);
    EXPECT_EQ(render(), 3u);
    EXPECT_EQ(pixel(14, 24), testsupport::kRed);
    EXPECT_EQ(pixel(44, 24), testsupport::kBlack);  // red times green
    EXPECT_EQ(pixel(114, 24), testsupport::kRed);
    EXPECT_EQ(pixel(144, 24), testsupport::kRed);

    // Next frame: the first run turns neutral, the last one tinted.
    tinted->setColor(white);
    last->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(render(), 3u);
    EXPECT_EQ(pixel(44, 24), testsupport::kRed);
    EXPECT_TRUE(testsupport::near(pixel(144, 24), 128, 0, 0, 1));
}

}  // namespace
}  // namespace engine::test
