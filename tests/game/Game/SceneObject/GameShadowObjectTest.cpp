#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "game/Game/SceneObject/GameShadowObject.h"
#include "tests/game/Game/SceneObject/BulletTestSupport.h"

namespace tw::test {
namespace {

class GameShadowObjectTest : public BulletTest {
protected:
    // A fighter of animation 1 standing on a frame without attributes,
    // aiming at group 1.
    SceneObject* owner(engine::Vec2 at = {100, 500}) {
        SceneObject* o = object(SceneObject::create()).at(at).animation(1).group(0);
        o->getAniPlayer()->setAction(BulletAnimation::kEnd);
        o->setTargetGroups({1});
        o->setObjPropertyValue(SceneObject::kHit, 20000);
        return o;
    }
    GameShadowObject* image(GameObject* of, int32_t liveTime, int32_t delay = GameShadowObject::kDefaultDelay) {
        GameShadowObject* s = GameShadowObject::create();
        s->initAfterCreate();
        s->initWithOwner(of, liveTime, delay);
        root_->addChild(s);
        return s;
    }
};

// Delay 6: the owner's place of six ticks before, from tick 7 on; an attack
// frame the owner starts on tick 3 strikes on tick 9; live time 10 queues
// the removal on tick 11.
TEST_F(GameShadowObjectTest, ReplaysSixTicksLateStrikesAndEnds) {
    SceneObject* o = owner();
    SceneObject* target = victim({130, 500});
    GameShadowObject* s = image(o, 10);
    EXPECT_EQ(s->objCategory(), GameObject::kCategoryAfterImage);
    EXPECT_EQ(s->getObjPropertyValue(SceneObject::kHit), 20000) << "the owner's properties";
    EXPECT_EQ(s->getAniPlayer()->getOpacity(), 120);
    EXPECT_EQ(s->getAniPlayer()->getColor(), engine::Color3B(0, 0, 0));
    for (int t = 1; t <= 11; ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        moveTo(o, {100.0f + 10 * t, 500});
        o->getAniPlayer()->setAction(t == 3 ? BulletAnimation::kReact : BulletAnimation::kEnd);
        s->doLogic();
        if (t <= 6) EXPECT_EQ(s->mapPos(), engine::Vec2(0, 0)) << "nothing shown yet";
        else EXPECT_EQ(s->mapPos(), engine::Vec2(100.0f + 10 * (t - 6), 500));
        EXPECT_EQ(target->getCurAIMachine().getCurGroupName(), t >= 9 ? "hurt1" : "stand");
        EXPECT_EQ(s->isRemovalPosted(), t >= 11);
    }
    EXPECT_EQ(s->getLocalZOrder(), 499) << "behind whoever stands on its spot";
    runPosted();
    EXPECT_EQ(s->getParent(), nullptr);
}

// The after-image misses as the fighters do: by the copied hit rating
// against the dodge, but never an airborne target.
TEST_F(GameShadowObjectTest, MissesAsAFighterDoesAndNeverAnAirborneTarget) {
    for (bool airborne : {false, true}) {
        SCOPED_TRACE(airborne ? "airborne target" : "target on the ground");
        SceneObject* o = owner({130, 500});
        o->setObjPropertyValue(SceneObject::kHit, 0);  // every roll misses
        o->setObjPropertyValue(SceneObject::kAttack, 100);
        o->setObjPropertyValue(SceneObject::kLevel, 1);
        o->setObjPropertyValue(SceneObject::kPower, 0);
        o->setObjPropertyValue(SceneObject::kCritical, -1);
        SceneObject* target = victim({130, 500});
        target->setFloating(airborne);
        GameShadowObject* s = image(o, 10, 1);
        o->getAniPlayer()->setAction(BulletAnimation::kFlight);
        s->doLogic();
        o->getAniPlayer()->setAction(BulletAnimation::kEnd);
        s->doLogic();  // replays the attack frame
        EXPECT_EQ(hpOf(target) < 100000, airborne);
        EXPECT_EQ(target->getCurAIMachine().getCurGroupName(), "stand") << "no miss mark, no hurt in the air";
    }
}

// A strike that makes the hero react is a hurt as a fighter's own hit is:
// the running skill ends and every slot's follow-up window closes.
TEST_F(GameShadowObjectTest, AStrikeOnTheHeroEndsItsSkillAndClosesItsFollowUps) {
    const OpenFollowUps windows;
    SceneObject* o = owner({130, 500});
    SceneObject* hero = fighter(kHero, {130, 500}, 0);
    hero->setGroupID(1);
    hero->setCurSkill(std::make_shared<Skill>());
    hero->setSkillRunning(true);
    GameShadowObject* s = image(o, 10, 1);
    o->getAniPlayer()->setAction(BulletAnimation::kReact);
    s->doLogic();
    o->getAniPlayer()->setAction(BulletAnimation::kEnd);
    s->doLogic();  // replays the reaction frame
    EXPECT_EQ(hero->getCurAIMachine().getCurGroupName(), "hurt1");
    EXPECT_FALSE(hero->isSkillRunning());
    EXPECT_EQ(hero->curSkill(), nullptr);
    EXPECT_EQ(OpenFollowUps::state(), "closed");
}

// The owner leaves the level: the after-image records nothing more and ends.
TEST_F(GameShadowObjectTest, EndsWhenItsOwnerIsGone) {
    SceneObject* o = owner();
    engine::RefPtr<GameShadowObject> s(image(o, 50));
    s->doLogic();
    s->doLogic();
    engine::WeakRef<SceneObject> gone(o);
    manager().removeObject(o);
    step();
    ASSERT_EQ(gone.get(), nullptr);
    EXPECT_EQ(s->getOwner(), nullptr);
    s->doLogic();
    EXPECT_TRUE(s->isRemovalPosted()) << "its next tick ends it, long before its live time";
    runPosted();
    EXPECT_EQ(s->getParent(), nullptr);
}

}  // namespace
}  // namespace tw::test
