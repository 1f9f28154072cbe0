/*
 * Checks how a ProtectedNode treats its two child lists, ordinary children and protected parts,
 * when it draws, passes on colour and opacity, and runs lifecycle hooks. Logged wraps a node type
 * so that draws and hooks append names to the fixture's log, and the tests compare that log with
 * an exact sequence. Nodes hold a bare pointer to the log, so they must be gone before the
 * fixture's members are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Camera.h"
#include "engine/2d/ProtectedNode.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using engine::Node;
using Log = std::vector<std::string>;

// Logs its draw and its lifecycle hooks.
template <class Base>
class Logged : public Base {
public:
    // The new node is handed to the autorelease pool, so a test may use the pointer until the pool
    // is cleared, even if no parent holds the node.
    static Logged* create(Log* log, std::string name) {
        auto* n = new Logged(log, std::move(name));
        n->init();
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { log_->push_back(name_); }
    void onEnter() override {
        // The base runs first and enters the children, so a node's own entry comes after those of
        // its subtree. The exit and cleanup hooks follow the same pattern.
        Base::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Base::onExit();
        log_->push_back(name_ + ".exit");
    }
    void cleanup() override {
        Base::cleanup();
        log_->push_back(name_ + ".cleanup");
    }

private:
    Logged(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    Log* log_;
    std::string name_;
};

using Plain = Logged<Node>;
using Composite = Logged<engine::ProtectedNode>;

struct ProtectedNodeTest : ::testing::Test {
    Log log;
    // The destructor body runs before the members are destroyed, so pooled nodes are released
    // while the log they point to still exists.
    ~ProtectedNodeTest() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A null renderer is enough because Logged::draw writes to the log and never touches it.
    static void visit(Node* n) { n->visit(nullptr, engine::Mat4::IDENTITY, 0); }
};

TEST_F(ProtectedNodeTest, DrawOrderInterleavesProtectedPartsAroundTheNode) {
    Composite* w = Composite::create(&log, "node");
    w->addChild(Plain::create(&log, "child1"), 1);
    w->addChild(Plain::create(&log, "child-1"), -1);
    w->addProtectedChild(Plain::create(&log, "prot0"), 0);
    w->addProtectedChild(Plain::create(&log, "prot-1"), -1);
    visit(w);
    // Negative z comes before the node, ordinary children first and then parts; from zero upwards
    // the parts come first. The nodes were added in a different order, so sorting is needed to get
    // this result.
    EXPECT_EQ(log, (Log{"child-1", "prot-1", "node", "prot0", "child1"}));

    // Same z again still renews the arrival: prot-1b goes behind prot-1.
    Plain* first = Plain::create(&log, "prot-1b");
    w->addProtectedChild(first, -1);
    log.clear();
    visit(w);
    EXPECT_EQ(log, (Log{"child-1", "prot-1", "prot-1b", "node", "prot0", "child1"}));
    // Index 0 is prot-1 because the visit sorted the list; in order of insertion it would be
    // prot0.
    w->reorderProtectedChild(w->getProtectedChildren().at(0), -1);  // prot-1
    log.clear();
    visit(w);
    EXPECT_EQ(log, (Log{"child-1", "prot-1b", "prot-1", "node", "prot0", "child1"}));
}

TEST_F(ProtectedNodeTest, ProtectedChildrenStayOutOfTheOrdinaryChildOperations) {
    Composite* w = Composite::create(&log, "node");
    Plain* part = Plain::create(&log, "part");
    w->addProtectedChild(part, 0, 9);
    w->addChild(Plain::create(&log, "child"));
    EXPECT_EQ(w->getChildrenCount(), 1);
    EXPECT_EQ(w->getChildByTag(9), nullptr);
    EXPECT_EQ(w->getProtectedChildByTag(9), part);
    EXPECT_EQ(part->getParent(), w);

    w->removeAllChildren();
    EXPECT_EQ(w->getProtectedChildByTag(9), part);
    w->removeProtectedChildByTag(9);
    EXPECT_EQ(w->getProtectedChildByTag(9), nullptr);
    // The part can still be read after its removal because the autorelease pool keeps it alive.
    EXPECT_EQ(part->getParent(), nullptr);
    w->removeProtectedChildByTag(9);  // nothing left: no effect
}

TEST_F(ProtectedNodeTest, CameraMaskHidesTheWholeSubtree) {
    Composite* w = Composite::create(&log, "node");
    w->addChild(Plain::create(&log, "child"));
    w->addProtectedChild(Plain::create(&log, "part"));
    // Passing false leaves the children's masks alone, so they would match the default camera by
    // themselves. They are skipped because the node's own mask, 2, does not match flag 1.
    w->setCameraMask(2, false);
    engine::Camera* camera = engine::Camera::create();
    engine::Camera::setVisitingCamera(camera);
    visit(w);
    // The visiting camera is static state and would otherwise carry over into later tests.
    engine::Camera::setVisitingCamera(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProtectedNodeTest, PartsFollowTheNodesOpacityEvenWithoutCascade) {
    Composite* w = Composite::create(&log, "node");
    Plain* child = Plain::create(&log, "child");
    Plain* part = Plain::create(&log, "part");
    w->addChild(child);
    w->addProtectedChild(part);
    w->setOpacity(128);
    w->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(part->getDisplayedOpacity(), 128);
    EXPECT_EQ(part->getDisplayedColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    w->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Switching the cascade off resets the parts too: they go back to 255 although the node's own
    // opacity was set to 128 and not changed since.
    w->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(part->getDisplayedOpacity(), 255);
}

TEST_F(ProtectedNodeTest, LifecycleRunsPartsAfterTheNodeAndItsChildren) {
    Composite* w = Composite::create(&log, "node");
    w->retain();
    w->addChild(Plain::create(&log, "child"));
    Plain* part = Plain::create(&log, "part");
    w->addProtectedChild(part);
    bool nodeRunningWhenPartEnters = false;
    // Samples the node's state from inside the part's onEnter, which the log cannot show because
    // the node's entry is written last.
    part->setOnEnterCallback([&] { nodeRunningWhenPartEnters = w->isRunning(); });
    w->onEnter();
    // (each logs when its own onEnter returns)
    EXPECT_EQ(log, (Log{"child.enter", "part.enter", "node.enter"}));
    EXPECT_TRUE(nodeRunningWhenPartEnters) << "parts enter once the node runs";
    EXPECT_TRUE(part->isRunning());

    // A part added while running enters at once.
    log.clear();
    w->addProtectedChild(Plain::create(&log, "late"));
    EXPECT_EQ(log, (Log{"late.enter"}));

    log.clear();
    w->onExit();
    w->cleanup();
    EXPECT_EQ(log, (Log{"child.exit", "part.exit", "late.exit", "node.exit", "child.cleanup", "part.cleanup",
                        "late.cleanup", "node.cleanup"}));

    // The node enters again so that removal finds running parts. Each one gets its exit and its
    // cleanup before the next part is handled.
    w->onEnter();
    log.clear();
    w->removeAllProtectedChildren();
    EXPECT_EQ(log, (Log{"part.exit", "part.cleanup", "late.exit", "late.cleanup"}));
    EXPECT_TRUE(w->getProtectedChildren().empty());
    w->onExit();
    w->release();
}

}  // namespace
