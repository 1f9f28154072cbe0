/*
 * Checks how a dungeon entry is read from its table row, graded by the player's missions, paid for
 * on entering and listed with its drops. The fixture builds the table with one row for each
 * situation, and the tests construct a TranScript from a row number and look at the result. Grades
 * depend on mission states and the mission the player came for; enterScene works on the held
 * money, timer, scene variable and rewards kept by the game managers, so tests set those first.
 * Messages sent through the game are gathered in a list.
 */
#include "game/Game/SceneObject/TranScript.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/SceneObject/DungeonTestData.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using D = DungeonTestData;

// Missions: 1 main (type 0), 2 and 3 side (type 1), 4 a side one that
// links an entry. Dungeon rows:
enum Row {
    // The values are row indices and must follow the order of the addDungeon calls in the
    // fixture's constructor.
    kNoLink = 0,     // link -1, side mission 2 listed
    kMainLink = 1,   // link 1, side mission 2 listed
    kSideLink = 2,   // link 4, side missions 3 then 2 listed
    kCopper = 3,     // 100 copper, 90 s, boxes 6 and 8, box price 12, scene 3
    kIngots = 4,     // 5 ingots (and 70 copper, ignored), no time limit, scene 2
    kFree = 5,       // both prices 0, scene 1
    kDrops = 6,      // stone, sword (role 0), staff (role 1), scrap, mission 3
    kBadge = 7,      // badge cell (4, 1): monster 1's column 3 holds (0, 1)
};

class TranScriptTest : public ObjectTest {
protected:
    // Columns used: 0 name, 1 linked mission, 2 scene, 3 badge, 5 and 6 small and big box, 7 flag,
    // 8 time limit, 9 extra value, 10 copper, 11 ingots, 12 box price. In the last argument each
    // group begins with a kind and an id; kind 20 is a mission, the other kinds here are goods.
    TranScriptTest() {
        datafmt::DataTable d = D::dungeonTable();
        D::addDungeon(d, {{0, D::s("no link")}, {1, D::i(-1)}}, {{20, 2, 0, 0}});
        D::addDungeon(d, {{0, D::s("main")}, {1, D::i(1)}}, {{20, 2, 0, 0}});
        // Mission 3 stands before 2 on purpose: LaterSideOverwrites depends on this order.
        D::addDungeon(d, {{0, D::s("side")}, {1, D::i(4)}}, {{20, 3, 0, 0}, {20, 2, 0, 0}});
        D::addDungeon(d, {{0, D::s("copper")}, {2, D::i(3)}, {5, D::p(17, 6)}, {6, D::p(17, 8)}, {8, D::i(90)},
                          {10, D::i(100)}, {12, D::i(12)}});
        D::addDungeon(d, {{0, D::s("ingots")}, {2, D::i(2)}, {10, D::i(70)}, {11, D::i(5)}});
        D::addDungeon(d, {{0, D::s("free")}, {2, D::i(1)}, {8, D::i(40)}});
        D::addDungeon(d, {{0, D::s("drops")}},
                      {{1, D::kStone, 0, 0}, {2, D::kSword, 0, 0}, {2, D::kStaff, 0, 0}, {14, 0, 0, 0}, {20, 3, 0, 0}});
        D::addDungeon(d, {{0, D::s("badge")}, {1, D::i(1)}, {3, D::p(4, 1)}, {7, D::i(1)}, {9, D::i(33)}});
        D::load({{19, d}}, {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}});
        // Records each code with its amount, in the order sent, so tests can also tell that
        // nothing was sent.
        GameManager::instance().setMessageHandler(
            [this](GameInfo::info code, int32_t amount) { messages.push_back({code, amount}); });
    }
    // The handler holds a pointer to this fixture and the manager outlives it, so it has to be
    // removed before the fixture goes.
    ~TranScriptTest() override { GameManager::instance().setMessageHandler(nullptr); }

    // Passes just the mission the player came for; -1 in the grade cases matches none of the
    // missions.
    static void setEntryMission(int32_t mission) { GameManager::instance().requestDungeonLayer(nullptr, nullptr, mission); }

    uitest::FakeScreens screens_;
    std::vector<std::pair<int32_t, int32_t>> messages;
};

TEST_F(TranScriptTest, ReadsItsRow) {
    const TranScript copper(kCopper);
    EXPECT_EQ(copper.name, "copper");
    EXPECT_EQ(copper.sceneId, 3);
    EXPECT_EQ(copper.timeLimit, 90);
    // Kind 0 is copper and kind 1 is ingots, here and in the other prices.
    EXPECT_EQ(copper.entryPrice.kind, 0);
    EXPECT_EQ(copper.entryPrice.amount, 100);
    EXPECT_EQ(copper.boxPrice.kind, 1);
    EXPECT_EQ(copper.boxPrice.amount, 12);
    EXPECT_EQ(copper.smallBoxRewardID(), 6);
    EXPECT_EQ(copper.bigBoxRewardID(), 8);
    // Without a badge cell the picture gets source 2 and no animation.
    EXPECT_EQ(copper.picture.source, 2);
    EXPECT_EQ(copper.picture.animationId, -1);

    // The badge's picture comes from the cell its pair names.
    const TranScript badge(kBadge);
    // Followed in two steps: the badge cell (4, 1) leads to monster 1, and that row's column 3
    // gives (0, 1), read as animation 0 and action 1.
    EXPECT_EQ(badge.picture.source, 0);
    EXPECT_EQ(badge.picture.animationId, 0);
    EXPECT_EQ(badge.picture.actionId.getValue(), 1u);
    EXPECT_EQ(badge.flag, 1);
    EXPECT_EQ(badge.extraValue, 33);
    EXPECT_EQ(badge.linkMission, 1);

    // This row has 70 in the copper column too; an ingot price above 0 takes its place.
    const TranScript ingots(kIngots);
    EXPECT_EQ(ingots.entryPrice.kind, 1);
    EXPECT_EQ(ingots.entryPrice.amount, 5);
    // Past the table: the empty record.
    const TranScript none(99);
    EXPECT_EQ(none.linkMission, -1);
    EXPECT_EQ(none.sceneId, -1);
    EXPECT_TRUE(none.name.empty());
}

// ---- the grade ----

struct GradeCase {
    const char* name;
    int row;
    // States of missions 1, 2, 3 and 4 in that order. In these cases 1 and 5 both count as
    // running, 0 is not started and 2 is done.
    int mainState, side2State, side3State, linkSideState;
    int entryMission;
    // 0 locked, 1 open, 2 main mission running while the player came for a mission of another
    // entry, 3 side mission running, 4 main mission running otherwise, 5 side mission running and
    // the one the player came for.
    int grade;
};
void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }

class TranScriptGradeTest : public TranScriptTest, public testing::WithParamInterface<GradeCase> {};

TEST_P(TranScriptGradeTest, GradesByItsMissions) {
    const GradeCase& c = GetParam();
    // Mission states and entry mission are set before the entry is built, so it cannot pick up
    // older ones.
    D::setMission(1, c.mainState);
    D::setMission(2, c.side2State);
    D::setMission(3, c.side3State);
    D::setMission(4, c.linkSideState);
    setEntryMission(c.entryMission);
    EXPECT_EQ(TranScript(c.row).getMissionState(), c.grade);
}

// LaterSideOverwrites step by step: side mission 3 is running and is the entry mission, which
// gives 5; then side mission 2, running but not the entry mission, sets the grade to 3. In
// LinkNotStartedIsLocked a running side mission does not help, because the link is looked at
// first.
INSTANTIATE_TEST_SUITE_P(
    Grades, TranScriptGradeTest,
    testing::Values(
        // row, main, side 2, side 3, link side, entry mission → grade
        GradeCase{"NoLinkIsLocked", kNoLink, 1, 1, 1, 1, -1, 0},
        GradeCase{"LinkNotStartedIsLocked", kMainLink, 0, 1, 0, 0, -1, 0},
        GradeCase{"LinkDoneIsOpen", kMainLink, 2, 0, 0, 0, -1, 1},
        GradeCase{"SideRunning", kSideLink, 0, 5, 0, 2, -1, 3},
        GradeCase{"SideRunningTracedHere", kSideLink, 0, 1, 0, 2, 2, 5},
        // The later running side mission overwrites the earlier match.
        GradeCase{"LaterSideOverwrites", kSideLink, 0, 1, 1, 2, 3, 3},
        GradeCase{"SideInOtherStateIsOpen", kSideLink, 0, 2, 0, 2, 2, 1},
        GradeCase{"MainRunningBeatsSide", kMainLink, 1, 1, 0, 0, -1, 4},
        GradeCase{"MainRunningSideTracedHere", kMainLink, 5, 1, 0, 0, 2, 4},
        GradeCase{"MainRunningOtherSideTraced", kMainLink, 1, 0, 1, 0, 3, 2},
        GradeCase{"MainRunningMainTraced", kMainLink, 1, 0, 0, 0, 1, 4}),
    [](const testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.name); });

// ---- paying and entering ----

struct PriceCase {
    const char* name;
    int row;
    int copper, ingots;  // held
    bool starts;
    int copperLeft, ingotsLeft;
    // Code 13 reports missing copper and 22 missing ingots; the amount is what is lacking and not
    // the price.
    int message, missing;  // -1: no message
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class TranScriptPriceTest : public TranScriptTest, public testing::WithParamInterface<PriceCase> {};

TEST_P(TranScriptPriceTest, PaysOrRefuses) {
    const PriceCase& c = GetParam();
    GameManager& game = GameManager::instance();
    GameDataManager& data = GameDataManager::instance();
    game.setHeroInfo(heroinfo::kCopper, c.copper);
    game.setHeroInfo(heroinfo::kIngots, c.ingots);
    // Timer 7, no fresh entry and scene variable 9 are marks that differ from what a successful
    // entry leaves, so a refusal that changed one of them would be caught.
    game.setGameTimer(7);
    game.setFreshEntry(false);
    data.setSystemVariateValue(1, 9);

    const TranScript entry(c.row);
    EXPECT_EQ(entry.enterScene(), c.starts);
    EXPECT_EQ(game.getHeroInfo(heroinfo::kCopper), c.copperLeft);
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), c.ingotsLeft);
    // A refusal sends exactly one message, a successful entry none.
    if (c.message < 0) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, c.message);
        EXPECT_EQ(messages[0].second, c.missing);
    }
    EXPECT_EQ(game.isFreshEntry(), c.starts);
    // System variable 1 receives the scene to enter.
    EXPECT_EQ(data.getSystemVariateValue(1), c.starts ? entry.sceneId : 9);
    EXPECT_EQ(world_.rewards.size(), c.starts ? 1u : 0u);
    // Entering makes this one screen call and no other; a refusal makes none.
    EXPECT_EQ(screens_.calls, c.starts ? std::vector<std::string>{"resetRevivePrice"} : std::vector<std::string>{});
    if (!c.starts) EXPECT_EQ(game.getGameTimer(), 7);
}

// Holding exactly the price is enough: 100 - 100 leaves 0. With 99 the entry is refused, the 99
// stay and 1 is reported missing; with no ingots against a price of 5, all 5 are.
INSTANTIATE_TEST_SUITE_P(
    Prices, TranScriptPriceTest,
    testing::Values(
        PriceCase{"CopperEnough", kCopper, 150, 3, true, 50, 3, -1, 0},
        PriceCase{"CopperExact", kCopper, 100, 3, true, 0, 3, -1, 0},
        PriceCase{"CopperOneShort", kCopper, 99, 3, false, 99, 3, 13, 1},
        // Column 11 above 0 prices in ingots; the copper column is ignored.
        PriceCase{"IngotsExact", kIngots, 500, 5, true, 500, 0, -1, 0},
        PriceCase{"IngotsOneShort", kIngots, 500, 4, false, 500, 4, 22, 1},
        PriceCase{"IngotsNoneHeld", kIngots, 500, 0, false, 500, 0, 22, 5},
        PriceCase{"FreeWithNothing", kFree, 0, 0, true, 0, 0, -1, 0}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(TranScriptTest, EnteringSetsTimerBoxesAndScene) {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(heroinfo::kCopper, 100);
    game.setGameTimer(7);
    const TranScript copper(kCopper);
    ASSERT_TRUE(copper.enterScene());
    // The limit replaces the 7 that was running and is not added to it.
    EXPECT_EQ(game.getGameTimer(), 90);
    EXPECT_TRUE(game.isFreshEntry());
    ASSERT_EQ(world_.rewards.size(), 1u);
    EXPECT_EQ(world_.rewards[0].small, 6);
    EXPECT_EQ(world_.rewards[0].big, 8);
    EXPECT_EQ(world_.rewards[0].name, "copper");
    EXPECT_EQ(game.getLevelBoxPrice().kind, 1);
    EXPECT_EQ(game.getLevelBoxPrice().amount, 12);
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(1), 3);

    // No time limit turns a running timer off.
    game.setHeroInfo(heroinfo::kIngots, 5);
    // Enters again with the first entry's timer still at 90. A row without a time limit has to
    // write 0, or the old countdown would go on in the new scene.
    ASSERT_TRUE(TranScript(kIngots).enterScene());
    EXPECT_EQ(game.getGameTimer(), 0);
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(1), 2);
}

// ---- drop goods ----

struct DropCase {
    const char* name;
    // The value 100 switches the filter off; the other values tried here switch it on, and then
    // the role of the hero is compared.
    int filter, role;
    std::vector<std::pair<int, int>> goods;  // kind, id
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class TranScriptDropTest : public TranScriptTest, public testing::WithParamInterface<DropCase> {};

TEST_P(TranScriptDropTest, FiltersByRole) {
    const DropCase& c = GetParam();
    // Filter and role come before the construction because the list of drops is already complete
    // in the built entry.
    GameManager::instance().setFixedHeroRole(c.filter);
    GameManager::instance().setHeroInfo(heroinfo::kRole, c.role);
    const TranScript drops(kDrops);
    std::vector<std::pair<int, int>> got;
    // The order is kept as well, so the goods must appear as the row lists them.
    for (const auto& good : drops.dropGoods) got.push_back({good->getType(), good->getProperty(BaseGood::kId)});
    EXPECT_EQ(got, c.goods);
    // The row's mission goes to its own list and not among the goods, and no filter removes it.
    EXPECT_EQ(drops.missions, std::vector<int32_t>{3});
}

// With the filter on, the stone stays for both roles and one of the two weapons remains, the sword
// for role 0 and the staff for role 1. The scrap, kind 14, is listed just when the filter is off.
INSTANTIATE_TEST_SUITE_P(
    Drops, TranScriptDropTest,
    testing::Values(DropCase{"FilterOffListsAll", 100, 0, {{1, D::kStone}, {2, D::kSword}, {2, D::kStaff}, {14, 0}}},
                    DropCase{"RoleZero", 0, 0, {{1, D::kStone}, {2, D::kSword}}},
                    DropCase{"RoleOne", 1, 1, {{1, D::kStone}, {2, D::kStaff}}},
                    // The filter is on whatever its value; the hero's role decides.
                    DropCase{"FilterNinetyNine", 99, 1, {{1, D::kStone}, {2, D::kStaff}}}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::test
