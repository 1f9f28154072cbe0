// The unlimited package on writer-made forms and the goods test data: the
// list's layout by the number of goods, taking out, a full bag, and cells
// scrolled out of view.
#include "game/Screens/bag/GUInoLimitPackageLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

class UnlimitedTest : public BagScreenTest {
protected:
    GUInoLimitPackageLayer* openPackage() { return open(GUInoLimitPackageLayer::create()); }
    // n goods in the unlimited storage, each a stone of count k + 1.
    static std::vector<std::shared_ptr<BaseGood>> fill(int n) {
        for (int k = 0; k < n; ++k) goods().addGoodToNoLimitedStorage(item(G::kStone, k + 1));
        return goods().getNoLimitedStorage();
    }
    void takeOut(GUInoLimitPackageLayer* screen, size_t index) {
        tapNode(screen->getCells()[index]->getBackground());
        ASSERT_NE(screen->getWikiLayer(), nullptr);
        ASSERT_EQ(screen->getWikiLayer()->getOperationButtons().size(), 1u);
        tapNode(screen->getWikiLayer()->getOperationButtons()[0]);
    }
};

struct LayoutCase {
    const char* name;
    int goods;
    float height;  // the content's
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class UnlimitedLayout : public UnlimitedTest, public ::testing::WithParamInterface<LayoutCase> {};

// Four to a row 160 apart, rows 150 apart; the content is the rows' height
// but never below the list's 330, and the first row sits 116 below its top.
TEST_P(UnlimitedLayout, FourToARowFromTheTop) {
    const LayoutCase& c = GetParam();
    const std::vector<std::shared_ptr<BaseGood>> stored = fill(c.goods);
    GUInoLimitPackageLayer* screen = openPackage();
    EXPECT_EQ(screen->getListView()->getInnerContainerSize(), engine::Size(700, c.height));
    const std::vector<NolimitBox*> cells = screen->getCells();
    ASSERT_EQ(cells.size(), size_t(c.goods));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->getGood(), stored[i]) << i;
        EXPECT_EQ(cells[i]->getPosition(), Vec2(40 + 160 * (i % 4), c.height - 116 - 150 * (i / 4))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Unlimited, UnlimitedLayout,
                         ::testing::Values(LayoutCase{"Empty", 0, 330}, LayoutCase{"OneRow", 4, 330},
                                           LayoutCase{"AStartedRow", 5, 330}, LayoutCase{"TallerThanTheList", 9, 450}),
                         [](const auto& info) { return testsupport::paramName(info.param.name); });

// A take-out moves the good into its bag and the rest close up in their
// order; with the bag full, message 7 and the good stays in its place.
TEST_F(UnlimitedTest, TakingOutClosesUpAndAFullBagKeepsTheGood) {
    auto stored = fill(3);
    auto sword = piece(G::kSword);
    goods().addGoodToNoLimitedStorage(sword);
    GUInoLimitPackageLayer* screen = openPackage();
    takeOut(screen, 1);
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(itemCount(G::kStone), 2);
    std::vector<NolimitBox*> cells = screen->getCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->getGood(), stored[0]);
    EXPECT_EQ(cells[1]->getGood(), stored[2]);
    EXPECT_EQ(cells[1]->getPosition(), Vec2(200, 330 - 116));
    EXPECT_EQ(cells[2]->getGood(), sword);

    for (int k = 0; k < 12; ++k) at(k / 4, k % 4, piece(G::kHelmet));
    takeOut(screen, 2);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, GameInfo::kBagFull);
    cells = screen->getCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2]->getGood(), sword);
    EXPECT_EQ(goods().getNoLimitedStorage().back(), sword);
}

// A cell scrolled out of the list takes no tap; the popup opens at place 2.
TEST_F(UnlimitedTest, OnlyCellsInViewOpenThePopup) {
    auto stored = fill(13);  // four rows: 600 points
    GUInoLimitPackageLayer* screen = openPackage();
    // At the top the view shows rows 0 and 1 and part of row 2; row 3 lies
    // below it.
    tapNode(screen->getCells()[12]->getBackground());
    EXPECT_EQ(screen->getWikiLayer(), nullptr);
    tapNode(screen->getCells()[0]->getBackground());
    ASSERT_NE(screen->getWikiLayer(), nullptr);
    EXPECT_EQ(screen->getWikiLayer()->getGood(), stored[0]);
    EXPECT_EQ(screen->getWikiLayer()->getPosition(), getUIElementPosition(FormID(47), 8));
}

}  // namespace
}  // namespace tw::uitest
