/*
 * Checks the order in which a node tree calls its hooks, draws, and steps its per-frame updates,
 * and how children are added, found and removed. A node subclass writes a line to a shared log for
 * each hook, and the tests compare whole logs, so a missing, extra or misplaced call fails. There
 * is no running scene: a test calls the enter and exit hooks of its root itself and steps the
 * scheduler by hand. Tests that follow deletion retain the root and empty the autorelease pool at
 * a chosen point, which decides when the deletion lines appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/math/Mat4.h"

namespace {

using engine::Node;

// Node that records its hooks, its draw and its per-frame update.
class Probe : public Node {
public:
    // Passing false for `callBaseOnEnter` gives a node whose override forgets the base class.
    static Probe* create(std::vector<std::string>* log, std::string name, bool callBaseOnEnter = true) {
        auto* p = new Probe(log, std::move(name), callBaseOnEnter);
        p->init();
        p->autorelease();
        return p;
    }
    // The log is written from the destructor, so it must still exist when the last reference goes.
    ~Probe() override { log_->push_back(name_ + ":deleted"); }
    // Logging comes before the base call, and the base call is what passes the hook on to the
    // children. This is why a parent's line stands before those of its children.
    void onEnter() override {
        log_->push_back(name_ + ":enter");
        if (callBaseOnEnter_) Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + ":enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back(name_ + ":exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + ":cleanup");
        Node::cleanup();
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { log_->push_back(name_ + ":draw"); }
    // Stays out of the base class, so each scheduler step leaves one line and nothing else.
    void update(float) override { log_->push_back(name_ + ":update"); }

private:
    Probe(std::vector<std::string>* log, std::string name, bool callBase)
        : log_(log), name_(std::move(name)), callBaseOnEnter_(callBase) {}
    std::vector<std::string>* log_;
    std::string name_;
    bool callBaseOnEnter_;
};

struct NodeTest : ::testing::Test {
    std::vector<std::string> log;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();

    // A destructor body runs before the members are destroyed, so probes deleted by this clear can
    // still write to `log`.
    ~NodeTest() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A null renderer is enough, because the probe's draw ignores its arguments.
    void visit(Node* node) { node->visit(nullptr, engine::Mat4::IDENTITY, 0); }
};

TEST_F(NodeTest, RunningParentEntersAndExitsChildrenInOrder) {
    Probe* root = Probe::create(&log, "root");
    root->retain();
    Probe* child = Probe::create(&log, "child");
    Probe* grandchild = Probe::create(&log, "grand");
    child->addChild(grandchild);  // parent not running: no hooks
    EXPECT_TRUE(log.empty());

    root->onEnter();
    // Both hooks are needed: without this one the child added below would get no enterDone, as the
    // next test shows.
    root->onEnterTransitionDidFinish();
    log.clear();
    root->addChild(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "grand:enter", "child:enterDone", "grand:enterDone"}));
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());

    log.clear();
    child->removeFromParent();  // cleanup, and the parent drops the last reference
    // The pool has held both probes since their creation, so the deletions come here, after the
    // cleanup. The child's destructor logs before the base destructor lets the grandchild go.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(log, (std::vector<std::string>{"child:exitStart", "grand:exitStart", "child:exit", "grand:exit",
                                             "child:cleanup", "grand:cleanup", "child:deleted", "grand:deleted"}));
    root->onExit();
    root->release();
}

TEST_F(NodeTest, ChildOfUnfinishedTransitionGetsNoEnterDone) {
    Probe* root = Probe::create(&log, "root");
    root->onEnter();
    log.clear();
    root->addChild(Probe::create(&log, "child"));
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter"}));
    root->onExit();
}

TEST_F(NodeTest, OverrideWithoutBaseOnEnterStaysNotRunning) {
    Probe* root = Probe::create(&log, "root", false);
    Probe* child = Probe::create(&log, "child");
    // The child relies on its parent's base onEnter to be entered, so it stays silent too, and the
    // log holds a single line.
    root->addChild(child);
    root->onEnter();
    EXPECT_FALSE(root->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"root:enter"}));
}

TEST_F(NodeTest, RemoveAllChildrenExitsEveryoneBeforeReleasing) {
    Probe* root = Probe::create(&log, "root");
    root->retain();
    root->addChild(Probe::create(&log, "a"));
    root->addChild(Probe::create(&log, "b"));
    // Leaves the root as the sole owner of its children, so their deletion falls inside
    // removeAllChildren. Each child is taken through exit and cleanup in turn, and both are
    // released after that.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    root->onEnter();
    log.clear();
    root->removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit", "a:cleanup", "b:exitStart", "b:exit",
                                             "b:cleanup", "a:deleted", "b:deleted"}));
    EXPECT_EQ(root->getChildrenCount(), 0);
    root->onExit();
    root->release();
}

TEST_F(NodeTest, ScheduledUpdateFollowsLifecycleAndCleanupRemovesIt) {
    Probe* root = Probe::create(&log, "root");
    root->retain();
    Probe* child = Probe::create(&log, "child");
    child->scheduleUpdate();  // registered paused: not running yet
    root->addChild(child);
    // The registration exists but is paused, so a step passes it by.
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());

    root->onEnter();
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"child:update"}));

    // Removed without cleanup: paused, kept; re-added to a running node: resumed.
    child->retain();
    // Keeping the registration is what cleanup = false is for: the node can return later without
    // scheduling again.
    child->removeFromParentAndCleanup(false);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
    root->addChild(child);
    child->release();
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"child:update"}));

    // With cleanup the registration is gone for good.
    child->retain();
    child->removeFromParent();
    // Detaching with cleanup removes the entry itself and does not merely pause it.
    EXPECT_FALSE(scheduler->hasPerFrameEntry(child));
    child->release();
    root->onExit();
    root->release();
}

TEST_F(NodeTest, VisitDrawsInZOrderThenArrival) {
    Probe* root = Probe::create(&log, "root");
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    Probe* c = Probe::create(&log, "c");
    root->addChild(a, 0);
    root->addChild(b, 0);
    root->addChild(c, -1);
    visit(root);
    // Children with negative z are drawn before their parent and the others after it; `a` and `b`
    // share z 0 and keep the order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"c:draw", "root:draw", "a:draw", "b:draw"}));

    // Reordering to the same z moves the child behind its equals.
    root->reorderChild(a, 0);
    log.clear();
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string>{"c:draw", "root:draw", "b:draw", "a:draw"}));

    c->setVisible(false);
    log.clear();
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string>{"root:draw", "b:draw", "a:draw"}));
}

TEST_F(NodeTest, AddChildFormsKeepOwnZNameAndTag) {
    Node* root = Node::create();
    Node* a = Node::create();
    a->setLocalZOrder(7);
    a->setName("hero");
    // The form without z or name leaves the values the node brought along; the forms below replace
    // just what they are given.
    root->addChild(a);
    EXPECT_EQ(a->getLocalZOrder(), 7);
    Node* b = Node::create();
    b->setName("kept");
    root->addChild(b, 5);
    EXPECT_EQ(b->getName(), "kept");
    Node* c = Node::create();
    root->addChild(c, 1, 42);
    Node* untagged = Node::create();
    root->addChild(untagged, 0, "u");

    EXPECT_EQ(root->getChildByTag(42), c);
    // `b` and `untagged` carry the default tag as well, so a lookup by it gives the first match.
    EXPECT_EQ(root->getChildByTag(-1), a);  // the first child never tagged
    EXPECT_EQ(root->getChildByName("hero"), a);
    EXPECT_EQ(root->getChildByName("u"), untagged);
    EXPECT_EQ(root->getChildByName("nobody"), nullptr);
    EXPECT_EQ(c->getParent(), root);
    EXPECT_GT(c->getOrderOfArrival(), b->getOrderOfArrival());
    EXPECT_EQ(a->getDescription(), "<Node | Tag = -1");

    root->removeChildByTag(42);
    root->removeChildByName("hero");
    root->removeChildByTag(99);  // no such child
    EXPECT_EQ(root->getChildrenCount(), 2);
    // Four children less two leaves two. The pool still holds `c`, so its cleared parent pointer
    // can be read.
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(NodeTest, SceneAnswersItselfAsSceneOfItsTree) {
    engine::Scene* scene = engine::Scene::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    scene->addChild(child, 0, 3);
    child->addChild(grandchild);
    // The lookup climbs the parents up to the root; a lone node has no scene at its top and gives
    // null.
    EXPECT_EQ(grandchild->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = -1>");
    EXPECT_EQ(child->getTag(), 3);
}

}  // namespace
