/*
 * Fills two registries at launch: scene creators for the game states go to GameStateManager, and
 * screen creators go into the shared ScreenTable. No screen is built while this runs; each creator
 * does its work when it is called later. The table's creators hand back a plain TWUILayer pointer,
 * so code that opens a screen needs neither its class nor its header. The entries don't depend on
 * one another, but a state or screen can be opened through them only once they have been filled
 * in.
 */
#include "game/Screens/ScreenRegistry.h"

#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/bag/GUInoLimitPackageLayer.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "game/Screens/bag/GUIskillLayer.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameLogin.h"
#include "game/Screens/frontend/GameMainMenu.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "game/Screens/frontend/GamePreLoadLayer.h"
#include "game/Screens/goods/GUIfinishLayer.h"
#include "game/Screens/growth/GUIRefineLayer.h"
#include "game/Screens/growth/GUIinlayLayer.h"
#include "game/Screens/growth/GUIintencifyLayer.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/settlement/GUIstatementLayer.h"
#include "game/Screens/settlement/GUItimeModeFail.h"
#include "game/Screens/store/GUIChongZhiHaoLiLayer.h"
#include "game/Screens/store/GUIOutfitLayer.h"
#include "game/Screens/store/GUIfightValUpLayer.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUIgodFightLayer.h"
#include "game/Screens/store/GUInewbieGift.h"
#include "game/Screens/store/GUIpropLayer.h"
#include "game/Screens/store/GUIrelicLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/world/GUIFuBenLayer.h"
#include "game/Screens/world/GUItownDemonTower.h"
#include "game/Screens/world/GameLoadScene.h"
#include "game/Screens/world/GameRunScene.h"

namespace tw {

void registerScreens() {
    GameStateManager::setCreator(GameStateManager::kPreLoad, &GamePreLoadLayer::createScene);
    // The cast gives the lambda the base class as its return type, so it has the same signature as
    // the creators of the other scenes.
    GameStateManager::setCreator(GameStateManager::kMainMenu, [] { return static_cast<engine::Scene*>(GameMainMenu::create()); });
    GameStateManager::setCreator(GameStateManager::kDeveloperMenu, &MainMenu::createScene);

    // A reference on purpose: the assignments below must land in the shared table, and a copy
    // would be lost at the end of the function.
    ScreenTable& screens = screenTable();
    // A written return type does the same job as the casts elsewhere: the derived pointer is
    // converted on return, and a null stays null.
    screens.finish = [](int32_t missionID) -> TWUILayer* { return GUIfinishLayer::create(missionID); };
    screens.settlement = [] {
        return static_cast<TWUILayer*>(GUIstatementLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.revive = [] { return static_cast<TWUILayer*>(GUIreliveLayer::create(1)); };
    screens.timeModeFail = [] { return static_cast<TWUILayer*>(GUItimeModeFail::create()); };
    // Not a creator: the table also passes on this function of the revive screen, so a caller can
    // run it without having the screen open.
    screens.resetRevivePrice = &GUIreliveLayer::resetRelivePrice;
    // Both lists may be null, and each null becomes an empty list of its own. With a first list of
    // three entries and a null second one, the screen gets three entries and none. When the screen
    // can't be created, the null is returned and the lists are left alone, so a caller has to
    // check the result.
    screens.dungeonSelect = [](ScreenTable::Entries first, ScreenTable::Entries second) -> TWUILayer* {
        GUIFuBenLayer* screen = GUIFuBenLayer::create(static_cast<int>(engine::Touch::DispatchMode::ONE_BY_ONE));
        // Each conditional yields a temporary list, a copy when the pointer is set, so the screen
        // is never handed the caller's own vector.
        if (screen) screen->setTranScriptLists(first ? *first : std::vector<TranScript>(),
                                               second ? *second : std::vector<TranScript>());
        return screen;
    };
    // The entry item and the scene are handed over before the tower is returned, so the caller
    // gets a screen that is already set up and can show it at once.
    screens.demonTower = [](const GoodsCountInfo& entryItem, int32_t sceneID) -> TWUILayer* {
        GUItownDemonTower* tower = GUItownDemonTower::create();
        if (tower) tower->initRewardItem(entryItem, sceneID);
        return tower;
    };
    screens.bag = [] {
        return static_cast<TWUILayer*>(GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.storage = [] { return static_cast<TWUILayer*>(GUIstorageLayer::create()); };
    // The other creators of this shape pass no arguments either; such a screen picks its own touch
    // mode or default.
    screens.unlimitedPackage = [] { return static_cast<TWUILayer*>(GUInoLimitPackageLayer::create()); };
    screens.skills = [] {
        return static_cast<TWUILayer*>(GUIskillLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.soulCardScreen = [] {
        return static_cast<TWUILayer*>(GUIsoulLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.strengthen = [] {
        return static_cast<TWUILayer*>(GUIintencifyLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.inlay = [] { return static_cast<TWUILayer*>(GUIinlayLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); };
    screens.refine = [] {
        return static_cast<TWUILayer*>(GUIRefineLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    // The store and the offers.
    screens.store = [] { return static_cast<TWUILayer*>(GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); };
    screens.firstGift = [] { return static_cast<TWUILayer*>(GUIfirstGift::create()); };
    // The argument goes through unchanged; the screen decides what it means, and so does the pack
    // screen below with its kind.
    screens.newbieGift = [](bool firstTopUp) -> TWUILayer* { return GUInewbieGift::create(firstTopUp); };
    screens.relicPack = [](int32_t kind) -> TWUILayer* { return GUIrelicLayer::create(kind); };
    // The pack's contents are asked for inside the lambda, that is at each opening. Read outside
    // it, they would be frozen as they stood at launch.
    screens.propsPack = [] {
        return static_cast<TWUILayer*>(GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()));
    };
    screens.rechargeGift = [] {
        return static_cast<TWUILayer*>(GUIChongZhiHaoLiLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    };
    screens.powerUpHub = [] { return static_cast<TWUILayer*>(GUIfightValUpLayer::create()); };
    screens.outfit = [] { return static_cast<TWUILayer*>(GUIOutfitLayer::create()); };
    screens.godFight = [] { return static_cast<TWUILayer*>(GUIgodFightLayer::create()); };
    GameStateManager::setCreator(GameStateManager::kHeroSelect, [] { return static_cast<engine::Scene*>(GameHeroSelect::create()); });
    GameStateManager::setCreator(GameStateManager::kLogin, [] { return static_cast<engine::Scene*>(GameLogin::create()); });
    GameStateManager::setCreator(GameStateManager::kSaveSlots, [] { return static_cast<engine::Scene*>(GameOnfile::create()); });
    // createScene can be stored by its address because it already returns what the state switcher
    // expects; no lambda or cast is needed.
    GameStateManager::setCreator(GameStateManager::kLevelLoading, &GameLoadScene::createScene);
    GameStateManager::setCreator(GameStateManager::kGameScene, &GameRunScene::createScene);
}

}  // namespace tw
