// The moving-sprites test: N sprites of one small texture bounce around a
// 1280 x 720 scene, each moved every frame. Prints the mean busy time per
// frame (moving, visiting, batching and the GL work up to glFinish; the
// buffer swap is left out) and the draw calls of a frame.
#include <GLES2/gl2.h>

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
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace {

struct Options {
    long sprites = 1000;
    long frames = 300;
    bool headless = false;
};

bool parseCount(const char* text, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < 1 || value > 10000000) return false;
    *out = value;
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: bench_sprites --sprites N --frames F [--headless]\n");
    return 2;
}

// A 16 x 16 disc, premultiplied, so blending and texturing both do work.
engine::Texture2D* makeBallTexture() {
    const int side = 16;
    std::vector<unsigned char> px(side * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            if (dx * dx + dy * dy > 64.0f) continue;
            unsigned char* p = &px[size_t(y * side + x) * 4];
            p[0] = 255;
            p[1] = static_cast<unsigned char>(128 + x * 8);
            p[2] = static_cast<unsigned char>(64 + y * 8);
            p[3] = 255;
        }
    }
    auto* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(px.data(), ssize_t(px.size()), side, side, 8, true))
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "/bench_sprites_ball");
    image->release();
    return texture;
}

struct Mover {
    engine::Sprite* sprite;
    float vx, vy;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sprites" && i + 1 < argc) {
            if (!parseCount(argv[++i], &options.sprites)) return usage();
        } else if (arg == "--frames" && i + 1 < argc) {
            if (!parseCount(argv[++i], &options.frames)) return usage();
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

    engine::Texture2D* texture = makeBallTexture();
    if (!texture) {
        std::fprintf(stderr, "bench_sprites: the sprite texture could not be made\n");
        return 1;
    }

    engine::RandomHelper::seed(20240601u);
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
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
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    using Clock = std::chrono::steady_clock;
    double busySeconds = 0.0;
    uint64_t drawCalls = 0;
    for (long frame = 0; frame < options.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        for (Mover& m : movers) {
            engine::Vec2 p = m.sprite->getPosition();
            p.x += m.vx;
            p.y += m.vy;
            if (p.x < 0.0f || p.x > win.width) m.vx = -m.vx;
            if (p.y < 0.0f || p.y > win.height) m.vy = -m.vy;
            m.sprite->setPosition(p);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clearDrawStats();
        scene->render(renderer);
        renderer->render();
        glFinish();
        busySeconds += std::chrono::duration<double>(Clock::now() - start).count();
        drawCalls = renderer->getDrawnBatches();
        view->swapBuffers();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    std::printf("sprites %ld, mean busy %.3f ms per frame, draw calls %llu\n", options.sprites,
                busySeconds * 1000.0 / double(options.frames), static_cast<unsigned long long>(drawCalls));

    scene->onExit();
    scene->release();
    director->end();
    director->mainLoop();  // the purge runs on the next tick
    return 0;
}
