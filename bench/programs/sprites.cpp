// The moving-sprites test: N alpha-blended sprites of one texture bounce
// around a 1280 x 720 scene, each moved every frame. Two figures:
//   busy      the mean time from the start of a frame to a glFinish after
//             its draw calls (moving, visiting, batching and all GL work;
//             the buffer swap is left out). CPU and rasteriser never overlap.
//   interval  the mean frame interval of the director's own loop (moving in
//             a per-frame callback, visit, render, swap), with no glFinish
//             per frame; queued GL work is drained once at the end and
//             counted. This is what a player sees.
// With --cpu the viewport is 1 x 1, so rasterising costs next to nothing, and
// the busy figure is split into moving, the render pass and the finish; the
// time spent inside the GL driver's upload and draw calls (which still run
// the vertex stage on the CPU) is taken out of the render pass, leaving the
// engine's own CPU time. The same split is also taken on the thread's CPU
// clock, which a loaded machine's preemption does not inflate.
// Beside it, in the same frames, runs a reference loop: the least any 2D
// engine does per sprite (move it, build its 2 x 3 transform, write four
// vertices with colour and texture coordinates into a mapped buffer), timed
// the same way; the ratio of the two holds on a noisy machine.
#include <dlfcn.h>
#include <time.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/VertexTypes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long sprites = 1000;
    long frames = 300;
    long side = 32;
    bool nearest = false;
    bool cpu = false;
    bool headless = false;
};

bool parseCount(const char* text, long max, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < 1 || value > max) return false;
    *out = value;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_sprites [--sprites N] [--frames F] [--side PIXELS] [--filter nearest|linear]\n"
                 "                     [--cpu] [--headless]\n");
    return 2;
}

// A disc filling a side x side square, premultiplied, so blending and
// texturing both do work.
engine::Texture2D* makeBallTexture(int side, bool nearest) {
    std::vector<unsigned char> px(size_t(side) * size_t(side) * 4, 0);
    const float centre = (float(side) - 1.0f) / 2.0f;
    const float radius = float(side) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) - centre, dy = float(y) - centre;
            if (dx * dx + dy * dy > radius * radius) continue;
            unsigned char* p = &px[(size_t(y) * size_t(side) + size_t(x)) * 4];
            p[0] = 255;
            p[1] = static_cast<unsigned char>(128 + x * 127 / side);
            p[2] = static_cast<unsigned char>(64 + y * 191 / side);
            p[3] = 255;
        }
    }
    auto* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(px.data(), ssize_t(px.size()), side, side, 8, true))
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "/bench_sprites_ball");
    image->release();
    if (texture) {
        if (nearest)
            texture->setAliasTexParameters();
        else
            texture->setAntiAliasTexParameters();
    }
    return texture;
}

struct Mover {
    engine::Sprite* sprite;
    float vx, vy;
};

void moveAll(std::vector<Mover>& movers, const engine::Size& win) {
    for (Mover& m : movers) {
        engine::Vec2 p = m.sprite->getPosition();
        p.x += m.vx;
        p.y += m.vy;
        if (p.x < 0.0f || p.x > win.width) m.vx = -m.vx;
        if (p.y < 0.0f || p.y > win.height) m.vy = -m.vy;
        m.sprite->setPosition(p);
    }
}

// The reference loop's sprite: what a lean library keeps per sprite.
struct RefSprite {
    float x, y, vx, vy;
    float scaleX, scaleY, cosR, sinR;
    float anchorX, anchorY, width, height;
    float u0, v0, u1, v1;
    uint32_t colour;
};

struct RefVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(RefVertex) == sizeof(engine::V3F_C4B_T2F), "the engine's vertex layout");

void referenceFrame(std::vector<RefSprite>& sprites, const engine::Size& win, GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * 4 * sizeof(RefVertex)), nullptr, GL_DYNAMIC_DRAW);
    auto* out = static_cast<RefVertex*>(engine::glext::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
    if (!out) std::abort();
    for (RefSprite& s : sprites) {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x < 0.0f || s.x > win.width) s.vx = -s.vx;
        if (s.y < 0.0f || s.y > win.height) s.vy = -s.vy;
        // x' = a x + c y + tx, y' = b x + d y + ty, about the anchor.
        const float a = s.cosR * s.scaleX, b = s.sinR * s.scaleX;
        const float c = -s.sinR * s.scaleY, d = s.cosR * s.scaleY;
        const float ax = -s.anchorX * s.width, ay = -s.anchorY * s.height;
        const float tx = s.x + a * ax + c * ay, ty = s.y + b * ax + d * ay;
        const float w = s.width, h = s.height;
        out[0] = {c * h + tx, d * h + ty, 0.0f, s.colour, s.u0, s.v0};
        out[1] = {tx, ty, 0.0f, s.colour, s.u0, s.v1};
        out[2] = {a * w + c * h + tx, b * w + d * h + ty, 0.0f, s.colour, s.u1, s.v0};
        out[3] = {a * w + tx, b * w + ty, 0.0f, s.colour, s.u1, s.v1};
        out += 4;
    }
    engine::glext::unmapBufferOES(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// This thread's CPU time in seconds.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Seconds spent inside the GL calls that upload and draw vertices, on the
// wall clock and on the thread's CPU clock.
double g_glSeconds = 0.0;
double g_glCpuSeconds = 0.0;

struct GLTimer {
    Clock::time_point start = Clock::now();
    double cpuStart = threadSeconds();
    ~GLTimer() {
        g_glSeconds += since(start);
        g_glCpuSeconds += threadSeconds() - cpuStart;
    }
};

template <typename F>
F realGL(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    if (!fn) {
        std::fprintf(stderr, "bench_sprites: no %s in the GL library\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(fn);
}

PFNGLMAPBUFFEROESPROC g_realMap = nullptr;
PFNGLUNMAPBUFFEROESPROC g_realUnmap = nullptr;

void* GL_APIENTRY timedMap(GLenum target, GLenum access) {
    GLTimer timer;
    return g_realMap(target, access);
}

GLboolean GL_APIENTRY timedUnmap(GLenum target) {
    GLTimer timer;
    return g_realUnmap(target);
}

// The map-buffer entry points are pointers the engine loads; wrap them too.
void timeMapBuffer() {
    if (engine::glext::mapBufferOES && engine::glext::mapBufferOES != timedMap) {
        g_realMap = engine::glext::mapBufferOES;
        engine::glext::mapBufferOES = timedMap;
    }
    if (engine::glext::unmapBufferOES && engine::glext::unmapBufferOES != timedUnmap) {
        g_realUnmap = engine::glext::unmapBufferOES;
        engine::glext::unmapBufferOES = timedUnmap;
    }
}

}  // namespace

// The program's own definitions take the engine's calls; each times the
// driver's function.
extern "C" void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static auto real = realGL<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    GLTimer timer;
    real(mode, count, type, indices);
}

extern "C" void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    static auto real = realGL<void(GL_APIENTRY*)(GLenum, GLsizeiptr, const void*, GLenum)>("glBufferData");
    GLTimer timer;
    real(target, size, data, usage);
}

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sprites" && i + 1 < argc) {
            if (!parseCount(argv[++i], 10000000, &options.sprites)) return usage();
        } else if (arg == "--frames" && i + 1 < argc) {
            if (!parseCount(argv[++i], 10000000, &options.frames)) return usage();
        } else if (arg == "--side" && i + 1 < argc) {
            if (!parseCount(argv[++i], 1024, &options.side)) return usage();
        } else if (arg == "--filter" && i + 1 < argc) {
            const std::string filter = argv[++i];
            if (filter != "nearest" && filter != "linear") return usage();
            options.nearest = filter == "nearest";
        } else if (arg == "--cpu") {
            options.cpu = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else {
            return usage();
        }
    }

    engine::PlatformSettings::get().headless = options.headless;
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("bench_sprites", engine::Rect(0, 0, 1280, 720));
    if (!view) {
        std::fprintf(stderr, "bench_sprites: no OpenGL ES 2.0 context could be made (try --headless)\n");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Renderer* renderer = director->getRenderer();

    engine::Texture2D* texture = makeBallTexture(int(options.side), options.nearest);
    if (!texture) {
        std::fprintf(stderr, "bench_sprites: the sprite texture could not be made\n");
        return 1;
    }

    engine::RandomHelper::seed(20240601u);
    engine::Scene* scene = engine::Scene::create();
    const engine::Size win = director->getWinSize();
    std::vector<Mover> movers;
    movers.reserve(size_t(options.sprites));
    for (long i = 0; i < options.sprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(float(engine::RandomHelper::random01() * win.width),
                            float(engine::RandomHelper::random01() * win.height));
        scene->addChild(sprite);
        movers.push_back({sprite, float(engine::RandomHelper::random01() * 8.0 - 4.0),
                          float(engine::RandomHelper::random01() * 8.0 - 4.0)});
    }
    // The scene runs as the director's scene: the first tick after starting
    // has a zero delta and is skipped, the second enters the scene.
    director->runWithScene(scene);
    director->mainLoop();
    director->mainLoop();
    if (options.cpu) glViewport(0, 0, 1, 1);
    timeMapBuffer();
    g_glSeconds = 0.0;
    g_glCpuSeconds = 0.0;

    // The reference loop's sprites start as the engine's do.
    std::vector<RefSprite> refSprites;
    GLuint refBuffer = 0;
    if (options.cpu) {
        glGenBuffers(1, &refBuffer);
        for (const Mover& m : movers) {
            const engine::Vec2 p = m.sprite->getPosition();
            const float side = float(options.side);
            refSprites.push_back({p.x, p.y, m.vx, m.vy, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f, side, side, 0.0f, 0.0f,
                                  1.0f, 1.0f, 0xffffffffu});
        }
    }
    double refWallSeconds = 0.0, refCpuSeconds = 0.0, refGlCpuSeconds = 0.0;

    // Busy: every frame ends in a glFinish, so CPU and rasteriser never overlap.
    double busySeconds = 0.0, moveSeconds = 0.0, renderSeconds = 0.0, glSeconds = 0.0;
    double engineCpuSeconds = 0.0, engineGlCpuSeconds = 0.0;
    uint64_t drawCalls = 0;
    for (long frame = 0; frame < options.frames; ++frame) {
        if (options.cpu) {
            // Interleaved with the engine's frames, so both see the same machine.
            const double glCpuBefore = g_glCpuSeconds;
            const Clock::time_point refStart = Clock::now();
            const double refCpuStart = threadSeconds();
            referenceFrame(refSprites, win, refBuffer);
            refCpuSeconds += threadSeconds() - refCpuStart;
            refWallSeconds += since(refStart);
            refGlCpuSeconds += g_glCpuSeconds - glCpuBefore;
            glFinish();
        }
        const double glCpuBefore = g_glCpuSeconds;
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadSeconds();
        moveAll(movers, win);
        moveSeconds += since(start);
        const Clock::time_point renderStart = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clearDrawStats();
        scene->render(renderer);
        renderer->render();
        renderSeconds += since(renderStart);
        engineCpuSeconds += threadSeconds() - cpuStart;
        engineGlCpuSeconds += g_glCpuSeconds - glCpuBefore;
        glFinish();
        busySeconds += since(start);
        drawCalls = renderer->getDrawnBatches();
        view->swapBuffers();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    glSeconds = g_glSeconds;
    engineCpuSeconds -= engineGlCpuSeconds;
    refCpuSeconds -= refGlCpuSeconds;
    if (refBuffer) glDeleteBuffers(1, &refBuffer);

    // Interval: the director's loop as the game runs it, back to back.
    director->getScheduler()->schedulePerFrame([&movers, win](float) { moveAll(movers, win); }, &movers, 0, false);
    glFinish();
    const Clock::time_point loopStart = Clock::now();
    for (long frame = 0; frame < options.frames; ++frame) director->mainLoop();
    glFinish();
    const double loopSeconds = since(loopStart);
    director->getScheduler()->unscheduleUpdate(&movers);

    const double frames = double(options.frames);
    std::printf("sprites %ld, side %ld, filter %s%s: busy %.3f ms, interval %.3f ms per frame, draw calls %llu\n",
                options.sprites, options.side, options.nearest ? "nearest" : "linear",
                options.cpu ? ", viewport 1 x 1" : "", busySeconds * 1000.0 / frames,
                loopSeconds * 1000.0 / frames, static_cast<unsigned long long>(drawCalls));
    if (options.cpu) {
        const double perSprite = 1e9 / frames / double(options.sprites);
        std::printf("per sprite: moving %.1f ns, render pass %.1f ns of which GL upload and draw calls %.1f ns, "
                    "finish %.1f ns; engine CPU %.1f ns (wall), %.1f ns (thread CPU time)\n",
                    moveSeconds * perSprite, renderSeconds * perSprite, glSeconds * perSprite,
                    (busySeconds - moveSeconds - renderSeconds) * perSprite,
                    (moveSeconds + renderSeconds - glSeconds) * perSprite, engineCpuSeconds * perSprite);
        // On the thread's CPU clock, GL calls taken out of both.
        const double engineNs = engineCpuSeconds * perSprite, refNs = refCpuSeconds * perSprite;
        std::printf("engine %.1f ns per sprite, reference loop %.1f ns per sprite (%.1f ns wall with its GL calls), "
                    "ratio %.2f\n",
                    engineNs, refNs, refWallSeconds * perSprite, refNs > 0 ? engineNs / refNs : 0.0);
    }

    director->end();
    director->mainLoop();  // the purge runs on the next tick
    return 0;
}
