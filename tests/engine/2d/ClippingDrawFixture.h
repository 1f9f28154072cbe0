#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace engine::test {

using Pixel = testsupport::HeadlessGL::RGBA;
inline constexpr Pixel kBlack{0, 0, 0, 255};
inline constexpr Pixel kRed{255, 0, 0, 255};
inline constexpr Pixel kGreen{0, 255, 0, 255};
inline constexpr Pixel kBlue{0, 0, 255, 255};

// Draws node trees through the director's renderer on the headless
// 1280 x 720 surface with a 2D projection: one point is one pixel.
class DrawFixture : public testsupport::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::HeadlessGL::viewOnDirector();
        view_->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
        director_ = Director::getInstance();
        director_->setProjection(Director::Projection::_2D);
        renderer_ = director_->getRenderer();
        ASSERT_NE(renderer_, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDepthMask(GL_TRUE);
    }
    void TearDown() override {
        for (Texture2D* t : textures_) t->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // A texture of w x h pixels; `alphaLeft` is the alpha of its left half.
    Texture2D* texture(int w, int h, Color4B color, uint8_t alphaLeft = 255) {
        std::vector<uint8_t> data(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = x < w / 2 ? alphaLeft : color.a;
            }
        auto* t = new Texture2D();
        EXPECT_TRUE(t->initWithData(data.data(), ssize_t(data.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                                    Size(float(w), float(h))));
        textures_.push_back(t);
        return t;
    }

    // A sprite of one colour whose bottom-left corner sits at (x, y).
    Sprite* sprite(float x, float y, int w, int h, Color4B color, uint8_t alphaLeft = 255) {
        Sprite* s = Sprite::createWithTexture(texture(w, h, color, alphaLeft));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(Vec2(x, y));
        return s;
    }

    // Clears the screen (colour black, stencil 0) and draws the tree.
    void drawFrame(Node* root) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        root->visit(renderer_, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        renderer_->render();
    }

    static Pixel at(int x, int y) { return testsupport::HeadlessGL::readPixel(x, y); }

    Director* director_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::vector<Texture2D*> textures_;
};

// A node whose draw queues a custom command that appends its name, and the
// framebuffer bound when it runs, to a log.
class LoggingNode : public Node {
public:
    static LoggingNode* create(std::vector<std::string>* log, std::string name) {
        auto* n = new LoggingNode(log, std::move(name));
        n->init();
        n->autorelease();
        return n;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        command_.init(globalZOrder_);
        command_.func = [this] {
            GLint fbo = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
            log_->push_back(name_ + (fbo ? "@fbo" : ""));
        };
        renderer->addCommand(&command_);
    }

private:
    LoggingNode(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
    CustomCommand command_;
};

}  // namespace engine::test
