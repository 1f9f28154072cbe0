// The level frame: the camp's map and 30 fighters (the hero and 29 demo
// monsters with their AI, buffers, shadows and HP bars) ticking and drawn
// into a 1 x 1 viewport, so that the GL driver's rasterising is left out,
// with the fight HUD updated and drawn over them (its share of the frame a
// counter of its own); idle (nobody hit) and in a fight (skills, the
// companion, arrows, kills).
// Times are the thread's CPU time; allocations are counted by this
// program's operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <ctime>
#include <filesystem>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/HeadlessView.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Component/Animation/AniData.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/Bullet.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Base/tools/ObjectPool.h"
#include "engine/2d/particles/ParticleSystemQuad.h"
#include "game/Game/SceneObject/ParticalObject.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Screens/world/GUIfightLayer.h"
#include "tools/gallery/Arena.h"
#include "tools/gallery/Gallery.h"

namespace {

// Every allocation of the program through operator new, counted.
std::atomic<int64_t> g_allocations{0};
// With VANTOR_BENCH_TRACE_ALLOCS=N, the stacks of the first N allocations of
// the measured frames go to stderr (addresses for addr2line), to find them;
// VANTOR_BENCH_TRACE_SKIP=F starts the trace after F measured frames, past
// the pools' growth.
std::atomic<int> g_traceLeft{-1};
int g_traceSkip = -1;
std::atomic<bool> g_traceOn{false};
thread_local bool t_tracing = false;

void startTrace() {
    if (g_traceLeft < 0) {
        const char* n = std::getenv("VANTOR_BENCH_TRACE_ALLOCS");
        g_traceLeft = n ? std::atoi(n) : 0;
        const char* skip = std::getenv("VANTOR_BENCH_TRACE_SKIP");
        g_traceSkip = skip ? std::atoi(skip) : 0;
    }
    if (g_traceSkip > 0) {
        --g_traceSkip;
        return;
    }
    g_traceOn = g_traceLeft > 0;
}
void stopTrace() { g_traceOn = false; }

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

// The AI data's group of enemies (heroes are group 1, whose bullets aim at
// this one).
constexpr int32_t kEnemyGroup = 2;

// What a monster copy takes from the camp's own.
struct MonsterModel {
    tw::IDBase<unsigned int> objDataID;
    int32_t actorKind = 0, dataRow = 0, animationID = 0;
    tw::AIID aiID = -1;
};

MonsterModel modelOf(const tw::GameObject* o) {
    return {o->objDataID(), o->actorKind(), o->dataRow(), o->animationID(), o->aiID()};
}

tw::SceneObject* spawnMonster(const MonsterModel& model, engine::Vec2 at) {
    tw::SceneObject* o = tw::SceneObject::create();
    o->setObjDataID(model.objDataID);
    o->setActorKind(model.actorKind);
    o->setDataRow(model.dataRow);
    o->setAnimationID(model.animationID);
    o->setFallbackDataID(0);
    o->addStateFlags(tw::GameObject::kVisibleFlag);
    o->setSpawnPos(at);
    o->setMapPos(at);
    o->initAfterCreate();
    o->setGroupID(kEnemyGroup);
    o->initAIByID(model.aiID);
    o->getCurAIMachine().setFirstGroup();
    o->setHpBarTimer(0);
    tw::GameObjectManager::instance().addObject(o);
    // Its HP bar now, as a level's monsters have theirs from their first
    // frame: a copy made between frames is not the kill's.
    o->createHpBar();
    return o;
}

// The bullets, the sparks and the players of bullets, shadows and sparks,
// made ahead of the measured frames as the marks are: the most in flight at
// once comes later than any warm-up that keeps the fight's course.
void reserveFightPools(size_t count) {
    tw::ObjectPool<tw::Bullet>::instance().reserve(count);
    tw::ObjectPool<tw::SceneObject>::instance().reserve(count);
    tw::fighterdata::reserveEffectWatches(count);
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    auto reserveCell = [&](int table, int row, int column) {
        const std::vector<int>* pair = data.getPairData(table, row, column);
        if (pair && pair->size() >= 2 && (*pair)[0] >= 0 && (*pair)[1] >= 0)
            tw::AniPlayer::reserve(tw::CompactFrameID(0, (*pair)[0], static_cast<unsigned>((*pair)[1])), count);
    };
    for (int r = 0; r < data.getRowCount(tw::tables::kBullet); ++r)
        for (int c : {tw::tables::bullet::kLaunchAnimation, tw::tables::bullet::kFlightAnimation,
                      tw::tables::bullet::kEndAnimation})
            reserveCell(tw::tables::kBullet, r, c);
    reserveCell(tw::tables::kConfig, tw::tables::config::kRow, tw::tables::config::kShadow);
    for (tw::GameObject* o : tw::GameObjectManager::instance().getActorObjects())
        if (o->animationID() >= 0) tw::AniPlayer::reserve(tw::CompactFrameID(0, o->animationID(), 0), count);
}

// 25 more monsters of the camp's kinds, in rows over the first two screens,
// copies of its bandit (actor 1) and archers (actor 2) with their AI; some
// carry a slow, some an endless regeneration.
void addMonsters(bool buffers) {
    tw::GameObjectManager& manager = tw::GameObjectManager::instance();
    const MonsterModel bandit = modelOf(manager.getLevelObject(1));
    const MonsterModel archer = modelOf(manager.getLevelObject(2));
    for (int i = 0; i < 25; ++i) {
        tw::SceneObject* o = spawnMonster(i % 3 == 0 ? archer : bandit,
                                          engine::Vec2(float(300 + (i % 10) * 200), float(500 + (i / 10) * 60)));
        if (buffers && i % 4 == 0) o->addBuffer(tw::SceneObject::loadSpecialData(abilityOfType(i % 8 == 0 ? 27 : 41)), 0);
    }
}

// Every buffer of every fighter gone, its effect player off the screen.
void dropAllBuffers() {
    for (tw::GameObject* o : tw::GameObjectManager::instance().getActorObjects()) {
        if (o->objCategory() != tw::GameObject::kCategoryScene) continue;
        auto* fighter = static_cast<tw::SceneObject*>(o);
        for (auto& [type, player] : fighter->bufferEffects())
            if (player) player->removeFromParent();
        fighter->setBufferEffects({});
        fighter->setBufferDatas({});
    }
}

// The fight HUD over the level as the game scene shows it: its per-frame
// hook after the frame logic, drawn (and rendered) after the level. Its
// thread time is kept apart, for its share of the frame.
class BenchHud {
public:
    BenchHud() {
        scene_ = engine::Scene::create();
        scene_->onEnter();
        scene_->onEnterTransitionDidFinish();
        hud_ = tw::GUIfightLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        if (!hud_) return;
        hud_->setTag(tw::kTagFightHUD);
        scene_->addChild(hud_.get());
    }
    ~BenchHud() {
        scene_->removeAllChildren();
        scene_->onExit();
        scene_->cleanup();
    }
    bool ready() const { return hud_ && hud_->getJoyStick() && hud_->getHpBar(); }
    void logic() {
        const double start = threadSeconds();
        hud_->doLogic();
        seconds_ += threadSeconds() - start;
    }
    void draw(engine::Renderer* renderer) {
        const double start = threadSeconds();
        scene_->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
        seconds_ += threadSeconds() - start;
    }
    void resetTime() { seconds_ = 0; }
    double seconds() const { return seconds_; }
    tw::GUIfightLayer* hud() const { return hud_.get(); }

private:
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<tw::GUIfightLayer> hud_;
    double seconds_ = 0;
};

void BM_LevelFrame30Fighters(benchmark::State& state) {
    if (!bench::headlessView(true)) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string error;
    if (!tw::gallery::useDataSet(demoData(), error)) return state.SkipWithError(error.c_str());
    int64_t fighters = 0;
    {
        tw::gallery::Arena arena;
        if (!arena.open(3, 1, 0, error)) return state.SkipWithError(error.c_str());
        addMonsters(state.range(0) != 0);
        // Without buffers also the chief's own endless regeneration goes
        // (an endless buffer outlives endAllBuffers): nothing then shows a
        // number.
        if (state.range(0) == 0) dropAllBuffers();
        // Nobody hit: the hero at the far end of the map, out of every
        // monster's sight, so that they walk and patrol with their machines
        // running and nobody attacks.
        if (state.range(0) == 0) {
            tw::GameObject* hero = tw::ObjectWorld::get().getHero();
            hero->setMapPosX(tw::ObjectWorld::get().getMapSize().width - 100);
        }
        fighters = arena.fighterCount();
        BenchHud hud;
        if (!hud.ready()) return state.SkipWithError("the fight HUD could not be built");
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        engine::Scheduler* scheduler = director->getScheduler();
        auto frame = [&] {
            scheduler->update(1.0f / 60);
            hud.logic();
            arena.root()->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
            hud.draw(renderer);
            // As the director's frame ends: what left this frame goes (or
            // back to its pool).
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        };
        // Whatever the set-up queued is not this benchmark's to draw.
        renderer->clean();
        glViewport(0, 0, 1, 1);
        // Long enough for the floating marks to reach the most that are in
        // play at once (a mark lives a second): the steady state is measured.
        for (int i = 0; i < 300; ++i) frame();
        reserveFightPools(64);
        for (bool critical : {false, true}) tw::FloatingMarks::instance().reserve(tw::hitNumberLook(critical), 64);
        tw::FloatingMarks::instance().reserve(tw::missLook(), 64);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();

        const int64_t allocationsBefore = g_allocations.load();
        hud.resetTime();
        double frameSeconds = 0;
        startTrace();
        for (auto _ : state) {
            const double start = threadSeconds();
            frame();
            const double took = threadSeconds() - start;
            frameSeconds += took;
            state.SetIterationTime(took);
        }
        stopTrace();
        const double frames = double(state.iterations());
        state.counters["allocs/frame"] = double(g_allocations.load() - allocationsBefore) / frames;
        state.counters["fighters"] = double(fighters);
        state.counters["HUD ms/frame"] = hud.seconds() * 1e3 / frames;
        state.counters["HUD %"] = frameSeconds > 0 ? 100.0 * hud.seconds() / frameSeconds : 0;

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
                sink += world.findWallX(o->mapPos().x, o->mapPos().x + 4, o->mapPos().y);
                sink += world.findWallY(o->mapPos().y, o->mapPos().y + 2, o->mapPos().x);
            }
        benchmark::DoNotOptimize(sink);
        state.counters["map us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(objects.size());
    }
    state.SetItemsProcessed(state.iterations() * fighters);
}
BENCHMARK(BM_LevelFrame30Fighters)->ArgName("buffers")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same camp and 30 fighters with the demo's particle objects in view:
// the camp's embers (the view's left edge at 1000 shows them) and the town's
// torch beside them (an object of the embers' record on the torch's row of
// the particle table). particles:0 is that frame without them.
void BM_LevelFrameParticles(benchmark::State& state) {
    if (!bench::headlessView(true)) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string error;
    if (!tw::gallery::useDataSet(demoData(), error)) return state.SkipWithError(error.c_str());
    constexpr int kTorchRow = 6;
    int64_t systems = 0, live = 0, frames = 0;
    {
        tw::gallery::Arena arena;
        if (!arena.open(3, 1, 1000, error)) return state.SkipWithError(error.c_str());
        addMonsters(true);
        tw::GameObjectManager& manager = tw::GameObjectManager::instance();
        tw::ParticalObject* embers = nullptr;
        for (tw::GameObject* o : manager.getActorObjects())
            if (o->objCategory() == tw::GameObject::kCategoryParticle) embers = static_cast<tw::ParticalObject*>(o);
        if (!embers || !embers->getParticleSystem()) return state.SkipWithError("the camp has no embers");
        tw::ParticalObject* torch = tw::ParticalObject::create();
        torch->setObjDataID(embers->objDataID());
        torch->setDataRow(kTorchRow);
        torch->setActorKind(embers->actorKind());
        torch->setAnimationID(embers->animationID());
        torch->setMapPos(embers->mapPos() - engine::Vec2(300, 20));
        torch->initAfterCreate();
        if (!torch->getParticleSystem()) return state.SkipWithError("the torch's particles did not load");
        manager.addObject(torch);
        std::vector<tw::ParticalObject*> particles = {embers, torch};
        if (state.range(0) == 0)
            for (tw::ParticalObject* p : particles) p->removeFromParent();
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        engine::Scheduler* scheduler = director->getScheduler();
        auto frame = [&] {
            scheduler->update(1.0f / 60);
            arena.root()->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
        };
        renderer->clean();
        glViewport(0, 0, 1, 1);
        // Long enough for the embers' 2.2 s lives to fill the systems.
        for (int i = 0; i < 240; ++i) frame();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        for (auto _ : state) {
            const double start = threadSeconds();
            frame();
            state.SetIterationTime(threadSeconds() - start);
            if (state.range(0) != 0)
                for (tw::ParticalObject* p : particles) live += p->getParticleSystem()->getParticleCount();
            ++frames;
        }
        systems = state.range(0) != 0 ? int64_t(particles.size()) : 0;
        state.counters["fighters"] = double(arena.fighterCount());
    }
    state.counters["particle systems"] = double(systems);
    state.counters["particles/frame"] = frames ? double(live) / double(frames) : 0;
}
BENCHMARK(BM_LevelFrameParticles)->ArgName("particles")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The camp's world with the game manager's companion (the arena has none),
// counting the hits landed: on the hero, and by the hero's side.
class FightWorld : public tw::ObjectWorldLink {
public:
    bool isLevelSummaryShowing() const override { return false; }
    void runScriptTriggers(tw::GameObject*) override {}
    bool onHeroDead(tw::SceneObject*) override {
        ++heroDeaths;
        return true;
    }
    void addComboHit() override {
        ++hits;
        tw::ObjectWorldLink::addComboHit();
    }
    void addHeroHitCount() override {
        ++hits;
        tw::ObjectWorldLink::addHeroHitCount();
    }
    int64_t hits = 0;
    int64_t heroDeaths = 0;
};

// The nodes under a node: a new one is something new shown (a hit's mark
// or number, an effect).
size_t countNodes(const engine::Node* node) {
    size_t n = 1;
    for (const engine::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

bool isMonster(const tw::GameObject* o) {
    return o->objCategory() == tw::GameObject::kCategoryScene && o->groupID() == kEnemyGroup;
}

// The allocations of a run of frames and the events they held.
struct Bucket {
    int64_t frames = 0, allocations = 0, events = 0;
    double perFrame() const { return frames ? double(allocations) / double(frames) : 0; }
    double perEvent() const { return events ? double(allocations) / double(events) : 0; }
};

// The camp in a fight: the 29 monsters go for the hero (its HP and MP kept
// up so that the fight lasts), the hero casts its skills on a cycle through
// the key records, about 60 of its arrows fly over the monsters, the tiger
// companion charges, is summoned and merges, a monster is killed about
// every 45 frames (the others kept whole), drops copper and goods (the
// goods glow) and is replaced by a fresh copy. A frame is
// the scheduler step, the skills' and keys' update of the game's frame, the
// objects' ticks by the visit and the render into the 1 x 1 viewport. What
// the benchmark itself does between frames (the arrows, the replacements,
// the refills, the keys) is outside the time and the count. Besides the
// allocations a kill (what the hits do not explain), those of a kill's own
// frames (from the blow to the end of its death) are counted apart for
// the first kill of each kind in the run, which fills the pools, and for
// the kills after it.
void BM_LevelFrameFight(benchmark::State& state) {
    if (!bench::headlessView(true)) return state.SkipWithError("no headless OpenGL ES 2.0 context");
    std::string error;
    if (!tw::gallery::useDataSet(demoData(), error)) return state.SkipWithError(error.c_str());
    constexpr int kArrowRow = 0;
    constexpr size_t kArrows = 60;
    constexpr int kLanding = 6;
    // Over every figure's head, yet on the map (an arrow whose height takes
    // it past the map's top has left it).
    constexpr float kOverHeads = -400;
    const bool withKills = state.range(0) != 0;
    constexpr int kMonsters = 29;
    FightWorld world;
    {
        tw::gallery::Arena arena;
        if (!arena.open(3, 1, 0, error)) return state.SkipWithError(error.c_str());
        // No buffers: a buffer's number is a new node like a hit's, and the
        // frames would not be told apart.
        addMonsters(false);
        dropAllBuffers();
        tw::ObjectWorldLink::install(&world);
        tw::GameObjectManager& manager = tw::GameObjectManager::instance();
        auto* hero = static_cast<tw::SceneObject*>(world.getHero());
        if (!hero) return state.SkipWithError("the camp has no hero");
        const MonsterModel bandit = modelOf(manager.getLevelObject(1));
        const MonsterModel archer = modelOf(manager.getLevelObject(2));

        // The swordsman's skills in their slots, the key records the
        // keyboard writes, and the tiger worn: the scene's companion.
        tw::GameManager& game = tw::GameManager::instance();
        tw::SkillManager& skills = tw::SkillManager::instance();
        skills.initHeroSkills(0);
        {
            // A fresh hero has learnt none: each of the role's skills at its
            // first level, in the slots in table order.
            const tw::GameDataManager& data = tw::GameDataManager::instance();
            int slot = 0;
            for (int r = 0; r < data.getRowCount(tw::tables::kSkill) && slot < 8; ++r) {
                const int id = data.getIntData(tw::tables::kSkill, r, tw::tables::skill::kSkillID);
                if (data.getIntData(tw::tables::kSkill, r, tw::tables::skill::kRowLevel) != 1) continue;
                const auto skill = skills.getSkill(id);
                if (!skill || skill->getSlot() != -1) continue;
                skills.learnSkillAtRow(r, slot++);
            }
        }
        std::vector<int> skillKeys;
        for (int slot = 0; slot < 8; ++slot)
            if (tw::SkillManager::instance().getSlotSkill(slot)) skillKeys.push_back(slot + 1);
        if (tw::KeyStateManager::instance().getKeyCount() < 10) tw::KeyStateManager::instance().resize(16);
        game.setHeroEquipment(tw::GameManager::kSoulFighterSlot, tw::SoulFighter::create(tw::BaseGood::eSoulFighter, 0));
        game.createSoulObject();
        auto* soul = static_cast<tw::SoulObject*>(game.getSoulObject());
        if (!soul) return state.SkipWithError("the tiger makes no companion");
        // The sound manager, made now (it takes the frames' sounds when
        // made), plays none here: the arena loads no sounds.
        tw::SoundManager::instance();
        tw::AniData::setPlaySoundHook([](int) {});

        std::mt19937 random(7);
        std::vector<engine::RefPtr<tw::Bullet>> arrows;
        arrows.reserve(kArrows * 2);
        std::vector<tw::GameObject*> gone;
        std::vector<tw::GoodObject*> heaps;
        engine::WeakRef<tw::SceneObject> victim;
        int victimKind = -1;  // its figure: the bandit's or the archer's
        int nextVictim = 0;
        int64_t merges = 0, casts = 0, kills = 0, mergedFrames = 0;
        int frameNo = 0;
        // Between frames: refills, keys, the companion's button, arrows and
        // replacements.
        auto prepare = [&] {
            hero->changeObjProperty(tw::SceneObject::kHP, hero->getObjPropertyValue(tw::SceneObject::kMaxHP) -
                                                              hero->getObjPropertyValue(tw::SceneObject::kHP));
            hero->changeObjProperty(tw::SceneObject::kMP, hero->getObjPropertyValue(tw::SceneObject::kMaxMP) -
                                                              hero->getObjPropertyValue(tw::SceneObject::kMP));
            if (!skillKeys.empty()) {
                const int key = skillKeys[size_t(frameNo / 40) % skillKeys.size()];
                if (frameNo % 40 == 0) tw::KeyStateManager::instance().setTouchState(key, 1);
                if (frameNo % 40 == 2) tw::KeyStateManager::instance().setTouchState(key, 2);
            }
            // Phases of 600 frames: the hero alone with its skills (the orbs
            // of kills charging the companion), then the companion filled,
            // summoned and merged for its time.
            if (soul->getState() == tw::SoulObject::kCharging && (frameNo / 600) % 2 == 1)
                soul->addCharge(soul->getFullCharge());
            if (soul->getState() == tw::SoulObject::kReady && soul->pressSoulButton()) ++merges;
            // A blow taken during "change1" ends the transformation and leaves
            // the companion summoned for good: the bench starts it again.
            if (soul->getState() == tw::SoulObject::kSummoned) {
                const std::string group = hero->getCurAIMachine().getCurGroupName();
                if (group != "change1" && group != "change2") hero->getCurAIMachine().changeGroup("change1");
            }

            std::erase_if(arrows, [](const engine::RefPtr<tw::Bullet>& b) { return !b->getParent() || b->hiddenByScript(); });
            // The arrows over the heads turn back before the map's edges: they
            // stay in flight for good.
            for (const auto& b : arrows)
                if (b->heightOffset() <= kOverHeads && (b->mapPos().x < 100 || b->mapPos().x > 2300)) b->setMapPosX(1200);
            const int face = hero->faceDirection();
            const engine::Vec2 heroAt = hero->mapPos();
            std::uniform_real_distribution<float> x(100, 2300), y(480, 640);
            int landing = 0;
            for (const auto& b : arrows) landing += b->heightOffset() > kOverHeads;
            while (arrows.size() < kArrows) {
                hero->setFaceDirection(int(random() % 2));
                tw::Bullet* b = tw::Bullet::fire(kArrowRow, hero);
                if (!b) break;
                b->setMapPos(engine::Vec2(x(random), y(random)));
                // Most fly over the heads, tested against every fighter on
                // every frame and landing nothing; kLanding fly at body
                // height.
                if (landing < kLanding) ++landing;
                else b->setHeightOffset(kOverHeads);
                arrows.emplace_back(b);
            }
            hero->setFaceDirection(face);
            hero->setMapPos(heroAt);
            // A monster hidden at the end of its death leaves for good, so
            // that the lists keep their length.
            gone.clear();
            for (tw::GameObject* o : manager.getActorObjects())
                if (isMonster(o) && !o->isVisible() &&
                    static_cast<tw::SceneObject*>(o)->getObjPropertyValue(tw::SceneObject::kHP) < 1)
                    gone.push_back(o);
            for (tw::GameObject* o : gone) manager.removeObject(o);
            // The monsters stay whole but one at a time, left at 1 HP for the
            // next hit to kill, so that kills come about every 45 frames.
            int alive = 0;
            bool victimAlive = false;
            for (tw::GameObject* o : manager.getActorObjects()) {
                if (!isMonster(o)) continue;
                auto* m = static_cast<tw::SceneObject*>(o);
                const int hp = m->getObjPropertyValue(tw::SceneObject::kHP);
                if (hp < 1) continue;
                ++alive;
                if (m == victim.get()) {
                    victimAlive = true;
                    continue;
                }
                m->changeObjProperty(tw::SceneObject::kHP, m->getObjPropertyValue(tw::SceneObject::kMaxHP) - hp);
            }
            if (withKills && !victimAlive && frameNo >= nextVictim) {
                for (tw::GameObject* o : manager.getActorObjects())
                    if (isMonster(o) && o->isVisible() && random() % 4 == 0) {
                        auto* m = static_cast<tw::SceneObject*>(o);
                        if (m->getObjPropertyValue(tw::SceneObject::kHP) < 1) continue;
                        victim = m;
                        victimKind = m->animationID();
                        m->changeObjProperty(tw::SceneObject::kHP, 1 - m->getObjPropertyValue(tw::SceneObject::kHP));
                        nextVictim = frameNo + 45;
                        break;
                    }
            }
            // The goods on the ground no more than 12, and the copper heaps
            // (which no list holds) no more than 12: the oldest go, as the
            // hero would take them (standing, it picks up none far off).
            while (manager.getGoodObjects().size() > 12) manager.removeGoodObject(manager.getGoodObjects().front());
            heaps.clear();
            for (engine::Node* child : manager.getActorsNode()->getChildren())
                if (auto* g = dynamic_cast<tw::GoodObject*>(child); g && g->getMoney() != 0) heaps.push_back(g);
            for (size_t k = 0; k + 12 < heaps.size(); ++k) heaps[k]->removeFromParent();
            for (int i = alive; i < kMonsters; ++i)
                spawnMonster(i % 3 == 0 ? archer : bandit, engine::Vec2(x(random), y(random)));
            tw::gallery::runPosted();
        };
        // The HUD after the skills and the companion, as a level builds it:
        // its slots show the skills, its soul button the companion. It
        // makes the 13 key records of a level.
        BenchHud hud;
        if (!hud.ready()) return state.SkipWithError("the fight HUD could not be built");
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        engine::Scheduler* scheduler = director->getScheduler();
        auto frame = [&] {
            scheduler->update(1.0f / 60);
            tw::SkillManager::instance().update();
            tw::KeyStateManager::instance().update();
            hud.logic();
            arena.root()->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
            hud.draw(renderer);
            // As the director's frame ends: what left this frame goes (or
            // back to its pool).
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        };
        auto objectCount = [&] { return manager.getActorObjects().size() + manager.getGoodObjects().size(); };
        // A monster between its death and its end (rewards, drops, pieces).
        auto anyDying = [&] {
            for (tw::GameObject* o : manager.getActorObjects())
                if (isMonster(o) && o->isVisible() &&
                    static_cast<tw::SceneObject*>(o)->getObjPropertyValue(tw::SceneObject::kHP) < 1)
                    return true;
            return false;
        };
        auto flying = [&] {
            int n = 0;
            for (const auto& b : arrows) n += b->getParent() && !b->hiddenByScript();
            return n;
        };
        auto aliveMonsters = [&] {
            int n = 0;
            for (tw::GameObject* o : manager.getActorObjects())
                n += isMonster(o) && static_cast<tw::SceneObject*>(o)->getObjPropertyValue(tw::SceneObject::kHP) >= 1;
            return n;
        };
        renderer->clean();
        glViewport(0, 0, 1, 1);
        for (; frameNo < 120; ++frameNo) {
            prepare();
            frame();
        }
        // The marks of a busy second of hits, made now: the warm-up is too
        // short to reach them, and a longer one changes the fight's course.
        constexpr size_t kMarks = 96;
        tw::FloatingMarks& marks = tw::FloatingMarks::instance();
        for (bool critical : {false, true}) marks.reserve(tw::hitNumberLook(critical), kMarks);
        marks.reserve(tw::missLook(), kMarks);
        reserveFightPools(kMarks);
        // The HUD's boss bar, built as the first blow on a fighter with a
        // head icon builds it (once a level), then shown for a second such
        // fighter: the warm-up's fight reaches neither. Drawn, not played,
        // so that the fight's course stays as it was.
        int bosses = 0;
        for (tw::GameObject* o : manager.getActorObjects()) {
            auto* m = static_cast<tw::SceneObject*>(o);
            if (!isMonster(o) || m->getHeadIconAni().actionID == -1) continue;
            hud.hud()->setBossObject(m);
            tw::gallery::runPosted();
            hud.draw(renderer);
            if (++bosses == 2) break;
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();

        // Frames by what happened in them: none of the below (quiet), hits
        // landed (or anything new shown) and nothing else, or busy: a monster dying (rewards,
        // drops, pieces) or objects coming or going (drops and goods,
        // pick-ups, bullets of attacks, arrows ending).
        Bucket quiet, hitFrames, busyFrames;
        // The frames of a kill (from the blow to the end of its death: the
        // rewards, the drops, the pieces), by whether it was the first kill
        // of its kind in this run.
        Bucket firstKills, laterKills;
        Bucket* killBucket = &firstKills;
        std::set<int> killedKinds;
        Bucket* previous = nullptr;
        int64_t allFrames = 0, allAllocations = 0, arrowsInFlight = 0, allHits = 0;
        double frameSeconds = 0;
        hud.resetTime();
        for (auto _ : state) {
            prepare();
            const bool skillBefore = hero->isSkillRunning();
            const int64_t hitsBefore = world.hits;
            const size_t objectsBefore = objectCount();
            const int aliveBefore = aliveMonsters();
            const bool dyingBefore = anyDying();
            const int flyingBefore = flying();
            const size_t nodesBefore = countNodes(arena.root());
            const int64_t allocationsBefore = g_allocations.load();
            startTrace();
            const double start = threadSeconds();
            frame();
            const double took = threadSeconds() - start;
            frameSeconds += took;
            state.SetIterationTime(took);
            stopTrace();
            const int64_t allocations = g_allocations.load() - allocationsBefore;
            const int64_t landed = world.hits - hitsBefore;
            // A mark shown without damage (a guard, a miss) counts as a hit.
            const int64_t hits = landed > 0 ? landed : countNodes(arena.root()) > nodesBefore ? 1 : 0;
            const int died = std::max(0, aliveBefore - aliveMonsters());
            const bool changed =
                objectCount() != objectsBefore || dyingBefore || anyDying() || flying() < flyingBefore;
            if (died) {
                killBucket = killedKinds.insert(victimKind).second ? &firstKills : &laterKills;
                killBucket->events += died;
            }
            if (died || dyingBefore || anyDying()) killBucket->allocations += allocations;
            casts += !skillBefore && hero->isSkillRunning();
            mergedFrames += soul->getState() == tw::SoulObject::kMerged;
            kills += died;
            // A frame right after an event is charged to it: a number or a
            // text made in a tick is laid out when first drawn, on the next
            // frame.
            Bucket* bucket = died || changed ? &busyFrames : hits ? &hitFrames : previous ? previous : &quiet;
            if (g_traceLeft > 0)
                fprintf(stderr, "-- frame %d %s%s\n", frameNo, bucket == &quiet ? "quiet" : "busy",
                        died || dyingBefore || anyDying() ? killBucket == &laterKills ? " later-kill" : " first-kill" : "");
            bucket->frames++;
            bucket->allocations += allocations;
            if (bucket == &hitFrames) bucket->events += hits;
            previous = bucket == &quiet || (!died && !changed && !hits) ? nullptr : bucket;
            allHits += hits;
            allFrames++;
            allAllocations += allocations;
            arrowsInFlight += flying();
            ++frameNo;
        }
        const double frames = double(allFrames);
        state.counters["allocs/frame"] = double(allAllocations) / frames;
        state.counters["allocs/quiet frame"] = quiet.perFrame();
        state.counters["quiet frames %"] = 100.0 * double(quiet.frames) / frames;
        state.counters["allocs/hit"] = hitFrames.perEvent();
        // What the hits do not explain, by the kills (the quiet frames'
        // share being 0).
        if (withKills && kills > 0)
            state.counters["allocs/kill"] =
                (double(allAllocations) - hitFrames.perEvent() * double(allHits)) / double(kills);
        if (withKills) {
            state.counters["allocs/first kill"] = firstKills.perEvent();
            state.counters["allocs/later kill"] = laterKills.perEvent();
            state.counters["later kills"] = double(laterKills.events);
        }
        state.counters["hits/frame"] = double(allHits) / frames;
        state.counters["kills"] = double(kills);
        state.counters["casts"] = double(casts);
        state.counters["summons"] = double(merges);
        state.counters["merged %"] = 100.0 * double(mergedFrames) / frames;
        state.counters["arrows"] = double(arrowsInFlight) / frames;
        state.counters["hero deaths"] = double(world.heroDeaths);
        state.counters["HUD ms/frame"] = hud.seconds() * 1e3 / frames;
        state.counters["HUD %"] = frameSeconds > 0 ? 100.0 * hud.seconds() / frameSeconds : 0;
        state.counters["boss bar"] = hud.hud()->getBossObject() ? 1 : 0;

        // The machines, the arrows' hit tests and the map's collision on
        // their own, per fighter.
        std::vector<tw::GameObject*> fighters;
        for (tw::GameObject* o : manager.getActorObjects())
            if (o->objCategory() == tw::GameObject::kCategoryScene) fighters.push_back(o);
        const int rounds = 50;
        double start = threadSeconds();
        for (int r = 0; r < rounds; ++r)
            for (tw::GameObject* o : fighters) o->doAILogic();
        state.counters["AI us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(fighters.size());
        for (const auto& b : arrows) b->setHeightOffset(kOverHeads);
        start = threadSeconds();
        int64_t landed = 0;
        for (int r = 0; r < rounds; ++r)
            for (const auto& b : arrows) landed += b->hitTest();
        benchmark::DoNotOptimize(landed);
        state.counters["hit test us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(fighters.size());
        start = threadSeconds();
        float sink = 0;
        for (int r = 0; r < rounds; ++r)
            for (tw::GameObject* o : fighters) {
                sink += world.findWallX(o->mapPos().x, o->mapPos().x + 4, o->mapPos().y);
                sink += world.findWallY(o->mapPos().y, o->mapPos().y + 2, o->mapPos().x);
            }
        benchmark::DoNotOptimize(sink);
        state.counters["map us/fighter"] = (threadSeconds() - start) * 1e6 / rounds / double(fighters.size());
        state.counters["fighters"] = double(fighters.size());
        for (const auto& b : arrows) b->setHidden(true);
        arrows.clear();
        tw::gallery::runPosted();
        tw::ObjectWorld::install(nullptr);
    }
}
BENCHMARK(BM_LevelFrameFight)->ArgName("kills")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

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
            bullets[i]->setMapPos(fighters[i % fighters.size()]->mapPos());
            bullets[i]->setHeightOffset(-2000);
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

namespace {

void countAllocation(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_traceOn.load(std::memory_order_relaxed) && !t_tracing) {
        t_tracing = true;
        if (g_traceLeft.fetch_sub(1) > 0) {
            void* frames[24];
            const int n = backtrace(frames, 24);
            fprintf(stderr, "-- allocation of %zu bytes\n", size);
            backtrace_symbols_fd(frames, n, 2);
        }
        t_tracing = false;
    }
}

}  // namespace

void* operator new(std::size_t size) {
    countAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Nodes start on a cache line, so they are made by the aligned forms: those
// count too.
void* operator new(std::size_t size, std::align_val_t align) {
    countAllocation(size);
    void* p = nullptr;
    if (posix_memalign(&p, std::max(std::size_t(align), sizeof(void*)), size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
