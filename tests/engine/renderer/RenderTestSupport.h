#pragma once

#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/renderer/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexTypes.h"
#include "tests/engine/renderer/GLTestContext.h"

namespace engine::test {

// A quad over clip space (x0, y0)-(x1, y1) with one vertex colour.
inline V3F_C4B_T2F_Quad clipQuad(float x0, float y0, float x1, float y1, Color4B color = Color4B::WHITE) {
    V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(x0, y1, 0), color, {0, 0}};
    q.bl = {Vec3(x0, y0, 0), color, {0, 1}};
    q.tr = {Vec3(x1, y1, 0), color, {1, 0}};
    q.br = {Vec3(x1, y0, 0), color, {1, 1}};
    return q;
}

// Pixel column / row of the 64 x 64 surface at the centre of clip x / y.
inline int px(float clip) { return int((clip + 1.0f) * kSurfaceSize / 2); }

// Draws through a renderer of its own on the 64 x 64 surface, with an
// identity projection so that quads are given in clip space.
class RendererGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        Director::getInstance()->resetMatrixStack();
        renderer_ = std::make_unique<Renderer>();
        renderer_->initGLView();
        state_ = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(state_, nullptr);
    }
    void TearDown() override {
        renderer_.reset();
        for (GLuint t : textures_) GL::deleteTexture(t);
        GLSupport::allow(true, true);
        GLProgramStateCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }
    GLuint texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        textures_.push_back(makeTexture(r, g, b, a));
        return textures_.back();
    }

    std::unique_ptr<Renderer> renderer_;
    GLProgramState* state_ = nullptr;
    std::vector<GLuint> textures_;
};

}  // namespace engine::test
