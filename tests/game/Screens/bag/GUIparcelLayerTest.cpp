// The bag on writer-made forms and the goods test data: the grid's geometry,
// taps on cells in and out of view, worn equipment, the hero panel, what a
// rebuild does to an open popup, the town-only buttons and the experience
// pack.
#include "game/Screens/bag/GUIparcelLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/bag/LockRow.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

class BagTest : public BagScreenTest {
protected:
    GUIparcelLayer* openBag() { return open(GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    // The grid cell of (row, column).
    static GoodCell* cellAt(GUIparcelLayer* bag, int row, int column) {
        for (GoodCell* cell : bag->getGridCells())
            if (cell->getPackagePos() == Vec2(float(row), float(column))) return cell;
        return nullptr;
    }
    void tapCell(GUIparcelLayer* bag, int row, int column) {
        GoodCell* cell = cellAt(bag, row, column);
        ASSERT_NE(cell, nullptr);
        tapNode(cell->getBackground());
    }
    // The popup's button of an operation, by its place in the good's list.
    void tapOperation(GUIparcelLayer* bag, size_t index) {
        ASSERT_NE(bag->getWikiLayer(), nullptr);
        ASSERT_LT(index, bag->getWikiLayer()->getOperationButtons().size());
        tapNode(bag->getWikiLayer()->getOperationButtons()[index]);
    }
    // A tap on the right half of the switch shows the item bag, the left
    // half the equipment bag.
    void switchTo(GUIparcelLayer* bag, int type) {
        AniMultipleUIButton* tabs = bag->getTabSwitch();
        const engine::Size size = tabs->getContentSize();
        tap(tabs->getParent()->convertToWorldSpace(tabs->getPosition() +
                                                   Vec2(size.width * (type == 0 ? 0.25f : 0.75f), size.height / 2)));
        frames(1);
    }
    static size_t popupsOn(engine::Node* screen) {
        size_t n = 0;
        for (engine::Node* child : screen->getChildren()) n += dynamic_cast<GUIgoodWikiLayer*>(child) != nullptr;
        return n;
    }
};

// ---- the grid ----

struct GridCase {
    const char* name;
    int openRows;
    int price;  // of the first locked row; -1 when none is locked
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class BagGrid : public BagTest, public ::testing::WithParamInterface<GridCase> {};

// 5 x 4 cells 110 apart from (12, 10) of the content, row 0 on top; a lock
// row over every row from the first locked one, only the first priced (50
// ingots for the third row, 10 more for each row after).
TEST_P(BagGrid, CellsAndLockRowsFollowThePackage) {
    const GridCase& c = GetParam();
    setOpenRows(GoodsManager::kEquipmentBag, c.openRows);
    GUIparcelLayer* bag = openBag();
    ASSERT_NE(bag->getListView(), nullptr);
    EXPECT_EQ(bag->getListView()->getInnerContainerSize(), engine::Size(460, 10 + 5 * 110));

    const std::vector<GoodCell*> cells = bag->getGridCells();
    ASSERT_EQ(cells.size(), 20u);
    for (GoodCell* cell : cells) {
        const Vec2 pos = cell->getPackagePos();
        EXPECT_EQ(cell->getPosition(), Vec2(12 + 110 * pos.y, 10 + 110 * (4 - pos.x))) << pos.x << "," << pos.y;
        EXPECT_EQ(cell->getLocalZOrder(), 100);
    }
    const std::vector<LockRow*>& locks = bag->getLockRows();
    ASSERT_EQ(locks.size(), size_t(5 - c.openRows));
    for (size_t k = 0; k < locks.size(); ++k) {
        LockRow* lock = locks[k];
        const int row = c.openRows + int(k);
        SCOPED_TRACE("lock row " + std::to_string(row));
        EXPECT_EQ(lock->getRow(), row);
        EXPECT_EQ(lock->getPosition(), Vec2(12, 10 + 110 * (4 - row)));
        EXPECT_EQ(lock->getLocalZOrder(), 101);
        const bool first = k == 0;
        EXPECT_EQ(lock->getPrice(), first ? c.price : 0);
        EXPECT_EQ(textOf(lock->getTextLabel()), first ? "Unlock" : "Locked");
        ASSERT_NE(lock->getPriceLabel(), nullptr);
        EXPECT_EQ(lock->getPriceLabel()->isVisible(), first);
        if (first) EXPECT_EQ(textOf(lock->getPriceLabel()), std::to_string(c.price));
        ASSERT_NE(lock->getPriceIcon(), nullptr);
        EXPECT_EQ(lock->getPriceIcon()->isVisible(), first);
    }
}

INSTANTIATE_TEST_SUITE_P(Bag, BagGrid,
                         ::testing::Values(GridCase{"TwoRowsOpen", 2, 50}, GridCase{"ThreeRowsOpen", 3, 60},
                                           GridCase{"FourRowsOpen", 4, 70}, GridCase{"AllOpen", 5, -1}),
                         [](const auto& info) { return testsupport::paramName(info.param.name); });

// A good scrolled out of the list's view takes no tap; scrolled in, it
// opens the popup at place 0. An empty cell does nothing.
TEST_F(BagTest, OnlyCellsInViewOpenThePopup) {
    at(1, 3, piece(G::kSword));
    auto helmet = at(3, 3, piece(G::kHelmet));
    GUIparcelLayer* bag = openBag();
    // At the top the view shows the content from 260 up: rows 0 and 1 and
    // the top of row 2.
    tapCell(bag, 3, 3);
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
    tapCell(bag, 0, 1);
    EXPECT_EQ(bag->getWikiLayer(), nullptr) << "an empty cell";

    scroll(bag->getListView(), 250);  // the bottom: rows 2 to 4, row 1 above the view
    tapCell(bag, 3, 3);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(bag->getWikiLayer()->getGood(), helmet);
    EXPECT_EQ(bag->getWikiLayer()->getPosition(), getUIElementPosition(FormID(10), 65));
    bag->getWikiLayer()->close();
    tapCell(bag, 1, 3);
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
}

// ---- worn equipment ----

// A worn piece shows its mark in the grid and its cell in its slot; an
// empty slot shows its picture. Wearing from the popup moves the mark,
// fills the slot and refreshes the values; a tapped slot opens its good
// at place 1 with take off alone.
TEST_F(BagTest, WornPiecesShowInTheGridAndTheSlots) {
    auto sword = at(0, 0, piece(G::kSword));
    auto helmet = at(0, 1, piece(G::kHelmet));
    sword->doEquipOperation();
    GUIparcelLayer* bag = openBag();

    EXPECT_TRUE(cellAt(bag, 0, 0)->getEquippedMark()->isVisible());
    EXPECT_FALSE(cellAt(bag, 0, 1)->getEquippedMark()->isVisible());
    for (int slot = 0; slot < GUIparcelLayer::kSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(bag->getEquipCell(slot)->isVisible(), slot == 0);
        EXPECT_EQ(bag->getSlotPlaceholder(slot)->isVisible(), slot != 0);
    }
    EXPECT_EQ(bag->getEquipCell(0)->getGood(), sword);
    EXPECT_EQ(bag->getEquipCell(0)->getPosition(), getUIElementPosition(FormID(10), 3));

    const std::string defenceBefore = textOf(bag->getValueLabel(1));
    tapCell(bag, 0, 1);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    tapOperation(bag, 0);  // wear
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
    EXPECT_TRUE(helmet->isEquipped());
    EXPECT_TRUE(cellAt(bag, 0, 1)->getEquippedMark()->isVisible());
    EXPECT_TRUE(bag->getEquipCell(1)->isVisible());
    EXPECT_FALSE(bag->getSlotPlaceholder(1)->isVisible());
    EXPECT_EQ(textOf(bag->getValueLabel(1)),
              std::to_string(hero_->getObjPropertyValue(SceneObject::kDefence)));
    EXPECT_NE(textOf(bag->getValueLabel(1)), defenceBefore) << "the helmet's defence counts";

    tapNode(bag->getEquipCell(1)->getBackground());
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(bag->getWikiLayer()->getGood(), helmet);
    EXPECT_EQ(bag->getWikiLayer()->getPosition(), getUIElementPosition(FormID(10), 66));
    EXPECT_EQ(bag->getWikiLayer()->getOperationButtons().size(), 1u) << "take off alone";
    tapOperation(bag, 0);
    EXPECT_FALSE(helmet->isEquipped());
    EXPECT_FALSE(bag->getEquipCell(1)->isVisible());
    EXPECT_TRUE(bag->getSlotPlaceholder(1)->isVisible());
    EXPECT_FALSE(cellAt(bag, 0, 1)->getEquippedMark()->isVisible());
}

// The weapon slot's element names the first of its per-role outlines (the
// demo's 5, 6, 7: sword, staff, bow): each role sees its own weapon; the
// other slots keep their element's outline, and so does a role past the
// art.
TEST_F(BagTest, TheWeaponSlotOutlineFollowsTheRole) {
    datafmt::UIFormFile forms = bagForms(art_);
    forms.forms[10][3].fields[7] = 5;
    useForms(forms);
    const std::pair<int, int> cases[] = {{0, 5}, {1, 6}, {2, 7}, {3, 0}};
    for (const auto& [role, weaponAction] : cases) {
        SCOPED_TRACE("role " + std::to_string(role));
        game().setHeroInfo(GameManager::kRole, role);
        GUIparcelLayer* bag = openBag();
        EXPECT_EQ(bag->getSlotPlaceholder(0)->getAniNode()->getAction(), weaponAction);
        for (int slot = 1; slot < GUIparcelLayer::kSlotCount; ++slot)
            EXPECT_EQ(bag->getSlotPlaceholder(slot)->getAniNode()->getAction(), slot) << "slot " << slot;
        stackLayer_->removeUILayer(bag);
        frames(1);
    }
}

// ---- the hero panel ----

struct PanelCase {
    const char* name;
    int critical, maxHP, maxMP;
    const char* criticalText;
    const char* hpText;
    const char* mpText;
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class BagPanel : public BagTest, public ::testing::WithParamInterface<PanelCase> {};

// Attack, defence, hit, dodge, vitality and power as integers, critical in
// hundredths with "%", the maximum HP unsigned, the maximum MP as a float.
TEST_P(BagPanel, ValuesInTheirFormats) {
    const PanelCase& c = GetParam();
    using P = SceneObject::Property;
    const std::pair<P, int> values[] = {{P::kAttack, 123}, {P::kDefence, 45},  {P::kHit, 9010},
                                        {P::kDodge, 512},  {P::kVitality, 33}, {P::kPower, 21}};
    for (const auto& [key, value] : values) hero_->setObjPropertyValue(key, value);
    hero_->setObjPropertyValue(P::kCritical, c.critical);
    hero_->setObjPropertyValue(P::kMaxHP, c.maxHP);
    hero_->setObjPropertyValue(P::kMaxMP, c.maxMP);
    GUIparcelLayer* bag = openBag();
    const std::vector<std::string> expected = {"123", "45", "9010", "512", c.criticalText, "33", "21", c.hpText, c.mpText};
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(textOf(bag->getValueLabel(int(k))), expected[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Bag, BagPanel,
    ::testing::Values(PanelCase{"Whole", 500, 1200, 250, "5%", "1200", "250"},
                      PanelCase{"Fractions", 1234, -1294967296, 1234567, "12.34%", "3000000000", "1.23457e+06"}),
    [](const auto& info) { return testsupport::paramName(info.param.name); });

// A level gained while the bag is open (its experience pack) shows at once
// with the values it brings; the values stay put while the level does.
TEST_F(BagTest, ANewLevelRefreshesTheValues) {
    GUIparcelLayer* bag = openBag();
    const std::string attack = textOf(bag->getValueLabel(0));
    hero_->setObjPropertyValue(SceneObject::kAttack, 777);
    frames(1);
    EXPECT_EQ(textOf(bag->getValueLabel(0)), attack) << "no level change, no refresh";
    hero_->setObjPropertyValue(SceneObject::kLevel, hero_->getObjPropertyValue(SceneObject::kLevel) + 1);
    frames(1);
    EXPECT_EQ(bag->getLevelLabel()->getString(), std::to_string(hero_->getObjPropertyValue(SceneObject::kLevel)));
    EXPECT_EQ(textOf(bag->getValueLabel(0)), "777");
}

// ---- rebuilds and the popup ----

// The popup is not modal: a sort or a switch may rebuild the grid under
// it, so each closes it; resolve and compose act on the good the popup
// shows, whichever cell was tapped before. (The popup covers the grid's
// first three columns; the fourth takes taps while it is open.)
TEST_F(BagTest, ARebuildClosesThePopupAndResolveTakesItsGood) {
    at(0, 0, piece(G::kSword));
    auto ring = at(0, 3, piece(G::kRing));
    auto material = at(0, 3, item(G::kComposeMaterial, 3));
    GUIparcelLayer* bag = openBag();

    // The sword, then the ring in the same popup; resolve dismantles the
    // ring.
    tapCell(bag, 0, 0);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    tapCell(bag, 0, 3);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(bag->getWikiLayer()->getGood(), ring);
    tapOperation(bag, 2);  // wear, sell, resolve
    ASSERT_EQ(resolved_.size(), 1u);
    EXPECT_EQ(resolved_[0].mode, 0);
    EXPECT_EQ(resolved_[0].good, ring);
    EXPECT_EQ(bag->getWikiLayer(), nullptr);

    tapCell(bag, 0, 0);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    bag->onSort();
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(popupsOn(bag), 0u);

    tapCell(bag, 0, 0);  // whichever piece the sort put first
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    switchTo(bag, 1);
    EXPECT_EQ(bag->getPackageType(), GoodsManager::kItemBag);
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(popupsOn(bag), 0u);

    tapCell(bag, 0, 3);
    ASSERT_NE(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(bag->getWikiLayer()->getGood(), material);
    tapOperation(bag, 1);  // sell, compose
    ASSERT_EQ(resolved_.size(), 2u);
    EXPECT_EQ(resolved_[1].mode, 1);
    EXPECT_EQ(resolved_[1].good, material);
}

// One back key closes one thing: the popup over the bag first, then the
// bag; with no popup open the first press closes the bag.
TEST_F(BagTest, TheBackKeyClosesThePopupBeforeTheBag) {
    at(0, 0, piece(G::kSword));
    for (bool popupOpen : {true, false}) {
        SCOPED_TRACE(popupOpen ? "popup open" : "no popup");
        GUIparcelLayer* bag = openBag();
        engine::RefPtr<GUIparcelLayer> held(bag);
        if (popupOpen) {
            tapCell(bag, 0, 0);
            ASSERT_NE(bag->getWikiLayer(), nullptr);
            key(SDLK_ESCAPE);
            frames(1);
            EXPECT_EQ(bag->getWikiLayer(), nullptr);
            EXPECT_EQ(popupsOn(bag), 0u);
            EXPECT_EQ(bag->getParent(), stackLayer_.get()) << "the bag stays";
        }
        key(SDLK_ESCAPE);
        frames(1);
        EXPECT_EQ(bag->getParent(), nullptr);
    }
}

// A sale rebuilds the grid on the next step, out of the popup's own
// button: the sold good's cell is empty and the popup gone.
TEST_F(BagTest, ASaleEmptiesItsCell) {
    at(0, 2, item(G::kPotion, 3));
    GUIparcelLayer* bag = openBag();
    switchTo(bag, 1);
    tapCell(bag, 0, 2);
    tapOperation(bag, 0);  // sell
    frames(1);
    EXPECT_EQ(bag->getWikiLayer(), nullptr);
    EXPECT_EQ(package(GoodsManager::kItemBag).getGood(Vec2(0, 2)), nullptr);
    EXPECT_EQ(cellAt(bag, 0, 2)->getIcon(), nullptr);
    EXPECT_EQ(hero(GameManager::kCopper), 1000 + 3 * 5);
}

// ---- the town's buttons ----

// Sell all and resolve all are the town's; on the item bag they hide.
TEST_F(BagTest, SellAllAndResolveAllOnlyInTheTown) {
    game().setGameMode(GameManager::kLevelMode);
    GUIparcelLayer* inLevel = openBag();
    EXPECT_EQ(inLevel->getSellAllButton(), nullptr);
    EXPECT_EQ(inLevel->getResolveAllButton(), nullptr);
    switchTo(inLevel, 1);  // nothing to hide
    EXPECT_EQ(inLevel->getPackageType(), GoodsManager::kItemBag);
    stackLayer_->removeUILayer(inLevel);

    game().setGameMode(GameManager::kHubMode);
    GUIparcelLayer* bag = openBag();
    ASSERT_NE(bag->getSellAllButton(), nullptr);
    ASSERT_NE(bag->getResolveAllButton(), nullptr);
    EXPECT_TRUE(bag->getSellAllButton()->isVisible());
    switchTo(bag, 1);
    EXPECT_FALSE(bag->getSellAllButton()->isVisible());
    EXPECT_FALSE(bag->getResolveAllButton()->isVisible());
    switchTo(bag, 1);  // the state shown: nothing
    EXPECT_FALSE(bag->getSellAllButton()->isVisible());
    switchTo(bag, 0);
    EXPECT_TRUE(bag->getSellAllButton()->isVisible());
    EXPECT_TRUE(bag->getResolveAllButton()->isVisible());
}

// ---- the experience pack ----

struct PackCase {
    const char* name;
    int packMode;
    int ingotPacks;
    const char* payPoint;  // "" when nothing starts
    int packIndex;
    const char* shown;     // the pay result shown
};
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class BagExperiencePack : public BagScreenTest, public ::testing::WithParamInterface<PackCase> {
protected:
    BagExperiencePack() : BagScreenTest(bagTables(GetParam().ingotPacks)) {}
};

// Pack mode 0 buys "JingYanDan"; pack mode 1 the fourth ingot pack, and
// with fewer than four there is none to buy: the pay result says so and
// nothing starts. A tap while a purchase runs does nothing.
TEST_P(BagExperiencePack, BuysItsPackOrNothing) {
    const PackCase& c = GetParam();
    setPackMode(c.packMode);
    GUIparcelLayer* bag = open(GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    tapNode(bag->getExperiencePackButton());
    const bool starts = *c.payPoint != '\0';
    EXPECT_EQ(pay().isPaying(), starts);
    EXPECT_EQ(pay().purchase().has_value(), starts);
    EXPECT_EQ(results(), *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    if (!starts) return;
    EXPECT_EQ(pay().purchase()->payPoint, c.payPoint);
    EXPECT_EQ(pay().purchase()->packIndex, c.packIndex);
    const uint64_t first = pay().purchase()->id;
    tapNode(bag->getExperiencePackButton());
    EXPECT_EQ(pay().purchase()->id, first);
    answerConfirmation(false);
    settle();
    EXPECT_FALSE(pay().isPaying());
}

INSTANTIATE_TEST_SUITE_P(
    Bag, BagExperiencePack,
    ::testing::Values(PackCase{"GiftPacks", 0, 5, "JingYanDan", 0, ""},
                      PackCase{"FourIngotPacks", 1, 4, "YuanBao100", 3, ""},
                      PackCase{"ThreeIngotPacks", 1, 3, "", 0, "无效的计费信息"}),
    [](const auto& info) { return testsupport::paramName(info.param.name); });

}  // namespace
}  // namespace tw::uitest
