// The goods ask the open screens to refresh and the soul screen to select a
// card. The screen stack comes with the game's screens; until then a run
// that has one stops here naming the call.

#include "game/Game/Goods/GoodsScreens.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/GameState/GameManager.h"

namespace tw::GoodsScreens {

void refreshGoods() {
    if (!GameManager::instance().getUIManager()) return;
    TW_MISSING("tw::TWUIManageLayer::refreshLayersGoods");
}

void selectSoulCard(int32_t) {
    if (!GameManager::instance().getUIManager()) return;
    TW_MISSING("tw::GUIsoulLayer::setSelectedCard");
}

}  // namespace tw::GoodsScreens
