// The game manager's message boxes, pop-ups and purchase offers: built with
// the rich-text panels and the reminder boxes. Until then each stops the
// program naming itself.

#include "game/Base/exit/Missing.h"
#include "game/Game/GameState/GameManager.h"

namespace tw {

void GameManager::showMessageBoxByGameInfo(GameInfo::info, int32_t) {
    TW_MISSING("tw::GameManager::showMessageBoxByGameInfo");
}

GUIreminderLayer* GameManager::showReminderBox(int32_t, const std::string&, const std::function<void(engine::Ref*)>&,
                                               const engine::Size&) {
    TW_MISSING("tw::GameManager::showReminderBox");
}

void GameManager::showGoodsList(GUIreminderLayer*, const std::vector<std::shared_ptr<BaseGood>>&) {
    TW_MISSING("tw::GUIreminderLayer::showGoodsList");
}

}  // namespace tw
