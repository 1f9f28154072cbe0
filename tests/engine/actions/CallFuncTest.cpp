/*
 * Checks when a function wrapped in an action is called, how often and with which node. Some tests
 * let an ActionManager carry the action from start to removal; others call execute, or
 * startWithTarget and update, to look at one step alone. Local counters and vectors captured by
 * reference record the calls. The fixture releases its manager first and then empties the
 * autorelease pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using namespace engine;

struct CallFuncTest : ::testing::Test {
    ActionManager* manager = new ActionManager();
    void TearDown() override {
        manager->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(CallFuncTest, RunsOnceInTheFirstUpdateThenIsReleased) {
    Node* node = Node::create();
    int calls = 0;
    CallFunc* call = CallFunc::create([&] { ++calls; });
    // With this reference the count is known: one for the pool, one for the test, and whatever the
    // manager adds. A final count of 2 therefore shows that the manager let go.
    call->retain();
    manager->addAction(call, node, false);
    EXPECT_EQ(calls, 0);
    manager->update(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(call->getTarget(), nullptr);
    manager->update(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(call->getReferenceCount(), 2u);  // ours and the pool's
    call->release();
}

TEST_F(CallFuncTest, NodeFunctionReceivesTheSequenceTarget) {
    Node* node = Node::create();
    std::vector<Node*> seen;
    auto* seq = Sequence::create(DelayTime::create(0.5f), CallFuncN::create([&](Node* n) { seen.push_back(n); }),
                                 nullptr);
    manager->addAction(seq, node, false);
    // Runs well past the half second of delay, so a second call of the function would show up in
    // seen.
    for (int i = 0; i < 10; ++i) manager->update(0.25f);
    EXPECT_EQ(seen, (std::vector<Node*>{node}));
}

TEST_F(CallFuncTest, EmptyFunctionsCompleteWithoutEffect) {
    Node* node = Node::create();
    manager->addAction(CallFunc::create(nullptr), node, false);
    manager->addAction(CallFuncN::create(nullptr), node, false);
    manager->update(0.016f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(CallFuncTest, ClonesAndReversesHoldTheirOwnCopyOfTheFunction) {
    std::vector<int> counts;
    // The counter lives inside the lambda, so copying the function copies n. Both copies start
    // from n = 1 and push 2, as does the original's second call; a shared function would have
    // given 1, 2, 3, 4.
    CallFunc* original = CallFunc::create([&counts, n = 0]() mutable { counts.push_back(++n); });
    original->execute();
    CallFunc* copy = original->clone();
    CallFunc* reversed = original->reverse();
    copy->execute();
    original->execute();
    reversed->execute();
    // Each copy was taken when the original had counted once.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 2, 2}));

    std::vector<Node*> seen;
    CallFuncN* withNode = CallFuncN::create([&](Node* n) { seen.push_back(n); });
    Node* node = Node::create();
    CallFuncN* clone = withNode->clone();
    clone->startWithTarget(node);
    clone->update(0.3f);  // any progress calls
    EXPECT_EQ(seen, (std::vector<Node*>{node}));
    EXPECT_NE(dynamic_cast<CallFuncN*>(withNode->reverse()), nullptr);
}

TEST_F(CallFuncTest, FunctionInSecondPlaceIsCalledOnceEvenWhenDrivenAgain) {
    Node* node = Node::create();
    int calls = 0;
    Sequence* seq = Sequence::create(DelayTime::create(1), CallFunc::create([&] { ++calls; }), nullptr);
    seq->startWithTarget(node);
    seq->update(0.5f);
    seq->update(1.0f);
    // Repeats the final progress: the function already ran at the first 1.0 and must not run
    // again.
    seq->update(1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
