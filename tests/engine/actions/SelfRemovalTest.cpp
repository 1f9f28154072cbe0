/*
 * Checks that an action can take its own node out of the tree and that the node is then destroyed
 * once nothing holds it. Each case wraps the removing call in a different composite, and the
 * action manager is driven by hand in frames of 0.25 s. The test gives up its own reference to the
 * child early, so the destroyed flag shows whether any other holder kept the node after the
 * removal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "tests/engine/actions/ActionProbe.h"

namespace {

using actions_test::CountedNode;
using namespace engine;

// Wrappers in which a function action removes its own node from the tree.
struct Case {
    const char* name;
    std::function<Action*(FiniteTimeAction* remove)> wrap;
};

TEST(SelfRemoval, NodeThatRemovesItselfIsReleasedAfterTheFrame) {
    const std::vector<Case> cases = {
        {"direct", [](FiniteTimeAction* r) -> Action* { return r; }},
        {"sequence", [](FiniteTimeAction* r) -> Action* {
             return Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), r, DelayTime::create(1), nullptr);
         }},
        {"spawn", [](FiniteTimeAction* r) -> Action* {
             return Spawn::create(Sequence::create(DelayTime::create(0.25f), r, nullptr), FadeOut::create(1), nullptr);
         }},
        {"repeat", [](FiniteTimeAction* r) -> Action* {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.25f), r, nullptr));
         }},
    };
    ActionManager* manager = Director::getInstance()->getActionManager();
    for (const Case& c : cases) {
        Node* parent = Node::create();
        // Entered by hand because no scene runs this tree; onExit at the end of the pass is its
        // counterpart.
        parent->onEnter();
        bool destroyed = false;
        auto* child = new CountedNode(&destroyed);
        parent->addChild(child);
        child->release();  // the parent holds it now
        int calls = 0;
        auto* remove = CallFuncN::create([&](Node* n) {
            ++calls;
            n->removeFromParent();
        });
        child->runAction(c.wrap(remove));
        // At 5 s it outlasts the frames below, so it is still unfinished when the removal happens.
        child->runAction(ScaleTo::create(5, 2));  // a sibling action after it
        // The first tick counts as elapsed 0, so the half-second move ends on the third frame;
        // eight frames only bound the wait when the node never dies.
        for (int frame = 0; frame < 8 && !destroyed; ++frame) manager->update(0.25f);
        EXPECT_TRUE(destroyed) << c.name;
        // A second call would mean that the repeat case began another pass on a node already
        // removed.
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(parent->getChildrenCount(), 0) << c.name;
        parent->onExit();
        // Drained while destroyed and calls are in scope: the child was given a pointer to one and
        // the lambda captures the other by reference.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace
