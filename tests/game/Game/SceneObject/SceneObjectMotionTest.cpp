#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "game/Component/Animation/AniPlayer.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {
namespace {

class FighterMotionTest : public FighterTest {
protected:
    FighterMotionTest() { loadFighterAI(); }
    SceneObject* grunt(engine::Vec2 at = {400, 500}) { return fighter(kMonster, FighterTestData::kGrunt, at, 0); }
};

// A launch with up -10 rises at 17 points a frame; every moving tick adds
// 0.5 and an acceleration that grows by 0.12.
TEST_F(FighterMotionTest, ALaunchRisesSlowsFallsBouncesAndLands) {
    SceneObject* o = grunt();
    o->launch(true, -10, 0);
    EXPECT_FLOAT_EQ(o->floatSpeedY(), -17);
    const float heights[] = {-17, -33.5f, -49.38f};
    const float speeds[] = {-16.5f, -15.88f, -15.14f};
    for (int k = 0; k < 3; ++k) {
        o->updateAirborne();
        EXPECT_NEAR(o->heightOffset(), heights[k], 1e-3) << "tick " << k + 1;
        EXPECT_NEAR(o->floatSpeedY(), speeds[k], 1e-3) << "tick " << k + 1;
    }
    int ticks = 3;
    while (o->heightOffset() <= 0 && ticks < 100) {
        o->updateAirborne();
        ++ticks;
    }
    EXPECT_EQ(ticks, 25) << "it reaches the ground on the 25th tick";
    EXPECT_NEAR(o->floatSpeedY(), 31.5f, 1e-3);
    o->updateAirborne();
    EXPECT_TRUE(o->isFloating()) << "31.5 is too fast: it bounces";
    EXPECT_EQ(o->actionID(), 3);
    while (o->isFloating() && ticks < 200) {
        o->updateAirborne();
        ++ticks;
    }
    EXPECT_FALSE(o->isFloating());
    EXPECT_EQ(group(o), "land");
    EXPECT_EQ(o->heightOffset(), 0);
}

TEST_F(FighterMotionTest, LandingBelowTwentyFiveBouncingFromIt) {
    struct Case {
        float speed;
        bool lands;
    } cases[] = {{25, false}, {-25, false}, {24.9f, true}, {-24.9f, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SceneObject* o = grunt();
        o->setFloating(true);
        o->setHeightOffset(0.5f);
        o->setFloatSpeedY(c.speed);
        o->setHitSpeedX(6);
        o->getAniPlayer()->frameDelayOffset_ = 1;  // held: only the landing step runs
        o->updateAirborne();
        EXPECT_EQ(o->isFloating(), !c.lands);
        EXPECT_EQ(group(o), c.lands ? "land" : "stand");
        EXPECT_FLOAT_EQ(o->floatSpeedY(), c.lands ? 0 : c.speed / -12);
        EXPECT_FLOAT_EQ(o->hitSpeedX(), c.lands ? 0 : 2);
    }
}

TEST_F(FighterMotionTest, TheMapEdgeSendsItBackAndShakesWhenFast) {
    struct Case {
        float side;
        bool shakes;
    } cases[] = {{-2, false}, {-2.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        SceneObject* o = grunt({30, 500});
        o->launch(true, -10, 0);
        const engine::Rect b = o->getBodyBox();
        moveTo(o, {30 - b.origin.x + 1, 500});  // the body's left edge at 1: the next step crosses 0
        o->setHitSpeedX(c.side);
        world_.shakes.clear();
        o->updateAirborne();
        EXPECT_FLOAT_EQ(o->hitSpeedX(), -c.side);
        EXPECT_EQ(world_.shakes.size(), c.shakes ? 1u : 0u);
        if (c.shakes) EXPECT_EQ(world_.shakes[0], (std::array<int32_t, 3>{4, 0, 4}));
    }
}

// In slow motion a launched fighter moves only on the ticks that start a
// frame; a held frame (hit-stop) stops it at any speed.
TEST_F(FighterMotionTest, SlowMotionAndHitStopGateTheFlight) {
    SceneObject* o = grunt();
    AniPlayer* p = o->getAniPlayer();
    o->launch(true, -10, 0);
    p->ownSpeedEnabled_ = true;
    p->ownSpeed_ = 0.5f;
    p->elapsed_ = 0.25f;
    o->updateAirborne();
    EXPECT_EQ(o->heightOffset(), 0) << "mid-frame";
    p->elapsed_ = 0;
    o->updateAirborne();
    EXPECT_FLOAT_EQ(o->heightOffset(), -17) << "a new frame";
    p->ownSpeedEnabled_ = false;
    p->frameDelayOffset_ = 2;
    o->updateAirborne();
    EXPECT_FLOAT_EQ(o->heightOffset(), -17) << "held frames";

    o->setJumping(true);
    o->setFloating(false);
    p->frameDelayOffset_ = 0;
    p->ownSpeedEnabled_ = true;
    o->updateAirborne();
    EXPECT_FLOAT_EQ(o->heightOffset(), -17) << "a jump does not move in slow motion";
}

// The death: "die1" once on the ground and not frozen, then drops and
// hiding when the die action has finished and is not held.
TEST_F(FighterMotionTest, DeathWaitsForTheGroundTheFreezeAndTheDieAction) {
    SceneObject* o = grunt();
    AniPlayer* p = o->getAniPlayer();
    o->setObjPropertyValue(SceneObject::kHP, -5);
    o->setFloating(true);
    o->checkDying();
    EXPECT_EQ(hp(o), 0);
    EXPECT_EQ(group(o), "stand") << "in the air";
    o->setFloating(false);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kFreeze), 0);
    o->checkDying();
    EXPECT_EQ(group(o), "stand") << "frozen";
    o->setBufferDatas({});
    o->checkDying();
    EXPECT_EQ(group(o), "die1");

    p->playFlags_ = 0;
    o->checkDeathEnd(false);
    EXPECT_TRUE(o->isVisible()) << "the die action plays";
    p->playFlags_ = AniPlayer::kFinished | AniPlayer::kFrozen;
    o->checkDeathEnd(false);
    EXPECT_TRUE(o->isVisible()) << "held";
    p->playFlags_ = AniPlayer::kFinished;
    o->checkDeathEnd(false);
    EXPECT_FALSE(o->isVisible());
}

// The first boss of two only leaves the list; the last one kills the ranks
// 0 and 1 and starts the level's end.
TEST_F(FighterMotionTest, TheLastBossWinsTheLevel) {
    LevelData level({{0, 0, 4}}, {actorWords(0, {100, 500}, {}, {{22, 2}}), actorWords(0, {200, 500}, {}, {{22, 2}}),
                                  actorWords(0, {300, 500}, {}, {{22, 0}}), actorWords(0, {400, 500}, {}, {{22, 1}}),
                                  actorWords(0, {500, 500}, {}, {{22, -1}})});
    std::vector<SceneObject*> f;
    for (uint32_t a = 0; a < 5; ++a) {
        SceneObject* o = SceneObject::create();
        o->setActorKind(kMonster);
        f.push_back(object(o).fromActor(a).at({100.0f * float(a + 1), 500}).shown().ai(0));
    }
    GameManager& game = GameManager::instance();
    EXPECT_TRUE(f[0]->isBoss());
    EXPECT_EQ(game.getBossCount(), 2);
    EXPECT_EQ(f[4]->getObjPropertyValue(SceneObject::kKnockBackImmunity), 0) << "rank -1";

    f[0]->setObjPropertyValue(SceneObject::kHP, 0);
    f[0]->checkDeathEnd(false);
    EXPECT_EQ(game.getBossCount(), 1);
    EXPECT_FALSE(game.isLevelEnded());
    EXPECT_EQ(hp(f[2]), 500);

    f[1]->setObjPropertyValue(SceneObject::kHP, 0);
    f[1]->checkDeathEnd(false);
    EXPECT_EQ(game.getBossCount(), 0);
    EXPECT_TRUE(game.isLevelEnded());
    EXPECT_EQ(hp(f[2]), 0);
    EXPECT_EQ(hp(f[3]), 0);
    EXPECT_EQ(hp(f[4]), 500) << "rank -1 lives on";
    game.startLevelEndEffect(false);
}

// A scene change puts the hero at its stored place facing the way it left;
// with no place stored (0, 0) it keeps its own place and facing.
TEST_F(FighterMotionTest, TheHeroEntersAtItsStoredPlaceFacingAsItLeft) {
    GameManager& game = GameManager::instance();
    SceneObject* leaving = hero({100, 500});
    leaving->setFaceDirection(0);
    game.setHeroObject(leaving);
    game.setNextScene(4, engine::Vec2(320, 400), 0);
    game.storeHeroStateOnLeave();

    SceneObject* entering = hero({100, 500});
    EXPECT_EQ(entering->mapPos(), engine::Vec2(320, 400));
    EXPECT_EQ(entering->faceDirection(), 0);
    ASSERT_NE(entering->getAniPlayer(), nullptr);
    EXPECT_TRUE(entering->getAniPlayer()->isFlipX());

    game.setNextScene(4, engine::Vec2(0, 0), 0);
    SceneObject* fresh = hero({100, 500});
    EXPECT_EQ(fresh->mapPos(), engine::Vec2(100, 500));
    EXPECT_EQ(fresh->faceDirection(), 1);
    game.setHeroObject(nullptr);
}

// 300 experience at level 1 (threshold 153) and 2 (266) but not 3 (395).
TEST_F(FighterMotionTest, ALevelPerTick) {
    SceneObject* h = hero({400, 500}, 0);
    GameManager& game = GameManager::instance();
    game.setHeroInfo(heroinfo::kExperience, 300);
    game.setHeroInfo(heroinfo::kSkillPoints, 0);
    // The hub's markers: skills lit, the award marker set from the rewards:
    // one is claimable from level 3, so the first level lights none and the
    // second lights it.
    RewardInfo reward;
    reward.condition = RewardInfo::eHeroLevel;
    reward.level = 3;
    GoodsManager::instance().getRewardInfos().push_back(reward);
    std::vector<std::string> lights;
    engine::RefPtr<engine::Node> hub = engine::Node::create();
    HubHooks hooks;
    hooks.setSkillLight = [&](bool on) { lights.push_back(on ? "skills on" : "skills off"); };
    hooks.setAwardLightVisible = [&](bool on) { lights.push_back(on ? "award on" : "award off"); };
    screenTable().hub.open(hub.get(), hooks);
    h->doCheckLevelUpLogic();
    EXPECT_EQ(lights, (std::vector<std::string>{"skills on", "award off"}));
    EXPECT_EQ(game.getHeroInfo(heroinfo::kLevel), 2);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kLevel), 2);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperienceThreshold), 266);
    h->doCheckLevelUpLogic();
    EXPECT_EQ(game.getHeroInfo(heroinfo::kLevel), 3);
    EXPECT_EQ(lights, (std::vector<std::string>{"skills on", "award off", "skills on", "award on"}));
    h->doCheckLevelUpLogic();
    EXPECT_EQ(game.getHeroInfo(heroinfo::kLevel), 3);
    EXPECT_EQ(lights.size(), 4u) << "no level, no markers";
    EXPECT_EQ(game.getHeroInfo(heroinfo::kSkillPoints), 2);
    h->setHeightOffset(-3);
    game.setHeroInfo(heroinfo::kExperience, 1000);
    h->doCheckLevelUpLogic();
    EXPECT_EQ(game.getHeroInfo(heroinfo::kLevel), 3) << "not in the air";
    runPosted();
}

// The hero lies in "die1" for 100 frames: one revive offer; it lives again
// and dies again: a second.
TEST_F(FighterMotionTest, TheHerosDeathIsHandledOncePerDeath) {
    SceneObject* h = hero({400, 500}, 0);
    h->setObjPropertyValue(SceneObject::kHP, 0);
    for (int k = 0; k < 100; ++k) {
        h->doLogic();
        h->getAniPlayer()->playFlags_ |= AniPlayer::kFinished;
    }
    EXPECT_EQ(group(h), "die1");
    EXPECT_TRUE(h->isVisible()) << "the hero is not hidden";
    EXPECT_EQ(world_.heroDeaths.size(), 1u);
    h->setObjPropertyValue(SceneObject::kHP, 50);
    h->getCurAIMachine().changeGroup("stand");
    h->doLogic();
    h->setObjPropertyValue(SceneObject::kHP, 0);
    for (int k = 0; k < 10; ++k) {
        h->doLogic();
        h->getAniPlayer()->playFlags_ |= AniPlayer::kFinished;
    }
    EXPECT_EQ(world_.heroDeaths.size(), 2u);
}

// While the world cannot take the death yet (a purchase runs), the dead
// hero asks again on every update until it is taken, then no more.
TEST_F(FighterMotionTest, ADeathPutOffIsAskedAgainUntilTaken) {
    SceneObject* h = hero({400, 500}, 0);
    h->setObjPropertyValue(SceneObject::kHP, 0);
    world_.deathPutOff = true;
    auto lie = [h](int frames) {
        for (int k = 0; k < frames; ++k) {
            h->doLogic();
            h->getAniPlayer()->playFlags_ |= AniPlayer::kFinished;
        }
    };
    lie(10);
    const size_t asked = world_.heroDeaths.size();
    EXPECT_GE(asked, 5u);
    world_.deathPutOff = false;
    lie(10);
    EXPECT_EQ(world_.heroDeaths.size(), asked + 1) << "taken once, then never asked again";
}

}  // namespace
}  // namespace tw::test
