// The front end's screens for the gallery: the save slots in their states.
#include <memory>

#include "engine/2d/Scene.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

struct SavedGame {
    int slot, role, level, fightValue;
};

// A save database of the subject's own, in memory, holding the games given
// and the open-slot count.
bool useSaves(const std::vector<SavedGame>& games, int openSlots, std::string& error) {
    auto db = std::make_shared<SQLite>();
    if (db->openPlain(":memory:") != 0) return error = "no save database in memory", false;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    GameManager& game = GameManager::instance();
    for (const SavedGame& g : games) {
        game.setHeroInfo(GameManager::kSlot, g.slot);
        game.setHeroInfo(GameManager::kRole, g.role);
        game.setHeroInfo(GameManager::kLevel, g.level);
        game.setHeroInfo(GameManager::kFightValue, g.fightValue);
        if (!storage.saveRoleData()) return error = "the demo slot " + std::to_string(g.slot) + " was not saved", false;
    }
    game.setSaveFileCount(openSlots);
    return true;
}

// The heroes' figures the boxes show, loaded as a level's are.
bool loadHeroFigures(const std::vector<SavedGame>& games, std::string& error) {
    std::vector<int> ids;
    for (const SavedGame& g : games) {
        const std::vector<int>* figure = GameDataManager::instance().getPairData(tables::kRole, g.role, tables::role::kFigure);
        if (!figure || figure->empty()) return error = "role " + std::to_string(g.role) + " has no figure", false;
        ids.push_back((*figure)[0]);
    }
    return loadLevelAnimations(ids, error);
}

GameOnfileLayer* addSlots(engine::Scene* scene, std::string& error) {
    GameOnfileLayer* layer = GameOnfileLayer::create();
    if (!layer) return error = "the save slots could not be made", nullptr;
    scene->addChild(layer);
    return layer;
}

}  // namespace

std::vector<ScreenSubject> frontendSubjects() {
    return {
        {"save_slots_empty", "frontend", "the save slots of a new installation: slot 0 empty, 1 and 2 locked",
         [](engine::Scene* scene, std::string& error) {
             return useSaves({}, 1, error) && addSlots(scene, error) != nullptr;
         }},
        {"save_slots_used", "frontend",
         "the save slots with a swordsman (chosen) and a damaged slot open, the third locked",
         [](engine::Scene* scene, std::string& error) {
             const std::vector<SavedGame> games = {{0, 0, 12, 3456}};
             if (!useSaves(games, 2, error) || !loadHeroFigures(games, error)) return false;
             // Slot 1 cannot be read: its row holds no hero values.
             GameManager::instance().setHeroInfo(GameManager::kSlot, 1);
             if (!StorageManager::instance().saveRoleData()) return error = "slot 1 was not saved", false;
             const std::shared_ptr<SQLite>& db = StorageManager::instance().database();
             SQLiteQuery damage(db, "INSERT OR REPLACE INTO roleData(key, value) VALUES(:1, :2);");
             damage.bindBlob(1, IntCode::encode(1u));
             damage.bindBlob(2, std::string("\x00\x09\x01", 3));
             db->execute(damage);
             if (!db->good()) return error = "slot 1 could not be damaged", false;
             return addSlots(scene, error) != nullptr;
         }},
        {"save_slots_unlocking", "frontend", "the save slots as the second slot's unlock was bought: its effect starts",
         [](engine::Scene* scene, std::string& error) {
             const std::vector<SavedGame> games = {{0, 1, 30, 9120}};
             if (!useSaves(games, 1, error) || !loadHeroFigures(games, error)) return false;
             GameOnfileLayer* layer = addSlots(scene, error);
             if (!layer) return false;
             GameManager::instance().setSaveFileCount(2);
             layer->unlockRestoredSlots();
             return true;
         }},
    };
}

}  // namespace tw::gallery
