#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/LoggingNode.h"

namespace {

using engine::Node;
using testsupport::LoggingNode;
using Names = std::vector<std::string>;

struct NodeHierarchyTest : ::testing::Test {
    ~NodeHierarchyTest() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    static Node* named(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }
    static Names childNames(const Node* n) {
        Names out;
        for (Node* c : n->getChildren()) out.push_back(c->getName());
        return out;
    }
    static void visit(Node* n) { n->visit(nullptr, engine::Mat4::IDENTITY, 0); }
};

TEST_F(NodeHierarchyTest, ChildrenSortByLocalZThenArrivalOnlyAtTheNextVisit) {
    Node* root = Node::create();
    named(root, "z1", 1);
    named(root, "zm1", -1);
    EXPECT_EQ(childNames(root), (Names{"z1", "zm1"})) << "insertion order until the visit";
    visit(root);
    EXPECT_EQ(childNames(root), (Names{"zm1", "z1"}));

    Node* a = named(root, "a");
    named(root, "b");
    named(root, "c");
    visit(root);
    EXPECT_EQ(childNames(root), (Names{"zm1", "a", "b", "c", "z1"}));

    // Setting a z (even back and forth) renews the arrival: a goes behind its equals.
    a->setLocalZOrder(1);
    a->setLocalZOrder(0);
    visit(root);
    EXPECT_EQ(childNames(root), (Names{"zm1", "b", "c", "a", "z1"}));

    // The same z through setLocalZOrder is no change at all.
    Node* b = root->getChildByName("b");
    const int arrival = b->getOrderOfArrival();
    b->setLocalZOrder(0);
    EXPECT_EQ(b->getOrderOfArrival(), arrival);
    b->setZOrder(2);
    EXPECT_EQ(b->getLocalZOrder(), 2);
    EXPECT_EQ(b->getZOrder(), 2);
    visit(root);
    EXPECT_EQ(childNames(root), (Names{"zm1", "c", "a", "z1", "b"}));
}

TEST_F(NodeHierarchyTest, EnumerateChildrenPatterns) {
    // root
    //   hero          item1   item22   itemX   panel          x
    //     x (depth 2)                           button   label   deep
    //                                                             x (depth 3)
    Node* root = Node::create();
    Node* hero = named(root, "hero");
    named(hero, "x");
    named(root, "item1");
    named(root, "item22");
    named(root, "itemX");
    Node* panel = named(root, "panel");
    named(panel, "button");
    named(panel, "label");
    Node* deep = named(panel, "deep");
    named(deep, "x");
    named(root, "x");

    auto collect = [&](const std::string& pattern) {
        Names found;
        root->enumerateChildren(pattern, [&](Node* n) {
            found.push_back((n->getParent() ? n->getParent()->getName() : "?") + "/" + n->getName());
            return false;
        });
        return found;
    };
    struct Case {
        const char* pattern;
        Names expected;
    };
    const Case cases[] = {
        {"hero", {"/hero"}},
        {"item[0-9]+", {"/item1", "/item22"}},
        {"item", {}},  // the whole name must match
        {"panel/button", {"panel/button"}},
        {"panel/.*", {"panel/button", "panel/label", "panel/deep"}},
        {"button/..", {"panel/button"}},
        // Recursive: all matches of one node before any of its children's.
        {"//x", {"/x", "hero/x", "deep/x"}},
        {"//", {}},   // two characters: the pattern is "//" itself, not recursive
        {"x", {"/x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(collect(c.pattern), c.expected) << c.pattern;

    // Answering true stops the whole search at the first match.
    Names first;
    root->enumerateChildren("//x", [&](Node* n) {
        first.push_back(n->getParent()->getName());
        return true;
    });
    EXPECT_EQ(first, (Names{""}));

    EXPECT_THROW(root->enumerateChildren("(", [](Node*) { return false; }), std::regex_error);
}

// Node whose exit hook takes a sibling away.
class SiblingRemover : public Node {
public:
    static SiblingRemover* create() {
        auto* n = new SiblingRemover();
        n->init();
        n->autorelease();
        return n;
    }
    void onExit() override {
        Node::onExit();
        if (victim) getParent()->removeChild(victim, true);
    }
    Node* victim = nullptr;
};

TEST_F(NodeHierarchyTest, RemovingAChildWhoseExitHookRemovesASiblingRemovesTheRightOne) {
    Node* root = Node::create();
    root->retain();
    Node* a = named(root, "a");
    SiblingRemover* b = SiblingRemover::create();
    b->setName("b");
    root->addChild(b);
    named(root, "c");
    b->victim = a;
    root->onEnter();

    b->retain();
    root->removeChild(b, true);  // b's exit removes a: b's index moves from 1 to 0
    EXPECT_EQ(childNames(root), (Names{"c"}));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->isRunning());
    b->release();

    root->onExit();
    root->release();
}

TEST_F(NodeHierarchyTest, RemoveAllChildrenCopesWithHooksThatRemoveSiblings) {
    Node* root = Node::create();
    root->retain();
    SiblingRemover* a = SiblingRemover::create();
    root->addChild(a);
    Node* b = named(root, "b");
    a->victim = b;
    b->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    root->onEnter();

    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(b->getReferenceCount(), 1u) << "released exactly once";
    b->release();
    root->onExit();
    root->release();
}

TEST_F(NodeHierarchyTest, SceneReplacementRunsTheHooksOfBothWholeSubtrees) {
    Names log;  // outlives the clock, whose end exits the scene
    testsupport::FrameStepper clock;
    auto* director = engine::Director::getInstance();
    auto tick = [&] { clock.step(); };

    auto buildScene = [&](const std::string& p) {
        engine::Scene* scene = engine::Scene::create();
        auto* top = LoggingNode::create(&log, p, LoggingNode::kHooks);
        auto* inner = LoggingNode::create(&log, p + "1", LoggingNode::kHooks);
        scene->addChild(top);
        top->addChild(inner);
        inner->addChild(LoggingNode::create(&log, p + "2", LoggingNode::kHooks));
        return std::pair<engine::Scene*, LoggingNode*>(scene, top);
    };
    auto [sceneA, topA] = buildScene("a");
    director->runWithScene(sceneA);
    tick();
    tick();
    EXPECT_EQ(log, (Names{"a:enter", "a1:enter", "a2:enter", "a:enterDone", "a1:enterDone", "a2:enterDone"}));
    EXPECT_TRUE(topA->isRunning());

    log.clear();
    auto [sceneB, topB] = buildScene("b");
    director->replaceScene(sceneB);
    tick();
    EXPECT_EQ(log, (Names{"a:exitStart", "a1:exitStart", "a2:exitStart", "a:exit", "a1:exit", "a2:exit",
                          "a:cleanup", "a1:cleanup", "a2:cleanup", "b:enter", "b1:enter", "b2:enter",
                          "b:enterDone", "b1:enterDone", "b2:enterDone"}));
    EXPECT_TRUE(topB->isRunning());
}

TEST_F(NodeHierarchyTest, OnlyNodesWithWholeSubtreeEnteredAreRunning) {
    // While children enter, their parent is not marked running yet.
    Node* root = Node::create();
    Node* child = Node::create();
    bool parentRunningDuringChildEnter = true;
    child->setOnEnterCallback([&] { parentRunningDuringChildEnter = root->isRunning(); });
    root->addChild(child);
    root->onEnter();
    EXPECT_FALSE(parentRunningDuringChildEnter);
    EXPECT_TRUE(root->isRunning());
    root->onExit();
}

// Removes itself from its parent during its own visit, as a game object's
// tick may; after that it touches only the flags it was given.
class LeavesDuringVisit : public Node {
public:
    LeavesDuringVisit(bool* destroyed, bool* destroyedInVisit) : destroyed_(destroyed), inVisit_(destroyedInVisit) {}
    ~LeavesDuringVisit() override { *destroyed_ = true; }
    void visit(engine::Renderer*, const engine::Mat4&, uint32_t) override {
        bool* destroyed = destroyed_;
        bool* inVisit = inVisit_;
        removeFromParent();
        *inVisit = *destroyed;
    }

private:
    bool* destroyed_;
    bool* inVisit_;
};

// A child whose only owner is its parent, removed during its own visit, is
// freed only once that visit returns (any member use after the removal would
// otherwise be a use after free).
TEST_F(NodeHierarchyTest, NodeLeavingItsParentDuringItsVisitLivesUntilTheVisitEnds) {
    bool destroyed = false, destroyedInVisit = false;
    Node* parent = Node::create();
    auto* child = new LeavesDuringVisit(&destroyed, &destroyedInVisit);
    parent->addChild(child);
    child->release();  // the parent holds it now
    parent->visit(nullptr, engine::Mat4::IDENTITY, 0);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(destroyedInVisit) << "freed while its visit was running";
}

}  // namespace
