#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/datafmt/ResourceFormats.h"

namespace tw::test {

// A small data set in the game's formats, written with the data writers:
// the tables the start-up and the game manager read (0 configuration, 3
// hero roles, 20 missions, 32 package sizes), a string table, eight quest
// variables with missions 1 and 2, AI data and the global resource tables.
struct SmallGameData {
    static constexpr int kVariables = 8;

    static std::vector<datafmt::DataTable> tables() {
        using datafmt::DataCell;
        std::vector<datafmt::DataTable> t(33);

        datafmt::DataTable& config = t[0];
        config.types.assign(38, 1);
        config.types[9] = config.types[10] = config.types[33] = 2;
        datafmt::DataRow row0;
        for (int c = 0; c < 38; ++c) row0.cells.push_back(DataCell::integer(0));
        row0.cells[1] = DataCell::integer(1);
        row0.cells[9] = DataCell::pair(10, 3);    // copper icon
        row0.cells[10] = DataCell::pair(10, 4);   // ingot icon
        row0.cells[33] = DataCell::pair(0, 1);    // the fixed hero role, column 32 being 0
        row0.cells[34] = DataCell::integer(1);
        row0.cells[37] = DataCell::integer(1);
        config.rows.push_back(row0);

        datafmt::DataTable& roles = t[3];
        roles.types.assign(27, 1);
        roles.types[19] = 2;
        for (int role = 0; role < 2; ++role) {
            datafmt::DataRow row;
            for (int c = 0; c < 27; ++c) row.cells.push_back(DataCell::integer(0));
            row.cells[2] = DataCell::integer(300 + role);
            row.cells[19] = DataCell::pair(static_cast<int16_t>(2 + role), 0);
            row.cells[20] = DataCell::integer(role);
            // The level curve 1 L^4 + 2 L^3 + 3 L^2 + 4 L + 5 of role 0.
            for (int c = 22; c <= 26; ++c) row.cells[c] = DataCell::integer(c - 21 + role);
            roles.rows.push_back(row);
        }

        datafmt::DataTable& missions = t[20];
        missions.types = {0, 4, 1, 1, 4};
        for (int id = 0; id < 3; ++id) {
            datafmt::DataRow row;
            row.cells = {DataCell::string("m"), DataCell::integer(id), DataCell::integer(0), DataCell::integer(0),
                         DataCell::integer(0)};
            missions.rows.push_back(row);
        }

        datafmt::DataTable& packages = t[32];
        packages.types = {1, 1};
        for (auto [cells, free] : {std::pair{40, 12}, std::pair{40, 16}, std::pair{60, 8}}) {
            datafmt::DataRow row;
            row.cells = {DataCell::integer(cells), DataCell::integer(free)};
            packages.rows.push_back(row);
        }
        return t;
    }

    static datafmt::QuestVarFile questVar() {
        datafmt::QuestVarFile file;
        file.kinds.assign(kVariables, 0);
        for (int id = 1; id <= 2; ++id) {
            datafmt::MissionRecord mission;
            mission.id = static_cast<int8_t>(id);
            mission.name = "mission " + std::to_string(id);
            file.missions.push_back(mission);
        }
        return file;
    }

    static datafmt::ConfigFile config() {
        datafmt::ConfigFile file;
        file.sceneOffsets = {0, 0};
        file.animationCount = 4;
        file.aniMLGCount = 4;
        file.sceneAnimationLists = {{0, 1}};
        file.actorTypes = {datafmt::ActorType{0, 1, 0, 0, 3}};
        return file;
    }

    // File name to bytes.
    static std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        std::string error;
        EXPECT_TRUE(datafmt::writeGameData(tables(), out["GameDataNew.bin"], error)) << error;
        out["xml/string.xml"] = datafmt::writeStringTable({{1, "one"}, {2013, "sell?"}, {2014, "sure?"}});
        EXPECT_TRUE(datafmt::writeQuestVar(questVar(), out["questvar.bin"], error)) << error;
        EXPECT_TRUE(datafmt::writeAIData(datafmt::AIDataFile{}, out["AIData.bin"], error)) << error;
        EXPECT_TRUE(datafmt::writeConfig(config(), out["config.bin"], error)) << error;
        return out;
    }

    // A data folder as the data build makes it: the key file and the
    // resource database with the files, less the ones named. The test keys
    // must be the codec's.
    static void writeDataFolder(const std::string& folder, const std::vector<std::string>& leaveOut = {}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(testsupport::dataPath("gamebase/test.keys"), folder + "/vantor2.keys",
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<datafmt::ResourceEntry> entries;
        for (const auto& [name, bytes] : files()) {
            if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end()) entries.push_back({name, bytes});
        }
        // The UI font the start checks (any TrueType font does).
        std::filesystem::create_directories(folder + "/fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/fonts/msyh.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        ASSERT_TRUE(datafmt::writeResourceDatabase(folder + "/encode.bin", entries, testsupport::testKeys().passphrase,
                                                   error))
            << error;
    }

    // The tables, strings, quest variables and missions into their managers.
    static void load() {
        auto data = files();
        std::string error;
        GameDataManager& manager = GameDataManager::instance();
        ASSERT_TRUE(manager.loadTables(*testsupport::streamOf(data["GameDataNew.bin"]), error)) << error;
        manager.loadStringTable(data["xml/string.xml"]);
        ASSERT_TRUE(manager.loadQuestVar(*testsupport::streamOf(data["questvar.bin"]), error)) << error;
    }
};

}  // namespace tw::test
