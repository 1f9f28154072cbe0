/*
 * Loads a level in small steps so that the loading animation keeps running, then asks for the game
 * scene. init swaps the UI animations, builds the widgets and runs the first step; after that
 * doLoading posts itself again and again, raising progress_ by 5 each time, and runStepWork ties a
 * few of those values to real work. The order of the values matters: the old level is torn down
 * before the data, animations, scripts and map of the next one come in. afterLoad closes the chain
 * once no image decode is pending.
 */
#include "game/Screens/world/GameLoadScene.h"

#include <algorithm>
#include <utility>

#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WeakRef.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/SceneUIAnimations.h"
#include "game/Screens/world/GameRunScene.h"

namespace tw {

namespace {

constexpr int kTipCentred = 1;

// The hook lives in a function-local static, so it can be set before any loading scene exists.
GameLoadScene::StepHook& stepHook() {
    static GameLoadScene::StepHook hook;
    return hook;
}

TWVectorT<int> listOf(const std::vector<int>& ids) {
    TWVectorT<int> list;
    list.init(static_cast<uint32_t>(ids.size()));
    for (size_t k = 0; k < ids.size(); ++k) list[static_cast<uint32_t>(k)] = ids[k];
    return list;
}

// Running the step from the engine's queue rather than calling it directly keeps doLoading and
// afterLoad from recursing and lets frames pass between steps.
void post(const engine::WeakRef<GameLoadScene>& layer, void (GameLoadScene::*step)()) {
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([layer, step] {
        // A scene replaced before its chain ended takes the chain with it.
        if (GameLoadScene* self = layer.get()) (self->*step)();
    });
}

}  // namespace

const std::vector<int>& GameLoadScene::usedElements() {
    static const std::vector<int> elements = {kBackground, kAnimation, kTip};
    return elements;
}

void GameLoadScene::setStepHook(StepHook hook) { stepHook() = std::move(hook); }

TWVectorT<int> GameLoadScene::releasedUIAnimations() { return listOf({16, 4, 3, 14, 8}); }

engine::Scene* GameLoadScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameLoadScene* layer = create();
    layer->scene_ = scene;
    scene->addChild(layer);
    return scene;
}

GameLoadScene::~GameLoadScene() = default;

bool GameLoadScene::init() {
    if (!engine::Layer::init()) return false;

    UIResourceData& ui = UIResourceData::instance();
    TWVectorT<int> released = releasedUIAnimations();
    ui.releaseUIAnimations(released);
    // The loader switches itself to its UI mode and to decoding at once.
    TWVectorT<int> own = listOf(loadingSceneUIAnimations().ids);
    ui.loadUIAnimations(own);

    const FormID form(kForm);
    createAniButton(form, kBackground, this, {});
    createAniButton(form, kAnimation, this, {.loop = true});
    tip_ = GoodsManager::instance().getNextLoadingTip();
    createStringButton(form, kTip, tip_, this, kTipColour, kTipFontSize, kTipCentred);

    progress_ = 0;
    // Runs step 5 at once, inside create(), so scene_ is still null during that step: createScene
    // sets it afterwards.
    doLoading();
    return true;
}

void GameLoadScene::onExit() {
    engine::Layer::onExit();
    TWVectorT<int> own = listOf(loadingSceneUIAnimations().ids);
    UIResourceData::instance().releaseUIAnimations(own);
}

void GameLoadScene::doLoading() {
    // The first call, from init, raises progress_ from 0 to 5 and the twentieth to 100; the
    // twenty-first finds 100 here and goes on to afterLoad.
    if (progress_ >= kDone) {
        afterLoad();
        return;
    }
    // Posted first: the image decodes the step queues come behind it, so
    // they have run when the step after the last one looks for them.
    post(engine::WeakRef<GameLoadScene>(this), &GameLoadScene::doLoading);
    progress_ += kStep;
    // Copied because the closure may run later than this line, while progress_ belongs to the
    // chain. The closure also holds a bare this, so a hook must not run it after the layer is
    // gone.
    const int32_t progress = progress_;
    std::function<void()> work = [this, progress] { runStepWork(progress); };
    if (const StepHook& hook = stepHook()) hook(progress, work);
    else work();
}

void GameLoadScene::afterLoad() {
    // A decode queued after the last step's (a step's own posted work)
    // would leave an image without its texture: wait for it.
    if (pendingMLGCompletions > 0) {
        post(engine::WeakRef<GameLoadScene>(this), &GameLoadScene::afterLoad);
        return;
    }
    ContractionMLG::finishInitContractionMLG();
    SoundManager::instance().applyPreloadList();
    // The new scene arrives wrapped in a fade, so for half a second the running scene is a
    // transition; GameRunScene looks inside it for that reason.
    GameStateManager::instance().setGameState(GameStateManager::kGameScene, false, [](engine::Scene* scene) {
        return static_cast<engine::Scene*>(engine::TransitionFade::create(kFadeSeconds, scene));
    });
}

void GameLoadScene::runStepWork(int32_t progress) {
    GlobalResourceTables& global = ResourceLoader::globals();
    // Read afresh at each step, so the manager's next scene id must stay the same until the chain
    // ends, or the animations, scripts and map would belong to different scenes.
    const int32_t sceneId = GameManager::instance().getNextSceneID();
    switch (progress) {
        case 5:
            // The camera stops first, because it may still follow an object that the last call of
            // this step clears.
            CameraManager::instance().disable();
            MapManager::instance().releaseMap();
            ResourceLoader::clearSceneData();
            GameObjectManager::instance().clearObjects();
            return;
        case 10: {
            const bool sceneInTheData = sceneId >= 0 && sceneId < global.sceneCount;
            TW_CHECK(sceneInTheData);
            // Registered ahead of the loads below, so a shutdown in the middle of loading is
            // covered too.
            GameRunScene::releaseLevelAtShutdown();
            ResourceLoader::loadScene(sceneId);
            // The id list is kept in the layer because two steps need it: the preload here and the
            // full load at 20, which then empties it.
            aniIds_ = AniData::loadLevelAnimations(sceneId);
            SoundManager::instance().clearPreloadList();
            AniData::preloadAnimationByNotCut(AniData::kSplitArchive, aniIds_, global.levelAnimations,
                                              global.levelMLGs);
            return;
        }
        case 20:
            AniData::loadAnimations(AniData::kSplitArchive, aniIds_, global.levelAnimations, global.levelMLGs, true);
            aniIds_.clear();
            return;
        case 30: ScriptData::instance().loadSceneScripts(sceneId); return;
        case 40: MapManager::instance().reset(); return;
        case 50: MapManager::instance().loadSceneMap(sceneId); return;
        case 90:
            GameDataManager::instance().resetLevelSystemVariates();
            StorageManager::instance().saveAllIfAllowed();
            GameManager::instance().afterLevelLoaded();
            return;
        // Values such as 15 or 100 do no work but still take their turn in the chain.
        default: return;
    }
}

}  // namespace tw
