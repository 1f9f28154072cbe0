/*
 * Turns a test's mission specs into the two inputs the game data manager takes and loads them.
 * Experience, copper and rewards go into rows of table 20, while type, name and description go
 * into quest records. The two halves share only the id, so both are built from the same specs in
 * one call. States and the hero's role are set last, once the data is loaded.
 */
#pragma once

// Missions for the finish and missions screens' tests: the goods test data
// with a mission table of the test's rows, their records and states.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/support/Files.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {

struct MissionSpec {
    int id;
    int type;
    int state;  // set without granting
    int experience, copper;
    std::vector<std::array<int16_t, 4>> rewards;  // {good type, good id, count, -}
    std::string description;
};

// Loads the goods data, the missions and the captions 91 and 92; the hero
// plays role 0.
inline void loadMissions(const std::vector<MissionSpec>& specs) {
    std::vector<datafmt::DataTable> tables = GoodsTestData::tables();
    datafmt::DataTable& missions = tables[20];
    missions.types = {0, 4, 1, 1, 4};
    int top = 0;
    for (const MissionSpec& m : specs) top = std::max(top, m.id);
    // Pushes a row for each id from 0 to the highest, so that a row's place among them equals its
    // id. Specs with ids 2 and 5 give six rows, with 0, 1, 3 and 4 left at zero and without
    // rewards; an empty list still gives row 0.
    for (int id = 0; id <= top; ++id) {
        datafmt::DataRow row;
        row.cells = {datafmt::DataCell::string("m"), datafmt::DataCell::integer(0), datafmt::DataCell::integer(0),
                     datafmt::DataCell::integer(0), datafmt::DataCell::integer(0)};
        // There is no break, so with a repeated id the last spec fills the row, though each spec
        // still adds its own record below.
        for (const MissionSpec& m : specs) {
            if (m.id != id) continue;
            row.cells[2] = datafmt::DataCell::integer(m.experience);
            row.cells[3] = datafmt::DataCell::integer(m.copper);
            row.list = m.rewards;
        }
        missions.rows.push_back(row);
    }
    GoodsTestData::load(tables);
    std::map<int, std::string> strings = GoodsTestData::strings();
    strings[91] = "EXP";
    strings[92] = "Copper";
    strings[81] = "Done";
    strings[82] = "Taken";
    strings[117] = "Running";
    GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
    datafmt::QuestVarFile quests;
    quests.kinds = {0};
    for (const MissionSpec& m : specs) {
        datafmt::MissionRecord record;
        // Ids and types are narrowed to eight signed bits here, so keep them at 127 or below.
        record.id = static_cast<int8_t>(m.id);
        record.type = static_cast<int8_t>(m.type);
        record.name = "Mission " + std::to_string(m.id);
        record.description = m.description;
        quests.missions.push_back(record);
    }
    std::string bytes, error;
    EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
    EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
    for (const MissionSpec& m : specs) MissionManager::instance().setMissionCompleteTypeByID(m.id, m.state, false);
    GameManager::instance().setHeroInfo(GameManager::kRole, 0);
}

}  // namespace tw::test
