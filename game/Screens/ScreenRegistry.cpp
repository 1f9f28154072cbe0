#include "game/Screens/ScreenRegistry.h"

#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameLogin.h"
#include "game/Screens/frontend/GameMainMenu.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "game/Screens/frontend/GamePreLoadLayer.h"

namespace tw {

void registerScreens() {
    GameStateManager::setCreator(GameStateManager::kPreLoad, &GamePreLoadLayer::createScene);
    GameStateManager::setCreator(GameStateManager::kMainMenu, [] { return static_cast<engine::Scene*>(GameMainMenu::create()); });
    GameStateManager::setCreator(GameStateManager::kDeveloperMenu, &MainMenu::createScene);
    GameStateManager::setCreator(GameStateManager::kHeroSelect, [] { return static_cast<engine::Scene*>(GameHeroSelect::create()); });
    GameStateManager::setCreator(GameStateManager::kLogin, [] { return static_cast<engine::Scene*>(GameLogin::create()); });
    GameStateManager::setCreator(GameStateManager::kSaveSlots, [] { return static_cast<engine::Scene*>(GameOnfile::create()); });
}

}  // namespace tw
