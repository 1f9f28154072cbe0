#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/DemoFigures.h"
#include "bench/HeadlessView.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/FileBuffer.h"
#include "game/Base/file/KeySettings.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/demoart/DemoArt.h"

namespace {

// A level's surroundings as the objects see them: one screen of a 4000-wide
// map, no walls, no camera lock; the rest is the game manager's.
class BenchWorld : public tw::ObjectWorldLink {
public:
    bool isAIPaused() const override { return false; }
    tw::GameObject* getHero() const override { return hero; }
    int32_t getLockMode() const override { return 0; }
    engine::Rect getLockRect() const override { return {}; }
    void setCameraLock(const engine::Rect&, int32_t) override {}
    float getMoveScale() const override { return 1; }
    Trailer getTrailer() const override { return {}; }
    bool isScriptQueuePaused() const override { return false; }
    void setDirectionHint(int32_t) override {}
    bool isLevelSummaryShowing() const override { return false; }
    int32_t getGameMode() const override { return 0; }
    int32_t getHeroRole() const override { return 0; }
    bool getSoulMerge(int32_t&, int32_t&, int32_t&) const override { return false; }
    void runScriptTriggers(tw::GameObject*) override {}
    engine::Rect getViewRect() const override { return {0, 0, 1280, 720}; }
    engine::Vec2 getViewOrigin() const override { return {0, 0}; }
    engine::Size getMapSize() const override { return {4000, 720}; }
    float findWallX(float, float, float) const override { return -1; }
    float findWallY(float, float, float) const override { return -1; }

    tw::GameObject* hero = nullptr;
};

// The demo's AI data as built; loaded anew by every run (the game's
// lifetime ends after each).
std::string g_aiData;

// The demo's figures as loose files and its AI data read.
bool prepare() {
    static bool ready = [] {
        if (!bench::headlessView(true)) return false;
        if (!bench::useDemoArt("vantor-bench-objects")) return false;
        std::string error;
        // The demo set's AI data as built (build/data; the demo_data target).
        const auto data = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
        tw::KeySettings keys;
        if (!tw::KeySettings::loadFile((data / tw::KeySettings::kFileName).string(), keys, error, true)) return false;
        keys.applyToCodec();
        if (!tw::datafmt::extractResource((data / "encode.bin").string(), keys.passphrase, "AIData.bin", g_aiData,
                                          error))
            return false;
        return true;
    }();
    return ready;
}

tw::AIID aiNamed(const std::string& name) {
    const auto& types = tw::AIDataLoader::instance().vecAITypes_;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].name == name) return static_cast<tw::AIID>(i);
    return -1;
}

// One frame of a fight: a hero and 30 demo enemies (grunts, archers and a
// chief) with their AI machines, spread over the screen so that some
// patrol, some chase and some swing. The visit ticks every object (AI,
// movement, appearance) and advances its figure; with draw, the frame is
// also rendered.
void BM_ObjectsWithAI30Frame(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no headless OpenGL ES 2.0 context or demo data");
    engine::RandomHelper::seed(1);
    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes = g_aiData;
    tw::TWInputStream in(std::move(buffer));
    std::string error;
    if (!tw::AIDataLoader::instance().load(in, error)) return state.SkipWithError(error.c_str());
    auto& global = tw::ResourceLoader::globals();
    bench::openLevelAnimations();
    const int hero = tw::demoart::figureId("hero.swordsman"), bandit = tw::demoart::figureId("monster.bandit"),
              chief = tw::demoart::figureId("monster.chief");
    tw::AniData::IdList ids;
    ids.init(3);
    ids[0] = hero, ids[1] = bandit, ids[2] = chief;
    tw::AniData::loadAnimations("ani/ani.a", ids, global.levelAnimations, global.levelMLGs, true);
    tw::AniData::setPlaySoundHook([](int) {});

    BenchWorld world;
    tw::ObjectWorld::install(&world);
    engine::Node* root = engine::Node::create();
    root->retain();
    tw::GameObjectManager& manager = tw::GameObjectManager::instance();
    manager.setObjectRoot(root, nullptr);
    auto place = [&](int figure, engine::Vec2 at, tw::AIID ai) {
        tw::GameObject* o = tw::GameObject::create();
        o->setAnimationID(figure);
        o->setFallbackDataID(0);
        o->addStateFlags(tw::GameObject::kVisibleFlag);
        o->initAfterCreate();
        o->setSpawnPos(at);
        o->setMapPos(at);
        if (ai != -1) {
            o->initAIByID(ai);
            o->getCurAIMachine().setFirstGroup();
        }
        manager.addObject(o);
        return o;
    };
    world.hero = place(hero, {640, 400}, -1);
    world.hero->setGroupID(0);
    const tw::AIID grunt = aiNamed("山贼喽啰"), archer = aiNamed("山贼弓手"), boss = aiNamed("山贼头目");
    for (int i = 0; i < 30; ++i) {
        const tw::AIID ai = i == 0 ? boss : (i % 3 == 0 ? archer : grunt);
        place(i == 0 ? chief : bandit, {float(60 + (i % 10) * 125), float(250 + (i / 10) * 120)}, ai);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Into the fight first: the machines leave their start groups.
    for (int i = 0; i < 200; ++i) {
        root->visit(renderer, engine::Mat4::IDENTITY, 0);
        renderer->clean();
    }
    auto machineRuns = [&] {
        int64_t runs = 0;
        for (tw::GameObject* o : manager.getActorObjects()) runs += o->getCurAIMachine().context.runCounter;
        return runs;
    };
    const int64_t runsBefore = machineRuns();
    bench::visitFrames(state, root, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * 31);
    // 30 when every enemy's machine runs once a frame.
    state.counters["AI runs/frame"] = double(machineRuns() - runsBefore) / double(state.iterations());
    root->release();
    tw::ObjectWorld::install(nullptr);
    tw::AniData::setPlaySoundHook(nullptr);
    tw::GameLifetime::shutdown();
    bench::releaseLevelAnimations();
}
BENCHMARK(BM_ObjectsWithAI30Frame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
