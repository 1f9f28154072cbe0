/*
 * Checks what a node carries besides its place in the tree: cascading colour and opacity, actions,
 * per-frame scheduling, a user object, components and GL program state. The tests step the action
 * manager or call update by hand with fixed times, so results follow from arithmetic and not from
 * a clock. The action manager and scheduler come from the director singleton and are therefore
 * shared between tests. Nodes come autoreleased, and the fixture's destructor empties the pool;
 * tests that count references or outlive a removal take their own reference first. Small
 * subclasses of node, action and component record or expose what the engine calls on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Component.h"
#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "tests/support/GLTest.h"

namespace {

using engine::Color3B;
using engine::Node;

struct NodeServicesTest : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    // Members are initialised in the order they are declared, so this line relies on `director`
    // standing above it.
    engine::ActionManager* actions = director->getActionManager();
    // Nodes made by a test are still held by the pool when its body ends; emptying it here keeps
    // them from lasting into the next test.
    ~NodeServicesTest() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// ------------------------------------------------------------ colour

TEST_F(NodeServicesTest, OpacityCascadesOnlyWhereEnabled) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // `c` needs no flag: cascading is a setting of the parent, and decides whether its children
    // are multiplied by its displayed opacity.
    a->setCascadeOpacityEnabled(true);
    b->setCascadeOpacityEnabled(true);
    b->setOpacity(128);
    c->setOpacity(128);
    EXPECT_EQ(a->getDisplayedOpacity(), 255);
    EXPECT_EQ(b->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedOpacity(), 64) << "128 * 128 / 255 = 64.25, truncated";

    // The change runs down the tree: `b` becomes 128 * 100 / 255 = 50.2, truncated to 50, which is
    // checked below once `late` has joined.
    a->setOpacity(100);
    Node* late = Node::create();
    late->setOpacity(200);
    a->addChild(late);  // joins a cascading parent: applied at once
    EXPECT_EQ(late->getDisplayedOpacity(), 78) << "200 * 100 / 255 = 78.4";
    EXPECT_EQ(b->getDisplayedOpacity(), 50);

    // Turning cascade off: own displayed = real; children see a full parent.
    b->setCascadeOpacityEnabled(false);
    // `a` still cascades at 100, yet `b` shows its full 128 here, because switching its own flag
    // off resets its displayed opacity. Colour behaves differently, as the next test shows.
    EXPECT_EQ(b->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(b->getOpacity(), 128);
}

TEST_F(NodeServicesTest, ColourCascadesAndDisablingLeavesTheParentsOwnDisplayedColour) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 128, 128));
    // Each channel is multiplied on its own: 128 * 255 / 255 = 128, 128 * 128 / 255 = 64 after
    // truncation, and 128 * 0 / 255 = 0. The real colour is kept apart, so the product is not fed
    // back into it.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 64, 0));
    EXPECT_EQ(child->getColor(), Color3B(128, 128, 128));

    // The parent itself under a cascading grandparent.
    Node* top = Node::create();
    top->setCascadeColorEnabled(true);
    top->setColor(Color3B(0, 255, 255));
    top->addChild(parent);
    // Adding `parent` to a cascading node reaches the grandchild as well: (255, 128, 0) times (0,
    // 255, 255) gives (0, 128, 0), and the child's grey times that gives (0, 64, 0).
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(0, 128, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(0, 64, 0));

    // The children are updated as if under a white parent, so the child returns to its real grey,
    // while the tint that `parent` took from `top` remains.
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 128)) << "white parent colour";
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(0, 128, 0)) << "the parent's own stays";
    EXPECT_FALSE(parent->isOpacityModifyRGB());
}

// Counts how often its displayed colour and opacity are worked out.
class CountingNode : public Node {
public:
    static CountingNode* create() { return engine::createWith<CountingNode>([](CountingNode*) { return true; }); }
    // Counted before the base class does the work, so a call is recorded even when the resulting
    // colour is the same as before.
    void updateDisplayedColor(const Color3B& parentColor) override {
        ++colourUpdates;
        Node::updateDisplayedColor(parentColor);
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        ++opacityUpdates;
        Node::updateDisplayedOpacity(parentOpacity);
    }
    // Public so that a test can zero the counts after its set-up calls.
    int colourUpdates = 0, opacityUpdates = 0;
};

TEST_F(NodeServicesTest, ACascadingParentGivesAChildAddedItsValuesWithoutWalkingTheOthersAgain) {
    // A list of many cells: each added one takes the list's colour and
    // opacity, and the cells already there are not worked out again.
    Node* list = Node::create();
    list->setCascadeColorEnabled(true);
    list->setCascadeOpacityEnabled(true);
    list->setColor(Color3B(255, 128, 0));
    list->setOpacity(128);
    std::vector<CountingNode*> cells;
    for (int i = 0; i < 40; ++i) {
        CountingNode* cell = CountingNode::create();
        cell->setColor(Color3B(128, 128, 128));
        cell->setOpacity(128);
        // The two setters above may update the displayed values themselves; zeroing afterwards
        // leaves just the updates caused by addChild.
        cell->colourUpdates = cell->opacityUpdates = 0;
        list->addChild(cell);
        cells.push_back(cell);
    }
    for (CountingNode* cell : cells) {
        EXPECT_EQ(cell->getDisplayedColor(), Color3B(128, 64, 0));
        EXPECT_EQ(cell->getDisplayedOpacity(), 64);
        // One update per cell over the whole loop. If every addition walked all the children, the
        // first cell would have counted 40.
        EXPECT_EQ(cell->colourUpdates, 1);
        EXPECT_EQ(cell->opacityUpdates, 1);
    }

    // A list whose own values are stale (it left a tinted parent for one
    // that does not cascade) is worked out again with its whole family.
    Node* tinted = Node::create();
    tinted->setCascadeColorEnabled(true);
    tinted->setCascadeOpacityEnabled(true);
    tinted->setColor(Color3B(0, 255, 255));
    tinted->setOpacity(100);
    // The list now shows (255, 128, 0) times (0, 255, 255), which is (0, 128, 0), and that value
    // is what goes stale below.
    tinted->addChild(list);
    EXPECT_EQ(list->getDisplayedColor(), Color3B(0, 128, 0));
    // Holds the list across the move, so that the old parent letting go cannot be its last
    // release.
    list->retain();
    list->removeFromParent();
    Node* plain = Node::create();
    plain->addChild(list);
    list->release();
    EXPECT_EQ(list->getDisplayedColor(), Color3B(0, 128, 0)) << "a parent that does not cascade leaves it";
    // Adding a child makes the list notice that its displayed values no longer fit its parent. It
    // goes back to its real colour and opacity, and the older cells follow: 128 * 128 / 255 gives
    // 64 again, both for the green channel and for the opacity.
    list->addChild(CountingNode::create());
    EXPECT_EQ(list->getDisplayedColor(), Color3B(255, 128, 0));
    EXPECT_EQ(list->getDisplayedOpacity(), 128);
    EXPECT_EQ(cells.front()->getDisplayedColor(), Color3B(128, 64, 0));
    EXPECT_EQ(cells.front()->getDisplayedOpacity(), 64);
}

// ------------------------------------------------------------ actions and scheduling

// Puts its target at x = progress * distance.
class Slide : public engine::ActionInterval {
public:
    // The reference from `new` is handed to the pool, so a caller who wants the action beyond the
    // next clear must retain it or run it on a node.
    static Slide* create(float duration, float distance) {
        auto* s = new Slide(distance);
        s->initWithDuration(duration);
        s->autorelease();
        return s;
    }
    // Built afresh from duration and distance; a tag set on the source is not carried over.
    Slide* clone() const override { return create(duration_, distance_); }
    // Sets an absolute position from the progress, so steps do not add up rounding: with distance
    // 100, progress 0.25 always means x = 25.
    void update(float t) override { target_->setPositionX(t * distance_); }

private:
    explicit Slide(float distance) : distance_(distance) {}
    float distance_;
};

// `root` is entered by hand instead of through a running scene; that is enough to make children
// added to it run.
TEST_F(NodeServicesTest, ActionsWaitForEnterAndSurviveRemovalWithoutCleanup) {
    Node* root = Node::create();
    root->retain();
    Node* node = Node::create();
    // The node is taken out of its parent twice and used afterwards, so the test holds a reference
    // of its own until the end.
    node->retain();
    auto* move = Slide::create(1.0f, 100);
    move->setTag(7);
    EXPECT_EQ(node->runAction(move), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);

    actions->update(0.25f);
    EXPECT_EQ(node->getPositionX(), 0) << "not running: the action waits";

    root->onEnter();
    root->addChild(node);
    actions->update(0.25f);  // the first step only starts the clock
    actions->update(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);

    node->removeFromParentAndCleanup(false);  // paused, kept
    actions->update(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    root->addChild(node);  // resumed
    actions->update(0.25f);
    // Progress is 0.25 from before the removal plus 0.25 now, so x = 50. The step taken while the
    // node was detached does not count.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);

    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(Slide::create(1.0f, 10));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // The pool still holds this action after the cleanup below has dropped it from the manager,
    // which is why it can be run a second time.
    auto* third = node->runAction(Slide::create(1.0f, 10));
    node->removeFromParent();  // cleanup drops actions
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // The node has no parent at this point; an action is registered all the same and can be
    // stopped through its pointer.
    node->runAction(third);
    node->stopAction(third);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    root->onExit();
    root->release();
    node->release();
}

TEST_F(NodeServicesTest, ReplacingTheServicesDropsWhatTheOldOnesHeld) {
    Node* node = Node::create();
    node->runAction(Slide::create(1.0f, 1));
    node->scheduleUpdate();
    ASSERT_TRUE(director->getScheduler()->hasPerFrameEntry(node));

    // Made with `new`, so the test owns one reference to each replacement service and gives it up
    // at the end.
    auto* otherActions = new engine::ActionManager();
    node->setActionManager(otherActions);
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getActionManager(), otherActions);

    auto* otherScheduler = new engine::Scheduler();
    // The registration does not move over to the new scheduler; the node has to call
    // scheduleUpdate again to be stepped by it.
    node->setScheduler(otherScheduler);
    EXPECT_FALSE(director->getScheduler()->hasPerFrameEntry(node));
    node->scheduleUpdate();
    EXPECT_TRUE(otherScheduler->hasPerFrameEntry(node));

    // The node goes back to the director's services before the replacements are released, and the
    // way back drops the entry in the scheduler it leaves.
    node->setActionManager(actions);
    node->setScheduler(director->getScheduler());
    EXPECT_FALSE(otherScheduler->hasPerFrameEntry(node));
    otherActions->release();
    otherScheduler->release();
}

TEST_F(NodeServicesTest, UserObjectIsRetainedAndReplacingWithItselfKeepsIt) {
    auto* object = Node::create();
    object->retain();
    Node* holder = Node::create();
    holder->retain();
    // Once the pool has let go, each node has just the reference retained above. That makes the
    // counts below exact: one from the test plus one from the holder is 2.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    holder->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    holder->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    int data = 5;
    holder->setUserData(&data);
    EXPECT_EQ(holder->getUserData(), &data);
    holder->release();  // the holder goes: its user object is released
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

// ------------------------------------------------------------ components

class Recorder : public engine::Component {
public:
    // The log is borrowed, so it has to outlive every call made to the component.
    static Recorder* create(const std::string& name, std::vector<std::string>* log) {
        auto* c = new Recorder(log);
        c->init();
        c->setName(name);
        c->autorelease();
        return c;
    }
    void onEnter() override { log_->push_back(getName() + ":enter"); }
    void onExit() override { log_->push_back(getName() + ":exit"); }
    void update(float) override {
        log_->push_back(getName() + ":update");
        // Runs after the log entry and in the middle of the owner's update, which lets a test
        // disturb the node at that moment. An empty function is skipped, since calling one would
        // throw.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;
};

TEST_F(NodeServicesTest, ComponentsAttachDetachAndStepWithTheOwnersUpdate) {
    std::vector<std::string> log;
    Node* node = Node::create();
    EXPECT_FALSE(node->removeComponent("none")) << "no container yet";
    EXPECT_FALSE(node->removeComponent(static_cast<engine::Component*>(nullptr)));

    Recorder* a = Recorder::create("a", &log);
    EXPECT_TRUE(node->addComponent(a));
    EXPECT_EQ(a->getOwner(), node);
    EXPECT_FALSE(node->addComponent(Recorder::create("a", &log))) << "name taken";
    EXPECT_EQ(node->getComponent("a"), a);
    // The node is not running, yet attaching called onEnter. The rejected second "a" left no
    // entry.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter"}));

    // Not attached anywhere, but the table exists: true.
    EXPECT_TRUE(node->removeComponent(Recorder::create("stray", &log)));
    EXPECT_FALSE(node->removeComponent("stray"));

    log.clear();
    node->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update"}));

    // The pool still holds `a` after the removal, so its owner can be read on the next line.
    EXPECT_TRUE(node->removeComponent("a"));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("a"), nullptr);
    EXPECT_EQ(log.back(), "a:exit");
}

TEST_F(NodeServicesTest, RemovingAllComponentsStopsTheOwnersUpdate) {
    std::vector<std::string> log;
    Node* node = Node::create();
    node->addComponent(Recorder::create("a", &log));
    node->addComponent(Recorder::create("b", &log));
    node->scheduleUpdate();
    ASSERT_TRUE(director->getScheduler()->hasPerFrameEntry(node));
    // Drops the entries written while attaching, so the two counted below come from the removal.
    log.clear();
    node->removeAllComponents();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(director->getScheduler()->hasPerFrameEntry(node));
    EXPECT_EQ(node->getComponent("a"), nullptr);
}

TEST_F(NodeServicesTest, OwnerStaysAliveWhileAComponentReleasesTheLastOutsideReference) {
    std::vector<std::string> log;
    Node* node = Node::create();
    node->retain();
    // Leaves the test's retain as the node's one reference. The component is created after this
    // clear, so the pool keeps it valid throughout the update.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    Recorder* a = Recorder::create("a", &log);
    node->addComponent(a);
    bool ownerAliveAfter = false;
    a->onUpdate = [&] {
        node->release();  // the last outside reference
        // Read inside the update and stored in a local, because `node` must not be touched once
        // the update has returned.
        ownerAliveAfter = node->getReferenceCount() > 0 && a->getOwner() == node;
    };
    node->update(0.1f);  // the container holds the owner for the walk; it goes afterwards
    EXPECT_TRUE(ownerAliveAfter);
}

// ------------------------------------------------------------ GL program

using NodeProgramTest = testsupport::GLTest;

TEST_F(NodeProgramTest, NodesGivenOneProgramShareItsState) {
    auto* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* colour = cache->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_COLOR);
    engine::GLProgram* uColour = cache->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(uColour, nullptr);

    Node* a = Node::create();
    Node* b = Node::create();
    a->setGLProgram(colour);
    b->setGLProgram(colour);
    // The state belongs to the program and not to the node, so a change made through one of these
    // nodes is shared by the other.
    EXPECT_EQ(a->getGLProgramState(), b->getGLProgramState());
    EXPECT_EQ(a->getGLProgram(), colour);
    engine::GLProgramState* shared = a->getGLProgramState();
    a->setGLProgram(colour);  // already in use: nothing changes
    EXPECT_EQ(a->getGLProgramState(), shared);

    a->setGLProgram(uColour);
    EXPECT_EQ(a->getGLProgramState(), engine::GLProgramState::getOrCreateWithGLProgram(uColour));
    // Moving `a` to another program swaps its pointer to a state; the shared state is left as it
    // was for `b`.
    EXPECT_EQ(b->getGLProgramState(), shared);
    // This test runs on the GLTest fixture and not on NodeServicesTest, so it empties the pool
    // itself.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
