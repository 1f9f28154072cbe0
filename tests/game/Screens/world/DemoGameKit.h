#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/FileUtils.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/SQLite.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/SceneKeys.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/StartupStages.h"
#include "game/Screens/world/GameLoadScene.h"
#include "game/Screens/world/GameRunScene.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/tools/datagen/DemoSupport.h"

namespace tw::uitest {

// A mode screen standing in for the HUD, the hub or the world map: it
// counts the touches its own listener takes, and those of an all-at-once
// listener beside it, as the hub's multi-touch joystick has.
class FakeModeScreen : public TWUILayer {
public:
    static FakeModeScreen* create() {
        return engine::createWith<FakeModeScreen>(&FakeModeScreen::init, engine::Touch::DispatchMode::ONE_BY_ONE);
    }
    void onEnter() override {
        TWUILayer::onEnter();
        if (stick_) return;
        stick_ = engine::EventListenerTouchAllAtOnce::create();
        stick_->onTouchesBegan = [this](const std::vector<engine::Touch*>&, engine::Event*) { ++stickTouches; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(stick_, this);
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override {
        if (!TWUILayer::onTouchBegan(touch, event)) return false;
        ++touches;
        return true;
    }

    int touches = 0;
    int stickTouches = 0;

protected:
    friend struct engine::Creator;
    using TWUILayer::TWUILayer;

private:
    engine::EventListenerTouchAllAtOnce* stick_ = nullptr;  // held by the dispatcher
};

// The demo data set, built in memory once per program and written once to a
// folder of loose files (the game reads them as bundle files, so no
// database and no demo keys are involved).
inline const testsupport::TempDir& demoFiles() {
    static const testsupport::TempDir dir;
    static const bool written = [] {
        for (const auto& [name, file] : demotest::builtDemo()) dir.write(name, file.bytes);
        return true;
    }();
    (void)written;
    return dir;
}

// The game on the demo data in this process: its start-up data loaded, the
// UI, story and state links of the launch, the states 10 and 11 with their
// own scenes, screen fakes in the screen table, a new game of the swordsman
// in slot 0 with a save database of its own, and mode screens standing in
// for the HUD, the hub and the world map (made ones noted by mode).
class DemoGameTest : public UITest {
protected:
    DemoGameTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedSearchPaths_ = files->getSearchPaths();
        files->setSearchPaths({demoFiles().path() + "/"});
        files->purgeCachedEntries();
        db_ = std::make_shared<SQLite>();
        EXPECT_EQ(db_->open(save_ / "archives.bin", testsupport::testKeys().passphrase), SQLITE_OK);
        StorageManager::instance().setDatabase(db_);

        std::string error;
        testing::internal::CaptureStdout();  // the loaders log every file
        const bool loaded = loadStartupData(error) && startup::runStage(49, error);
        ContractionMLG::finishInitContractionMLG();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded) << error;

        linkGameUI();
        linkStoryScripts();
        linkGameStates();
        GameStateManager::setCreator(GameStateManager::kLevelLoading, &GameLoadScene::createScene);
        GameStateManager::setCreator(GameStateManager::kGameScene, &GameRunScene::createScene);
        screens_ = std::make_unique<FakeScreens>();
        GameRunScene::setModeScreenMaker([this](int mode) {
            FakeModeScreen* screen = FakeModeScreen::create();
            modeScreens_.push_back({mode, screen});
            return screen;
        });
        game().startNewGame(0, 0);
    }
    ~DemoGameTest() override {
        GameRunScene::setModeScreenMaker(nullptr);
        GameLoadScene::setStepHook(nullptr);
        modeScreens_.clear();
        GameLifetime::shutdown();
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setCreator(GameStateManager::kGameScene, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        screens_.reset();
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
        UIResourceData::instance().releaseAll();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedSearchPaths_);
        files->purgeCachedEntries();
    }

    static GameManager& game() { return GameManager::instance(); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    static int32_t sceneNamed(const std::string& key) {
        std::string error;
        const int32_t id = scenekeys::find(key, error);
        EXPECT_GE(id, 0) << error;
        return id;
    }
    // The game scene's layer of the running scene; null while another runs.
    static GameRunScene* gameScene() {
        engine::Scene* scene = running();
        if (!scene || scene->getTag() != GameStateManager::kGameScene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameRunScene*>(child)) return layer;
        return nullptr;
    }
    // Frames of the game's pace until `done` holds (false after `limit`).
    bool framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }
    // Into a scene as the game goes there: through the loading scene until
    // the new game scene has begun its fade in (its first update not run
    // yet), or until the fade is over.
    GameRunScene* enter(const std::string& key, bool throughTheFade = true) {
        game().setNextSceneID(sceneNamed(key));
        const size_t made = modeScreens_.size();
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
        auto fading = [] { return dynamic_cast<engine::TransitionFade*>(running()) != nullptr; };
        const bool arrived = framesUntil(
            [&] { return modeScreens_.size() > made && (throughTheFade ? gameScene() != nullptr : fading()); }, 80);
        EXPECT_TRUE(arrived) << "never reached the game scene of " << key;
        if (!arrived) return nullptr;
        if (throughTheFade) return gameScene();
        for (engine::Node* child : static_cast<engine::TransitionFade*>(running())->getInScene()->getChildren())
            if (auto* layer = dynamic_cast<GameRunScene*>(child)) return layer;
        return nullptr;
    }
    // The stand-in of the last game scene made.
    FakeModeScreen* lastModeScreen() const { return modeScreens_.empty() ? nullptr : modeScreens_.back().second.get(); }

    testsupport::TempDir save_;
    std::shared_ptr<SQLite> db_;
    std::unique_ptr<FakeScreens> screens_;
    std::vector<std::pair<int, engine::RefPtr<FakeModeScreen>>> modeScreens_;

private:
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace tw::uitest
