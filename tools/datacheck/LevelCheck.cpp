/*
 * Checks how scenes look, start and connect, using plain records that the caller has already
 * filled from the data files. The checks are independent and keep no state between calls, so they
 * can run in any order, and each hands its findings to the callback it is given. The start,
 * map-end and free-cell checks share small helpers that find the hero, clamp the camera and read a
 * cell's type. Two rules recur: a cell type of 1 or more blocks, and a record with too little to
 * judge is passed over without a report.
 */
#include "tools/datacheck/LevelCheck.h"

#include <algorithm>
#include <cmath>

namespace tw::datacheck {

namespace {
constexpr int kHubMode = 1, kLevelMode = 4;
constexpr int kHeroKind = 3, kMonsterKind = 4;
constexpr int kScreenWidth = 1280, kScreenHeight = 720;

// Drops the fractions towards zero, as cellTypeAt does, so a cell printed through here has the
// same column and row that were looked up.
std::string point(float x, float y) {
    return "(" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
}

// Keeps the start and map-end checks to hubs and levels. A world map, mode 2, is left out of both.
bool walkedOn(const LevelScene& s) { return s.mode == kHubMode || s.mode == kLevelMode; }

// Gives the first hero in the actor list, or null. The pointer leads into the scene's own list and
// holds only as long as that list is unchanged.
const LevelActor* heroOf(const LevelScene& s) {
    for (const LevelActor& a : s.actors)
        if (a.kind == kHeroKind) return &a;
    return nullptr;
}

// The view's origin at the start, as the camera clamps a view centred on
// the hero to the map.
float startView(float at, int mapSize, int screen) {
    // On a map 3000 wide with a 1280 screen, a hero at 100 gives origin 0. One at 2800 gives 2160,
    // which is past the limit of 1720 and becomes 1719. A map no wider than the screen ends up
    // with a negative origin.
    float origin = std::max(at - screen / 2.0f, 0.0f);
    if (origin >= float(mapSize - screen)) origin = float(mapSize - screen - 1);
    return origin;
}
}  // namespace

void checkLevelLooks(const std::vector<MapLook>& looks, const LevelReport& report) {
    constexpr const char* kFile = "map/map.mapm";
    // Comparing only with earlier maps meets each pair once and reports it against the later one.
    // Three maps sharing one tile set give three reports: 1 with 0, 2 with 0 and 2 with 1.
    for (size_t scene = 0; scene < looks.size(); ++scene)
        for (size_t other = 0; other < scene; ++other) {
            const std::string where = "map " + std::to_string(scene);
            const std::string whose = "scene " + std::to_string(other) + "'s";
            if (looks[scene].tileSet == looks[other].tileSet)
                report(kFile, where + " tile set", "tile set " + std::to_string(looks[scene].tileSet) + " is " + whose +
                                                       " backdrop");
            if (looks[scene].objectSet == looks[other].objectSet)
                report(kFile, where + " object set", "object set " + std::to_string(looks[scene].objectSet) + " is " +
                                                         whose + " props");
        }
}

void checkLevelStarts(const std::vector<LevelScene>& scenes, const std::vector<AIReach>& ais,
                      const engine::Rect& stick, const LevelReport& report) {
    for (const LevelScene& s : scenes) {
        const LevelActor* hero = heroOf(s);
        // Without a hero there is no start to measure from, so the monsters of such a scene are
        // not examined either.
        if (!walkedOn(s) || !hero) continue;
        const std::string at = "scene " + std::to_string(s.id) + " actor ";
        const float viewX = startView(hero->x, s.widthCells * s.cellWidth, kScreenWidth);
        const float viewY = startView(hero->y, s.heightCells * s.cellHeight, kScreenHeight);
        // Moves the hero from map to screen coordinates, because the stick's rectangle is fixed on
        // the screen and does not scroll with the map.
        const float sx = hero->x - viewX, sy = hero->y - viewY;
        // The hero's point is at his feet, so the figure reaches 48 to either side of it and 110
        // towards smaller y.
        const engine::Rect figure(sx - kFigureHalfWidth, sy - kFigureHeight, 2 * kFigureHalfWidth, kFigureHeight);
        // A stick rectangle of zero width switches this test off.
        if (stick.size.width > 0 && figure.intersectsRect(stick))
            report("scenes.bin", at + std::to_string(hero->index) + " words 8 and 9 (start)",
                   "the hero starts at " + point(hero->x, hero->y) + ", on the screen at " + point(sx, sy) +
                       ", under the stick " + point(stick.origin.x, stick.origin.y) + " to " +
                       point(stick.getMaxX(), stick.getMaxY()));
        for (const LevelActor& m : s.actors) {
            if (m.kind != kMonsterKind || m.ai < 0 || size_t(m.ai) >= ais.size()) continue;
            const AIReach& r = ais[size_t(m.ai)];
            const float d = std::hypot(m.x - hero->x, m.y - hero->y);
            // The patrol range counts against the distance because the monster may have walked
            // that much closer. At distance 500 with patrol 100 and sight 400 the start just
            // passes; at 499 it is reported. A sight of 0 or less never reports.
            if (r.sight <= 0 || d - float(r.patrol) >= float(r.sight)) continue;
            report("scenes.bin", at + std::to_string(m.index) + " words 8 and 9 (start)",
                   "the monster at " + point(m.x, m.y) + " is " + std::to_string(static_cast<int>(d)) +
                       " from the hero's start " + point(hero->x, hero->y) + ": its AI type " + std::to_string(m.ai) +
                       " goes for the hero within " + std::to_string(r.sight) + " and patrols " +
                       std::to_string(r.patrol) + " about its start");
        }
    }
}

void checkMapEnds(const std::vector<LevelScene>& scenes, const LevelReport& report) {
    for (const LevelScene& s : scenes) {
        if (!walkedOn(s) || !heroOf(s) || s.cellWidth <= 0) continue;
        const int width = s.widthCells * s.cellWidth;
        // Each end of a map is reported at most once, for the first row that breaks the rule,
        // however many rows are open there.
        bool left = false, right = false;
        for (int r = 0; r < s.heightCells; ++r) {
            // The first and last open columns of the row; -1 means none found yet. Walls between
            // the two make no difference, as only the ends matter.
            int first = -1, last = -1;
            for (int c = 0; c < s.widthCells; ++c) {
                const size_t k = size_t(r) * size_t(s.widthCells) + size_t(c);
                // Cells the list does not reach count as open here, whereas cellTypeAt answers a
                // blocking type for them.
                if (k < s.cellTypes.size() && s.cellTypes[k] >= 1) continue;
                if (first < 0) first = c;
                last = c;
            }
            // A row that is solid wall has no open ground to end.
            if (first < 0) continue;
            const std::string where = "map " + std::to_string(s.id) + " row " + std::to_string(r);
            // With cells 32 wide, open ground from column 1 starts at 32, less than 48, and is
            // reported. From column 2 it starts at 64 and passes.
            if (!left && float(first * s.cellWidth) < kFigureHalfWidth) {
                left = true;
                report("map/map.mapm", where + " column " + std::to_string(first),
                       "the ground is open " + std::to_string(first * s.cellWidth) +
                           " from the map's left end, where the camera stops: a hero there stands half off the screen (a wall "
                           "at least " + std::to_string(static_cast<int>(kFigureHalfWidth)) + " wide ends the ground)");
            }
            // The gap runs from the right edge of the last open cell to the map's end, hence the
            // added 1. On 100 cells of 32, a last open column of 98 leaves 32 and is reported,
            // while 97 leaves 64.
            if (!right && float(width - (last + 1) * s.cellWidth) < kFigureHalfWidth) {
                right = true;
                report("map/map.mapm", where + " column " + std::to_string(last),
                       "the ground is open " + std::to_string(width - (last + 1) * s.cellWidth) +
                           " from the map's right end, where the camera stops: a hero there stands half off the screen (a "
                           "wall at least " + std::to_string(static_cast<int>(kFigureHalfWidth)) + " wide ends the ground)");
            }
        }
    }
}

bool standsOnGround(int objectType) {
    constexpr int kFirstOwnObject = 100, kMapItem = 104, kTeleport = 106;
    // All types below 100 count as standing on the ground, including the -1 an actor has by
    // default.
    return objectType < kFirstOwnObject || objectType == kMapItem || objectType == kTeleport;
}

int cellTypeAt(const LevelScene& s, float x, float y) {
    constexpr int kOutside = 12;
    // Also keeps the divisions below from dividing by zero.
    if (s.cellWidth <= 0 || s.cellHeight <= 0) return kOutside;
    // The game truncates towards zero, so a point just left of or above the
    // map still falls in its first column or row.
    const int c = static_cast<int>(x / float(s.cellWidth)), r = static_cast<int>(y / float(s.cellHeight));
    // With cells 32 wide, x = -10 truncates to column 0 and stays inside, while x = -32 gives
    // column -1 and is outside.
    if (c < 0 || r < 0 || c >= s.widthCells || r >= s.heightCells) return kOutside;
    // Rows lie one after another: on a map 50 cells wide, column 3 of row 2 is entry 103.
    const size_t k = size_t(r) * size_t(s.widthCells) + size_t(c);
    return k < s.cellTypes.size() ? s.cellTypes[k] : kOutside;
}

namespace {
// Guards its divisions because cellTypeAt answers a blocking type for a zero cell size, so such a
// scene can get this far.
std::string blockedCell(const LevelScene& s, float x, float y, int type) {
    return "map " + std::to_string(s.id) + " cell " +
           point(s.cellWidth > 0 ? x / float(s.cellWidth) : 0, s.cellHeight > 0 ? y / float(s.cellHeight) : 0) +
           ", which blocks (type " + std::to_string(type) + ")";
}
}  // namespace

void checkActorsOnFreeCells(const std::vector<LevelScene>& scenes, const LevelReport& report) {
    for (const LevelScene& s : scenes) {
        if (s.widthCells <= 0 || s.heightCells <= 0) continue;  // no map read: its loader has reported
        for (const LevelActor& a : s.actors) {
            if (!standsOnGround(a.objectType)) continue;
            const int type = cellTypeAt(s, a.x, a.y);
            // An actor outside the grid is reported too, since cellTypeAt gives 12 there.
            if (type < 1) continue;
            report("scenes.bin", "scene " + std::to_string(s.id) + " actor " + std::to_string(a.index) + " words 8 and 9 (start)",
                   "the actor at " + point(a.x, a.y) + " stands in " + blockedCell(s, a.x, a.y, type) +
                       ": a fighter there cannot walk, and nobody can walk to it");
        }
    }
}

void checkArrival(const LevelScene& target, float x, float y, const std::string& where, const LevelReport& report) {
    if (target.widthCells <= 0 || target.heightCells <= 0) return;
    const int type = cellTypeAt(target, x, y);
    if (type < 1) return;
    report("script.bin", where,
           "the hero arrives at " + point(x, y) + " of scene " + std::to_string(target.id) + ", in " +
               blockedCell(target, x, y, type) + ": he cannot walk from there");
}

void checkCompanionFollows(int row, int ai, const std::vector<AIReach>& ais, const LevelReport& report) {
    // An AI type outside the list is passed over silently; only a known type that does not follow
    // is reported.
    if (ai < 0 || size_t(ai) >= ais.size() || ais[size_t(ai)].followsHero) return;
    report("AIData.bin", "AI type " + std::to_string(ai),
           "the companion of soul fighter row " + std::to_string(row) +
               " (table 11 column 3) never walks after the hero (no chase in a rule that finds group 1): it stays where "
               "the level starts");
}

void checkTitleBeforeText(const std::vector<datafmt::ScriptCommand>& commands, const std::string& where,
                          const LevelReport& report) {
    const int variable = datafmt::opcodeByName("variable"), delay = datafmt::opcodeByName("delay");
    const int dialog = datafmt::opcodeByName("dialog");
    const int title = datafmt::specialVariableByName("storyTitle"), text = datafmt::specialVariableByName("storyText");
    int since = -1;  // frames since the title, -1 when none shows
    for (size_t k = 0; k < commands.size(); ++k) {
        const datafmt::ScriptCommand& c = commands[k];
        const int first = c.values.empty() ? 0 : c.values[0];
        // A title shown again restarts the count from zero.
        if (c.opcode == variable && first == title) {
            since = 0;
        } else if (since >= 0 && c.opcode == delay) {
            // Delays add up: a title, delays of 50 and 40 and then the text give 90, and the
            // report asks for 30 more.
            since += first;
        } else if (since >= 0 && c.opcode == dialog) {
            since = -1;  // a dialogue waits for the player's taps
        } else if (since >= 0 && since < kStoryTitleFrames && c.opcode == variable && first == text) {
            report("script.bin", where + " command " + std::to_string(k),
                   "the story text starts " + std::to_string(since) + " frames after the story title, which shows for " +
                       std::to_string(kStoryTitleFrames) + " at the same place: a delay of " +
                       std::to_string(kStoryTitleFrames - since) + " more keeps them apart");
            // Ends the watch, so one title gives at most one report even when several texts follow
            // it.
            since = -1;
        }
    }
}

}  // namespace tw::datacheck
