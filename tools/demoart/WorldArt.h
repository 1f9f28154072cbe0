#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The world map's UI animations, after the front end's, and their names in
// that order: "ui.map" (the map's own looping pieces: action 0 a red
// pennant, 1 a blue one, 2 a twinkle, each 64 x 84), "ui.map.plaque" (the
// 340 x 92 title plaque), "ui.map.dock" (a 240 x 100 ledge under the
// corner buttons), "ui.map.button" (100 x 92 medallions, frame 0 at rest
// and 1 held: action 0 the store, 1 rewards, 2 missions, 3 options) and
// "ui.map.arrow" (72 x 112 scroll arrows: action 0 left, 1 right).
void addWorldUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& worldUINames();

// The world's level figures, at their ids (kFigures in DemoArt.cpp):
// "world.gate" the map items, each kind a pair of actions its item plays
// (the data's action while locked, that action + 1 once its mission has
// started): 0 and 1 a dungeon gate shut and open, 2 and 3 a signpost plain
// and lit, 4 and 5 the demon tower asleep and awake; "world.portal" the
// town's portal, its swirl in every action. The origin is the ground under
// the figure's middle; each kind's frames carry its own body box (the
// item's tap area).
void addWorldFigures(datafmt::AniArchiveSpec& a);

// DemoArt.cpp: pads the archive with blank records up to figure `id` and
// answers the MLG id its image will have.
int16_t placeLevelFigure(datafmt::AniArchiveSpec& a, int id);

}  // namespace tw::demoart
