/*
 * Measures what a skeleton costs per frame and per load, using files written to a temporary folder
 * and found again through the search path. prepare() does the one-time work, so both benchmarks
 * call it before they create a node: it opens the headless view, writes the made-up figure and
 * sets the search path. The frame benchmark holds one node and repeats update and visit, with or
 * without the render. The load benchmark creates a node per iteration and clears the autorelease
 * pool each time, so that nodes do not pile up.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/SkeletonFormats.h"
#include "tools/demoart/SkeletonArt.h"

namespace {

using namespace tw::datafmt;

// A 30-bone figure: a spine of 6 bones with four limbs of 6 bones each hung
// off it, a slot with its own region on every bone, and a looping animation
// that turns every bone, moves and scales a few, and tints and swaps two
// slots: more than the demo's heroes use.
void writeFigure(const std::string& root) {
    SkeletonSpec s;
    s.bones.push_back({"b0", "", 0, 0, 0, 1, 1});
    for (int i = 1; i < 30; ++i) {
        // Integer division groups the bones: 1 to 6 give chain 0, 7 to 12 chain 1, and 25 to 29
        // chain 4.
        int chain = (i - 1) / 6;  // the spine, then four limbs from its top
        bool first = (i - 1) % 6 == 0;
        // b7, b13, b19 and b25 start a limb and hang from b5; the others hang from the bone before
        // them, as b8 from b7. A parent is thus pushed before its children.
        std::string parent = first && chain > 0 ? "b5" : "b" + std::to_string(i - 1);
        s.bones.push_back({"b" + std::to_string(i), parent, first && chain > 0 ? 0.0f : 14.0f, 2, 10.0f * (i % 5), 1, 1});
    }
    SkeletonAnimationSpec anim{"animation", {}};
    for (int i = 0; i < 30; ++i) {
        std::string n = std::to_string(i);
        s.slots.push_back({"s" + n, "b" + n, "", "a" + n});
        // The index wraps at 8, so slots 0, 8, 16 and 24 draw the same atlas region r0.
        s.regions.push_back({"s" + n, "a" + n, "r" + std::to_string(i % 8), 7, 0, 0, 1, 1, 16, 8});
        SkeletonTimelineSpec rotate{SkeletonTimelineSpec::kRotate, "b" + n, {}};
        for (int k = 0; k < 4; ++k) {
            SkeletonKeySpec key;
            // The keys swing between two angles: bone 3 gets -17, 23, -17 and 23 at 0, 0.25, 0.5
            // and 0.75.
            key.time = 0.25f * float(k), key.a = float((k % 2 ? 20 : -20) + i);
            if (k == 1) key.curve = {SkeletonCurveSpec::kBezier, 0.3f, 0.0f, 0.7f, 1.0f};
            rotate.keys.push_back(key);
        }
        anim.timelines.push_back(rotate);
    }
    SkeletonKeySpec k0, k1;
    k1.time = 0.75f, k0.a = k0.b = 1, k1.a = 1.2f, k1.b = 0.9f;
    anim.timelines.push_back({SkeletonTimelineSpec::kScale, "b0", {k0, k1}});
    anim.timelines.push_back({SkeletonTimelineSpec::kTranslate, "b6", {k0, k1}});
    SkeletonKeySpec c0, c1;
    c0.text = "ffffffff", c1.time = 0.75f, c1.text = "ff8080c0";
    anim.timelines.push_back({SkeletonTimelineSpec::kColor, "s3", {c0, c1}});
    SkeletonKeySpec a0, a1;
    a0.time = 0.3f, a0.text = "a4", a1.time = 0.6f, a1.text = "a5";
    // Slot s5 starts with a5, shows a4 from 0.3 and goes back at 0.6. Regions are entered per
    // slot, so s5 needs an a4 of its own beside the one of s4.
    s.regions.push_back({"s5", "a4", "r1", 0, 0, 0, 1, 1, 16, 8});
    anim.timelines.push_back({SkeletonTimelineSpec::kAttachment, "s5", {a0, a1}});
    s.animations.push_back(anim);

    AtlasPageSpec page{"figure.png", 128, 64, {}};
    // Four cells to a row, 20 pixels apart: r5 lands at 20, 20. The largest origin is 60, 20,
    // which keeps all eight inside the 128 x 64 page.
    for (int r = 0; r < 8; ++r) page.regions.push_back({"r" + std::to_string(r), (r % 4) * 20, (r / 4) * 20, 16, 8, r % 2 == 1});
    RgbaImage image(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 4), p[2] = 128, p[3] = 255;
        }
    std::filesystem::create_directories(root);
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before anything loads them.
    std::ofstream(root + "/figure.json", std::ios::binary) << writeSkeletonJson(s);
    std::ofstream(root + "/figure.atlas", std::ios::binary) << writeSkeletonAtlas({page});
    std::ofstream(root + "/figure.png", std::ios::binary) << encodePNG(image);
}

bool prepare() {
    // The static is set up on the first call only; later calls get the same answer, a failure
    // included.
    static bool ready = [] {
        if (!bench::headlessView(true)) return false;
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
        director->setProjection(engine::Director::Projection::_2D);
        std::string root = (std::filesystem::temp_directory_path() / "vantor-bench-skeleton").string();
        writeFigure(root);
        engine::FileUtils::getInstance()->setSearchPaths({root + "/"});
        return true;
    }();
    return ready;
}

// One frame of one 30-bone skeleton: its update (pose and world
// transforms) and its draw (30 quads, one command), then with draw=1 the
// renderer's GL work for it.
void BM_Skeleton30Frame(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    auto* node = tw::SkeletonAnimation::createWithFile("figure.json", "figure.atlas");
    if (node->isBroken()) return state.SkipWithError(node->failure().c_str());
    // Taken before the pool is cleared below, so that the node outlives the pool's reference; the
    // release at the end pairs with it.
    node->retain();
    node->setAnimation(0, "animation", true);
    node->setPosition(640, 360);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const bool drawToo = state.range(0) != 0;
    for (auto _ : state) {
        // A fixed step of 25 ms makes the animation advance alike on a fast or slow machine: the
        // last keys, at 0.75, are 30 steps in.
        node->update(1.0f / 40);
        node->visit(renderer, engine::Mat4::IDENTITY, 0);
        if (drawToo) {
            renderer->render();
        } else {
            // The visit has queued commands that nothing will render. They are dropped with the
            // clock stopped, so they neither pile up nor count.
            state.PauseTiming();
            renderer->clean();
            state.ResumeTiming();
        }
    }
    state.counters["quads"] = double(node->drawnQuads());
    node->release();
}
BENCHMARK(BM_Skeleton30Frame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The demo logo read from its files: JSON, atlas and page.
void BM_SkeletonLoadLogo(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string root = (std::filesystem::temp_directory_path() / "vantor-bench-skeleton").string();
    for (const auto& f : tw::demoart::skeletonArtFiles()) {
        // The names carry folders, such as spine/logo, which an ofstream does not make by itself.
        std::filesystem::create_directories(std::filesystem::path(root + "/" + f.name).parent_path());
        std::ofstream(root + "/" + f.name, std::ios::binary) << f.bytes;
    }
    for (auto _ : state) {
        auto* node = tw::SkeletonAnimation::createWithFile("spine/logo/logo.json", "spine/logo/logo.atlas");
        benchmark::DoNotOptimize(node);
        // Inside the timed loop, so the figure includes taking the node down as well as loading
        // it.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
BENCHMARK(BM_SkeletonLoadLogo)->Unit(benchmark::kMicrosecond);

}  // namespace
