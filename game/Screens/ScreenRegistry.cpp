#include "game/Screens/ScreenRegistry.h"

#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/frontend/GameMainMenu.h"
#include "game/Screens/frontend/GamePreLoadLayer.h"

namespace tw {

void registerScreens() {
    GameStateManager::setCreator(GameStateManager::kPreLoad, &GamePreLoadLayer::createScene);
    GameStateManager::setCreator(GameStateManager::kMainMenu, [] { return static_cast<engine::Scene*>(GameMainMenu::create()); });
    GameStateManager::setCreator(GameStateManager::kDeveloperMenu, &MainMenu::createScene);
}

}  // namespace tw
