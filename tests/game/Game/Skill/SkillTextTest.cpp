/*
 * Checks the exact markup that skills build for their info panels and for the notices that explain
 * a refusal. The fixture loads configuration strings that spell their own number, so expected text
 * such as "<13>" shows which string was used and where. It then sets the frame interval that turns
 * cooldown frames into seconds, and builds the hero skills from the test rows. Each test sets
 * skill levels or hero values first, since the text depends on them. Panel text comes back from
 * the skill itself, while refusal text is read from the SkillManager singleton after the check has
 * run.
 */
#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/Skill/SkillTestSupport.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {

namespace {

using R = SkillRows;

// A soul skill as the soul fighter fills one: a row's texts and timers,
// and the fighter level it asks for.
struct SoulLikeSkill : Skill {
    // The row is loaded first and the level assigned after it, so the level passed in stands
    // whatever the load does to that field.
    SoulLikeSkill(int32_t row, int32_t required) {
        loadSkillData(row);
        requiredLevel_ = required;
    }
};

// The texts' configuration strings as "<N>" and the game's frame interval
// of 0.025 s: 40 frames a second.
class SkillTextTest : public SkillTest {
protected:
    // The strings go through the real table format: written to bytes by the data tool, then read
    // back by the game's loader. The old interval has to be read before the new one is set, or the
    // destructor would have nothing correct to restore.
    SkillTextTest() {
        std::map<int, std::string> strings;
        for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 40, 1005, 1006})
            strings[n] = "<" + std::to_string(n) + ">";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        interval_ = engine::Director::getInstance()->getAnimationInterval();
        engine::Director::getInstance()->setAnimationInterval(0.025);
        buildSkills();
    }
    // The director is a shared singleton, so the interval must be put back or tests running later
    // in the same process would count time at 40 frames a second.
    ~SkillTextTest() override { engine::Director::getInstance()->setAnimationInterval(interval_); }

    // Rule order of the level-up check with the hero's level, points and
    // copper.
    void hero(int32_t level, int32_t points, int32_t copper) {
        // Assigning the map drops earlier entries instead of merging with them. A key outside
        // these three then reads as -1, the fake world's answer for a value it does not hold.
        world.hero = {{heroinfo::kLevel, level}, {heroinfo::kSkillPoints, points}, {heroinfo::kCopper, copper}};
    }

private:
    double interval_ = 0;
};

}  // namespace

// The first block comes from row 0 and the one after <16> from its next row, row 1. Cooldowns are
// cut to whole seconds: row 1's 85 frames * 0.025 s = 2.125 s, shown as 2. Row 1's percent is 0,
// so its line is left out, while a cooldown of 0 still gets one. Of row 0's list entries, the two
// starting with 5 give "rare 3" and "rare 1"; the entry {1, 9, 0, 0} adds nothing.
TEST_F(SkillTextTest, ALearntSkillWithANextLevelShowsBothLevelBlocks) {
    std::shared_ptr<Skill> plain = skill(R::kPlainID);
    plain->setLevel(1);
    EXPECT_EQ(plain->getInfoWiki(),
        "[indent<width:5> ]"
        "[text<font-size:24;font-color:14988404;anchor:L;isrltLF:F> plain]"
        "[indent<width:15> ]"
        "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <11>]"
        "[indent<width:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> 1]"
        "[absLF ]"
        "[indent<width:5> ]"
        "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <12>]"
        "[indent<width:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> 2]"
        "[absLF ]"
        "[LF<height:5> ]"
        "[scrollO ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> plain text]"
        "[absLF ]"
        "[LF<height:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <13>]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 10]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> MP]"
        "[absLF ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 150%]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <14>]"
        "[absLF ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 0]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <15>]"
        "[absLF ]"
        "rare 3rare 1"
        "[LF<height:5> ]"
        "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <16>]"
        "[absLF ]"
        "[LF<height:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <13>]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 12]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> MP]"
        "[absLF ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 2]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <15>]"
        "[absLF ]"
        "[scrollE ]"
        "[absLF ]");
}

// At level 0 the <11> label and its number give way to one line in colour 16711680, which is
// 0xFF0000. The row has no next row, so neither the <16> heading nor a second block follows. Its
// cost of 0 is still printed, but its percent of 0 and its mana gain of 7 leave no line.
TEST_F(SkillTextTest, AnUnlearntSkillWithoutANextLevelShowsItsLevelLineInRed) {
    EXPECT_EQ(skill(R::kOpenerID)->getInfoWiki(),
        "[indent<width:5> ]"
        "[text<font-size:24;font-color:14988404;anchor:L;isrltLF:F> opener]"
        "[indent<width:15> ]"
        "[text<font-size:20;font-color:16711680;anchor:L;isrltLF:F> <1005><10><1006>]"
        "[absLF ]"
        "[indent<width:5> ]"
        "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <12>]"
        "[indent<width:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> 1]"
        "[absLF ]"
        "[LF<height:5> ]"
        "[scrollO ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> opener text]"
        "[absLF ]"
        "[LF<height:5> ]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <13>]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 0]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> MP]"
        "[absLF ]"
        // 39 frames: 0 whole seconds
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 0]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <15>]"
        "[absLF ]"
        "[scrollE ]"
        "[absLF ]");
}

// Row 1's picture is the pair (7, 1), hence animation 7 with action 1. The required level 3 is
// written in front of string <40>. The row costs 12 MP, yet this panel has no cost line, and the
// cooldown of 85 frames again shows as 2 seconds.
TEST_F(SkillTextTest, ASoulSkillShowsItsPictureAndTheFighterLevelItNeeds) {
    SoulLikeSkill soul(R::kPlainNext, 3);
    EXPECT_EQ(soul.getSoulInfoWiki(),
        "[animationID<actionID:1;anchor:L;isrltLF:T;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:0> 7]"
        "[rltLFO ]"
        "[text<font-size:24;font-color:14988404;anchor:L;isrltLF:F> plain2]"
        "[rltLFn ]"
        "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> 3<40>]"
        "[rltLFn ]"
        "[rltLFE ]"
        "[absLF ]"
        "[LF<height:10> ]"
        "[image<anchor:L;BgDown:T;isBg:F;isrltLF:F;isFill:T;scale:1> xian.png]"
        "[absLF ]"
        "[LF<height:10> ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> plain2 text]"
        "[absLF ]"
        "[LF<height:10> ]"
        "[text<font-size:20;font-color:972288;anchor:L;isrltLF:F> 2]"
        "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> <15>]"
        "[absLF ]");
}

TEST_F(SkillTextTest, BindingNeedsALearntSkillWithoutAReturnSkill) {
    const std::string head = "[absLF ][text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <17>][absLF ]";
    const std::string notice = "[text<font-size:20;font-color:11694826;anchor:L;isrltLF:F> <";
    // A marker text: a refusal must replace it completely, not append to it.
    skills().setBindNotice("earlier");
    EXPECT_FALSE(skill(R::kPlainID)->canBindToSlot());  // level 0
    EXPECT_EQ(skills().getBindNotice(), head + notice + "18>][absLF ]");
    skill(R::kFollowID)->setLevel(1);
    EXPECT_FALSE(skill(R::kFollowID)->canBindToSlot());  // returns to its opener
    EXPECT_EQ(skills().getBindNotice(), head + notice + "19>][absLF ]");
    // The marker is set again because a successful check must leave the notice alone. A caller
    // therefore has to go by the returned bool, as the notice may still hold an older refusal.
    skills().setBindNotice("earlier");
    skill(R::kPlainID)->setLevel(1);
    EXPECT_TRUE(skill(R::kPlainID)->canBindToSlot());
    EXPECT_EQ(skills().getBindNotice(), "earlier");
}

// Each case breaks one rule or, where two are broken, shows which is reported. Plain at level 2
// with hero level 4 is both at its maximum and under the 5 that row 1 asks for, and the hero level
// wins. Limits are inclusive: chained passes with exactly hero level 3, 2 points and 100 copper,
// and fails with 99 copper.
TEST_F(SkillTextTest, TheLevelUpCheckTakesTheFirstRuleThatRefuses) {
    const std::string head = "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <20>][absLF ]";
    auto notice = [](const std::string& text) {
        return "[text<font-size:20;font-color:11694826;anchor:L;isrltLF:F> " + text + "][absLF ]";
    };
    std::shared_ptr<Skill> plain = skill(R::kPlainID);     // max 2, next row asks for hero level 5
    std::shared_ptr<Skill> chained = skill(R::kChainedID);  // needs 10 at 2, hero 3, 2 points, 100 copper
    struct Case {
        const char* what;
        std::shared_ptr<Skill> skill;
        int32_t level, heroLevel, points, copper;
        std::string reason;  // empty: allowed
    } cases[] = {
        {"learnt: the next row's hero level", plain, 1, 4, 9, 999, notice("<23>5<22>")},
        {"learnt at its maximum: the next row's level first", plain, 2, 4, 9, 999, notice("<23>5<22>")},
        {"at its maximum", plain, 2, 5, 9, 999, notice("<24>")},
        {"not learnt: the row's hero level", chained, 0, 2, 9, 999, notice("<23>3<22>")},
        {"points short", chained, 0, 3, 1, 999, notice("<25>")},
        {"copper short", chained, 0, 3, 2, 99, notice("<26>")},
        {"allowed", chained, 0, 3, 2, 100, ""},
    };
    for (const Case& c : cases) {
        // This must come before the case's own level is set. In the plain cases both calls act on
        // the same skill, and the second one has to win.
        plain->setLevel(2);  // the chained skill's prerequisite is met
        c.skill->setLevel(c.level);
        hero(c.heroLevel, c.points, c.copper);
        skills().setLevelUpNotice("earlier");
        EXPECT_EQ(c.skill->checkLevelUp(), c.reason.empty()) << c.what;
        // An allowed level-up leaves the marker untouched, so the notice is only meaningful after
        // a refusal.
        EXPECT_EQ(skills().getLevelUpNotice(), c.reason.empty() ? "earlier" : head + c.reason) << c.what;
    }
    // The state reads the current row: at its maximum it says 3 where the
    // check names the next row's hero level.
    plain->setLevel(2);
    // Hero level 4 satisfies row 0, which asks for 1, but not row 1, which asks for 5. That gap is
    // what makes the two answers differ.
    hero(4, 9, 999);
    EXPECT_EQ(plain->getLevelUpState(), 3);
    EXPECT_FALSE(plain->checkLevelUp());
    EXPECT_EQ(skills().getLevelUpNotice(), head + notice("<23>5<22>"));
}

TEST_F(SkillTextTest, AMissingPrerequisiteRefusesWithoutAPicture) {
    // These values exceed what both skills ask for in level, points and copper, so only the
    // prerequisite can cause the refusal.
    hero(9, 9, 999);
    const std::string head = "[text<font-size:20;font-color:14988404;anchor:L;isrltLF:F> <20>][absLF ]";
    const std::string reason = "[text<font-size:24;font-color:11694826;anchor:L;isrltLF:F> <21>2<22>][absLF ]";
    // Below the level: the prerequisite's picture (row 0: animation 7, action 0).
    skill(R::kPlainID)->setLevel(1);
    // Chained needs id 10 at level 2 and finds it at 1. The 2 between <21> and <22> is the level
    // needed, not the level reached.
    EXPECT_FALSE(skill(R::kChainedID)->checkLevelUp());
    EXPECT_EQ(skills().getLevelUpNotice(),
              head +
                  "[animationID<actionID:0;anchor:L;isrltLF:F;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:0> 7]" +
                  reason);
    // A prerequisite the hero does not have: the same refusal, no picture.
    EXPECT_FALSE(skill(R::kOrphanID)->checkLevelUp());
    // The orphan row asks for id 99 at level 1. The text still names that level, and the picture
    // from the previous refusal is gone because the notice is replaced as a whole.
    EXPECT_EQ(skills().getLevelUpNotice(),
              head + "[text<font-size:24;font-color:11694826;anchor:L;isrltLF:F> <21>1<22>][absLF ]");
}

}  // namespace tw::test
