// The gallery draws the demo data set's UI forms (build/data) as a player
// of the form editor would see them: checked against golden images
// (VANTOR_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

struct FormCase {
    int form;
    const char* golden;
};

class GalleryForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(GalleryForm, DrawsTheDemoFormLikeItsGolden) {
    testsupport::TempDir dir;
    const std::string out = dir / "form.png";
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--form", std::to_string(GetParam().form), "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(testsupport::matchesGolden(std::string("ui/") + GetParam().golden, w, h, rgba, 2));
}

INSTANTIATE_TEST_SUITE_P(Demo, GalleryForm,
                         ::testing::Values(FormCase{6, "main_menu"}, FormCase{1, "hero_selection"}),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.golden); });

TEST(GalleryFormErrors, AFormWithoutWidgetsIsRefused) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--form", "3", "--out", dir / "form.png"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("form 3 has no widgets"), std::string::npos) << run.err;
}

}  // namespace
