#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/game/Game/SceneObject/FighterTestData.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {

// The fighters' tables with the world map's own: particle files (8), map
// items (18) and dungeon entries (19), plus the missions the items and
// entries name, each of a type and a state.
struct DungeonTestData : FighterTestData {
    struct Mission {
        int id;
        int type;
        int state;
    };
    using List = std::vector<std::array<int16_t, 4>>;

    // Dungeon table columns: 0 name, 1 link mission, 2 scene, 3 to 6 pairs
    // (badge, picture, small box, big box), 7 to 12 ints.
    static datafmt::DataTable dungeonTable() {
        datafmt::DataTable t;
        t.types = types(13);
        t.types[0] = 0;
        for (int c = 3; c <= 6; ++c) t.types[c] = 2;
        return t;
    }
    static void addDungeon(datafmt::DataTable& t, std::map<int, datafmt::DataCell> cells, List list = {}) {
        if (!cells.count(1)) cells[1] = i(-1);
        if (!cells.count(3)) cells[3] = p(-1, -1);
        if (!cells.count(5)) cells[5] = p(17, -1);
        if (!cells.count(6)) cells[6] = p(17, -1);
        t.rows.push_back(row(t, cells, std::move(list)));
    }

    // Map item columns: 0 name, 3 to 12, 14 to 17, 20 to 22 pairs, the
    // rest ints.
    static datafmt::DataTable mapItemTable() {
        datafmt::DataTable t;
        t.types = types(26);
        t.types[0] = 0;
        for (int c = 3; c <= 12; ++c) t.types[c] = 2;
        for (int c = 14; c <= 17; ++c) t.types[c] = 2;
        for (int c : {20, 21, 22}) t.types[c] = 2;
        return t;
    }
    // Every entry cell empty (-1) unless given; unlock -1, scene value -1,
    // offers 7 and 7 unless given.
    static void addMapItem(datafmt::DataTable& t, std::map<int, datafmt::DataCell> cells, List list = {}) {
        for (int c : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 21, 22})
            if (!cells.count(c)) cells[c] = p(19, -1);
        if (!cells.count(20)) cells[20] = p(-1, -1);
        for (int c : {2, 13}) if (!cells.count(c)) cells[c] = i(-1);
        for (int c : {24, 25}) if (!cells.count(c)) cells[c] = i(7);
        t.rows.push_back(row(t, cells, std::move(list)));
    }

    // Loads the tables (the fighters' with the given ones put in place), a
    // quest file with four system variables and the missions in their
    // states, and a role 0 hero with the drop filter off.
    static void load(std::map<int, datafmt::DataTable> changed, const std::vector<Mission>& missions) {
        std::vector<datafmt::DataTable> t = tables();
        for (auto& [n, table] : changed) {
            if (n >= static_cast<int>(t.size())) t.resize(static_cast<size_t>(n) + 1);
            t[static_cast<size_t>(n)] = table;
        }
        GoodsTestData::load(t);
        datafmt::QuestVarFile quests;
        quests.kinds = {0, 0, 0, 0};
        for (const Mission& m : missions) {
            datafmt::MissionRecord record;
            record.id = static_cast<int8_t>(m.id);
            record.type = static_cast<int8_t>(m.type);
            record.name = "mission " + std::to_string(m.id);
            quests.missions.push_back(record);
        }
        std::string bytes, error;
        ASSERT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
        ASSERT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        for (const Mission& m : missions) setMission(m.id, m.state);
        GameManager& game = GameManager::instance();
        game.setHeroInfo(heroinfo::kRole, 0);
        game.setFixedHeroRole(100);
    }

    static void setMission(int id, int state) { MissionManager::instance().setMissionCompleteTypeByID(id, state, false); }
};

}  // namespace tw::test
