// The first-purchase gift and the relic packs over the pay flow: bought
// through the store or for ingots, each purchase marking its own pack,
// with the actions waiting on them; the relic's level.
#include "game/Screens/store/GUIfirstGift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Screens/store/GUIrelicLayer.h"
#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

class FirstGiftTest : public StoreTest {
protected:
    FirstGiftTest() {
        std::vector<datafmt::DataTable> t = tables();
        // The suit pack priced under 100 ingots, and an ingot pack (4, 61
        // ingots) that carries the small pack's pay name.
        t[36].rows[1].cells[19] = G::i(80);
        t[41].rows[4].cells[3] = G::i(P::kFirstSmallRow);
        loadData(t);
        reloadRecords(0);
    }
    GUIfirstGift* open() { return push(GUIfirstGift::create()); }
    void buyBox(GUIfirstGift* gift, int box) { tap(middleOf(gift->getBoxes()[static_cast<size_t>(box)]->getBuyButton())); }
    bool gained() const {
        for (engine::Node* child : boxes_->getChildren())
            if (dynamic_cast<GUIreminderLayer*>(child)) return true;
        return false;
    }
};

// Through the store: a pack bought closes the screen and marks that pack;
// opened again, it offers only the other pack; a pack already bought says
// so and buys nothing.
TEST_F(FirstGiftTest, StoreModeMarksEachPackAndRefusesItAgain) {
    setStore("approve");
    GUIfirstGift* gift = open();
    ASSERT_EQ(gift->getBoxes().size(), 2u);
    EXPECT_EQ(gift->getBoxes()[1]->getTag(), 1);
    buyBox(gift, 0);
    confirmAndWait();
    EXPECT_FALSE(onStack(gift)) << "the purchase closed it";
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kShouChongFlag));
    EXPECT_FALSE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_EQ(itemCount(G::kRefineStone), 2);
    settle();
    clearBoxes();

    gift = open();
    EXPECT_FALSE(gift->getBoxes()[0]->getBuyButton()->isVisible()) << "the bought pack is not offered again";
    EXPECT_TRUE(gift->getBoxes()[1]->getBuyButton()->isVisible());
    buyBox(gift, 0);
    EXPECT_EQ(confirmBox(), nullptr);
    EXPECT_FALSE(pay().isPaying());
    settle();
    clearBoxes();
    pay().setBuyFlag(PayManager::kDianCangFlag, true);
    buyBox(gift, 1);
    EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kSuitOwnedText});
    EXPECT_FALSE(pay().isPaying());
    EXPECT_TRUE(onStack(gift));
}

// For ingots: held, the box's own pack is bought (the suit, though it costs
// under 100), marked, the first purchase made, and the screen closes with
// the gained-goods message, from the hub too (no action waiting); short,
// the ingot pack of its pay name tops up and completes it without the
// message; closing resumes the waiting action as refused.
TEST_F(FirstGiftTest, IngotModeMarksTheBoxBoughtInEveryPath) {
    reloadRecords(1);
    game().setPendingAction(0);
    game().setHeroInfo(GameManager::kIngots, 80);
    GUIfirstGift* gift = open();
    buyBox(gift, 1);
    EXPECT_FALSE(onStack(gift));
    EXPECT_EQ(ingots(), 0);
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_FALSE(pay().getBuyFlag(PayManager::kShouChongFlag));
    EXPECT_TRUE(pay().isFirstPurchaseBought());
    EXPECT_EQ(itemCount(G::kRuby), 1);
    EXPECT_TRUE(gained());
    clearBoxes();

    // 10 held, the small pack asks 60: the 61-ingot pack tops up.
    game().setHeroInfo(GameManager::kIngots, 10);
    game().setPendingAction(3);
    setStore("approve");
    gift = open();
    buyBox(gift, 0);
    EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kShortText});
    confirmAndWait();
    EXPECT_FALSE(onStack(gift));
    EXPECT_EQ(ingots(), 11);
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kShouChongFlag));
    EXPECT_FALSE(gained()) << "no message after a top-up";
    EXPECT_EQ(screens_->calls, std::vector<std::string>{"store"}) << "pending action 3 resumed";
    settle();
    clearBoxes();

    screens_->calls.clear();
    game().setPendingAction(3);
    gift = open();
    tap(middleOf(gift->getCloseButton()));
    EXPECT_FALSE(onStack(gift));
    EXPECT_EQ(screens_->calls, std::vector<std::string>{"store"});
}

// For ingots, short of the suit pack's price, where the ingot pack of its
// pay name is sold under the suit pack's own pay point: the store sells
// the suit pack itself, once. The purchase flow grants and marks it and
// closes the screen, resuming what waited on it, and shows the gained
// goods as for any store purchase of it; the held ingots are left as they
// were.
TEST_F(FirstGiftTest, IngotModeShortOfTheSuitBuysTheSuitPackThroughTheStore) {
    std::vector<datafmt::DataTable> t = tables();
    t[36].rows[1].cells[19] = G::i(80);
    t[41].rows[3].cells[3] = G::i(P::kSuitRow);
    loadData(t);
    reloadRecords(1);
    game().setHeroInfo(GameManager::kIngots, 10);
    game().setPendingAction(3);
    setStore("approve");
    GUIfirstGift* gift = open();
    buyBox(gift, 1);
    EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kShortText});
    ASSERT_TRUE(pay().purchase().has_value());
    EXPECT_EQ(pay().purchase()->kind, PayManager::kFirstSuitPack);
    confirmAndWait();
    EXPECT_FALSE(onStack(gift));
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_FALSE(pay().getBuyFlag(PayManager::kShouChongFlag));
    EXPECT_EQ(itemCount(G::kRuby), 1) << "granted once";
    EXPECT_EQ(ingots(), 10);
    EXPECT_TRUE(gained()) << "the purchase flow's gained goods";
    EXPECT_EQ(screens_->calls, std::vector<std::string>{"store"}) << "pending action 3 resumed";
}

// For ingots, a pack already bought is refused as in the store: no ingots
// spent, no goods, the screen left open.
TEST_F(FirstGiftTest, IngotModeRefusesAPackAlreadyBought) {
    reloadRecords(1);
    game().setPendingAction(0);
    game().setHeroInfo(GameManager::kIngots, 200);
    for (int box : {0, 1}) {
        SCOPED_TRACE("box " + std::to_string(box));
        pay().clearBuyFlags();
        GUIfirstGift* gift = open();
        pay().setBuyFlag(box == 0 ? PayManager::kShouChongFlag : PayManager::kDianCangFlag, true);
        const int32_t before = ingots();
        const int rubies = itemCount(G::kRuby), stones = itemCount(G::kRefineStone);
        buyBox(gift, box);
        EXPECT_EQ(results(), std::vector<std::string>{box == 0 ? GUIfirstGift::kSmallOwnedText : IngotOffer::kSuitOwnedText});
        EXPECT_EQ(ingots(), before);
        EXPECT_EQ(itemCount(G::kRuby), rubies);
        EXPECT_EQ(itemCount(G::kRefineStone), stones);
        EXPECT_TRUE(onStack(gift));
        EXPECT_FALSE(gained());
        settle();
        clearBoxes();
        closeAllScreens();
    }
}

// Offered at the hero's death: no revive screen beside it; bought, the
// revive follows; the goods go into the bag.
TEST_F(FirstGiftTest, BoughtDuringARevive) {
    reloadRecords(1);
    game().setHeroInfo(GameManager::kIngots, 100);
    game().setPendingAction(2);
    game().setReviveOfferStage(0);
    GUIfirstGift* gift = open();
    EXPECT_EQ(game().getReviveOfferStage(), 2);
    buyBox(gift, 0);
    EXPECT_EQ(game().getReviveOfferStage(), 0);
    EXPECT_EQ(game().getPendingAction(), 0);
    EXPECT_EQ(itemCount(G::kRefineStone), 2);
    EXPECT_EQ(ingots(), 40);
}

// The gift boxes and the relic show the hero's figure at its own size.
TEST_F(FirstGiftTest, TheHeroFiguresKeepTheirOwnSize) {
    GUIfirstGift* gift = open();
    for (GiftBox* box : gift->getBoxes()) {
        ASSERT_NE(box->getFigure(), nullptr);
        EXPECT_FLOAT_EQ(box->getFigure()->getScale(), 1.0f);
    }
    closeAllScreens();
    reloadRecords(1);
    GUIrelicLayer* relic = push(GUIrelicLayer::create(2));
    ASSERT_NE(relic->getFigure(), nullptr);
    EXPECT_FLOAT_EQ(relic->getFigure()->getScale(), 1.0f);
    closeAllScreens();
}

// The relic: taken for ingots held; a waiting entry raises the hero to its
// level (never down) and marks it; outside an offer it is exchanged, no
// level, no mark. One whose pay name no ingot pack carries is not for
// sale: its button does nothing, ingots held or not.
TEST_F(FirstGiftTest, TheRelicsLevelAndMark) {
    reloadRecords(1);
    struct Case {
        int kind;
        int action;
        int32_t heldIngots;
        bool taken;
        int32_t level, skillPoints;
    };
    const Case cases[] = {
        {2, 1, 500, true, 20, 10},  // level 20 from 10
        {3, 1, 500, true, 10, 0},   // level 5: no change
        {2, 0, 500, true, 10, 0},   // from the hub
        {4, 2, 500, false, 10, 0},  // no ingot pack, ingots held
        {4, 2, 10, false, 10, 0},   // no ingot pack, short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", action " + std::to_string(c.action) + ", ingots " +
                     std::to_string(c.heldIngots));
        pay().clearBuyFlags();
        clearBoxes();
        game().setHeroInfo(GameManager::kLevel, 10);
        game().setHeroInfo(GameManager::kSkillPoints, 0);
        game().setHeroInfo(GameManager::kIngots, c.heldIngots);
        game().setPendingAction(c.action);
        GUIrelicLayer* relic = push(GUIrelicLayer::create(c.kind));
        const int32_t price = GoodsManager::instance().getArtifactExchange(c.kind).price_.amount;
        tap(middleOf(relic->getTakeButton()));
        settle();
        EXPECT_EQ(relic->lastOutcome(), c.taken ? IngotOffer::Outcome::kBought : IngotOffer::Outcome::kNoTopUp);
        EXPECT_EQ(onStack(relic), !c.taken);
        EXPECT_EQ(ingots(), c.taken ? c.heldIngots - price : c.heldIngots);
        EXPECT_EQ(hero(GameManager::kLevel), c.level);
        EXPECT_EQ(hero(GameManager::kSkillPoints), c.skillPoints);
        if (c.level == 20) EXPECT_EQ(hero(GameManager::kExperience), game().getLevelCurveValue(19));
        EXPECT_EQ(pay().getBuyFlag(PayManager::kFirstRelicFlag + c.kind - 2), c.taken && c.action != 0);
        if (!c.taken) {
            EXPECT_TRUE(results().empty()) << "no message either";
            EXPECT_FALSE(gained());
            EXPECT_EQ(game().getPendingAction(), c.action) << "nothing resumed";
        }
        closeAllScreens();
    }
}

}  // namespace
}  // namespace tw::uitest
