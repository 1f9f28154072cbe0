// The hub and the HUD: the running scene's screen stack and top layers, and
// the player's options.

#include "engine/2d/Node.h"
#include "game/Component/Animation/Vibrator.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameState/GameManager.h"

namespace tw {

void GameManager::setUIManager(TWUIManageLayer* manager) { hub_.uiManager_ = manager; }

void GameManager::setBoxLayer(engine::Node* layer) { hub_.boxLayer_ = layer; }

void GameManager::setSkipLayer(engine::Node* layer) { hub_.skipLayer_ = layer; }

void GameManager::vibrate(int32_t duration) {
    if (hub_.vibrationOn_) Vibrator::instance().vibrate(duration);
}

}  // namespace tw
