#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexTypes.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLTest.h"
#include "tests/support/Pixels.h"
#include "tests/support/Printers.h"
#include "tests/support/Textures.h"

namespace engine::test {

using testsupport::GLCall;
using testsupport::GLCallLog;
using testsupport::GLTest;
using testsupport::kSurfaceSize;
using testsupport::readPixel;
using testsupport::RGBA;

// A quad covering clip space from (x0, y0) to (x1, y1), drawn as a triangle
// strip from client memory on attribute 0 with the given extra attributes.
struct QuadAttribs {
    const float* colors = nullptr;     // 4 x RGBA floats on attribute 1
    const float* texCoords = nullptr;  // 4 x UV on attribute 2
};
void drawClipQuad(float x0, float y0, float x1, float y1, const QuadAttribs& attribs = {});

// A program linked with plain GL calls (no engine code), the attributes
// bound to indices 0, 1, ... in the order given.
GLuint linkRawProgram(const char* vertexShader, const char* fragmentShader,
                      std::initializer_list<const char*> attributes);
// One drawing attribute 0 in a fixed colour.
GLuint makeRawProgram();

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
        Director::getInstance()->resetMatrixStack();
        renderer_ = std::make_unique<Renderer>();
        renderer_->initGLView();
        state_ = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(state_, nullptr);
    }
    ~RendererGLTest() override {
        renderer_.reset();
        for (GLuint t : textures_) GL::deleteTexture(t);
        GLSupport::allow(true, true);
        GLProgramStateCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    GLuint texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        textures_.push_back(testsupport::rawTexture(Color4B(r, g, b, a)));
        return textures_.back();
    }

    std::unique_ptr<Renderer> renderer_;
    GLProgramState* state_ = nullptr;
    std::vector<GLuint> textures_;
};

}  // namespace engine::test
