/*
 * Checks the records read from the shop, lottery, reward, equipment, fight, help, tip and relic
 * tables, and what buying, claiming or starting them does to the hero. recordTables() writes small
 * tables that mix good rows with rows to be refused, and the fixture loads them with a set of
 * quest variables. Most tests then call loadTables(), set the hero's level, role or money, and act
 * on a record. Where an action would open a box or start a level, a RecordingGoodsGame takes the
 * call, while message codes still arrive in the fixture's messages.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/Game/Goods/ShopRecords.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Goods/RecordingGoodsGame.h"

namespace tw::test {
namespace {

using D = GoodsTestData;

// The goods test data with the record tables, each with rows its builder
// refuses beside the ones it takes.
std::vector<datafmt::DataTable> recordTables() {
    std::vector<datafmt::DataTable> t = D::tables();
    // Table 45 is the highest one written below. The size is settled before references into the
    // vector are taken, since growing it later would leave them dangling.
    t.resize(46);
    auto i = D::i;
    auto s = D::s;
    auto p = D::p;

    datafmt::DataTable& shop = t[25];
    // One kind for each column: 0 is text, 1 an integer and 2 a pair. The cells of each row have
    // to agree with it.
    shop.types = {1, 1, 1, 0, 1};
    // A price in column 4 is copper (kind 0) and one in column 2 is ingots (kind 1), so the
    // potions cost 30 copper and the talismans 15 ingots.
    shop.rows.push_back(D::row(shop, {{0, i(D::kPotion)}, {1, i(4)}, {3, s("potions")}, {4, i(30)}}));
    shop.rows.push_back(D::row(shop, {{0, i(D::kTalisman)}, {1, i(2)}, {2, i(15)}, {3, s("talismans")}}));
    shop.rows.push_back(D::row(shop, {{0, i(99)}, {1, i(1)}, {3, s("no such good")}, {4, i(5)}}));
    // Refused because of its count of 0; the row before it is refused because good 99 does not
    // exist.
    shop.rows.push_back(D::row(shop, {{0, i(D::kStone)}, {1, i(0)}, {3, s("none")}, {4, i(5)}}));
    // Accepted, but the count of 3 is not used: the copper good keeps its own amount of 100.
    shop.rows.push_back(D::row(shop, {{0, i(D::kCopper)}, {1, i(3)}, {3, s("copper")}, {4, i(10)}}));

    datafmt::DataTable& lottery = t[27];
    lottery.types = {1, 1, 1, 1, 1};
    // The first three rows share kind 0 and key 1, which is what makes them compete for two
    // places. The last two are refused for kind 2 and for the missing good 99.
    for (auto [type, id, kind, key] : std::vector<std::array<int, 4>>{
             {1, D::kRuby, 0, 1}, {1, D::kStone, 0, 1}, {1, D::kIron, 0, 1},  // first, second, dropped
             {14, 0, 1, 2}, {1, D::kRuby, 2, 3}, {1, 99, 0, 4}})             // kind 1; refused twice
        lottery.rows.push_back(D::row(lottery, {{0, i(type)}, {1, i(id)}, {2, i(kind)}, {3, i(5)}, {4, i(key)}}));

    datafmt::DataTable& rewards = t[30];
    // Column 1 chooses the condition: 0 compares the level in column 2, 1 the paid total in column
    // 3, and 2 the variable numbered in column 4 with the value in column 5.
    rewards.types = {0, 1, 1, 1, 1, 1};
    rewards.rows.push_back(D::row(rewards, {{0, s("level 5")}, {1, i(0)}, {2, i(5)}, {4, i(-1)}},
                                  {{2, D::kSword, 1, 1}, {2, D::kStaff, 1, 1}, {1, D::kPotion, 3, 3}}));
    rewards.rows.push_back(D::row(rewards, {{0, s("paid")}, {1, i(1)}, {3, i(20)}, {4, i(-1)}}, {{1, D::kStone, 2, 2}}));
    rewards.rows.push_back(
        D::row(rewards, {{0, s("variable")}, {1, i(2)}, {4, i(7)}, {5, i(1)}}, {{1, D::kRuby, 1, 1}}));
    // Condition 3 is not one of the three kinds, so the row is refused.
    rewards.rows.push_back(D::row(rewards, {{0, s("no condition")}, {1, i(3)}}, {{1, D::kRuby, 1, 1}}));
    // The least count, 3, is above the greatest, 2, so no count could be drawn.
    rewards.rows.push_back(D::row(rewards, {{0, s("reversed")}, {1, i(0)}}, {{1, D::kStone, 3, 2}}));
    // Variable 500 lies beyond the 100 variables that the fixture loads.
    rewards.rows.push_back(D::row(rewards, {{0, s("far variable")}, {1, i(2)}, {4, i(500)}}, {{1, D::kRuby, 1, 1}}));

    datafmt::DataTable& sets = t[23];
    sets.types = {0, 1};
    // Column 1 is the role. Each piece ends with its price kind and amount, so the sword costs 100
    // copper and the helmet 20 ingots.
    sets.rows.push_back(D::row(sets, {{0, s("green")}, {1, i(0)}}, {{2, D::kSword, 0, 100}, {2, D::kHelmet, 1, 20}}));
    sets.rows.push_back(D::row(sets, {{0, s("taoist")}, {1, i(1)}}, {{2, D::kStaff, 0, 80}}));
    sets.rows.push_back(D::row(sets, {{0, s("third role")}, {1, i(2)}}, {{2, D::kSword, 0, 1}}));
    // Refused because a set is made of equipment (type 2) and the potion is an item (type 1).
    sets.rows.push_back(D::row(sets, {{0, s("potion set")}, {1, i(0)}}, {{1, D::kPotion, 0, 1}}));

    datafmt::DataTable& suits = t[31];
    suits.types = {0, 1, 2, 2, 2, 2, 1};
    // Role 2 is there to be left out. The effect is the role plus 4, so that a test can tell the
    // suits apart by it.
    for (int role : {0, 1, 2})
        suits.rows.push_back(D::row(suits, {{0, s("suit " + std::to_string(role))}, {1, i(role)}, {2, p(2, D::kSword)},
                                            {3, p(2, D::kHelmet)}, {4, p(2, D::kArmour)}, {5, p(2, D::kBoots)},
                                            {6, i(role + 4)}}));

    datafmt::DataTable& fights = t[33];
    fights.types = {0, 1, 1, 1, 1, 0, 2, 1, 1, 1, 1, 1};
    // The arguments give the level before the price kind, while the columns hold the kind in 2 and
    // the level in 3. Each scene entry is a scene id followed by its weight.
    auto fight = [&](const std::string& name, int key, int level, int kind, int amount,
                     std::vector<std::array<int16_t, 4>> scenes) {
        fights.rows.push_back(D::row(fights, {{0, s(name)}, {1, i(key)}, {2, i(kind)}, {3, i(level)}, {4, i(amount)},
                                              {5, s(name + " note")}, {6, p(60, int16_t(level))}, {10, i(3)}, {11, i(9)}},
                                     std::move(scenes)));
    };
    // Has the same key and level as "f0 l20" below, which takes its place when the table is read.
    fight("f0 l20 replaced", 0, 20, 0, 1, {{200, 1, 0, 0}});
    fight("f0 l1", 0, 1, 0, 300, {{101, 1, 0, 0}});
    // Weights 3 and 1 give scene 201 three starts in four and scene 202 one in four.
    fight("f0 l20", 0, 20, 1, 40, {{201, 3, 0, 0}, {202, 1, 0, 0}});
    fight("f0 l40", 0, 40, 0, 900, {{401, 1, 0, 0}});
    fight("f1 l10", 1, 10, 0, 100, {{110, 1, 0, 0}});
    fight("no key", -1, 1, 0, 1, {{1, 1, 0, 0}});
    // Its only scene has weight 0, so there would be nothing to draw from and the row is refused.
    fight("no scene weight", 2, 1, 0, 1, {{1, 0, 0, 0}});

    datafmt::DataTable& help = t[37];
    help.types = {0, 0};
    help.rows.push_back(D::row(help, {{0, s("text a")}, {1, s("A")}}));
    // Refused for its empty text although it has a title; column 0 is the text and column 1 the
    // title.
    help.rows.push_back(D::row(help, {{0, s("")}, {1, s("empty")}}));
    help.rows.push_back(D::row(help, {{0, s("text c")}, {1, s("C")}}));

    datafmt::DataTable& payPoints = t[39];
    payPoints.types = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The relic's pay price is read from column 10, so it is 30 and not the 300 in column 1.
    payPoints.rows.push_back(D::row(payPoints, {{0, s("RelicPay")}, {1, i(300)}, {10, i(30)}}));

    datafmt::DataTable& tips = t[40];
    tips.types = {0};
    for (const char* tip : {"t0", "t1", "t2"}) tips.rows.push_back(D::row(tips, {{0, s(tip)}}));

    datafmt::DataTable& relics = t[42];
    relics.types = {0, 2, 2, 1, 1, 0, 1, 1, 1, 2};
    // The second number of pay is a row of the pay-point table, and -1 as the first means that the
    // relic has no pay point.
    auto relic = [&](const std::string& name, int role, int id, std::array<int16_t, 2> pay,
                     std::vector<std::array<int16_t, 4>> goods) {
        relics.rows.push_back(D::row(relics, {{0, s(name)}, {1, p(pay[0], pay[1])}, {2, p(61, 1)}, {3, i(250)},
                                              {4, i(10)}, {5, s(name + " text")}, {6, i(6)}, {7, i(role)}, {8, i(id)},
                                              {9, p(61, 2)}},
                                     std::move(goods)));
    };
    // Shares id 1 with the staff relic, so the role has to decide between them. Its rubies are
    // drawn as 2 or 3.
    relic("sword relic", 0, 1, {0, 0}, {{2, D::kSword, 1, 1}, {14, 0, 2, 2}, {1, D::kRuby, 2, 3}});
    relic("staff relic", 1, 1, {-1, 0}, {{2, D::kStaff, 1, 1}});
    relic("third role", 3, 2, {0, 0}, {});
    // Names pay-point row 5 where the table has just row 0, so it is refused.
    relic("no pay row", 0, 3, {0, 5}, {});

    datafmt::DataTable& challenges = t[45];
    challenges.types = {1, 1, 1, 1, 0, 1};
    // The price is ten times the level, in ingots for level 30 and in copper for the others. Level
    // 20 thus costs 200 copper and starts scene 520.
    for (int level : {10, 20, 30})
        challenges.rows.push_back(D::row(challenges, {{0, i(level)}, {1, i(level == 30 ? 1 : 0)}, {2, i(10 * level)},
                                                      {3, i(1)}, {4, s("challenge " + std::to_string(level))},
                                                      {5, i(500 + level)}}));
    return t;
}

class ShopRecordsTest : public GoodsGameTest {
protected:
    // The quest variables have to be loaded as well as the tables, because a reward condition and
    // the challenge ticket read them. Pack mode 1 is set before a test calls loadTables(), as
    // relics are read in that mode alone.
    ShopRecordsTest() {
        GoodsTestData::load(recordTables());
        datafmt::QuestVarFile quests;
        quests.kinds.assign(100, 0);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
        EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        game().setPackMode(1);
    }
    // Kind is the good's type: 1 for items, 2 for equipment and 14 for soul scraps.
    static int held(int kind, int id) { return goods().getGoodCountInfo(make(kind, id)).count; }
    // Counts what did not fit into a bag, by id alone and over as many entries as hold it.
    static int overflowCount(int id) {
        int n = 0;
        for (const auto& good : goods().getNoLimitedStorage())
            if (good->getProperty(BaseGood::kId) == id) n += good->getProperty(BaseGood::kCount);
        return n;
    }
};

TEST_F(ShopRecordsTest, ListsTakeOnlyTheRowsTheirBuildersAccept) {
    goods().loadTables();
    const auto& shop = goods().getIngotShopInfos();
    // Five rows went in; the unknown good and the count of 0 are gone, so copper moves up to index
    // 2.
    ASSERT_EQ(shop.size(), 3u);
    EXPECT_EQ(shop[0].name, "potions");
    EXPECT_EQ(shop[0].price.kind, 0);
    EXPECT_EQ(shop[0].price.amount, 30);
    EXPECT_EQ(shop[0].good->getProperty(BaseGood::kCount), 4);
    EXPECT_EQ(shop[1].price.kind, 1);
    EXPECT_EQ(shop[1].price.amount, 15);
    EXPECT_EQ(shop[2].good->getProperty(BaseGood::kCount), 100) << "a currency good keeps its amount";

    std::vector<std::string> rewards;
    for (const RewardInfo& r : goods().getRewardInfos()) rewards.push_back(r.title);
    EXPECT_EQ(rewards, (std::vector<std::string>{"level 5", "paid", "variable"}));
    // One state for each accepted reward, and 0 means not claimed yet.
    EXPECT_EQ(goods().getReceiveTypes(), (std::vector<int32_t>{0, 0, 0}));

    ASSERT_EQ(goods().getEquipmentSetInfos().size(), 1u);
    EXPECT_EQ(goods().getEquipmentSetInfos()[0].name, "green");
    EXPECT_EQ(goods().getEquipmentSetInfos()[0].getEquipmentInfos()[1].price.kind, 1);
    // The list follows the hero's role without the tables being loaded again.
    game().setHeroInfo(GameManager::kRole, 1);
    EXPECT_EQ(goods().getEquipmentSetInfos()[0].name, "taoist");

    // The hero has role 1 by now, yet 0 still gives role 0's suit: the argument decides here, not
    // the hero.
    ASSERT_EQ(goods().getEquipmentSetShowInfos(0).size(), 1u);
    ASSERT_EQ(goods().getEquipmentSetShowInfos(7).size(), 1u);
    EXPECT_EQ(goods().getEquipmentSetShowInfos(7)[0].name, "suit 1") << "the third role's suit is in neither list";
    EXPECT_EQ(goods().getEquipmentSetShowInfos(0)[0].goods.size(), 4u);
    EXPECT_EQ(goods().getEquipmentSetShowInfos(0)[0].effect, 4);

    std::vector<std::string> help;
    for (const HelpInfo& h : goods().getHelpInfos()) help.push_back(h.title + ":" + h.text);
    EXPECT_EQ(help, (std::vector<std::string>{"A:text a", "C:text c"}));
}

// The lists are maps by the key column, so at(1) and at(2) look up keys and not positions. The
// argument is the kind.
TEST_F(ShopRecordsTest, LotteryRowsFiledFirstSecondThenDropped) {
    goods().loadTables();
    ASSERT_EQ(goods().getLotteryFirst(0).size(), 1u);
    EXPECT_EQ(goods().getLotteryFirst(0).at(1).goodId, D::kRuby);
    ASSERT_EQ(goods().getLotterySecond(0).size(), 1u);
    EXPECT_EQ(goods().getLotterySecond(0).at(1).goodId, D::kStone) << "the third row of the key is dropped";
    ASSERT_EQ(goods().getLotteryFirst(1).size(), 1u);
    EXPECT_EQ(goods().getLotteryFirst(1).at(2).goodType, 14);
    EXPECT_TRUE(goods().getLotterySecond(1).empty());
}

struct GodFightCase {
    int heroLevel;
    std::vector<std::string> shown;
};

class GodFightListTest : public ShopRecordsTest, public ::testing::WithParamInterface<GodFightCase> {};

// One fight is shown for each key. A hero of level 39 gets the level 20 fight of key 0, as 40 is
// too high. Key 1 has a single level, 10, which is shown even to a hero of level 1.
TEST_P(GodFightListTest, HighestLevelKeyNotAboveTheHero) {
    goods().loadTables();
    game().setHeroInfo(GameManager::kLevel, GetParam().heroLevel);
    std::vector<std::string> shown;
    for (const GodFightInfo& f : goods().getGodFightInfos()) shown.push_back(f.name);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, GodFightListTest,
                         ::testing::Values(GodFightCase{1, {"f0 l1", "f1 l10"}},
                                           GodFightCase{5, {"f0 l1", "f1 l10"}},  // below the lone key 10
                                           GodFightCase{19, {"f0 l1", "f1 l10"}},
                                           GodFightCase{20, {"f0 l20", "f1 l10"}},  // the later row replaced the earlier
                                           GodFightCase{39, {"f0 l20", "f1 l10"}},
                                           GodFightCase{40, {"f0 l40", "f1 l10"}}),
                         [](const ::testing::TestParamInfo<GodFightCase>& info) {
                             // GoogleTest needs test names that are unique and made of letters,
                             // digits or underscores, so the level goes into the name and the list
                             // of fights does not.
                             return "Level" + std::to_string(info.param.heroLevel);
                         });

TEST_F(ShopRecordsTest, GodFightStartsAfterLevelAndPrice) {
    RecordingGoodsGame recorder;
    goods().loadTables();
    game().setHeroInfo(GameManager::kLevel, 39);
    // Copied, so that it stays the level 20 fight while the hero's level is changed below.
    const GodFightInfo fight = goods().getGodFightInfos()[0];  // level 20, 40 ingots
    EXPECT_EQ(fight.packKind, 3);
    EXPECT_EQ(fight.picture.animationId, 60);

    // One ingot short at a sufficient level: the price alone stops the start, with code 22
    // returned and shown.
    game().setHeroInfo(GameManager::kIngots, 39);
    EXPECT_EQ(fight.startFight(), 22);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{22, 1}}));
    // Now the money suffices and the level is one short, which gives code 4, with no level started
    // and no ingots spent.
    game().setHeroInfo(GameManager::kLevel, 19);
    game().setHeroInfo(GameManager::kIngots, 40);
    EXPECT_EQ(fight.startFight(), 4);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 40);

    // A level equal to the fight's is enough.
    game().setHeroInfo(GameManager::kLevel, 20);
    std::set<std::string> started;
    // With weights 3 and 1, the chance that 40 starts all miss scene 202 is about one in 100,000.
    // The ingots are refilled each time because a start spends all 40.
    for (int k = 0; k < 40; ++k) {
        game().setHeroInfo(GameManager::kIngots, 40);
        EXPECT_EQ(fight.startFight(), 0);
        EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 0);
        started.insert(recorder.calls.back());
    }
    EXPECT_EQ(started, (std::set<std::string>{"startLevel 201", "startLevel 202"})) << "both scenes drawn by weight";
}

struct ChallengeCase {
    int heroLevel;
    int level;
};

class ChallengeChoiceTest : public ShopRecordsTest, public ::testing::WithParamInterface<ChallengeCase> {};

// The highest level not above the hero is taken if it is at most 9 below, otherwise the first row.
// Hero 39 is 9 above level 30 and gets it; hero 40 is 10 above and falls back to level 10, as does
// hero 5, who is below them all. No loadTables() call is needed for this.
TEST_P(ChallengeChoiceTest, NearestLevelAtMostNineBelow) {
    game().setHeroInfo(GameManager::kLevel, GetParam().heroLevel);
    EXPECT_EQ(goods().getLevelChallengeInfo().level, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChallengeChoiceTest,
                         ::testing::Values(ChallengeCase{25, 20}, ChallengeCase{35, 30}, ChallengeCase{45, 10},
                                           ChallengeCase{39, 30}, ChallengeCase{40, 10}, ChallengeCase{20, 20},
                                           ChallengeCase{19, 10}, ChallengeCase{5, 10}),
                         [](const ::testing::TestParamInfo<ChallengeCase>& info) {
                             return "Hero" + std::to_string(info.param.heroLevel);
                         });

TEST_F(ShopRecordsTest, ChallengeUsesATicketBeforeMoney) {
    RecordingGoodsGame recorder;
    game().setHeroInfo(GameManager::kLevel, 22);
    const LevelChallengeInfo challenge = goods().getLevelChallengeInfo();  // level 20, 200 copper
    GameDataManager& data = GameDataManager::instance();
    // One ticket pays for the first start, so the copper stays at 1000. With the variable back at
    // 0, the second start costs 200.
    data.setSystemVariateValue(LevelChallengeInfo::kTicketVariable, 1);
    EXPECT_EQ(challenge.startFight(), 0);
    EXPECT_EQ(data.getSystemVariateValue(LevelChallengeInfo::kTicketVariable), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1000);
    EXPECT_EQ(challenge.startFight(), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 800);
    // One copper short, which is refused with code 13, the copper counterpart of the ingots' 22.
    game().setHeroInfo(GameManager::kCopper, 199);
    EXPECT_EQ(challenge.startFight(), 13);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{13, 1}}));
    game().setHeroInfo(GameManager::kLevel, 19);
    EXPECT_EQ(challenge.startFight(), 4);
    // Just the ticket start and the paid start reached the game; the two refusals left no trace
    // here.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"startLevel 520 challenge", "startLevel 520 challenge"}));
}

TEST_F(ShopRecordsTest, TipsCycleFromTheRandomStartAndAreEmptyWithoutRows) {
    EXPECT_EQ(goods().getNextLoadingTip(), "") << "no tips read yet";
    goods().loadTables();
    std::vector<std::string> shown;
    // Four calls on three tips, so the last one must come round to the first.
    for (int k = 0; k < 4; ++k) shown.push_back(goods().getNextLoadingTip());
    // Compared as a set, because the start is random and the order cannot be known beforehand.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 3), (std::set<std::string>{"t0", "t1", "t2"}));
    EXPECT_EQ(shown[3], shown[0]);
    // The digit after the t is the tip's row: after "t2" the next must be (2 + 1) % 3 = 0.
    const int first = shown[0][1] - '0';
    EXPECT_EQ(shown[1][1] - '0', (first + 1) % 3);
}

TEST_F(ShopRecordsTest, BuyWithMoneyGrantsTheShownCountPaidOncePlaced) {
    RecordingGoodsGame recorder;
    goods().loadTables();
    const IngotShopInfo& potions = goods().getIngotShopInfos()[0];  // 4 potions for 30 copper
    // One copper below the price: nothing is placed, and the refusal is shown as code 13.
    game().setHeroInfo(GameManager::kCopper, 29);
    EXPECT_EQ(potions.buyWithMoney(), 1);
    EXPECT_EQ(held(1, D::kPotion), 0);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{13, 1}}));

    // The exact price is enough and leaves 0.
    game().setHeroInfo(GameManager::kCopper, 30);
    EXPECT_EQ(potions.buyWithMoney(), 0);
    EXPECT_EQ(held(1, D::kPotion), 4);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 0);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"config 127 goods 1"});
    EXPECT_EQ(potions.good->getProperty(BaseGood::kCount), 4) << "the entry's good is not handed out";

    const IngotShopInfo& talismans = goods().getIngotShopInfos()[1];  // 2 for 15 ingots
    // The hero starts with 100 ingots, so 100 - 15 = 85 remain.
    EXPECT_EQ(talismans.buyWithMoney(), 0);
    EXPECT_EQ(held(1, D::kTalisman), 2);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 85);
}

TEST_F(ShopRecordsTest, RewardsFilteredByHeroClaimedOnceOverflowingAFullBag) {
    RecordingGoodsGame recorder;
    goods().loadTables();
    // Level 5 just meets the first reward's condition, and a paid total of 19 just misses the
    // second's 20.
    game().setHeroInfo(GameManager::kLevel, 5);
    game().setHeroInfo(GameManager::kPaidTotal, 19);
    std::vector<RewardInfo>& rewards = goods().getRewardInfos();
    ASSERT_EQ(rewards[0].showGoods.size(), 2u) << "the staff is another role's";
    EXPECT_EQ(rewards[0].showGoods[0]->getProperty(BaseGood::kId), D::kSword);
    // allGoods keeps the staff that showGoods leaves out for this hero.
    EXPECT_EQ(rewards[0].allGoods.size(), 3u);
    EXPECT_EQ(rewards[0].canReceive(), 1);
    EXPECT_EQ(rewards[1].canReceive(), 0);
    EXPECT_EQ(rewards[2].canReceive(), 0);
    // Meets the third reward's condition, which asks for the value 1 in variable 7.
    GameDataManager::instance().setSystemVariateValue(7, 1);
    EXPECT_EQ(rewards[2].canReceive(), 1);
    EXPECT_TRUE(goods().hasReceivableReward());

    // The equipment bag is full: the sword goes to the unlimited storage.
    for (int k = 0; k < 8; ++k) goods().addGoodToPackage(piece(D::kHelmet), false);
    // A full bag does not refuse the claim. The sword overflows, while the potions still fit into
    // the item bag.
    EXPECT_EQ(rewards[0].receive(), 0);
    EXPECT_EQ(overflowCount(D::kSword), 1);
    EXPECT_EQ(held(1, D::kPotion), 3);
    // 2 marks the reward as claimed, and canReceive() then answers 2 as well.
    EXPECT_EQ(goods().getReceiveTypes()[0], 2);
    EXPECT_EQ(rewards[0].canReceive(), 2);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"config 128 goods 2"});

    // Returns 1 and changes nothing, so neither the goods nor the message can be had twice.
    EXPECT_EQ(rewards[0].receive(), 1);
    EXPECT_EQ(overflowCount(D::kSword), 1);
    EXPECT_EQ(held(1, D::kPotion), 3) << "a second claim grants nothing";
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(ShopRecordsTest, SetPieceBoughtAsAFullCopyAfterTheMoneyCheck) {
    RecordingGoodsGame recorder;
    goods().loadTables();
    const EquipmentInfo& helmet = goods().getEquipmentSetInfos()[0].getEquipmentInfos()[1];  // 20 ingots
    // One ingot short, so no helmet is placed; with exactly 20 the purchase goes through and
    // leaves 0.
    game().setHeroInfo(GameManager::kIngots, 19);
    EXPECT_EQ(helmet.buy(), 1);
    EXPECT_EQ(held(2, D::kHelmet), 0);
    game().setHeroInfo(GameManager::kIngots, 20);
    EXPECT_EQ(helmet.buy(), 0);
    EXPECT_EQ(held(2, D::kHelmet), 1);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 0);
}

TEST_F(ShopRecordsTest, RelicsByRoleAndIdWithScrapsOnlyForAChosenHero) {
    goods().loadTables();
    // Copied, since the role and the fixed start role change below and this record is exchanged at
    // the end.
    ArtifactExchange relic = goods().getArtifactExchange(1);
    EXPECT_EQ(relic.name_, "sword relic");
    EXPECT_EQ(relic.payName_, "RelicPay");
    EXPECT_EQ(relic.payPrice_, 30);
    EXPECT_EQ(relic.price_.kind, 1);
    EXPECT_EQ(relic.price_.amount, 250);
    ASSERT_EQ(relic.goods_.size(), 3u);
    EXPECT_EQ(relic.goods_[1]->getType(), BaseGood::eSoulScrap);
    // The row gives a range of 2 to 3 rubies, so either count is right.
    const int rubies = relic.goods_[2]->getProperty(BaseGood::kCount);
    EXPECT_TRUE(rubies == 2 || rubies == 3);
    // An id with no accepted relic gives an empty record, not an error.
    EXPECT_EQ(goods().getArtifactExchange(2).payName_, "") << "the third role's relic was refused";
    EXPECT_TRUE(goods().getArtifactExchange(3).goods_.empty()) << "a relic whose pay row is missing was refused";
    game().setHeroInfo(GameManager::kRole, 1);
    // The same id now finds the other role's relic.
    EXPECT_EQ(goods().getArtifactExchange(1).name_, "staff relic");
    EXPECT_EQ(goods().getArtifactExchange(1).payName_, "");

    // A fixed start role leaves the scraps out.
    game().setFixedHeroRole(0);
    // Built straight from row 0, because the scraps are left out at building time. The sword and
    // the rubies remain, with the rubies moved up to index 1.
    ArtifactExchange fixed;
    ASSERT_TRUE(ArtifactExchange::build(fixed, 0));
    ASSERT_EQ(fixed.goods_.size(), 2u);
    EXPECT_NE(fixed.goods_[1]->getType(), BaseGood::eSoulScrap);

    game().setHeroInfo(GameManager::kIngots, 10);
    // exchange() takes the 250 without checking, so 10 ingots become -240.
    EXPECT_EQ(relic.exchange(), 0) << "the money is the caller's to check";
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), -240);
    EXPECT_EQ(held(2, D::kSword), 1);
    // This copy was built before the start role was fixed, so it still holds its two scraps and
    // hands them out.
    EXPECT_EQ(held(14, 0), 2);
}

TEST_F(ShopRecordsTest, RelicsOnlyInPackModeOne) {
    // Replaces the fixture's mode 1 before loading; the relic table has rows, but none is read.
    game().setPackMode(0);
    goods().loadTables();
    EXPECT_EQ(goods().getArtifactExchange(1).name_, "");
}

}  // namespace
}  // namespace tw::test
