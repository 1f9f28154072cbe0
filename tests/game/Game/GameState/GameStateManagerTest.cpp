// Scene exchange by state number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tests/support/SceneTest.h"

namespace tw {
namespace {

// A scene that notes its construction and its release.
class NotedScene : public engine::Scene {
public:
    // The log outlives the fixture: the director frees its scenes last.
    static NotedScene* create(std::shared_ptr<std::vector<std::string>> log, std::string name) {
        // The log and name are set only after creation returns, so a scene destroyed before that
        // has a null log_, which the destructor checks for.
        auto* s = engine::createWith<NotedScene>(&NotedScene::init);
        s->log_ = log;
        s->name_ = std::move(name);
        // Reads s->name_ because name has just been moved from.
        log->push_back("built " + s->name_);
        return s;
    }
    ~NotedScene() override {
        if (log_) log_->push_back("freed " + name_);
    }

protected:
    // The constructor is protected, so engine::Creator needs friendship to build the scene.
    friend struct engine::Creator;
    NotedScene() = default;

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::string name_;
};

class GameStateManagerTest : public testsupport::SceneTest {
protected:
    GameStateManagerTest() {
        // These are the states setCreator accepts; the gap from 1 to 4 and numbers past 11 are
        // refused, as a later test checks.
        for (int state : {0, 5, 6, 7, 8, 9, 10, 11})
            GameStateManager::setCreator(state, [this, state] {
                // The counter is shared by all states and goes up before use, so building state 11
                // and then state 5 twice gives "scene 11#1", "scene 5#2" and "scene 5#3".
                return NotedScene::create(logPtr, "scene " + std::to_string(state) + "#" + std::to_string(++made));
            });
        // The hook writes to the same log as the scenes, which makes the order of building and
        // storing visible.
        GameStateManager::setStoreHeroStateHook([this] { log.push_back("hero stored"); });
    }
    ~GameStateManagerTest() override {
        // The creators and the hook are registered statically and capture this, so they must be
        // cleared before the fixture goes away.
        for (int state : {0, 5, 6, 7, 8, 9, 10, 11}) GameStateManager::setCreator(state, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
    }
    // Must stay declared before log: members are initialised in declaration order, and log binds
    // to the vector this pointer owns.
    std::shared_ptr<std::vector<std::string>> logPtr = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& log = *logPtr;
    int made = 0;
};

TEST_F(GameStateManagerTest, BuildsFirstThenStoresTheHeroTagsAndReplaces) {
    GameStateManager& states = GameStateManager::instance();
    EXPECT_TRUE(states.setGameState(GameStateManager::kGameScene, false));
    EXPECT_EQ(log, (std::vector<std::string>{"built scene 11#1", "hero stored"}));
    EXPECT_EQ(states.getState(), 11);
    // The new scene is only queued here; it becomes the running one once the director has stepped.
    engine::Scene* next = director_->getNextScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), 11);
    step(2);
    EXPECT_EQ(director_->getRunningScene(), next);

    // Twice in one frame: the first is freed without ever running.
    log.clear();
    // Clearing the log does not reset made, so these two scenes are numbered 2 and 3.
    states.setGameState(GameStateManager::kMainMenu, false);
    states.setGameState(GameStateManager::kMainMenu, false);
    step(2);
    EXPECT_EQ(director_->getRunningScene()->getTag(), 5);
    EXPECT_NE(std::find(log.begin(), log.end(), "freed scene 5#2"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "freed scene 11#1"), log.end());
    // Number 3 is the running scene, so it must still be alive.
    EXPECT_EQ(std::find(log.begin(), log.end(), "freed scene 5#3"), log.end());
}

TEST_F(GameStateManagerTest, ATransitionGivesTheSceneTheDirectorGets) {
    GameStateManager& states = GameStateManager::instance();
    engine::Scene* wrapper = engine::Scene::create();
    // Holds a reference because wrapper never takes the scene as a child, and its tag is read
    // after the call.
    engine::RefPtr<engine::Scene> given;
    states.setGameState(GameStateManager::kLevelLoading, false, [&](engine::Scene* s) {
        given = s;
        return wrapper;
    });
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->getTag(), 10) << "tagged before the transition sees it";
    // The director receives what the transition returned, not the scene passed into it.
    EXPECT_EQ(director_->getNextScene(), wrapper);
    step(2);
    EXPECT_EQ(director_->getRunningScene(), wrapper);
}

// The first scene of the run, on a director that runs nothing yet: the
// transition is not called.
class GameStateFirstRun : public testsupport::GLTest {
protected:
    testsupport::FrameStepper clock;
};

TEST_F(GameStateFirstRun, RunsTheSceneWithoutTheTransition) {
    testsupport::HeadlessGL::viewOnDirector();
    GameStateManager::setCreator(GameStateManager::kPreLoad, [] { return engine::Scene::create(); });
    int stored = 0;
    GameStateManager::setStoreHeroStateHook([&] { ++stored; });
    bool called = false;
    GameStateManager::instance().setGameState(GameStateManager::kPreLoad, true, [&](engine::Scene* s) {
        called = true;
        return s;
    });
    clock.step(2);
    EXPECT_FALSE(called);
    // The hero is stored even though the transition was skipped.
    EXPECT_EQ(stored, 1);
    ASSERT_NE(testsupport::FrameStepper::director()->getRunningScene(), nullptr);
    EXPECT_EQ(testsupport::FrameStepper::director()->getRunningScene()->getTag(), 6);
    GameStateManager::setCreator(GameStateManager::kPreLoad, nullptr);
    GameStateManager::setStoreHeroStateHook(nullptr);
}

TEST_F(GameStateManagerTest, OnlyTheTablesStatesHaveCreators) {
    // Covers the gap in the table, the number just past its end and a negative one.
    for (int state : {1, 2, 3, 4, 12, -1}) EXPECT_FALSE(GameStateManager::setCreator(state, [] { return nullptr; }));
}

using GameStateManagerDeathTest = GameStateManagerTest;

TEST_F(GameStateManagerDeathTest, AStateWithoutASceneIsAFatalCheck) {
    // The threadsafe style runs the test again from its start in a fresh child process, so the
    // fixture is set up there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int state : {4, -3})
        EXPECT_DEATH(GameStateManager::instance().setGameState(state, false), "setGameState: check `newScene' failed");
    // A creator that gives nothing is the same.
    GameStateManager::setCreator(GameStateManager::kSaveSlots, [] { return nullptr; });
    // Here a creator is registered but returns null, and the same check on newScene stops the
    // program.
    EXPECT_DEATH(GameStateManager::instance().setGameState(GameStateManager::kSaveSlots, false), "newScene");
}

}  // namespace
}  // namespace tw
