#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace layertest {

inline double g_now = 1000.0;

// A running scene on the director, drawn on the headless 1280 x 720 view
// with the 2D projection: one point is one pixel, origin bottom left.
class SceneGL : public testsupport::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Director::setTimeSource([] { return g_now; });
        testsupport::HeadlessGL::viewOnDirector();
        view_->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
        director_ = engine::Director::getInstance();
        director_->setProjection(engine::Director::Projection::_2D);
        renderer_ = director_->getRenderer();
        scene_ = engine::Scene::create();
        runScene(scene_);
    }
    void TearDown() override {
        if (director_) {
            // The next test starts from a new director with no running scene;
            // ending this one must not close the shared headless view.
            director_->setOpenGLView(nullptr);
            director_->end();
            director_->mainLoop();
            director_ = nullptr;
        }
        for (engine::Texture2D* t : textures_) t->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Director::setTimeSource(nullptr);
        GLTest::TearDown();
    }
    void runScene(engine::Scene* scene) {
        if (director_->getRunningScene())
            director_->replaceScene(scene);
        else
            director_->runWithScene(scene);
        tick();
        tick();
        ASSERT_EQ(director_->getRunningScene(), scene);
    }
    void tick() {
        g_now += 1.0 / 60.0;
        director_->mainLoop();
    }
    // Draws the running scene into the back buffer and leaves it there.
    void render() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        director_->pushMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        renderer_->clearDrawStats();
        scene_->render(renderer_);
        renderer_->render();
        director_->popMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    static testsupport::HeadlessGL::RGBA pixel(int x, int y) { return testsupport::HeadlessGL::readPixel(x, y); }
    // A solid texture of w x h pixels.
    engine::Texture2D* texture(int w, int h, engine::Color4B c) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        auto* t = new engine::Texture2D();
        EXPECT_TRUE(t->initWithData(px.data(), ssize_t(px.size()), engine::Texture2D::PixelFormat::RGBA8888, w, h,
                                    engine::Size(float(w), float(h))));
        textures_.push_back(t);
        return t;
    }

    engine::Director* director_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    engine::Scene* scene_ = nullptr;
    std::vector<engine::Texture2D*> textures_;
};

// Channel closeness for blended and rasterised colours.
inline ::testing::AssertionResult near(testsupport::HeadlessGL::RGBA got, int r, int g, int b, int tol = 3) {
    if (std::abs(got[0] - r) <= tol && std::abs(got[1] - g) <= tol && std::abs(got[2] - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got[0]) << ", " << int(got[1]) << ", " << int(got[2])
                                         << "), want (" << r << ", " << g << ", " << b << ")";
}

}  // namespace layertest
