// The setters through which the game reaches the hub and the HUD while they
// are on the stack (their hooks in the screen table); without them only the
// kept flags change.

#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/GameManager.h"

namespace tw {

void GameManager::setExitButtonVisible(bool visible) {
    hub_.exitButtonVisible_ = visible;
    screen::setHudExitButtonVisible(visible);
}

void GameManager::setJoyStickFollow(bool follow) {
    hub_.joystickFollow_ = follow;
    screen::setHubJoyStickFollow(follow);
}

void GameManager::setMainCityAwardLight(bool visible) { screen::setHubAwardLight(visible); }

void GameManager::setMainCitySkillLight(bool visible) { screen::setHubSkillLight(visible); }

void GameManager::unfoldMainCityButtons() { screen::unfoldHubButtons(); }

void GameManager::setFightSkillLight(bool visible) { screen::setHudSkillLight(visible); }

void GameManager::setFightPackageVisible(bool visible) { screen::setHudPackageVisible(visible); }

}  // namespace tw
