#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// A UI animation of still frames of one size side by side on one sheet;
// each action lists the frames it shows, each held `ticks` (DemoArt.cpp).
void addUIFrames(datafmt::AniArchiveSpec& a, int w, int h, int n, const std::vector<std::vector<int>>& actions,
                 int ticks, const std::function<void(cairo_t*, int frame, double x, double y)>& draw);

// The front end's UI animations (the save slots), after the shared ones,
// and their names in that order.
void addFrontendUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& frontendUINames();

}  // namespace tw::demoart
