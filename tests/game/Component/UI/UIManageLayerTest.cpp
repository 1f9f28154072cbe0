// The screen base layer and the screen stack, through injected touches and
// keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/EventListenerTouch.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

// A screen that notes which touches it claimed and how often it ticked.
class ProbeScreen : public TWUILayer {
public:
    static ProbeScreen* create(std::string name, std::vector<std::string>* log) {
        auto* s = engine::createWith<ProbeScreen>(&ProbeScreen::init, engine::Touch::DispatchMode::ONE_BY_ONE);
        s->name_ = std::move(name);
        s->log_ = log;
        return s;
    }
    bool onTouchBegan(engine::Touch* t, engine::Event* e) override {
        const bool claimed = TWUILayer::onTouchBegan(t, e);
        if (claimed && log_) log_->push_back(name_);
        return claimed;
    }
    void update(float delta) override {
        ++updates;
        TWUILayer::update(delta);
    }
    void doLogic() override { ++logic; }
    void refreshGoods() override { ++goods; }
    int updates = 0, logic = 0, goods = 0;

protected:
    friend struct engine::Creator;
    using TWUILayer::TWUILayer;

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

class UIManageLayerTest : public UITest {
protected:
    UIManageLayerTest() {
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
    }
    ProbeScreen* push(const std::string& name, int tag = -1) {
        ProbeScreen* s = ProbeScreen::create(name, &claimed);
        s->setTag(tag);
        stack->addUILayer(s);
        stack->showUILayer(s);
        screens.push_back(s);
        return s;
    }
    // The screens that claim a touch in the middle of the window.
    std::vector<std::string> whoTakes() {
        claimed.clear();
        tap(Vec2(640, 360));
        std::vector<std::string> who = claimed;
        std::sort(who.begin(), who.end());
        return who;
    }

    TWUIManageLayer* stack = nullptr;
    std::vector<ProbeScreen*> screens;
    std::vector<std::string> claimed;
};

TEST_F(UIManageLayerTest, PushAndPopInAnyOrderLeaveTheFocusOnTheTopScreenOnly) {
    ASSERT_EQ(stack_, stack) << "the stack registers itself as the game's";
    ProbeScreen* a = push("a");
    ProbeScreen* b = push("b");
    ProbeScreen* c = push("c");
    EXPECT_EQ(stack->getTopZOrder(), 3);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"c"});
    EXPECT_FALSE(a->isTouchEnabled());
    EXPECT_FALSE(a->getTouchListener()->isEnabled()) << "the listener follows the flag";

    stack->removeUILayer(c);
    EXPECT_EQ(stack->getTopZOrder(), 2);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"b"});

    // A screen under the top goes: the top keeps its z-order and the focus,
    // and the next push lands above it, alone with the focus.
    ProbeScreen* d = push("d");
    stack->removeUILayer(b);
    EXPECT_EQ(stack->getTopZOrder(), d->getLocalZOrder());
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"d"});
    ProbeScreen* e = push("e");
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"e"});
    EXPECT_GT(stack->getTopZOrder(), d->getLocalZOrder());

    stack->removeUILayer(d);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"e"});
    stack->removeUILayer(e);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"a"});
    stack->removeUILayer(a);
    EXPECT_EQ(stack->getTopZOrder(), 0) << "nothing left";
    EXPECT_TRUE(whoTakes().empty());
}

TEST_F(UIManageLayerTest, ShowingChangesTheTopWithoutMovingTheFocus) {
    ProbeScreen* a = push("a");
    push("b");
    stack->showUILayer(a);
    EXPECT_EQ(stack->getTopZOrder(), 1);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"b"});
    stack->refreshInputFocus();
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"a"});

    stack->showOnlyUILayer(2, true);
    EXPECT_EQ(stack->getTopZOrder(), 2);
    EXPECT_FALSE(a->isVisible());
    stack->showOnlyUILayer(9, false);  // no screen there: nothing changes
    EXPECT_EQ(stack->getTopZOrder(), 2);
    EXPECT_TRUE(screens[1]->isVisible());
}

TEST_F(UIManageLayerTest, AScreenUnderAHiddenAncestorRefusesTouches) {
    std::vector<std::string> log;
    engine::Node* outer = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    ProbeScreen* box = ProbeScreen::create("box", &log);
    scene_->addChild(outer);
    outer->addChild(inner);
    inner->addChild(box);
    tap(Vec2(10, 10));
    EXPECT_EQ(log, std::vector<std::string>{"box"});
    outer->setVisible(false);  // the grandparent
    tap(Vec2(10, 10));
    EXPECT_EQ(log.size(), 1u);
    outer->setVisible(true);
    box->setTouchEnabled(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(UIManageLayerTest, ListenersAreMadeOnceAndAllAtOnceLayersHaveNoSwallowing) {
    TWUILayer* one = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    engine::EventListener* listener = one->getTouchListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(one->init());
    EXPECT_EQ(one->getTouchListener(), listener);
    TWUILayer* all = TWUILayer::create(engine::Touch::DispatchMode::ALL_AT_ONCE);
    EXPECT_NE(dynamic_cast<engine::EventListenerTouchAllAtOnce*>(all->getTouchListener()), nullptr);
    EXPECT_NE(dynamic_cast<engine::EventListenerTouchOneByOne*>(listener), nullptr);
}

struct BackKey {
    int sdlKey;
    const char* name;
};

class BackKeyTest : public UIManageLayerTest, public testing::WithParamInterface<BackKey> {};

TEST_P(BackKeyTest, ClosesOnlyTheTopScreenOrRunsOnlyItsCallback) {
    ProbeScreen* a = push("a");
    ProbeScreen* b = push("b");
    a->setBackKeyEnabled(true);
    b->setBackKeyEnabled(true);
    key(GetParam().sdlKey);
    ASSERT_EQ(stack->getChildrenCount(), 1u) << "the event stops at the closed screen";
    EXPECT_EQ(stack->getChildren().at(0), a);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"a"}) << "the focus went back";

    // With callbacks, the top screen's runs instead of the pop, and the key
    // stops there: the one below runs nothing, even when the top one's
    // callback closes its screen.
    ProbeScreen* c = push("c");
    c->setBackKeyEnabled(true);
    std::vector<engine::Ref*> called;
    for (ProbeScreen* s : {a, c}) s->setBackKeyCallback([&](engine::Ref* r) { called.push_back(r); });
    key(GetParam().sdlKey);
    EXPECT_EQ(called, std::vector<engine::Ref*>{c});
    EXPECT_EQ(stack->getChildrenCount(), 2u);
    called.clear();
    c->setBackKeyCallback([&](engine::Ref* r) {
        called.push_back(r);
        stack->removeUILayer(c);
    });
    key(GetParam().sdlKey);
    EXPECT_EQ(called, std::vector<engine::Ref*>{c});
    ASSERT_EQ(stack->getChildrenCount(), 1u);
    c = push("c");
    c->setBackKeyEnabled(true);

    // Held by a story script, or switched off: nothing.
    for (ProbeScreen* s : {a, c}) s->setBackKeyCallback(nullptr);
    scriptPaused_ = true;
    key(GetParam().sdlKey);
    scriptPaused_ = false;
    c->setBackKeyEnabled(false);
    key(GetParam().sdlKey);
    EXPECT_EQ(stack->getChildrenCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Codes, BackKeyTest,
                         testing::Values(BackKey{SDLK_ESCAPE, "escape"}, BackKey{SDLK_BACKSPACE, "backspace"},
                                         BackKey{SDLK_RETURN, "return"}),
                         [](const testing::TestParamInfo<BackKey>& i) { return std::string(i.param.name); });

TEST_F(UIManageLayerTest, BackKeyOutsideTheStackOtherKeysAndAGoneStack) {
    push("a");
    ProbeScreen* box = ProbeScreen::create("box", nullptr);
    box->setBackKeyEnabled(true);
    engine::Node* holder = engine::Node::create();
    scene_->addChild(holder);
    holder->addChild(box, 1);  // same z as the top screen: it closes too
    key(SDLK_a);
    EXPECT_EQ(box->getParent(), holder);
    key(SDLK_ESCAPE);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(stack->getChildrenCount(), 1u);

    // Outside the stack the z-order does not matter: a box over the top
    // screen closes, one that is hidden does not.
    ProbeScreen* high = ProbeScreen::create("high", nullptr);
    high->setBackKeyEnabled(true);
    holder->addChild(high, 7);
    ProbeScreen* hidden = ProbeScreen::create("hidden", nullptr);
    hidden->setBackKeyEnabled(true);
    hidden->setVisible(false);
    holder->addChild(hidden, 8);
    key(SDLK_ESCAPE);
    EXPECT_EQ(high->getParent(), nullptr);
    EXPECT_EQ(hidden->getParent(), holder);
    EXPECT_EQ(stack->getChildrenCount(), 1u) << "the key stopped at the box";
    hidden->removeFromParent();

    // Without a stack (the main menu's screens) an open screen closes too.
    ProbeScreen* other = ProbeScreen::create("other", nullptr);
    other->setBackKeyEnabled(true);
    holder->addChild(other, 1);
    stack->removeFromParent();
    EXPECT_EQ(stack_, nullptr) << "the stack forgets itself when it leaves";
    key(SDLK_ESCAPE);
    EXPECT_EQ(other->getParent(), nullptr);
}

// The key goes to the topmost layer that takes it and stops there: a box
// that keeps it (no back action) shields what lies under it, a layer that
// neither acts nor keeps it lets it through, and a screen's child box acts
// only while its screen is the top one.
TEST_F(UIManageLayerTest, BackKeyActsOnceAtTheTopmostLayerThatTakesIt) {
    ProbeScreen* a = push("a");
    a->setBackKeyEnabled(true);
    int below = 0;
    a->setBackKeyCallback([&](engine::Ref*) { ++below; });
    ProbeScreen* keeper = ProbeScreen::create("keeper", nullptr);
    keeper->setBackKeyHeld(true);
    scene_->addChild(keeper, 20);
    ProbeScreen* passer = ProbeScreen::create("passer", nullptr);
    scene_->addChild(passer, 30);
    key(SDLK_ESCAPE);
    EXPECT_EQ(below, 0) << "kept by the box over it";
    EXPECT_EQ(keeper->getParent(), scene_) << "a box that only keeps the key stays";
    keeper->removeFromParent();
    key(SDLK_ESCAPE);
    EXPECT_EQ(below, 1) << "passed through the layer that does not take it";

    ProbeScreen* child = ProbeScreen::create("child", nullptr);
    child->setBackKeyEnabled(true);
    a->addChild(child, 5);
    ProbeScreen* b = push("b");
    key(SDLK_ESCAPE);
    EXPECT_EQ(child->getParent(), a) << "under the top screen";
    EXPECT_EQ(below, 1);
    stack->removeUILayer(b);
    key(SDLK_ESCAPE);
    EXPECT_EQ(child->getParent(), nullptr) << "in the top screen, over it";
    EXPECT_EQ(below, 1) << "once";
}

TEST_F(UIManageLayerTest, NestedSaveKeepsTheOuterSnapshotAndRestoreAppliesItByScreen) {
    ProbeScreen* a = push("a");
    ProbeScreen* b = push("b");
    ProbeScreen* dialogue = push("dialogue", kTagDialogue);
    b->setVisible(false);

    stack->saveVisibility(false);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(dialogue->isVisible()) << "the dialogue box stays";
    // A nested save (all already hidden) must not replace the snapshot.
    stack->saveVisibility(false);
    // A screen goes and another comes meanwhile: it keeps its own state.
    stack->removeUILayer(a);
    ProbeScreen* late = push("late");
    late->setVisible(false);

    stack->restoreVisibility();
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_FALSE(late->isVisible());
    EXPECT_FALSE(stack->isVisibilitySaved());

    // A second restore does nothing; the next save starts a fresh snapshot.
    b->setVisible(true);
    stack->restoreVisibility();
    EXPECT_TRUE(b->isVisible());
    stack->saveVisibility(false);
    EXPECT_FALSE(b->isVisible());
    stack->restoreVisibility();
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(late->isVisible());
    EXPECT_TRUE(whoTakes().empty()) << "the hidden top refuses the touch";
    late->setVisible(true);
    EXPECT_EQ(whoTakes(), std::vector<std::string>{"late"});
}

TEST_F(UIManageLayerTest, TicksHooksAndTheWhiteGround) {
    ProbeScreen* a = push("a");
    ProbeScreen* b = push("b");
    frames(1);
    EXPECT_EQ(a->updates, 2) << "from its own visit and from the stack's";
    stack->doLayersLogic();
    stack->refreshLayersGoods();
    EXPECT_EQ(a->logic + b->logic + a->goods + b->goods, 4);

    // A screen inside a screen, outside a stack: twice a frame too.
    ProbeScreen* outer = ProbeScreen::create("outer", nullptr);
    ProbeScreen* inner = ProbeScreen::create("inner", nullptr);
    outer->addChild(inner);
    scene_->addChild(outer);
    frames(1);
    EXPECT_EQ(inner->updates, 2);

    render();
    EXPECT_EQ(pixel(10, 10), testsupport::kWhite) << "nothing drawn: the stack's white shows";
}

TEST_F(UIManageLayerTest, EnteringAScreenTakesTheSkipButtonAwayOutsideStories) {
    boxLayer_ = engine::Node::create();
    engine::Node* skip = engine::Node::create();
    boxLayer_->addChild(skip, 0, kTagSkipStory);
    scriptPaused_ = true;
    push("story");
    frames(1);
    EXPECT_EQ(skip->getParent(), boxLayer_.get());
    scriptPaused_ = false;
    push("menu");
    EXPECT_EQ(skip->getParent(), boxLayer_.get()) << "removed by a posted function, not at once";
    frames(1);
    EXPECT_EQ(boxLayer_->getChildByTag(kTagSkipStory), nullptr);
    EXPECT_EQ(skipLayerClears_, 1);
}

}  // namespace
}  // namespace tw::uitest
