#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The store's and the offers' UI animations, after the world map's, and
// their names in that order (StoreArt.cpp says what each draws). Panels
// and buttons are drawn at the size of the widgets that show them.
void addStoreUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& storeUINames();

}  // namespace tw::demoart
