#include "game/Game/GameState/GameUILink.h"

#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

void linkGameUI() {
    UIServices s;
    s.screenStack = [] { return GameManager::instance().getUIManager(); };
    s.setScreenStack = [](TWUIManageLayer* stack) { GameManager::instance().setUIManager(stack); };
    s.scriptPaused = [] { return GameManager::instance().isScriptQueuePaused(); };
    s.boxLayer = [] { return GameManager::instance().getBoxLayer(); };
    s.playSound = [](int id) { SoundManager::instance().playSound(id); };
    setUIServices(std::move(s));
}

}  // namespace tw
