#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datacheck/LevelCheck.h"

namespace tw::datacheck {
namespace {

// A 4 x 3 map of 32-pixel cells whose middle row is free but for its last
// cell; every kind of actor in a free cell, in a blocking cell and off the
// map. Only what stands on the ground is named, off the map included.
TEST(LevelCheck, ActorsOnTheGroundStartInFreeCells) {
    LevelScene s;
    s.id = 7;
    s.widthCells = 4;
    s.heightCells = 3;
    s.cellWidth = s.cellHeight = 32;
    s.cellTypes = {1, 1, 1, 1,  //
                   0, 0, 0, 3,  //
                   1, 1, 1, 1};
    struct Placed {
        int objectType;
        float x, y;
        bool named;
    } placed[] = {
        {1, 10, 40, false},    // a fighter on the floor
        {1, 40, 10, true},     // a fighter in the wall above
        {1, 100, 40, true},    // in the floor row's blocking cell
        {1, -40, 40, true},    // left of the map
        {1, 95.9f, 63.9f, false},  // the floor's last free pixel
        {104, 40, 80, true},   // a map item
        {106, 40, 80, true},   // a portal
        {100, 40, 10, false},  // a particle effect may hang in the sky
        {101, 40, 10, false},  // a lock field spans whatever it spans
        {105, 40, 10, false},  // a cut-scene director is never shown
    };
    for (size_t k = 0; k < std::size(placed); ++k)
        s.actors.push_back({int(k), 0, placed[k].x, placed[k].y, -1, placed[k].objectType});
    std::vector<std::string> named;
    checkActorsOnFreeCells({s}, [&](const std::string& file, const std::string& where, const std::string& what) {
        EXPECT_EQ(file, "scenes.bin");
        named.push_back(where + ": " + what);
    });
    std::vector<std::string> want;
    for (size_t k = 0; k < std::size(placed); ++k)
        if (placed[k].named) want.push_back("scene 7 actor " + std::to_string(k) + " words 8 and 9 (start)");
    ASSERT_EQ(named.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(named[k].rfind(want[k], 0), 0u) << named[k];
    EXPECT_NE(named[1].find("cell (3, 1), which blocks (type 3)"), std::string::npos) << named[1];
    EXPECT_NE(named[2].find("which blocks (type 12)"), std::string::npos) << named[2];
}

}  // namespace
}  // namespace tw::datacheck
