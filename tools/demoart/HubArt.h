#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The hub's UI animations (HubArt.cpp), after the front end's, and their
// names in that order:
// - "ui.hub.icon": 80 x 80 feature buttons, frames at rest and held; one
//   action each, in the order of hubIconNames();
// - "ui.hub.gift": 80 x 80 looping gifts: actions 0 and 1 the first-purchase
//   gift (idle, held), 2 and 3 the newbie gift;
// - "ui.hub.plate" (96 x 96 ring behind a button), "ui.hub.glow" (96 x 96
//   pulsing light, looping), "ui.hub.badge" (28 x 28 pulsing mark, looping);
// - "ui.hub.label": 80 x 24 name plates of the bar's buttons, one action
//   each in the order of hubLabelNames();
// - "ui.hub.toggle" (84 x 84, the bar's fold button), "ui.hub.panel" (560 x
//   128, the hero panel), "ui.hub.portrait" (100 x 100) and "ui.hub.frame"
//   (112 x 112), one frame per hero role 0 to 2, "ui.hub.glint" (112 x 112,
//   looping), "ui.hub.money" (196 x 40), "ui.hub.coin" (32 x 32: actions 0
//   copper, 1 ingot, 2 fight value) and "ui.hub.plus" (36 x 36, a quick
//   purchase).
void addHubUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& hubUINames();
// The features of "ui.hub.icon", by action: "store", "rewards", ...
const std::vector<std::string>& hubIconNames();
const std::vector<std::string>& hubLabelNames();

}  // namespace tw::demoart
