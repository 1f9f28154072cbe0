#include "game/Game/SceneObject/SoulBullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "tests/game/Game/SceneObject/SoulTestSupport.h"

namespace tw::test {
namespace {

constexpr int kEnergy = 12;

// Orbs released by a killed fighter of group 7 at (600, 500); the hero, of
// group 0 (the orb rows' target group), stands wherever a test puts it.
class SoulBulletTest : public SoulTest {
protected:
    SoulBulletTest() {
        owner_ = object().at({600, 500}).group(7).shown();
        owner_->setObjPropertyValue(SoulBullet::kEnergyProperty, kEnergy);
    }
    ~SoulBulletTest() override { engine::RandomHelper::seed(1); }

    SoulBullet* launch(uint32_t seed, int row = kOrbRow) {
        engine::RandomHelper::seed(seed);
        SoulBullet* orb = SoulBullet::create(static_cast<uint32_t>(row));
        orb->initObjectData(owner_);
        return orb;
    }
    // The first action ends: the orb flies from its next tick.
    static void startFlight(SoulBullet* orb) {
        finishAction(orb);
        orb->doLogic();
        ASSERT_EQ(orb->getState(), 1);
    }
    bool listed(GameObject* o) const {
        const auto& list = manager().getActorObjects();
        return std::find(list.begin(), list.end(), o) != list.end();
    }
    // Scheduler steps: the posted joins and leaves, and the repeating check.
    static void settle() {
        for (int k = 0; k < 4; ++k) engine::Director::getInstance()->getScheduler()->update(0.025f);
    }

    GameObject* owner_ = nullptr;
};

TEST_F(SoulBulletTest, OrbStartsBesideItsOwnerWithTheRowsValues) {
    SoulBullet* orb = launch(3);
    EXPECT_EQ(orb->objCategory(), GameObject::kCategorySoulBullet);
    EXPECT_EQ(orb->getOwner(), owner_);
    EXPECT_EQ(mapPointOf(orb), mapPointOf(owner_));
    EXPECT_EQ(orb->getState(), 0);
    EXPECT_EQ(action(orb), 0) << "the first entry plays first";
    EXPECT_FLOAT_EQ(orb->getSpeed(), 8.0f);
    EXPECT_NEAR(orb->getHorizontalSpeed(), 8.0f * std::cos(30.0f * 3.14159265f / 180), 1e-4);
    EXPECT_FLOAT_EQ(orb->getVerticalSpeed(), 4.0f) << "|trunc(sin 30 x 8)|";
    EXPECT_EQ(orb->getDepthBand(), 40);
    // The owner's body box (-20, -80) to (30, 0): its middle 40 up.
    EXPECT_FLOAT_EQ(orb->getHeight(), -40.0f);
    // 40, then the tallest target's half body, 40, plus 50.
    EXPECT_FLOAT_EQ(orb->getHeightLimit(), 90.0f);
    ASSERT_NE(orb->getShadow(), nullptr);
    EXPECT_FLOAT_EQ(orb->getShadow()->getScale(), -40.0f / 90.0f + 1);
    EXPECT_EQ(orb->getObjPropertyValue(SoulBullet::kEnergyProperty), kEnergy);
    EXPECT_GE(orb->getHeading(), -90);
    EXPECT_LE(orb->getHeading(), 90);
    EXPECT_FALSE(listed(orb)) << "joins with the next scheduler step";
    runPosted();
    EXPECT_TRUE(listed(orb));

    finishAction(orb);
    orb->doLogic();
    EXPECT_EQ(orb->getState(), 1);
    EXPECT_EQ(action(orb), 1);
}

TEST_F(SoulBulletTest, DepthBandOfZeroMeansFifty) {
    EXPECT_EQ(launch(3, 2)->getDepthBand(), 50);
    EXPECT_EQ(launch(3, 1)->getDepthBand(), 40);
}

TEST_F(SoulBulletTest, StatePastTheEntriesIsAFatalCheck) {
    SoulBullet* orb = launch(3);
    EXPECT_DEATH(orb->setState(2), "state<static_cast<int>\\(aniGroupIDs_.size\\(\\)\\)");
}

TEST_F(SoulBulletTest, SmallTurnsAreTakenAtOnceAndLargeOnesStepTheShorterWay) {
    // A seed whose first heading leaves room on both sides.
    uint32_t seed = 1;
    int h0 = 0;
    for (;; ++seed) {
        engine::RandomHelper::seed(seed);
        h0 = static_cast<int>(Tools::randomFraction() * 181 - 90);
        if (h0 >= 60 && h0 <= 90) break;
    }
    engine::RandomHelper::seed(seed);
    Tools::randomFraction();
    const int step = static_cast<int>(Tools::randomFraction() * 6 + 25);
    ASSERT_GE(step, 25);
    ASSERT_LE(step, 30);

    struct Case {
        int delta;     // where the hero stands, from the orb's heading
        int expected;  // change of the heading
    };
    const Case cases[] = {
        {0, 0},   {10, 10},     {24, 24},      {-24, -24}, {25, step}, {60, step},
        {-50, -step}, {180, step}, {200, -step},  // beyond 180 the shorter way is back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        // The hero at the wanted heading, as the orb measures it (3.14).
        const float wanted = static_cast<float>(h0 + c.delta) + 0.5f;
        const float theta = (wanted - 90) * 3.14f / 180;
        const engine::Vec2 from = mapPointOf(owner_);
        moveTo(hero_, from - engine::Vec2(std::sin(theta), std::cos(theta)) * 300);
        SoulBullet* orb = launch(seed);
        ASSERT_EQ(orb->getHeading(), h0);
        startFlight(orb);
        orb->doLogic();
        EXPECT_EQ(orb->getHeading(), (h0 + c.expected + 360) % 360);
        // It moves along its new heading.
        const float rad = static_cast<float>(orb->getHeading()) * 3.14159265f / 180;
        EXPECT_NEAR(mapPointOf(orb).x - from.x, std::cos(rad) * orb->getHorizontalSpeed(), 1e-3);
        EXPECT_NEAR(mapPointOf(orb).y - from.y, -std::sin(rad) * orb->getHorizontalSpeed(), 1e-3);
        manager().removeObject(orb);
        runPosted();
    }
}

TEST_F(SoulBulletTest, HeightMovesByTheVerticalSpeedTowardsTheTarget) {
    moveTo(hero_, {900, 500});
    hero_->setHeightOffset(-70);  // airborne: its middle is 110 up
    SoulBullet* orb = launch(5);
    startFlight(orb);
    orb->doLogic();
    EXPECT_FLOAT_EQ(orb->getHeight(), -44.0f);
    hero_->setHeightOffset(-5);  // within 4 of the orb: taken at once
    orb->doLogic();
    EXPECT_FLOAT_EQ(orb->getHeight(), -45.0f);
}

TEST_F(SoulBulletTest, ArrivalCreditsOnlyAVisibleCompanionThatIsNotFull) {
    struct Case {
        int charge;
        bool visible;
        int after;
    };
    const Case cases[] = {
        {0, true, kEnergy},
        {kFullCharge - 1, true, kFullCharge - 1 + kEnergy},  // may pass the full charge
        {kFullCharge, true, kFullCharge},                     // already full
        {0, false, 0},                                        // merged or the hero dead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charge << (c.visible ? " shown" : " hidden"));
        SoulObject* soul = makeSoul(0);
        soul->addCharge(c.charge);
        soul->setVisible(c.visible);
        SoulBullet* orb = launch(9);
        runPosted();
        orb->setHidden(true);  // what touching the hero does
        settle();
        EXPECT_EQ(soul->getCharge(), c.after);
        EXPECT_FALSE(listed(orb));
        manager().removeObject(soul);
    }
}

TEST_F(SoulBulletTest, TouchingTheHeroHidesTheOrbAndItsArrivalFollows) {
    SoulObject* soul = makeSoul(0);
    moveTo(hero_, {640, 500});
    SoulBullet* orb = launch(11);
    runPosted();
    startFlight(orb);
    int steps = 0;
    while (orb->isVisible() && steps < 200) {
        orb->doLogic();
        ++steps;
    }
    ASSERT_FALSE(orb->isVisible()) << "never reached the hero";
    settle();
    EXPECT_EQ(soul->getCharge(), kEnergy);
    EXPECT_FALSE(listed(orb));
}

// An orb that has arrived is the next kill's orb, started as new: its
// state, entries, shadow and check, and its credit once more.
TEST_F(SoulBulletTest, AnArrivedOrbServesTheNextKillAsNew) {
    SoulObject* soul = makeSoul(0);
    SoulBullet* first = launch(9);
    runPosted();
    startFlight(first);
    first->setHidden(true);
    settle();
    ASSERT_EQ(soul->getCharge(), kEnergy);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    SoulBullet* next = launch(9);
    EXPECT_EQ(next, first) << "the arrived orb, kept";
    EXPECT_EQ(next->getState(), 0);
    EXPECT_EQ(next->getActionEntries().size(), 2u);
    EXPECT_EQ(next->getOwner(), owner_);
    EXPECT_TRUE(next->isVisible());
    ASSERT_NE(next->getShadow(), nullptr);
    EXPECT_EQ(next->getShadow()->getParent(), next);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1) << "the arrival check, once";
    runPosted();
    EXPECT_TRUE(listed(next));
    next->setHidden(true);
    settle();
    EXPECT_EQ(soul->getCharge(), 2 * kEnergy);
    EXPECT_FALSE(listed(next));
}

TEST_F(SoulBulletTest, OrbWhoseTargetsLeaveKeepsItsHeadingAndGoesOffTheMap) {
    SoulObject* soul = makeSoul(0);
    moveTo(hero_, {3000, 500});
    engine::RefPtr<SoulBullet> orb(launch(13));
    runPosted();
    startFlight(orb.get());
    orb->doLogic();
    const int heading = orb->getHeading();
    // The last target leaves mid-flight and is freed.
    manager().removeObject(hero_);
    world_.hero = nullptr;
    game().setHeroObject(nullptr);
    hero_ = nullptr;
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    int steps = 0;
    while (orb->isVisible() && steps < 5000) {
        orb->doLogic();
        EXPECT_EQ(orb->getHeading(), heading);
        ++steps;
    }
    EXPECT_FALSE(orb->isVisible()) << "left the map";
    settle();
    EXPECT_FALSE(listed(orb.get()));
    EXPECT_EQ(soul->getCharge(), 0) << "no credit";
}

TEST_F(SoulBulletTest, FigurelessOrbLeavesAtOnceWithoutCredit) {
    SoulObject* soul = makeSoul(0);
    SoulBullet* orb = launch(3, 0);
    EXPECT_EQ(orb->getAniPlayer(), nullptr);
    settle();
    EXPECT_FALSE(listed(orb));
    EXPECT_EQ(soul->getCharge(), 0);
}

}  // namespace
}  // namespace tw::test
