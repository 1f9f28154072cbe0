/*
 * Times two kinds of frame in a headless OpenGL ES context: 200 animated figures visited, with or
 * without drawing, and a map scrolled one column at a time. Both call prepare() first, which makes
 * the view, gives it to the director and points the file search at the demo art. The resource
 * tables, map manager and director are shared by the whole process, so each benchmark fills what
 * it needs after that call and releases it before it ends.
 */
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/DemoFigures.h"
#include "engine/2d/Node.h"
#include "engine/2d/NodeGrid.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/Renderer.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameState/MapManager.h"
#include "tools/demoart/DemoArt.h"

namespace {

// A headless context and the demo's animations and maps as loose files.
bool prepare() {
    // Runs once per process and remembers a failure too: if the first benchmark finds no context,
    // the second skips without trying again.
    static bool ready = [] {
        // The final 0 keeps a value already in the environment, so another driver can be chosen
        // from outside. Both variables must be set before the view is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::PlatformSettings::get().headless = true;
        engine::GLViewImpl* view = engine::GLViewImpl::create("bench");
        if (!view) return false;
        view->retain();
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
        director->setProjection(engine::Director::Projection::_2D);
        return bench::useDemoArt("vantor-bench-anim");
    }();
    return ready;
}

// One frame of 200 players of the demo swordsman walking (each on its own
// frame of the cycle): their visits advance and set up every part sprite;
// the frame is then drawn.
void BM_AniPlayers200Frame(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no headless OpenGL ES 2.0 context or demo data");
    auto& global = tw::ResourceLoader::globals();
    bench::openLevelAnimations();
    tw::AniData::IdList ids;
    ids.init(1);
    ids[0] = tw::demoart::figureId("hero.swordsman");
    tw::AniData::loadAnimations("ani/ani.a", ids, global.levelAnimations, global.levelMLGs, true);
    engine::Node* root = engine::Node::create();
    root->retain();
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 columns and 10 rows that stays inside the 1280 x 720 design size: the last
        // player, i = 199, stands at x = 40 + 19 * 60 = 1180, y = 60 + 9 * 64 = 636.
        tw::AniPlayer* p = tw::AniPlayer::create(tw::CompactFrameID(0, ids[0], tw::demoart::kWalk),
                                                 engine::Vec2(float(40 + (i % 20) * 60), float(60 + (i / 20) * 64)));
        p->silent_ = true;
        p->setFlipX(i % 2 == 1);
        // Start frames run 0, 1, 2, 3 and repeat; with the flip above, mirrored players start on
        // frames 1 and 3, the others on 0 and 2.
        p->setActionAtFrame(tw::demoart::kWalk, i % 4, 0);
        root->addChild(p);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    bench::visitFrames(state, root, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * 200);
    // The figures go before the animation data they play, because releaseLevelAnimations frees
    // that data with plain delete, whatever still points to it.
    root->release();
    bench::releaseLevelAnimations();
}
BENCHMARK(BM_AniPlayers200Frame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One scroll step that exposes a new column of cells on the forest map
// (4000 x 736, 32-pixel cells): its strip is drawn into the ring buffer and
// the buffer's sprites placed; the commands run on the renderer.
void BM_MapScrollOneColumn(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no headless OpenGL ES 2.0 context or demo data");
    tw::ResourceLoader::globals().mapMLGCount = static_cast<int16_t>(tw::demoart::mapImageCount());
    tw::MapManager& maps = tw::MapManager::instance();
    // The map manager is a singleton and the library may call this function several times to
    // settle the iteration count, so each run first drops the map that is there.
    maps.releaseMap();
    maps.reset();
    maps.loadSceneMap(2);
    engine::Director::getInstance()->getScheduler()->update(0.0f);
    maps.createMapNode();
    engine::Node* holder = engine::Node::create();
    holder->retain();
    holder->addChild(maps.getMapRoot());
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Drains the commands queued during set-up, so the first timed step doesn't pay for them.
    renderer->render();
    glFinish();
    // Keeps the right edge of a 1280-pixel view inside the map. For a width of 4000 this is 2719:
    // x climbs to 2688, the next step would reach 2720, so the direction turns. Every step
    // therefore moves exactly 32 pixels, back or forth.
    const int last = static_cast<int>(tw::MapManager::mapSize().width) - 1281;
    int x = 0, step = 32;
    // The counter is a running total, so the tiles of the timed steps are found as a difference
    // from this value.
    int64_t tiles = maps.tilesDrawn();
    for (auto _ : state) {
        if (x + step > last || x + step < 0) step = -step;
        x += step;
        maps.updateVisibleTiles(x, 0, false);
        renderer->render();
        glFinish();
        state.PauseTiming();
        // No main loop runs here to empty the pool, so autoreleased objects would pile up from
        // step to step.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["tiles/step"] = double(maps.tilesDrawn() - tiles) / double(state.iterations());
    holder->release();
    maps.releaseMap();
    maps.reset();
}
BENCHMARK(BM_MapScrollOneColumn)->Unit(benchmark::kMicrosecond);

}  // namespace
