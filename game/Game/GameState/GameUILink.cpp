/*
 * Hands the UI components a set of callbacks into the game and sound managers, and registers the
 * hooks through which reward data and scene switches reach the game manager. The lambdas capture
 * nothing and look their singleton up at each call, so linking itself does not touch the game or
 * sound manager.
 */
#include "game/Game/GameState/GameUILink.h"

#include "game/Component/UI/UIServices.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

void linkGameUI() {
    UIServices s;
    s.scriptPaused = [] { return GameManager::instance().getScriptPause(); };
    s.boxLayer = [] { return GameManager::instance().getBoxLayer(); };
    s.clearSkipLayer = [] { GameManager::instance().setSkipLayer(nullptr); };
    s.clearDelayedCallback = [] { GameManager::instance().setDelayedCallback(nullptr); };
    s.screenStack = [] { return GameManager::instance().getUIManager(); };
    s.setScreenStack = [](TWUIManageLayer* stack) { GameManager::instance().setUIManager(stack); };
    s.playSound = [](int id) { SoundManager::instance().playSound(id); };
    setUIServices(std::move(s));
    // A reward that becomes receivable lights the hub's reward button.
    GameDataManager::instance().setAwardLightHook([](bool on) { GameManager::instance().setMainCityAwardLight(on); });
}

void linkGameStates() {
    // Must run before the first setGameState, whose fatal check fails while no hook is set.
    GameStateManager::setStoreHeroStateHook([] { GameManager::instance().storeHeroStateOnLeave(); });
}

}  // namespace tw
