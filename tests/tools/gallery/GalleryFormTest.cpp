// The gallery draws the demo data set's UI forms (build/data) with the
// game's own widget builders, as a screen would show them: checked against
// golden images (VANTOR_UPDATE_GOLDEN=1 writes them anew) and, where the
// widgets' state shows, by probe pixels.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

struct FormCase {
    int form;
    const char* golden;
};

// Draws a form with the given extra flags into rgba (1280 x 720).
void drawForm(int form, const std::vector<std::string>& flags, std::vector<uint8_t>& rgba) {
    testsupport::TempDir dir;
    const std::string out = dir / "form.png";
    std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery"), "--form", std::to_string(form),
                                     "--out", out};
    argv.insert(argv.end(), flags.begin(), flags.end());
    testsupport::ProgramRun run = testsupport::runProgram(argv);
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
}

struct Pixel {
    int r, g, b;
};
// The pixel at (x, y), top-left origin as the forms give rectangles.
Pixel at(const std::vector<uint8_t>& rgba, int x, int y) {
    const size_t i = (size_t(y) * 1280 + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

class GalleryForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(GalleryForm, DrawsTheDemoFormLikeItsGolden) {
    std::vector<uint8_t> rgba;
    ASSERT_NO_FATAL_FAILURE(drawForm(GetParam().form, {}, rgba));
    EXPECT_TRUE(testsupport::matchesGolden(std::string("ui/") + GetParam().golden, 1280, 720, rgba, 2));
}

INSTANTIATE_TEST_SUITE_P(Demo, GalleryForm,
                         ::testing::Values(FormCase{6, "main_menu"}, FormCase{1, "hero_selection"},
                                           FormCase{90, "status_bars"}),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.golden); });

bool red(Pixel p) { return p.r > 140 && p.g < 90 && p.b < 90; }
bool pale(Pixel p) { return p.r > 150 && p.g > 140 && p.b > 90; }
bool orange(Pixel p) { return p.r > 150 && p.g > 75 && p.g < 135 && p.b < 60; }
bool pink(Pixel p) { return p.r > 180 && p.g > 95 && p.g < 160 && p.b > 90 && p.b < 160; }
bool background(Pixel p) { return p.r < 60 && p.g < 60 && p.b < 70; }

// Form 90: the HP bar (element 2, x 80-480, y 110-134) and the boss's
// three-layer bar (element 4, y 220-244); the trail of each is still near
// full one tick after the fall, so it shows beyond the front.
struct BarCase {
    const char* name;
    int percent;
    int hpFront;       // a column inside the HP bar's front
    int hpTrail;       // a column inside its trail
    std::function<bool(Pixel)> bossFront;
    int bossFrontAt;
    std::function<bool(Pixel)> bossTrail;
    int bossTrailAt;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class GalleryBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(GalleryBars, FillToThePercentageWithTheTrailBehind) {
    const BarCase& c = GetParam();
    std::vector<uint8_t> rgba;
    ASSERT_NO_FATAL_FAILURE(drawForm(90, {"--percent", std::to_string(c.percent)}, rgba));
    EXPECT_TRUE(red(at(rgba, c.hpFront, 122))) << "HP front at x " << c.hpFront;
    EXPECT_TRUE(pale(at(rgba, c.hpTrail, 122))) << "HP trail at x " << c.hpTrail;
    EXPECT_TRUE(c.bossFront(at(rgba, c.bossFrontAt, 232))) << "boss front at x " << c.bossFrontAt;
    EXPECT_TRUE(c.bossTrail(at(rgba, c.bossTrailAt, 232))) << "boss trail at x " << c.bossTrailAt;
    EXPECT_TRUE(background(at(rgba, 490, 122))) << "nothing past the bar";
}

// 60 %: HP front to x 320; boss in its second (orange) layer, 80 % of it to
// x 400. 25 %: HP front to x 180; boss in the bottom (red) layer, 75 % of it
// to x 380, its trail a lighter red.
INSTANTIATE_TEST_SUITE_P(Percent, GalleryBars,
                         ::testing::Values(BarCase{"Sixty", 60, 300, 340, orange, 380, pale, 420},
                                           BarCase{"TwentyFive", 25, 160, 200, red, 360, pink, 400}),
                         [](const ::testing::TestParamInfo<BarCase>& i) { return std::string(i.param.name); });

TEST(GalleryFormErrors, AFormWithoutWidgetsIsRefused) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--form", "89", "--out", dir / "form.png"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("form 89 has no widgets"), std::string::npos) << run.err;
    run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--form", "90", "--percent", "150", "--out", dir / "form.png"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("--percent takes 0 to 100"), std::string::npos) << run.err;
}

}  // namespace
