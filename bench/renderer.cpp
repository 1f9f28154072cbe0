/*
 * Measures how long a Renderer takes to accept, process and draw 100,000 one-quad commands per
 * frame. Textures, quads and commands are built once before the timed loop. Each iteration then
 * re-initialises and queues the commands, renders them and waits for GL to finish. The benchmark
 * argument sets how many textures the commands cycle through, and so how often the texture changes
 * between neighbours.
 */
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "bench/HeadlessView.h"

namespace {

constexpr int kQuads = 100000;

using bench::headlessView;

GLuint makeTexture(uint8_t shade) {
    const uint8_t pixel[4] = {shade, uint8_t(255 - shade), 128, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The raw glBindTexture above bypasses the engine's state cache, which could otherwise go on
    // trusting a stale binding.
    engine::GL::invalidateStateCache();
    return texture;
}

// 100,000 one-quad commands per frame (as many sprites would issue), each
// re-initialised every frame, textures taken in turn from `textures`.
void BM_RendererTexturedQuads(benchmark::State& state) {
    if (!headlessView()) {
        state.SkipWithError("no headless OpenGL ES 2.0 context");
        return;
    }
    const int textureCount = static_cast<int>(state.range(0));
    glViewport(0, 0, 64, 64);
    engine::Director::getInstance()->resetMatrixStack();
    auto renderer = std::make_unique<engine::Renderer>();
    renderer->initGLView();
    engine::GLProgramState* programState = engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);

    std::vector<GLuint> textures;
    // Shades stay distinct and within a byte for 8 textures (0 to 210); from i = 9 the cast wraps,
    // 270 becoming 14.
    for (int i = 0; i < textureCount; ++i) textures.push_back(makeTexture(uint8_t(i * 30)));

    std::vector<engine::V3F_C4B_T2F_Quad> quads(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        // Quads fill a 64 x 64 grid over -1 to 1, so quad 65 starts at (-0.96875, -0.96875) and
        // quad 4096 lands on quad 0 again.
        const float x = -1.0f + float(i % 64) / 32.0f, y = -1.0f + float((i / 64) % 64) / 32.0f, s = 1.0f / 32;
        engine::V3F_C4B_T2F_Quad& q = quads[size_t(i)];
        q.tl = {engine::Vec3(x, y + s, 0), engine::Color4B::WHITE, {0, 0}};
        q.bl = {engine::Vec3(x, y, 0), engine::Color4B::WHITE, {0, 1}};
        q.tr = {engine::Vec3(x + s, y + s, 0), engine::Color4B::WHITE, {1, 0}};
        q.br = {engine::Vec3(x + s, y, 0), engine::Color4B::WHITE, {1, 1}};
    }
    std::vector<engine::QuadCommand> commands(kQuads);
    engine::Mat4 modelView;

    uint64_t drawCalls = 0;
    for (auto _ : state) {
        renderer->clearDrawStats();
        for (int i = 0; i < kQuads; ++i) {
            // With 8 textures no two consecutive commands share one; with 1 they all do.
            commands[size_t(i)].init(0, textures[size_t(i % textureCount)], programState,
                                     engine::BlendFunc::ALPHA_PREMULTIPLIED, &quads[size_t(i)], 1, modelView);
            renderer->addCommand(&commands[size_t(i)]);
        }
        renderer->render();
        // Keeps a frame's pending GL work from spilling into the next iteration's time.
        glFinish();
        // Overwritten each iteration, so the counter reports the last frame, not a sum.
        drawCalls = renderer->getDrawnBatches();
    }
    state.counters["draw_calls"] = benchmark::Counter(double(drawCalls));
    state.counters["quads"] = benchmark::Counter(double(kQuads));
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);

    for (GLuint t : textures) engine::GL::deleteTexture(t);
}
// The argument is the divisor in the texture choice, so it must be at least 1.
BENCHMARK(BM_RendererTexturedQuads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
