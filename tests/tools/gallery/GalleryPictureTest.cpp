// The gallery program draws the demo data set's (build/data) animation
// frames and scrolled map like the goldens the in-process gallery tests
// compare with (tests/data/golden/anim).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Programs.h"
#include "tools/demoart/DemoArt.h"

namespace {

// One gallery run and the picture it must give. The golden name serves twice: as the file looked
// up under anim/ and, passed through paramName, as the suffix of the test's name.
struct PictureCase {
    const char* golden;
    std::vector<std::string> args;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints the golden's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.golden; }

std::vector<PictureCase> pictures() {
    // The --anim option takes figure and animation as one word, so the figure's id is turned into
    // text here and joined to the attack's number with a colon. Three frames of 192 by 192 lie
    // side by side in that picture, which makes it 576 wide and 192 high.
    const std::string swordsman = std::to_string(tw::demoart::figureId("hero.swordsman"));
    return {
        {"swordsman_attack", {"--anim", swordsman + ":" + std::to_string(tw::demoart::kAttack), "--frames", "3"},
         3 * 192, 192},
        {"forest_700_0", {"--map", "2", "--scroll", "700,0"}, 1280, 720},
    };
}

class GalleryPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(GalleryPicture, DrawsLikeTheInProcessGolden) {
    testsupport::TempDir dir;
    const std::string out = dir / "picture.png";
    std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery")};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    argv.insert(argv.end(), {"--out", out});
    testsupport::ProgramRun run = testsupport::runProgram(argv);
    // Stops here on failure, because without a finished run there is no picture to read, and shows
    // what the program wrote as its error.
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    EXPECT_EQ(w, GetParam().width);
    EXPECT_EQ(h, GetParam().height);
    EXPECT_TRUE(testsupport::matchesGolden(std::string("anim/") + GetParam().golden, w, h, rgba, 2));
}

INSTANTIATE_TEST_SUITE_P(Demo, GalleryPicture, ::testing::ValuesIn(pictures()),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return testsupport::paramName(i.param.golden); });

TEST(GalleryPictureErrors, AScrollOutsideTheMapIsRefused) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--map", "2", "--scroll", "4000,0", "--out", dir / "m.png"});
    // The map is 4000 wide, so its columns run from 0 to 3999 and a scroll of 4000 is the first
    // one outside.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("inside the 4000 x 736 map"), std::string::npos) << run.err;
}

}  // namespace
