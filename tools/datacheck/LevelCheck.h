#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "tools/datafmt/ScriptCode.h"

namespace tw::datacheck {

using LevelReport = std::function<void(const std::string& file, const std::string& where, const std::string& what)>;

// The look of one scene's map: its tile set and its object set.
struct MapLook {
    int tileSet = 0;
    int objectSet = 0;
};

// Every scene has a backdrop of its own: no map shares its tile set (its
// sky, horizon and ground) or its object set (its props) with another
// scene's map. Reports (file, where, what) per problem.
void checkLevelLooks(const std::vector<MapLook>& looks, const LevelReport& report);

// What a fighter's AI type does before it has met anyone: the distance at
// which its first group leaves for the hero (group 1), the range it
// patrols meanwhile, and whether any of its groups walks after the hero.
struct AIReach {
    int sight = 0;
    int patrol = 0;
    bool followsHero = false;
};

// A scene's map cells (1 and above block) and the level actors on it.
struct LevelActor {
    int index = 0;
    int kind = 0;  // 3 hero, 4 monster
    float x = 0, y = 0;
    int ai = -1;  // the AI type, -1 for none
    int objectType = -1;  // config.bin's object type of its actor type
};
struct LevelScene {
    int id = 0;
    int mode = 0;  // the scene record's mode: 4 level, 2 world map, 1 hub
    int widthCells = 0, heightCells = 0, cellWidth = 0, cellHeight = 0;
    std::vector<int> cellTypes;  // row by row
    std::vector<LevelActor> actors;
};

// A figure is drawn up to this far either side of its feet.
constexpr float kFigureHalfWidth = 48;
constexpr float kFigureHeight = 110;

// Where the hero starts and where he can walk, in the hub and in every
// level: no monster sees (or patrols within sight of) his start, his
// figure at the start camera is clear of the stick, and the walkable ground
// ends, with walls, at least a figure's half width inside the map's ends
// (the camera stops there, so a hero walking on would stand half off the
// screen).
void checkLevelStarts(const std::vector<LevelScene>& scenes, const std::vector<AIReach>& ais,
                      const engine::Rect& stick, const LevelReport& report);
void checkMapEnds(const std::vector<LevelScene>& scenes, const LevelReport& report);

// Whatever stands on the ground (fighters, villagers, map items, portals;
// not particle effects, lock fields or cut-scene directors) starts in a
// free map cell: the walls hold a fighter that stands in a blocking cell
// where it is, and a portal or map item there cannot be walked to.
bool standsOnGround(int objectType);
// The collision type of the cell a map point lies in; outside the grid the
// map answers 12, which blocks like any type of 1 or more.
int cellTypeAt(const LevelScene& s, float x, float y);
void checkActorsOnFreeCells(const std::vector<LevelScene>& scenes, const LevelReport& report);
// A scene change ("transform") puts the hero at a point of the scene it
// leads to (the centre of the cell it names, in the cells of the scene it
// leaves): that point lies in a free cell. `where` names the command.
void checkArrival(const LevelScene& target, float x, float y, const std::string& where, const LevelReport& report);

// A soul companion keeps to the hero: its AI type (table 11 column 3 of
// the row) walks after group 1 somewhere.
void checkCompanionFollows(int row, int ai, const std::vector<AIReach>& ais, const LevelReport& report);

// The story title and the story text both sit at the screen's centre: a
// script that starts the text while the title still shows (three seconds,
// 120 frames) lays one over the other. `where` names the entry.
constexpr int kStoryTitleFrames = 120;
void checkTitleBeforeText(const std::vector<datafmt::ScriptCommand>& commands, const std::string& where,
                          const LevelReport& report);

}  // namespace tw::datacheck
