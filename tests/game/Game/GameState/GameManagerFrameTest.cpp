// The game manager's frame: its steps in order, fades, scripted moves, the
// end-of-level effect, the delayed callback and the save request, on the
// real object manager with the screens faked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/FrameRate.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/Script/ScriptManager.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/GameState/LevelTestSupport.h"
#include "tests/game/Game/GameState/MapTestSupport.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw {
namespace {

using test::actorWords;
using test::LevelData;

// A screen that notes its per-frame logic in a shared log.
class LoggingScreen : public TWUILayer {
public:
    // The log is not owned and must outlive the frames that run the screen. It is set only after
    // creation, so init must not write to it.
    static LoggingScreen* create(std::vector<std::string>* log) {
        auto* s = engine::createWith<LoggingScreen>(&LoggingScreen::init, engine::Touch::DispatchMode::ONE_BY_ONE);
        s->log_ = log;
        return s;
    }
    void doLogic() override { log_->push_back("screen logic"); }

protected:
    friend struct engine::Creator;
    using TWUILayer::TWUILayer;

private:
    std::vector<std::string>* log_ = nullptr;
};

// A script step that notes its run and goes on.
class LoggingStep : public scriptAction::ActionScriptBase {
public:
    explicit LoggingStep(std::vector<std::string>* log) : ActionScriptBase(0, kGoOn), log_(log) {}
    // Going on also finishes the step: the queue does not run it again in the next frame.
    int32_t operator()() override {
        log_->push_back("script");
        return kGoOn;
    }

private:
    std::vector<std::string>* log_;
};

// A level scene with its map and screen stack; objects of level indices 0
// to 2 (type 1, no animation) at (100, 100).
class GameManagerFrameTest : public test::ObjectTest {
protected:
    // The members are constructed before this body runs, so the level data and the fake screens
    // exist before the objects are created at its end.
    GameManagerFrameTest() {
        test::loadLevelSystemVariables();
        test::MapFixture().load(bundle_);
        linkGameUI();
        linkStoryScripts();
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
        game().setGameMode(GameManager::kLevelMode);
        game().initBeforeRunGame();
        game().setUIManager(stack_);
        manager().createLevelObjects();
    }
    // The children go first, while the members and the base fixture are still alive. The empty
    // services then keep later tests from calling into this one's links.
    ~GameManagerFrameTest() override {
        scene_->removeAllChildren();
        setUIServices(UIServices());
    }
    static GameManager& game() { return GameManager::instance(); }
    GameObject* levelObject(int i) { return manager().getLevelObject(static_cast<uint32_t>(i)); }
    // The layer is recognised by its z-order of 9000 under the root. The result is null until a
    // fade has created it.
    engine::LayerColor* fadeLayer() const {
        for (engine::Node* child : root_->getChildren())
            if (child->getLocalZOrder() == 9000) return dynamic_cast<engine::LayerColor*>(child);
        return nullptr;
    }
    // Runs frames until the scripted effects are done (at most limit).
    int framesUntilIdle(int limit = 100) {
        // A frame runs before the first check, so the result counts the frame that finishes the
        // effect and is at least 1. A result of -1 means the limit was reached.
        for (int frame = 1; frame <= limit; ++frame) {
            game().runFrameLogic();
            if (!game().getNeedAIPause()) return frame;
        }
        return -1;
    }

    LevelData level_{{{-1, 1, 0}},
                     {actorWords(0, {100, 100}), actorWords(0, {100, 100}), actorWords(0, {100, 100})}};
    uitest::FakeScreens screens_;
    TWUIManageLayer* stack_ = nullptr;
};

TEST_F(GameManagerFrameTest, StepsRunInTheirOrder) {
    std::vector<std::string> log;
    // Stands in for the time-out screen, so the log shows at which point of the frame the timer
    // ends.
    screenTable().timeModeFail = [&] {
        log.push_back("timer");
        return TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    };
    stack_->addUILayer(LoggingScreen::create(&log));
    // The fixture has just begun a scene, so the callback is due in the very next frame.
    game().setDelayedCallback([&] { log.push_back("callback"); });
    // One second takes the timer from 2 to 1, which is its end mark, so a single second of frames
    // is enough here.
    game().setGameTimer(2);
    ScriptManager::instance().addScriptAction(std::make_shared<LoggingStep>(&log));
    game().runFrameLogic();
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "script", "screen logic"}));
    // Frame 1 has already run above, so this stops one frame short of the full second.
    for (int frame = 2; frame < kFramesPerSecond; ++frame) game().runFrameLogic();
    // The second's last frame: the timer reaches its end mark before the
    // script queue runs.
    log.clear();
    // The first step is used up, so a new one is needed to show the script's place after the
    // timer.
    ScriptManager::instance().addScriptAction(std::make_shared<LoggingStep>(&log));
    game().runFrameLogic();
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "script", "screen logic"}));
    log.clear();
    game().runFrameLogic();
    EXPECT_EQ(log, (std::vector<std::string>{"screen logic"})) << "the timer ended once; the step ran once";
}

// The level timer is in seconds: it drops once kFramesPerSecond frames
// have run since it was set or since the scene began.
TEST_F(GameManagerFrameTest, TheTimerDropsOnceASecond) {
    auto run = [](int frames) {
        for (int k = 0; k < frames; ++k) game().runFrameLogic();
    };
    const struct Row {
        const char* name;
        std::function<void()> setUp;
        int32_t before, after;  // the timer a frame before a second is up, and once it is
    } rows[] = {
        {"a fresh limit", [] { game().setGameTimer(5); }, 5, 4},
        {"every second",
         [&] {
             // Two whole seconds take 5 down to 3. The common part below then sees 3 until the
             // last frame of the third second, and 2 after it.
             game().setGameTimer(5);
             run(2 * kFramesPerSecond);
         },
         3, 2},
        {"set again mid-second: a whole second",
         [&] {
             // If the frames already counted were kept, the timer would drop after one more frame
             // and the value before the second is up would be 4, not 5.
             game().setGameTimer(5);
             run(kFramesPerSecond - 1);
             game().setGameTimer(5);
         },
         5, 4},
        {"a new scene: a whole second",
         [&] {
             // Starting a scene keeps the timer's value of 5 but begins its second anew.
             game().setGameTimer(5);
             run(kFramesPerSecond - 1);
             game().initBeforeRunGame();
         },
         5, 4},
        {"off", [] { game().setGameTimer(0); }, 0, 0},
        {"below 0 is off", [] { game().setGameTimer(-3); }, -3, -3},
    };
    // The rows share one game manager. Each sets the timer itself, which also restarts the second,
    // so no row depends on the one before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.setUp();
        run(kFramesPerSecond - 1);
        EXPECT_EQ(game().getGameTimer(), row.before);
        run(1);
        EXPECT_EQ(game().getGameTimer(), row.after);
    }
    EXPECT_TRUE(screens_.calls.empty()) << "no timer reached its end mark";
}

TEST_F(GameManagerFrameTest, TheFirstFadeOfASceneTakesOneFrameMore) {
    std::vector<int> opacities;
    for (int fade = 0; fade < 2; ++fade) {
        // The values are the opacity at the start, the opacity at the end and the number of steps.
        game().addScreenTopLayerColorChangeData({0, 255, 10});
        opacities.clear();
        int frames = 0;
        // The pause for the AI lasts as long as the fade, so it tells when the fade is over; the
        // limit of 50 keeps a stuck fade from looping forever.
        while (game().getNeedAIPause() && frames < 50) {
            game().runFrameLogic();
            ++frames;
            ASSERT_NE(fadeLayer(), nullptr);
            opacities.push_back(fadeLayer()->getOpacity());
        }
        EXPECT_EQ(frames, fade == 0 ? 11 : 10) << "fade " << fade;
        EXPECT_EQ(opacities.back(), 255);
        EXPECT_TRUE(fadeLayer()->isVisible()) << "a fade ending above 0 stays shown";
    }
    // The list is cleared before each fade, so this is the second fade's first frame: 255 / 10 is
    // 25.5, cut to 25.
    EXPECT_EQ(opacities.front(), 25) << "the second fade starts at its first step";
    game().addScreenTopLayerColorChangeData({255, 0, 4});
    framesUntilIdle();
    EXPECT_FALSE(fadeLayer()->isVisible()) << "a fade ending at 0 hides the layer";
}

TEST_F(GameManagerFrameTest, ScriptedMovesStopShortOfTheTargetAndFinish) {
    // An entry ends in a frame of its own that does not move the object. With a step of 8 towards
    // 120, x goes 108, 116 and the third frame ends the entry, as only 4 remain. With a step of 10
    // towards 150, y reaches 140 in four frames and the fifth ends it, the 10 that remain being no
    // more than a step.
    const struct {
        const char* name;
        engine::Vec2 target;
        int step;
        int frames;        // until the entry ends
        float endX, endY;  // where the object stops (x and y to a pixel)
    } cases[] = {
        {"20 to the right, step 0 counts as 8", {120, 100}, 0, 3, 116, 100},
        {"straight down along y", {100, 150}, 10, 5, 100, 140},
        {"straight up along y (the integer part lets it land on the target)", {100, 70}, 10, 4, 100, 70},
        {"diagonal: y would jitter below the target once x has stopped", {130, 140}, 5, 11, 127, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = levelObject(0);
        // The cases share one object, so each puts it back at the start.
        o->setMapPos({100, 100});
        game().addMovingObjData({0, c.target, c.step});
        EXPECT_EQ(framesUntilIdle(), c.frames);
        EXPECT_NEAR(o->mapPos().x, c.endX, 1.0f);
        EXPECT_NEAR(o->mapPos().y, c.endY, 1.0f);
    }
}

TEST_F(GameManagerFrameTest, ACutSceneAdvancesAFrameEveryTwoTicksThenHidesItsObject) {
    // Describes a single cut scene, number 0, of three frames with one actor, whose id 2 matches
    // the level object passed to the start call.
    SceneResourceTables& scene = ResourceLoader::scene();
    scene.trailerFrameCounts.init(1);
    scene.trailerFrameCounts[0] = 3;
    scene.trailerActorCounts.init(1);
    scene.trailerActorCounts[0] = 1;
    scene.trailerActorIDs.init(1);
    scene.trailerActorIDs[0].init(1);
    scene.trailerActorIDs[0][0] = 2;
    GameObject* actor = levelObject(2);
    game().startTrailer(actor);
    std::vector<int> frames, ticks;
    // Three frames of two ticks make six game frames, with the tick starting at 0 in the first.
    // The seventh ends the cut scene, and the eighth shows that it stays ended.
    for (int frame = 0; frame < 8; ++frame) {
        game().runFrameLogic();
        frames.push_back(game().getTrailerFrame());
        ticks.push_back(game().getTrailerTicks());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2, 2, -1, -1}));
    EXPECT_EQ(ticks, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(game().getTrailerID(), -1);
    EXPECT_EQ(actor->trailerActorIndex(), 0) << "taken in at the start";
    EXPECT_TRUE(actor->hiddenByScript()) << "the cut scene's object goes at its end";
    // The tables are reached through a static accessor and don't belong to the fixture, so the
    // test empties what it filled.
    scene.trailerFrameCounts.clear();
    scene.trailerActorCounts.clear();
    scene.trailerActorIDs.clear();
}

TEST_F(GameManagerFrameTest, TheEndEffectOpensTheSettlementOnItsLastFrameEvenWhenSkipped) {
    game().startLevelEndEffect(true);
    EXPECT_TRUE(game().isLevelEndedForAI());
    int settledAt = -1;
    for (int frame = 1; frame <= 400 && settledAt < 0; ++frame) {
        game().runFrameLogic();
        if (frame == 1) {
            EXPECT_EQ(game().getMoveScale(), 0.5f) << "half speed from the first frame";
            EXPECT_EQ(root_->getColor(), engine::Color3B(0, 0, 0));
        }
        // The skip comes while the slow part is still running. It must not shorten the effect:
        // normal speed is still checked at frame 151 and the settlement at 350.
        if (frame == 100) game().skipScriptedScene();
        if (frame == 151) {
            EXPECT_EQ(game().getMoveScale(), 1.0f);
            EXPECT_EQ(root_->getColor(), engine::Color3B(255, 255, 255));
            EXPECT_FLOAT_EQ(root_->getScale(), 1.0f);
        }
        // Checked after each frame, so the number kept is that of the frame that opened the
        // screen, and the loop ends there.
        if (!screens_.calls.empty()) settledAt = frame;
    }
    EXPECT_EQ(settledAt, 350);
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"settlement"}));
}

TEST_F(GameManagerFrameTest, ADelayedCallbackThatSetsANewOneKeepsIt) {
    int first = 0, second = 0;
    game().setDelayedCallback([&] {
        ++first;
        // Replaces the callback while it is running. A manager that cleared its callback after the
        // call would lose this one, so it has to let go of the old one first.
        game().setDelayedCallback([&] { ++second; });
    });
    game().runFrameLogic();
    game().runFrameLogic();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "armed again only by the next scene";
    EXPECT_TRUE(game().hasDelayedCallback());
    // The new scene arms the waiting callback, and its first frame runs it.
    game().initBeforeRunGame();
    game().runFrameLogic();
    EXPECT_EQ(second, 1);
}

TEST_F(GameManagerFrameTest, ASaveRequestInALevelWaitsForTheHub) {
    // Saving stays disallowed throughout, so the test looks at the request flag alone: a level
    // frame keeps it and a hub frame takes it away.
    game().setSaveAllowed(false);
    game().requestSave();
    game().runFrameLogic();
    EXPECT_TRUE(game().isSaveRequested()) << "nothing saved in a level";
    game().setGameMode(GameManager::kHubMode);
    game().runFrameLogic();
    EXPECT_FALSE(game().isSaveRequested());
}

TEST_F(GameManagerFrameTest, AnimationChangesOfTheLastSceneAreDroppedAtTheNext) {
    GameManager::ObjChangeActionData change;
    change.levelIndex = 0;
    change.actionID = 1;
    game().addObjChangeActionData(change);
    // A queued change alone is enough to pause the AI. No frame runs before the next scene begins,
    // so only the scene's start can have dropped it.
    EXPECT_TRUE(game().getNeedAIPause());
    game().initBeforeRunGame();
    EXPECT_FALSE(game().getNeedAIPause()) << "no change is carried into the next scene";
}

// What the loading scene's first step leaves (map, scene tables and
// objects released) while the old scene's frame runs once more: the work
// on them waits, and goes on once a map and tables are there again.
TEST_F(GameManagerFrameTest, WithoutAMapTheMovesTheCutSceneAndTheFadesWait) {
    // Used twice, because releasing the scene data empties these tables and the cut scene needs
    // them again to go on.
    auto cutSceneTables = [] {
        SceneResourceTables& scene = ResourceLoader::scene();
        scene.trailerFrameCounts.init(1);
        scene.trailerFrameCounts[0] = 3;
        scene.trailerActorCounts.init(1);
        scene.trailerActorCounts[0] = 1;
        scene.trailerActorIDs.init(1);
        scene.trailerActorIDs[0].init(1);
        scene.trailerActorIDs[0][0] = 2;
    };
    cutSceneTables();
    GameObject* o = levelObject(0);
    o->setMapPos({100, 100});
    // All three effects are queued while the map is still there, so what follows shows that they
    // are held back, not refused.
    game().addMovingObjData({0, {140, 100}, 10});
    game().addScreenTopLayerColorChangeData({0, 255, 4});
    game().startTrailer(levelObject(2));
    MapManager::instance().releaseMap();
    ResourceLoader::clearSceneData();
    ASSERT_FALSE(MapManager::hasMap());
    // Two frames without a map must leave no trace: no step of the move, no fade layer and no cut
    // scene frame.
    game().runFrameLogic();
    game().runFrameLogic();
    EXPECT_EQ(o->mapPos(), engine::Vec2(100, 100));
    EXPECT_EQ(fadeLayer(), nullptr);
    EXPECT_EQ(game().getTrailerFrame(), -1) << "the cut scene read no released table";

    test::MapFixture().load(bundle_);
    cutSceneTables();
    // One frame does exactly one step of each effect: the object moves 10, from 100 to 110, and
    // the cut scene is at its frame 0. The frames spent waiting are not made up for.
    game().runFrameLogic();
    EXPECT_EQ(o->mapPos(), engine::Vec2(110, 100));
    EXPECT_NE(fadeLayer(), nullptr);
    EXPECT_EQ(game().getTrailerFrame(), 0);
    ResourceLoader::clearSceneData();
    // The move has got only to 110 of 140 and the other effects are under way too. The game
    // manager is a single shared instance, so they are skipped here and not left to the next test.
    game().skipScriptedScene();
}

}  // namespace
}  // namespace tw
