#include "game/Screens/level/BareLevelScene.h"

#include <algorithm>

#include "engine/2d/Layer.h"
#include "engine/2d/NodeGrid.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/WeakRef.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Game/Scene/GUIskip.h"
#include "game/Game/Script/GUIDilogLayer.h"
#include "game/Screens/frontend/SceneUIAnimations.h"
#include "game/Screens/goods/GUIfinishLayer.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/settlement/GUIstatementLayer.h"
#include "game/Screens/settlement/GUItimeModeFail.h"

namespace tw {

namespace {

// Above the map and the fighters: the boxes the game shows by itself, and
// in among them the screen stack.
constexpr int kBoxZ = 200;
constexpr int kStackZ = 0;
// Forms of the goods cells' marks and of the purchase and message boxes'
// pictures.
constexpr int kGoodsMarkForm = 53;
constexpr int kBoxPictureForm = 47;
constexpr int32_t kFightKeys = 13;  // the fight HUD's key records

}  // namespace

BareLevelScene* BareLevelScene::create(int32_t sceneId, std::string& error) {
    BareLevelScene* scene = engine::createWith<BareLevelScene>([](BareLevelScene* s) { return s->init(); });
    if (!scene) return error = "the level scene could not be made", nullptr;
    // Tagged as the game scene's state: the story scripts run only there.
    scene->setTag(GameStateManager::kGameScene);
    if (!scene->load(sceneId, error)) return nullptr;  // autoreleased, goes with the pool
    return scene;
}

bool BareLevelScene::load(int32_t sceneId, std::string& error) {
    GlobalResourceTables& global = ResourceLoader::globals();
    if (sceneId < 0 || sceneId >= global.sceneCount)
        return error = "no scene " + std::to_string(sceneId) + " (the data has " + std::to_string(global.sceneCount) +
                       ")",
               false;
    GameManager& game = GameManager::instance();
    game.setNextSceneID(sceneId);
    ResourceLoader::loadScene(sceneId);
    ScriptData::instance().loadSceneScripts(sceneId);

    // The level's animations (its actors', the hero's and the soul
    // fighter's).
    AniData::IdList ids;
    {
        TWInputStream header(AniData::kSplitArchive);
        const int count = header.readInt16();
        const int images = header.readInt16();
        if (header.failed() || count <= 0) return error = std::string(AniData::kSplitArchive) + ": no animations", false;
        global.levelAnimations.init(static_cast<uint32_t>(count));
        global.levelMLGs.init(static_cast<uint32_t>(std::max(images, 1)));
        // The animations list the sounds of their frames; the level's
        // effects are then those and no others.
        SoundManager& sounds = SoundManager::instance();
        sounds.clearPreloadList();
        ids = AniData::loadLevelAnimations(sceneId);
        AniData::loadAnimations(AniData::kSplitArchive, ids, global.levelAnimations, global.levelMLGs, true);
        sounds.applyPreloadList();
    }

    // The pictures of what a level shows over the fight: the dialogue box
    // and the skip button, the settlement and its goods, the revive and
    // time-out boxes, a finished mission, and the money icons of their
    // prices; without them their buttons draw nothing and a chest never
    // plays its opening.
    const int copper = std::max(game.getMoneyIcon(0).animationId, 0);
    const int ingots = std::max(game.getMoneyIcon(1).animationId, 0);
    keepSceneUIAnimations({copper, ingots}, {GUIDilogLayer::kForm, GUIskip::kForm, GUIstatementLayer::kForm,
                               GUIgoodWikiLayer::kForm, kGoodsMarkForm, kBoxPictureForm, GUIreliveLayer::kForm,
                               GUItimeModeFail::kForm, GUIfinishLayer::kForm});

    MapManager& maps = MapManager::instance();
    maps.releaseMap();
    maps.reset();
    if (!maps.loadSceneMap(sceneId)) return error = "no map for scene " + std::to_string(sceneId), false;
    // The images read above become textures now, as after a loading screen.
    ContractionMLG::finishInitContractionMLG();
    maps.createMapNode();
    // The level's animations and the map's images go with the game, before
    // the managers that hold their tables (registered after them).
    // The scene's nodes go first: no player is left on the animations.
    engine::WeakRef<engine::Node> self(this);
    GameLifetime::atShutdown("tw::BareLevelScene", [ids, self]() mutable {
        if (engine::Node* scene = self.get()) scene->removeAllChildren();
        GlobalResourceTables& tables = ResourceLoader::globals();
        AniData::releaseAnimations(ids, tables.levelAnimations, tables.levelMLGs);
        MapManager::instance().releaseMap();
    });

    gameRoot_ = engine::Node::create();
    actors_ = engine::Node::create();
    // The camera pivots this node on its target (for zooms): a screen-sized
    // node keeps the pivot where the target is.
    actors_->setContentSize(engine::Size(1280, 720));
    gameRoot_->addChild(maps.getMapRoot(), -2);
    gameRoot_->addChild(actors_.get());
    addChild(gameRoot_.get());
    cover_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
    cover_->setVisible(false);
    addChild(cover_.get());
    // The top node the game's own boxes go on, with the screen stack in it.
    boxLayer_ = engine::Node::create();
    addChild(boxLayer_.get(), kBoxZ);
    stack_ = TWUIManageLayer::create();
    boxLayer_->addChild(stack_.get(), kStackZ);

    ObjectWorldLink::install(nullptr);
    GameObjectManager& objects = GameObjectManager::instance();
    objects.setObjectRoot(actors_.get(), cover_.get());
    game.setBoxLayer(boxLayer_.get());
    // The scene start forgets the last scene's stack: this one's comes after.
    game.initBeforeRunGame();
    game.setUIManager(stack_.get());
    objects.createLevelObjects();
    game.createSoulObject();
    game.afterLevelLoaded();

    CameraManager& camera = CameraManager::instance();
    camera.enable();
    if (SceneObject* hero = game.getHeroObject()) {
        camera.follow(hero, [hero] { return hero->getCameraPoint(); });
        camera.moveTo(hero->getCameraPoint(), false);
    }

    // The fight HUD sizes the key and stick records it writes; without one
    // the keyboard's presses would fall outside them and do nothing.
    KeyStateManager::instance().resize(kFightKeys);
    JoyStateManager::instance().initJoys(1);
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        keyboard_.onKeyPressed(static_cast<int32_t>(code));
    };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        keyboard_.onKeyReleased(static_cast<int32_t>(code));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

void BareLevelScene::update(float) {
    GameManager::instance().runFrameLogic();
    // The tiles go into the map's buffer by render commands, so the first
    // full draw happens inside a frame, which renders them.
    if (!tilesDrawn_) {
        const CameraManager& camera = CameraManager::instance();
        MapManager::instance().updateVisibleTiles(static_cast<int>(camera.viewOrigin.x),
                                                  static_cast<int>(camera.viewOrigin.y), true);
        tilesDrawn_ = true;
    }
}

}  // namespace tw
