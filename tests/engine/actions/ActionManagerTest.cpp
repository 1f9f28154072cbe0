/*
 * Pins down the order in which an action manager starts, steps, stops and releases actions, above
 * all when a callback changes the lists being walked. Probe actions append entries such as
 * "a:update(0.25)" to a log, which the tests compare with the exact sequence expected. Starting
 * happens inside addAction(), before any frame, so many tests clear the log between adding and
 * stepping. Objects from create() are left to the autorelease pool, while tests about lifetime use
 * new and release() so that the manager holds the last reference and destruction can be observed.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/actions/ActionProbe.h"

namespace {

using actions_test::CountedNode;
using actions_test::Log;
using actions_test::ProbeInstant;
using actions_test::ProbeInterval;
using engine::ActionManager;
using engine::CallFunc;
using engine::Node;

// Each test drives a manager of its own by hand, apart from the director's, so the number of
// frames and their dt are exact.
struct ActionManagerTest : ::testing::Test {
    ActionManager* manager = new ActionManager();
    Log log;

    // The manager drops its references first, then clearing the pool drops those left by create().
    // The log is a member and outlives both, which matters because the probes are given a pointer
    // to it.
    void TearDown() override {
        manager->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) manager->update(dt);
    }
};

// The first step passes 0 whatever dt is, so one second at 0.25 takes five frames, not four.
TEST_F(ActionManagerTest, IntervalActionSeesZeroFirstThenReachesOneAndIsRemoved) {
    Node* node = Node::create();
    manager->addAction(ProbeInterval::create(1.0f, &log, "a"), node, false);
    EXPECT_EQ(log, (Log{"a:start"}));
    frames(5, 0.25f);
    EXPECT_EQ(log, (Log{"a:start", "a:update(0)", "a:update(0.25)", "a:update(0.5)", "a:update(0.75)",
                        "a:update(1)", "a:stop"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    frames(1, 0.25f);
    // One start, five updates and one stop make 7; a further frame adds nothing because the action
    // is gone.
    EXPECT_EQ(log.size(), 7u);
}

// The interval's first step is still at time 0, short of even the smallest duration, so it needs a
// second frame to reach 1. An instant action has no such first step and is updated with 1 and
// stopped at once.
TEST_F(ActionManagerTest, ZeroDurationRunsTwoFramesAndInstantRunsOne) {
    Node* node = Node::create();
    auto* zero = ProbeInterval::create(0.0f, &log, "z");
    // A duration of zero is replaced by the smallest step above 1.0f, so it is never stored as 0.
    EXPECT_EQ(zero->getDuration(), FLT_EPSILON);
    manager->addAction(zero, node, false);
    manager->addAction(ProbeInstant::create(&log, "i"), node, false);
    frames(1, 1.0f / 60);
    EXPECT_EQ(log, (Log{"z:start", "i:start", "z:update(0)", "i:update(1)", "i:stop"}));
    log.clear();
    frames(1, 1.0f / 60);
    EXPECT_EQ(log, (Log{"z:update(1)", "z:stop"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

// Order goes by target first and by action within the target, so "b2", though added last, steps
// right after "b".
TEST_F(ActionManagerTest, TargetsStepInOrderOfFirstActionAndReAddedTargetGoesLast) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    manager->addAction(ProbeInterval::create(10, &log, "b"), b, false);
    manager->addAction(ProbeInterval::create(10, &log, "a"), a, false);
    manager->addAction(ProbeInterval::create(10, &log, "c"), c, false);
    manager->addAction(ProbeInterval::create(10, &log, "b2"), b, false);
    log.clear();
    frames(1, 0.1f);
    EXPECT_EQ(log, (Log{"b:update(0)", "b2:update(0)", "a:update(0)", "c:update(0)"}));

    // Removing all of its actions costs b its place; adding one again puts it behind a and c.
    // Those two are in their second frame, at 0.1 / 10 = 0.01, while "b3" sees its first 0.
    manager->removeAllActionsFromTarget(b);
    manager->addAction(ProbeInterval::create(10, &log, "b3"), b, false);
    log.clear();
    frames(1, 0.1f);
    EXPECT_EQ(log, (Log{"a:update(0.01)", "c:update(0.01)", "b3:update(0)"}));
}

TEST_F(ActionManagerTest, PauseKeepsProgressAndEntryKeepsItsPausedFlag) {
    Node* node = Node::create();
    auto* a = ProbeInterval::create(1.0f, &log, "a");
    manager->addAction(a, node, false);
    frames(2, 0.25f);
    manager->pauseTarget(node);
    EXPECT_TRUE(manager->isTargetPaused(node));
    frames(3, 0.25f);
    // Two frames gave 0 and 0.25. Had the three paused frames counted, the action would already
    // have reached 1.
    EXPECT_FLOAT_EQ(a->lastT, 0.25f);
    manager->resumeTarget(node);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(a->lastT, 0.5f);

    // An existing unpaused entry ignores paused = true.
    auto* b = ProbeInterval::create(1.0f, &log, "b");
    manager->addAction(b, node, true);
    frames(1, 0.25f);
    // A probe that has not been stepped has lastT -1, so 0 proves that b got its first step and
    // was not held back.
    EXPECT_FLOAT_EQ(b->lastT, 0.0f);

    // Pausing a node without actions leaves nothing behind.
    Node* other = Node::create();
    // If the pause were remembered for a node without an entry, c below would stay at -1.
    manager->pauseTarget(other);
    auto* c = ProbeInterval::create(1.0f, &log, "c");
    manager->addAction(c, other, false);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(c->lastT, 0.0f);

    // A new entry takes the flag it was added with; the action starts anyway.
    Node* paused = Node::create();
    auto* d = ProbeInterval::create(1.0f, &log, "d");
    manager->addAction(d, paused, true);
    // The target is set when an action starts, so this shows the start happened despite the pause;
    // only stepping is held back.
    EXPECT_EQ(d->getTarget(), paused);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(d->lastT, -1.0f);
}

// Tags need not be unique. Lookup answers the action added first, and removal by tag takes out
// that one alone, leaving the second to be found.
TEST_F(ActionManagerTest, LookupAndRemovalByTagAndByAction) {
    Node* node = Node::create();
    auto* first = ProbeInterval::create(1, &log, "first");
    auto* second = ProbeInterval::create(1, &log, "second");
    first->setTag(7);
    second->setTag(7);
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);
    EXPECT_EQ(manager->getActionByTag(7, node), first);
    EXPECT_EQ(manager->getActionByTag(8, node), nullptr);

    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    EXPECT_EQ(manager->getActionByTag(7, node), second);

    // A stopped action is still found through the node it was started on.
    second->stop();
    // stop() clears the target, so removeAction() cannot rely on getTarget() to find the entry.
    EXPECT_EQ(second->getTarget(), nullptr);
    manager->removeAction(second);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);

    // Removal was not a stop: only the explicit stop above was logged.
    EXPECT_EQ(log, (Log{"first:start", "second:start", "second:stop"}));

    // Null arguments, and a tag on a node with no actions left, must simply be ignored; there is
    // nothing to assert beyond returning.
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeActionByTag(7, node);
}

// The callback adds to the target being stepped, to one still to come and to one without an entry.
// All three get their first step in this update, so the loops must notice growth instead of fixing
// their ends beforehand.
TEST_F(ActionManagerTest, ActionsAddedDuringUpdateAreSteppedInTheSameUpdate) {
    Node* current = Node::create();
    Node* later = Node::create();
    Node* fresh = Node::create();
    manager->addAction(ProbeInterval::create(10, &log, "cur"), current, false);
    manager->addAction(ProbeInterval::create(10, &log, "later"), later, false);
    manager->addAction(CallFunc::create([&] {
                           // This may grow the very list the manager is walking, so the loop
                           // cannot hold on to positions in memory across a callback.
                           manager->addAction(ProbeInterval::create(10, &log, "added-cur"), current, false);
                           manager->addAction(ProbeInterval::create(10, &log, "added-later"), later, false);
                           manager->addAction(ProbeInterval::create(10, &log, "added-fresh"), fresh, false);
                       }),
                       current, false);
    log.clear();
    frames(1, 0.1f);
    EXPECT_EQ(log, (Log{"cur:update(0)", "added-cur:start", "added-later:start", "added-fresh:start",
                        "added-cur:update(0)", "later:update(0)", "added-later:update(0)",
                        "added-fresh:update(0)"}));
}

// The callback removes its own action and the last hold on its node while both are in use. The
// manager must keep them alive until the call and the walk over the node's actions are done.
TEST_F(ActionManagerTest, ActionThatClearsItsOwnNodeFinishesAndNodeIsReleasedAfterTheLoop) {
    bool destroyed = false;
    // Made with new and so not in the autorelease pool, which would otherwise hold a reference and
    // hide the moment of destruction.
    auto* node = new CountedNode(&destroyed);
    bool called = false;
    manager->addAction(ProbeInterval::create(10, &log, "before"), node, false);
    manager->addAction(CallFunc::create([&] {
                           manager->removeAllActionsFromTarget(node);
                           called = true;
                           // Already removed from the manager's list here, yet the node must still
                           // exist.
                           EXPECT_FALSE(destroyed);
                       }),
                       node, false);
    manager->addAction(ProbeInterval::create(10, &log, "after"), node, false);
    node->release();  // the manager's entry holds the last reference
    EXPECT_FALSE(destroyed);
    log.clear();
    frames(1, 0.1f);
    EXPECT_TRUE(called);
    // The node is gone once the update returns, so the pointer must not be used from here on.
    EXPECT_TRUE(destroyed);
    // The action after the call was removed before its turn.
    EXPECT_EQ(log, (Log{"before:update(0)"}));
}

// An entry found empty in mid-walk may be marked for removal, but it has to be looked at again
// afterwards, or the refilled action would be lost with it.
TEST_F(ActionManagerTest, EntryEmptiedDuringItsLoopSurvivesWhenRefilled) {
    Node* node = Node::create();
    manager->addAction(CallFunc::create([&] {
                           manager->removeAllActionsFromTarget(node);
                           manager->addAction(ProbeInterval::create(1, &log, "refill"), node, false);
                       }),
                       node, false);
    frames(1, 0.25f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    frames(1, 0.25f);
    // This being the first step shows that the refill was not stepped in the frame that added it,
    // unlike an action added to an entry that was not emptied.
    EXPECT_EQ(log.back(), "refill:update(0)");
}

// Taking out an action before the running one moves the rest down by one place. The loop's
// position has to move with them, or "next" would be skipped in this frame.
TEST_F(ActionManagerTest, RemovingAnEarlierActionKeepsTheLoopOnTheNextOne) {
    Node* node = Node::create();
    auto* victim = ProbeInterval::create(10, &log, "victim");
    manager->addAction(victim, node, false);
    manager->addAction(CallFunc::create([&] { manager->removeAction(victim); }), node, false);
    manager->addAction(ProbeInterval::create(10, &log, "next"), node, false);
    log.clear();
    frames(1, 0.1f);
    EXPECT_EQ(log, (Log{"victim:update(0)", "next:update(0)"}));
    // The victim was removed and the callback finished, which leaves "next".
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
}

TEST_F(ActionManagerTest, DestructorReleasesEveryTarget) {
    bool destroyed = false;
    auto* node = new CountedNode(&destroyed);
    manager->addAction(ProbeInterval::create(10, &log, "a"), node, false);
    node->release();
    manager->release();
    // TearDown() releases the manager, so it needs a live one in place of the one just destroyed.
    manager = new ActionManager();
    EXPECT_TRUE(destroyed);
}

// Uses the director's shared manager and scheduler instead of the fixture, so it has to undo its
// own registrations at the end.
TEST(DirectorActionManager, StepsBeforeEveryOtherPerFrameCallback) {
    engine::Director* director = engine::Director::getInstance();
    ActionManager* manager = director->getActionManager();
    ASSERT_NE(manager, nullptr);
    engine::Scheduler* scheduler = director->getScheduler();

    Log log;
    int key = 0;
    // Lower numbers run earlier, and INT_MIN + 1 leaves just INT_MIN ahead of it; the actions must
    // still come first. The address of key merely identifies the callback.
    scheduler->schedulePerFrame([&](float) { log.push_back("callback"); }, &key, INT_MIN + 1, false);
    Node* node = Node::create();
    manager->addAction(ProbeInterval::create(10, &log, "action"), node, false);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (Log{"action:update(0)", "callback"}));
    // The callback refers to the local log and the scheduler outlives this test, so leaving it
    // registered would have it write to a dead object.
    scheduler->unscheduleUpdate(&key);
    manager->removeAllActionsFromTarget(node);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// An instant action that, once done, removes itself from its manager inside
// its own stop(), and says when it is destroyed.
class RemovesItselfOnStop : public engine::ActionInstant {
public:
    RemovesItselfOnStop(ActionManager* manager, bool* destroyed) : manager_(manager), destroyed_(destroyed) {}
    ~RemovesItselfOnStop() override { *destroyed_ = true; }
    RemovesItselfOnStop* clone() const override { return nullptr; }
    RemovesItselfOnStop* reverse() const override { return nullptr; }
    void stop() override {
        // The base call comes first and clears the target, so the removal below has to find the
        // entry by the node the action was started on.
        ActionInstant::stop();
        manager_->removeAction(this);
    }

private:
    // Not retained: the manager holds this action, and a reference back would keep both alive.
    ActionManager* manager_;
    bool* destroyed_;
};

// The manager calls stop() on a finished action; one that removes itself
// there must be neither freed during the call nor kept alive after it.
TEST_F(ActionManagerTest, ActionRemovingItselfInItsOwnStopIsFreed) {
    bool destroyed = false;
    Node* node = Node::create();
    // The count goes from 1 to 2 when the manager takes the action and back to 1 with the release
    // below, so destruction depends on the manager alone.
    auto* action = new RemovesItselfOnStop(manager, &destroyed);
    manager->addAction(action, node, false);
    action->release();  // the manager holds it now
    frames(1, 0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_TRUE(destroyed) << "kept alive by one reference too many";
}

}  // namespace

namespace {

// An emptied entry is kept for the next target: it must come back as a new
// one, holding nothing of the last target's.
TEST_F(ActionManagerTest, AnEntryHandedOutAgainIsAsNew) {
    Node* first = Node::create();
    Node* keep = Node::create();
    manager->addAction(ProbeInterval::create(10, &log, "k"), keep, false);
    bool released = false;
    auto* gone = new CountedNode(&released);
    // Leaves the entry with a list of six actions and its paused flag set, both of which would
    // show if they were carried over.
    for (int i = 0; i < 6; ++i) manager->addAction(ProbeInterval::create(10, &log, "g"), gone, true);
    manager->addAction(ProbeInterval::create(10, &log, "f"), first, false);
    gone->release();
    // The entry given up here lies between those of keep and first; its next user must not inherit
    // that place.
    manager->removeAllActionsFromTarget(gone);
    EXPECT_TRUE(released);  // the target is let go with its entry

    Node* next = Node::create();
    auto* a = ProbeInterval::create(1.0f, &log, "n");
    manager->addAction(a, next, false);
    // The last target was paused and this one was added unpaused, so the flag must come from the
    // new call.
    EXPECT_FALSE(manager->isTargetPaused(next));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(next), 1);
    log.clear();
    frames(1, 0.25f);
    // Last in order, and stepped from the start.
    EXPECT_EQ(log, (Log{"k:update(0)", "f:update(0)", "n:update(0)"}));
    // Done, it goes again, and the next entry is as new too.
    frames(4, 0.25f);
    // One frame above and four here make five, which takes a one-second action from 0 to 1 and
    // ends it.
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(next), 0);
    // The opposite case: the last use was unpaused, and this time the flag must be set.
    manager->addAction(ProbeInterval::create(1.0f, &log, "p"), next, true);
    EXPECT_TRUE(manager->isTargetPaused(next));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(next), 1);
}

}  // namespace
