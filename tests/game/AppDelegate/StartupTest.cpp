/*
 * Checks the loading of the start-up files and the way out of the game, both of which work on
 * state shared by the whole process. The loading tests put the small game data in a bundle folder,
 * call loadStartupData, and read the outcome from the managers or from the error text. The exit
 * tests follow a fixed order: exitNow runs the callbacks and raises the quit request, beforeTick
 * acts on it by taking the managers down, and one more tick purges the engine. Managers outlive a
 * test, so each test begins after a GameLifetime::shutdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Screens/frontend/StartupStages.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/Files.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"

namespace {

// The start-up data served from a bundle folder (no resource database).
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        // The file manager would take the keys of the build's data folder
        // otherwise; the codec keeps the first keys a process applies.
        testsupport::testKeys();
        tw::GameLifetime::shutdown();
        // The loader's tables are assigned afresh, so the scene and animation counts checked below
        // come from this test's load alone.
        tw::ResourceLoader::globals() = tw::GlobalResourceTables();
    }
    ~StartupTest() override {
        tw::GameLifetime::shutdown();
        tw::ResourceLoader::globals() = tw::GlobalResourceTables();
    }
    // Leaving out one name lets a test supply its own bytes for that file.
    void putAll(const std::string& except = "") {
        for (const auto& [name, bytes] : tw::test::SmallGameData::files())
            if (name != except) bundle_.put(name, bytes);
    }

    // As a member it is destroyed after the destructor's body, so the folder is still there while
    // the managers shut down.
    testsupport::BundleDir bundle_;
};

TEST_F(StartupTest, LoadsEveryStartupFileInOrder) {
    putAll();
    testing::internal::CaptureStdout();
    std::string error;
    const bool ok = tw::loadStartupData(error);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;

    // In the start-up screen's order, each announced and finished.
    size_t at = 0;
    // Each search starts at the previous file's finish line, so a file announced before that point
    // is not found and its assertion fails. For example, config.bin announced before AIData.bin
    // has finished fails here.
    for (const char* file : {"GameDataNew.bin", "questvar.bin", "AIData.bin", "config.bin"}) {
        const size_t ready = log.find(std::string("Ready to load :") + file, at);
        const size_t done = log.find(std::string("Load file:") + file + " finish!", ready);
        ASSERT_NE(ready, std::string::npos) << file;
        ASSERT_NE(done, std::string::npos) << file;
        at = done;
    }
    tw::GameDataManager& data = tw::GameDataManager::instance();
    EXPECT_EQ(data.getRowCount(3), 2);
    EXPECT_EQ(data.getConfigString(2013), "sell?");
    EXPECT_EQ(data.getSystemVariateCount(), tw::test::SmallGameData::kVariables);
    EXPECT_EQ(tw::MissionManager::instance().getMissionIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(tw::ResourceLoader::globals().sceneCount, 1);
    // The hero roles' figures are the animations a level counts.
    std::vector<int> counted;
    // Only the animation ids are compared, not how often each is counted.
    for (const auto& entry : tw::ResourceLoader::globals().actorCountByAnimation) counted.push_back(entry.first);
    EXPECT_EQ(counted, (std::vector<int>{2, 3}));
    // The start-up settings of the configuration row.
    tw::GameManager& game = tw::GameManager::instance();
    EXPECT_EQ(game.getFixedHeroRole(), 1);
    EXPECT_TRUE(game.isFirstGiftGate());
    EXPECT_EQ(game.getPackMode(), 1);
}

TEST_F(StartupTest, AMissingFileIsNamed) {
    for (int i = 0; i < tw::kStartupFileCount; ++i) {
        const std::string missing = tw::kStartupFiles[i];
        SCOPED_TRACE(missing);
        // The previous turn may have filled managers before it reached its missing file.
        tw::GameLifetime::shutdown();
        // A new folder each turn, so the file left out now cannot remain from an earlier turn.
        testsupport::BundleDir bundle;
        for (const auto& [name, bytes] : tw::test::SmallGameData::files())
            if (name != missing) bundle.put(name, bytes);
        std::string error;
        EXPECT_FALSE(tw::loadStartupData(error));
        // rfind from position 0 can match only at the start, so this is a prefix test that leaves
        // the rest of the wording free.
        EXPECT_EQ(error.rfind(missing + ": missing", 0), 0u) << error;
    }
}

TEST_F(StartupTest, ADamagedFileIsNamedWithWhatIsWrong) {
    putAll("questvar.bin");
    const std::string questvar = tw::test::SmallGameData::files()["questvar.bin"];
    // The file is present but three bytes short, so the error has to come from reading it. It must
    // hold at least three bytes: below that the unsigned subtraction wraps and substr keeps the
    // whole file.
    bundle_.put("questvar.bin", questvar.substr(0, questvar.size() - 3));
    std::string error;
    EXPECT_FALSE(tw::loadStartupData(error));
    EXPECT_EQ(error.rfind("questvar.bin: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("questvar.bin: ").size());
}

TEST(AppExit, ExitRunsTheCallbacksOnceAndTheNextTickEndsTheGame) {
    testsupport::testKeys();
    tw::GameLifetime::shutdown();
    std::vector<int> ran;
    tw::AppExit& exit = tw::AppExit::instance();
    exit.addExitCallback([&] {
        ran.push_back(1);
        // Added while exitNow is already going through the callbacks. It queues behind the second
        // one, hence 1, 2, 3, and it must run in the same call.
        tw::AppExit::instance().addExitCallback([&] { ran.push_back(3); });
    });
    exit.addExitCallback([&] { ran.push_back(2); });
    EXPECT_FALSE(tw::AppDelegate::beforeTick()) << "nothing asked for yet";

    testing::internal::CaptureStdout();
    exit.exitNow();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("engine: tarnwick.appExit\n"), std::string::npos);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(exit.exitCallbackCount(), 0u);
    EXPECT_TRUE(tw::AppDelegate::isQuitRequested());

    // Built after exitNow so that beforeTick has a manager to take down; without it the exists
    // check would prove nothing.
    tw::GameManager::instance();
    ASSERT_TRUE(tw::AppDelegate::beforeTick());
    EXPECT_FALSE(tw::GameManager::exists()) << "the game goes down before the engine";
    // The reference taken at the top of the test is dead from here on.
    EXPECT_FALSE(tw::AppExit::exists());
    EXPECT_TRUE(tw::GameLifetime::registered().empty());
    // beforeTick uses the request up, so it does not carry over into the next test.
    EXPECT_FALSE(tw::AppDelegate::isQuitRequested());
    engine::Director::getInstance()->mainLoop();  // the tick that purges
}

// A node that says, as it leaves the stage, whether the game is still there:
// what a screen's onExit that saves needs.
class LeavingProbe : public engine::Node {
public:
    // The caller does not own the node: a parent has to retain it before the autorelease pool is
    // emptied.
    static LeavingProbe* create(int* leftWithGame, int* leftWithout) {
        auto* probe = new LeavingProbe(leftWithGame, leftWithout);
        probe->init();
        probe->autorelease();
        return probe;
    }
    void onExit() override {
        // Asks exists() because instance() would build the manager again and hide a wrong order.
        // The conditional picks a pointer, and the counter behind it is raised.
        ++*(tw::GameManager::exists() ? leftWithGame_ : leftWithout_);
        engine::Node::onExit();
    }

private:
    LeavingProbe(int* with, int* without) : leftWithGame_(with), leftWithout_(without) {}
    int* leftWithGame_;  // the test's counters outlive the node
    int* leftWithout_;
};

// The way out takes the scenes off first, then the managers, then the
// engine: a screen leaving finds the game it saves through.
TEST(AppExit, TheScenesLeaveBeforeTheManagersGo) {
    testsupport::testKeys();
    tw::GameLifetime::shutdown();
    testsupport::FrameStepper clock;
    int leftWithGame = 0, leftWithout = 0;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LeavingProbe::create(&leftWithGame, &leftWithout));
    clock.runScene(scene);
    clock.step(2);
    // The manager must exist before the exit, or the probe would count "without" even when the
    // order is right.
    tw::GameManager::instance();
    testing::internal::CaptureStdout();
    tw::AppExit::instance().exitNow();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tw::AppDelegate::beforeTick());
    // Read before the purging tick, so the scene must already have left by the time beforeTick
    // returns. The sum after that tick shows the purge does not make it leave again.
    EXPECT_EQ(leftWithGame, 1);
    EXPECT_EQ(leftWithout, 0);
    EXPECT_FALSE(tw::GameManager::exists()) << "no lookup built it again";
    clock.step();  // the tick that purges
    EXPECT_EQ(leftWithGame + leftWithout, 1) << "it left once";
}

}  // namespace
