#include "tools/gallery/Arena.h"

#include <cstdio>

#include "engine/2d/Node.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/RegularFile.h"
#include "engine/renderer/Renderer.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/FighterDump.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Screens/frontend/StartupStages.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

// The game manager's world without the script manager and the level flow,
// which are not in an arena. The soul companion is there when one is added.
class ArenaWorld : public ObjectWorldLink {
public:
    bool isLevelSummaryShowing() const override { return false; }
    void runScriptTriggers(GameObject*) override {}
    bool onHeroDead(SceneObject*) override { return true; }
};

struct Arena::State {
    ArenaWorld world;
    // Entered like a running scene: scheduled updates (the HP bars' trail)
    // and actions (numbers, the outline's pulse) run.
    engine::RefPtr<engine::Scene> root;
    engine::RefPtr<engine::Node> actors;
    bool opened = false;
    bool entered = false;
};

Arena::Arena() : state_(std::make_unique<State>()) {}

Arena::~Arena() {
    if (!state_->opened) return;
    if (state_->entered) {
        state_->root->onExit();
        state_->root->cleanup();
    }
    GameObjectManager::instance().clearObjects();
    state_->root = nullptr;
    state_->actors = nullptr;
    runPosted();
    MapManager::instance().releaseMap();
    ObjectWorld::install(nullptr);
    CameraManager::setGameValuesHook(nullptr);
    releaseScreenResources();
    AniData::setPlaySoundHook(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    GameLifetime::shutdown();
}

bool Arena::open(int scene, uint32_t seed, float viewX, std::string& error) {
    // The tables, strings and UI forms (the HP bars are form widgets).
    if (!loadScreenResources(error)) return false;
    state_->opened = true;
    // The bags the start-up makes: the hero picks up what a kill drops.
    startup::createPackages();
    {
        TWInputStream ai(AIDataLoader::kFileName);
        if (!AIDataLoader::instance().load(ai, error)) return error = std::string("AIData.bin: ") + error, false;
    }
    {
        // The monsters' HP bars are widgets of the UI forms.
        TWInputStream forms(UIResourceData::kFormFile);
        if (!UIResourceData::instance().readUIFormFile(forms, error))
            return error = std::string(UIResourceData::kFormFile) + ": " + error, false;
    }
    ResourceLoader::loadGlobalData();
    if (scene < 0 || scene >= ResourceLoader::globals().sceneCount)
        return error = "no scene " + std::to_string(scene), false;
    ResourceLoader::loadScene(scene);

    // Every level animation, its images completed at once.
    GlobalResourceTables& global = ResourceLoader::globals();
    {
        TWInputStream header(AniData::kSplitArchive);
        const int count = header.readInt16();
        const int images = header.readInt16();
        if (header.failed() || count <= 0) return error = "no animation archive", false;
        global.levelAnimations.init(static_cast<uint32_t>(count));
        global.levelMLGs.init(static_cast<uint32_t>(std::max(images, 1)));
        AniData::IdList list;
        list.init(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) list[static_cast<uint32_t>(i)] = i;
        const bool deferred = deferMLGCompletion;
        deferMLGCompletion = false;
        AniData::loadAnimations(AniData::kSplitArchive, list, global.levelAnimations, global.levelMLGs, true);
        deferMLGCompletion = deferred;
    }
    AniData::setPlaySoundHook([](int) {});

    GameManager& game = GameManager::instance();
    game.setHeroInfo(heroinfo::kRole, 0);
    game.setHeroInfo(heroinfo::kLevel, 1);
    game.setHeroInfo(heroinfo::kExperience, 0);
    game.setHeroInfo(heroinfo::kSkillPoints, 0);  // as a new game has it
    // A fresh entry: the hero starts full.
    game.setFreshEntry(true);
    game.setGameMode(GameManager::kLevelMode);

    MapManager& maps = MapManager::instance();
    maps.releaseMap();
    maps.reset();
    if (!maps.loadSceneMap(scene)) return error = "no map for scene " + std::to_string(scene), false;
    runPosted();
    maps.createMapNode();
    state_->root = engine::Scene::create();
    state_->actors = engine::Node::create();
    state_->root->addChild(maps.getMapRoot(), -2);
    state_->root->addChild(state_->actors.get());
    CameraManager& camera = CameraManager::instance();
    camera.viewOrigin = engine::Vec2(viewX, 0);
    camera.viewRect = engine::Rect(viewX, 0, 1280, 720);
    maps.updateVisibleTiles(int(viewX), 0, false);

    ObjectWorldLink::install(&state_->world);
    GameObjectManager& manager = GameObjectManager::instance();
    manager.setObjectRoot(state_->actors.get(), nullptr);
    // The outline copies of the endured fighters share the scene's effect.
    game.setOutlineEffect(engine::EffectOutline::create());
    engine::RandomHelper::seed(seed);
    manager.createLevelObjects();
    state_->root->onEnter();
    state_->root->onEnterTransitionDidFinish();
    state_->entered = true;
    // The tiles' drawing queued outside a frame names sprites the pool is
    // about to free: it goes before anything is drawn.
    engine::Director::getInstance()->getRenderer()->clean();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return true;
}

void Arena::frame() {
    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->update(1.0f / 60);
    engine::Renderer* renderer = director->getRenderer();
    state_->root->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->clean();
}

engine::Node* Arena::root() const { return state_->root.get(); }

bool Arena::markHit(int actorID, std::string& error) {
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        auto* fighter = dynamic_cast<SceneObject*>(o);
        if (!fighter || !fighter->isEnemy() || !o->objDataID().valid() || static_cast<int>(o->objDataID().raw()) != actorID)
            continue;
        const int32_t maxHp = fighter->getObjPropertyValue(SceneObject::kMaxHP);
        fighter->changeObjProperty(SceneObject::kHP, -(maxHp * 40 / 100));
        fighter->setHpBarTimer(0);
        return true;
    }
    return error = "no monster of actor id " + std::to_string(actorID), false;
}

bool Arena::addSoul(const std::string& key, bool merged, std::string& error) {
    const GameDataManager& data = GameDataManager::instance();
    const int rows = data.getRowCount(tables::kSoulFighter);
    int row = -1;
    if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 6) row = std::stoi(key);
    for (int r = 0; r < rows && row < 0; ++r)
        if (const std::string* name = data.getStringData(tables::kSoulFighter, r, tables::soulfighter::kName))
            if (*name == key) row = r;
    if (row < 0 || row >= rows) return error = "no soul fighter \"" + key + "\" in table 11", false;
    GameManager& game = GameManager::instance();
    SceneObject* hero = game.getHeroObject();
    if (!hero) return error = "no hero in the scene for the soul fighter", false;
    game.setHeroEquipment(GameManager::kSoulFighterSlot, SoulFighter::create(BaseGood::eSoulFighter, row));
    game.setSoulInfo(SoulInfo());
    game.createSoulObject();
    auto* soul = static_cast<SoulObject*>(game.getSoulObject());
    if (!soul) return error = "the soul companion could not be made", false;
    if (merged) {
        // The record a scene change leaves while merged: the hero merges
        // again on the posted call, for the whole time.
        soul->getInfo({true, SoulObject::kMerged, 0, soul->getMergedDuration()});
    } else {
        // Charged full as the orbs would: it appears on its first tick and
        // is ready once that action ends. (A restored ready record would
        // lose its action to the AI's first entry into "stand".)
        soul->addCharge(soul->getFullCharge());
        soul->setMapPos(hero->mapPos() + engine::Vec2(hero->faceDirection() == 0 ? 110.0f : -110.0f, 0));
    }
    return true;
}

int Arena::fighterCount() const {
    int n = 0;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        n += o->objCategory() == GameObject::kCategoryScene;
    return n;
}

std::string Arena::dumpFighters() const { return describeFighters(); }

bool renderArena(int scene, int frames, uint32_t seed, float viewX, const std::string& dumpFile,
                 datafmt::RgbaImage& out, std::string& error, int hitActor, const std::string& soulKey,
                 bool soulMerged) {
    Arena arena;
    if (!arena.open(scene, seed, viewX, error)) return false;
    if (hitActor >= 0 && !arena.markHit(hitActor, error)) return false;
    if (!soulKey.empty() && !arena.addSoul(soulKey, soulMerged, error)) return false;
    for (int i = 0; i < frames; ++i) arena.frame();
    runPosted();
    if (!dumpFile.empty()) {
        // Never opened for a blocking write: a pipe there would hold the tool.
        std::string failed;
        if (!engine::RegularFile::write(dumpFile, arena.dumpFighters(), failed))
            return error = "cannot write " + failed, false;
    }
    out = drawAndRead(arena.root(), 1280, 720);
    return true;
}

}  // namespace tw::gallery
