#pragma once

#include "tools/datacheck/DropCheck.h"

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What the world map's items, the dungeon entries and the levels' particle
// objects rely on: map item kinds 0 to 2, dungeon ids that have their entry
// row, scenes of config.bin behind a gate's entries and a tower (sceneCount;
// below 0 when unknown), settlement box cells that are pairs, a tower's
// entry good, and particle file names the game takes (under the resource
// root, present).
void checkWorldMap(const DataSet& set, const GameDataManager& data, int sceneCount, const Report& report);

}  // namespace tw::datacheck
