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
// The offers' titles on "ui.offer.ribbon", action k + 1 showing title k:
// the power-up, newbie gift, first-purchase gift, relic, recharge gift and
// props pack screens'.
const std::vector<const char*>& offerTitles();

}  // namespace tw::demoart
