#pragma once

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "support/HeadlessGL.h"

namespace engine::test {

inline std::string spriteData(const std::string& name) {
    const char* root = std::getenv("VANTOR_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/sprites/" + name;
}

// A headless frame of 1280 x 720 points, one point per pixel, with a scene
// to put sprites in. Each render clears to transparent black first.
class SpriteGLTest : public testsupport::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::HeadlessGL::viewOnDirector();
        director_ = Director::getInstance();
        renderer_ = director_->getRenderer();
        ASSERT_NE(renderer_, nullptr);
        scene_ = Scene::create();
        ASSERT_NE(scene_, nullptr);
        scene_->retain();
        scene_->onEnter();  // registers the default camera
    }

    void TearDown() override {
        if (scene_) {
            scene_->onExit();
            scene_->release();
        }
        scene_ = nullptr;
        PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // Visits the scene and draws it; answers the draw calls it took.
    uint64_t renderScene(float clearR = 0.0f, float clearG = 0.0f, float clearB = 0.0f) {
        glClearColor(clearR, clearG, clearB, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->clearDrawStats();
        scene_->render(renderer_);
        renderer_->render();
        return renderer_->getDrawnBatches();
    }

public:
    // Colour channels only: the surface may have no alpha.
    struct RGB {
        int r, g, b;
    };

protected:
    static RGB rgb(int x, int y) {
        const auto px = testsupport::HeadlessGL::readPixel(x, y);
        return {px[0], px[1], px[2]};
    }
    static testsupport::HeadlessGL::RGBA pixel(int x, int y) { return testsupport::HeadlessGL::readPixel(x, y); }

    // A w x h texture of one RGBA colour, premultiplied or not.
    static Texture2D* solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool premultiplied,
                                   const std::string& key) {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        auto* image = new Image();
        Texture2D* texture = nullptr;
        if (image->initWithRawData(px.data(), ssize_t(px.size()), w, h, 8, premultiplied))
            texture = Director::getInstance()->getTextureCache()->addImage(image, key);
        image->release();
        return texture;
    }

    Director* director_ = nullptr;
    Renderer* renderer_ = nullptr;
    Scene* scene_ = nullptr;
};

}  // namespace engine::test

namespace engine::test {

inline bool near(const SpriteGLTest::RGB& got, int r, int g, int b, int tolerance = 3) {
    return std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const SpriteGLTest::RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace engine::test
