#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/Bullet.h"
#include "tests/game/Game/SceneObject/BulletTestSupport.h"

namespace tw::test {
namespace {

using Rows = BulletRows;

// The signed turn from one heading to another, in (-180, 180].
int turn(int from, int to) { return ((to - from) % 360 + 540) % 360 - 180; }

TEST_F(BulletTest, RowsWithoutAnAnimationAreRefusedAndMissingStatesSkipped) {
    SceneObject* owner = shooter();
    const size_t before = manager().getActorObjects().size();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Bullet::create(Rows::kNoAnimation), nullptr);
    EXPECT_EQ(fire(Rows::kUnloaded, owner), nullptr) << "its animation is not loaded";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("bullet row 5 "), std::string::npos) << log;
    EXPECT_NE(log.find("bullet row 10:"), std::string::npos) << log;
    EXPECT_EQ(manager().getActorObjects().size(), before) << "neither joins the level";

    Bullet* launched = fire(Rows::kStraight, owner);
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(launched->getState(), Bullet::kLaunch);
    EXPECT_TRUE(listed(launched));
    EXPECT_EQ(launched->getParent(), root_);
    Bullet* flying = fire(Rows::kHoming, owner);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->getState(), Bullet::kFlight) << "no launch animation: straight into flight";
    EXPECT_EQ(flying->getAniPlayer()->curAction(), BulletAnimation::kFlight);
}

// The direction angle follows the facing of the owner; the first step goes
// that way at the row's speed.
TEST_F(BulletTest, DirectionAngleIsMirroredToTheOwnersFacing) {
    struct Case {
        int row;
        bool left;
        float angle;
    } cases[] = {
        {Rows::kAt30, true, 150},   {Rows::kAt30, false, 30},   {Rows::kAt150, false, 30},
        {Rows::kAt150, true, 150},  {Rows::kAt120, true, 120},  {Rows::kAt120, false, 60},
    };
    SceneObject* owner = shooter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.left ? " facing left" : " facing right"));
        owner->setFaceDirection(c.left ? 0 : 1);
        Bullet* b = fire(c.row, owner);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getDirectionAngle(), c.angle);
        const engine::Vec2 from = b->mapPos();
        tick(b);
        const engine::Vec2 step = b->mapPos() - from;
        const float r = c.angle * 0.017453292f;
        EXPECT_NEAR(step.x, 5 * std::cos(r), 1e-4);
        EXPECT_NEAR(step.y, -5 * std::sin(r), 1e-4);
        EXPECT_EQ(b->getAniPlayer()->isFlipX(), c.left);
    }
}

// Thrown up at 5 with gravity 0.5 from the middle of the owner's 80-high
// body: it climbs 22.5 more, its shadow's top height is that plus 50, and
// it ends when it reaches the ground.
TEST_F(BulletTest, BallisticBulletClimbsToItsTopHeightAndEndsOnTheGround) {
    Bullet* b = fire(Rows::kBallistic, shooter());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->getHeight(), -40);
    EXPECT_FLOAT_EQ(b->getTopHeight(), 40 + (4.5f + 4 + 3.5f + 3 + 2.5f + 2 + 1.5f + 1 + 0.5f + 0) + 50);
    ASSERT_NE(b->getShadow(), nullptr);
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleX(), -40 / b->getTopHeight() + 1);

    float highest = 0;
    int ticks = 0;
    while (b->getState() == Bullet::kFlight && ticks < 100) {
        tick(b);
        highest = std::min(highest, b->getHeight());
        ++ticks;
    }
    EXPECT_FLOAT_EQ(highest, -62.5f);
    // Height after n ticks: -40 - 5n + n(n + 1) / 4; above 0 first at n = 26.
    EXPECT_EQ(ticks, 26);
    EXPECT_EQ(b->getState(), Bullet::kEnd);
    EXPECT_EQ(b->getHeight(), 0);
}

// A homing bullet turns onto a target a few degrees off, 5 to 10 degrees
// towards one further off, the shorter way round.
TEST_F(BulletTest, HomingBulletTurnsTowardsItsTarget) {
    struct Case {
        const char* name;
        int offset;
        int least, most;  // the turn in degrees
    } cases[] = {
        {"3 degrees off: onto it", 3, 2, 3},
        {"90 degrees off: towards it", 90, 5, 10},
        {"200 degrees off: the other way, which is shorter", 200, -10, -5},
    };
    SceneObject* owner = shooter();
    GameObject* previous = nullptr;
    for (uint32_t seed : {3u, 11u, 12u, 40u}) {
        engine::RandomHelper::seed(seed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            Bullet* b = fire(Rows::kHoming, owner);
            ASSERT_NE(b, nullptr);
            const int h0 = b->getHeading();
            EXPECT_TRUE(h0 <= 90 || h0 >= 270) << h0 << ": drawn around the owner's facing, within 0 to 359";
            const float a = float(h0 + c.offset) * 0.017453292f;
            if (previous) previous->setGroupID(5);
            previous = object().at(b->mapPos() + engine::Vec2(300 * std::cos(a), -300 * std::sin(a))).group(1);
            tick(b);
            const int t = turn(h0, b->getHeading());
            EXPECT_GE(t, c.least);
            EXPECT_LE(t, c.most);
            EXPECT_TRUE(b->getHeading() >= 0 && b->getHeading() < 360) << b->getHeading();
        }
    }
}

TEST_F(BulletTest, HomingBulletWithoutATargetKeepsItsHeading) {
    Bullet* b = fire(Rows::kHoming, shooter());
    ASSERT_NE(b, nullptr);
    object().at({900, 500}).group(0);  // not of its target group
    const int h0 = b->getHeading();
    const engine::Vec2 from = b->mapPos();
    tick(b, 5);
    EXPECT_EQ(b->getHeading(), h0);
    const float r = float(h0) * 0.017453292f;
    EXPECT_NEAR(b->mapPos().x - from.x, 25 * std::cos(r), 1e-3);
    EXPECT_NEAR(b->mapPos().y - from.y, -25 * std::sin(r), 1e-3);
}

TEST_F(BulletTest, HitIntervalThreeTestsEveryThirdAttackFrame) {
    SceneObject* target = victim();
    Bullet* b = fire(Rows::kEvery3rd, shooter());
    ASSERT_NE(b, nullptr);
    std::vector<int> hits;
    int hp = hpOf(target);
    for (int t = 1; t <= 9; ++t) {
        tick(b);
        if (hpOf(target) < hp) hits.push_back(t);
        hp = hpOf(target);
    }
    EXPECT_EQ(hits, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(b->getState(), Bullet::kFlight) << "it passes through";
}

// Life mode 1 with 20 frames: the end on the 21st flight frame; the end
// animation then runs out and the bullet leaves the level.
TEST_F(BulletTest, LivedBulletEndsOnItsTwentyFirstFlightFrameAndLeaves) {
    engine::RefPtr<Bullet> b(fire(Rows::kLived, shooter()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getShadow(), nullptr) << "its row has no shadow";
    tick(b.get(), 20);
    EXPECT_EQ(b->getState(), Bullet::kFlight);
    tick(b.get());
    EXPECT_EQ(b->getState(), Bullet::kEnd);
    int frames = 0;
    while (listed(b.get()) && frames < 10) {
        step();
        ++frames;
    }
    EXPECT_FALSE(listed(b.get()));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_LE(frames, 4) << "two end frames, then its removal at the next update";
}

// A key frame of the bullet steps it, shakes the screen and slows the game;
// a slow motion set by a frame event leaves the bullets' own speed alone.
TEST_F(BulletTest, FrameEventsStepShakeAndSlowTheGame) {
    SceneObject* owner = shooter();
    owner->setFaceDirection(0);
    Bullet* b = fire(Rows::kEvents, owner);
    ASSERT_NE(b, nullptr);
    const engine::Vec2 from = b->mapPos();
    tick(b);
    EXPECT_EQ(b->mapPos() - from, engine::Vec2(-7, 0)) << "the step, mirrored for a bullet facing left";
    ASSERT_EQ(world_.shakes.size(), 1u);
    EXPECT_EQ(world_.shakes[0], (std::array<int32_t, 3>{3, 2, 5}));
    EXPECT_FLOAT_EQ(world_.moveScale, 0.5f);
    EXPECT_EQ(world_.slowMode, 1);
    tick(b);
    EXPECT_FALSE(b->getAniPlayer()->ownSpeedEnabled_) << "fixed by the frame event";
    world_.slowMode = 0;
    tick(b);
    EXPECT_TRUE(b->getAniPlayer()->ownSpeedEnabled_);
    EXPECT_FLOAT_EQ(b->getAniPlayer()->getSpeed(), 0.5f) << "the game's time factor";
}

// A single-target bullet gives the hurt reaction to the first object of a
// test; later ones count as hit but get no key-frame logic at all.
TEST_F(BulletTest, SingleTargetBulletHurtsOnlyItsFirstTarget) {
    SceneObject* first = victim();
    SceneObject* second = victim();
    Bullet* b = fire(Rows::kSingle, shooter());
    ASSERT_NE(b, nullptr);
    tick(b);
    EXPECT_EQ(first->getCurAIMachine().getCurGroupName(), "hurt1");
    EXPECT_EQ(second->getCurAIMachine().getCurGroupName(), "stand");
    EXPECT_LT(hpOf(first), 100000);
    EXPECT_EQ(hpOf(second), 100000) << "hit without its key-frame logic";
}

}  // namespace
}  // namespace tw::test
