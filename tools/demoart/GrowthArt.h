#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The growth screens' UI animations (strengthen, inlay, refine, resolve and
// compose), after the front end's, and their names in that order: the
// panel, the three list tabs (two cells stacked, frame 0 the top one lit),
// the action buttons (frame 0 at rest, 1 held), the sort and help buttons,
// the halo behind a chosen piece, the step effects (a cycle each), a gem
// socket (one frame per quality 0 to 5), its lock, an attribute row, its
// marker and its flash, the copper coin and the compose arrow.
void addGrowthUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& growthUINames();

// The level animation of the markers (the configuration row's column 18):
// the strengthen stars and the empty gem slot. Each listed action is one
// frame of kMarkerSize square, centred on the origin; the others hold one
// blank frame, as the stand-in did. The stars' body box is kStarBox wide.
constexpr int kMarkerSize = 40;
constexpr int kMarkerActions = 16;
// Action -> picture: 7 grade 1 (purple), 8 grade 2 (blue), 9 grade 3
// (silver), 10 the empty star, 11 the empty gem slot, 12 grade 0 (gold).
enum MarkerPicture { kNoPicture = -1, kStarGrade1 = 0, kStarGrade2, kStarGrade3, kStarEmpty, kGemSlot, kStarGrade0 };
MarkerPicture markerPictureOf(int action);
constexpr int kMarkerPictures = 6;
// Draws picture k centred on (cx, cy).
void drawMarker(cairo_t* cr, int k, double cx, double cy);

}  // namespace tw::demoart
