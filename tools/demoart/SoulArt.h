#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The skill screen's and the soul screens' UI animations (after the front
// end's), and their names in that order.
void addSoulUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& soulUINames();

}  // namespace tw::demoart
