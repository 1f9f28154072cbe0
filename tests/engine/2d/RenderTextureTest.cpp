/*
 * Renders node trees into a RenderTexture and checks the result in its own framebuffer, through
 * texel(), and on screen, through pixel(). Drawing is recorded between beginWithClear and end and
 * carried out when the renderer runs, so pixels are read after that. The tests also check that GL
 * state shared with the rest of the engine, such as bindings, viewport and clear values, is as it
 * was before, and that GL objects go away with their owner.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/LoggingNode.h"
#include "tests/support/SceneTest.h"

namespace engine::test {
namespace {

using namespace testsupport;

class RenderTextureTest : public SceneTest {
protected:
    // The configuration is a singleton, so an extension list replaced by one test would still
    // apply to the next.
    void TearDown() override {
        // Back to what the driver really offers.
        Configuration::getInstance()->setGLExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    }
    // RGBA (x, y) of the render texture's own framebuffer.
    static RGBA texel(RenderTexture* rt, int x, int y) {
        // The current binding is saved and put back, so reading a texel does not disturb the
        // binding that a test checks or relies on.
        GLint old = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
        glBindFramebuffer(GL_FRAMEBUFFER, rt->getFramebufferName());
        RGBA p = pixel(x, y);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(old));
        return p;
    }
};

TEST_F(RenderTextureTest, RoundTripDrawsSubtreeIntoTextureAndShowsItUpright) {
    for (bool tiledGPU : {false, true}) {
        SCOPED_TRACE(tiledGPU ? "with the copy texture" : "plain");
        if (tiledGPU)
            Configuration::getInstance()->setGLExtensions(
                std::string(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) + " GL_QCOM_tiled_rendering");
        RenderTexture* rt = RenderTexture::create(64, 32);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->getSprite()->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(rt->getSprite()->getTexture()->getPixelsHigh(), 32);

        // The channels differ from each other and from the blue passed to beginWithClear, so a
        // clear colour that was not restored shows up.
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        Node* subtree = Node::create();
        // Covers x 8..24 and y 4..12 of the texture. Texels (10, 6) and (23, 11) fall inside,
        // while (30, 6) and (10, 20) fall outside and keep the blue clear colour.
        subtree->addChild(sprite(8, 4, 16, 8, Color4B::RED));
        rt->beginWithClear(0, 0, 1, 1);
        subtree->visit(renderer_, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        rt->end();
        renderer_->render();

        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0], 0.25f) << "clear colour restored";
        EXPECT_EQ(clear[2], 0.75f);
        GLint fbo = -1, viewport[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        // The window's framebuffer, 0, and its 1280 x 720 viewport must be back, or later drawing
        // would go to the texture or be scaled to its size.
        EXPECT_EQ(fbo, 0);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 1280);
        EXPECT_EQ(viewport[3], 720);

        EXPECT_EQ(texel(rt, 10, 6), kRed);
        EXPECT_EQ(texel(rt, 23, 11), kRed);
        EXPECT_EQ(texel(rt, 30, 6), kBlue);
        EXPECT_EQ(texel(rt, 10, 20), kBlue);
        EXPECT_EQ(texel(rt, 63, 31), kBlue);

        // On screen: the sprite is centred on the node; red at its bottom left.
        rt->setPosition(Vec2(200, 100));
        drawFrame(rt);
        // The 64 x 32 image centred on (200, 100) starts at (168, 84), so texel (10, 6) appears at
        // (178, 90). Upside down, the red rows 4..11 would land on 20..27, which is why row 26
        // must be blue.
        EXPECT_EQ(pixel(200 - 32 + 10, 100 - 16 + 6), kRed);
        EXPECT_EQ(pixel(200 - 32 + 10, 100 - 16 + 26), kBlue) << "upside down";
        EXPECT_EQ(pixel(200 + 20, 100), kBlue);
        // The image ends at x = 232, so 240 shows the empty background.
        EXPECT_EQ(pixel(200 + 40, 100), kBlack);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(RenderTextureTest, SizesAndAttachments) {
    RenderTexture* plain = RenderTexture::create(100, 50, Texture2D::PixelFormat::RGB565);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFullViewport(), Rect(0, 0, 100, 50));
    EXPECT_EQ(plain->getSprite()->getTexture()->getPixelsWide(), 100);
    EXPECT_EQ(plain->getSprite()->getTexture()->getPixelsHigh(), 50);
    // No depth format was passed, so no render buffer is created and its name stays 0.
    EXPECT_EQ(plain->getDepthRenderBufferName(), 0u);
    EXPECT_EQ(plain->getChildrenCount(), 1);
    EXPECT_EQ(plain->getChildren().at(0), plain->getSprite());
    // Framebuffer rows start at the bottom, so the sprite is flipped to show the picture upright.
    EXPECT_TRUE(plain->getSprite()->isFlippedY());
    EXPECT_EQ(plain->getSprite()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    RenderTexture* deep = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(deep, nullptr);
    const GLuint rb = deep->getDepthRenderBufferName();
    EXPECT_NE(rb, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, deep->getFramebufferName());
    GLint depthName = 0, stencilName = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencilName);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The packed format holds depth and stencil together, so one render buffer serves both
    // attachment points.
    EXPECT_EQ(GLuint(depthName), rb);
    EXPECT_EQ(GLuint(stencilName), rb);

    // Destroying it deletes the framebuffer and the render buffer.
    const GLuint fbo = deep->getFramebufferName();
    // The extra reference carries the object through the clearing of the pool, so release() drops
    // the last one and destroys it right there. Both GL names were read beforehand because the
    // object is gone afterwards.
    deep->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    deep->release();
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_FALSE(glIsRenderbuffer(rb));
}

TEST_F(RenderTextureTest, IncompleteFramebufferFailsToInitialise) {
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    // Alpha-only textures cannot be rendered into on GL ES 2.0.
    EXPECT_EQ(RenderTexture::create(16, 16, Texture2D::PixelFormat::A8), nullptr);
    // A zero width fails in the same way, with a null result instead of a half-built object.
    EXPECT_EQ(RenderTexture::create(0, 16), nullptr);
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    // A failed create must put back the framebuffer that was bound before it and leave no GL error
    // pending.
    EXPECT_EQ(after, before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderTextureTest, AutoDrawDrawsItsChildrenIntoTheTexture) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    // Children are placed with the node's own transform, the sprite centred
    // on it: at (16, 16) the texture's pixels land on the same screen pixels.
    rt->addChild(sprite(0, 0, 8, 8, Color4B::RED));
    rt->setPosition(Vec2(16, 16));

    drawFrame(rt);
    // Nothing has been drawn or cleared here, so the texel shows the texture's initial content,
    // transparent black.
    EXPECT_EQ(texel(rt, 20, 20), (RGBA{0, 0, 0, 0})) << "auto draw off: children are not drawn";
    EXPECT_EQ(pixel(20, 20), kBlack);

    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(Color4F(0, 1, 0, 1));
    drawFrame(rt);
    // The 8 x 8 child starts at the node's position and covers 16..24 on both axes. Point (20, 20)
    // is inside it; (4, 4) and (28, 20) show the green clear colour.
    EXPECT_EQ(texel(rt, 20, 20), kRed);
    EXPECT_EQ(texel(rt, 4, 4), kGreen);
    EXPECT_EQ(texel(rt, 28, 20), kGreen);
    // The screen is checked after a second frame, when the texture already holds the result of the
    // first.
    drawFrame(rt);
    EXPECT_EQ(pixel(20, 20), kRed);
    EXPECT_EQ(pixel(4, 4), kGreen);
}

TEST_F(RenderTextureTest, ClearDepthAndStencilLeaveClearValuesAlone) {
    RenderTexture* rt = RenderTexture::create(16, 16, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    // These values differ from the arguments below, 0.25 and 7, so a clear that fails to restore
    // them is noticed.
    glClearDepthf(0.75f);
    glClearStencil(3);
    rt->clearDepth(0.25f);
    renderer_->render();
    // No render() follows clearStencil, so the test binds the texture's framebuffer itself to give
    // the clear its target.
    glBindFramebuffer(GL_FRAMEBUFFER, rt->getFramebufferName());
    rt->clearStencil(7);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLfloat depth = 0;
    GLint stencil = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(depth, 0.75f);
    EXPECT_EQ(stencil, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine::test
