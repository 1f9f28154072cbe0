#include "game/Screens/ScreenRegistry.h"

namespace tw {

void registerScreens() {}

}  // namespace tw
