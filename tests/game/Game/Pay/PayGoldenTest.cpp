// The purchase's boxes as the gallery draws them on the demo data set:
// golden images of the whole screen and probe pixels of what each shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GoldenCases.h"
#include "tests/support/ScreenGolden.h"

namespace {

using PayBoxCase = testsupport::GoldenCase;

class PayBoxGolden : public ::testing::TestWithParam<PayBoxCase> {};

TEST_P(PayBoxGolden, DrawsLikeItsGolden) {
    testsupport::expectGoldenWithProbes(GetParam().golden, 2, GetParam().probes);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, PayBoxGolden,
    ::testing::Values(
        // A 400 x 200 box from x 440 to 840, y 260 to 460, its gold rim
        // 4 to 10 points inside the edge.
        PayBoxCase{"boxes/pay_confirm",
                   {{443, 360, 200, 160, 96, "the rim"},
                    {522, 300, 181, 127, 46, "the sure button at a third"},
                    {758, 300, 181, 127, 46, "the cancel button at two thirds"}}},
        PayBoxCase{"boxes/pay_wait", {{443, 360, 200, 160, 96, "the rim"}}},
        // The 600 x 360 sheet from x 340 to 940, y 180 to 540, over the
        // wait box.
        PayBoxCase{"boxes/store_sheet", {{343, 360, 200, 160, 96, "the rim"}}}),
    [](const auto& info) { return testsupport::goldenCaseName(info.param.golden); });

// The sheet stands over the wait pop-up as the platform's own sheet would:
// along a row of its flat backdrop, the wait box's rim under it does not
// show.
TEST(PayBoxes, TheSheetHidesTheWaitPopupUnderIt) {
    testsupport::ScreenShot shot;
    ASSERT_TRUE(testsupport::drawScreen("store_sheet", shot));
    for (int y : {300, 360, 420}) {
        const testsupport::RGBA beside = shot.at(400, y);
        EXPECT_EQ(shot.at(443, y), beside) << "the wait box's left rim, y " << y;
        EXPECT_EQ(shot.at(837, y), beside) << "its right rim, y " << y;
    }
}

}  // namespace
