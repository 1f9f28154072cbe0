#pragma once

#include <array>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"

namespace tw::demoart {

// Each scene's own look, drawn from its theme: the hub a stone town under
// a pagoda, the world map clouds and ridges with its gates' name boards,
// the road snowy peaks and pines, the camp a dusk palisade with tents and a
// campfire, the sword tomb misty cliffs and swords, the tower a stone wall,
// pillars and seals. Scenes are in the map file's order.

// The scenes drawn.
int levelLookCount();
// 16 tiles of 32: background, horizon, ground and edge rows, four variants
// each.
datafmt::MlgSpec levelTileSheet(int scene);
// The scene's props in one sheet, and the object set that places them from
// that sheet, stored as map image `imageId`.
datafmt::MlgSpec levelPropSheet(int scene);
datafmt::ObjectSetSpec levelObjectSet(int scene, int imageId);
// Where the props stand: {cell column, cell row, object} on a map of the
// given cells whose horizon is row `horizon`.
std::vector<std::array<int, 3>> levelProps(int scene, int widthCells, int horizon);

}  // namespace tw::demoart
