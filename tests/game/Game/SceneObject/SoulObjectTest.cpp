/*
 * Checks how a companion charges up, appears, merges with the hero and comes back, and what of
 * that survives a change of scene. A companion usually comes from makeSoul, which wears a fighter
 * of the chosen row and stage; driveTo then brings it to a state and doLogic steps it by hand.
 * Nothing plays by itself here: finishAction marks an action as played, updateTransformGroups
 * moves the hero on, and runPosted carries out the steps put off until later. Hero, stored
 * SoulInfo and test world are shared within a test, so loops over cases clean up after each round.
 */
#include "game/Game/SceneObject/SoulObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/Game/GameState/ObjectWorldLink.h"
#include "tests/game/Game/SceneObject/SoulTestSupport.h"

namespace tw::test {
namespace {

using State = SoulObject::State;

// Row 2 is used because its numbers differ from those of row 0: full charge is 100 + 10 * 2 = 120,
// the merge lasts 3 + 2 = 5, and the two picture references are 50 + 2 and 60 + 2.
TEST_F(SoulTest, CompanionIsMadeFromItsRowBesideTheHero) {
    SoulObject* soul = makeSoul(2);
    ASSERT_NE(soul, nullptr);
    EXPECT_EQ(ObjectWorld::get().getSoulObject(), soul);
    EXPECT_EQ(mapPointOf(soul), mapPointOf(hero_));
    EXPECT_EQ(soul->objCategory(), GameObject::kCategorySoulFighter);
    EXPECT_EQ(soul->getSoulName(), "fighter 2");
    EXPECT_EQ(soul->getSoulDescription(), "fighter text 2");
    EXPECT_EQ(soul->getFullCharge(), kFullCharge + 20);
    EXPECT_EQ(soul->getCharge(), 0);
    EXPECT_EQ(soul->getMergedDuration(), kMergedTime + 2);
    EXPECT_EQ(soul->getOrbObjectID(), kOrbRow);
    EXPECT_EQ(soul->getTransformBulletID(), -1);
    EXPECT_EQ(soul->getUIReference().source, 1);
    EXPECT_EQ(soul->getUIReference().animationId, 52);
    EXPECT_EQ(soul->getExtraReference().animationId, 62);
    EXPECT_EQ(action(soul), 1) << "the figure's action";
    EXPECT_EQ(soul->getCurAIMachine().getCurGroupName(), "stand");
    EXPECT_TRUE(std::find(manager().getActorObjects().begin(), manager().getActorObjects().end(), soul) !=
                manager().getActorObjects().end());

    // The outputs start at -9, a value the row does not hold, so an output left unwritten shows
    // up.
    int32_t ai = -9, animation = -9, act = -9;
    ASSERT_TRUE(ObjectWorldLink::instance().getSoulMerge(ai, animation, act));
    EXPECT_EQ(ai, 0);
    EXPECT_EQ(animation, 0);
    EXPECT_EQ(act, 1);
}

TEST_F(SoulTest, StatesRunFromChargingToMergedAndBack) {
    SoulObject* soul = makeSoul(1);
    // Row 1 is full at 110, so this puts in 109 and the tick must leave the state alone.
    soul->addCharge(soul->getFullCharge() - 1);
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kCharging) << "one short of full";

    soul->addCharge(1);
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kAppearing);
    EXPECT_EQ(action(soul), SoulObject::kAppearAction);
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kAppearing) << "waits for the appearing action";

    // No frames are drawn in this test, so the finished flag is set by hand; the next tick reads
    // it and moves on.
    finishAction(soul);
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kReady);
    EXPECT_TRUE(soul->isReadyFlagSet());
    EXPECT_EQ(action(soul), SoulObject::kReadyAction);

    // The button counts only while the hero stands.
    hero_->getCurAIMachine().changeGroup("land");
    // A refused press must not be remembered either: the tick after it still finds the companion
    // ready, even though the charge is full.
    EXPECT_FALSE(soul->pressSoulButton());
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kReady);
    hero_->getCurAIMachine().changeGroup("stand");
    // The press is accepted at once, but the state is read after the next tick, which also spends
    // the whole charge.
    EXPECT_TRUE(soul->pressSoulButton());
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kSummoned);
    EXPECT_EQ(soul->getCharge(), 0);
    EXPECT_EQ(group(hero_), "change1");
    EXPECT_TRUE(soul->isVisible()) << "shown until change1 ends";

    // The hero's transformation groups drive the rest.
    finishAction(hero_);
    // First of two group changes: the end of change1 brings change2 and hides the companion, and
    // the end of change2 below starts the merge.
    hero_->updateTransformGroups();
    EXPECT_EQ(group(hero_), "change2");
    EXPECT_FALSE(soul->isVisible());
    EXPECT_EQ(action(soul), SoulObject::kHiddenAction);
    world_.soul = true;  // the test world's merged form
    world_.soulAI = 0;
    finishAction(hero_);
    hero_->updateTransformGroups();
    EXPECT_EQ(hero_->curAIMachine(), 1);
    EXPECT_EQ(soul->getState(), State::kMerged);
    // Row 1 merges for 3 + 1 = 4 frames, and the count is still whole because no tick has run
    // since the merge began.
    EXPECT_EQ(soul->getMergedTimeLeft(), kMergedTime + 1);

    // All four counted steps stay merged; the fifth tick, after the loop, finds nothing left and
    // ends the merge.
    for (int step = 1; step <= kMergedTime + 1; ++step) {
        soul->doLogic();
        EXPECT_EQ(soul->getState(), State::kMerged) << step;
    }
    soul->doLogic();
    EXPECT_EQ(soul->getState(), State::kCharging);
    EXPECT_TRUE(soul->isVisible());
    EXPECT_EQ(hero_->curAIMachine(), 1) << "the switch back is posted";
    // The companion is already charging again while the hero still runs machine 1, so code that
    // looks at both between these two points sees them disagree.
    runPosted();
    EXPECT_EQ(hero_->curAIMachine(), 0);
}

// A time left of n gives n merged steps, and step n + 1 ends the merge. With 4, steps one to four
// stay merged and the fifth returns to charging; with 0, the very first step ends it.
TEST_F(SoulTest, MergeLastsItsDurationPlusOneStepAndWaitsForScripts) {
    struct Case {
        int duration;
        bool pausedFirst;
        int steps;  // merged steps before the end
    };
    for (Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{4, false, 4}, Case{2, true, 2}}) {
        SoulObject* soul = makeSoul(0);
        driveTo(soul, State::kMerged);
        // The row's duration stands; the time left is what the test sets.
        soul->getInfo(SoulInfo{true, State::kMerged, 0, c.duration});
        // Five paused ticks are more than the three that would end a merge of 2, so a count that
        // went on running would be noticed.
        if (c.pausedFirst) {
            game().setScriptPaused(true);
            for (int k = 0; k < 5; ++k) soul->doLogic();
            EXPECT_EQ(soul->getMergedTimeLeft(), c.duration) << "frozen while the script holds";
            game().setScriptPaused(false);
        }
        for (int step = 0; step < c.steps; ++step) soul->doLogic();
        EXPECT_EQ(soul->getState(), State::kMerged) << c.duration;
        soul->doLogic();
        EXPECT_EQ(soul->getState(), State::kCharging) << c.duration;
        // Carries out the switch back posted by this case, so that it is not left pending for the
        // next one, which uses the same hero.
        runPosted();
        manager().removeObject(soul);
    }
}

// Each case stores a companion in one state and builds a new one from the record. A summoned
// companion is the exception to coming back as it was: its record already holds the full merge
// time of 3, and it returns merged, skipping the rest of the transformation.
TEST_F(SoulTest, LeavingAndEnteringAScenePreservesEachState) {
    struct Case {
        int state;
        // Order of the values: valid, state, charge, merged time left. The merged case stores 3 -
        // 1 = 2 because one step is taken before leaving.
        SoulInfo stored;
        int restoredState;
        bool visible;
        bool ready;
        int heroMachine;
    };
    const int full = kFullCharge;
    const int merged = kMergedTime;
    const Case cases[] = {
        {State::kCharging, {true, 0, 40, 0}, State::kCharging, true, false, 0},
        {State::kAppearing, {true, 1, full, 0}, State::kAppearing, true, false, 0},
        {State::kReady, {true, 2, full, 0}, State::kReady, true, true, 0},
        {State::kSummoned, {true, 3, 0, merged}, State::kMerged, false, false, 1},
        {State::kMerged, {true, 4, 0, merged - 1}, State::kMerged, false, false, 1},
    };
    world_.soul = true;
    world_.soulAI = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SoulObject* soul = makeSoul(0);
        // driveTo returns at once for the charging state, so the partial charge has to be added
        // here.
        if (c.state == State::kCharging) soul->addCharge(40);
        driveTo(soul, c.state);
        if (c.state == State::kMerged) soul->doLogic();  // one merged step
        // The record is taken while the companion is still in the scene; removing it first would
        // leave nothing to read the state from.
        game().storeHeroStateOnLeave();
        const SoulInfo stored = game().getSoulInfo();
        EXPECT_EQ(stored.valid, c.stored.valid);
        EXPECT_EQ(stored.state, c.stored.state);
        EXPECT_EQ(stored.charge, c.stored.charge);
        EXPECT_EQ(stored.mergedTimeLeft, c.stored.mergedTimeLeft);

        // The next scene: a fresh hero and a fresh companion.
        manager().removeObject(soul);
        // Puts the hero back on machine 0, so that finding machine 1 further down can be credited
        // to the restored companion alone.
        hero_->switchAIMachine(0);
        SoulObject* next = makeSoul(0);
        EXPECT_EQ(next->getState(), c.restoredState);
        EXPECT_EQ(next->getCharge(), c.stored.charge);
        EXPECT_EQ(next->getMergedTimeLeft(), c.stored.mergedTimeLeft);
        EXPECT_EQ(next->isVisible(), c.visible);
        EXPECT_EQ(next->isReadyFlagSet(), c.ready);
        if (c.ready) EXPECT_EQ(action(next), SoulObject::kReadyAction);
        runPosted();
        EXPECT_EQ(hero_->curAIMachine(), c.heroMachine);
        manager().removeObject(next);
        // An empty record, or the next case's makeSoul would start from this one's state instead
        // of from charging.
        game().setSoulInfo(SoulInfo());
    }
}

TEST_F(SoulTest, LeavingForTheHubForgetsTheRecord) {
    SoulObject* soul = makeSoul(0);
    driveTo(soul, State::kReady);
    // The mode has to change before the state is stored, since the record is dropped for the hub
    // at that moment.
    game().setGameMode(GameManager::kHubMode);
    game().storeHeroStateOnLeave();
    EXPECT_FALSE(game().getSoulInfo().valid);
    manager().removeObject(soul);
    // Back in a level, where a valid record would be restored. Row 0 at stage 0 does not start
    // charged, so a charge of 0 shows that nothing came over.
    game().setGameMode(GameManager::kLevelMode);
    SoulObject* next = makeSoul(0);
    EXPECT_EQ(next->getState(), State::kCharging);
    EXPECT_EQ(next->getCharge(), 0);
    EXPECT_FALSE(next->isReadyFlagSet());
}

TEST_F(SoulTest, EndureAndDamageBonusesFollowTheMergeAndTheStage) {
    // Fighter 0 endures, fighter 1 does not; damage up of stage s is
    // 5 s + row, damage down 3 s.
    struct Case {
        int row;
        int stage;
        bool merged;
        bool endure;
        int up;
        int down;
    };
    const Case cases[] = {
        {0, 3, true, false, 15, 9},   // stage 3 is not above 3
        {0, 4, true, true, 20, 12},
        {0, 5, true, true, 25, 15},
        {1, 5, true, false, 26, 15},  // no endure flag
        {0, 5, false, false, 0, 0},   // not merged
        {0, 9, true, true, 0, 0},     // past the lists: no bonuses
    };
    // Row 1 at stage 5 gives 5 * 5 + 1 = 26 up and 3 * 5 = 15 down. Endurance needs the merge, the
    // fighter's flag and a stage above 3, but no list entry, which is why stage 9 still endures
    // with both bonuses at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " stage " << c.stage << " merged " << c.merged);
        SoulObject* soul = makeSoul(c.row, c.stage);
        // Starts the merge directly, without charge or transformation, because the bonuses depend
        // on the merged state and not on the way there.
        if (c.merged) soul->startMerge();
        EXPECT_EQ(soul->isEndure(), c.endure);
        EXPECT_EQ(soul->getSoulDamageUp(), c.up);
        EXPECT_EQ(soul->getSoulDamageDown(), c.down);
        manager().removeObject(soul);
    }
}

TEST_F(SoulTest, AGoodThatIsNoFighterLeavesTheCompanionBare) {
    SoulObject* soul = SoulObject::create();
    soul->initSoulData(0);
    soul->setSoulFighter(Equipment::create(BaseGood::eEquipment, 0));
    EXPECT_EQ(soul->getSoulFighter(), nullptr);
    EXPECT_EQ(soul->getMergedDuration(), kMergedTime) << "no extension";
    // Merged on purpose: an unmerged companion has no bonuses anyway, so the zeros below would not
    // show that the fighter is missing.
    soul->startMerge();
    EXPECT_FALSE(soul->isEndure());
    EXPECT_EQ(soul->getSoulDamageUp(), 0);
    EXPECT_EQ(soul->getSlotSoulSkill(0), nullptr);
}

TEST_F(SoulTest, FighterExtendsTheMergeAndStartsChargedOnlyInALevel) {
    // Fighter 1 starts charged; fighter 0 does not. The extension (property
    // 49) counts from stage 3.
    struct Case {
        int row, stage, mode;
        int duration;
        bool charged;
    };
    // Row 1 lasts 3 + 1 = 4 frames, and 204 with the extension at stage 3. In the hub the same
    // fighter gets neither the extension nor the charge; in a level the charge needs stage 2, one
    // stage earlier than the extension.
    const Case cases[] = {
        {1, 2, GameManager::kLevelMode, kMergedTime + 1, true},
        {1, 1, GameManager::kLevelMode, kMergedTime + 1, false},
        {0, 2, GameManager::kLevelMode, kMergedTime, false},
        {1, 3, GameManager::kLevelMode, kMergedTime + 1 + 200, true},
        {1, 3, GameManager::kHubMode, kMergedTime + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " stage " << c.stage << " mode " << c.mode);
        // Mode and stage must both be in place before setSoulFighter, because duration and charge
        // are read straight after it, with no tick between.
        world_.gameMode = c.mode;
        auto good = SoulFighter::create(BaseGood::eSoulFighter, c.row);
        good->setProperty(BaseGood::kStage, c.stage);
        SoulObject* soul = SoulObject::create();
        soul->initSoulData(c.row);
        soul->setSoulFighter(good);
        EXPECT_EQ(soul->getMergedDuration(), c.duration);
        EXPECT_EQ(soul->getCharge(), c.charged ? soul->getFullCharge() : 0);
        if (c.charged) {
            soul->initAfterCreate();
            soul->doLogic();
            EXPECT_EQ(soul->getState(), State::kAppearing) << "appears on its first tick";
        }
    }
    world_.gameMode = 0;
}

TEST_F(SoulTest, DeathWhileMergedEndsTheMergeAndKeepsTheCompanionHidden) {
    world_.soul = true;
    world_.soulAI = 0;
    SoulObject* soul = makeSoul(0);
    driveTo(soul, State::kMerged);
    // Without this check the machine 0 expected at the end could simply mean that the hero had
    // never switched.
    ASSERT_EQ(hero_->curAIMachine(), 1);
    hero_->setObjPropertyValue(SceneObject::kHP, 0);
    // Death differs from a merge that runs out: the hero is back on machine 0 without runPosted,
    // and the companion stays hidden although its state is charging.
    hero_->checkDying();
    EXPECT_EQ(soul->getState(), State::kCharging);
    EXPECT_EQ(soul->getMergedTimeLeft(), 0);
    EXPECT_FALSE(soul->isVisible());
    EXPECT_EQ(hero_->curAIMachine(), 0);
}

TEST_F(SoulTest, ScriptRaisesTheFighterToItsMaximumLevel) {
    SoulObject* soul = makeSoul(0);
    // fighter_ is the good makeSoul put on, so a change made through the companion can be read
    // back here.
    fighter_->setProperty(BaseGood::kSoulLevel, 3);
    soul->raiseFighterToMaxLevel();
    EXPECT_EQ(fighter_->getProperty(BaseGood::kSoulLevel), 20);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Guards the lifetime of the hero: a posted step that outlives the scene has to hold its own
// reference until it has run.
TEST_F(SoulTest, PostedSwitchBackKeepsTheHeroItTouches) {
    world_.soul = true;
    world_.soulAI = 0;
    SoulObject* soul = makeSoul(0);
    driveTo(soul, State::kMerged);
    // No merged time left, so the next tick ends the merge.
    soul->getInfo(SoulInfo{true, State::kMerged, 0, 0});
    // Empties the queue first, which leaves the switch back as the one step that can hold the hero
    // later.
    runPosted();
    // A weak reference does not keep the hero alive; it turns null once the last strong one is
    // gone.
    engine::WeakRef<SceneObject> hero(hero_);
    soul->doLogic();  // the merge ends; the switch back is posted
    ASSERT_EQ(soul->getState(), State::kCharging);
    // The hero leaves the scene before the posted step runs.
    manager().removeObject(hero_);
    world_.hero = nullptr;
    game().setHeroObject(nullptr);
    hero_ = nullptr;
    // References waiting in the autorelease pool would also keep the hero alive and hide a posted
    // step that holds none.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_NE(hero.get(), nullptr) << "held by the posted step";
    runPosted();
    EXPECT_EQ(hero.get(), nullptr) << "let go once it ran";
}

}  // namespace
}  // namespace tw::test
