/*
 * Tests how hero skills are loaded from rows, bound to slots, started, stepped, cooled down and
 * levelled. SkillManager holds the hero's skills by id and nine slots of skill ids. Starting a
 * skill and running its timers can change those slots, so many tests look at both the slot and the
 * skill's own slot field. Hero values and the soul companion come from the fake world, while mana
 * and the running action belong to the fixture's user. The usual path is buildSkills, then levels
 * and slots, then start, followed by updateFrames for timers or stepAction for the action.
 */
#include "game/Game/Skill/SkillManager.h"

#include <gtest/gtest.h>

#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/Skill/SkillTestSupport.h"

namespace tw::test {

namespace {

using R = SkillRows;

// Reads the stored ids rather than the skills, so an id the hero has no skill for still shows up,
// and -1 marks an empty slot.
std::vector<int32_t> slotIDs() {
    std::vector<int32_t> ids;
    for (int32_t s = 0; s < SkillManager::kSlotCount; ++s) ids.push_back(SkillManager::instance().getSlotSkillID(s));
    return ids;
}

// A soul skill as a soul fighter hands it out: asks for a fighter level.
struct LevelledSkill : Skill {
    // The manager compares the required level with the soul fighter's level when it offers the
    // skill in a slot.
    explicit LevelledSkill(int32_t required, int32_t id) {
        requiredLevel_ = required;
        skillID_ = id;
    }
    // Puts the skill into the state of a running cooldown without a start, which would need a user
    // and mana.
    void coolDown(int32_t frames) {
        ready_ = false;
        cooldownCounter_ = frames;
    }
};

}  // namespace

TEST_F(SkillTest, LoadingARowFillsEveryFieldFromItsColumn) {
    // createSkill needs no hero skill list, so the row can be checked on its own. A new skill is
    // ready and at level 0.
    std::shared_ptr<Skill> s = SkillManager::createSkill(R::kPlain);
    EXPECT_EQ(s->getRowID(), R::kPlain);
    EXPECT_EQ(s->getName(), "plain");
    EXPECT_EQ(s->getDescription(), "plain text");
    EXPECT_EQ(s->getSkillID(), R::kPlainID);
    EXPECT_EQ(s->getMaxLevel(), 2);
    EXPECT_EQ(s->getManaCost(), 10);
    EXPECT_EQ(s->getShownPercent(), 150);
    EXPECT_EQ(s->getNextRow(), R::kPlainNext);
    EXPECT_EQ(s->getCopperCost(), 300);
    EXPECT_EQ(s->getDamagePercent(), 10);
    EXPECT_EQ(s->getDamageFlat(), 20);
    EXPECT_EQ(s->getLevel(), 0);
    EXPECT_TRUE(s->isInterruptible());
    EXPECT_TRUE(s->isReady());
    // Only the list entries of kind 5, in list order.
    EXPECT_EQ(s->getSpecialEffects(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(s->getActionRef(Skill::kPicture).animationId, 7);
    EXPECT_EQ(s->getActionRef(Skill::kIcon).animationId, 8);
    // The icon's action id is not a column of its own here: it equals the row id.
    EXPECT_EQ(s->getActionRef(Skill::kIcon).actionId.raw(), static_cast<unsigned>(R::kPlain));
    EXPECT_EQ(s->getActionRef(6).animationId, 9);

    std::shared_ptr<Skill> charged = SkillManager::createSkill(R::kCharged);
    EXPECT_FALSE(charged->isInterruptible());
    EXPECT_EQ(charged->getKind(), Skill::kCharged);
    std::shared_ptr<Skill> opener = SkillManager::createSkill(R::kOpener);
    EXPECT_EQ(opener->getFollowSkillID(), R::kFollowID);
    EXPECT_EQ(opener->getFollowWindow(), 3);
    EXPECT_EQ(opener->getManaGain(), 7);
    EXPECT_EQ(opener->getNextRow(), -1);
    EXPECT_TRUE(SkillManager::createSkill(R::kSteered)->canSteer());
    EXPECT_FALSE(s->canSteer());
}

TEST_F(SkillTest, OnlyAGroupSkillTurnsLevelZeroIntoOneAndTakesSlotEight) {
    skills().initHeroSkills(1);  // role 1's skills: a fresh, empty slot array
    // Creating a group skill has a side effect on the manager: it writes its id into slot 8. The
    // fresh slot array makes sure that the id found there comes from this call.
    std::shared_ptr<Skill> group = SkillManager::createSkill(R::kGroup);
    EXPECT_EQ(group->getLevel(), 1);
    EXPECT_EQ(skills().getSlotSkillID(SkillManager::kGroupSlot), R::kGroupID);
    std::shared_ptr<Skill> plain = SkillManager::createSkill(R::kPlain);
    EXPECT_EQ(plain->getLevel(), 0);
}

TEST_F(SkillTest, HeroSkillsComeFromTheRoleListFirstOfAnIdStays) {
    buildSkills();
    std::vector<int32_t> ids;
    for (const auto& [id, s] : skills().getSkills()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    // The level-up row of the plain skill shares its id, so the row id tells which of them the map
    // holds: the first one.
    EXPECT_EQ(skill(R::kPlainID)->getRowID(), R::kPlain);
    // The group skill bound slot 8 before it was in the map: its own slot
    // field is left at -1.
    EXPECT_EQ(slotIDs(), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, R::kGroupID}));
    EXPECT_EQ(skill(R::kGroupID)->getSlot(), -1);
    // The slot still finds the skill although the skill does not know its slot, because the lookup
    // goes from the stored id to the map.
    EXPECT_EQ(skills().getSlotSkill(SkillManager::kGroupSlot), skill(R::kGroupID));
}

TEST_F(SkillTest, BindingASkillEmptiesTheSlotThatHeldItAndUnbindsTheOldOne) {
    buildSkills();
    skills().setSlotSkill(0, R::kPlainID);
    skills().setSlotSkill(1, R::kChargedID);
    // A skill sits in one slot at a time: moving plain from 0 to 3 leaves -1 in slot 0.
    skills().setSlotSkill(3, R::kPlainID);
    EXPECT_EQ(skills().getSlotSkillID(0), -1);
    EXPECT_EQ(skill(R::kPlainID)->getSlot(), 3);
    // Two things are undone here. Charged leaves slot 1, and plain, which held slot 3, gets slot
    // -1, so slot array and skills still agree.
    skills().setSlotSkill(3, R::kChargedID);
    EXPECT_EQ(slotIDs(), (std::vector<int32_t>{-1, -1, -1, R::kChargedID, -1, -1, -1, -1, R::kGroupID}));
    EXPECT_EQ(skill(R::kPlainID)->getSlot(), -1);
    EXPECT_EQ(skill(R::kChargedID)->getSlot(), 3);
    // An id the hero does not have is kept, but gives no skill.
    skills().setSlotSkill(4, 999);
    EXPECT_EQ(skills().getSlotSkillID(4), 999);
    EXPECT_EQ(skills().getSlotSkill(4), nullptr);
    EXPECT_EQ(skills().getSlotSkill(0), nullptr);
}

TEST_F(SkillTest, ANegativeSlotBindsNothing) {
    buildSkills();
    skills().setSlotSkill(2, R::kPlainID);
    const auto before = slotIDs();
    // The call must stop before it releases the old binding, or plain would lose slot 2 without
    // getting another.
    skills().setSlotSkill(-1, R::kPlainID);
    EXPECT_EQ(slotIDs(), before);
    EXPECT_EQ(skill(R::kPlainID)->getSlot(), 2);

    // The window of a skill that sits in no slot closes without rebinding.
    std::shared_ptr<Skill> follow = skill(R::kFollowID);
    // A follow-up at level 0 would not take the slot, and the case below could not arise.
    follow->setLevel(1);
    skills().setSlotSkill(5, R::kOpenerID);
    skill(R::kOpenerID)->setLevel(1);
    skill(R::kOpenerID)->start(user);
    skills().setSlotSkill(5, R::kChargedID);  // the follow-up leaves slot 5
    EXPECT_EQ(follow->getSlot(), -1);
    // The window of 3 runs out although the skill has lost its slot. Handing a slot back now would
    // overwrite the charged skill bound to slot 5 in the meantime.
    updateFrames(3);
    EXPECT_EQ(follow->getWindowCounter(), 0);
    EXPECT_EQ(skills().getSlotSkillID(5), R::kChargedID);
}

TEST_F(SkillTest, AFollowUpTakesTheSlotForItsWindowThenTheReturnSkillComesBack) {
    buildSkills();
    skills().setSlotSkill(1, R::kOpenerID);
    std::shared_ptr<Skill> opener = skill(R::kOpenerID), follow = skill(R::kFollowID);
    // An unlearnt follow-up changes no slot.
    opener->start(user);
    EXPECT_EQ(skills().getSlotSkillID(1), R::kOpenerID);
    EXPECT_EQ(follow->getWindowCounter(), 0);

    opener->reset();
    // Level 1 is what makes the difference to the first start: now the opener gives its slot to
    // the follow-up and opens a window of 3 updates.
    follow->setLevel(1);
    opener->start(user);
    EXPECT_EQ(skills().getSlotSkill(1), follow);
    EXPECT_EQ(follow->getWindowCounter(), 3);
    EXPECT_EQ(follow->getWindowLength(), 3);
    EXPECT_EQ(opener->getSlot(), -1);
    // After two updates one is left, so the follow-up stays. The third brings the counter to 0 and
    // the opener back. A window of 3 thus lasts 3 updates, while a cooldown of 3 needs 4.
    updateFrames(2);
    EXPECT_EQ(skills().getSlotSkill(1), follow);
    updateFrames(1);
    EXPECT_EQ(skills().getSlotSkill(1), opener);
    EXPECT_EQ(follow->getSlot(), -1);

    // Closing the windows, as a hit on the hero does, hands the slot back at once.
    opener->reset();
    opener->start(user);
    EXPECT_EQ(skills().getSlotSkill(1), follow);
    // The whole window is still open here, so the slot goes back because of this call and not
    // because time ran out.
    skills().endAllSlotOverrides();
    EXPECT_EQ(skills().getSlotSkill(1), opener);
    EXPECT_EQ(follow->getWindowCounter(), 0);
}

TEST_F(SkillTest, ASkillWithOnlyAReturnSkillHandsItsSlotOverAtOnce) {
    buildSkills();
    skills().setSlotSkill(2, R::kReturnerID);
    // With no follow-up there is no window to wait for: the start itself puts the return skill,
    // plain, into slot 2.
    skill(R::kReturnerID)->start(user);
    EXPECT_EQ(skills().getSlotSkill(2), skill(R::kPlainID));
    EXPECT_EQ(skill(R::kReturnerID)->getSlot(), -1);
}

TEST_F(SkillTest, StartingPaysTheCostTakesTheGainAndPlaysTheFirstStep) {
    buildSkills();
    std::shared_ptr<Skill> opener = skill(R::kOpenerID);  // cost 0, gain 7
    opener->start(user);
    // The user begins with 50 mana: 50 - 0 + 7 = 57. The charged skill then takes 20, which leaves
    // 37.
    EXPECT_EQ(mana(), 57);
    EXPECT_EQ(group(), "skill");
    EXPECT_EQ(playing(), 1);  // step 4 of a plain skill
    EXPECT_EQ(opener->getStep(), 4);
    EXPECT_EQ(opener->getUser(), user);
    EXPECT_FALSE(opener->isReady());

    std::shared_ptr<Skill> charged = skill(R::kChargedID);  // cost 20
    EXPECT_TRUE(charged->canUse(user));
    charged->start(user);
    EXPECT_EQ(mana(), 37);
    EXPECT_EQ(charged->getStep(), 0);
    EXPECT_EQ(playing(), 0);
    // The 37 mana left would cover the cost of 20, so the refusal comes from the cooldown.
    EXPECT_FALSE(charged->canUse(user));  // cooling down
}

TEST_F(SkillTest, UseNeedsTheWholeCostInMana) {
    buildSkills();
    std::shared_ptr<Skill> plain = skill(R::kPlainID);  // cost 10
    // The values lie on both sides of the cost of 10, and having exactly 10 is enough.
    for (auto [mp, usable] : {std::pair{9, false}, std::pair{10, true}, std::pair{11, true}}) {
        user->setObjPropertyValue(2, mp);
        EXPECT_EQ(plain->canUse(user), usable) << mp << " MP";
    }
}

TEST_F(SkillTest, ACooldownOfNIsReadyOnUpdateNPlusOne) {
    buildSkills();
    // {skill, cooldown}: 0 is ready on the first update after the start.
    for (auto [id, cooldown] : {std::pair{R::kPlainID, 0}, std::pair{R::kChargedID, 3}, std::pair{R::kGroupID, 8}}) {
        std::shared_ptr<Skill> s = skill(id);
        s->start(user);
        // Mana and group are put back after each start, so one skill's cost and action do not
        // carry over to the next case.
        user->setObjPropertyValue(2, 100);
        user->getCurAIMachine().changeGroup("stand");
        EXPECT_EQ(s->getCooldownCounter(), cooldown);
        // With a cooldown of 3 the counter goes 3, 2, 1, 0 in three updates, yet the skill is not
        // ready. The next update finds the counter at 0 and sets it ready, so a counter of 0 does
        // not by itself mean ready.
        updateFrames(cooldown);
        EXPECT_FALSE(s->isReady()) << "skill " << id << " after " << cooldown << " updates";
        updateFrames(1);
        EXPECT_TRUE(s->isReady()) << "skill " << id << " after " << cooldown + 1 << " updates";
        EXPECT_EQ(s->getCooldownCounter(), 0);
    }
}

TEST_F(SkillTest, AChargedSkillLoopsOnceMoreOnItsFirstUse) {
    buildSkills();
    std::shared_ptr<Skill> charged = skill(R::kChargedID);  // loop count 1
    // Finishes of the step-1 action before step 2, first use then later ones.
    for (int use : {1, 2, 3}) {
        charged->reset();
        charged->start(user);
        ASSERT_EQ(charged->getStep(), 0);
        finishAction();
        EXPECT_FALSE(charged->stepAction(user));
        ASSERT_EQ(charged->getStep(), 1);
        int finishes = 0;
        // The bound of 5 ends the loop if the skill never leaves step 1, so a mistake shows as a
        // failed count and not as a hang.
        while (charged->getStep() == 1 && finishes < 5) {
            EXPECT_FALSE(charged->stepAction(user));  // not finished: nothing
            finishAction();
            charged->stepAction(user);
            ++finishes;
        }
        // With a loop count of 1, the first use finishes the step 1 action twice before step 2,
        // and the later uses finish it once.
        EXPECT_EQ(finishes, use == 1 ? 2 : 1) << "use " << use;
        EXPECT_EQ(charged->getStep(), 2);
        EXPECT_EQ(playing(), 0);
        finishAction();
        EXPECT_FALSE(charged->stepAction(user));
        // The charged skill goes from step 2 straight to step 4, the step where a plain skill
        // begins. Once that action finishes, stepAction returns true and the user is back in
        // stand.
        EXPECT_EQ(charged->getStep(), 4);
        EXPECT_EQ(group(), "skill");
        finishAction();
        EXPECT_TRUE(charged->stepAction(user));
        EXPECT_EQ(group(), "stand");
        charged->resetLoopCount();  // the fighter's end of the use
    }
}

TEST_F(SkillTest, AGroupSkillEndsOnItsFirstStepWhileItsGroupRuns) {
    buildSkills();
    std::shared_ptr<Skill> group = skill(R::kGroupID);
    group->start(user);
    EXPECT_EQ(this->group(), "whirl");
    // The group skill costs 30 of the 50 mana.
    EXPECT_EQ(mana(), 20);
    // True means the skill is over at once, although the action group it started keeps running on
    // the user.
    EXPECT_TRUE(group->stepAction(user));
    EXPECT_EQ(this->group(), "whirl");
    // Once the group has moved on the skill no longer counts as over.
    user->getCurAIMachine().changeGroup("stand");
    EXPECT_FALSE(group->stepAction(user));
}

TEST_F(SkillTest, InterruptionNeedsTheFlagAndAnotherIdThanTheFollowUp) {
    buildSkills();
    struct Case {
        int32_t running, next;
        bool gives;
    } cases[] = {{R::kOpenerID, R::kPlainID, true},
                 {R::kOpenerID, R::kFollowID, false},
                 {R::kChargedID, R::kPlainID, false}};
    // The opener may be interrupted, but not by its own follow-up. The charged skill was loaded as
    // not interruptible, so the new id makes no difference.
    for (const Case& c : cases)
        EXPECT_EQ(skill(c.running)->canBeInterruptedBy(c.next), c.gives) << c.running << " by " << c.next;
}

TEST_F(SkillTest, TheJoystickSteersASteeredSkill) {
    buildSkills();
    // The joystick state lives in a singleton, so one stick is set up here and removed again at
    // the end of the test.
    JoyStateManager::instance().initJoys(1);
    std::shared_ptr<Skill> steered = skill(R::kSteeredID);
    steered->start(user);
    // {angle, ratio, facing, move}: speed 40 moves up to 4 a frame, each
    // axis truncated on its own.
    struct Case {
        float angle, ratio;
        int32_t facing;
        engine::Vec2 move;
    } cases[] = {{90, 1, 1, {4, 0}}, {-90, 1, 0, {-4, 0}}, {180, 1, 1, {0, 4}}, {45, 1, 1, {2, -2}}, {0, 0, -1, {0, 0}}};
    for (const Case& c : cases) {
        // Facing the other way first; a stick at rest leaves facing right.
        user->setFaceDirection(c.facing == 1 ? 0 : 1);
        // Cleared for each case, so the delta read below holds this step's move and nothing from
        // the case before.
        user->resetMoveDelta();
        JoyStateManager::instance().setJoyState(0, 3, c.angle, c.ratio);
        steered->stepAction(user);
        EXPECT_EQ(user->moveDelta().x, c.move.x) << c.angle;
        EXPECT_EQ(user->moveDelta().y, c.move.y) << c.angle;
        EXPECT_EQ(user->faceDirection(), c.facing < 0 ? 1 : c.facing) << c.angle;
    }
    JoyStateManager::instance().initJoys(0);
}

TEST_F(SkillTest, LevelUpStateTakesItsRulesInOrder) {
    buildSkills();
    std::shared_ptr<Skill> chained = skill(R::kChainedID);  // needs 10 at 2, hero 3, 2 points, 100 copper, max 2
    std::shared_ptr<Skill> plain = skill(R::kPlainID);
    struct Case {
        const char* what;
        int32_t prerequisiteLevel, heroLevel, level, points, copper;
        int32_t state;
    } cases[] = {
        {"prerequisite low, at maximum", 1, 9, 2, 9, 999, 2},
        {"hero level low, at maximum", 2, 2, 2, 9, 999, 2},
        {"at maximum, no points or copper", 2, 3, 2, 0, 0, 3},
        {"points short", 2, 3, 1, 1, 999, 1},
        {"copper short", 2, 3, 1, 2, 99, 1},
        {"everything at its limit", 2, 3, 1, 2, 100, 0},
    };
    // State 2 means blocked by the prerequisite or the hero level, 3 at maximum, 1 short of points
    // or copper, and 0 free to level up. Rows that break several rules show the order: blocked
    // wins over maximum, and maximum over a shortage. In the last row each value just meets its
    // limit, so the limits themselves are allowed.
    for (const Case& c : cases) {
        plain->setLevel(c.prerequisiteLevel);
        chained->setLevel(c.level);
        world.hero = {{heroinfo::kLevel, c.heroLevel}, {heroinfo::kSkillPoints, c.points}, {heroinfo::kCopper, c.copper}};
        EXPECT_EQ(chained->getLevelUpState(), c.state) << c.what;
    }
    // A prerequisite the hero does not have blocks.
    world.hero = {{heroinfo::kLevel, 9}, {heroinfo::kSkillPoints, 9}, {heroinfo::kCopper, 999}};
    // The hero values are more than enough here, so the missing prerequisite alone gives state 2.
    EXPECT_EQ(skill(R::kOrphanID)->getLevelUpState(), 2);
    const Skill::LevelUpFlags orphan = skill(R::kOrphanID)->getLevelUpFlags();
    EXPECT_TRUE(orphan.blocked);
    EXPECT_FALSE(orphan.canAddPoint);
}

TEST_F(SkillTest, LevelUpFlagsReadTheStateTheSlotAndThePoints) {
    buildSkills();
    std::shared_ptr<Skill> plain = skill(R::kPlainID);  // max 2
    skills().setSlotSkill(0, R::kPlainID);
    world.hero = {{heroinfo::kLevel, 9}, {heroinfo::kSkillPoints, 1}, {heroinfo::kCopper, 0}};
    Skill::LevelUpFlags f = plain->getLevelUpFlags();
    // Copper short: state 1, yet a point can be added.
    EXPECT_FALSE(f.blocked);
    EXPECT_TRUE(f.bound);
    // The flag looks at the skill points and not at the copper: 1 point and 0 copper allow it,
    // although the level costs 300.
    EXPECT_TRUE(f.canAddPoint);
    EXPECT_FALSE(f.atMaximum);
    plain->setLevel(2);
    world.hero[heroinfo::kSkillPoints] = 0;
    f = plain->getLevelUpFlags();
    EXPECT_TRUE(f.atMaximum);
    EXPECT_FALSE(f.canAddPoint);
    // Charged was never put into a slot, so its flag stays false while plain's is true.
    EXPECT_FALSE(skill(R::kChargedID)->getLevelUpFlags().bound);
}

TEST_F(SkillTest, LevellingUpPaysAndMovesToTheNextRowFromLevelOne) {
    buildSkills();
    std::shared_ptr<Skill> plain = skill(R::kPlainID);
    world.hero = {{heroinfo::kSkillPoints, 5}, {heroinfo::kCopper, 1000}};
    // From level 0 the skill keeps its row, as that row already describes level 1. It costs 1
    // point and 300 copper.
    plain->levelUp();
    EXPECT_EQ(plain->getLevel(), 1);
    EXPECT_EQ(plain->getRowID(), R::kPlain);  // the first row is level 1
    EXPECT_EQ(world.hero[heroinfo::kSkillPoints], 4);
    EXPECT_EQ(world.hero[heroinfo::kCopper], 700);
    // The price is that of the row being left: again 1 point and 300 copper, taking 700 to 400.
    // Only then do the values of the next row apply, such as the cooldown of 85.
    plain->levelUp();
    EXPECT_EQ(plain->getLevel(), 2);
    EXPECT_EQ(plain->getRowID(), R::kPlainNext);
    EXPECT_EQ(plain->getCooldown(), 85);
    EXPECT_EQ(world.hero[heroinfo::kSkillPoints], 3);
    EXPECT_EQ(world.hero[heroinfo::kCopper], 400);
    // No next row: the row stays.
    plain->levelUp();
    EXPECT_EQ(plain->getLevel(), 3);
    EXPECT_EQ(plain->getRowID(), R::kPlainNext);
    // The second row asks for 2 points, so 3 become 1.
    EXPECT_EQ(world.hero[heroinfo::kSkillPoints], 1);
}

TEST_F(SkillTest, WhileMergedTheSlotsOfferTheFighterSkillsItsLevelAllows) {
    buildSkills();
    skills().setSlotSkill(0, R::kPlainID);
    auto low = std::make_shared<LevelledSkill>(1, 501), high = std::make_shared<LevelledSkill>(4, 502);
    world.soulSkills = {low, high};
    // From here a slot number is an index into the soul skills, and the hero's own binding of slot
    // 0 is hidden but kept.
    world.merged = true;
    struct Case {
        int32_t fighterLevel, slot;
        std::shared_ptr<Skill> offered;
    } cases[] = {{3, 0, low}, {3, 1, nullptr}, {4, 1, high}, {4, 2, nullptr}, {-1, 0, nullptr}};
    // High needs level 4, so slot 1 is empty at level 3 and filled at level 4. Slot 2 lies past
    // the end of the list, and level -1 is too low even for the skill that needs 1.
    for (const Case& c : cases) {
        world.fighterLevel = c.fighterLevel;
        EXPECT_EQ(skills().getSlotSkill(c.slot), c.offered) << "level " << c.fighterLevel << " slot " << c.slot;
    }
    // The soul skills' timers run first, only while merged.
    world.fighterLevel = 4;
    low->coolDown(5);
    skills().update();
    EXPECT_EQ(low->getCooldownCounter(), 4);
    EXPECT_EQ(world.soulUpdates, 1);
    world.merged = false;
    skills().update();
    EXPECT_EQ(world.soulUpdates, 1);
    // Once the companion is no longer merged, the binding made at the start shows again without
    // being set anew.
    EXPECT_EQ(skills().getSlotSkill(0), skill(R::kPlainID));
}

TEST_F(SkillTest, ResettingClosesWindowsAndMakesEverySkillReady) {
    buildSkills();
    skills().setSlotSkill(1, R::kOpenerID);
    skill(R::kFollowID)->setLevel(1);
    skill(R::kOpenerID)->start(user);
    skill(R::kChargedID)->start(user);
    // At this point the follow-up holds slot 1 and two skills are cooling down. The reset must
    // close the window too, or the opener would stay out of its slot.
    skills().resetAllSkills();
    EXPECT_TRUE(skill(R::kOpenerID)->isReady());
    EXPECT_TRUE(skill(R::kChargedID)->isReady());
    EXPECT_EQ(skill(R::kChargedID)->getCooldownCounter(), 0);
    EXPECT_EQ(skills().getSlotSkill(1), skill(R::kOpenerID));
}

TEST_F(SkillTest, AScriptGrantTakesTheRowItsLevelAndTheSlot) {
    buildSkills();
    // The level comes from the granted row, which stands for level 5, so the skill jumps there
    // from 0 without passing the levels between.
    skills().learnSkillAtRow(R::kPlainNext, 4);
    std::shared_ptr<Skill> plain = skill(R::kPlainID);
    EXPECT_EQ(plain->getLevel(), 5);
    EXPECT_EQ(plain->getRowID(), R::kPlainNext);
    EXPECT_EQ(skills().getSlotSkill(4), plain);

    // A row whose skill the hero does not have changes nothing.
    skills().initHeroSkills(1);
    const auto before = slotIDs();
    skills().learnSkillAtRow(R::kPlain, 2);
    EXPECT_EQ(slotIDs(), before);
    EXPECT_TRUE(skills().getSkills().empty());
}

// A grant of a level the skill has reached already takes nothing away:
// the level and row learnt (and paid for) stay, and the slot is bound.
TEST_F(SkillTest, AScriptGrantNeverLowersALearntSkill) {
    struct Case {
        int32_t levelBefore, rowBefore, granted;
        int32_t level, row;
    };
    const Case cases[] = {
        {0, R::kPlain, R::kPlain, 1, R::kPlain},              // not learnt: the grant teaches it
        {1, R::kPlain, R::kPlain, 1, R::kPlain},              // learnt at the granted level
        {2, R::kPlainNext, R::kPlain, 2, R::kPlainNext},      // above it: kept
        {4, R::kPlain, R::kPlainNext, 5, R::kPlainNext},      // below the granted row's level 5
        {5, R::kPlainNext, R::kPlainNext, 5, R::kPlainNext},  // exactly at it
        {6, R::kPlainNext, R::kPlainNext, 6, R::kPlainNext},  // above it
    };
    // Row kPlain grants level 1 and row kPlainNext level 5. The row is replaced only when the
    // level rises: level 4 on kPlain becomes 5 on kPlainNext, while level 2 on kPlainNext stays
    // when kPlain is granted.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore << " on row " << c.rowBefore << ", row "
                                        << c.granted << " granted");
        // Builds the skills anew for each case, so no level, row or slot is left from the one
        // before.
        buildSkills();
        std::shared_ptr<Skill> plain = skill(R::kPlainID);
        plain->loadSkillData(c.rowBefore);
        plain->setLevel(c.levelBefore);
        skills().learnSkillAtRow(c.granted, 3);
        EXPECT_EQ(plain->getLevel(), c.level);
        EXPECT_EQ(plain->getRowID(), c.row);
        // The slot is bound in every case, also where level and row stay as they were.
        EXPECT_EQ(skills().getSlotSkill(3), plain);
    }
}

TEST_F(SkillTest, ResettingTheHeroSkillsEmptiesEverySlot) {
    // The fake world answers -1 for a value that was not written, so the role has to be set before
    // the reset.
    world.hero[heroinfo::kRole] = 0;
    buildSkills();
    skills().setSlotSkill(0, R::kPlainID);
    skill(R::kPlainID)->setLevel(2);
    skills().resetHeroSkills();
    EXPECT_EQ(skill(R::kPlainID)->getLevel(), 0);
    EXPECT_EQ(skill(R::kPlainID)->getSlot(), -1);
    // Slot 0 is emptied, but slot 8 holds the group skill again, since rebuilding the skills binds
    // it as it did the first time.
    EXPECT_EQ(slotIDs(), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, R::kGroupID}));
}

}  // namespace tw::test

namespace tw::test {

// The running skill is asked about the new skill's id: its own follow-up
// may not cut it short, another skill may.
TEST_F(SkillTest, AFighterGivesWayToAnotherSkillButNotToTheFollowUp) {
    buildSkills();
    SceneObject* hero = object(SceneObject::create()).runTime().unlisted();
    // A skill changes the action group by name, so the names the skills use must exist on this
    // object before one is started.
    for (const char* group : {"stand", "skill", "whirl"}) hero->getCurAIMachine().namePush(group);
    hero->getCurAIMachine().setFirstGroup();
    hero->setObjPropertyValue(3, 100);
    hero->setObjPropertyValue(2, 100);
    // The follow-up must be learnt, or slot 0 would keep the opener and the next use would not ask
    // about the follow-up at all.
    skill(R::kFollowID)->setLevel(1);
    skills().setSlotSkill(0, R::kOpenerID);
    skills().setSlotSkill(1, R::kPlainID);
    ASSERT_TRUE(hero->useSkillBySlot(0));
    ASSERT_EQ(skills().getSlotSkill(0), skill(R::kFollowID));
    // Slot 0 now holds the follow-up, so this asks the running opener about its own follow-up id
    // and is refused.
    EXPECT_FALSE(hero->useSkillBySlot(0)) << "the opener's follow-up";
    EXPECT_TRUE(hero->useSkillBySlot(1)) << "another skill";
    // Being no longer ready shows that plain was really started and not merely accepted.
    EXPECT_FALSE(skill(R::kPlainID)->isReady());
}

}  // namespace tw::test
