/*
 * Walks the map item, dungeon and particle tables row by row and hands each broken expectation to
 * report as a file, a cell and a message. The map item pass also follows the entries into the
 * dungeon table to test the scenes behind them. The dungeon pass then looks at the settlement
 * boxes, and the particle pass looks each file name up in the data set. No problem ends the walk,
 * so one run lists those of all three tables. The worldmapcheck helpers only read data and build
 * cell names.
 */
#include "tools/datacheck/WorldMapCheck.h"

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw::datacheck {

// Named: unity builds put this beside the other checks.
namespace worldmapcheck {

constexpr const char* kTableFile = "GameDataNew.bin";

// Builds the place part of a report: (19, 4, 2, "scene") gives "table 19 row 4 column 2 (scene)".
std::string cellAt(int table, int row, int column, const char* name) {
    return "table " + std::to_string(table) + " row " + std::to_string(row) + " column " + std::to_string(column) +
           " (" + name + ")";
}

// A good is named by a kind, which is also the number of its table, and an id, which is a row
// there. The kind is tested first, so the row count is asked only of these four tables.
bool isGood(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    const bool known = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
    return known && id >= 0 && id < data.getRowCount(kind);
}

// Wants exactly two values, unlike the dungeon entries below, which take longer cells and read the
// second value.
bool isPair(const GameDataManager& data, int table, int row, int column) {
    const std::vector<int>* pair = data.getPairData(table, row, column);
    return pair && pair->size() == 2;
}

}  // namespace worldmapcheck

void checkWorldMap(const DataSet& set, const GameDataManager& data, int sceneCount, const Report& report) {
    using namespace tables;
    using worldmapcheck::cellAt;
    using worldmapcheck::kTableFile;
    namespace m = tables::mapitem;
    namespace d = tables::dungeon;
    const int dungeons = data.getRowCount(kDungeon);

    for (int r = 0; r < data.getRowCount(kMapItem); ++r) {
        // The fallback -1 lies outside 0 to 2, so a row that yields it is reported like a wrong
        // kind.
        const int kind = data.getIntData(kMapItem, r, m::kKind, -1);
        if (kind < m::kGate || kind > m::kTower)
            report(kTableFile, cellAt(kMapItem, r, m::kKind, "kind"),
                   std::to_string(kind) + " is none of 0 (gate), 1 (switch), 2 (demon tower): the item stays inert");
        // The entries sit in two runs of columns and two single ones; one list lets the same test
        // cover them all.
        std::vector<int> entryColumns;
        for (int c = m::kFirstEntry; c <= m::kLastEntry; ++c) entryColumns.push_back(c);
        entryColumns.push_back(m::kExtraEntry1);
        entryColumns.push_back(m::kExtraEntry2);
        for (int c = m::kFirstSecondEntry; c <= m::kLastSecondEntry; ++c) entryColumns.push_back(c);
        for (int c : entryColumns) {
            const std::vector<int>* pair = data.getPairData(kMapItem, r, c);
            // A second value of -1 marks an unused entry. Other negative ids, such as -2, go on to
            // the range test and are reported.
            if (!pair || pair->size() < 2 || (*pair)[1] == -1) continue;
            const int id = (*pair)[1];
            if (id < 0 || id >= dungeons) {
                report(kTableFile, cellAt(kMapItem, r, c, "dungeon entry"),
                       "dungeon " + std::to_string(id) + " has no row in table 19");
                // Without a dungeon row there is no scene to look up, so the entry is done.
                continue;
            }
            const int scene = data.getIntData(kDungeon, id, d::kScene, -1);
            // A negative sceneCount turns the scene tests off. With 40 scenes, 0 to 39 pass while
            // 40 and the fallback -1 are reported. The cell named is the dungeon's, where the
            // value stands; the map item is added because several items can lead to one dungeon.
            if (sceneCount >= 0 && (scene < 0 || scene >= sceneCount))
                report(kTableFile, cellAt(kDungeon, id, d::kScene, "scene") + ", an entry of map item " + std::to_string(r),
                       "scene " + std::to_string(scene) + " does not exist (" + std::to_string(sceneCount) +
                           " scenes): entering it would stop the loading scene");
        }
        const int towerScene = data.getIntData(kMapItem, r, m::kSceneValue, -1);
        if (kind == m::kTower && sceneCount >= 0 && towerScene >= sceneCount)
            report(kTableFile, cellAt(kMapItem, r, m::kSceneValue, "tower scene"),
                   "scene " + std::to_string(towerScene) + " does not exist (" + std::to_string(sceneCount) +
                       " scenes): entering it would stop the loading scene");
        if (kind == m::kTower) {
            const std::vector<int>* good = data.getPairData(kMapItem, r, m::kTowerGood);
            // The size test must come before the two values are read. The count is looked at only
            // when the good itself holds, so a tower gets at most one of these two messages.
            if (!good || good->size() < 2 || !worldmapcheck::isGood(data, (*good)[0], (*good)[1]))
                report(kTableFile, cellAt(kMapItem, r, m::kTowerGood, "tower entry good"),
                       "a demon tower needs an entry good the goods factory can make");
            else if (data.getIntData(kMapItem, r, m::kTowerCount) < 1)
                report(kTableFile, cellAt(kMapItem, r, m::kTowerCount, "tower entry count"),
                       "a demon tower asks for at least 1 of its entry good");
        }
    }

    // Covers each dungeon row, also those that no map item leads to.
    for (int r = 0; r < dungeons; ++r) {
        if (!worldmapcheck::isPair(data, kDungeon, r, d::kSmallBox))
            report(kTableFile, cellAt(kDungeon, r, d::kSmallBox, "small box"),
                   "not a pair (table, reward list): the entry reads its second value");
        if (!worldmapcheck::isPair(data, kDungeon, r, d::kBigBox))
            report(kTableFile, cellAt(kDungeon, r, d::kBigBox, "big box"),
                   "not a pair (table, reward list): the entry reads its second value");
    }

    for (int r = 0; r < data.getRowCount(kParticle); ++r) {
        const std::string* cell = data.getStringData(kParticle, r, particle::kFile);
        if (!cell || cell->empty()) continue;
        // The path is judged before the lookup, so a refused name gets this message alone and not
        // a second one about a missing file.
        if (!engine::FileUtils::isResourceRelativePath(*cell))
            report(kTableFile, cellAt(kParticle, r, particle::kFile, "particle file"),
                   "\"" + *cell + "\" is absolute or has a \"..\" component: the game refuses it");
        else if (!set.find(*cell))
            report(kTableFile, cellAt(kParticle, r, particle::kFile, "particle file"),
                   "\"" + *cell + "\" does not exist");
    }
}

}  // namespace tw::datacheck
