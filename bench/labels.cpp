#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/Label.h"
#include "engine/renderer/Renderer.h"
#include "bench/HeadlessView.h"

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJKFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

engine::GLViewImpl* headlessView() { return bench::headlessView(true); }

// A drawn frame ends in glFinish: the rasteriser's share is counted in the
// frame that queued it, not in whatever is measured next.
void renderFrame(engine::Scene* scene) {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->clearDrawStats();
    scene->render(renderer);
    renderer->render();
    glFinish();
}

// 1,000 TrueType labels of 20 characters whose texts all change every
// frame. range(1) 0: the labels' own work (conversion, kerning, layout,
// quads, colours) through a visit without a renderer; 1: the whole frame
// drawn as well (one draw call per label, most of it spent in Mesa).
void BM_LabelsChangingTextEveryFrame(benchmark::State& state) {
    if (!headlessView()) {
        state.SkipWithError("no headless OpenGL ES 2.0 context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    std::vector<engine::Label*> labels;
    for (int i = 0; i < count; ++i) {
        engine::Label* label = engine::Label::createWithTTF("", kLatinFont, 12);
        if (!label) {
            state.SkipWithError("DejaVu Sans is missing");
            return;
        }
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(float((i % 8) * 160), float((i / 8) % 45) * 16);
        scene->addChild(label);
        labels.push_back(label);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    char text[32];
    long frame = 0;
    auto setTexts = [&] {
        for (int i = 0; i < count; ++i) {
            std::snprintf(text, sizeof text, "HP %05ld/%05d Lv%02d", (frame * 7 + i) % 100000, 99999, i % 100);
            labels[size_t(i)]->setString(text);  // 20 characters
        }
        ++frame;
    };
    const bool draw = state.range(1) != 0;
    setTexts();
    renderFrame(scene);  // glyphs rendered once, before timing
    const unsigned layoutsBefore = labels[0]->getLayoutCount();
    for (auto _ : state) {
        setTexts();
        if (draw)
            renderFrame(scene);
        else
            scene->visit(nullptr, engine::Mat4::IDENTITY, 0);
    }
    if (labels[0]->getLayoutCount() - layoutsBefore != state.iterations())
        state.SkipWithError("not every frame laid the text out");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["draw_calls"] =
        double(engine::Director::getInstance()->getRenderer()->getDrawnBatches());
    scene->onExit();
    scene->cleanup();
    scene->release();
}
BENCHMARK(BM_LabelsChangingTextEveryFrame)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same 1,000 labels with unchanged texts: a frame only draws.
void BM_LabelsUnchangedFrame(benchmark::State& state) {
    if (!headlessView()) {
        state.SkipWithError("no headless OpenGL ES 2.0 context");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    for (int i = 0; i < 1000; ++i) {
        engine::Label* label = engine::Label::createWithTTF("HP 12345/99999 Lv42", kLatinFont, 12);
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(float((i % 8) * 160), float((i / 8) % 45) * 16);
        scene->addChild(label);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    renderFrame(scene);
    for (auto _ : state) renderFrame(scene);
    scene->onExit();
    scene->cleanup();
    scene->release();
}
BENCHMARK(BM_LabelsUnchangedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first rendering of 3,000 distinct CJK glyphs: a label whose text
// needs them all, laid out and drawn once on a fresh atlas (glyph
// rendering, page packing and uploads included).
void BM_FirstRenderingOf3000CJKGlyphs(benchmark::State& state) {
    if (!headlessView()) {
        state.SkipWithError("no headless OpenGL ES 2.0 context");
        return;
    }
    std::string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 3000; ++c) {
        std::string utf8;
        engine::StringUtils::UTF16ToUTF8(std::u16string(1, c), utf8);
        text += utf8;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    int pages = 0;
    auto firstRendering = [&] {
        engine::Label* label = engine::Label::createWithTTF(text, kCJKFont, 24, engine::Size(1280, 0));
        if (!label) return false;
        scene->addChild(label);
        renderFrame(scene);
        pages = label->getFontAtlas()->getPageCount();
        scene->removeChild(label);
        // The label was the atlas's only user: the next one starts empty.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return true;
    };
    // Once untimed: the program's first label pays for compiling the label
    // program and opening the font file, which no later rendering does; run
    // alone, the case would otherwise time that single first pass.
    if (!firstRendering()) {
        state.SkipWithError("WenQuanYi Micro Hei is missing");
        scene->onExit();
        scene->release();
        return;
    }
    for (auto _ : state) {
        if (!firstRendering()) {
            state.SkipWithError("WenQuanYi Micro Hei is missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 3000);
    state.counters["pages"] = pages;
    scene->onExit();
    scene->release();
}
BENCHMARK(BM_FirstRenderingOf3000CJKGlyphs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
