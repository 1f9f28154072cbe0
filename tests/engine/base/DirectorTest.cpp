/*
 * Drives a Director tick by tick on a stepped clock and checks what each tick does. Scenes write
 * their hooks and their destruction to a list behind a global pointer, which the fixture sets for
 * the length of a test, so comparing whole vectors checks the order of calls too. The first tick
 * after a start has zero delta and draws nothing, hence the usual pair of ticks before a test
 * looks at a scene. A request to end takes effect on the next tick, and getInstance then builds a
 * fresh director.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/2d/sprites/Animation.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Services.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/SoundPlayer.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/Printers.h"
#include "tests/support/SceneTest.h"

namespace {

using engine::Director;
using engine::Scene;

// Null outside a test, and note then drops the line. The fixture clears it before its members are
// destroyed, so scenes deleted while the director is being ended cannot write to a list that is
// going away.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

// Scene that writes its lifecycle hooks and its destruction into g_log.
class LoggingScene : public Scene {
public:
    // The autorelease pool holds the first reference, so the pointer stays good until the pool is
    // next cleared, unless something else retains the scene. The deletion lines in the tests
    // depend on this.
    static LoggingScene* create(const std::string& name) {
        auto* scene = new LoggingScene(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~LoggingScene() override { note(name_ + ":deleted"); }
    void onEnter() override {
        note(name_ + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note(name_ + ":enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note(name_ + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note(name_ + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        note(name_ + ":cleanup");
        Scene::cleanup();
    }
    void visit(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override {
        note(name_ + ":visit");
        Scene::visit(renderer, transform, flags);
    }

private:
    explicit LoggingScene(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// Each test ends with its director ended (see FrameStepper).
struct DirectorTest : ::testing::Test {
    DirectorTest() { g_log = &log; }
    ~DirectorTest() override { g_log = nullptr; }
    // One display-link tick, `dt` after the previous one.
    void tick(double dt = testsupport::FrameStepper::kFrame) { clock.step(1, dt); }

    std::vector<std::string> log;
    testsupport::FrameStepper clock{100.0};
    Director* director = Director::getInstance();
};

// The first tick draws no frame, so the scene stays pending and getRunningScene is still null. The
// second tick makes the switch and visits the scene within the same frame, which brings the count
// to 1.
TEST_F(DirectorTest, FirstTickAfterRunWithSceneSkipsThenSceneEnters) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:enterDone", "A:visit"}));
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_TRUE(director->getRunningScene()->isRunning());
}

// The old scene is gone entirely before the new one enters. By now the pool has dropped its
// reference to A, so the director's release deletes A straight after its cleanup.
TEST_F(DirectorTest, ReplaceSceneExitsCleansAndEntersInOrder) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    log.clear();
    director->replaceScene(LoggingScene::create("B"));
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"A:exitStart", "A:exit", "A:cleanup", "A:deleted", "B:enter",
                                             "B:enterDone", "B:visit"}));
}

TEST_F(DirectorTest, ReplaceTwiceBeforeFrameDropsTheFirstReplacement) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    log.clear();
    director->replaceScene(LoggingScene::create("B"));
    auto* c = LoggingScene::create("C");
    director->replaceScene(c);
    EXPECT_EQ(log, (std::vector<std::string>{"B:cleanup"}));  // B never ran: no exit
    tick();
    // B was cleaned up as soon as C displaced it, but the pool still held it, so its deletion
    // comes last, when the pool is cleared after the frame. A lost its pool reference in earlier
    // ticks and dies before C enters.
    EXPECT_EQ(log, (std::vector<std::string>{"B:cleanup", "A:exitStart", "A:exit", "A:cleanup", "A:deleted",
                                             "C:enter", "C:enterDone", "C:visit", "B:deleted"}));
    EXPECT_EQ(director->getRunningScene(), c);
}

TEST_F(DirectorTest, ReplaceBeforeFirstFrameReleasesThePendingScene) {
    director->runWithScene(LoggingScene::create("A"));
    // A is still pending here, so it is cleaned up without an exit; its deletion waits for the
    // pool.
    director->replaceScene(LoggingScene::create("B"));
    tick();  // zero delta: nothing drawn, the pool is cleared
    EXPECT_EQ(log, (std::vector<std::string>{"A:cleanup", "A:deleted"}));
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"A:cleanup", "A:deleted", "B:enter", "B:enterDone", "B:visit"}));
}

TEST_F(DirectorTest, ReplacingWithThePendingSceneDoesNothing) {
    auto* a = LoggingScene::create("A");
    director->runWithScene(a);
    // Treating this as a replacement would clean up the very scene about to run, and A:cleanup
    // would show in the log.
    director->replaceScene(a);
    tick();
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:enterDone", "A:visit"}));
}

TEST_F(DirectorTest, DeltaTimeRulesAndSchedulerStep) {
    std::vector<float> deltas;
    int key = 0;
    director->getScheduler()->schedulePerFrame([&](float dt) { deltas.push_back(dt); }, &key, 0, false);
    director->runWithScene(LoggingScene::create("A"));
    tick(0.5);  // first tick after start: zero delta, skipped
    tick(0.02);
    tick(0.0);  // no time passed: skipped
    tick(3.0);  // a long stall gives one large delta, no clamp
    // Of the four ticks the first and the one with dt 0.0 are skipped, so only 0.02 and 3.0 reach
    // the callback, and the frame count is 2 as well.
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_NEAR(deltas[0], 0.02f, 1e-5);
    EXPECT_NEAR(deltas[1], 3.0f, 1e-5);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    // A clock going backwards gives a zero delta, which skips the frame.
    tick(-1.0);
    EXPECT_EQ(deltas.size(), 2u);
    // The callback refers to locals of this test, while the scheduler lives until the fixture is
    // torn down, so it is removed before they go.
    director->getScheduler()->unscheduleUpdate(&key);
}

// Changing the interval restarts the animation, and a restart makes the next tick's delta zero. So
// pause and resume each cost one skipped frame: updates stays at 1 over the three paused ticks and
// the first tick after resume, and the second one brings it to 2.
TEST_F(DirectorTest, PauseDrawsWithoutUpdatesAndResumeSkipsOneFrame) {
    int updates = 0;
    int key = 0;
    director->getScheduler()->schedulePerFrame([&](float) { ++updates; }, &key, 0, false);
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    EXPECT_EQ(updates, 1);
    const double interval = director->getAnimationInterval();
    EXPECT_DOUBLE_EQ(interval, 1.0 / 60.0);

    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    tick(0.25);  // the new interval restarted the animation: skipped
    unsigned frames = director->getTotalFrames();
    tick(0.25);
    tick(0.25);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);  // still drawing
    EXPECT_EQ(updates, 1);                               // but no scheduler step

    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), interval);
    tick();
    EXPECT_EQ(director->getTotalFrames(), frames + 2);  // skipped
    tick();
    EXPECT_EQ(updates, 2);
    director->getScheduler()->unscheduleUpdate(&key);
}

TEST_F(DirectorTest, StoppedAnimationTicksDoNothingNotEvenPoolClear) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    director->stopAnimation();
    // Only the pool holds this scene, so its deletion line tells whether a tick has cleared the
    // pool. The two stopped ticks must leave it alive.
    auto* orphan = LoggingScene::create("orphan");
    (void)orphan;
    tick();
    tick();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "orphan:deleted") == log.end());
    director->startAnimation();
    tick();  // skipped frame, pool cleared
    EXPECT_TRUE(std::find(log.begin(), log.end(), "orphan:deleted") != log.end());
}

TEST_F(DirectorTest, FrameEventsFollowUpdateVisitAndDraw) {
    auto* dispatcher = director->getEventDispatcher();
    // A dispatcher without a view starts disabled, and the listeners below would not be called.
    dispatcher->setEnabled(true);
    for (const char* name : {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW})
        dispatcher->addCustomEventListener(name, [name](engine::EventCustom*) { note(name); });
    int key = 0;
    director->getScheduler()->schedulePerFrame([](float) { note("update"); }, &key, 0, false);
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    // The scheduler steps before the pending scene is switched in, so the update callback runs
    // once before A has entered. Code in such a callback must not count on the new scene running
    // yet.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "director_after_update", "A:enter", "A:enterDone", "A:visit",
                                             "director_after_visit", "director_after_draw"}));
    director->getScheduler()->unscheduleUpdate(&key);
}

TEST_F(DirectorTest, EndPurgesOnNextTickWithExitAndCleanup) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    log.clear();
    // This only asks for the purge; the next tick carries it out. Unlike a replacement, the purge
    // gives no A:exitStart line.
    director->end();
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "A:cleanup", "A:deleted"}));
    director = Director::getInstance();  // a fresh one for TearDown
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

// Ended during a fade (its first frames, its middle): the incoming scene,
// which the fade entered, leaves and is cleaned up too, and nothing of
// either scene outlives the purge.
TEST_F(DirectorTest, EndDuringAFadeMakesTheIncomingSceneLeave) {
    for (int fadeTicks : {2, 30}) {
        SCOPED_TRACE(fadeTicks);
        director = Director::getInstance();
        director->runWithScene(LoggingScene::create("A"));
        tick();
        tick();
        director->replaceScene(engine::TransitionFade::create(1.0f, LoggingScene::create("B")));
        for (int i = 0; i < fadeTicks; ++i) tick();
        log.clear();
        director->end();
        tick();
        // Gives the index of the first match, or log.size() when the line is absent. A missing
        // B:cleanup would therefore satisfy the order check, which is why presence is checked
        // first.
        const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
        for (const char* line : {"B:exit", "B:cleanup", "B:deleted", "A:deleted"})
            EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " in " << testing::PrintToString(log);
        EXPECT_LT(at("B:exit"), at("B:cleanup"));
        // Both scenes are still running during the fade, and each must leave just once, though
        // both the transition and the purge are involved.
        EXPECT_EQ(std::count(log.begin(), log.end(), "B:exit"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "A:exit"), 1);
    }
    director = Director::getInstance();
}

// The scenes leave on their own, before the rest of the teardown: the
// director still stands, empty, and ends as before.
TEST_F(DirectorTest, PurgeScenesLeavesTheDirectorStanding) {
    director->runWithScene(LoggingScene::create("A"));
    tick();
    tick();
    log.clear();
    // Works at once, with no tick in between, unlike end.
    director->purgeScenes();
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "A:cleanup", "A:deleted"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_NE(director->getScheduler(), nullptr);
    director->end();
    tick();
    EXPECT_EQ(log.size(), 3u) << "nothing left to leave";
    director = Director::getInstance();
}

// Every engine object a director's services and scenes hold is gone once it
// has ended: the live count is back where it was before it started, and the
// next director works as the first did.
TEST_F(DirectorTest, EndingFreesEveryServiceAndTheNextDirectorWorks) {
    // The baseline needs a state with no director. The fixture's own one is purged by the tick,
    // and the pool is cleared so that objects waiting there are not counted.
    director->end();
    tick();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    const uint32_t before = engine::Ref::getLiveObjectCount();

    for (int round = 0; round < 2; ++round) {
        director = Director::getInstance();
        Scene* scene = LoggingScene::create("S" + std::to_string(round));
        director->runWithScene(scene);
        auto* node = engine::Node::create();
        scene->addChild(node);
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
        int customEvents = 0;
        director->getEventDispatcher()->setEnabled(true);  // a view would do it; there is none here
        director->getEventDispatcher()->addCustomEventListener("ping", [&](engine::EventCustom*) { ++customEvents; });
        auto* frame = engine::SpriteFrame::create("missing.png", engine::Rect(0, 0, 4, 4));
        // The two caches and the sound player are reached through their own getInstance, not
        // through the director, so the count also checks that what they hold goes when the
        // director ends.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "frame");
        engine::AnimationCache::getInstance()->addAnimation(engine::Animation::create(), "animation");
        audio::SoundPlayer::getInstance();  // holds the scheduler while it lives
        for (int i = 0; i < 4; ++i) tick();
        EXPECT_GT(node->getRotation(), 0.0f) << "round " << round;
        director->getEventDispatcher()->dispatchCustomEvent("ping");
        EXPECT_EQ(customEvents, 1);
        // A node never placed that runs an action, and one that only a
        // posted function still holds: each holds the services back.
        engine::Node::create()->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
        {
            engine::RefPtr<engine::Node> posted(engine::Node::create());
            director->getScheduler()->performFunctionInEngineThread([posted] { posted->setRotation(1.0f); });
        }

        director->end();
        tick();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(engine::Ref::getLiveObjectCount(), before) << "round " << round;
    }
    director = Director::getInstance();  // for TearDown
}

TEST_F(DirectorTest, InitTakesItsStartValuesFromTheConfiguration) {
    using engine::Texture2D;
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA8888);

    // A director made after the keys are set reads them.
    director->end();
    // Without this pass the end would still be waiting, and getInstance would hand back the same
    // object, which read its configuration before the keys were set.
    director->mainLoop();
    auto* conf = engine::Configuration::getInstance();
    conf->setValue("engine.fps", engine::Value(30));
    conf->setValue("engine.display_fps", engine::Value(true));
    conf->setValue("engine.gl.projection", engine::Value("2d"));
    conf->setValue("engine.texture.pixel_format_for_png", engine::Value("rgba4444"));
    director = Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    // The default format is static and outlives the director, so it is put back for the tests that
    // follow.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
}

TEST_F(DirectorTest, MatrixStacks) {
    using T = engine::MATRIX_STACK_TYPE;
    engine::Mat4 translate;
    engine::Mat4::createTranslation(1, 2, 3, &translate);
    director->pushMatrix(T::MATRIX_STACK_MODELVIEW);
    director->multiplyMatrix(T::MATRIX_STACK_MODELVIEW, translate);
    // m[12] is the x part of a translation in a column-major matrix, so translating by (1, 2, 3)
    // puts 1 there. Popping brings back the 0 of the identity.
    EXPECT_EQ(director->getMatrix(T::MATRIX_STACK_MODELVIEW).m[12], 1.0f);
    director->popMatrix(T::MATRIX_STACK_MODELVIEW);
    EXPECT_EQ(director->getMatrix(T::MATRIX_STACK_MODELVIEW).m[12], 0.0f);
    // Invalid types change nothing; reading one gives the model-view top.
    director->loadMatrix(static_cast<T>(7), translate);
    // A load with the bad type that fell through to the model-view stack would show up here as 1.
    EXPECT_EQ(director->getMatrix(static_cast<T>(7)).m[12], 0.0f);
    // Popping the last entry is refused: the top always exists.
    director->popMatrix(T::MATRIX_STACK_TEXTURE);
    director->popMatrix(T::MATRIX_STACK_TEXTURE);
    EXPECT_EQ(director->getMatrix(T::MATRIX_STACK_TEXTURE).m[0], 1.0f);
}

// Code below the scene graph reaches the frame's services without the
// director: they are always the running director's, and once the last
// director has ended the next call starts one, as getInstance does.
TEST_F(DirectorTest, ServicesAreTheRunningDirectors) {
    namespace services = engine::services;
    // The first round compares against the fixture's director, the second against the one that
    // services::scheduler started at the end of the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(services::scheduler(), director->getScheduler()) << "round " << round;
        EXPECT_EQ(services::renderer(), director->getRenderer());
        EXPECT_EQ(engine::Renderer::current(), director->getRenderer());
        EXPECT_EQ(engine::TextureCache::getInstance(), director->getTextureCache());
        EXPECT_EQ(&services::matrices(), &director->getMatrixStack());
        director->end();
        tick();
        // Asked for before getInstance, so that this call has to start the new director. The next
        // line then finds that director and does not make another.
        engine::Scheduler* started = services::scheduler();
        director = Director::getInstance();
        EXPECT_EQ(started, director->getScheduler()) << "round " << round;
    }
}

// Needs a GL context: SDL's offscreen driver with Mesa.
TEST_F(DirectorTest, ProjectionsMapViewPointsToWorld) {
    auto* view = engine::GLViewImpl::createWithRect("DirectorTest", engine::Rect(0, 0, 1280, 720));
    if (!view) GTEST_SKIP() << "no GL view available";
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director->getWinSize().width, 1280.0f);
    EXPECT_EQ(director->getWinSize().height, 720.0f);
    // The eye distance follows the window height: 720 / 1.1566 is about 622.5.
    EXPECT_NEAR(director->getZEye(), 720.0f / 1.1566f, 1e-3);

    // The perspective inverse in single precision is off by about a point
    // at the corners; the orthographic one is exact.
    const struct {
        Director::Projection projection;
        float tolerance;
    } cases[] = {{Director::Projection::_2D, 0.01f}, {Director::Projection::_3D, 1.5f}};
    for (const auto& k : cases) {
        director->setProjection(k.projection);
        // View points count y down from the top left and GL points count it up from the bottom
        // left, so y becomes 720 - y: 0 gives 720, 360 stays 360 and 720 gives 0.
        engine::Vec2 topLeft = director->convertToGL(engine::Vec2(0, 0));
        EXPECT_NEAR(topLeft.x, 0.0f, k.tolerance);
        EXPECT_NEAR(topLeft.y, 720.0f, k.tolerance);
        engine::Vec2 centre = director->convertToGL(engine::Vec2(640, 360));
        EXPECT_NEAR(centre.x, 640.0f, k.tolerance);
        EXPECT_NEAR(centre.y, 360.0f, k.tolerance);
        engine::Vec2 bottomRight = director->convertToGL(engine::Vec2(1280, 720));
        EXPECT_NEAR(bottomRight.x, 1280.0f, k.tolerance);
        EXPECT_NEAR(bottomRight.y, 0.0f, k.tolerance);
    }
    // 2D: (0, 0) is the bottom left of clip space, (1280, 720) the top right.
    director->setProjection(Director::Projection::_2D);
    engine::Mat4 clip;
    engine::GLToClipTransform(&clip);
    engine::Vec4 corner;
    // The orthographic mapping is 2x/1280 - 1 and 2y/720 - 1, so (1280, 720) gives (1, 1) and (0,
    // 0) gives (-1, -1). The w of 1 lets the matrix's translation apply.
    clip.transformVector(engine::Vec4(1280, 720, 0, 1), &corner);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5);
    clip.transformVector(engine::Vec4(0, 0, 0, 1), &corner);
    EXPECT_NEAR(corner.x, -1.0f, 1e-5);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5);
}

TEST_F(DirectorTest, ProjectionChangeIsAnnounced) {
    auto* dispatcher = director->getEventDispatcher();
    dispatcher->setEnabled(true);
    // The announcement is sent from within setProjection, so no tick is needed, and it carries the
    // director as its user data.
    dispatcher->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED, [this](engine::EventCustom* event) {
        EXPECT_EQ(event->getUserData(), director);
        note("projection");
    });
    director->setProjection(Director::Projection::CUSTOM);
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
    EXPECT_EQ(log, (std::vector<std::string>{"projection"}));
}

// The frame's own clear, through the main loop on the headless view.
class DirectorFrameTest : public testsupport::SceneTest {};

// Each case starts from a red window and runs one frame with a black clear colour and a viewport
// of one pixel. A whole-window clear turns the sampled pixels black; a viewport-only clear
// blackens (0, 0) and leaves red at (640, 360) and at the neighbour (1, 0), which pins the edge of
// the cleared area to the pixel.
TEST_F(DirectorFrameTest, AViewportOnlyClearLeavesThePixelsOutsideTheViewport) {
    struct Case {
        bool viewportOnly;
        testsupport::RGBA outside;
    };
    for (const Case& c : {Case{false, testsupport::kBlack}, Case{true, testsupport::kRed}}) {
        SCOPED_TRACE(c.viewportOnly ? "viewport only" : "whole window");
        render(engine::Color4F(1, 0, 0, 1));
        glClearColor(0, 0, 0, 1);
        // An unusual box, set with the scissor test off: a clear that uses the scissor to limit
        // itself must put both back, and a box left at the viewport's size would fail the
        // comparison below.
        glScissor(5, 6, 7, 8);
        director_->setClearsViewportOnly(c.viewportOnly);
        glViewport(0, 0, 1, 1);
        step();
        director_->setViewport();
        EXPECT_EQ(pixel(0, 0), testsupport::kBlack);
        EXPECT_EQ(pixel(640, 360), c.outside);
        EXPECT_EQ(pixel(1, 0), c.outside);
        // The scissor state is left as it was.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{5, 6, 7, 8}));
    }
}

}  // namespace
