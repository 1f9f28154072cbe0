/*
 * Checks how a node turns position, anchor, scale, rotation and skew into matrices, and how a
 * visit carries them down the tree. Expected points are worked out by hand, and conversions are
 * checked in both directions. Several tests concern cached matrices: a setter marks the node, the
 * next getter or visit rebuilds, and a result must equal that of a node built from nothing. The
 * last tests visit whole trees to see normalized positions resolved, drawing order kept and camera
 * masks obeyed. The visiting camera is global, so the test that sets it also puts it back to null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Camera.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/Touch.h"
#include "tests/support/LoggingNode.h"

namespace {

using engine::Mat4;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::Vec3;
using testsupport::LoggingNode;

// Absolute tolerance for results that pass through sine, cosine or a matrix inverse.
constexpr float kTol = 1e-3f;

struct NodeTransformTest : ::testing::Test {
    ~NodeTransformTest() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    static void visit(Node* n) { n->visit(nullptr, Mat4::IDENTITY, 0); }
};

// Stores the point first, so the expression under test is evaluated once, and wraps everything in
// do-while so that the macro acts as one statement. `what` names the failing table row.
#define EXPECT_VEC2_NEAR(actual, ex, ey, what)       \
    do {                                             \
        const Vec2 a_ = (actual);                    \
        EXPECT_NEAR(a_.x, (ex), kTol) << (what);     \
        EXPECT_NEAR(a_.y, (ey), kTol) << (what);     \
    } while (0)

TEST_F(NodeTransformTest, AnchorAndIgnoreAnchorPlaceTheNode) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 100);
    EXPECT_EQ(n->getAnchorPointInPoints(), Vec2(50, 25));
    const Mat4& m = n->getNodeToParentTransform();
    // Elements 12 and 13 hold the translation. The anchor lies at (50, 25) and is placed on the
    // position, so the node's origin falls at (200 - 50, 100 - 25) = (150, 75).
    EXPECT_FLOAT_EQ(m.m[12], 150);
    EXPECT_FLOAT_EQ(m.m[13], 75);

    n->ignoreAnchorPointForPosition(true);
    // With the anchor ignored, the origin itself sits on the position and nothing is subtracted.
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[12], 200);
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[13], 100);
    n->ignoreAnchorPointForPosition(false);

    // Turned clockwise a quarter about its centre.
    n->setRotation(90);
    EXPECT_VEC2_NEAR(n->convertToWorldSpace(Vec2(50, 25)), 200, 100, "centre stays");
    // Measured from the anchor the corner is (50, -25). A clockwise quarter turn maps (x, y) to
    // (y, -x), giving (-25, -50), and adding (200, 100) gives (175, 50).
    EXPECT_VEC2_NEAR(n->convertToWorldSpace(Vec2(100, 0)), 175, 50, "bottom right goes down-left");
    const engine::Rect box = n->getBoundingBox();
    // The 100 by 50 box becomes 50 wide and 100 high around the same centre, so its lower left
    // corner is (200 - 25, 100 - 50).
    EXPECT_NEAR(box.origin.x, 175, kTol);
    EXPECT_NEAR(box.origin.y, 50, kTol);
    EXPECT_NEAR(box.size.width, 50, kTol);
    EXPECT_NEAR(box.size.height, 100, kTol);
}

// One node (optionally under a parent) set up by a function, and a point in
// its space with the expected world position.
struct ConversionCase {
    const char* what;
    // Both nodes are passed in already joined; a row that needs no parent transform leaves the
    // parent at its defaults.
    std::function<void(Node* parent, Node* node)> setUp;
    Vec2 local;
    Vec2 world;
};

TEST_F(NodeTransformTest, ConversionsTable) {
    const ConversionCase cases[] = {
        {"translation", [](Node*, Node* n) { n->setPosition(10, 20); }, {1, 2}, {11, 22}},
        {"scale about the anchor",
         [](Node*, Node* n) {
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(200, 100);
             // The corner lies (50, 25) from the anchor. Doubled, that is (100, 50), and added to
             // the position it gives (300, 150).
             n->setScale(2);
         },
         {100, 50},
         {300, 150}},
        {"ignore anchor with scale",
         [](Node*, Node* n) {
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             // Ignoring the anchor alters the placing but not the pivot of the scale. The pivot is
             // at (200 + 50, 100 + 25) = (250, 125), and the origin lies twice (50, 25) before it,
             // at (150, 75).
             n->ignoreAnchorPointForPosition(true);
             n->setScale(2);
             n->setPosition(200, 100);
         },
         {0, 0},
         {150, 75}},
        {"rotation -90", [](Node*, Node* n) { n->setRotation(-90); }, {10, 0}, {0, 10}},
        {"rotation-skew X turns only the y axis", [](Node*, Node* n) { n->setRotationSkewX(45); }, {2, 10},
         {9.0710678f, 7.0710678f}},
        {"rotation-skew Y turns only the x axis", [](Node*, Node* n) { n->setRotationSkewY(45); }, {10, 2},
         {7.0710678f, -5.0710678f}},
        {"skew X 45", [](Node*, Node* n) { n->setSkewX(45); }, {0, 10}, {10, 10}},
        {"skew Y 45", [](Node*, Node* n) { n->setSkewY(45); }, {10, 0}, {10, 10}},
        {"skew with anchor keeps the anchor on the position",
         [](Node*, Node* n) {
             // The point tested is the anchor itself, which must land on the position whatever the
             // skew.
             n->setContentSize(Size(100, 100));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(30, 40);
             n->setSkewX(45);
         },
         {50, 50},
         {30, 40}},
        {"rotated parent",
         [](Node* p, Node* n) {
             // The point is (10, 5) in the parent's space. The clockwise quarter turn makes it (5,
             // -10), and the parent's position takes it to (105, 90).
             p->setPosition(100, 100);
             p->setRotation(90);
             n->setPosition(10, 0);
         },
         {0, 5},
         {105, 90}},
        {"skewed parent",
         [](Node* p, Node* n) {
             // In the parent's space the point is (5, 10); the skew adds y * tan 45 to x, giving
             // (15, 10).
             p->setSkewX(45);
             n->setPosition(0, 10);
         },
         {5, 0},
         {15, 10}},
        {"scaled and rotated parent, scaled child",
         [](Node* p, Node* n) {
             // Working outwards, (4, 2) is halved to (2, 1), moved to (12, 11), doubled to (24,
             // 22) and turned half round to (-24, -22).
             p->setScale(2);
             p->setRotation(180);
             n->setScale(0.5f);
             n->setPosition(10, 10);
         },
         {4, 2},
         {-24, -22}},
        {"additional transform applied last",
         [](Node*, Node* n) {
             // The extra matrix is the last factor on the right, so it acts on the point first:
             // (1, 1) is scaled to (3, 3) and then moved by 10 to (13, 3). Scaling after the move
             // would give (33, 3).
             n->setPosition(10, 0);
             Mat4 extra;
             Mat4::createScale(3, 3, 1, &extra);
             n->setAdditionalTransform(&extra);
         },
         {1, 1},
         {13, 3}},
        {"3D rotation about Y by 180 mirrors x about the anchor",
         [](Node*, Node* n) {
             // Measured from the anchor the point is (10, 0). The half turn about Y makes it (-10,
             // 0), and the position takes it to (40, 50).
             n->setContentSize(Size(20, 20));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(50, 50);
             n->setRotation3D(Vec3(0, 180, 0));
         },
         {20, 10},
         {40, 50}},
    };

    for (const ConversionCase& c : cases) {
        Node* parent = Node::create();
        Node* node = Node::create();
        parent->addChild(node);
        c.setUp(parent, node);

        EXPECT_VEC2_NEAR(node->convertToWorldSpace(c.local), c.world.x, c.world.y, c.what);
        // The way back goes through the inverse matrix, so a row passes only if its transform can
        // be inverted.
        EXPECT_VEC2_NEAR(node->convertToNodeSpace(c.world), c.local.x, c.local.y, c.what);

        // The affine forms agree with the matrix forms (without 3D rotation).
        if (node->getRotation3D().y == 0) {
            EXPECT_VEC2_NEAR(engine::PointApplyAffineTransform(c.local, node->getNodeToWorldAffineTransform()),
                             c.world.x, c.world.y, c.what);
            EXPECT_VEC2_NEAR(engine::PointApplyAffineTransform(c.world, node->getWorldToNodeAffineTransform()),
                             c.local.x, c.local.y, c.what);
        }
        // Node to parent and back.
        Vec3 p(c.local.x, c.local.y, 0);
        // transformPoint writes its result into `p`, so the second call must undo the first to
        // bring back the local point.
        node->getNodeToParentTransform().transformPoint(&p);
        node->getParentToNodeTransform().transformPoint(&p);
        EXPECT_VEC2_NEAR(Vec2(p.x, p.y), c.local.x, c.local.y, c.what);
    }
}

TEST_F(NodeTransformTest, TouchLocationConvertsToNodeSpace) {
    Node* n = Node::create();
    n->setPosition(100, 50);
    engine::Touch touch;
    touch.setTouchInfo(0, 130, 80);
    // The expectation is taken from getLocation and not from 130 and 80, so it holds however raw
    // touch coordinates are mapped to the world.
    EXPECT_VEC2_NEAR(n->convertTouchToNodeSpace(&touch), touch.getLocation().x - 100, touch.getLocation().y - 50,
                     "touch");
}

TEST_F(NodeTransformTest, SettersCompareFirstAndTheMatrixIsRebuiltOnlyWhenDirty) {
    Node* n = Node::create();
    n->setPosition(5, 6);
    Mat4 custom;
    Mat4::createTranslation(1, 2, 3, &custom);
    // This matrix differs from what the fields would give, (1, 2, 3) against (5, 6, 0), so a
    // needless rebuild in the lines below would show.
    n->setNodeToParentTransform(custom);

    // Same values: nothing is marked, the stored matrix stays.
    n->setPosition(5, 6);
    n->setScale(1);
    n->setRotation(0);
    n->setSkewX(0);
    n->setAnchorPoint(Vec2(0, 0));
    n->setContentSize(Size(0, 0));
    n->setVisible(true);
    EXPECT_EQ(n->getNodeToParentTransform(), custom);
    EXPECT_EQ(n->getParentToNodeTransform(), custom.getInversed());

    n->setPosition(7, 6);
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[12], 7);
    // The depth of 3 came from the custom matrix alone; a rebuild from the fields brings it back
    // to 0.
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[14], 0);
    EXPECT_FLOAT_EQ(n->getParentToNodeTransform().m[12], -7);
}

// A move after the matrix was built updates only what the position gives;
// whatever else the node carries, the result must be exactly what a node
// built from scratch at the new position gives. Each case also changes
// something other than the position between two moves, which must be seen.
TEST_F(NodeTransformTest, AMoveAfterABuildGivesWhatAFreshBuildGives) {
    struct Case {
        const char* what;
        std::function<void(Node*)> setUp;
    };
    // Holds both a shear in element 4 and a translation in element 13, so a shortcut that patches
    // the translation without regard to this matrix gives a different result.
    Mat4 lean;
    lean.m[4] = 0.25f;
    lean.m[13] = -3.0f;
    const Case cases[] = {
        {"plain", [](Node*) {}},
        {"anchor and size",
         [](Node* n) {
             n->setContentSize(Size(60, 30));
             n->setAnchorPoint(Vec2(0.25f, 0.75f));
         }},
        {"anchor ignored",
         [](Node* n) {
             n->setContentSize(Size(60, 30));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->ignoreAnchorPointForPosition(true);
         }},
        {"turned and scaled about the anchor",
         [](Node* n) {
             n->setContentSize(Size(40, 18));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setRotation(33);
             n->setScale(1.5f, -0.75f);
         }},
        {"rotation skews",
         [](Node* n) {
             n->setContentSize(Size(40, 18));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setRotationSkewX(20);
             n->setRotationSkewY(-35);
         }},
        {"skewed",
         [](Node* n) {
             n->setContentSize(Size(40, 18));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setSkewX(15);
         }},
        {"turned in 3D",
         [](Node* n) {
             n->setContentSize(Size(40, 18));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setRotation3D(Vec3(25, 40, 10));
         }},
        {"additional transform", [lean](Node* n) { n->setAdditionalTransform(&lean); }},
        {"depth", [](Node* n) { n->setPositionZ(-40); }},
    };
    // Nothing here touches the position, yet each change alters the matrix, so the shortcut for a
    // plain move must not be taken after one of them.
    const std::function<void(Node*)> changes[] = {
        [](Node* n) { n->setScale(2.0f, 0.5f); },
        [](Node* n) { n->setRotation(-71); },
        [](Node* n) { n->setAnchorPoint(Vec2(1, 0)); },
        [](Node* n) { n->setContentSize(Size(7, 9)); },
    };
    // Builds the reference value: the matrix is asked for once, after all the setters, so no
    // earlier build can affect it. A null `change` means the set-up alone. The lambda returns a
    // copy, which does not depend on the node staying alive.
    auto fresh = [](const Case& c, const std::function<void(Node*)>* change, Vec2 at) {
        Node* n = Node::create();
        c.setUp(n);
        if (change) (*change)(n);
        n->setPosition(at);
        return n->getNodeToParentTransform();
    };
    // These fractions are exact in binary, which helps when matrices are compared for equality
    // without a tolerance.
    const Vec2 first(200.5f, 100.25f), second(-31.75f, 412.0f), third(640.0f, -0.5f);
    for (const Case& c : cases) {
        for (const auto& change : changes) {
            SCOPED_TRACE(c.what);
            Node* n = Node::create();
            c.setUp(n);
            n->setPosition(first);
            // Called for its effect: it builds the matrix, so that the next setPosition is a move
            // after a build.
            n->getNodeToParentTransform();
            n->setPosition(second);
            EXPECT_EQ(n->getNodeToParentTransform(), fresh(c, nullptr, second));
            change(n);
            // The change and the move are made without a read in between, so a single rebuild has
            // to take in both.
            n->setPosition(third);
            EXPECT_EQ(n->getNodeToParentTransform(), fresh(c, &change, third));
            // Another pure move, this time after the change has been built in, so the values kept
            // from that build must be the new ones.
            n->setPosition(first);
            EXPECT_EQ(n->getNodeToParentTransform(), fresh(c, &change, first));
            // The inverse is cached apart from the matrix and has to follow the same moves.
            EXPECT_EQ(n->getParentToNodeTransform(), fresh(c, &change, first).getInversed());
        }
    }

    // A matrix set from outside is not a build: a move rebuilds from the fields.
    Node* n = Node::create();
    n->setScale(3);
    n->getNodeToParentTransform();
    n->setNodeToParentTransform(lean);
    // If the move merely replaced the translation, the shear of `lean` would survive and the scale
    // of 3 would be missing.
    n->setPosition(second);
    EXPECT_EQ(n->getNodeToParentTransform(), fresh({"scaled", [](Node* m) { m->setScale(3); }}, nullptr, second));
}

TEST_F(NodeTransformTest, SetterRules) {
    Node* n = Node::create();
    n->setRotationSkewY(30);
    // The setter compares with rotation-skew X alone, so it returns early and leaves the 30
    // degrees on Y.
    n->setRotation(0);  // rotation-skew X already 0: nothing changes
    EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30);
    n->setRotation(45);
    EXPECT_FLOAT_EQ(n->getRotationX(), 45);
    EXPECT_FLOAT_EQ(n->getRotationY(), 45);
    n->setRotation3D(Vec3(10, 20, 30));
    EXPECT_EQ(n->getRotation3D(), Vec3(10, 20, 30));
    // The z angle of a 3D rotation is stored as both rotation skews.
    EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30);

    n->setScale(2);
    n->setScale(3, 4);
    // The one-argument getter gives the x scale, even when y differs. The two-argument setter
    // leaves z at the 2 set before.
    EXPECT_FLOAT_EQ(n->getScale(), 3);
    EXPECT_FLOAT_EQ(n->getScaleY(), 4);
    EXPECT_FLOAT_EQ(n->getScaleZ(), 2);

    n->setPositionZ(7);
    // Setting the depth writes the same value to the global z order, and setPosition3D does so as
    // well.
    EXPECT_FLOAT_EQ(n->getGlobalZOrder(), 7);
    n->setPosition3D(Vec3(1, 2, 3));
    EXPECT_EQ(n->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(n->getVertexZ(), 3);
    EXPECT_FLOAT_EQ(n->getGlobalZOrder(), 3);
    float x = 0, y = 0;
    n->getPosition(&x, &y);
    EXPECT_EQ(Vec2(x, y), Vec2(1, 2));
}

TEST_F(NodeTransformTest, VisitBuildsModelViewFromTheParentAndKeepsInvisibleSubtreesStale) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(100, 0);
    mid->setPosition(0, 10);
    leaf->setPosition(1, 1);
    visit(root);
    // The positions add up along the path: 100 + 0 + 1 in x and 0 + 10 + 1 in y.
    EXPECT_FLOAT_EQ(leaf->getModelViewTransform().m[12], 101);
    EXPECT_FLOAT_EQ(leaf->getModelViewTransform().m[13], 11);
    EXPECT_EQ(leaf->getModelViewTransform(), leaf->getNodeToWorldTransform());

    // Only the root moves: the leaf's model-view follows on the next visit.
    root->setPosition(200, 0);
    visit(root);
    // Neither `mid` nor `leaf` was touched, so the need to recompute has to be passed down from
    // the root during the visit.
    EXPECT_FLOAT_EQ(leaf->getModelViewTransform().m[12], 201);

    // A hidden subtree is not processed; it catches up once shown.
    mid->setVisible(false);
    root->setPosition(300, 0);
    visit(root);
    EXPECT_FLOAT_EQ(leaf->getModelViewTransform().m[12], 201);
    mid->setVisible(true);
    // The root has not moved since the previous visit, so the catch-up must come from the move
    // made while `mid` was hidden.
    visit(root);
    EXPECT_FLOAT_EQ(leaf->getModelViewTransform().m[12], 301);

    // The director's model-view stack is balanced after a visit.
    auto* director = engine::Director::getInstance();
    // Kept by value, so the comparison is with the state before the visit and not with the stack's
    // current top.
    const Mat4 top = director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    visit(root);
    EXPECT_EQ(director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), top);
}

TEST_F(NodeTransformTest, NormalizedPositionFollowsTheParentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(300, 200));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // The fraction becomes a position during the visit: half of 300 by 200 is (150, 100). The
    // stored fraction is applied again when the parent's size changes.
    visit(parent);
    EXPECT_EQ(child->getPosition(), Vec2(150, 100));

    parent->setContentSize(Size(100, 40));
    visit(parent);
    EXPECT_EQ(child->getPosition(), Vec2(50, 20));

    // A plain position ends the link to the parent's size, so the resize below no longer moves the
    // child.
    child->setPosition(1, 1);  // back to a plain position
    parent->setContentSize(Size(500, 500));
    visit(parent);
    EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

TEST_F(NodeTransformTest, VisitOrderAndCameraMask) {
    std::vector<std::string> log;
    auto* root = LoggingNode::create(&log, "root", LoggingNode::kDraw);
    // Added out of order, with each child named after its z, so the log shows directly that the
    // visit sorts them.
    for (int z : {3, -1, 0, -2}) root->addChild(LoggingNode::create(&log, std::to_string(z), LoggingNode::kDraw), z);
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string>{"-2", "-1", "root", "0", "3"}));

    // The mask hides only the node's own drawing, not its children.
    engine::Camera* camera = engine::Camera::create();
    engine::Camera::setVisitingCamera(camera);
    // The second argument keeps the mask from the children, which go on matching the camera while
    // the root does not.
    root->setCameraMask(2, false);
    EXPECT_FALSE(root->isVisitableByVisitingCamera());
    log.clear();
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string>{"-2", "-1", "0", "3"}));

    camera->setCameraFlag(engine::CameraFlag::USER1);  // flag 2
    log.clear();
    visit(root);
    // The children keep their earlier mask and do not match flag 2, so now the root alone is
    // drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"root"}));
    // A flag may have several bits, and one shared bit is enough: 3 & 2 is not zero.
    camera->setCameraFlag(3);
    EXPECT_TRUE(root->isVisitableByVisitingCamera());

    // Outside a camera pass every node is visitable.
    engine::Camera::setVisitingCamera(nullptr);
    // Mask 4 has no bit in common with the camera's 3, so the result below comes from there being
    // no visiting camera.
    root->setCameraMask(4, true);
    EXPECT_TRUE(root->isVisitableByVisitingCamera());
}

}  // namespace
