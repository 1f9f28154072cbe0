/*
 * Places fighters with fixed stats a few steps apart, queues the random fractions their next hit
 * will draw, and checks the damage, reactions, rewards and texts that follow. Draws are taken in
 * order, so each test queues its rolls just before the action and lists them in the order the code
 * asks for them. Tests enter at different depths: makeDamage() for the amount alone,
 * addAttackEffectAndMakeDamage() for the spark and a kill's launch as well, and
 * doKeyFrameLogicTo() for the whole hit with miss, guard and reaction. Sparks, copper and damage
 * texts join the scene only when the posted work runs, so tests call runPosted() before counting
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/label/Label.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/SceneObject/CombatTestSupport.h"
#include "tests/game/Game/SceneObject/DropTestSupport.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"
#include "tests/support/ParamNames.h"

namespace tw::test {
namespace {

using namespace combatframe;

// ---- the damage ----

// Baseline: attack 100, level 1, power 0 against defence 100 gives
// trunc(2/3 × 100) = 66; the spread roll 0.5 adds nothing back (66 ± 3,
// the middle of 0..6 is 3).
struct DamageCase {
    std::string name;
    // May be null when the baseline stats are enough; the test checks before calling it.
    std::function<void(SceneObject* attacker, SceneObject* target, TestWorld& world)> setUp;
    std::vector<double> us;  // the crit roll, the spread, then the abilities' rolls
    int action = kHit;
    int damage;
    // Negative when the target reflects damage, positive when the attacker drains life; 0 expects
    // the attacker's HP untouched.
    int attackerHpChange = 0;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Each table row runs as a test of its own with a new fixture, so buffers and world settings from
// one row do not reach the next.
class DamageTable : public CombatTest, public testing::WithParamInterface<DamageCase> {};

// On a roll of 0..10000, 0.99 gives 9900, which is no critical hit unless the chance is that high.
// On the spread's 0..6, 0.5 × 7 = 3.5 gives 3, the middle.
constexpr double kNoCrit = 0.99, kMiddle = 0.5;

TEST_P(DamageTable, TheHitTakesTheDamageItAnswers) {
    const DamageCase& c = GetParam();
    SceneObject* attacker = fighter(kNpc, {400, 500}, c.action);
    SceneObject* target = fighter(kMonster, {430, 500});
    // The critical chance is -1 rather than 0, because a roll equal to the chance still counts: at
    // 0, a roll of 0 would be critical.
    stats(attacker, 100, 0, 1, 0, -1);
    stats(target, 0, 100, 1, 0, -1);
    // Runs after stats() so that a case can override single values, and before the HP is read so
    // that a case that lowers it, such as the drains, is measured from the lowered value.
    if (c.setUp) c.setUp(attacker, target, world_);
    const int before = hp(target), attackerBefore = hp(attacker);
    rolls(c.us);
    const int dealt = attacker->makeDamage(target);
    EXPECT_EQ(dealt, c.damage);
    // The answer is the full damage, but the HP lost cannot exceed what the target had.
    EXPECT_EQ(before - hp(target), std::min(c.damage, before));
    EXPECT_EQ(hp(attacker) - attackerBefore, c.attackerHpChange);
}

// Several results show where fractions are cut. Power 2500 doubles the damage before the cut: 2/3
// × 100 × 2 = 133.3 gives 133, not 66 × 2 = 132. The critical and frame percents work on the cut
// 66 instead: 66 × 1.25 = 82.5 gives 82 and 66 × 1.5 = 99, where 66.67 would give 83 and 100. The
// spread ends are 66 - 3 = 63 and 66 + 3 = 69.
INSTANTIATE_TEST_SUITE_P(
    Combat, DamageTable,
    testing::Values(
        DamageCase{"Plain", nullptr, {kNoCrit, kMiddle}, kHit, 66},
        DamageCase{"SpreadLowEnd", nullptr, {kNoCrit, 0.0}, kHit, 63},
        DamageCase{"SpreadHighEnd", nullptr, {kNoCrit, 0.99}, kHit, 69},
        DamageCase{"AtLeastOne",
                   [](SceneObject* a, SceneObject*, TestWorld&) { a->setObjPropertyValue(SceneObject::kAttack, 1); },
                   {kNoCrit, kMiddle}, kHit, 1},
        DamageCase{"PowerMultiplies",
                   [](SceneObject* a, SceneObject*, TestWorld&) { a->setObjPropertyValue(SceneObject::kPower, 2500); },
                   {kNoCrit, kMiddle}, kHit, 133},
        // Chance 0 still gives a critical hit on roll 0: 66 × 1.25 = 82.
        DamageCase{"CriticalAtChanceZeroOnRollZero",
                   [](SceneObject* a, SceneObject*, TestWorld&) { a->setObjPropertyValue(SceneObject::kCritical, 0); },
                   {0.0, kMiddle}, kHit, 82},
        DamageCase{"NoCriticalAtChanceZeroOnRollOne",
                   [](SceneObject* a, SceneObject*, TestWorld&) { a->setObjPropertyValue(SceneObject::kCritical, 0); },
                   {1.5 / 10001, kMiddle}, kHit, 66},
        // Special 15 (+40) at its chance, and the type-44 buffer (+10): ×1.75.
        DamageCase{"CriticalBonusAndBuffer",
                   [](SceneObject* a, SceneObject*, TestWorld&) {
                       // Chance 10000 makes even the 9900 roll critical. The bonus has its own
                       // chance, rolled between the critical roll and the spread, hence the order
                       // of the three fractions. The percents are added before multiplying: 25 +
                       // 40 + 10 = 75, and 66 × 1.75 = 115.5 gives 115.
                       a->setObjPropertyValue(SceneObject::kCritical, 10000);
                       a->setSpecialData(special::kCriticalBonus, ability(special::kCriticalBonus, 50, 40));
                       runBuffer(a, special::kCriticalBuffer, 10);
                   },
                   {kNoCrit, rollOf(49, 100), kMiddle}, kHit, 115},
        DamageCase{"CriticalBonusMissesItsChance",
                   [](SceneObject* a, SceneObject*, TestWorld&) {
                       // An ability acts only when its roll is below its chance: 49 passes a
                       // chance of 50, 50 does not. The hit stays critical without the bonus, so
                       // 82.
                       a->setObjPropertyValue(SceneObject::kCritical, 10000);
                       a->setSpecialData(special::kCriticalBonus, ability(special::kCriticalBonus, 50, 40));
                   },
                   {kNoCrit, rollOf(50, 100), kMiddle}, kHit, 82},
        DamageCase{"FramePercentAbsent", nullptr, {kNoCrit, kMiddle}, kHit, 66},
        DamageCase{"FramePercentZeroWithoutSkill", nullptr, {kNoCrit, kMiddle}, kHitPercent0, 66},
        DamageCase{"FramePercent150", nullptr, {kNoCrit, kMiddle}, kHitPercent150, 99},
        DamageCase{"AfterImagePercent",
                   [](SceneObject* a, SceneObject*, TestWorld&) { a->setDamagePercent(50); },
                   {kNoCrit, kMiddle}, kHit, 33},
        DamageCase{"DamageReductionAtItsChance",
                   [](SceneObject*, SceneObject* t, TestWorld&) {
                       // The value is taken off as a flat amount, not a percent: 66 - 10 = 56. The
                       // roll 29 is the highest that passes a chance of 30.
                       t->setSpecialData(special::kDamageReduction, ability(special::kDamageReduction, 30, 10));
                   },
                   {kNoCrit, kMiddle, rollOf(29, 100)}, kHit, 56},
        DamageCase{"DamageReductionBelowOneStillTakesOne",
                   [](SceneObject*, SceneObject* t, TestWorld&) {
                       // 66 - 500 would be negative, so the floor of 1 has to apply after the
                       // reduction too.
                       t->setSpecialData(special::kDamageReduction, ability(special::kDamageReduction, 100, 500));
                   },
                   {kNoCrit, kMiddle, 0.0}, kHit, 1},
        DamageCase{"ReflectHalf",
                   [](SceneObject*, SceneObject* t, TestWorld&) {
                       // Half of the 66 comes back to the attacker as 33, and the target still
                       // takes its full 66.
                       t->setSpecialData(special::kReflect, ability(special::kReflect, 100, 50));
                   },
                   {kNoCrit, kMiddle, 0.0}, kHit, 66, -33},
        DamageCase{"DrainAtItsChance",
                   [](SceneObject* a, SceneObject*, TestWorld&) {
                       // Starting at 900 leaves room for the gain to show. The gain is the
                       // ability's value, 25, and not a quarter of the 66 dealt.
                       a->setObjPropertyValue(SceneObject::kHP, 900);
                       a->setSpecialData(special::kLifeSteal, ability(special::kLifeSteal, 20, 25));
                   },
                   {kNoCrit, kMiddle, rollOf(19, 100)}, kHit, 66, 25},
        DamageCase{"DrainMissesItsChance",
                   [](SceneObject* a, SceneObject*, TestWorld&) {
                       // Same setup as the case before; only the roll moves from 19 to 20, the
                       // first one that fails a chance of 20.
                       a->setObjPropertyValue(SceneObject::kHP, 900);
                       a->setSpecialData(special::kLifeSteal, ability(special::kLifeSteal, 20, 25));
                   },
                   {kNoCrit, kMiddle, rollOf(20, 100)}, kHit, 66, 0},
        DamageCase{"SoulUpOnTheHerosHits",
                   [](SceneObject* a, SceneObject*, TestWorld& w) {
                       // The bonus depends on the attacker being the hero: 66 × 1.5 = 99. The next
                       // case sets the same world value with an ordinary attacker and stays at 66.
                       a->setActorKind(CombatTest::kHero);
                       w.soulUp = 50;
                   },
                   {kNoCrit, kMiddle}, kHit, 99},
        DamageCase{"SoulUpNotForOthers", [](SceneObject*, SceneObject*, TestWorld& w) { w.soulUp = 50; },
                   {kNoCrit, kMiddle}, kHit, 66},
        DamageCase{"SoulDownOnTheHerosWounds",
                   [](SceneObject*, SceneObject* t, TestWorld& w) {
                       // Here the kind of the target decides: a hero who is hit takes 50 percent
                       // less, 33 of 66.
                       t->setActorKind(CombatTest::kHero);
                       w.soulDown = 50;
                   },
                   {kNoCrit, kMiddle}, kHit, 33},
        // No defence and no level: the defence term is left out (not 0 / 0).
        DamageCase{"NoDefenceNoLevel",
                   [](SceneObject* a, SceneObject* t, TestWorld&) {
                       // With the defence term left out the factor is 1, so the whole attack of
                       // 100 lands.
                       a->setObjPropertyValue(SceneObject::kLevel, 0);
                       t->setObjPropertyValue(SceneObject::kDefence, 0);
                   },
                   {kNoCrit, kMiddle}, kHit, 100},
        DamageCase{"NegativeDefenceTerm",
                   [](SceneObject* a, SceneObject* t, TestWorld&) {
                       // A negative defence must not raise the damage above the plain attack, nor
                       // turn it negative.
                       a->setObjPropertyValue(SceneObject::kLevel, 0);
                       t->setObjPropertyValue(SceneObject::kDefence, -50);
                   },
                   {kNoCrit, kMiddle}, kHit, 100},
        DamageCase{"DefenceDownHalf",
                   [](SceneObject*, SceneObject* t, TestWorld&) { runBuffer(t, special::kDefenceDown, 50); },
                   {kNoCrit, kMiddle}, kHit, 80},
        DamageCase{"DefenceDownResisted",
                   [](SceneObject*, SceneObject* t, TestWorld&) {
                       // The resistance of 60 is the ability's last argument and is subtracted
                       // from the debuff: 50 - 60 is below 0, counts as 0, and the defence stays
                       // at 100. Unresisted, the case above halves the defence to 50 and the
                       // damage rises to 80.
                       runBuffer(t, special::kDefenceDown, 50);
                       t->setSpecialData(special::kResistDefenceDown, ability(special::kResistDefenceDown, 0, 0, 60));
                   },
                   {kNoCrit, kMiddle}, kHit, 66},
        // Above 100 % the defence would turn negative: it stops at 0.
        DamageCase{"DefenceDownAbove100",
                   [](SceneObject*, SceneObject* t, TestWorld&) { runBuffer(t, special::kDefenceDown, 150); },
                   {kNoCrit, kMiddle}, kHit, 100},
        DamageCase{"AttackDownAbove100",
                   [](SceneObject* a, SceneObject*, TestWorld&) { runBuffer(a, special::kAttackDown, 250); },
                   {kNoCrit, kMiddle}, kHit, 1}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(CombatTest, TheDefenceTermAndTheDebuffClamp) {
    // A = 100, bonus 1, D = 100, L = 1: the bullets' sum form gives 67.
    EXPECT_EQ(static_cast<int>(combat::defenceFactor(100, 1) * (100 + 1)), 67);
    // Zero defence at level zero must give 1 here, since a plain quotient would be 0 / 0. The
    // strongly negative defence on the next line is held to 1 as well.
    EXPECT_FLOAT_EQ(combat::defenceFactor(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(combat::defenceFactor(-300, 1), 1.0f);
    EXPECT_FLOAT_EQ(combat::defenceFactor(0, 3), 1.0f);
    // The resistance is subtracted first and the result is kept within 0 to 100: 150 - 0 becomes
    // 100, 20 - 30 becomes 0, and 70 - 20 is 50.
    EXPECT_EQ(combat::debuffPercent(150, 0), 100);
    EXPECT_EQ(combat::debuffPercent(20, 30), 0);
    EXPECT_EQ(combat::debuffPercent(70, 20), 50);
    // 250 percent counts as 100, so 80 is lowered to 0 and not to a negative number.
    EXPECT_FLOAT_EQ(combat::lowered(80, 250, 0), 0);
}

// The other tests depend on rollOf(r, n) being the inverse of roll(n), so both ends and their
// neighbours are checked. The range includes n itself: roll(1) can give 0 or 1.
TEST_F(CombatTest, InjectedFractionsGiveTheirRolls) {
    for (int n : {1, 100, 10000})
        for (int r : {0, 1, n / 2, n - 1, n}) {
            rolls({rollOf(r, n)});
            EXPECT_EQ(combat::roll(n), r) << r << " of 0.." << n;
        }
    // nextafter gives the largest double below 1, the highest fraction that can be drawn; it must
    // reach 10000 and not go past it.
    rolls({0.0, std::nextafter(1.0, 0.0)});
    EXPECT_EQ(combat::roll(10000), 0);
    EXPECT_EQ(combat::roll(10000), 10000) << "u stays below 1";
}

// The hero's landed hit: combo, MP, kill marks and the HUD's target.
TEST_F(CombatTest, TheHerosHitCountsAndMarksTheKill) {
    SceneObject* hero = fighter(kHero, {400, 500}, kHit);
    SceneObject* monster = fighter(kMonster, {430, 500});
    stats(hero, 100, 0, 1, 0, -1);
    // Only 50 HP, so the 66 damage kills in one hit.
    stats(monster, 0, 100, 1, 0, -1, 50);
    monster->setObjPropertyValue(SceneObject::kKnockBackImmunity, 0);
    rolls({kNoCrit, kMiddle});
    // The answer stays 66 although only 50 HP were left to take.
    EXPECT_EQ(hero->makeDamage(monster), 66);
    EXPECT_EQ(hp(monster), 0);
    EXPECT_EQ(world_.combo, 1);
    EXPECT_EQ(monster->lastAttacker(), hero);
    EXPECT_TRUE(monster->needKillRewards());
    EXPECT_TRUE(monster->needDismember()) << "knock-back immunity 0";
    EXPECT_EQ(monster->dismemberForceY(), 6);
    // The monster is at x 430 and the hero at 400, so away from the hero is the positive
    // direction.
    EXPECT_EQ(monster->dismemberForceX(), 5) << "away from the hero on its left";
    EXPECT_EQ(monster->rewardDelay(), 1);
    EXPECT_EQ(monster->hpBarTimer(), 0);
    EXPECT_TRUE(world_.shakes.empty());

    // A monster's hit on the hero counts a hit taken, not a combo.
    SceneObject* other = fighter(kMonster, {460, 500}, kHit);
    // The critical chance of 10000 makes the hit critical, and the hero's defence of 0 leaves the
    // attack whole: 100 × 1.25 = 125.
    stats(other, 100, 0, 1, 0, 10000);
    rolls({0.0, kMiddle});
    EXPECT_EQ(other->makeDamage(hero), 125) << "no defence: 100, critical";
    EXPECT_EQ(world_.heroHits, 1);
    // Still 1 from the hero's own hit; being hit neither adds to the combo nor resets it.
    EXPECT_EQ(world_.combo, 1);
    EXPECT_EQ(world_.vibrations, std::vector<int32_t>{500});
    EXPECT_TRUE(world_.shakes.empty()) << "only the hero's critical hits shake";
}

// ---- reach: depth, guard, miss ----

TEST_F(CombatTest, TheGuardBlocksOnlyFromItsSideAndOnlyThoseWhoRecoil) {
    // A block needs both a guard facing the attacker and an attacker whose AI has the recoil
    // group. Without that group the hit goes through, since there is nothing for the attacker to
    // change to.
    struct Case {
        const char* name;
        float attackerX;
        bool attackerLeft;
        AIType ai;
        bool blocked;
    };
    // The guard faces right from x 400: its rectangle spans 400..440.
    const Case cases[] = {
        {"in front, recoils", 430, true, kRecoils, true},
        {"in front, no recoil group: hits through", 430, true, kNoRecoil, false},
        {"behind", 370, false, kRecoils, false},
        {"same x counts as in front", 400, false, kRecoils, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* guard = fighter(kMonster, {400, 500}, kGuard);
        SceneObject* attacker = fighter(kNpc, {c.attackerX, 500}, kHit, c.ai, c.attackerLeft);
        stats(attacker, 100, 0, 1, 0, -1);
        stats(guard, 0, 100, 1, 0, -1);
        rolls({rollOf(0, 10000), kNoCrit, kMiddle});
        attacker->doKeyFrameLogicTo(guard);
        // The guard starts at 1000 HP, so a lower value means that the hit went through.
        EXPECT_EQ(hp(guard) < 1000, !c.blocked);
        // A blocked attacker is thrown into its recoil group; otherwise it stays in the group it
        // was standing in.
        EXPECT_EQ(group(attacker), c.blocked ? "denfence_break" : "stand");
        // The pair leaves before the next case puts new fighters at the same place.
        manager().removeObject(guard);
        manager().removeObject(attacker);
    }
    // A guard facing left blocks from its left.
    SceneObject* guard = fighter(kMonster, {400, 500}, kGuard, kRecoils, true);
    // At x 370 the attacker stands where the right-facing guard above was open, so this block can
    // only come from the guard's changed direction.
    SceneObject* attacker = fighter(kNpc, {370, 500}, kHit);
    attacker->doKeyFrameLogicTo(guard);
    EXPECT_EQ(group(attacker), "denfence_break");
}

TEST_F(CombatTest, MissRangeAndFloatingNeverMiss) {
    SceneObject* attacker = fighter(kNpc, {400, 500}, kHit);
    SceneObject* target = fighter(kMonster, {430, 500});
    // The chance to hit is the rating less the dodge, 9000 - 0 here. Rolls below it hit, so 8999
    // is the last hit and 9000 the first miss.
    attacker->setObjPropertyValue(SceneObject::kHit, 9000);
    target->setObjPropertyValue(SceneObject::kDodge, 0);
    struct Case {
        int roll;
        bool miss;
    };
    for (const Case& c : {Case{0, false}, Case{8999, false}, Case{9000, true}, Case{10000, true}}) {
        rolls({rollOf(c.roll, 10000)});
        EXPECT_EQ(attacker->isMiss(target), c.miss) << c.roll;
    }
    // A hit rating not above the dodge always misses...
    target->setObjPropertyValue(SceneObject::kDodge, 9000);
    // Rating and dodge are both 9000, which leaves a chance of 0, so even the lowest roll misses.
    rolls({0.0});
    EXPECT_TRUE(attacker->isMiss(target));
    // ...unless one of the two is in the air: no roll is even drawn.
    target->setFloating(true);
    rolls({0.0});
    EXPECT_FALSE(attacker->isMiss(target));
    // Had isMiss() drawn a fraction, the queued 0.0 would be gone; a 0 here shows that it returned
    // before rolling.
    EXPECT_EQ(combat::roll(10000), 0) << "the roll is still waiting";
    target->setFloating(false);
    // The attacker alone in the air is enough, although the ratings would still make it miss on
    // the ground.
    attacker->setFloating(true);
    EXPECT_FALSE(attacker->isMiss(target));
}

TEST_F(CombatTest, TheDepthBand) {
    SceneObject* attacker = fighter(kNpc, {400, 500}, kHit);
    struct Case {
        float y;
        bool in;
    };
    // The band reaches 35 to either side of the attacker's y of 500, ends included: 465 and 535
    // are in, 464 and 536 are out.
    for (const Case& c : {Case{500, true}, Case{535, true}, Case{536, false}, Case{464, false}, Case{465, true}}) {
        SceneObject* target = fighter(kMonster, {430, c.y});
        EXPECT_EQ(attacker->isInAttackDepth(target), c.in) << c.y;
    }
}

// ---- the victim's reaction ----

TEST_F(CombatTest, ReactionsByFrame) {
    struct Case {
        const char* name;
        int attackerAction;
        int targetAction;
        bool floating;
        const char* group;
        // Whether the victim gets a sideways speed. This is separate from the group: a floating
        // target is launched again but stays in "stand".
        bool launched;
        bool damaged;
    };
    const Case cases[] = {
        {"hurt1", kHit, kStand, false, "hurt1", false, true},
        {"hurt2", kHitHurt2, kStand, false, "hurt2", false, true},
        {"launch", kLaunchHit, kStand, false, "hurt_floating", true, true},
        {"no reaction", kDamageOnly, kStand, false, "stand", false, true},
        {"floating: relaunched, no hurt group", kHit, kStand, true, "stand", true, true},
        {"super armour: damage, no reaction", kHit, kArmour, false, "stand", false, true},
        {"invulnerable: nothing", kHit, kInvulnerable, false, "stand", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* attacker = fighter(kNpc, {400, 500}, c.attackerAction);
        SceneObject* target = fighter(kMonster, {430, 500}, c.targetAction);
        stats(attacker, 100, 0, 1, 0, -1);
        stats(target, 0, 100, 1, 0, -1);
        target->setFloating(c.floating);
        // In order: the miss roll, the spark, the critical roll, the spread. A floating target
        // draws no miss roll, so its draws move up by one; with a critical chance of -1 that does
        // not matter, as the checks ask only whether HP was lost.
        rolls({rollOf(0, 10000), 0.0, kNoCrit, kMiddle});
        attacker->doKeyFrameLogicTo(target);
        EXPECT_EQ(group(target), c.group);
        EXPECT_EQ(target->hitSpeedX() != 0, c.launched);
        if (c.launched) {
            EXPECT_FLOAT_EQ(target->hitSpeedX(), 5 * 1.5f) << "knock-back 5 away from the attacker";
        }
        // The target starts at 1000 HP. Super armour stops only the reaction, while
        // invulnerability stops the damage too.
        EXPECT_EQ(hp(target) < 1000, c.damaged);
        // Expected in every case, the invulnerable one included: the pause depends on the hit
        // landing and not on the damage.
        EXPECT_EQ(target->getAniPlayer()->getFrameDelayOffset(), 2) << "hit-stop on the victim";
        EXPECT_EQ(attacker->getAniPlayer()->getFrameDelayOffset(), 2) << "and the attacker";
        manager().removeObject(attacker);
        manager().removeObject(target);
    }
}

// The groups a reaction changes to are the victim's data: one its AI lacks
// stops the game at the machine's check.
TEST_F(CombatTest, AReactionWithoutItsHurtGroupStopsTheGame) {
    // One action for each group a reaction can ask for: hurt1, hurt2 and the launch.
    for (int action : {kHit, kHitHurt2, kLaunchHit}) {
        SCOPED_TRACE(action);
        SceneObject* attacker = fighter(kNpc, {400, 500}, action);
        SceneObject* target = fighter(kMonster, {430, 500}, kStand, kUnhurt);
        stats(attacker, 100, 0, 1, 0, -1);
        stats(target, 0, 100, 1, 0, -1);
        rolls({rollOf(0, 10000), 0.0, kNoCrit, kMiddle});
        // EXPECT_DEATH runs the call in a child process, so the fighters of this process are
        // untouched and the loop can go on. The pattern is a regular expression matched against
        // the error output, hence the escaped dot and brackets.
        EXPECT_DEATH(attacker->doKeyFrameLogicTo(target), "itr!=list_\\.end\\(\\)");
    }
}

TEST_F(CombatTest, TheSoulsEndureAndTheArmourBufferStopTheReaction) {
    SceneObject* attacker = fighter(kNpc, {400, 500}, kHit);
    SceneObject* hero = fighter(kHero, {430, 500});
    world_.soulEndure = true;
    rolls({rollOf(0, 10000)});
    attacker->doKeyFrameLogicTo(hero);
    EXPECT_EQ(group(hero), "stand");
    // Switched off before the second half, so that only the armour buffer can be what keeps the
    // monster standing.
    world_.soulEndure = false;
    SceneObject* armoured = fighter(kMonster, {430, 500});
    runBuffer(armoured, special::kSuperArmour, 1);
    rolls({rollOf(0, 10000)});
    attacker->doKeyFrameLogicTo(armoured);
    EXPECT_EQ(group(armoured), "stand");
}

// Value 18 puts the running skill's own effects on its user; the skill
// table's row of the same number (a soul skill's row is not the hero's)
// is not read.
TEST_F(CombatTest, ValueEighteenGivesTheRunningSkillsOwnEffects) {
    // A subclass can fill the inherited row number and effect list directly, so the effects come
    // from the skill object and not from the table.
    struct EffectSkill : Skill {
        EffectSkill() {
            rowID_ = 0;
            specialEffects_ = {12};  // the regeneration row
        }
    };
    SceneObject* user = fighter(kNpc, {400, 500}, kSkillBuffers);
    SceneObject* target = fighter(kMonster, {430, 500});
    // First without a running skill, to show that the buffer found later was not there already and
    // that the action alone does not give it.
    user->isAttackHitTo(target);
    EXPECT_FALSE(user->hasBuffer(special::kRegeneration)) << "no skill running";
    user->setSkillRunning(true);
    user->setCurSkill(std::make_shared<EffectSkill>());
    user->isAttackHitTo(target);
    EXPECT_TRUE(user->hasBuffer(special::kRegeneration));
    // The effects belong to the user even though the call is about a target.
    EXPECT_FALSE(target->hasBuffer(special::kRegeneration));
    user->setCurSkill(nullptr);
    user->setSkillRunning(false);
}

// A hit that makes the hero react closes every slot's follow-up window;
// a hit on anyone else leaves them open.
TEST_F(CombatTest, AHurtHeroLosesItsFollowUpWindow) {
    // The windows stay open until something closes them, so the monster has to be hit first. In
    // the other order the "open" check would fail after the hero's hit.
    const OpenFollowUps windows;
    SceneObject* attacker = fighter(kMonster, {400, 500}, kHit);
    SceneObject* monster = fighter(kMonster, {430, 500});
    rolls({rollOf(0, 10000)});
    attacker->doKeyFrameLogicTo(monster);
    EXPECT_EQ(group(monster), "hurt1");
    EXPECT_EQ(OpenFollowUps::state(), "open");

    SceneObject* hero = fighter(kHero, {430, 500});
    rolls({rollOf(0, 10000)});
    attacker->doKeyFrameLogicTo(hero);
    EXPECT_EQ(group(hero), "hurt1");
    EXPECT_EQ(OpenFollowUps::state(), "closed");
}

// A kill on the ground launches the victim 5 to 8 up and 6 to 10 away;
// a kill in the air does not relaunch it.
TEST_F(CombatTest, AKillOnTheGroundLaunches) {
    SceneObject* attacker = fighter(kNpc, {400, 500}, kDamageOnly);
    SceneObject* target = fighter(kMonster, {430, 500});
    stats(attacker, 100, 0, 1, 0, -1);
    // Only 10 HP, so the baseline damage of 66 is a kill.
    stats(target, 0, 100, 1, 0, -1, 10);
    // spark, crit, spread, then up (u × 4 + 5) and side (u × 5 + 6)
    rolls({0.0, kNoCrit, kMiddle, 0.99, 0.0});
    attacker->addAttackEffectAndMakeDamage(target);
    EXPECT_TRUE(target->isFloating());
    // The roll 0.99 × 4 + 5 = 8.96 is cut to 8, and times 10 that is 80. The side roll of 0 gives
    // the lowest speed, 6.
    EXPECT_FLOAT_EQ(target->floatSpeedY(), 80 * 1.7f) << "up 8, times 10";
    EXPECT_FLOAT_EQ(target->hitSpeedX(), 6 * 1.5f);

    SceneObject* airborne = fighter(kMonster, {370, 500});
    stats(airborne, 0, 100, 1, 0, -1, 10);
    airborne->setFloating(true);
    // No fractions for up and side this time, as a kill in the air should not draw a launch.
    rolls({0.0, kNoCrit, kMiddle});
    attacker->setFaceDirection(0);
    attacker->addAttackEffectAndMakeDamage(airborne);
    EXPECT_EQ(hp(airborne), 0);
    EXPECT_FLOAT_EQ(airborne->hitSpeedX(), 0) << "not relaunched by the kill";
}

TEST_F(CombatTest, AnInvulnerableTargetShowsTheSparkOnly) {
    SceneObject* attacker = fighter(kNpc, {400, 500}, kDamageOnly);
    SceneObject* target = fighter(kMonster, {430, 500}, kInvulnerable);
    // Counted before the hit, so that the later comparison shows whether the spark was registered
    // as an actor.
    const size_t listed = manager().getActorObjects().size();
    attacker->addAttackEffectAndMakeDamage(target);
    EXPECT_EQ(hp(target), target->getObjPropertyValue(SceneObject::kMaxHP));
    // Taken after the hit but before the posted work, when the spark is not yet a child. A damage
    // number would make the difference 2 instead of 1.
    const size_t holders = manager().getActorsNode()->getChildrenCount();
    runPosted();
    EXPECT_EQ(manager().getActorObjects().size(), listed) << "the spark is in no list the searches walk";
    EXPECT_EQ(manager().getActorsNode()->getChildrenCount(), holders + 1) << "the spark, no number beside it";
}

// ---- copper knocked out ----

std::vector<GoodObject*> heapsIn(engine::Node* actors) {
    // Collected into a separate vector so that callers can remove the heaps from their parent
    // while looping; doing that over the live child list would change it underfoot.
    std::vector<GoodObject*> heaps;
    for (engine::Node* child : actors->getChildren())
        if (auto* heap = dynamic_cast<GoodObject*>(child)) heaps.push_back(heap);
    return heaps;
}

// 100 copper per hit: 95 to 105 in 10 to 15 heaps of 6 to 10, the
// remainder lost.
TEST_F(CombatTest, CopperKnockedOutOfABoss) {
    DropTestData::load();
    struct Case {
        double heapsU, spreadU;
        size_t heaps;
        int each;
    };
    // The first fraction picks the number of heaps, the second the amount. 0.99 gives 15 heaps and
    // 0.0 gives 95 copper: 95 / 15 = 6.33, so 6 each. The other way round, 10 heaps share 105:
    // 10.5, so 10 each.
    for (const Case& c : {Case{0.99, 0.0, 15, 6}, Case{0.0, 0.99, 10, 10}}) {
        SCOPED_TRACE(c.heaps);
        SceneObject* attacker = fighter(kNpc, {400, 500}, kHit);
        SceneObject* boss = fighter(kMonster, {430, 500});
        boss->setMonsterRank(SceneObject::kRankBoss);
        world_.registerBossID(0);
        boss->setObjPropertyValue(SceneObject::kCopperPerHit, 100);
        rolls({c.heapsU, c.spreadU});
        boss->dropGoldBeAttack(attacker);
        EXPECT_TRUE(heapsIn(root_).empty()) << "added at the end of the step";
        runPosted();
        const std::vector<GoodObject*> heaps = heapsIn(root_);
        EXPECT_EQ(heaps.size(), c.heaps);
        for (GoodObject* heap : heaps) {
            EXPECT_EQ(heap->getMoney(), c.each);
            EXPECT_TRUE(heap->isFlying());
            EXPECT_EQ(heap->getParent(), root_);
        }
        // The heaps hang on the shared root, so they are taken off before the next case counts its
        // own.
        for (GoodObject* heap : heaps) heap->removeFromParent();
        manager().removeObject(attacker);
        manager().removeObject(boss);
    }
    // An ordinary monster throws 1 to 3 heaps away from an attacker on its
    // right; none without copper per hit.
    SceneObject* attacker = fighter(kNpc, {460, 500}, kHit);
    SceneObject* grunt = fighter(kMonster, {430, 500});
    grunt->setObjPropertyValue(SceneObject::kCopperPerHit, 40);
    // 0.99 picks the top of 1 to 3, so exactly three heaps are expected.
    rolls({0.99});
    grunt->dropGoldBeAttack(attacker);
    runPosted();
    const std::vector<GoodObject*> heaps = heapsIn(root_);
    ASSERT_EQ(heaps.size(), 3u);
    for (GoodObject* heap : heaps) EXPECT_LT(heap->hitSpeedX_, 0) << "away from the attacker";
    // The three heaps from before are still in the scene, so a count that stays at 3 means no new
    // one was thrown.
    grunt->setObjPropertyValue(SceneObject::kCopperPerHit, 0);
    grunt->dropGoldBeAttack(attacker);
    runPosted();
    EXPECT_EQ(heapsIn(root_).size(), 3u);
}

// ---- pull and push ----

TEST_F(CombatTest, PullAndPushMoveTheCandidateUnlessArmoured) {
    SceneObject* puller = fighter(kNpc, {400, 500}, kPull);
    SceneObject* target = fighter(kMonster, {430, 500});
    puller->isAttackHitTo(target);
    // Towards (450, 500): atan2(20, 0) is a right angle, leaned by π / 3.14.
    const float a = float(M_PI) / 2 * 180 / 3.14f * float(M_PI) / 180;
    EXPECT_NEAR(target->moveDelta().x, 10 * std::sin(a), 1e-4);
    // Not quite 0: dividing by 3.14 makes the angle about 90.046 degrees, so y comes out near
    // -0.008. The tolerance of 1e-4 is tight enough to tell that from an exact right angle.
    EXPECT_NEAR(target->moveDelta().y, 10 * std::cos(a), 1e-4);

    SceneObject* pusher = fighter(kNpc, {400, 500}, kPush);
    SceneObject* right = fighter(kMonster, {430, 500});
    SceneObject* same = fighter(kMonster, {400, 500});
    SceneObject* armoured = fighter(kMonster, {430, 500}, kArmour);
    // One pusher serves the three targets without its animation advancing, so each call still
    // falls on the frame's first tick.
    for (SceneObject* o : {right, same, armoured}) pusher->isAttackHitTo(o);
    EXPECT_FLOAT_EQ(right->moveDelta().x, 12);
    EXPECT_FLOAT_EQ(same->moveDelta().x, -12) << "not to the right: pushed left";
    EXPECT_FLOAT_EQ(armoured->moveDelta().x, 0);

    // Only on the frame's first tick.
    SceneObject* late = fighter(kMonster, {430, 500});
    // Puts the same frame past its first tick without running the animation, so the time is the
    // only thing that differs from the push to the right above.
    pusher->getAniPlayer()->elapsed_ = 1;
    pusher->isAttackHitTo(late);
    EXPECT_FLOAT_EQ(late->moveDelta().x, 0);
}


// ---- the abilities' extra damage ----

class ExtraDamageTest : public CombatTest {
protected:
    // The damage texts are labels, so their number font has to be in the bundle before a test
    // makes one.
    ExtraDamageTest() { putNumberFont(bundle_); }
    std::vector<MapHolder*> holders() const {
        // A copy of the pointers, for the same reason as in heapsIn(): the test below removes
        // holders while it walks the result.
        std::vector<MapHolder*> found;
        for (engine::Node* child : manager().getActorsNode()->getChildren())
            if (auto* h = dynamic_cast<MapHolder*>(child)) found.push_back(h);
        return found;
    }
    // A chance above 100 acts on every roll.
    static void give(SceneObject* o, ObjectSpecialEffectType t, int value) {
        // Rolls run from 0 to 100 and must be below the chance, so a chance of 100 would still
        // fail on a roll of 100. With 101 the tests need not queue any fractions.
        o->setSpecialData(t, ability(t, 101, value));
    }
};

// Extra damage always, against a target in the air, or from behind; never
// from the front nor face to face.
TEST_F(ExtraDamageTest, TheAbilitiesAddDamageByWhereTheTargetIs) {
    struct Case {
        const char* name;
        ObjectSpecialEffectType type;
        float attackerX;
        bool attackerLeft, targetLeft;
        // Negative is up: -30 puts the target in the air.
        float targetHeight;
        int extra;
    } cases[] = {
        {"always", special::kExtraDamage, 400, false, false, 0, 25},
        {"airborne ability, target on the ground", special::kExtraDamageAirborne, 400, false, false, 0, 0},
        {"airborne ability, target in the air", special::kExtraDamageAirborne, 400, false, false, -30, 25},
        {"behind, both facing right", special::kExtraDamageBehind, 400, false, false, 0, 25},
        {"behind, both facing left", special::kExtraDamageBehind, 460, true, true, 0, 25},
        {"in front, both facing right", special::kExtraDamageBehind, 460, false, false, 0, 0},
        {"face to face", special::kExtraDamageBehind, 400, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts from earlier cases would otherwise be counted again below.
        for (MapHolder* h : holders()) h->removeFromParent();
        SceneObject* attacker = fighter(kNpc, {c.attackerX, 500}, kStand, kRecoils, c.attackerLeft);
        SceneObject* target = fighter(kMonster, {430, 500}, kStand, kRecoils, c.targetLeft);
        stats(target, 0, 0, 1, 0, -1, 1000);
        target->setHeightOffset(c.targetHeight);
        give(attacker, c.type, 25);
        attacker->makeSpercialEffectDamageTo(target);
        // The target starts at 1000 HP and no ordinary hit is made, so the loss is the ability's
        // damage alone.
        EXPECT_EQ(1000 - hp(target), c.extra);
        // A hit sets the timer back to 0; 100 is the value left alone when nothing was dealt.
        EXPECT_EQ(target->hpBarTimer(), c.extra ? 0 : 100) << "a hit monster shows its bar";
        runPosted();
        EXPECT_EQ(holders().size(), c.extra ? 1u : 0u) << "a text only for damage";
    }
    SceneObject* attacker = fighter(kNpc, {400, 500});
    SceneObject* target = fighter(kMonster, {430, 500});
    stats(target, 0, 0, 1, 0, -1, 1000);
    target->setHeightOffset(-30);
    // Adding the type to 10 gives each ability its own value: 20, 21 and 22. A missing or doubled
    // one would change the sum of 63.
    for (ObjectSpecialEffectType t : {special::kExtraDamage, special::kExtraDamageAirborne, special::kExtraDamageBehind})
        give(attacker, t, 10 + t);
    attacker->makeSpercialEffectDamageTo(target);
    EXPECT_EQ(1000 - hp(target), 20 + 21 + 22) << "the three add up";
}

// The extra floats in yellow: up 40 at three times its size, back down at
// half, then up to 100 while it fades, and leaves after a second.
TEST_F(ExtraDamageTest, TheExtraRisesInYellow) {
    SceneObject* attacker = fighter(kNpc, {400, 500});
    SceneObject* target = fighter(kMonster, {430, 500});
    stats(target, 0, 0, 1, 0, -1, 1000);
    give(attacker, special::kExtraDamage, 37);
    attacker->makeSpercialEffectDamageTo(target);
    EXPECT_TRUE(holders().empty()) << "added at the end of the scheduler step";
    runPosted();
    ASSERT_EQ(holders().size(), 1u);
    MapHolder* holder = holders()[0];
    const engine::Rect body = target->getBodyBox();
    // The text starts 30 above the top of the body, centred on it; map y grows downwards, so above
    // means subtracting.
    EXPECT_EQ(holder->mapPosition, engine::Vec2(body.getMidX(), body.origin.y - 30));
    // The holder keeps the map position while its child does the moving and scaling, so the checks
    // below read the child for those and the holder for the fade.
    engine::Node* content = holder->getChildren().at(0);
    auto* label = dynamic_cast<engine::Label*>(content->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "37");
    EXPECT_EQ(label->getColor(), engine::Color3B(254, 245, 0));

    step(4);  // its actions start on the first frame: 0.05 s
    // The first of the 4 frames only starts the actions, so 3 frames of 1/60 s have passed: the
    // top of the first rise.
    EXPECT_NEAR(content->getPositionY(), 40, 0.5);
    EXPECT_NEAR(content->getScale(), 3.0f, 0.01f);
    step(15);  // 0.3 s
    EXPECT_NEAR(content->getPositionY(), 0, 0.5);
    EXPECT_NEAR(content->getScale(), 0.5f, 0.01f);
    step(39);  // 0.95 s: most of the way to 100
    // The last climb runs from 0.3 s to 1 s. At 0.95 s it has done 0.65 of its 0.7 s, so the
    // height is about 92.9 of 100.
    EXPECT_NEAR(content->getPositionY(), 100 * 0.65f / 0.7f, 1.5);
    EXPECT_LT(holder->getOpacity(), 100) << "fading";
    // Ten more frames reach about 1.12 s, safely past the one second after which the holder
    // removes itself.
    step(10);
    EXPECT_TRUE(holders().empty()) << "gone after a second";
}

}  // namespace
}  // namespace tw::test
