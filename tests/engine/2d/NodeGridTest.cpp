/*
 * Checks how a grid node draws its subtree: as one group kept in local order, into the grid's
 * texture while the grid is active, and with only part of its parent's change flags handed down.
 * Logging nodes and a logging grid write to one shared log, and its order is the main evidence;
 * "@fbo" marks entries drawn into the grid's framebuffer. Each test builds its own tree and passes
 * the root to drawFrame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/GridBase.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/LoggingNode.h"
#include "tests/support/SceneTest.h"

namespace engine::test {
namespace {

using namespace testsupport;

// A grid whose mesh operations only log.
class LoggingGrid : public GridBase {
public:
    // The log is borrowed and must outlive the grid.
    explicit LoggingGrid(Log* log) : log_(log) {}
    // Since this draws nothing, the active-grid test can expect a black screen.
    void drawGrid() override { log_->push_back("drawGrid"); }
    void resetGrid() override { log_->push_back("resetGrid"); }
    void updateVertices() override { log_->push_back("updateVertices"); }

private:
    Log* log_;
};

class NodeGridTest : public SceneTest {};

// Children at local z -1 and 1 with global orders 0 and 10, and a sibling
// of the grid node at global order 5.
struct Tree {
    Node* root;
    NodeGrid* grid;
};
// "front" is added before "back", so the expected order can only come from sorting, not from
// insertion.
Tree makeTree(Log* log) {
    Node* root = Node::create();
    NodeGrid* grid = NodeGrid::create();
    LoggingNode* back = LoggingNode::create(log, "back");
    LoggingNode* front = LoggingNode::create(log, "front");
    front->setGlobalZOrder(10);
    grid->addChild(front, 1);
    grid->addChild(back, -1);
    grid->addChild(LoggingNode::create(log, "middle"), 0);
    LoggingNode* outside = LoggingNode::create(log, "outside");
    outside->setGlobalZOrder(5);
    root->addChild(grid);
    root->addChild(outside);
    return {root, grid};
}

TEST_F(NodeGridTest, ChildrenStayTogetherInTheGroupInLocalOrder) {
    Log log;
    Tree t = makeTree(&log);
    drawFrame(t.root);
    // By global order alone "outside" (5) would come before "front" (10). The group as a whole
    // sorts at the grid node's order 0, so all its children precede "outside".
    EXPECT_EQ(log, (Log{"back", "middle", "front", "outside"}));

    // The same children under a plain node are spread by their global order.
    log.clear();
    Node* root = Node::create();
    Node* plain = Node::create();
    LoggingNode* front = LoggingNode::create(&log, "front");
    front->setGlobalZOrder(10);
    plain->addChild(front, 1);
    plain->addChild(LoggingNode::create(&log, "back"), -1);
    LoggingNode* outside = LoggingNode::create(&log, "outside");
    outside->setGlobalZOrder(5);
    root->addChild(plain);
    root->addChild(outside);
    drawFrame(root);
    // Without a group, the global orders 0, 5 and 10 decide.
    EXPECT_EQ(log, (Log{"back", "outside", "front"}));
}

TEST_F(NodeGridTest, ActiveGridBracketsTargetAndChildrenIntoItsTexture) {
    Log log;
    Tree t = makeTree(&log);
    auto* grid = new LoggingGrid(&log);
    ASSERT_TRUE(grid->initWithTexture(texture(64, 64, Color4B::WHITE)));
    t.grid->setGrid(grid);
    t.grid->setTarget(LoggingNode::create(&log, "target"));
    // The sprite covers (4, 4) but not (40, 40), the two pixels read back below.
    t.grid->addChild(sprite(0, 0, 16, 16, Color4B::RED));
    // Gives up the reference from new; the grid node keeps the grid alive from here on.
    grid->release();

    // Inactive: the bracket does nothing and the target still draws first.
    drawFrame(t.root);
    EXPECT_EQ(log, (Log{"target", "back", "middle", "front", "outside"}));

    log.clear();
    grid->setActive(true);
    // Starting from 3D makes a projection that was switched for the grab and not put back show up
    // in the check below.
    director_->setProjection(Director::Projection::_3D);
    drawFrame(t.root);
    // The brackets carry the grid node's global order, so "front" (10) sorts
    // after them, still inside the group.
    EXPECT_EQ(log, (Log{"target@fbo", "back@fbo", "middle@fbo", "drawGrid", "updateVertices", "resetGrid", "front",
                        "outside"}));
    EXPECT_EQ(director_->getProjection(), Director::Projection::_3D) << "projection mode restored";

    // The grabbed texture holds the subtree, cleared to transparent around it.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Pixels are read from a framebuffer, not from a texture, so the texture is attached to a
    // temporary one.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, grid->getTexture()->getName(), 0);
    const RGBA inside = pixel(4, 4), beside = pixel(40, 40);
    // Back to the default framebuffer, so that the last pixel check reads the screen and not the
    // texture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(inside, kRed);
    EXPECT_EQ(beside, (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(pixel(4, 4), kBlack) << "nothing reaches the screen but the grid's own drawing";
}

TEST_F(NodeGridTest, PassesOnlyTheTransformBit) {
    Node* root = Node::create();
    Node* parent = Node::create();
    NodeGrid* grid = NodeGrid::create();
    grid->setContentSize(Size(100, 100));
    Node* child = Node::create();
    // Half of the grid's 100 x 100 gives (50, 50), worked out while the tree is visited.
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    grid->addChild(child);
    parent->addChild(grid);
    root->addChild(parent);

    drawFrame(root);
    EXPECT_EQ(child->getPosition(), Vec2(50, 50));
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(50, 50));

    parent->setPosition(Vec2(30, 0));
    drawFrame(root);
    // Element 12 is the x translation: 30 from the parent plus 50 from the child.
    EXPECT_EQ(child->getModelViewTransform().m[12], 80.0f) << "moving the parent moves the child";

    grid->setContentSize(Size(200, 200));
    drawFrame(root);
    // If the grid passed its size change on, the child would move to half of 200 x 200, which is
    // (100, 100).
    EXPECT_EQ(child->getPosition(), Vec2(50, 50)) << "the content-size bit is not passed on";
}

}  // namespace
}  // namespace engine::test
