// The goods cells, the goods popup and the mission finish screen as the
// gallery draws them on the demo data set: golden images of the whole screen
// and probe pixels of what each must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GoldenCases.h"

namespace {

using GoodsCase = testsupport::GoldenCase;

class GoodsGolden : public ::testing::TestWithParam<GoodsCase> {};

TEST_P(GoodsGolden, DrawsLikeItsGolden) {
    testsupport::expectGoldenWithProbes(GetParam().golden, 2, GetParam().probes);
}

// The row of presets: a 96-point cell every 150 points from x 80 at y 360,
// the frame's rim in its good's quality colour (1 white, 2 green, 3 blue,
// 4 purple, 5 orange), the good's icon in the middle over the quality glow.
const testsupport::Probe kBackdrop{640, 600, 41, 43, 51, "the backdrop"};

INSTANTIATE_TEST_SUITE_P(
    Demo, GoodsGolden,
    ::testing::Values(
        GoodsCase{"goods/goods_cells",
                  {{83, 408, 230, 230, 230, "the bag cell, quality 1"},
                   {233, 408, 76, 217, 76, "the storage screen's bag cell, quality 2"},
                   {383, 408, 76, 140, 243, "the storage cell, quality 3"},
                   {533, 408, 179, 89, 230, "the unlimited package cell, quality 4"},
                   {578, 408, 255, 204, 76, "its stone's icon, the rune over the quality-4 star"},
                   {683, 408, 250, 153, 38, "the strengthen cell, quality 5"},
                   {860, 398, 70, 173, 139, "the inlay cell's refine powder icon over its quality-4 star"},
                   {983, 408, 250, 153, 38, "the refine cell, quality 5"},
                   {1133, 408, 76, 217, 76, "the settlement cell, quality 2"},
                   {83, 202, 115, 115, 115, "the empty slot's hint frame"},
                   kBackdrop}},
        GoodsCase{"goods/goods_popup",
                  {{854, 646, 255, 255, 255, "the close button's cross"},
                   {560, 84, 61, 151, 73, "the sell button in the left half"},
                   {720, 84, 194, 137, 50, "the compose button in the right half"},
                   {640, 84, 20, 23, 34, "the panel between them"}}},
        // The fixed lines above and below the attributes leave their scroll
        // region room for more than its caption; each compare arrow stands
        // on its own row, which keeps a text line's height.
        GoodsCase{"goods/boots_popup",
                  {{432, 360, 255, 255, 255, "the defence row under the caption"},
                   {532, 360, 76, 230, 76, "its rise arrow, on its row"},
                   {432, 334, 248, 248, 248, "the dodge row right under it"}}},
        GoodsCase{"goods/missions",
                  {{350, 535, 63, 86, 129, "the selected row's frame (the running camp mission)"},
                   {350, 465, 41, 43, 51, "no frame on the completed road mission's row"},
                   {1010, 139, 70, 168, 70, "the trace button of a running mission"},
                   {584, 292, 76, 217, 76, "the first reward cell's rim"},
                   {580, 400, 255, 230, 76, "the experience icon"},
                   {828, 408, 211, 133, 63, "the copper icon, a coin"},
                   // The screen draws each tab's state after its first frame.
                   {200, 590, 151, 65, 140, "the main tab, whose list is shown, chosen"},
                   {600, 590, 51, 43, 58, "the side tab not chosen"}}},
        GoodsCase{"goods/rewards",
                  {{190, 610, 76, 191, 89, "the highlight under the first tab"},
                   {240, 608, 50, 92, 84, "the first tab selected (frame 1)"},
                   {500, 608, 76, 138, 126, "the second tab not selected"},
                   {900, 480, 61, 151, 73, "the level-5 reward's receive button, on the first row"},
                   {952, 330, 140, 140, 153, "the level-10 reward's not-yet mark, on the second"},
                   {204, 470, 230, 230, 230, "the first row's first good (the potion, a white frame)"}}},
        GoodsCase{"goods/mission_finish",
                  {{323, 342, 230, 230, 230, "the first reward box"},
                   {443, 342, 230, 230, 230, "the second, one step on"},
                   {563, 342, 41, 43, 51, "no third box"},
                   {640, 170, 255, 230, 76, "the flourish, a tenth of a second in"},
                   {994, 596, 255, 255, 255, "the close button"},
                   {968, 508, 211, 133, 63, "the copper icon, a coin"}}}),
    [](const auto& info) { return testsupport::goldenCaseName(info.param.golden); });

}  // namespace
