// The inlay screen on the demo forms over the goods test data: the slots,
// locks and price of a chosen piece, the effect and the gem's flight into
// the highest filled slot, and closing in either way clearing the choice.
#include "game/Screens/growth/GUIinlayLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/growth/GrowthTestKit.h"

namespace tw::uitest {
namespace {

using InlayUI = GUIinlayLayer;

class InlayScreenTest : public GrowthScreenTest {
protected:
    InlayUI* openScreen() { return open(InlayUI::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    static void choose(InlayUI* screen, const Good& piece) {
        goods().setMountEquip(piece);
        screen->getGUIFunction(BaseGood::eChooseInlay)();
    }
    static void chooseGem(InlayUI* screen, const Good& gem) {
        goods().setMountUseGood(gem);
        screen->getGUIFunction(BaseGood::eChooseMaterial)();
    }
    void press(InlayUI* screen) {
        tap(middleOf(screen->getInlayButton()));
        frames(1);
    }
    // Three open slots, a sapphire in the first.
    std::shared_ptr<Equipment> gemmedBlade() {
        return piece(G::kFixedBlade, {{BaseGood::kGemSlots, 3}, {BaseGood::kGem1, G::kSapphire}});
    }
};

TEST_F(InlayScreenTest, ThePiecesSlotsShowItsGemsLocksAndTheGemsPrice) {
    InlayUI* screen = openScreen();
    EXPECT_EQ(screen->getTag(), kTagInlay);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shown(screen->getLock(k))) << "locked before a piece is chosen";
    EXPECT_TRUE(shown(screen->getGemSlot()->getHintLabel()));

    choose(screen, gemmedBlade());
    ASSERT_NE(screen->getInlaySlot(0)->getGood(), nullptr);
    EXPECT_EQ(screen->getInlaySlot(0)->getGood()->getProperty(BaseGood::kId), G::kSapphire);
    EXPECT_FLOAT_EQ(screen->getInlaySlot(0)->getIcon()->getScale(), 0.5f);
    const bool locks[4] = {false, false, false, true};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(shown(screen->getLock(k)), locks[k]) << k;
    for (int k = 1; k < 4; ++k) EXPECT_EQ(screen->getInlaySlot(k)->getGood(), nullptr) << k;
    // The locks keep the first one's offset from their slots.
    EXPECT_EQ(screen->getLock(3)->getPosition() - screen->getInlaySlot(3)->getPosition(),
              screen->getLock(0)->getPosition() - screen->getInlaySlot(0)->getPosition());
    EXPECT_EQ(textOf(screen->getCostLabel()), "0") << "no gem chosen";
    EXPECT_TRUE(shown(screen->getCostLabel()));
    // The gems' text sits on the middle of the text area's top edge (form 3
    // element 34: x 600, y 470, 560 wide).
    ASSERT_NE(screen->getInlayWiki(), nullptr);
    EXPECT_EQ(screen->getInlayWiki()->getPosition(), engine::Vec2(600 + 280, 720 - 470));

    // The price follows the gem; cancelling the gem leaves it shown.
    const Good ruby = give(G::kRuby, 2);
    chooseGem(screen, ruby);
    EXPECT_EQ(textOf(screen->getCostLabel()), "200");
    EXPECT_EQ(screen->getGemSlot()->getGood(), ruby);
    goods().setMountUseGood(nullptr);
    screen->getGUIFunction(BaseGood::eCancelMaterial)();
    EXPECT_EQ(screen->getGemSlot()->getGood(), nullptr);
    EXPECT_EQ(textOf(screen->getCostLabel()), "200");

    // No open slot: four locks; cancelling hides the price.
    choose(screen, piece(G::kFixedHelm, {{BaseGood::kGemSlots, 0}}));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shown(screen->getLock(k))) << k;
    goods().setMountEquip(nullptr);
    screen->getGUIFunction(BaseGood::eCancelInlay)();
    EXPECT_FALSE(shown(screen->getCostLabel()));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shown(screen->getLock(k)));
}

// The effect plays its cycle; then the gem leaves the gem slot and flies
// into the highest filled slot (slot 1 here, slot 0 holding the sapphire),
// and only on landing do the slot, the price and the copper follow.
TEST_F(InlayScreenTest, TheGemFliesIntoTheHighestFilledSlotAfterTheEffect) {
    auto blade = gemmedBlade();
    const Good ruby = give(G::kRuby, 2);
    InlayUI* screen = openScreen();
    choose(screen, blade);
    chooseGem(screen, ruby);
    press(screen);
    EXPECT_EQ(blade->getProperty(BaseGood::kGem1 + 1), G::kRuby);
    EXPECT_EQ(copper(), 800);
    EXPECT_TRUE(shown(screen->getEffect()));
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 5008), 1);
    // Nothing has moved yet.
    EXPECT_EQ(screen->getGemSlot()->getGood(), ruby);
    EXPECT_EQ(screen->getInlaySlot(1)->getGood(), nullptr);
    EXPECT_EQ(textOf(screen->getCopperLabel()), "1000");
    frames(3);
    EXPECT_EQ(screen->getFlyer(), nullptr) << "the effect has not played its cycle";

    endCycle(screen->getEffect());
    frames(1);
    EXPECT_FALSE(shown(screen->getEffect()));
    ASSERT_NE(screen->getFlyer(), nullptr);
    EXPECT_EQ(screen->getGemSlot()->getGood(), nullptr);
    EXPECT_EQ(screen->getInlaySlot(1)->getGood(), nullptr) << "still in flight";
    frames(24);  // 0.35 + 0.1 + 0.05 s
    EXPECT_FALSE(shown(screen->getFlyer()));
    const engine::Size size = screen->getInlaySlot(1)->getContentSize();
    const engine::Vec2 target = screen->getInlaySlot(1)->getPosition() + engine::Vec2(size.width / 2, size.height / 2);
    EXPECT_NEAR(screen->getFlyer()->getPositionX(), target.x, 0.5f);
    EXPECT_NEAR(screen->getFlyer()->getPositionY(), target.y, 0.5f);
    ASSERT_NE(screen->getInlaySlot(1)->getGood(), nullptr);
    EXPECT_EQ(screen->getInlaySlot(1)->getGood()->getProperty(BaseGood::kId), G::kRuby);
    EXPECT_EQ(textOf(screen->getCopperLabel()), "800");
    EXPECT_EQ(textOf(screen->getCostLabel()), "0");
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 5009), 1);
}

TEST_F(InlayScreenTest, PressingAgainDuringTheEffectSpendsNothing) {
    auto blade = gemmedBlade();
    InlayUI* screen = openScreen();
    choose(screen, blade);
    chooseGem(screen, give(G::kRuby, 2));
    press(screen);
    press(screen);  // the gem was used: none is chosen
    EXPECT_EQ(copper(), 800);
    EXPECT_EQ(itemCount(G::kRuby), 1);
    EXPECT_EQ(blade->getProperty(BaseGood::kGem1 + 2), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InlayScreenTest, CancellingThePieceDuringTheEffectStartsNoFlight) {
    auto blade = gemmedBlade();
    InlayUI* screen = openScreen();
    choose(screen, blade);
    chooseGem(screen, give(G::kRuby, 1));
    press(screen);
    goods().setMountEquip(nullptr);
    screen->getGUIFunction(BaseGood::eCancelInlay)();
    endCycle(screen->getEffect());
    frames(2);
    EXPECT_FALSE(shown(screen->getEffect()));
    EXPECT_EQ(screen->getFlyer(), nullptr);
    EXPECT_EQ(blade->getProperty(BaseGood::kGem1 + 1), G::kRuby) << "the gem stays inlaid";
}

// With a piece chosen an empty slot (an inlay slot too) opens the gem list:
// gems only, packed; a filled inlay slot opens no popup.
TEST_F(InlayScreenTest, EmptySlotsOpenTheGemListAndFilledInlaySlotsNoPopup) {
    give(G::kPotion, 1);
    give(G::kRuby, 3);
    give(G::kStone, 2);
    give(G::kSapphire, 1);
    InlayUI* screen = openScreen();
    tap(middleOf(screen->getInlaySlot(1)));
    frames(1);
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kEquipmentBag) << "no piece chosen";
    choose(screen, gemmedBlade());
    tap(middleOf(screen->getInlaySlot(0)));
    frames(1);
    EXPECT_EQ(screen->getWikiLayer(), nullptr) << "a filled inlay slot only records its gem";
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kEquipmentBag);
    tap(middleOf(screen->getInlaySlot(2)));
    frames(1);
    EXPECT_EQ(screen->getListPackageType(), GoodsManager::kItemBag);
    EXPECT_EQ(screen->getTab()->getCurrentFrame(), 1);
    const std::vector<InlayBox*> cells = screen->getListCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->getGood()->getProperty(BaseGood::kId), G::kRuby);
    EXPECT_EQ(cells[1]->getGood()->getProperty(BaseGood::kId), G::kSapphire);
}

TEST_F(InlayScreenTest, ClosingEitherWayClearsTheChoice) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        InlayUI* screen = openScreen();
        choose(screen, gemmedBlade());
        chooseGem(screen, give(G::kRuby, 1));
        if (backKey)
            key(SDLK_ESCAPE);
        else
            tap(middleOf(screen->getCloseButton()));
        frames(1);
        EXPECT_FALSE(onStage(screen));
        EXPECT_EQ(goods().getMountEquip(), nullptr);
        EXPECT_EQ(goods().getMountUseGood(), nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(goods().getMountSlotGood(k), nullptr);
        InlayUI* again = openScreen();
        EXPECT_EQ(again->getEquipSlot()->getGood(), nullptr);
        EXPECT_EQ(again->getGemSlot()->getGood(), nullptr);
        again->close();
        frames(1);
    }
}

}  // namespace
}  // namespace tw::uitest
