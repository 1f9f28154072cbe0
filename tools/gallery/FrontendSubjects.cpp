// The front end's screens for the gallery: the save slots in their states.
#include <memory>

#include "engine/2d/Scene.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "game/Screens/frontend/GUIhelp.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameLogin.h"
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

GameHeroSelectLayer* addHeroSelect(engine::Scene* scene, std::string& error) {
    GameHeroSelectLayer* layer = GameHeroSelectLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!layer) return error = "the hero selection could not be made", nullptr;
    scene->addChild(layer);
    for (int hero = 0; hero < 3; ++hero)
        if (layer->getSkeleton(hero) && layer->getSkeleton(hero)->isBroken())
            return error = layer->getSkeleton(hero)->failure(), nullptr;
    return layer;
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
        {"hero_select", "frontend", "the hero selection as it opens: the mage on the stand, its description",
         [](engine::Scene* scene, std::string& error) {
             GameHeroSelectLayer* layer = addHeroSelect(scene, error);
             if (!layer) return false;
             layer->update(0);  // its first frame shows the chosen hero
             // Half a second into the heroes' loop.
             for (int hero = 0; hero < 3; ++hero) layer->getSkeleton(hero)->update(0.5f);
             return true;
         }},
        {"hero_closed", "frontend", "the hero selection refusing the third hero: the kind-31 message box",
         [](engine::Scene* scene, std::string& error) {
             GameHeroSelectLayer* layer = addHeroSelect(scene, error);
             if (!layer) return false;
             // The third box chosen as a tap would, then start.
             UICheckBox* third = layer->getHeroBox(2);
             if (!third) return error = "no third hero box", false;
             // The boxes' animations at rest, as after the frames a tap waits for.
             auto settle = [&] {
                 for (int hero = 0; hero < 3; ++hero) {
                     UICheckBox* box = layer->getHeroBox(hero);
                     if (box && box->getAniNode() && box->getAniNode()->getPlayer())
                         box->getAniNode()->getPlayer()->playFlags_ |= AniPlayer::kFinished;
                 }
             };
             for (int frame = 0; frame < 4; ++frame) {
                 settle();
                 layer->update(0);
             }
             settle();
             third->clickCallback_(third);
             layer->update(0);
             if (layer->getSelectedHero() != 2) return error = "the third hero was not chosen", false;
             AniUIButton* start = layer->getStartButton();
             if (!start) return error = "no start button", false;
             start->clickCallback_(start);
             return true;
         }},
        {"options", "frontend", "the options over the main menu: effects and music on, joystick follow on, vibration off",
         [](engine::Scene* scene, std::string& error) {
             GameManager& game = GameManager::instance();
             game.setJoyStickFollow(true);
             game.setVibrationOn(false);
             GUIOptionLayer* layer = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
             if (!layer) return error = "the options could not be made", false;
             scene->addChild(layer, 10);
             return true;
         }},
        {"about", "frontend", "the about box: the game, its maker, version 1.0.0 and placeholder contacts",
         [](engine::Scene* scene, std::string& error) {
             GUIabout* box = GUIabout::create();
             if (!box) return error = "the about box could not be made", false;
             scene->addChild(box, 10);
             return true;
         }},
        {"help", "frontend", "the help: the entries from the table's last row, the first shown",
         [](engine::Scene* scene, std::string& error) {
             GoodsManager::instance().loadTables();
             if (GoodsManager::instance().getHelpInfos().empty()) return error = "no help rows in the tables", false;
             GUIhelp* help = GUIhelp::create();
             if (!help) return error = "the help could not be made", false;
             scene->addChild(help, 10);
             return true;
         }},
        {"suit_display", "frontend", "the suit display of the swordsman: its suits, three a page",
         [](engine::Scene* scene, std::string& error) {
             GoodsManager::instance().loadTables();
             if (!loadLevelAnimations({GUIsuitShowLayer::kFigureAnimation}, error)) return false;
             GUIsuitShowLayer* suits = GUIsuitShowLayer::create(0);
             if (!suits) return error = "the suit display could not be made", false;
             scene->addChild(suits);
             return true;
         }},
        {"login", "frontend", "the login scene: a bare frame that shows nothing",
         [](engine::Scene* scene, std::string& error) {
             GameLoginSceneLayer* layer = GameLoginSceneLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
             if (!layer) return error = "the login layer could not be made", false;
             scene->addChild(layer);
             return true;
         }},
    };
}

}  // namespace tw::gallery
