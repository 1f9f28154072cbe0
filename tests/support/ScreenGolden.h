#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Pixels.h"

namespace testsupport {

// Screens as golden images: a gallery subject (`vantor2-gallery --screen
// NAME`, see tools/gallery/Subjects.cpp) drawn headless by the built program
// on the demo data set (build/data), compared with
// tests/data/golden/<area>/<name>.png through matchesGolden (Golden.h): each
// channel within the tolerance the test states for that image,
// VANTOR_UPDATE_GOLDEN=1 writes the golden, a difference is written to
// golden-out/<area>/<name>.png. The test program's CMake entry names
// vantor2-gallery and demo_data under RUNS.
//   testsupport::ScreenShot shot;
//   EXPECT_TRUE(testsupport::matchesScreenGolden("boxes/box_sure", 2, &shot));
//   EXPECT_TRUE(testsupport::near(shot.at(522, 300), 181, 127, 46, 12));

// A drawn 1280 x 720 design screen.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first, as in the PNG file
    // The pixel at design point (x, y), origin bottom left as the game
    // places its nodes.
    RGBA at(int x, int y) const;
};

// The subject drawn; a failure carries the program's message.
::testing::AssertionResult drawScreen(const std::string& name, ScreenShot& shot);

// "area/name": draws subject `name` and compares it with its golden; the
// picture is kept in `shot` when one is given, for probe pixels.
::testing::AssertionResult matchesScreenGolden(const std::string& areaAndName, int tolerance,
                                               ScreenShot* shot = nullptr);

}  // namespace testsupport
