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

// A UI animation whose frames are w x h and put together from pieces drawn
// side by side on one sheet: each frame lists the pieces it shows, each
// with its top-left corner in the frame and its tint (a percentage of red,
// green and blue; 100 as drawn).
struct UIPiece {
    int w, h;
    std::function<void(cairo_t*, double x, double y)> draw;
};
struct UIPieceShown {
    int piece;
    float x, y;
    uint8_t tint = 100;
};
void addUIComposed(datafmt::AniArchiveSpec& a, int w, int h, const std::vector<UIPiece>& pieces,
                   const std::vector<std::vector<std::vector<UIPieceShown>>>& actions, int ticks);

// The front end's UI animations (the save slots), after the shared ones,
// and their names in that order.
void addFrontendUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& frontendUINames();

}  // namespace tw::demoart
