#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The bag's, the storage's and the unlimited package's UI animations, after
// the front end's, and their names in that order (BagArt.cpp).
void addBagUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& bagUINames();

}  // namespace tw::demoart
