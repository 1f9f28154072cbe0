// The bag, the storage and the unlimited package of the demo's fixture save
// as the gallery draws them: golden images of the whole screen and probe
// pixels of what each must show. Goods icons are still stand-ins without
// images, so the cells show their quality frames, glows and marks only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GoldenCases.h"

namespace {

using BagCase = testsupport::GoldenCase;

class BagGolden : public ::testing::TestWithParam<BagCase> {};

TEST_P(BagGolden, DrawsLikeItsGolden) {
    testsupport::expectGoldenWithProbes(GetParam().golden, 2, GetParam().probes);
}

// Cell rims in their good's quality colour: 0 (empty) grey, 1 white, 2
// green, 3 blue, 4 purple, 5 orange.
INSTANTIATE_TEST_SUITE_P(
    Demo, BagGolden,
    ::testing::Values(
        BagCase{"bag/bag",
                {{677, 540, 230, 230, 230, "the worn sword's rim (quality 1), the grid's first cell"},
                 {752, 570, 255, 255, 255, "the tick of its equipped mark"},
                 {787, 430, 250, 153, 38, "the quality-5 blade"},
                 {897, 430, 179, 89, 230, "the quality-4 blade"},
                 {928, 420, 230, 179, 51, "its icon's gold guard"},
                 {1007, 430, 76, 140, 243, "the quality-3 staff"},
                 {677, 320, 76, 217, 76, "the quality-2 helm, third row"},
                 {787, 320, 115, 115, 115, "an empty cell"},
                 {715, 200, 217, 166, 51, "the padlock of the fourth row's lock"},
                 {700, 630, 217, 158, 51, "the equipment tab lit"},
                 {885, 630, 56, 61, 76, "the item tab dark"},
                 {133, 562, 230, 230, 230, "the worn helm in its slot"},
                 {360, 520, 51, 89, 191, "the hero's coat in the display pose"},
                 {390, 130, 69, 126, 235, "the MP mark"},
                 {1050, 95, 201, 156, 38, "sell all, shown in the town"}}},
        BagCase{"bag/storage",
                {{145, 530, 230, 230, 230, "the bag grid's worn sword"},
                 {145, 420, 76, 217, 76, "the pendant (quality 2)"},
                 {255, 420, 250, 153, 38, "the quality-5 blade"},
                 {200, 200, 217, 166, 51, "the bag grid's lock on its fourth row"},
                 {705, 530, 230, 230, 230, "the storage's stones"},
                 {925, 530, 115, 115, 115, "an empty storage cell"},
                 {705, 420, 76, 217, 76, "the stored staff (quality 2)"},
                 {925, 310, 179, 89, 230, "the stored crystals (quality 4)"},
                 {760, 200, 217, 166, 51, "the storage grid's lock on its fourth row"},
                 {190, 630, 223, 173, 82, "the equipment tab lit"},
                 {355, 630, 56, 61, 76, "the item tab dark"}}},
        BagCase{"bag/unlimited",
                {{335, 512, 230, 230, 230, "the first good (the pills)"},
                 {495, 512, 76, 217, 76, "the second (the shoes, quality 2)"},
                 {655, 512, 76, 140, 243, "the third (the crystals)"},
                 {815, 512, 250, 153, 38, "the fourth (the blade, quality 5)"},
                 {335, 362, 76, 217, 76, "the fifth, first of the second row"},
                 {495, 362, 31, 33, 47, "nothing after it"},
                 {1010, 624, 255, 255, 255, "the close button's cross"}}}),
    [](const auto& info) { return testsupport::goldenCaseName(info.param.golden); });

}  // namespace
