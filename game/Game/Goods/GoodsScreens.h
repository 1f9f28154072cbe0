#pragma once

#include <cstdint>

namespace tw::GoodsScreens {

// What the goods manager asks of the open screens. Without a screen stack
// (outside a game scene, in tools and tests) there is nobody to ask and
// both do nothing.

// Every open screen refreshes its goods.
void refreshGoods();
// The open soul screen (the screen with tag 2, when it is the soul card
// screen) shows card number `card` (1-based).
void selectSoulCard(int32_t card);

}  // namespace tw::GoodsScreens
