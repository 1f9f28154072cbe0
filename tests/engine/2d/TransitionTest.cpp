#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Touches.h"

using namespace engine;
using testsupport::near;

namespace {

using Log = std::vector<std::string>;

// A scene that logs its lifecycle hooks as "name:hook", is filled with one
// colour and logs "name:touch" for every touch that reaches it.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(Log* log, std::string name, Color4B color) {
        return createWith<LoggingScene>([&](LoggingScene* s) { return s->initWith(color); }, log, std::move(name));
    }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }
    void update(float) override { ++ticks; }
    Node* mover = nullptr;
    int ticks = 0;

private:
    friend struct engine::Creator;
    LoggingScene(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    bool initWith(Color4B color) {
        if (!Scene::init()) return false;
        addChild(LayerColor::create(color));
        mover = Node::create();
        addChild(mover);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            note("touch");
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }
    void note(const char* hook) { log_->push_back(name_ + ":" + hook); }
    Log* log_;
    std::string name_;
};

// The log outlives the director the fixture ends, whose purge still
// exits the running scene.
struct LogHolder {
    Log log_;
};

class TransitionTest : protected LogHolder, public testsupport::SceneTest {
protected:
    void tap() {
        testsupport::touchDown(Vec2(640, 360));
        testsupport::touchUp(Vec2(640, 360));
    }
    void renderRunning() {
        scene_ = director_->getRunningScene();
        render();
    }
};

TEST_F(TransitionTest, AFadeHandsOverWithTheHooksInOrderAndNoInputMeanwhile) {
    LoggingScene* out = LoggingScene::create(&log_, "out", Color4B(255, 0, 0, 255));
    runScene(out);
    tap();
    EXPECT_EQ(log_.back(), "out:touch");
    log_.clear();

    LoggingScene* in = LoggingScene::create(&log_, "in", Color4B(0, 0, 255, 255));
    in->mover->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    auto* fade = TransitionFade::create(1.0f, in);
    EXPECT_EQ(fade->getOutScene(), out);
    EXPECT_EQ(fade->getColor4B(), Color4B(0, 0, 0, 0));
    director_->replaceScene(fade);
    step();
    EXPECT_EQ(director_->getRunningScene(), fade);
    // The director gave neither scene a hook; the transition's enter did.
    EXPECT_EQ(log_, (Log{"out:exitStart", "in:enter"}));
    EXPECT_FALSE(director_->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(in->isVisible());
    Node* layer = fade->getChildByTag(TransitionFade::kSceneFade);
    ASSERT_NE(layer, nullptr);

    // Frames until the scenes swap behind the opaque colour.
    int frames = 1;
    bool checkedHalfway = false;
    while (!in->isVisible() && frames < 120) {
        step();
        ++frames;
        if (!checkedHalfway && frames == 15) {
            checkedHalfway = true;
            tap();  // no scene hears it
            renderRunning();
            const int shown = 255 - layer->getOpacity();
            EXPECT_GT(layer->getOpacity(), 64);
            EXPECT_LT(layer->getOpacity(), 192);
            EXPECT_TRUE(near(pixel(640, 360), shown, 0, 0, 2));
        }
    }
    EXPECT_NEAR(frames / 60.0, 0.5, 0.05);
    EXPECT_FALSE(out->isVisible());
    EXPECT_GE(layer->getOpacity(), 254);  // the fade's last step may round down
    renderRunning();
    EXPECT_TRUE(near(pixel(640, 360), 0, 0, 0, 2));
    // The in-scene has run its actions since its enter, hidden as it was.
    EXPECT_NEAR(in->mover->getPositionX(), 50.0f, 4.0f);
    EXPECT_EQ(log_, (Log{"out:exitStart", "in:enter"}));

    // Then to the new scene, and the director installs it a frame later.
    while (director_->getRunningScene() == fade && frames < 240) {
        step();
        ++frames;
        if (frames == 45) {
            renderRunning();
            EXPECT_TRUE(near(pixel(640, 360), 0, 0, 255 - layer->getOpacity(), 2));
        }
    }
    // One second, plus the frames of the hand-over: the selector after the
    // last step, then the director's switch.
    EXPECT_NEAR(frames / 60.0, 1.0, 0.1);
    EXPECT_EQ(director_->getRunningScene(), in);
    EXPECT_EQ(log_, (Log{"out:exitStart", "in:enter", "out:exit", "in:enterDone", "out:cleanup"}));
    EXPECT_TRUE(director_->getEventDispatcher()->isEnabled());
    log_.clear();
    tap();
    EXPECT_EQ(log_, Log{"in:touch"});
    renderRunning();
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{0, 0, 255, 255}));
}

// A plain scene that replaces a fade still running is entered, and the
// fade's in-scene, which the fade entered, exits with it: its scheduled
// work must not outlive it.
TEST_F(TransitionTest, APlainSceneReplacingARunningFadeIsEnteredAndTheInSceneExits) {
    runScene(LoggingScene::create(&log_, "out", Color4B(255, 0, 0, 255)));
    LoggingScene* in = LoggingScene::create(&log_, "in", Color4B(0, 0, 255, 255));
    in->scheduleUpdate();
    director_->replaceScene(TransitionFade::create(1.0f, in));
    step(5);
    ASSERT_GT(in->ticks, 0);
    log_.clear();
    LoggingScene* next = LoggingScene::create(&log_, "next", Color4B(0, 255, 0, 255));
    director_->replaceScene(next);
    step(2);
    EXPECT_EQ(director_->getRunningScene(), next);
    EXPECT_EQ(log_, (Log{"out:exit", "in:enterDone", "in:exitStart", "in:exit", "in:cleanup", "out:cleanup",
                         "next:enter", "next:enterDone"}));
    EXPECT_TRUE(director_->getEventDispatcher()->isEnabled());
    // The fade held the last reference to its in-scene; its update went with
    // it (under AddressSanitizer a tick on it would be a use after free).
    step(3);
    renderRunning();
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{0, 255, 0, 255}));
}

TEST(Transition, WithNothingRunningTheOutSceneIsAnEmptyScene) {
    testsupport::FrameStepper clock;  // a director of its own, nothing running
    ASSERT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    Scene* in = Scene::create();
    auto* t = TransitionScene::create(0.5f, in);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getOutScene(), nullptr);
    EXPECT_NE(t->getOutScene(), in);
    EXPECT_EQ(t->getInScene(), in);
    EXPECT_EQ(t->getDuration(), 0.5f);
    t->swapVisibleScene();
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(t->getOutScene()->isVisible());
    auto* colour = TransitionFade::create(0.5f, in, Color3B(10, 20, 30));
    EXPECT_EQ(colour->getColor4B(), Color4B(10, 20, 30, 0));
}

}  // namespace
