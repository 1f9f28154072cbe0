// The gallery draws the message boxes and the pop-up on the demo data set
// (build/data) as the game shows them once they have popped in: checked
// against golden images (VANTOR_UPDATE_GOLDEN=1 writes them anew) and probe
// pixels of what each must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

struct Probe {
    int x, y;  // design points, origin bottom left
    uint8_t r, g, b;
};

struct BoxCase {
    const char* flag;
    int value;
    const char* golden;
    std::vector<Probe> probes;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.flag << " " << c.value; }

class GalleryBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(GalleryBox, DrawsTheBoxLikeItsGolden) {
    const BoxCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string out = dir / "box.png";
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), c.flag, std::to_string(c.value), "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    EXPECT_TRUE(testsupport::matchesGolden(std::string("ui/") + c.golden, w, h, rgba, 2));
    for (const Probe& p : c.probes) {
        const uint8_t* px = &rgba[(size_t(719 - p.y) * 1280 + size_t(p.x)) * 4];
        EXPECT_NEAR(px[0], p.r, 12) << "at " << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.g, 12) << "at " << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.b, 12) << "at " << p.x << "," << p.y;
    }
}

// A 400-wide box stands from x 440 to 840 (200 high: y 260 to 460); its
// gold rim is drawn 4 to 10 points inside the edge.
INSTANTIATE_TEST_SUITE_P(
    Demo, GalleryBox,
    ::testing::Values(
        // The rim, and no button where mode 2's would be.
        BoxCase{"--box", 0, "box_timed", {{443, 360, 200, 160, 96}, {590, 290, 22, 29, 38}}},
        // One caption button in the middle, 40 points up.
        BoxCase{"--box", 2, "box_close", {{443, 360, 200, 160, 96}, {590, 326, 190, 134, 49}}},
        // Sure and second button centred at a third and two thirds.
        BoxCase{"--box", 3, "box_sure", {{522, 300, 181, 127, 46}, {758, 300, 181, 127, 46}}},
        // The star on the sure button's left quarter (the 400 x 250 box starts at y 235).
        BoxCase{"--box", 4, "box_item", {{543, 281, 255, 230, 76}, {660, 281, 190, 134, 49}}},
        // The green offer button, a caption button and the red corner button.
        BoxCase{"--box", 5, "box_buttons", {{540, 285, 64, 128, 64}, {740, 285, 196, 138, 50}, {820, 452, 204, 51, 38}}},
        // The pop-up's close image in its top-right corner.
        BoxCase{"--popup", 0, "popup_close", {{820, 440, 157, 34, 23}, {443, 360, 200, 160, 96}}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.golden); });

TEST(GalleryBoxErrors, AModeWithoutABoxIsRefused) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--box", "1", "--out", dir / "box.png"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("--box takes the mode 0, 2, 3, 4 or 5"), std::string::npos) << run.err;
}

}  // namespace
