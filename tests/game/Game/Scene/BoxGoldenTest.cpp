// The message boxes and the pop-up as the gallery draws them on the demo data
// set once they have popped in: golden images of the whole screen and probe
// pixels of what each must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScreenGolden.h"

namespace {

struct Probe {
    int x, y;  // design points, origin bottom left
    int r, g, b;
    const char* what;
};

struct BoxCase {
    const char* golden;  // area/name of the gallery subject
    int tolerance;
    std::vector<Probe> probes;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.golden; }

class BoxGolden : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxGolden, DrawsLikeItsGolden) {
    const BoxCase& c = GetParam();
    testsupport::ScreenShot shot;
    EXPECT_TRUE(testsupport::matchesScreenGolden(c.golden, c.tolerance, &shot));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    for (const Probe& p : c.probes)
        EXPECT_TRUE(testsupport::near(shot.at(p.x, p.y), p.r, p.g, p.b, 12)) << p.what << " at " << p.x << "," << p.y;
}

// A 400-wide box stands from x 440 to 840 (200 high: y 260 to 460); its
// gold rim is drawn 4 to 10 points inside the edge.
const Probe kRim{443, 360, 200, 160, 96, "the rim"};

INSTANTIATE_TEST_SUITE_P(
    Demo, BoxGolden,
    ::testing::Values(
        BoxCase{"boxes/box_timed", 2, {kRim, {590, 290, 22, 29, 38, "no button where mode 2's would be"}}},
        BoxCase{"boxes/box_close", 2, {kRim, {590, 326, 190, 134, 49, "the caption button, 40 points up"}}},
        BoxCase{"boxes/box_sure", 2,
                {{522, 300, 181, 127, 46, "the sure button at a third"},
                 {758, 300, 181, 127, 46, "the second button at two thirds"}}},
        // The 400 x 250 box starts at y 235.
        BoxCase{"boxes/box_item", 2,
                {{543, 281, 255, 230, 76, "the star on the sure button's left quarter"},
                 {660, 281, 190, 134, 49, "the sure button"}}},
        BoxCase{"boxes/box_buttons", 2,
                {{475, 285, 62, 155, 75, "the green offer button, beside its word"},
                 {740, 285, 196, 138, 50, "a caption button"},
                 {820, 452, 204, 51, 38, "the red corner button"}}},
        // Three 96-point cells in the frame colour of each good's quality;
        // the 400 x 250 box starts at y 235, the list sits above the button.
        BoxCase{"boxes/box_goods", 2,
                {{486, 340, 230, 230, 230, "the first cell's white frame (quality 1)"},
                 {602, 340, 75, 215, 75, "the second's green (quality 2)"},
                 {718, 340, 80, 140, 230, "the third's blue (quality 3)"}}},
        BoxCase{"boxes/popup_close", 2, {kRim, {820, 440, 157, 34, 23, "the close image in the corner"}}},
        BoxCase{"boxes/popup_timed", 2, {kRim, {820, 440, 39, 48, 62, "the box's own corner: no close image"}}},
        BoxCase{"boxes/popup_text", 2, {kRim}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        return std::string(i.param.golden).substr(std::string(i.param.golden).find('/') + 1);
    });

}  // namespace
