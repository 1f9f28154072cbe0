/*
 * Checks the actions that change a node's position, rotation, scale, opacity, colour and
 * visibility over time. Most tests start an action on the fixture's node and call update with a
 * chosen progress, which gives exact midpoints without a clock. Where frames matter, the steps
 * helper or a local ActionManager advances time instead, and the first frame then has progress 0.
 * Actions read their starting values in startWithTarget, so the node has to be set up before that
 * call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using namespace engine;

struct PropertyActionTest : ::testing::Test {
    Node* node = Node::create();
    // This reference keeps the node alive when a test empties the autorelease pool partway, as the
    // fade test does.
    void SetUp() override { node->retain(); }
    void TearDown() override {
        node->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Starts the action and steps it like the action manager, calling
    // `between` before every frame with that frame's index.
    template <typename F>
    void steps(Action* action, float dt, int frameCount, F between) {
        action->startWithTarget(node);
        for (int i = 0; i < frameCount; ++i) {
            between(i);
            action->step(dt);
        }
        // An action that has not finished is left unstopped, so a caller can pass fewer frames to
        // look at it midway.
        if (action->isDone()) action->stop();
    }
};

TEST_F(PropertyActionTest, MovesAddUpAndKeepOtherChanges) {
    node->setPosition(Vec2(10, 20));
    MoveBy* move = MoveBy::create(1.0f, Vec2(100, 0));
    // The game moves the node by (0, 50) halfway through.
    steps(move, 0.25f, 5, [&](int i) {
        // Frame 0 has progress 0, so before frame 3 the move stands at 0.5 and x = 60. The move
        // has to build on the changed position instead of writing its own path: y stays at 20 + 50
        // = 70 while x goes on to 110.
        if (i == 3) node->setPosition(node->getPosition() + Vec2(0, 50));
    });
    EXPECT_EQ(node->getPosition(), Vec2(110, 70));

    ActionManager manager;
    node->setPosition(Vec2(0, 0));
    manager.addAction(MoveBy::create(1.0f, Vec2(100, 0)), node, false);
    manager.addAction(MoveBy::create(0.5f, Vec2(0, 100)), node, false);
    // Six updates cover 1.25 s because the first counts as time 0, enough for both moves to
    // finish. Each adds its own part, so neither undoes the other.
    for (int i = 0; i < 6; ++i) manager.update(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    manager.removeAllActionsFromTarget(node);
}

TEST_F(PropertyActionTest, MoveToAndReverses) {
    node->setPosition(Vec2(10, 10));
    MoveTo* to = MoveTo::create(2.0f, Vec2(50, -30));
    // Taken before startWithTarget, when the distance to the goal is not yet known.
    MoveBy* early = to->reverse();
    to->startWithTarget(node);
    to->update(0.5f);
    // The delta is (50, -30) - (10, 10) = (40, -40), and half of it leads to (30, -10).
    EXPECT_EQ(node->getPosition(), Vec2(30, -10));
    to->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(50, -30));

    // Reversed before it ran: a move by nothing.
    early->startWithTarget(node);
    early->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(50, -30));
    // Reversed after it started: back by the computed delta.
    MoveBy* back = to->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_NE(dynamic_cast<MoveTo*>(to->clone()), nullptr);
}

TEST_F(PropertyActionTest, RotateToTurnsTheShorterWay) {
    struct Case {
        float from, to, halfway, end;
    };
    // The end is the start plus the shorter turn, not the requested angle: 350 to 10 stops at 370,
    // which points the same way as 10. Code that compares angles after a RotateTo must allow for
    // whole turns.
    const std::vector<Case> cases = {
        {350, 10, 360, 370},    // +20 after wrapping -340
        {-30, 200, -95, -160},  // 230 becomes -130
        {0, 90, 45, 90},
        {720, 90, 45, 90},      // start folded into (-360, 360)
        {-400, 0, -20, 0},      // -40 start, +40 turn
    };
    for (const Case& c : cases) {
        node->setRotation(c.from);
        RotateTo* rotate = RotateTo::create(1.0f, c.to);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.halfway) << c.from << " to " << c.to;
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.end) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.end) << c.from << " to " << c.to;
    }
    // There is no reverse for a RotateTo; callers get null.
    EXPECT_EQ(RotateTo::create(1, 5)->reverse(), nullptr);

    // Different skews turn separately.
    node->setRotationSkewX(10);
    node->setRotationSkewY(30);
    RotateTo* skewed = RotateTo::create(1.0f, 90);
    skewed->startWithTarget(node);
    // Half of each axis's own turn: 10 + 80 / 2 = 50 and 30 + 60 / 2 = 60.
    skewed->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 50);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 60);
}

TEST_F(PropertyActionTest, RotateByIn2DAnd3D) {
    node->setRotation(30);
    RotateBy* by = RotateBy::create(1.0f, 90);
    by->startWithTarget(node);
    by->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 120);
    RotateBy* back = by->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);

    node->setRotationSkewX(0);
    node->setRotationSkewY(0);
    RotateBy* skew = RotateBy::create(1.0f, 10, 20);
    skew->startWithTarget(node);
    skew->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 5);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 10);

    node->setRotation3D(Vec3(10, 20, 30));
    RotateBy* spin = RotateBy::create(2.0f, Vec3(90, 0, -30));
    spin->startWithTarget(node);
    spin->update(0.5f);
    EXPECT_EQ(node->getRotation3D(), Vec3(55, 20, 15));
    // Negates the full turn, not the half that was run. Starting from (55, 20, 15), it adds (-90,
    // 0, 30) and ends at (-35, 20, 45), past the first pose.
    RotateBy* unspin = spin->clone()->reverse();
    unspin->startWithTarget(node);
    unspin->update(1.0f);
    EXPECT_EQ(node->getRotation3D(), Vec3(-35, 20, 45));
}

TEST_F(PropertyActionTest, ScaleToSetsAllThreeAxes) {
    node->setScaleX(1);
    node->setScaleY(2);
    node->setScaleZ(3);
    // One factor serves the three axes, but each starts from its own scale: halfway to 5, they
    // stand at 3, 3.5 and 4.
    ScaleTo* scale = ScaleTo::create(1.0f, 5.0f);
    scale->startWithTarget(node);
    scale->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.5f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 4);
    scale->clone()->startWithTarget(node);
    EXPECT_EQ(scale->reverse(), nullptr);
}

TEST_F(PropertyActionTest, FadesConvertTowardZeroAndReversesReturn) {
    node->setOpacity(100);
    FadeIn* in = FadeIn::create(1.0f);
    in->startWithTarget(node);
    std::vector<int> seen;
    for (float t : {0.0f, 0.5f, 1.0f}) {
        in->update(t);
        seen.push_back(node->getOpacity());
    }
    // Halfway is 100 + 155 * 0.5 = 177.5, and the conversion to a byte drops the fraction.
    EXPECT_EQ(seen, (std::vector<int>{100, 177, 255}));

    // A fade-out and its reverse bring the node back where the fade-out began.
    node->setOpacity(200);
    FadeOut* out = FadeOut::create(1.0f);
    // The reverse is made before out has started, so the opacity of 200 cannot be stored in it
    // yet. It has to come from out later, when the sequence reaches back.
    auto* back = dynamic_cast<FadeIn*>(out->reverse());
    ASSERT_NE(back, nullptr);
    Sequence* both = Sequence::create(out, back, nullptr);
    ActionManager manager;
    manager.addAction(both, node, false);
    for (int i = 0; i < 6; ++i) {
        manager.update(0.5f);
        // After three updates one second of the two has passed: the fade-out is complete and the
        // way back has not begun to show.
        if (i == 2) {
            EXPECT_EQ(node->getOpacity(), 0);
        }
    }
    EXPECT_EQ(node->getOpacity(), 200);

    // The link survives even when nothing else holds the original fade.
    node->setOpacity(60);
    FadeIn* orphan = nullptr;
    {
        FadeOut* first = FadeOut::create(1.0f);
        first->startWithTarget(node);
        orphan = dynamic_cast<FadeIn*>(first->reverse());
        orphan->retain();
    }
    // Drops the pool's reference to first, leaving only the link from orphan. The opacity of 60
    // read when first started must still be reachable through it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    node->setOpacity(0);
    orphan->startWithTarget(node);
    orphan->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 60);
    orphan->release();

    FadeTo* to = FadeTo::create(1.0f, 10);
    EXPECT_EQ(to->reverse(), nullptr);
    EXPECT_NE(to->clone(), nullptr);
}

TEST_F(PropertyActionTest, OvershootWrapsOpacityAndColourBytes) {
    node->setOpacity(0);
    FadeTo* fade = FadeTo::create(1.0f, 255);
    fade->startWithTarget(node);
    // 280 / 255 aims at opacity 280, which wraps to 24. The small extra keeps float rounding from
    // landing just below 280, which would be cut to 279.
    fade->update(280.0f / 255.0f + 1e-5f);
    EXPECT_EQ(node->getOpacity(), 280 - 256);
    fade->update(-0.1f);
    // 255 * -0.1 = -25.5 is cut toward zero to -25, and as a byte that is 231.
    EXPECT_EQ(node->getOpacity(), static_cast<uint8_t>(-25));

    node->setColor(Color3B(0, 100, 255));
    TintTo* tint = TintTo::create(1.0f, 255, 0, 255);
    tint->startWithTarget(node);
    tint->update(0.5f);
    EXPECT_EQ(node->getColor(), Color3B(127, 50, 255));
    tint->update(1.0f);
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 255));
    EXPECT_EQ(tint->reverse(), nullptr);
}

TEST_F(PropertyActionTest, BlinkShowsInTheUpperHalfOfEachSliceAndRestores) {
    node->setVisible(true);
    // Two blinks in one run make slices of 0.5, each hidden up to 0.25 and shown after that.
    // Progress 0.7 lies 0.2 into the second slice and is hidden; 0.8 lies 0.3 into it and is
    // shown.
    Blink* blink = Blink::create(1.0f, 2);
    blink->startWithTarget(node);
    struct Case {
        float t;
        bool visible;
    };
    for (Case c : std::vector<Case>{{0.0f, false}, {0.2f, false}, {0.3f, true}, {0.45f, true}, {0.5f, false},
                                    {0.7f, false}, {0.8f, true}, {0.95f, true}}) {
        blink->update(c.t);
        EXPECT_EQ(node->isVisible(), c.visible) << c.t;
    }
    blink->stop();
    EXPECT_TRUE(node->isVisible());

    // No blinks: hidden for the whole run, restored at the stop; negative
    // counts are not stored.
    for (int times : {0, -3}) {
        node->setVisible(true);
        ActionManager manager;
        manager.addAction(Blink::create(1.0f, times), node, false);
        for (int i = 0; i < 4; ++i) {
            manager.update(0.25f);
            EXPECT_FALSE(node->isVisible()) << times;
        }
        // The four updates before this reach 0, 0.25, 0.5 and 0.75. This one completes the second,
        // so the manager stops the blink and the visibility from before the start returns.
        manager.update(0.25f);
        EXPECT_TRUE(node->isVisible()) << times;
    }
}

TEST_F(PropertyActionTest, EasedMovesFollowTheirCurves) {
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures and with exactly this
        // return type, hence the spelled-out return types in the table.
        ActionInterval* (*make)(ActionInterval*);
        float t, x;
    };
    const std::vector<Case> cases = {
        {"back in", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }, 0.42f, -10.0f},
        {"back out", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }, 0.58f, 110.0f},
        {"exponential in", [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); }, 1.0f,
         99.9f},
        {"exponential out", [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); }, 1.0f,
         100.0f},
    };
    for (const Case& c : cases) {
        node->setPosition(Vec2(0, 0));
        ActionInterval* eased = c.make(MoveBy::create(1.0f, Vec2(100, 0)));
        eased->startWithTarget(node);
        eased->update(c.t);
        // Over 100 points the curve value reads as a percentage: backIn(0.42) is about -0.1, so
        // the node backs up to -10 before it moves forward. The exponential ease in ends at 99.9,
        // not 100, because its curve stops at 0.999.
        EXPECT_NEAR(node->getPositionX(), c.x, 0.01f) << c.name;
    }
}

}  // namespace
