#include "game/Game/Pay/PayManager.h"

#include "game/Base/exit/Missing.h"

namespace tw {

bool PayManager::getBuyFlag(int index) const {
    return index >= 0 && index < kBuyFlagCount && buyFlags_[static_cast<size_t>(index)];
}

void PayManager::setBuyFlag(int index, bool bought) {
    if (index >= 0 && index < kBuyFlagCount) buyFlags_[static_cast<size_t>(index)] = bought;
}

void GamePay::init() { TW_MISSING("tw::GamePay::init"); }

// No store platform on the desktop: the game always shows its own box.
int GamePayImpl::getExitChoice(int) { return 0; }

}  // namespace tw
