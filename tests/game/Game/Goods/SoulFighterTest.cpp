/*
 * Exercises soul fighters and the scraps they are made from: gaining levels, buying a level with
 * copper, evolving a stage, battle, descriptions, and turning scraps into a fighter. The larger
 * tests run from case tables: each sets up the hero's money and goods, calls one operation, then
 * compares the return code, the messages and whatever could have been spent. A refused operation
 * must leave money, goods, level and stage as they were. The fixture collects the messages, while
 * screens and hero refreshes are caught by recorders created before the operation runs.
 */
#include <gtest/gtest.h>

#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Goods/RecordingGoodsGame.h"

namespace tw::test {
namespace {

using SoulFighterTest = GoodsGameTest;

// The cast is unchecked, so it holds only while createGoodByType answers eSoulFighter with a
// SoulFighter.
std::shared_ptr<SoulFighter> fighter(int id) {
    return std::static_pointer_cast<SoulFighter>(createGoodByType(BaseGood::eSoulFighter, id));
}

// The statistic each growth slot raises, slot k of fighter f growing by
// 100 * (k + 1) + f.
constexpr int kSlotProperty[8] = {13, 14, 16, 18, 17, 19, 20, 21};

// The expected level is startLevel plus asked, with asked held between 0 and 10 and the sum held
// to 20. Asking 11 from level 0 gives 10, asking 10 from level 15 gives 20, and asking -3 at level
// 4 leaves 4.
struct AddLevelsCase {
    const char* name;
    int startLevel;
    int asked;
    int expectedLevel;
};

class AddLevelsTest : public GoodsGameTest, public ::testing::WithParamInterface<AddLevelsCase> {};

TEST_P(AddLevelsTest, RaisesAtMostTenLevelsUpToTheMaximum) {
    const AddLevelsCase& c = GetParam();
    auto soul = fighter(1);  // maximum level 20
    soul->setProperty(BaseGood::kSoulLevel, c.startLevel);
    std::map<int, int> before;
    // Taken after the starting level is set, so the differences below come from addLevels alone.
    for (int key : kSlotProperty) before[key] = soul->getProperty(key);

    // Zero is expected in each case, even when no level is gained, so the return code does not
    // tell whether anything changed.
    EXPECT_EQ(soul->addLevels(c.asked), 0);
    EXPECT_EQ(soul->getProperty(BaseGood::kSoulLevel), c.expectedLevel);
    // Every level raised the statistic of its old level's slot.
    std::map<int, int> expected = before;
    // Start 5 and end 8 visit slots 5, 6 and 7, adding 601, 701 and 801. From 0 to 10 the slots
    // wrap, so levels 8 and 9 hit slots 0 and 1 again and those gains add up to 202 and 402.
    for (int level = c.startLevel; level < c.expectedLevel; ++level) {
        const int slot = level % 8;
        expected[kSlotProperty[slot]] += 100 * (slot + 1) + 1;
    }
    for (int key : kSlotProperty) EXPECT_EQ(soul->getProperty(key), expected[key]) << "property " << key;
    EXPECT_TRUE(game().isSaveRequested());
}

INSTANTIATE_TEST_SUITE_P(Levels, AddLevelsTest,
                         ::testing::Values(AddLevelsCase{"TenFromZero", 0, 10, 10},
                                           AddLevelsCase{"ElevenAsked", 0, 11, 10},
                                           AddLevelsCase{"ThreeAsked", 5, 3, 8},
                                           AddLevelsCase{"CappedByMaximum", 15, 10, 20},
                                           AddLevelsCase{"OneBelowMaximum", 19, 10, 20},
                                           AddLevelsCase{"AtMaximum", 20, 10, 20},
                                           AddLevelsCase{"NoneAsked", 4, 0, 4},
                                           AddLevelsCase{"NegativeAsked", 4, -3, 4}),
                         [](const ::testing::TestParamInfo<AddLevelsCase>& info) { return info.param.name; });

TEST_F(SoulFighterTest, AddLevelsRecomputesTheFightValue) {
    auto soul = fighter(0);
    const int before = soul->getProperty(BaseGood::kFightValue);
    soul->addLevels(3);
    EXPECT_GT(soul->getProperty(BaseGood::kFightValue), before);
    // Comparing with a fresh computeFightValue catches a stored value that rose but was worked out
    // before the last level's growth.
    EXPECT_EQ(soul->getProperty(BaseGood::kFightValue), soul->computeFightValue());
}

// ---- levelUp ----

struct LevelUpCase {
    const char* name;
    int level;
    int copper;
    int packMode;
    // 0 when a level was bought; 1 for both kinds of refusal, which are told apart by messages and
    // opened.
    int result;
    std::vector<std::pair<int, int>> messages;
    std::vector<std::string> opened;  // screens and boxes
    int growsProperty;  // 0: nothing grows
};

class LevelUpTest : public GoodsGameTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpTest, PaysCopperForOneLevel) {
    const LevelUpCase& c = GetParam();
    uitest::FakeScreens screens;
    RecordingGoodsGame recorder;
    game().setPackMode(c.packMode);
    game().setHeroInfo(GameManager::kCopper, c.copper);
    auto soul = fighter(2);  // level-up price 1000, maximum level 20
    soul->setProperty(BaseGood::kSoulLevel, c.level);
    std::map<int, int> before;
    for (int key : kSlotProperty) before[key] = soul->getProperty(key);

    EXPECT_EQ(soul->levelUp(), c.result);
    EXPECT_EQ(messages, c.messages);
    // Screens are listed before the recorder's boxes, whatever order they opened in. That loses
    // nothing here, because a case expects one entry at most.
    std::vector<std::string> opened = screens.calls;
    for (const std::string& call : recorder.calls) opened.push_back(call);
    EXPECT_EQ(opened, c.opened);
    const bool rose = c.result == 0;
    EXPECT_EQ(soul->getProperty(BaseGood::kSoulLevel), c.level + (rose ? 1 : 0));
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), c.copper - (rose ? 1000 : 0));
    for (int key : kSlotProperty) {
        // Each key comes from kSlotProperty itself, so the search finds it and the index is its
        // slot. For fighter 2, slot 2 grows by 302. A growsProperty of 0 matches no key, so all
        // eight statistics must then stay unchanged.
        const int slot = int(std::find(std::begin(kSlotProperty), std::end(kSlotProperty), key) - kSlotProperty);
        const int growth = key == c.growsProperty ? 100 * (slot + 1) + 2 : 0;
        EXPECT_EQ(soul->getProperty(key), before[key] + growth) << "property " << key;
    }
}

// Level 19 uses slot 3 (19 mod 8) and takes the fighter to 20. At 20 the 5000 copper would cover
// the price, so the refusal there comes from the level alone. The two shortage rows share level 3
// and 999 copper and differ only in pack mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpTest,
    ::testing::Values(
        // The growth slot is the old level mod 8: 0 HP, 7 critical, 8 HP again.
        LevelUpCase{"Level0GrowsHP", 0, 1000, 0, 0, {}, {}, BaseGood::kHP},
        LevelUpCase{"Level2GrowsAttack", 2, 1500, 0, 0, {}, {}, BaseGood::kAttack},
        LevelUpCase{"Level4GrowsDefence", 4, 1000, 0, 0, {}, {}, BaseGood::kDefence},
        LevelUpCase{"Level7GrowsCritical", 7, 1000, 1, 0, {}, {}, BaseGood::kCritical},
        LevelUpCase{"Level8GrowsHPAgain", 8, 1000, 0, 0, {}, {}, BaseGood::kHP},
        LevelUpCase{"LastLevelGrowsPower", 19, 1000, 0, 0, {}, {}, BaseGood::kPower},
        LevelUpCase{"AtMaximum", 20, 5000, 0, 1, {{24, 0}}, {}, 0},
        LevelUpCase{"ShortOfCopperOffersTheLevel", 3, 999, 0, 1, {}, {"offerSoulLevelUp"}, 0},
        LevelUpCase{"ShortOfCopperInIngotModeOpensProps", 3, 999, 1, 1, {}, {"propsPack"}, 0}),
    [](const ::testing::TestParamInfo<LevelUpCase>& info) { return info.param.name; });

// ---- evolve ----

struct EvolveCase {
    const char* name;
    int stage;
    int copper, ingots, scraps;
    int result;
    std::vector<std::pair<int, int>> messages;
    int copperAfter, ingotsAfter, scrapsAfter;
};

class EvolveTest : public GoodsGameTest, public ::testing::WithParamInterface<EvolveCase> {};

TEST_P(EvolveTest, PriceBeforeMaterialAndNothingPaidUnlessBothSuffice) {
    const EvolveCase& c = GetParam();
    game().setHeroInfo(GameManager::kCopper, c.copper);
    game().setHeroInfo(GameManager::kIngots, c.ingots);
    auto soul = fighter(0);  // steps: 500 copper + 2, 50 ingots + 3, 800 copper + 4, kind 2, 60 ingots + 5
    soul->setProperty(BaseGood::kStage, c.stage);
    if (c.scraps > 0) goods().addGoodToPackage(make(BaseGood::eSoulScrap, 0, c.scraps), false);
    // Looks the scraps up through a newly made one of the same type and id, so the count does not
    // rely on the object put into the package.
    auto scrapCount = [] { return goods().getGoodCountInfo(make(BaseGood::eSoulScrap, 0)).count; };

    EXPECT_EQ(soul->evolve(), c.result);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(soul->getProperty(BaseGood::kStage), c.stage + (c.result == 0 ? 1 : 0));
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), c.copperAfter);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), c.ingotsAfter);
    EXPECT_EQ(scrapCount(), c.scrapsAfter);
}

// With 499 copper and one scrap both are short, and message 13 alone shows that the price is
// tested first. The step from stage 1 takes 50 ingots and three of the four scraps, leaving the
// 9000 copper alone. The step from stage 3 has a cost kind that is neither copper nor ingots, and
// is refused without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvolveTest,
    ::testing::Values(EvolveCase{"LastStage", 5, 9000, 900, 9, 1, {{25, 0}}, 9000, 900, 9},
                      EvolveCase{"CopperShortBeforeMaterial", 0, 499, 100, 1, 1, {{13, 1}}, 499, 100, 1},
                      EvolveCase{"MaterialShort", 0, 500, 100, 1, 1, {{26, 0}}, 500, 100, 1},
                      EvolveCase{"CopperStep", 0, 500, 100, 2, 0, {}, 0, 100, 0},
                      EvolveCase{"IngotsShort", 1, 9000, 49, 3, 1, {{22, 1}}, 9000, 49, 3},
                      EvolveCase{"IngotStep", 1, 9000, 50, 4, 0, {}, 9000, 0, 1},
                      EvolveCase{"PriceOfNoMoneyKind", 3, 9000, 900, 9, 1, {}, 9000, 900, 9}),
    [](const ::testing::TestParamInfo<EvolveCase>& info) { return info.param.name; });

// Cost and material follow the stage at the time of the call, so one fighter gives new answers as
// soon as kStage changes. Kind 0 is copper and kind 1 ingots; the material is a scrap with the
// fighter's own id.
TEST_F(SoulFighterTest, EvolutionCostAndMaterialFollowTheStage) {
    auto soul = fighter(1);
    MoneyInfo cost = soul->getEvolutionCost();
    EXPECT_EQ(cost.kind, 0);
    EXPECT_EQ(cost.amount, 500);
    GoodsCountInfo material = soul->getEvolutionMaterial();
    ASSERT_TRUE(material.good);
    EXPECT_EQ(material.good->getType(), BaseGood::eSoulScrap);
    EXPECT_EQ(material.good->getProperty(BaseGood::kId), 1);
    EXPECT_EQ(material.count, 2);
    soul->setProperty(BaseGood::kStage, 4);
    EXPECT_EQ(soul->getEvolutionCost().kind, 1);
    EXPECT_EQ(soul->getEvolutionCost().amount, 60);
    EXPECT_EQ(soul->getEvolutionMaterial().count, 5);
    soul->setProperty(BaseGood::kStage, 5);
    // Stage 5 has no step left. The kind of -1 and the count of 0 say so, and a caller has to test
    // for them before treating the result as a price.
    EXPECT_EQ(soul->getEvolutionCost().kind, -1);
    EXPECT_EQ(soul->getEvolutionMaterial().count, 0);
}

// ---- battle ----

TEST_F(SoulFighterTest, OneFighterInBattleAtATime) {
    RecordingGoodsGame recorder;
    auto first = fighter(0);
    auto second = fighter(3);
    goods().addGoodToPackage(first, false);
    goods().addGoodToPackage(second, false);

    EXPECT_EQ(first->goToBattle(), 0);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::kSoulFighterSlot), first);
    EXPECT_TRUE(first->fighting_);
    EXPECT_EQ(first->getProperty(BaseGood::kWorn), 1);

    // No leaveBattle is called on the first fighter: sending out the second must take the first
    // from the slot and clear both of its marks.
    EXPECT_EQ(second->goToBattle(), 0);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::kSoulFighterSlot), second);
    EXPECT_FALSE(first->fighting_);
    EXPECT_EQ(first->getProperty(BaseGood::kWorn), 0);
    EXPECT_TRUE(second->fighting_);
    EXPECT_EQ(second->getProperty(BaseGood::kWorn), 1);

    EXPECT_EQ(second->leaveBattle(), 0);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::kSoulFighterSlot), nullptr);
    EXPECT_FALSE(second->fighting_);
    EXPECT_EQ(second->getProperty(BaseGood::kWorn), 0);
    // Each entry into battle gives refreshHero and then showSoul, while leaving gives hideSoul
    // before refreshHero. The change from one fighter to the other hides nothing in between.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"refreshHero", "showSoul", "refreshHero", "showSoul",
                                                        "hideSoul", "refreshHero"}));

    // Leaving with an empty slot hides nothing.
    recorder.calls.clear();
    EXPECT_EQ(first->leaveBattle(), 0);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"refreshHero"});
}

TEST_F(SoulFighterTest, RowFlagsListsAndPictures) {
    auto odd = fighter(1);
    auto even = fighter(2);
    EXPECT_TRUE(odd->isStartCharged());
    EXPECT_FALSE(odd->isEndure());
    EXPECT_FALSE(even->isStartCharged());
    EXPECT_TRUE(even->isEndure());
    EXPECT_EQ(even->getDamageUps(), (std::vector<int32_t>{2, 7, 12, 17, 22, 27}));
    EXPECT_EQ(even->getDamageDowns(), (std::vector<int32_t>{0, 3, 6, 9, 12, 15}));
    EXPECT_EQ(even->getSkill(0), nullptr);
    EXPECT_EQ(even->getSkill(7), nullptr);
    EXPECT_EQ(even->getFigureAnimation().source, 0);
    EXPECT_EQ(even->getFigureAnimation().animationId, 42);
    EXPECT_EQ(even->getFigureAnimation().actionId.getValue(), 2u);
    EXPECT_EQ(even->getCardIcon().animationId, SoulFighter::kCardIconAnimation);
    EXPECT_EQ(even->getCardIcon().actionId.getValue(), 2u);
    EXPECT_FLOAT_EQ(even->getPropertyAsFloat(BaseGood::kAttack), 40.0f);
    EXPECT_EQ(even->getExtendSoulTime(), 0);
    even->setProperty(BaseGood::kStage, 3);
    EXPECT_EQ(even->getExtendSoulTime(), 200);
    auto scrap = std::static_pointer_cast<SoulScrap>(make(BaseGood::eSoulScrap, 2));
    EXPECT_EQ(scrap->getFigureAnimation().animationId, 42);
    EXPECT_EQ(scrap->getCardIcon().actionId.getValue(), 2u);
}

TEST_F(SoulFighterTest, WikiClearsTheNewFlagAndShowsTheStage) {
    auto soul = fighter(2);
    // The flag has to be set to begin with, or finding it clear after getWiki would prove nothing.
    // Asking for a description changes the good.
    ASSERT_EQ(soul->getProperty(BaseGood::kNew), 1);
    const std::string brief = soul->getWiki(0);
    EXPECT_EQ(soul->getProperty(BaseGood::kNew), 0);
    const std::string full = soul->getWiki(1);
    EXPECT_NE(brief.find("fighter 2"), std::string::npos);
    EXPECT_EQ(brief.find("fighter text 2"), std::string::npos);
    EXPECT_NE(full.find("fighter text 2"), std::string::npos);
    // 22 is entry 4, counting from 0, of the damage list checked for fighter 2 above.
    EXPECT_NE(soul->getStageWiki(4).find("22%"), std::string::npos);
    EXPECT_NE(soul->getStageWiki(4).find("霸体"), std::string::npos) << "fighter 2 endures from stage 4";
    EXPECT_EQ(soul->getStageWiki(3).find("霸体"), std::string::npos);
    EXPECT_EQ(soul->getStageWiki(6).find("%"), std::string::npos) << "past the last stage a fixed text";
    EXPECT_NE(soul->getStageWiki(6).find("S39"), std::string::npos);
}

// A stage within reach is labelled with its number, not with the text
// that stands past the last stage.
TEST_F(SoulFighterTest, AStageWithinReachIsNotLabelledAsPastTheLast) {
    auto soul = fighter(2);
    const std::string pastTheLast = GameDataManager::instance().getConfigString(39);
    for (int stage : {0, 3, 5}) {
        const std::string wiki = soul->getStageWiki(stage);
        EXPECT_EQ(wiki.find(pastTheLast), std::string::npos) << stage;
        EXPECT_NE(wiki.find("阶段 "), std::string::npos) << stage;
    }
    // Shows that the text searched for does appear past the last stage; without this, the absence
    // checks above could pass on a text that is used nowhere.
    EXPECT_NE(soul->getStageWiki(6).find(pastTheLast), std::string::npos);
}

// ---- scraps ----

struct ScrapCase {
    const char* name;
    bool buy;  // else compose
    int scraps, ingots;
    bool soulPackageFull;
    int result;
    std::vector<std::pair<int, int>> messages;
    int scrapsAfter, ingotsAfter;
    bool fighterGained;
};

class ScrapTest : public GoodsGameTest, public ::testing::WithParamInterface<ScrapCase> {};

TEST_P(ScrapTest, RoomFirstPaidOnlyOncePlaced) {
    const ScrapCase& c = GetParam();
    game().setHeroInfo(GameManager::kIngots, c.ingots);
    // With no unlocked cells the soul package is full without having to be filled.
    if (c.soulPackageFull) goods().setPackageUnlockCellCount(GoodsManager::kSoulPackage, 0);
    auto scrap = std::static_pointer_cast<SoulScrap>(make(BaseGood::eSoulScrap, 1, c.scraps));  // 10 make fighter 1
    goods().addGoodToPackage(scrap, false);
    auto held = [] { return goods().getGoodCountInfo(make(BaseGood::eSoulScrap, 1)).count; };

    EXPECT_EQ(c.buy ? scrap->buyFighter() : scrap->compose(), c.result);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(held(), c.scrapsAfter);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), c.ingotsAfter);
    auto fighters = goods().getGoodsCountInfoFromPackage(GoodsManager::kSoulPackage);
    // Ends the test on a mismatch, because the lines below read the first element.
    ASSERT_EQ(fighters.size(), c.fighterGained ? 1u : 0u);
    if (c.fighterGained) {
        EXPECT_EQ(fighters[0].good->getProperty(BaseGood::kId), 1);
    }
}

// In the two rows without room the scraps or ingots would exactly cover the cost, so the lack of
// room is the only cause of the result 7, and nothing may be taken. Composing from 13 scraps makes
// one fighter and leaves 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrapTest,
    ::testing::Values(ScrapCase{"ComposeTooFew", false, 9, 100, false, 1, {{26, 0}}, 9, 100, false},
                      ScrapCase{"ComposeExactly", false, 10, 100, false, 0, {}, 0, 100, true},
                      ScrapCase{"ComposeKeepsTheRest", false, 13, 100, false, 0, {}, 3, 100, true},
                      ScrapCase{"ComposeNoRoom", false, 10, 100, true, 7, {{7, 0}}, 10, 100, false},
                      // Fighter 1 costs 31 ingots; the scraps stay.
                      ScrapCase{"BuyShort", true, 4, 30, false, 1, {{22, 1}}, 4, 30, false},
                      ScrapCase{"BuyExactly", true, 4, 31, false, 0, {}, 4, 0, true},
                      ScrapCase{"BuyNoRoom", true, 4, 31, true, 7, {{7, 0}}, 4, 31, false}),
    [](const ::testing::TestParamInfo<ScrapCase>& info) { return info.param.name; });

TEST_F(SoulFighterTest, BuyFighterCostIsTheFightersIngotPrice) {
    auto scrap = std::static_pointer_cast<SoulScrap>(make(BaseGood::eSoulScrap, 3));
    const MoneyInfo cost = scrap->getBuyFighterCost();
    EXPECT_EQ(cost.kind, 1);
    EXPECT_EQ(cost.amount, 33);
    EXPECT_EQ(cost.icon.animationId, 10);
    EXPECT_EQ(cost.icon.actionId.getValue(), 4u);
}

}  // namespace
}  // namespace tw::test
