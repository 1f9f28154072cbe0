/*
 * Takes the start-up from the logo to the main menu, driven by scheduled callbacks. init shows the
 * logo and schedules watchLogo; the logo's end or the frame limit, whichever comes first, goes
 * through onLogoEnd, which swaps watchLogo for doLoading. doLoading then counts frames, passes the
 * stage ticks to the stage runner and asks for the main menu on its last call. The runner and the
 * failure handler are shared by all layers and can be set before one exists.
 */
#include "game/Screens/frontend/GamePreLoadLayer.h"

#include "engine/2d/Scene.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/label/Label.h"
#include "game/Base/file/DataLoad.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/frontend/StartupStages.h"

namespace tw {

namespace {

GamePreLoadLayer::StageRunner& stageRunner() {
    static GamePreLoadLayer::StageRunner runner;
    return runner;
}

std::function<void(const std::string&)>& failureHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void GamePreLoadLayer::setFailureHandler(std::function<void(const std::string&)> handler) {
    failureHandler() = std::move(handler);
}

void GamePreLoadLayer::setStageRunner(StageRunner runner) { stageRunner() = std::move(runner); }

engine::Scene* GamePreLoadLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GamePreLoadLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GamePreLoadLayer* GamePreLoadLayer::create() {
    return engine::createWith<GamePreLoadLayer>(&GamePreLoadLayer::init);
}

bool GamePreLoadLayer::init() {
    if (!engine::Layer::init()) return false;
    GamePay::instance().onPreLoad(this);

    // The player always reports the end, also for a missing or broken logo,
    // so the logo can cost the logo but never the start.
    SkeletonAnimation* logo = SkeletonAnimation::createWithFile("spine/logo/logo.json", "spine/logo/logo.atlas", 1.0f);
    logo->setAnimation(0, "animation", false);
    logo->setPosition(640, 360);
    logo->setScale(0.8f);
    logo->setEndListener([this](int) { onLogoEnd(); });
    addChild(logo, 100);

    addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), 98);

    loadingLabel_ = engine::Label::createWithTTF("", "fonts/msyh.ttf", 20);
    // A font that cannot be loaded gives a null label; the plain one takes its place, as doLoading
    // writes to the label without a check.
    if (!loadingLabel_) loadingLabel_ = engine::Label::create();
    loadingLabel_->setPosition(640, 20);
    loadingLabel_->setColor(engine::Color3B(166, 166, 166));
    addChild(loadingLabel_, 10000);

    schedule(ENGINE_SCHEDULE_SELECTOR(GamePreLoadLayer::watchLogo));
    return true;
}

void GamePreLoadLayer::onExit() { engine::Layer::onExit(); }

void GamePreLoadLayer::watchLogo(float) {
    if (loading_) return;
    // Calls 1 to 399 return here; the 400th starts the loading.
    if (++logoFrames_ < kLogoFrameLimit) return;
    engine::log("PreLoad: the logo has not ended after %d frames, loading anyway", kLogoFrameLimit);
    onLogoEnd();
}

void GamePreLoadLayer::onLogoEnd() {
    // The logo's end listener and watchLogo can both arrive here. Without this test the second
    // would set the counter back to 0 and run the stages again.
    if (loading_) return;
    loading_ = true;
    unschedule(ENGINE_SCHEDULE_SELECTOR(GamePreLoadLayer::watchLogo));
    loadingTick_ = 0;
    schedule(ENGINE_SCHEDULE_SELECTOR(GamePreLoadLayer::doLoading), 0.0f);
}

void GamePreLoadLayer::doLoading(float) {
    // tick is the count before this call and loadingTick_ the count after it: the stage of tick 4
    // runs on the fifth call, and the hundredth call, with tick 99, makes the switch.
    const int tick = loadingTick_++;
    if (loadingTick_ == kFinishCall) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(GamePreLoadLayer::doLoading));
        ContractionMLG::finishInitContractionMLG();
        GameStateManager::instance().setGameState(GameStateManager::kMainMenu, false);
        engine::log("PreLoad Finish...");
        return;
    }
    // The frames between the stages load nothing.
    if (!startup::isStage(tick)) return;
    std::string error;
    const StageRunner& runner = stageRunner();
    const bool ok = runner ? runner(tick, error) : startup::runStage(tick, error);
    // The game cannot run on half-read data.
    if (!ok) {
        if (failureHandler()) failureHandler()(error);
        TW_DATA_FAIL("start-up data", error);
    }
    if (const char* text = startup::stageText(tick)) loadingLabel_->setString(text);
}

}  // namespace tw
