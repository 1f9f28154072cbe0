// The per-sprite path takes shortcuts for 2D transforms: a six-term product
// for model-view matrices, a six-term vertex transform in the renderer,
// culling from values read once per render, and a leaf's matrix lent to the
// director's stack instead of pushed. Each must give what the general 4 x 4
// computation gives: these tests compute that by hand and compare.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"
#include "tests/support/SceneTest.h"

namespace engine {
namespace {

// The staging array shows the transformed quads when mapping is off.
class ProbeRenderer : public Renderer {
public:
    // With a single sprite drawn per frame, the first four entries are that sprite's corners.
    const V3F_C4B_T2F* quadVertices() const { return quadVerts_.data(); }
};

// The general path: full products from the scene down.
Mat4 fullModelView(const Node* node) {
    // The recursion ends above the root with the identity. The parent's product stands on the
    // left, so a point goes through the node's own transform first and the scene's last.
    if (!node) return Mat4::IDENTITY;
    Mat4 out;
    Mat4::multiply(fullModelView(node->getParent()), node->getNodeToParentTransform(), &out);
    return out;
}

// Culling as a full transform of the box's half size gives it.
bool fullVisible(const Mat4& m, const Size& size, const Size& win) {
    const float hw = size.width / 2, hh = size.height / 2;
    float v[3];
    // The point (half width, half height) is the middle of the content box, so v is that middle in
    // world space. Its distance from the window's middle follows below.
    MathUtil::transformVec4(m.m, hw, hh, 0.0f, 1.0f, v);
    const float x = v[0] - win.width / 2, y = v[1] - win.height / 2;
    // Half the extent of the transformed box along x. Its two diagonals give two candidates and
    // the larger one counts, whatever the signs: a 40 x 18 box turned by 45 degrees gives (20 + 9)
    // * 0.707, about 20.5.
    const float ex = std::max(std::fabs(hw * m.m[0] + hh * m.m[4]), std::fabs(hw * m.m[0] - hh * m.m[4]));
    const float ey = std::max(std::fabs(hw * m.m[1] + hh * m.m[5]), std::fabs(hw * m.m[1] - hh * m.m[5]));
    // The comparison is strict, so a box that merely touches the window's edge counts as outside.
    // In a window 1280 wide, a 40 wide box centred at x -30 gives 670 - 20 = 650, which is not
    // below 640, and is culled.
    return std::fabs(x) - ex < win.width / 2 && std::fabs(y) - ey < win.height / 2;
}

Mat4 perspectiveLean() {
    Mat4 m;
    m.m[3] = 0.0005f;  // a w that depends on x: nothing 2D about it
    m.m[12] = 5.0f;
    return m;
}

// One placement to try. The function runs once the sprite hangs under the parent and the parent
// under the scene, and may change both.
struct PathCase {
    const char* name;
    std::function<void(Node* parent, Sprite* sprite)> place;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The names become parts of test names, so they must be unique and hold just letters, digits and
// underscores. The corner cases depend on the turn: at (1290, 731) an upright 40 x 18 sprite lies
// above a 1280 x 720 window, 371 - 9 = 362 against 360, while turned by 45 degrees it reaches in,
// 371 - 20.5 = 350.5. At (1300, 740) the turned sprite just counts as visible, and the second
// frame's move to x 1301.5 takes it out.
const PathCase kCases[] = {
    {"Placed", [](Node*, Sprite* s) { s->setPosition(200, 100); }},
    {"ScaledUnevenly", [](Node*, Sprite* s) { s->setPosition(300.5f, 211.25f); s->setScale(1.5f, -0.75f); }},
    {"Rotated", [](Node*, Sprite* s) { s->setPosition(640, 360); s->setRotation(33); }},
    {"RotationSkews",
     [](Node*, Sprite* s) {
         // Different angles for the two axes give a matrix that is no pure rotation, yet still 2D.
         s->setPosition(500, 200);
         s->setRotationSkewX(20);
         s->setRotationSkewY(-35);
     }},
    {"Skewed", [](Node*, Sprite* s) { s->setPosition(400, 400); s->setSkewX(15); s->setSkewY(-10); }},
    {"AnchorIgnored",
     [](Node*, Sprite* s) {
         s->setPosition(90, 80);
         s->ignoreAnchorPointForPosition(true);
         s->setRotation(10);
     }},
    {"AnchorAtCorner", [](Node*, Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); s->setPosition(10, 700); }},
    {"DepthAndDepthScale", [](Node*, Sprite* s) { s->setPosition(600, 300); s->setPositionZ(-40); s->setScaleZ(3); }},
    {"TurnedAboutX", [](Node*, Sprite* s) { s->setPosition(600, 300); s->setRotation3D(Vec3(25, 0, 0)); }},
    {"TurnedAboutYAndZ", [](Node*, Sprite* s) { s->setPosition(600, 300); s->setRotation3D(Vec3(0, 40, 10)); }},
    {"Additional2D",
     [](Node*, Sprite* s) {
         // The entries changed here touch x and y alone, so the product stays within what six
         // terms can express.
         Mat4 extra;
         extra.m[0] = 1.25f;
         extra.m[4] = 0.5f;
         extra.m[13] = -7.0f;
         s->setPosition(700, 500);
         s->setAdditionalTransform(&extra);
     }},
    {"AdditionalNot2D",
     [](Node*, Sprite* s) {
         // The changed w row has no place in a six-term product; a shortcut taken here would lose
         // it and the comparison of the 16 elements would show that.
         const Mat4 extra = perspectiveLean();
         s->setPosition(700, 500);
         s->setAdditionalTransform(&extra);
     }},
    {"UnderTurnedScaledParent",
     [](Node* p, Sprite* s) {
         p->setPosition(640, 360);
         p->setRotation(45);
         p->setScale(2.0f, 1.5f);
         s->setPosition(30, -20);
     }},
    {"UnderParentTurnedIn3D",
     [](Node* p, Sprite* s) {
         // The sprite's own transform is 2D, but the parent's is not, so the choice of path has to
         // look at both factors.
         p->setPosition(640, 360);
         p->setRotation3D(Vec3(0, 30, 0));
         s->setPosition(-100, 40);
         s->setRotation(12);
     }},
    {"OffTheLeft", [](Node*, Sprite* s) { s->setPosition(-30, 300); }},
    {"OffTheTop", [](Node*, Sprite* s) { s->setPosition(600, 735); }},
    {"OverlappingTheRightEdge", [](Node*, Sprite* s) { s->setPosition(1295, 300); }},
    {"TurnedPastACorner", [](Node*, Sprite* s) { s->setPosition(1300, 740); s->setRotation(45); }},
    {"TurnedIntoACorner", [](Node*, Sprite* s) { s->setPosition(1290, 731); s->setRotation(45); }},
};

class SpriteFastPathTest : public testsupport::SceneTest, public ::testing::WithParamInterface<PathCase> {
protected:
    // A fatal failure in the base fixture means there is no setup to build on, so the probe is
    // left alone. Mapping is switched off before initGLView, so that the probe sets itself up
    // without it.
    SpriteFastPathTest() {
        if (HasFatalFailure()) return;
        // Quads stay in the staging array, where the test reads them.
        GLSupport::allow(true, false);
        probe_.initGLView();
    }
    // The setting is global; without this, later tests would run with mapping still off.
    ~SpriteFastPathTest() override { GLSupport::allow(true, true); }
    ProbeRenderer probe_;
};

// Positions are compared without tolerance, and colours and texture coordinates must come through
// the transform unchanged.
bool sameVertex(const V3F_C4B_T2F& got, const Vec3& position, const V3F_C4B_T2F& source) {
    return got.vertices.x == position.x && got.vertices.y == position.y && got.vertices.z == position.z &&
           got.colors == source.colors && got.texCoords.u == source.texCoords.u &&
           got.texCoords.v == source.texCoords.v;
}

TEST_P(SpriteFastPathTest, QuadsAndCullingMatchTheFullComputation) {
    Node* parent = Node::create();
    Sprite* sprite = Sprite::create();
    // Width and height differ, so a mix-up of the two would change the result.
    sprite->setTextureRect(Rect(0, 0, 40, 18));
    parent->addChild(sprite);
    scene_->addChild(parent);
    GetParam().place(parent, sprite);

    const Size win = director_->getWinSize();
    // Two frames: the second one moves the sprite, as a game does.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // The move makes the sprite's matrix stale, so the second frame shows whether the shortcut
        // picks up a change instead of repeating the first result.
        if (frame == 1) sprite->setPosition(sprite->getPosition() + Vec2(1.5f, -0.5f));
        // The vertex count is checked per frame, so the figure of the previous frame has to go
        // first.
        probe_.clearDrawStats();
        scene_->render(&probe_);

        const Mat4 full = fullModelView(sprite);
        const Mat4& fast = sprite->getModelViewTransform();
        // Exact equality is meant: the short product has to round just as the full one does, not
        // merely come close.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(fast.m[i], full.m[i]) << "model-view element " << i;

        const bool visible = fullVisible(full, sprite->getContentSize(), win);
        EXPECT_EQ(sprite->isInsideBounds(), visible);
        EXPECT_EQ(probe_.getDrawnVertices(), visible ? 6u : 0u);
        // A culled sprite puts no quad into the staging array in this frame, so there is nothing
        // to compare.
        if (!visible) continue;

        // The quad is read as an array of four vertices starting at tl, which relies on the quad's
        // corners lying one after another in the same order as in the staging array.
        const V3F_C4B_T2F* corners = &sprite->getQuad().tl;
        for (int c = 0; c < 4; ++c) {
            Vec3 expected;
            full.transformPoint(corners[c].vertices, &expected);
            const V3F_C4B_T2F& got = probe_.quadVertices()[c];
            EXPECT_TRUE(sameVertex(got, expected, corners[c]))
                << "corner " << c << ": (" << got.vertices.x << ", " << got.vertices.y << ", " << got.vertices.z
                << ") against (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, SpriteFastPathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

using CullingTest = testsupport::SceneTest;

// What culling reads of the director is kept for one render: a window of
// another size counts from the next render on.
TEST_F(CullingTest, FollowsTheWindowFromOneRenderToTheNext) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 20, 20));
    sprite->setPosition(1000, 300);
    scene_->addChild(sprite);

    render();
    // At 1280 wide the sprite is 360 from the middle, and 360 - 10 is below 640. At 800 wide it is
    // 600 away, and 590 is not below 400.
    EXPECT_TRUE(sprite->isInsideBounds());
    view_->setDesignResolutionSize(800, 600, ResolutionPolicy::EXACT_FIT);
    // One point up makes no difference to the outcome, but it changes the transform, so the second
    // render has a new matrix to judge.
    sprite->setPosition(1000, 301);
    render();
    EXPECT_FALSE(sprite->isInsideBounds());
    // The size is put back, so the view is not left at the smaller one.
    view_->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
}

// A leaf's visit lends its matrix to the director's model-view stack; a node
// with children pushes a copy. Whatever the draw does with the stack, both
// must look the same to it and leave the same stack behind.
class StackUser : public Node {
public:
    static StackUser* create(std::function<void(Director*)> use) {
        auto* n = new StackUser(std::move(use));
        n->init();
        n->autorelease();
        return n;
    }
    // The matrix passed in is ignored on purpose: the callback looks at the director's stack,
    // which is what the two kinds of visit must agree on.
    void draw(Renderer*, const Mat4&, uint32_t) override { use_(Director::getInstance()); }

private:
    explicit StackUser(std::function<void(Director*)> use) : use_(std::move(use)) {}
    std::function<void(Director*)> use_;
};

TEST(ModelViewLendingTest, LeafAndParentVisitsLookTheSameToTheStack) {
    using T = MATRIX_STACK_TYPE;
    // A constant initialised with a constant expression can be read inside the lambdas below
    // without being captured.
    const T mv = T::MATRIX_STACK_MODELVIEW;
    // The two matrices differ in separate elements, 12 and 13, so a recorded matrix shows which of
    // them went into it.
    Mat4 shift;
    shift.m[12] = 3.0f;
    Mat4 parentMatrix;
    parentMatrix.m[13] = 11.0f;

    struct Use {
        const char* name;
        std::function<void(Director*, std::vector<Mat4>*)> run;
    };
    const std::vector<Use> uses = {
        {"Reads", [](Director* d, std::vector<Mat4>* seen) { seen->push_back(d->getMatrix(mv)); }},
        {"PushesMultipliesPops",
         [shift](Director* d, std::vector<Mat4>* seen) {
             d->pushMatrix(mv);
             d->multiplyMatrix(mv, shift);
             seen->push_back(d->getMatrix(mv));
             d->popMatrix(mv);
             seen->push_back(d->getMatrix(mv));
         }},
        {"LoadsWithoutPush",
         [shift](Director* d, std::vector<Mat4>* seen) {
             d->loadMatrix(mv, shift);
             seen->push_back(d->getMatrix(mv));
         }},
        {"PopsOnceTooOften",
         [](Director* d, std::vector<Mat4>* seen) {
             // This takes off the entry that belongs to the visit itself, so the draw then sees
             // what lies below it. A lent matrix must give the same picture as a pushed one.
             d->popMatrix(mv);
             seen->push_back(d->getMatrix(mv));
         }},
        {"VisitsAnotherLeaf",
         [](Director* d, std::vector<Mat4>* seen) {
             Node* other = StackUser::create([seen](Director* dd) { seen->push_back(dd->getMatrix(mv)); });
             other->setPosition(7, 7);
             // A second leaf is visited in the middle of the first one's draw, so lending has to
             // nest, and the outer matrix has to be back on top afterwards.
             other->visit(nullptr, d->getMatrix(mv), 1);
             seen->push_back(d->getMatrix(mv));
         }},
    };

    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        // Index 0 records the run as a leaf, index 1 the run with a child.
        std::vector<Mat4> seen[2];
        std::vector<Mat4> after[2];
        for (int withChild = 0; withChild < 2; ++withChild) {
            Director* director = Director::getInstance();
            // Some uses leave the stack changed, so each run starts from a fresh one.
            director->resetMatrixStack();
            director->pushMatrix(mv);
            director->loadMatrix(mv, parentMatrix);
            StackUser* node = StackUser::create([&, withChild](Director* d) { use.run(d, &seen[withChild]); });
            node->setPosition(5, 6);
            if (withChild) {
                Node* hidden = Node::create();
                // A child is enough to make the node take the path of a parent; being hidden, it
                // adds nothing to the drawing.
                hidden->setVisible(false);
                node->addChild(hidden);
            }
            node->visit(nullptr, parentMatrix, 1);
            after[withChild].push_back(director->getMatrix(mv));
            // Looking at the top and then at the entry below it also catches a visit that leaves
            // one entry too many or too few.
            director->popMatrix(mv);
            after[withChild].push_back(director->getMatrix(mv));
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(after[0], after[1]);
        // Two empty records would compare as equal, so this makes sure that the draw ran at all.
        ASSERT_FALSE(seen[0].empty());
    }
    Director::getInstance()->resetMatrixStack();
    // This test has no fixture to clear up after it, so the autoreleased nodes are let go here.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace engine
