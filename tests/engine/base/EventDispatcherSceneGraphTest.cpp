/*
 * Runs an event dispatcher against a live scene to check in which order, and whether, listeners
 * tied to nodes are called. The fixture takes the dispatcher of the shared director and puts a
 * fresh scene on screen; tests then add nodes, register listeners on them, send a key or a touch
 * and compare the names logged in calls_ with the expected order. A tick draws a frame and so
 * settles the children's order, which is why it comes between a change of z and the next event.
 * Later tests change the tree or the listeners from within a callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/platform/Touch.h"
#include "tests/support/FrameStepper.h"

using namespace engine;

namespace {

// Scene-graph priority needs the director's running scene.
class SceneGraphDispatch : public ::testing::Test {
protected:
    // The dispatcher belongs to the director singleton and not to the fixture, so it is switched
    // on explicitly here and never released. The scene must be running before a test starts,
    // because node listeners stay paused outside a running scene.
    void SetUp() override {
        director_ = Director::getInstance();
        dispatcher_ = director_->getEventDispatcher();
        dispatcher_->setEnabled(true);
        scene_ = Scene::create();
        clock_.runScene(scene_);  // the scene enters on the first drawn frame
        ASSERT_TRUE(scene_->isRunning());
    }
    void tick() { clock_.step(); }

    testsupport::FrameStepper clock_{100.0};
    // The event lives on the stack, as dispatch is finished when dispatchEvent returns. The flag
    // true makes it a press, the one that reaches onKeyPressed.
    void sendKey() {
        EventKeyboard event(EventKeyboard::KeyCode::KEY_SPACE, true);
        dispatcher_->dispatchEvent(&event);
    }
    // Pushes to calls_ and targets_ together, so the same index in both describes one call. That
    // pairing holds only while every listener of a test comes from here. The name is captured by
    // value because the callback outlives this call.
    EventListenerKeyboard* keyListener(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](EventKeyboard::KeyCode, Event* e) {
            calls_.push_back(name);
            targets_.push_back(e->getCurrentTarget());
        };
        return l;
    }
    // The returned pointer carries no reference for the caller: the node lives through its parent
    // and the autorelease pool. Tests that detach a node must retain it if they need it
    // afterwards.
    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }

    using Calls = std::vector<std::string>;
    Director* director_ = nullptr;
    EventDispatcher* dispatcher_ = nullptr;
    Scene* scene_ = nullptr;
    Calls calls_;
    std::vector<Node*> targets_;
};

TEST_F(SceneGraphDispatch, FixedNegativeThenTopmostNodeFirstThenFixedPositive) {
    Node* a = child(scene_, "a");
    Node* b = child(scene_, "b");       // same z, added later: drawn after a
    Node* c = child(scene_, "c", -1);   // drawn before the scene's z-0 children
    Node* high = child(a, "high");
    high->setGlobalZOrder(5);           // above every node of global z 0
    tick();                             // the visit sorts the children

    // Both loops register in an order that differs from the expected one, so a dispatcher that
    // merely kept insertion order would fail.
    for (Node* n : {c, a, high, b}) dispatcher_->addEventListenerWithSceneGraphPriority(keyListener(n->getName()), n);
    for (int p : {3, -1, 1, -5}) dispatcher_->addEventListenerWithFixedPriority(keyListener(std::to_string(p)), p);

    // The fixed listeners -5 and -1 come before the nodes, 1 and 3 after them. Among the nodes,
    // high leads by its global z of 5, then the reverse of drawing order gives b, a, c.
    sendKey();
    EXPECT_EQ(calls_, (Calls{"-5", "-1", "high", "b", "a", "c", "1", "3"}));
    // Index 2 follows the two negative fixed listeners, so it is high's call. Index 0 belongs to
    // -5, which has no node and therefore sees a null target.
    EXPECT_EQ(targets_[2], high) << "current target is the listener's node";
    EXPECT_EQ(targets_[0], nullptr);

    // Raising a's local z re-sorts it above b.
    calls_.clear();
    // Now a has z 2 against b's 0 and is drawn later, so it is called earlier. Its child high
    // stays in front, since global z outranks the local order.
    a->setLocalZOrder(2);
    tick();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"-5", "-1", "high", "a", "b", "c", "1", "3"}));
}

TEST_F(SceneGraphDispatch, ListenersOfNodesOutsideTheRunningSceneStayPausedUntilEnter) {
    Node* loose = Node::create();
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("loose"), loose);
    sendKey();
    EXPECT_TRUE(calls_.empty());

    scene_->addChild(loose);  // enters: resumes its listeners
    sendKey();
    EXPECT_EQ(calls_, (Calls{"loose"}));

    calls_.clear();
    // Pausing the node directly, while it is still in the scene, mutes its listeners just as
    // leaving the scene does; resume brings them back without a new registration.
    loose->pause();
    sendKey();
    EXPECT_TRUE(calls_.empty());
    loose->resume();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"loose"}));

    calls_.clear();
    loose->removeFromParent();  // exit pauses
    sendKey();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(SceneGraphDispatch, RemovingATargetRemovesItsListenersAndSetPriorityIgnoresThem) {
    Node* a = child(scene_, "a");
    Node* inner = child(a, "inner");
    auto* la = keyListener("a");
    dispatcher_->addEventListenerWithSceneGraphPriority(la, a);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("inner"), inner);

    dispatcher_->setPriority(la, 4);  // scene-graph listener: unchanged
    EXPECT_EQ(la->getFixedPriority(), 0);

    // The flag true extends the removal to descendants, so inner's listener goes along with a's.
    dispatcher_->removeEventListenersForTarget(a, true);
    sendKey();
    EXPECT_TRUE(calls_.empty());
    // The dispatcher has dropped its reference by now; la can still be read because the
    // autorelease pool holds one and is not drained in this test.
    EXPECT_EQ(la->getAssociatedNode(), nullptr);
    EXPECT_FALSE(la->isRegistered());
}

TEST_F(SceneGraphDispatch, SwallowingNodeListenerHidesTheTouchFromNodesBelow) {
    Node* below = child(scene_, "below");
    Node* above = child(scene_, "above");
    tick();
    // Both listeners claim the touch by returning true, so the swallow flag is the only difference
    // in their behaviour.
    auto make = [this](const std::string& name, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name](Touch*, Event*) {
            calls_.push_back(name);
            return true;
        };
        return l;
    };
    // The lower node is registered first, so that above can be called first only because of the
    // drawing order.
    dispatcher_->addEventListenerWithSceneGraphPriority(make("below", false), below);
    dispatcher_->addEventListenerWithSceneGraphPriority(make("above", true), above);

    Touch* touch = new Touch();
    touch->setTouchInfo(0, 1, 1);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({touch});
    dispatcher_->dispatchEvent(&event);
    touch->release();
    EXPECT_EQ(calls_, (Calls{"above"}));
}

TEST_F(SceneGraphDispatch, ListenersOfAWholeExitedSubtreeArePausedAndResumeOnReEntry) {
    Node* screen = child(scene_, "screen");
    Node* button = child(screen, "button");
    Node* icon = child(button, "icon");
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("button"), button);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("icon"), icon);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"icon", "button"}));

    // The extra reference keeps the subtree alive while it has no parent. Passing false skips the
    // cleanup, so the listeners stay registered and are merely paused, as their calls after
    // re-entry show.
    screen->retain();
    screen->removeFromParentAndCleanup(false);
    calls_.clear();
    sendKey();
    EXPECT_TRUE(calls_.empty()) << "every node of the subtree paused its listeners";

    // Registered while outside the running scene: paused until it enters.
    Node* late = child(button, "late", 1);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("late"), late);
    scene_->addChild(screen);
    screen->release();
    sendKey();
    // A child is drawn over its parent, so button comes last. Of its children, late has z 1
    // against icon's 0.
    EXPECT_EQ(calls_, (Calls{"late", "icon", "button"}));
}

TEST_F(SceneGraphDispatch, NodesDestroyedWhileDispatchingAreSkippedAndForgotten) {
    // A top screen whose listener closes the screen below it (destroying its
    // nodes, which hold listeners of their own) and dispatches again.
    Node* lower = child(scene_, "lower");
    Node* lowerButton = child(lower, "lowerButton");
    Node* top = child(scene_, "top");
    auto* closer = EventListenerKeyboard::create();
    int nested = 0;
    // Only the first call finds lower set. The nested key press reaches this callback again, and
    // without the check it would dispatch without end.
    closer->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        calls_.push_back("closer");
        if (lower) {
            lower->removeFromParent();
            lower = nullptr;
            lowerButton = nullptr;
            // Leaving the parent drops one reference and the pool still holds another, so only
            // this call destroys the nodes. The listeners survive it through the dispatcher's
            // reference, and top through the scene's.
            PoolManager::getInstance()->getCurrentPool()->clear();  // nodes really gone
            ++nested;
            sendKey();
        }
    };
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("lower"), lower);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("lowerButton"), lowerButton);
    dispatcher_->addEventListenerWithSceneGraphPriority(closer, top);
    dispatcher_->addEventListenerWithFixedPriority(keyListener("fixed"), 1);

    sendKey();
    EXPECT_EQ(nested, 1);
    // Outer: closer, (nested: closer, fixed), then the rest of the outer walk.
    EXPECT_EQ(calls_, (Calls{"closer", "closer", "fixed", "fixed"}));

    calls_.clear();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"closer", "fixed"}));
    // Only compares pointers, so a destroyed node in the list would be reported without being
    // dereferenced.
    for (Node* n : targets_) EXPECT_TRUE(n == nullptr || n == top);
}

TEST_F(SceneGraphDispatch, NodesLeavingWhileMarkedForSortingLeaveTheOthersSortedRight) {
    // Every node below is marked for sorting when its listener comes; two
    // leave the marks before any dispatch: one destroyed, one losing its
    // only listener. The rest must still be sorted, each mark once.
    Node* a = child(scene_, "a");
    Node* b = child(scene_, "b");
    Node* c = child(scene_, "c");
    Node* d = child(scene_, "d");
    tick();
    auto* lb = keyListener("b");
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("a"), a);
    dispatcher_->addEventListenerWithSceneGraphPriority(lb, b);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("c"), c);
    dispatcher_->addEventListenerWithSceneGraphPriority(keyListener("d"), d);
    a->removeFromParent();
    PoolManager::getInstance()->getCurrentPool()->clear();  // a really gone
    // b stays in the scene but has no listener left, which is the second way for a node to drop
    // out of the marked ones.
    dispatcher_->removeEventListener(lb);
    c->setLocalZOrder(3);
    c->setLocalZOrder(4);  // marked while marked
    tick();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"c", "d"}));

    // After a dispatch the marks start again.
    calls_.clear();
    // d rises to 5, over c's 4, so the order turns round.
    d->setLocalZOrder(5);
    b->removeFromParent();
    tick();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"d", "c"}));
}

TEST_F(SceneGraphDispatch, TouchInsideATouchAfterARemovalKeepsTheOuterWalk) {
    Node* a = child(scene_, "a");
    Node* b = child(scene_, "b");
    Node* c = child(scene_, "c");
    tick();
    Touch* touch = new Touch();
    touch->setTouchInfo(0, 1, 1);
    // Captures touch by reference and is also called from within a callback, so the touch may be
    // released only after the outermost send has returned.
    auto send = [&] {
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({touch});
        dispatcher_->dispatchEvent(&event);
    };
    auto make = [this](const std::string& name, std::function<void()> extra = {}) {
        auto* l = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so it goes on to the next listener and each
        // one is asked.
        l->onTouchBegan = [this, name, extra](Touch*, Event*) {
            calls_.push_back(name);
            if (extra) extra();
            return false;
        };
        return l;
    };
    auto* la = make("a");
    int depth = 0;
    // Listeners are called topmost first: c, b, a.
    dispatcher_->addEventListenerWithSceneGraphPriority(la, a);
    dispatcher_->addEventListenerWithSceneGraphPriority(make("b"), b);
    dispatcher_->addEventListenerWithSceneGraphPriority(make("c", [&] {
        if (depth++ == 0) {
            dispatcher_->removeEventListener(la);
            send();
        }
    }), c);
    send();
    touch->release();
    // Outer c removes a and sends again; the inner walk calls c and b, then the outer walk goes on
    // to b. The removed a is called by neither.
    EXPECT_EQ(calls_, (Calls{"c", "c", "b", "b"}));
}

}  // namespace
