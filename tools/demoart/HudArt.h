#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The fight HUD's UI animations (forms 14 and 30), after the front end's,
// and their names in that order. Where the HUD switches a widget's action,
// the action numbers are the HUD's: "ui.hud.special" 5 and 7 the first
// hero's special button (transformed, normal), 6 and 8 its key-9 slot
// (normal, transformed), 9 and 10 the second hero's button and slot, 14 to
// 16 the first hero's mark (normal, at the start, transformed);
// "ui.hud.combo" 0 the bump and 1 the glow after it; "ui.hud.bead" 31
// appearing, 32 resting and 33 vanishing. Buttons show frame 0 at rest and
// 1 held; portraits one frame per hero role.
void addHudUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& hudUINames();

}  // namespace tw::demoart
