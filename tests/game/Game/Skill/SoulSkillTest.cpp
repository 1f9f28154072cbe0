/*
 * Checks soul skills from table row to use in the hero's slots. A skill is first built alone from
 * its row, then looked up by index through a fighter, and finally offered by SkillManager while
 * hero and companion are merged. The last path depends on the merge state, the fighter's current
 * level and the slot, which serves as the index into the fighter's skill list.
 */
#include "game/Game/Skill/SoulSkill.h"

#include <gtest/gtest.h>

#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/SceneObject/SoulTestSupport.h"

namespace tw::test {
namespace {

TEST_F(SoulTest, SoulSkillTakesItsRowOfTheSoulSkillTable) {
    std::shared_ptr<SoulSkill> skill = SoulSkill::create(1);
    EXPECT_EQ(skill->getRowID(), 1);
    EXPECT_EQ(skill->getName(), "soul 1");
    EXPECT_EQ(skill->getDescription(), "soul text 1");
    EXPECT_EQ(skill->getRequiredLevel(), 2);
    EXPECT_EQ(skill->getCooldown(), 31);
    EXPECT_EQ(skill->getShownPercent(), 41);
    EXPECT_EQ(skill->getFollowSkillID(), 5);
    // The bound is inclusive: the steps up to and including the picture share one animation
    // reference, whereas index 4 and the icon have their own.
    for (int k = 0; k <= Skill::kPicture; ++k) {
        EXPECT_EQ(skill->getActionRef(k).animationId, 21) << k;
        EXPECT_EQ(skill->getActionRef(k).actionId.raw(), 3u) << k;
    }
    EXPECT_EQ(skill->getActionRef(4).animationId, 0);
    EXPECT_EQ(skill->getActionRef(4).actionId.raw(), 11u);
    EXPECT_EQ(skill->getActionRef(Skill::kIcon).animationId, 51);
    EXPECT_EQ(skill->getActionRef(Skill::kIcon).actionId.raw(), 4u);
    // The created defaults: a plain skill, free, slotless, ready.
    EXPECT_EQ(skill->getKind(), 0);
    EXPECT_EQ(skill->getManaCost(), 0);
    EXPECT_EQ(skill->getManaGain(), 0);
    EXPECT_EQ(skill->getReturnSkillID(), -1);
    EXPECT_EQ(skill->getSlot(), -1);
    EXPECT_EQ(skill->getLevel(), 0);
    EXPECT_TRUE(skill->isReady());
    // The general info call gives the soul text here, so code holding a plain Skill pointer needs
    // no special case.
    EXPECT_EQ(skill->getInfoWiki(), skill->getSoulInfoWiki());
}

// An entry of -1 keeps its place in the list, so index 2 still finds row 2 after the gap at index
// 1. The largest unsigned value, which an index of -1 converts to, yields null as well.
TEST_F(SoulTest, FighterListsItsSoulSkillsByIndex) {
    auto good = SoulFighter::create(BaseGood::eSoulFighter, 2);
    const SoulFighter* fighter = fighterOf(good);
    ASSERT_NE(fighter->getSkill(0), nullptr);
    EXPECT_EQ(fighter->getSkill(0)->getRowID(), 3);
    EXPECT_EQ(fighter->getSkill(1), nullptr) << "an entry of -1";
    ASSERT_NE(fighter->getSkill(2), nullptr);
    EXPECT_EQ(fighter->getSkill(2)->getRowID(), 2);
    EXPECT_EQ(fighter->getSkill(4), nullptr) << "past the list";
    EXPECT_EQ(fighter->getSkill(0xFFFFFFFFu), nullptr);
}

TEST_F(SoulTest, WhileMergedTheHeroSlotsOfferTheCompanionSkillsItsLevelAllows) {
    // Fighter 2: index 0 needs level 6 (row 3), index 2 level 4 (row 2).
    SoulObject* soul = makeSoul(2);
    SkillManager& skills = SkillManager::instance();
    EXPECT_EQ(skills.getSlotSkill(0), nullptr) << "not merged: the hero's empty slot";
    soul->startMerge();
    struct Case {
        int level, slot, row;  // row -1: nothing offered
    };
    for (Case c : {Case{5, 0, -1}, Case{6, 0, 3}, Case{4, 2, 2}, Case{3, 2, -1}, Case{9, 1, -1}, Case{9, 3, -1}}) {
        // The level changes while the merge is running, and the next lookup already follows it.
        // Reaching the needed level exactly is enough: slot 0 is empty at 5 and offers row 3 at 6.
        fighter_->setProperty(BaseGood::kSoulLevel, c.level);
        std::shared_ptr<Skill> offered = skills.getSlotSkill(c.slot);
        EXPECT_EQ(offered ? offered->getRowID() : -1, c.row) << "level " << c.level << " slot " << c.slot;
        // This compares pointers, so the manager must hand out the companion's own skill object,
        // or null where the companion gives null.
        EXPECT_EQ(soul->getSlotSoulSkill(c.slot), offered);
    }

    // Merged, the soul skills' timers run with the frame; the merge's end
    // makes them ready again.
    std::shared_ptr<SoulSkill> skill = fighterOf(fighter_)->getSkill(2);
    fighter_->setProperty(BaseGood::kSoulLevel, 9);
    hero_->setObjPropertyValue(SceneObject::kMP, 50);
    skill->start(hero_);
    ASSERT_FALSE(skill->isReady());
    // Read after the start, so the check measures exactly one frame's step.
    const int before = skill->getCooldownCounter();
    skills.update();
    EXPECT_EQ(skill->getCooldownCounter(), before - 1);
    soul->stopMerge();
    EXPECT_TRUE(skill->isReady());
    skills.update();
    EXPECT_EQ(skills.getSlotSkill(2), nullptr) << "the hero's slots again";
}

}  // namespace
}  // namespace tw::test
