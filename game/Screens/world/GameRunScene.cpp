/*
 * Hosts a level, the hub or the world map and drives the game's frame logic. init loads the UI
 * animations, has buildTree assemble the nodes, sets up the key and stick state and, outside a
 * level, blocks input for a moment. In buildTree the order of calls carries the meaning: the roots
 * are handed to the managers before objects are created, and the hero exists before the camera is
 * told to follow it. The level's own data was loaded earlier by GameLoadScene; this scene only
 * registers its release.
 */
#include "game/Screens/world/GameRunScene.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "engine/2d/Scene.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/WeakRef.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Scene/GUIMLGScanLayer.h"
#include "game/Game/Scene/TeachLayer.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/world/GUIfightLayer.h"
#include "game/Screens/world/GUImapLayer.h"
#include "game/Screens/world/MainCityLayer.h"

namespace tw {

namespace {

// The world map's own UI animation, which it loads again on entering.
constexpr int kWorldMapUIAnimation = 16;

constexpr const char* kBlockerName = "limitedLayer";
constexpr const char* kShutdownName = "tw::GameRunScene";

// An empty maker is the normal state; buildTree then falls back to gameModeScreen.
GameRunScene::ModeScreenMaker& modeScreenMaker() {
    static GameRunScene::ModeScreenMaker maker;
    return maker;
}

TWUILayer* gameModeScreen(int mode) {
    constexpr auto oneByOne = engine::Touch::DispatchMode::ONE_BY_ONE;
    switch (mode) {
        case GameManager::kLevelMode: return GUIfightLayer::create(oneByOne);
        case GameManager::kHubMode: return MainCityLayer::create(oneByOne);
        case GameManager::kWorldMapMode: return GUImapLayer::create(oneByOne);
        default: return nullptr;
    }
}

int modeScreenTag(int mode) {
    switch (mode) {
        case GameManager::kLevelMode: return kTagFightHUD;
        case GameManager::kHubMode: return kTagHub;
        // The world map is the default because buildTree asks for a tag only in the level, hub and
        // world map modes.
        default: return kTagWorldMap;
    }
}

void loadUIAnimations(const std::vector<int>& ids) {
    TWVectorT<int> list;
    list.init(static_cast<uint32_t>(ids.size()));
    for (size_t k = 0; k < ids.size(); ++k) list[static_cast<uint32_t>(k)] = ids[k];
    // The loader switches itself to its UI mode and to decoding at once.
    UIResourceData::instance().loadUIAnimations(list);
}

// The game scene's layer among a running scene's children, or a
// transition's incoming scene's.
GameRunScene* runningGameScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // During a fade the director's running scene is the transition itself, which does not list the
    // game layer as its child. The cast of a null scene gives null, so the test below also covers
    // having no scene at all.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameRunScene*>(child)) return layer;
    return nullptr;
}

}  // namespace

void GameRunScene::releaseLevelAtShutdown() {
    // The list of registered names doubles as the once-only flag: the loading scene and the game
    // scene both call this, and from the second call on the name is found and nothing is added.
    for (const std::string& name : GameLifetime::registered())
        if (name == kShutdownName) return;
    // Before the managers that hold their tables (registered before); the
    // scene's nodes first, so that no player is left on the animations.
    GameLifetime::atShutdown(kShutdownName, [] {
        if (GameRunScene* scene = runningGameScene()) scene->removeAllChildren();
        AniData::releaseLevelAnimations();
        MapManager::instance().releaseMap();
    });
}

void GameRunScene::setModeScreenMaker(ModeScreenMaker maker) { modeScreenMaker() = std::move(maker); }

std::vector<int> GameRunScene::uiAnimations() {
    // Every screen the hub, a level and the world map open draws from the UI
    // archive, their forms and the tables (the store's pictures, the gods,
    // the relics) alike: the game scene holds all of it, the front end and the loading scene only their own.
    std::vector<int> ids(static_cast<size_t>(UIResourceData::instance().uiAnimations().getSizeInt32()));
    // Fills in 0, 1, 2 and so on: an archive of three animations gives {0, 1, 2}, an empty one an
    // empty list.
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

engine::Scene* GameRunScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameRunScene* layer = create();
    // create() has already run init and buildTree by now, so neither of them can rely on scene_.
    layer->scene_ = scene;
    scene->addChild(layer);
    return scene;
}

GameRunScene::~GameRunScene() = default;

bool GameRunScene::init() {
    if (!engine::Layer::init()) return false;
    GameManager& game = GameManager::instance();
    const int mode = game.getGameMode();
    // Comes before buildTree, whose mode screen builds its widgets from these animations.
    loadUIAnimations(uiAnimations());
    releaseLevelAtShutdown();

    buildTree();

    KeyStateManager::instance().resize(kKeys);
    JoyStateManager::instance().initJoys(1);
    scheduleUpdate();
    if (mode != GameManager::kLevelMode) startInputBlocker();
    return true;
}

void GameRunScene::buildTree() {
    GameManager& game = GameManager::instance();
    GameObjectManager& objects = GameObjectManager::instance();
    MapManager& maps = MapManager::instance();
    const engine::Size screen(1280, 720);

    gameRootNode_ = engine::Node::create();
    // Lets a colour set on the root carry over to its children.
    gameRootNode_->setCascadeColorEnabled(true);
    addChild(gameRootNode_);
    maps.createMapNode();
    gameRootNode_->addChild(maps.getMapRoot(), kMapZ);
    // The white cover starts hidden, one z step above the map; the object manager receives it
    // together with the root below.
    engine::Node* cover = engine::Node::create();
    coverLayer_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    coverLayer_->setContentSize(screen);
    coverLayer_->changeWidthAndHeight(screen.width, screen.height);
    coverLayer_->setVisible(false);
    cover->addChild(coverLayer_);
    gameRootNode_->addChild(cover, kCoverZ);
    objects.setObjectRoot(gameRootNode_, coverLayer_);

    topNode_ = engine::Node::create();
    topNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    boxLayer_ = engine::Layer::create();
    topNode_->addChild(boxLayer_, kBoxLayerZ);

    // The objects' world is the game's; the effect animation the scene start
    // makes goes under the object root, which is set by now.
    ObjectWorldLink::install();
    game.initBeforeRunGame();
    // Set before the objects are created; screens such as the hub later fetch this layer to place
    // their boxes on it.
    game.setBoxLayer(boxLayer_);
    objects.createLevelObjects();
    game.createSoulObject();

    // With the anchor in the middle and the position at (640, 360), half of 1280 by 720, the root
    // still starts at (0, 0) but scales and turns around the screen's centre.
    gameRootNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    gameRootNode_->setPosition(engine::Vec2(640, 360));
    gameRootNode_->setContentSize(screen);

    uiManageLayer_ = TWUIManageLayer::create();
    const int mode = game.getGameMode();
    // In another mode the screen stack is still created and attached, but it stays empty and the
    // camera is not enabled here.
    if (mode == GameManager::kLevelMode || mode == GameManager::kHubMode || mode == GameManager::kWorldMapMode) {
        if (mode == GameManager::kWorldMapMode) {
            const int count = UIResourceData::instance().uiAnimations().getSizeInt32();
            if (kWorldMapUIAnimation < count) loadUIAnimations({kWorldMapUIAnimation});
        }
        if (mode != GameManager::kLevelMode) game.resetLevelStats();
        // A maker set from outside must return a screen, since the result is used without a test.
        const ModeScreenMaker& maker = modeScreenMaker();
        TWUILayer* modeScreen = maker ? maker(mode) : gameModeScreen(mode);
        modeScreen->setTag(modeScreenTag(mode));
        uiManageLayer_->addUILayer(modeScreen);
        uiManageLayer_->showUILayer(modeScreen);
        CameraManager& camera = CameraManager::instance();
        // The world map follows nobody even if a hero exists. The callback holds a bare hero
        // pointer, so the hero must live as long as the camera follows it; the loading scene's
        // first step disables the camera before it clears the objects.
        SceneObject* hero = mode == GameManager::kWorldMapMode ? nullptr : game.getHeroObject();
        if (hero) camera.follow(hero, [hero] { return hero->getCameraPoint(); });
        else camera.follow(nullptr, nullptr);
        camera.enable();
    }

    boxLayer_->addChild(uiManageLayer_, kStackZ);
    addChild(topNode_, kTopZ);
    imageViewer_ = GUIMLGScanLayer::create(engine::Touch::DispatchMode::ALL_AT_ONCE);
    boxLayer_->addChild(imageViewer_, kViewerZ);
}

void GameRunScene::startInputBlocker() {
    TeachLayer* blocker = TeachLayer::create(true);
    blocker->setTag(kTagInputBlocker);
    blocker->setName(kBlockerName);
    // Covers the whole 1280 by 720 screen and, at z 10001, lies above the top node with its
    // screens and boxes.
    blocker->touchRect_ = engine::Rect(0, 0, 1280, 720);
    blocker->setSwallowTouches(true);
    addChild(blocker, kBlockerZ);
    engine::WeakRef<TeachLayer> weak(blocker);
    // The removal is posted instead of done inside the action, because the action runs on the very
    // node being removed. The weak reference covers a scene that was left before the two seconds
    // or the posted call were over.
    blocker->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBlockSeconds), engine::CallFunc::create([weak] {
            Tools::pushFunctionToEngineThread([weak] {
                if (TeachLayer* gone = weak.get()) gone->removeFromParent();
            });
        }),
        nullptr));
}

// The elapsed time is dropped, so the frame logic is driven by the number of calls.
void GameRunScene::update(float) { GameManager::instance().runFrameLogic(); }

void GameRunScene::onExit() { engine::Layer::onExit(); }

}  // namespace tw
