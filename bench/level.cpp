// The level frame: the camp's map and 30 fighters (the hero and 29 demo
// monsters with their AI, buffers, shadows and HP bars) ticking and drawn
// into a 1 x 1 viewport, so that the GL driver's rasterising is left out.
// Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench/HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/Bullet.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tools/gallery/Arena.h"
#include "tools/gallery/Gallery.h"

namespace {

// Every allocation of the program through operator new, counted.
std::atomic<int64_t> g_allocations{0};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The demo set as built (build/data; the demo_data target).
std::string demoData() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data").string();
}

// The first row of the ability table of a type.
int abilityOfType(int type) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    for (int r = 0; r < data.getRowCount(tw::tables::kRareAttribute); ++r)
        if (data.getIntData(tw::tables::kRareAttribute, r, 4) == type) return r;
    return 0;
}

// 25 more monsters of the camp's kinds, in rows over the first two screens,
// copies of its bandit (actor 1) and archers (actor 2) with their AI; some
// carry a slow, some an endless regeneration.
void addMonsters(bool buffers) {
    tw::GameObjectManager& manager = tw::GameObjectManager::instance();
    tw::GameObject* bandit = manager.getLevelObject(1);
    tw::GameObject* archer = manager.getLevelObject(2);
    for (int i = 0; i < 25; ++i) {
        tw::GameObject* model = i % 3 == 0 ? archer : bandit;
        tw::SceneObject* o = tw::SceneObject::create();
        o->objDataID_ = model->objDataID_;
        o->actorKind_ = model->actorKind_;
        o->dataRow_ = model->dataRow_;
        o->animationID_ = model->animationID_;
        o->fallbackDataID_ = 0;
        o->addStateFlags(tw::GameObject::kVisibleFlag);
        o->mapPos_ = o->spawnPos_ = engine::Vec2(float(300 + (i % 10) * 200), float(500 + (i / 10) * 60));
        o->initAfterCreate();
        o->groupID_ = 1;
        o->initAIByID(model->aiID_);
        o->getCurAIMachine().setFirstGroup();
        if (buffers && i % 4 == 0) o->addBuffer(tw::SceneObject::loadSpecialData(abilityOfType(i % 8 == 0 ? 27 : 41)), 0);
        o->hpBarTimer_ = 0;
        manager.addObject(o);
    }
}

void BM_LevelFrame30Fighters(benchmark::State& state) {
    if (!bench::headlessView(true)) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string error;
    if (!tw::gallery::useDataSet(demoData(), error)) return state.SkipWithError(error.c_str());
    int64_t fighters = 0;
    {
        tw::gallery::Arena arena;
        if (!arena.open(3, 1, 0, error)) return state.SkipWithError(error.c_str());
        addMonsters(state.range(0) != 0);
        // Without buffers also the chief's own endless regeneration ends:
        // nothing then shows a number.
        if (state.range(0) == 0)
            for (tw::GameObject* o : tw::GameObjectManager::instance().getActorObjects())
                if (o->objCategory_ == tw::GameObject::kCategoryScene) static_cast<tw::SceneObject*>(o)->endAllBuffers();
        fighters = arena.fighterCount();
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        engine::Scheduler* scheduler = director->getScheduler();
        auto frame = [&] {
            scheduler->update(1.0f / 60);
            arena.root()->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
        };
        // Whatever the set-up queued is not this benchmark's to draw.
        renderer->clean();
        glViewport(0, 0, 1, 1);
        for (int i = 0; i < 60; ++i) frame();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();

        const int64_t allocationsBefore = g_allocations.load();
        for (auto _ : state) {
            const double start = threadSeconds();
            frame();
            state.SetIterationTime(threadSeconds() - start);
        }
        const double frames = double(state.iterations());
        state.counters["allocs/frame"] = double(g_allocations.load() - allocationsBefore) / frames;
        state.counters["fighters"] = double(fighters);

        // The AI machines and the map's collision on their own, per fighter.
        auto& objects = tw::GameObjectManager::instance().getActorObjects();
        const int rounds = 200;
        double start = threadSeconds();
        for (int r = 0; r < rounds; ++r)
            for (tw::GameObject* o : objects) o->doAILogic();
        state.counters["AI us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(objects.size());
        tw::ObjectWorld& world = tw::ObjectWorld::get();
        start = threadSeconds();
        float sink = 0;
        for (int r = 0; r < rounds; ++r)
            for (tw::GameObject* o : objects) {
                sink += world.findWallX(o->mapPos_.x, o->mapPos_.x + 4, o->mapPos_.y);
                sink += world.findWallY(o->mapPos_.y, o->mapPos_.y + 2, o->mapPos_.x);
            }
        benchmark::DoNotOptimize(sink);
        state.counters["map us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(objects.size());
    }
    state.SetItemsProcessed(state.iterations() * fighters);
}
BENCHMARK(BM_LevelFrame30Fighters)->ArgName("buffers")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The hit tests of one frame: 60 arrows of the hero in flight over the 30
// fighters of the camp, each testing every fighter of its target group
// (contact effects, depth, boxes) without landing a hit, so that the scan
// is measured alone; it allocates nothing.
void BM_HitTests30x60(benchmark::State& state) {
    if (!bench::headlessView(true)) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string error;
    if (!tw::gallery::useDataSet(demoData(), error)) return state.SkipWithError(error.c_str());
    {
        tw::gallery::Arena arena;
        if (!arena.open(3, 1, 0, error)) return state.SkipWithError(error.c_str());
        addMonsters(false);
        tw::GameObject* hero = tw::ObjectWorld::get().getHero();
        if (!hero) return state.SkipWithError("the camp has no hero");
        const int arrowRow = 0;
        std::vector<engine::RefPtr<tw::Bullet>> bullets;
        const std::vector<tw::GameObject*> fighters = tw::GameObjectManager::instance().getActorObjects();
        for (int i = 0; i < 60; ++i) {
            tw::Bullet* b = tw::Bullet::fire(arrowRow, hero);
            if (!b) return state.SkipWithError("the arrow row makes no bullet");
            bullets.emplace_back(b);
        }
        engine::Director::getInstance()->getScheduler()->update(0);
        // Each over a fighter, far above its head: in depth, never touching.
        for (size_t i = 0; i < bullets.size(); ++i) {
            bullets[i]->mapPos_ = fighters[i % fighters.size()]->mapPos_;
            bullets[i]->heightOffset_ = -2000;
        }
        int64_t hits = 0;
        double total = 0;
        const int64_t allocationsBefore = g_allocations.load();
        for (auto _ : state) {
            const double start = threadSeconds();
            for (const auto& b : bullets) hits += b->hitTest();
            const double spent = threadSeconds() - start;
            total += spent;
            state.SetIterationTime(spent);
        }
        state.counters["allocs/frame"] = double(g_allocations.load() - allocationsBefore) / double(state.iterations());
        state.counters["hits"] = double(hits);
        state.counters["fighters"] = double(fighters.size());
        state.counters["hit test us/bullet"] = total * 1e6 / double(state.iterations()) / double(bullets.size());
        for (const auto& b : bullets) b->setHidden(true);
        engine::Director::getInstance()->getScheduler()->update(0);
    }
}
BENCHMARK(BM_HitTests30x60)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
