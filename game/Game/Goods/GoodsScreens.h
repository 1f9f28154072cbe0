#pragma once

#include <cstdint>

namespace tw::GoodsScreens {

// What the goods manager asks of the open screens. With no such screen open
// (outside a game scene, in tools and tests) there is nobody to ask and
// both do nothing.

// Every open screen refreshes its goods.
void refreshGoods();
// The soul card screen, when it is open, shows card number `card` (1-based).
void selectSoulCard(int32_t card);

}  // namespace tw::GoodsScreens
