#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The loading screen's UI animations, after the front end's, and their
// names in that order: the backdrop (one still frame) and the turning
// emblem that loops while a scene loads.
void addLoadingUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& loadingUINames();

}  // namespace tw::demoart
