/*
 * Writes small mission data with the datafmt writers, loads it through GameDataManager and checks
 * what MissionManager then serves. Before each test the fixture loads the mission table and the
 * state texts, then a quest variable file whose records refer to table rows by id. The tests cover
 * lookups, state changes with their hooks, and loads that must fail without touching what is
 * already loaded. The managers are singletons, so what a test registers on them stays until it is
 * cleared.
 */
#include <gtest/gtest.h>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

using tw::GameDataManager;
using tw::MissionData;
using tw::MissionManager;
using namespace tw::datafmt;

// Table 20 with rows 0 to 9 (detail type, exp, money, map index; rewards),
// and the three state texts.
void loadMissionTable() {
    // Sized 21 so that index 20 exists; the other tables stay empty.
    std::vector<DataTable> tables(21);
    DataTable& missions = tables[20];
    missions.types = {0, 4, 1, 1, 4};
    // The columns are derived from the id so that the tests can work them out: row 5 gets detail
    // type 105, exp 50, money 5000 and map index 5 % 3 = 2.
    for (int id = 0; id < 10; ++id) {
        DataRow row;
        row.cells = {DataCell::string("m"), DataCell::integer(id + 100), DataCell::integer(id * 10),
                     DataCell::integer(id * 1000), DataCell::integer(id % 3)};
        // Only row 5 has rewards. Their third values 3, 0 and -4 cover a normal, a zero and a
        // negative count.
        if (id == 5) row.list = {{2, 301, 3, 0}, {1, 17, 0, 0}, {1, 18, -4, 0}};
        missions.rows.push_back(row);
    }
    std::string bytes, error;
    // ASSERT_TRUE returns from the enclosing function on failure, so this helper has to return
    // void.
    ASSERT_TRUE(writeGameData(tables, bytes, error)) << error;
    auto in = testsupport::streamOf(bytes);
    ASSERT_TRUE(GameDataManager::instance().loadTables(*in, error)) << error;
    GameDataManager::instance().loadStringTable(writeStringTable({{81, "done"}, {82, "running"}, {117, "going"}}));
}

QuestVarFile sampleQuestVar() {
    QuestVarFile file;
    // Eight variables, so the valid indexes are 0 to 7. The last one has kind 2, which the tests
    // read back to see that the list is loaded.
    file.kinds = {1, 0, 0, 0, 0, 0, 0, 2};
    MissionRecord a;
    a.id = 5;
    a.type = -2;
    a.name = "Find the well";
    a.description = "It is in the east";
    a.text3 = "x";
    MissionRecord b;  // every optional group present
    b.id = 2;
    b.type = 1;
    b.name = "Second";
    // Negative values, and 300, which does not fit in one byte, show that sign and width survive.
    for (size_t g = 0; g < 4; ++g) b.groups[g] = {true, int16_t(-1), int8_t(-2), int16_t(300)};
    MissionRecord c;  // an id that has no row in the mission table
    c.id = -7;
    c.name = "Beyond";
    MissionRecord dup = a;  // the same id again: the later record wins
    dup.name = "Find the well again";
    file.missions = {a, b, c, dup};
    return file;
}

class Missions : public ::testing::Test {
protected:
    void SetUp() override {
        loadMissionTable();
        std::string bytes, error;
        ASSERT_TRUE(writeQuestVar(sampleQuestVar(), bytes, error)) << error;
        auto in = testsupport::streamOf(bytes);
        ASSERT_TRUE(GameDataManager::instance().loadQuestVar(*in, error)) << error;
        // A leftover byte would mean that the writer and the loader disagree on the layout.
        EXPECT_EQ(in->remaining(), 0);
    }
    MissionManager& missions = MissionManager::instance();
};

TEST_F(Missions, RecordsAndTheirTableColumnsRoundTrip) {
    // The count covers the records as written, the duplicate included, while the id list holds 5
    // once and is in ascending order, not in file order.
    EXPECT_EQ(MissionData::instance().missionCount, 4);
    EXPECT_EQ(missions.getMissionIDs(), (std::vector<int>{-7, 2, 5}));
    EXPECT_EQ(missions.getMissionNameByID(5), "Find the well again");
    EXPECT_EQ(missions.getMissionDescriptionByID(5), "It is in the east");
    EXPECT_EQ(missions.getMissionTypeByID(5), -2);
    EXPECT_EQ(missions.getMissionDetailTypeByID(5), 105);
    EXPECT_EQ(missions.getMissionMapIndexByID(5), 2);
    EXPECT_EQ(missions.getMissionDetailTypeByID(2), 102);
    EXPECT_EQ(missions.getMissionDetailTypeByID(-7), 0) << "no row in the mission table";
    EXPECT_EQ(missions.getMissionCompleteTypeByID(2), 0);
    EXPECT_EQ(missions.getMissionRewardExpByID(5), 50);
    EXPECT_EQ(missions.getMissionRewardMoneyByID(5), 5000);
    auto rewards = missions.getMissionRewardEntriesByID(5);
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[0].goodType, 2);
    EXPECT_EQ(rewards[0].goodId, 301);
    EXPECT_EQ(rewards[0].count, 3);
    EXPECT_EQ(rewards[1].count, 1) << "a count of 0 grants one";
    EXPECT_EQ(rewards[2].count, 1) << "a negative count grants one";
    EXPECT_EQ(GameDataManager::instance().getSystemVariateKind(7), 2);
}

TEST_F(Missions, StatesListsTextsAndHooks) {
    int completed = 0, refreshed = 0;
    missions.setCompletionHook([&](int id) { completed = id; });
    missions.setRefreshHook([&] { ++refreshed; });
    // State 2 and state 1 both count as running and 100 as finished, but each has its own text and
    // colour.
    missions.setMissionCompleteTypeByID(5, 2, true);
    missions.setMissionCompleteTypeByID(2, 1, true);
    // The last argument is false here, so reaching state 100 does not call the completion hook,
    // though the refresh hook still runs.
    missions.setMissionCompleteTypeByID(-7, 100, false);
    EXPECT_EQ(completed, 0) << "the save loader restores without rewards";
    EXPECT_EQ(refreshed, 3);

    auto running = missions.getRunningMissionList();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0].id, 2);
    EXPECT_EQ(running[1].id, 5);
    auto finished = missions.getFinishedMissionList();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].name, "Beyond");

    struct Case { int id; std::string text; uint32_t colour; };
    for (const Case& c : {Case{5, "going", 0x0ED600}, Case{2, "running", 0xFF0000}, Case{-7, "done", 0x555555}}) {
        auto d = missions.getMissionCompleteDescriptionDataByID(c.id);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.colour, c.colour);
    }
    // The same state 100, now with true: the completion hook gets the id of the mission.
    missions.setMissionCompleteTypeByID(5, 100, true);
    EXPECT_EQ(completed, 5);

    missions.resetAllMissions();
    EXPECT_TRUE(missions.getRunningMissionList().empty());
    EXPECT_TRUE(missions.getFinishedMissionList().empty());
    EXPECT_EQ(missions.getMissionCompleteDescriptionDataByID(5).text, "");
    // Both hooks capture locals of this test by reference, and the manager outlives the test, so
    // they must be removed before it returns.
    missions.setCompletionHook(nullptr);
    missions.setRefreshHook(nullptr);
}

TEST_F(Missions, UnknownIdsStopAndBrokenFilesAreRefused) {
    // Id 1 has a row in the mission table but no record; a row alone does not make a mission
    // known.
    EXPECT_FALSE(missions.hasMission(1));
    // This style runs the test binary anew for the dying statement instead of only forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(missions.getMissionCompleteTypeByID(1), "missions.find\\(id\\) != missions.end\\(\\)");

    std::string bytes, error;
    ASSERT_TRUE(writeQuestVar(sampleQuestVar(), bytes, error));
    // Cuts the valid file at each shorter length; a load that cleared or replaced the missions
    // before failing would show in the id count below.
    testsupport::expectEveryPrefixFails(bytes, [](tw::TWInputStream& in, std::string& e) {
        return GameDataManager::instance().loadQuestVar(in, e);
    });
    EXPECT_EQ(missions.getMissionIDs().size(), 3u) << "failed loads keep the loaded missions";

    std::string badKind = bytes;
    badKind[2] = 9;  // first pair's variable index, beyond the 8 variables
    auto in = testsupport::streamOf(badKind);
    EXPECT_FALSE(GameDataManager::instance().loadQuestVar(*in, error));
    EXPECT_NE(error.find("system variable 9"), std::string::npos) << error;
    // The refused file must not have replaced the kinds either: variable 7 still has the kind from
    // SetUp.
    EXPECT_EQ(GameDataManager::instance().getSystemVariateKind(7), 2);

    QuestVarFile tooLong;
    tooLong.missions.resize(1);
    // 40000 characters exceed the limit of 32767, and the writer refuses the name instead of
    // cutting it.
    tooLong.missions[0].name.assign(40000, 'x');
    EXPECT_FALSE(writeQuestVar(tooLong, bytes, error));
    EXPECT_NE(error.find("longer than 32767"), std::string::npos);
}

}  // namespace
