// The on-screen joystick through injected touches, on the game's 0.025 s
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIJoyStick.h"
#include "game/Component/UI/UIManageLayer.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

// Checks how touches turn into an angle, a distance ratio, a clamped target and the three
// callbacks of the stick. The fixture builds a stack with one screen on it, and makeStick hangs a
// stick in that screen, because the stick's focus and visibility follow its parent. Touches go in
// through the kit's helpers, while time passes by frames; waits count the stick's own ticks, which
// double taps are measured in. Results that are posted, such as the press callback, need one more
// frame before they can be checked.
const Vec2 kHome(200, 200);
// The reach of the stick around its centre: a pull of 20 gives the ratio 0.2, and a pull of 100 or
// more gives 1.
constexpr float kRadius = 100;

class UIJoyStickTest : public UITest {
protected:
    UIJoyStickTest() {
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
        hud = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(hud);
    }
    UIJoyStick* makeStick(bool follow, bool multiTouch) {
        UIJoyStick* s = UIJoyStick::create(kHome, sprite(0, 0, 20, 20, engine::Color4B(255, 0, 0, 255)),
                                           sprite(0, 0, 60, 60, engine::Color4B(0, 0, 255, 255)), follow, multiTouch,
                                           kRadius);
        hud->addChild(s);
        // The callbacks count into the fixture, so the totals run on across sticks made in one
        // test unless the test resets them.
        s->setMoveCallback([this] { ++moves; });
        s->setReleaseCallback([this] { ++releases; });
        s->setPressCallback([this] { ++presses; });
        return s;
    }
    // Frames until the stick has ticked `ticks` times in all.
    void untilTick(UIJoyStick* s, int ticks) {
        // The guard ends the loop after 1000 frames if the stick stops ticking. The check after it
        // also fails when the stick is already past the wanted tick, so a test cannot wait for a
        // tick that has gone by.
        for (int guard = 0; s->getTickCount() < ticks && guard < 1000; ++guard) frames(1);
        ASSERT_EQ(s->getTickCount(), ticks);
    }

    // Frames until the parent watch has switched the stick (a hang guard
    // only: it runs every other frame).
    void untilEnabled(UIJoyStick* s, bool enabled) {
        for (int guard = 0; s->isStickEnabled() != enabled && guard < 100; ++guard) frames(1);
        ASSERT_EQ(s->isStickEnabled(), enabled);
    }

    TWUIManageLayer* stack = nullptr;
    TWUILayer* hud = nullptr;
    int moves = 0, releases = 0, presses = 0;
};

// One drag position and what the stick must report for it. Angles count from straight up, positive
// to the right.
struct Push {
    const char* name;
    Vec2 to;
    float angle;
    float ratio;
    Vec2 target;
};

TEST_F(UIJoyStickTest, AngleRatioAndTheRim) {
    UIJoyStick* stick = makeStick(false, true);
    // Degrees as the stick gives them: divided by 3.14, not pi.
    auto deg = [](double d) { return static_cast<float>(d * 3.14159265358979 / 3.14); };
    const float down = deg(180);
    // The offset on each axis for a 45 degree pull at the rim: 100 / 1.414 = 70.71, so a drag to
    // (600, 600) is held at (270.71, 270.71).
    const float diagonal = kRadius / std::sqrt(2.0f);
    const Push table[] = {
        {"right", {300, 200}, deg(90), 1.0f, {300, 200}},
        {"left", {150, 200}, deg(-90), 0.5f, {150, 200}},
        {"up", {200, 220}, 0.0f, 0.2f, {200, 220}},
        {"down", {200, 120}, down, 0.8f, {200, 120}},
        {"past the rim", {500, 200}, deg(90), 1.0f, {300, 200}},
        {"past the rim, diagonal", {600, 600}, deg(45), 1.0f, {200 + diagonal, 200 + diagonal}},
    };
    // The same touch id, 5, runs through the moves and the lift, so they belong to one drag.
    touchDown(kHome, 5);
    EXPECT_TRUE(stick->isTouching());
    for (const Push& p : table) {
        touchMove(p.to, 5);
        // Straight down is where the angle jumps between plus and minus 180, so the sign is
        // dropped for this row. The exact float comparison works because the table holds the very
        // same value.
        if (p.angle == down)
            EXPECT_NEAR(std::fabs(stick->getAngle()), down, 1e-3) << p.name;  // +180.09 or -180.09
        else
            EXPECT_NEAR(stick->getAngle(), p.angle, 1e-3) << p.name;
        EXPECT_NEAR(stick->getDistanceRatio(), p.ratio, 1e-5) << p.name;
        EXPECT_NEAR(stick->getTarget().x, p.target.x, 1e-3) << p.name;
        EXPECT_NEAR(stick->getTarget().y, p.target.y, 1e-3) << p.name;
    }
    EXPECT_NEAR(down, 180.09f, 0.01f);
    EXPECT_GT(delayedCallbackClears_, 0) << "a drag stops an automatic walk";

    // The knob eases half-way to the target every tick.
    const Vec2 knob = stick->getKnob()->getPosition();
    // Exactly one tick must pass after the knob is read: a knob at x 200 with the target at 270.71
    // goes to 235.36, and a second tick would halve the rest again.
    const int t = stick->getTickCount();
    untilTick(stick, t + 1);
    EXPECT_NEAR(stick->getKnob()->getPosition().x, knob.x + (stick->getTarget().x - knob.x) / 2, 1e-3);
    EXPECT_GE(moves, 1) << "the move callback runs every tick of a hold";

    touchUp(Vec2(600, 600), 5);
    // In multi-touch mode the release callback runs inside the touch itself, so no frame is needed
    // here.
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(stick->isTouching());
    EXPECT_EQ(stick->getAngle(), 0.0f);
    EXPECT_EQ(stick->getDistanceRatio(), 0.0f);
}

TEST_F(UIJoyStickTest, DoubleTapWithin24TicksAndNotAt25) {
    // Touches at tick 0 open no window.
    UIJoyStick* first = makeStick(false, true);
    tap(kHome);
    tap(kHome);
    frames(1);
    EXPECT_EQ(presses, 0);
    // Taken away so that it cannot answer the taps meant for the next stick.
    first->removeFromParent();

    // The window opens at tick 1, so the second tap comes at tick 25, which still fires, or at
    // tick 26, which does not.
    for (int gap : {24, 25}) {
        presses = 0;
        UIJoyStick* stick = makeStick(false, true);
        // A touch at tick 0 would open no window, so the new stick has to tick once first.
        untilTick(stick, 1);
        tap(kHome);  // opens the window at tick 1
        untilTick(stick, 1 + gap);
        tap(kHome);
        EXPECT_EQ(presses, 0) << "posted, not run inside the touch";
        frames(1);
        EXPECT_EQ(presses, gap == 24 ? 1 : 0) << "gap " << gap;
        if (gap == 25) {
            // That tap only closed the window: two more are needed.
            tap(kHome);
            untilTick(stick, stick->getTickCount() + 1);
            tap(kHome);
            frames(1);
            EXPECT_EQ(presses, 1);
        }
        stick->removeFromParent();
    }
}

TEST_F(UIJoyStickTest, AHoldOf25TicksClosesTheWindow) {
    UIJoyStick* stick = makeStick(false, true);
    untilTick(stick, 1);
    touchDown(kHome);  // opens the window at tick 1
    untilTick(stick, 30);
    touchUp(kHome);
    tap(kHome);  // opens a new window instead of firing
    frames(1);
    EXPECT_EQ(presses, 0);
    untilTick(stick, 32);
    // This tap tells the two cases apart. Had the window from tick 1 survived the hold, the tap
    // after the lift would merely have closed it, and this one would open a new window with
    // presses still 0.
    tap(kHome);
    frames(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(UIJoyStickTest, LosingTheFocusMidDragReleasesTheStick) {
    UIJoyStick* stick = makeStick(false, true);
    touchDown(kHome, 3);
    touchMove(Vec2(260, 200), 3);
    // Two ticks of a real hold make the move count rise, so that its standing still later means
    // something.
    untilTick(stick, stick->getTickCount() + 2);
    ASSERT_GT(moves, 0);
    TWUILayer* dialog = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    stack->addUILayer(dialog);
    untilEnabled(stick, false);
    EXPECT_FALSE(stick->isTouching());
    EXPECT_EQ(stick->getTarget(), kHome);
    EXPECT_EQ(releases, 1);
    const int movesThen = moves;
    frames(6);
    EXPECT_EQ(moves, movesThen) << "no tick while another screen is on top";
    // The finger lifts after the stick has already let go by itself; that late end must not count
    // as a second release.
    touchUp(Vec2(260, 200), 3);
    EXPECT_EQ(releases, 1) << "released once";
    touchDown(kHome, 4);
    EXPECT_FALSE(stick->isTouching()) << "new touches are ignored";
    touchUp(kHome, 4);

    stack->removeUILayer(dialog);
    untilEnabled(stick, true);
    EXPECT_FALSE(stick->isTouching());
    // An id of -1 means that no finger is held: getting the focus back does not resume the old
    // drag.
    EXPECT_EQ(stick->getTouchId(), -1);
    touchDown(kHome, 6);
    EXPECT_TRUE(stick->isTouching());
    // A cancelled touch releases the stick too.
    touchCancel(kHome, 6);
    EXPECT_FALSE(stick->isTouching());
    EXPECT_EQ(releases, 2);

    // Hiding the screen switches the stick off as well.
    hud->setVisible(false);
    untilEnabled(stick, false);
}

TEST_F(UIJoyStickTest, FixedAndFollowModes) {
    UIJoyStick* fixed = makeStick(false, true);
    EXPECT_TRUE(fixed->isVisible());
    // The first in-area touch lies outside the circle: the whole event is
    // passed over, the second touch too.
    touchesDown({{1, Vec2(500, 500)}, {2, Vec2(210, 210)}});
    // (500, 500) is about 424 from the centre, far beyond the radius of 100, while (210, 210) is
    // about 14 away and would have been accepted alone.
    EXPECT_FALSE(fixed->isTouching());
    touchUp(Vec2(500, 500), 1);
    touchUp(Vec2(210, 210), 2);
    // Outside the left half: not looked at; the next touch is taken.
    touchesDown({{3, Vec2(900, 200)}, {4, Vec2(210, 210)}});
    EXPECT_TRUE(fixed->isTouching());
    EXPECT_LT(fixed->getTarget().distance(Vec2(210, 210)), 1e-3f);
    touchUp(Vec2(210, 210), 4);
    touchUp(Vec2(900, 200), 3);
    fixed->removeFromParent();

    UIJoyStick* follow = makeStick(true, true);
    EXPECT_FALSE(follow->isVisible());
    EXPECT_EQ(follow->getCentre(), Vec2::ZERO);
    touchDown(Vec2(500, 400), 7);
    EXPECT_TRUE(follow->isVisible());
    // This point is about 360 from the home position and would miss a fixed stick; in follow mode
    // the circle moves to the finger instead.
    EXPECT_EQ(follow->getCentre(), Vec2(500, 400));
    EXPECT_EQ(follow->getBack()->getPosition(), Vec2(500, 400));
    touchUp(Vec2(500, 400), 7);
    EXPECT_FALSE(follow->isVisible());
    follow->setJoyStickFollow(false);
    EXPECT_TRUE(follow->isVisible());
    EXPECT_EQ(follow->getCentre(), kHome);
    EXPECT_EQ(follow->getBack()->getPosition(), kHome);
}

TEST_F(UIJoyStickTest, SingleTouchModeSwallowsAndPostsTheRelease) {
    UIJoyStick* stick = makeStick(false, false);
    std::vector<std::string> below;
    touchDown(Vec2(400, 200));  // outside the circle: not claimed
    EXPECT_FALSE(stick->isTouching());
    touchUp(Vec2(400, 200));
    touchDown(Vec2(220, 200));
    EXPECT_TRUE(stick->isTouching());
    // The pull is 150 straight down, so the target is held at 100 below the centre, (200, 100).
    touchMove(Vec2(200, 50));
    EXPECT_EQ(stick->getTarget(), Vec2(200, 100));
    touchUp(Vec2(200, 50));
    EXPECT_FALSE(stick->isTouching());
    EXPECT_EQ(releases, 0) << "posted";
    frames(1);
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace tw::uitest
