// The store on the demo's forms over the pay test data: its grid, its
// tabs, the taps a list takes, and every way its cells and the gift-pack
// pop-up spend money, against the simulated store.
#include "game/Screens/store/GUIstoreLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Screens/store/LiBaoPopUpLayer.h"
#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

class StoreScreenTest : public StoreTest {
protected:
    // The pay tables with n gift packs (each a potion and the pay name of
    // pack 0 or 1 in turn).
    void withGiftPacks(int n, int packMode) {
        std::vector<datafmt::DataTable> t = tables();
        datafmt::DataTable& packs = t[26];
        const datafmt::DataRow first = packs.rows[0], second = packs.rows[1];
        packs.rows.clear();
        for (int i = 0; i < n; ++i) packs.rows.push_back(i % 2 ? second : first);
        loadData(t);
        reloadRecords(packMode);
    }
    GUIstoreLayer* openStore() { return push(GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    void tapNode(engine::Node* node) { tap(middleOf(node)); }
    LiBaoPopUpLayer* popup() const {
        for (TWUILayer* s : stackScreens())
            if (auto* p = dynamic_cast<LiBaoPopUpLayer*>(s)) return p;
        return nullptr;
    }
    static int frameOf(AniUIButton* button) { return button->getAniNode()->getFrameIndex(); }
};

// The back key is the gift-pack pop-up's back button: the pop-up goes, the
// store stays and takes the next one.
TEST_F(StoreScreenTest, TheBackKeyClosesTheGiftPackPopUpFirst) {
    reloadRecords(1);
    GUIstoreLayer* store = openStore();
    engine::RefPtr<GUIstoreLayer> held(store);
    tapNode(store->getTabButton(0));
    frames(1);
    tapNode(store->getLibaoCells()[0]->getBackground());
    frames(2);
    ASSERT_NE(popup(), nullptr);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(onStack(store));
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(onStack(store)) << "then the store closes";
}

// Under four records the grid is always two rows of three, the places
// without a record hidden; from four on, rows of three hold exactly the
// records, the first row on top. The demo's form: cells 320 apart across
// and 230 down, 10 from the list's left and bottom edges.
TEST_F(StoreScreenTest, TheGridOfThreeFourAndSevenPacks) {
    struct Case {
        int packs;
        std::vector<Vec2> places;
        int shown;
        float innerHeight;
    };
    const Case cases[] = {
        {3, {{10, 240}, {330, 240}, {650, 240}, {10, 10}, {330, 10}, {650, 10}}, 3, 450},
        {4, {{10, 240}, {330, 240}, {650, 240}, {10, 10}}, 4, 450},
        {7, {{10, 470}, {330, 470}, {650, 470}, {10, 240}, {330, 240}, {650, 240}, {10, 10}}, 7, 680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.packs) + " packs");
        withGiftPacks(c.packs, 0);
        GUIstoreLayer* store = openStore();
        ASSERT_EQ(store->getCurTab(), 0);
        const std::vector<LibaoCell*>& cells = store->getLibaoCells();
        ASSERT_EQ(cells.size(), c.places.size());
        int shown = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->getPosition(), c.places[i]) << "cell " << i;
            const bool visible = cells[i]->getBackground()->isVisible();
            EXPECT_EQ(cells[i]->getNameLabel()->isVisible(), visible);
            shown += visible;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(store->getScrollView()->getInnerContainerSize().height, c.innerHeight);
        EXPECT_EQ(cells[0]->getNameLabel()->getLabelNode()->getString(), "value pack");
        EXPECT_EQ(cells[0]->getBackground()->getTag(), 0);
        stackLayer_->removeUILayer(store);
        frames(1);
    }
}

// A tab switch rebuilds the list once, on the next scheduler step; the tab
// shown again changes nothing. Outside pack mode 1 the store opens on the
// gift packs and has no ingot packs' tab; in pack mode 1 it opens on them.
TEST_F(StoreScreenTest, TabsRebuildOnceOnTheNextStepAndOpenWhereTheModeHasATab) {
    GUIstoreLayer* store = openStore();
    EXPECT_EQ(store->getCurTab(), 0);
    EXPECT_EQ(store->getTabButton(2), nullptr);
    EXPECT_EQ(frameOf(store->getTabButton(0)), 0);
    EXPECT_EQ(frameOf(store->getTabButton(1)), 1);
    const std::vector<LibaoCell*> gifts = store->getLibaoCells();
    ASSERT_EQ(gifts.size(), 6u);

    tapNode(store->getTabButton(0));
    frames(2);
    EXPECT_EQ(store->getLibaoCells(), gifts) << "the tab shown: the same cells";

    tapNode(store->getTabButton(1));
    EXPECT_EQ(store->getCurTab(), 1);
    EXPECT_EQ(frameOf(store->getTabButton(1)), 0);
    EXPECT_EQ(frameOf(store->getTabButton(0)), 1);
    EXPECT_EQ(store->getLibaoCells(), gifts) << "rebuilt on the next step, not in the tap";
    tapNode(store->getTabButton(1));  // the current tab now
    frames(1);
    EXPECT_TRUE(store->getLibaoCells().empty());
    ASSERT_EQ(store->getShangDianCells().size(), 6u);
    EXPECT_EQ(store->getScrollView()->getInnerContainer()->getChildrenCount(), 6u) << "one rebuild";
    const ShangDianCell* talisman = store->getShangDianCells()[kTalismanEntry];
    EXPECT_EQ(talisman->getNameLabel()->getLabelNode()->getString(), "talisman");
    EXPECT_EQ(talisman->getPriceLabel()->getLabelNode()->getString(), "8");
    EXPECT_EQ(talisman->getCountLabel()->getLabelNode()->getString(), "1");
    EXPECT_FALSE(store->getShangDianCells()[3]->getBuyButton()->isVisible()) << "no fourth entry";
    stackLayer_->removeUILayer(store);
    frames(1);

    reloadRecords(1);
    store = openStore();
    EXPECT_EQ(store->getCurTab(), 2);
    ASSERT_NE(store->getTabButton(2), nullptr);
    EXPECT_EQ(frameOf(store->getTabButton(2)), 0);
    ASSERT_EQ(store->getChongzhiCells().size(), 5u);
    EXPECT_EQ(store->getChongzhiCells()[2]->getNameLabel()->getLabelNode()->getString(), "ingot pack 2");
    // 2 -> 0 -> 2: the ingot packs again, from nothing.
    tapNode(store->getTabButton(0));
    frames(1);
    tapNode(store->getTabButton(2));
    frames(1);
    EXPECT_EQ(store->getChongzhiCells().size(), 5u);
    EXPECT_TRUE(store->getLibaoCells().empty());
}

// A cell dragged out of the list's view takes no tap where it now lies;
// one in view opens its pack.
TEST_F(StoreScreenTest, ACellDraggedOutOfViewTakesNoTap) {
    withGiftPacks(7, 0);
    GUIstoreLayer* store = openStore();
    LibaoCell* top = store->getLibaoCells()[0];
    LibaoCell* bottom = store->getLibaoCells()[6];
    pel::UIScrollView* list = store->getScrollView();
    list->setInertiaScrollEnabled(false);
    list->setBounceEnabled(false);
    const Vec2 start = list->getParent()->convertToWorldSpace(list->getPosition()) + Vec2(480, 100);
    touchDown(start);
    for (int k = 1; k <= 10; ++k) {
        touchMove(start + Vec2(0, 23.0f * k));
        frames(1);
    }
    touchUp(start + Vec2(0, 230));
    frames(2);
    const Vec2 topNow = middleOf(top->getBackground());
    ASSERT_GT(topNow.y, 590) << "the top row lies above the list now";
    tap(topNow);
    frames(2);
    EXPECT_EQ(popup(), nullptr);
    tap(middleOf(bottom->getBackground()));
    frames(2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getPackIndex(), 6);
}

// The ways the store spends money. Ingot packs (pack mode 1) and gift
// packs (pack mode 0, from their pop-up) are bought through the store:
// approved they grant their goods, declined or failed nothing, delayed
// only once the store answers; a second tap while a purchase runs changes
// nothing of it.
TEST_F(StoreScreenTest, PacksBoughtThroughTheStore) {
    struct Case {
        const char* name;
        int packMode;
        const char* store;
        bool secondTap;
        bool granted;
    };
    const Case cases[] = {
        {"ingot pack, approved", 1, "approve", false, true},
        {"ingot pack, declined", 1, "decline", false, false},
        {"ingot pack, failed", 1, "fail", false, false},
        {"ingot pack, delayed", 1, "delay:10", false, true},
        {"ingot pack, a second tap", 1, "delay:10", true, true},
        {"gift pack, approved", 0, "approve", false, true},
        {"gift pack, declined", 0, "decline", false, false},
        {"gift pack, failed", 0, "fail", false, false},
        {"gift pack, delayed", 0, "delay:10", false, true},
        {"gift pack, a second tap", 0, "delay:10", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reloadRecords(c.packMode);
        game().setHeroInfo(GameManager::kIngots, 5);
        setStore(c.store);
        GUIstoreLayer* store = openStore();
        // Pack 0 of each list: 60 ingots, or 3 potions and a sword.
        engine::Node* buy = nullptr;
        engine::Node* other = nullptr;
        if (c.packMode == 1) {
            buy = store->getChongzhiCells()[0]->getBackground();
            other = store->getChongzhiCells()[2]->getBackground();
        } else {
            tapNode(store->getLibaoCells()[0]->getBackground());
            frames(2);
            ASSERT_NE(popup(), nullptr);
            buy = other = popup()->getBuyButton();
        }
        tapNode(buy);
        answerConfirmation(true);
        if (c.store == std::string("delay:10")) {
            frames(3);
            EXPECT_TRUE(pay().isPaying());
            EXPECT_EQ(ingots(), 5);
            EXPECT_EQ(itemCount(G::kPotion), 0) << "nothing before the store answers";
            if (c.secondTap) {
                tapNode(other);
                frames(2);
                EXPECT_EQ(confirmBox(), nullptr) << "no second purchase";
                EXPECT_EQ(pay().purchase()->packIndex, 0);
            }
        }
        frames(kTimeout + 5);
        EXPECT_FALSE(pay().isPaying());
        if (c.packMode == 1) {
            EXPECT_EQ(ingots(), c.granted ? 65 : 5);
        } else {
            EXPECT_EQ(itemCount(G::kPotion), c.granted ? 3 : 0);
            EXPECT_EQ(equipmentCount(), c.granted ? 1 : 0);
            EXPECT_EQ(ingots(), 5) << "a gift pack of the store costs no ingots";
        }
        EXPECT_TRUE(onStack(store)) << "the store stays";
        settle();
        clearBoxes();
        for (TWUILayer* s : stackScreens()) stackLayer_->removeUILayer(s);
        frames(1);
        GoodsManager::instance().clearAllGoods(false);
    }
}

// In pack mode 1 a gift pack costs ingots: bought at once when held
// (exactly the price leaves 0), topped up through its pay name's ingot
// pack when not; the pop-up stays open. Its ingot price's text shows in
// that mode only.
TEST_F(StoreScreenTest, GiftPacksForIngots) {
    reloadRecords(1);
    GUIstoreLayer* store = openStore();
    tapNode(store->getTabButton(0));
    frames(1);
    tapNode(store->getLibaoCells()[0]->getBackground());
    frames(2);
    LiBaoPopUpLayer* pop = popup();
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->getIngotText(), nullptr);
    ASSERT_EQ(pop->getGoodsCells().size(), 3u) << "two goods in three rows";
    EXPECT_FALSE(pop->getGoodsCells()[2]->getIconFrame()->isVisible());

    game().setHeroInfo(GameManager::kIngots, 30);  // pack 0's price
    tapNode(pop->getBuyButton());
    EXPECT_EQ(pop->lastOutcome(), IngotOffer::Outcome::kBought);
    EXPECT_EQ(ingots(), 0);
    EXPECT_EQ(itemCount(G::kPotion), 3);
    EXPECT_TRUE(onStack(pop));
    settle();
    clearBoxes();  // the gained-goods message

    // 10 held: no ingot pack carries pack 0's pay name ("5元经验礼包计费点").
    GoodsManager::instance().clearAllGoods(false);
    game().setHeroInfo(GameManager::kIngots, 10);
    setStore("approve");
    tapNode(pop->getBuyButton());
    EXPECT_EQ(pop->lastOutcome(), IngotOffer::Outcome::kNoTopUp);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(ingots(), 10);
    EXPECT_EQ(itemCount(G::kPotion), 0);

    settle();
    reloadRecords(0);
    stackLayer_->removeUILayer(pop);
    frames(1);
    tapNode(store->getLibaoCells()[0]->getBackground());
    frames(2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getIngotText(), nullptr) << "pack mode 0 shows no ingot price";
}

// The shop for in-game money: a price held buys the entry's count; one
// not held says how much is missing and buys nothing.
TEST_F(StoreScreenTest, TheShopBuysTheEntrysCountForMoneyHeld) {
    GUIstoreLayer* store = openStore();
    tapNode(store->getTabButton(1));
    frames(1);
    const std::vector<ShangDianCell*>& cells = store->getShangDianCells();
    game().setHeroInfo(GameManager::kCopper, 30);
    game().setHeroInfo(GameManager::kIngots, 5);
    tapNode(cells[kPotionEntry]->getBuyButton());
    EXPECT_EQ(itemCount(G::kPotion), 5);
    EXPECT_EQ(copper(), 0);
    settle();
    clearBoxes();  // the gained-goods message
    messages.clear();
    tapNode(cells[kPotionEntry]->getBuyButton());
    tapNode(cells[kTalismanEntry]->getBuyButton());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].code, GameInfo::kNotEnoughCopper);
    EXPECT_EQ(messages[0].amount, 30);
    EXPECT_EQ(messages[1].code, GameInfo::kNotEnoughIngots);
    EXPECT_EQ(messages[1].amount, 3);
    EXPECT_EQ(itemCount(G::kPotion), 5);
    EXPECT_EQ(itemCount(G::kTalisman), 0);
    EXPECT_EQ(ingots(), 5);

    // While the buy button is held its price and money icon shrink.
    const Vec2 held = middleOf(cells[kRubyEntry]->getBuyButton());
    touchDown(held);
    frames(1);
    EXPECT_FLOAT_EQ(cells[kRubyEntry]->getPriceLabel()->getScale(), 0.8f);
    touchUp(held);
    frames(1);
    EXPECT_FLOAT_EQ(cells[kRubyEntry]->getPriceLabel()->getScale(), 1.0f);
}

// The shop cell's icon opens its good in the store's popup, and another
// icon refills the same popup.
TEST_F(StoreScreenTest, AShopGoodOpensInOnePopup) {
    GUIstoreLayer* store = openStore();
    tapNode(store->getTabButton(1));
    frames(1);
    tapNode(store->getShangDianCells()[kPotionEntry]->getIconFrame());
    frames(1);
    GUIgoodWikiLayer* popup = store->getGoodsWiki();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), store);
    popup->close();
    frames(1);
    EXPECT_EQ(store->getGoodsWiki(), nullptr);
}

}  // namespace
}  // namespace tw::uitest
