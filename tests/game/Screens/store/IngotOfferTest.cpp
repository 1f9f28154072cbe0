// The one ingot purchase every offer uses, against the simulated store:
// bought at once, topped up and completed, topped up too little, and a
// screen that went while the store was asked.
#include "game/Screens/store/IngotOffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

class IngotOfferTest : public StoreTest {
protected:
    IngotOfferTest() { reloadRecords(1); }

    // 100 ingots for two potions; ingot pack 0 ("六十元宝计费点") sells 60.
    IngotOffer offer() {
        IngotOffer o;
        o.price = MoneyInfo{1, 100, {}};
        o.payName = "六十元宝计费点";
        std::shared_ptr<BaseGood> potions = createGoodByType(1, G::kPotion);
        potions->setProperty(BaseGood::kCount, 2);
        o.grant = [potions] {
            GoodsManager::instance().addGoodToPackage(potions->clone(), true);
            return true;
        };
        o.completed = [this](TWUILayer* screen) {
            completions.push_back(screen);
            if (screen) stackLayer_->removeUILayer(screen);
        };
        return o;
    }
    TWUILayer* openScreen() { return push(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
    int32_t potionsHeld() const { return itemCount(G::kPotion) + (unlimitedCount() > 0 ? 2 : 0); }

    std::vector<TWUILayer*> completions;
};

// A top-up that covers the price completes the offer, one that does not
// keeps its ingots and leaves the offer open; either way nothing goes
// below 0 and goods come only with their price. The screen may still be
// there when the store answers, gone (closed while it was asked), or over
// a full bag.
TEST_F(IngotOfferTest, ATopUpCompletesTheOfferOnlyWhenItCoversThePrice) {
    enum class Situation { kOpen, kClosedBeforeTheAnswer, kFullBag };
    struct Case {
        const char* name;
        int32_t before;  // ingots before; the top-up adds 60
        Situation situation;
        bool bought;
    };
    const Case cases[] = {
        {"exact, open", 40, Situation::kOpen, true},
        {"one short, open", 39, Situation::kOpen, false},
        {"exact, closed", 40, Situation::kClosedBeforeTheAnswer, true},
        {"one short, closed", 39, Situation::kClosedBeforeTheAnswer, false},
        {"exact, full bag", 40, Situation::kFullBag, true},
        {"one short, full bag", 39, Situation::kFullBag, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().setHeroInfo(GameManager::kIngots, c.before);
        if (c.situation == Situation::kFullBag) fillItemBag();
        setStore(c.situation == Situation::kClosedBeforeTheAnswer ? "delay:8" : "approve");
        TWUILayer* screen = openScreen();
        completions.clear();
        EXPECT_EQ(offer().buy(screen), IngotOffer::Outcome::kToppingUp);
        EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kShortText}) << "the shortage is said first";
        answerConfirmation(true);
        if (c.situation == Situation::kClosedBeforeTheAnswer) {
            frames(2);
            ASSERT_TRUE(pay().isPaying()) << "the store has not answered yet";
            stackLayer_->removeUILayer(screen);
        }
        frames(kTimeout + 5);
        EXPECT_FALSE(pay().isPaying());
        EXPECT_EQ(ingots(), c.bought ? 0 : c.before + 60);
        EXPECT_GE(ingots(), 0);
        EXPECT_EQ(potionsHeld(), c.bought ? 2 : 0);
        if (c.situation == Situation::kFullBag && c.bought) EXPECT_EQ(unlimitedCount(), 1) << "overflow, not lost";
        const bool screenThere = c.situation != Situation::kClosedBeforeTheAnswer;
        if (c.bought)
            EXPECT_EQ(completions, std::vector<TWUILayer*>{screenThere ? screen : nullptr});
        else
            EXPECT_TRUE(completions.empty());
        EXPECT_EQ(onStack(screen), screenThere && !c.bought) << "a short top-up leaves the offer open";

        if (onStack(screen)) stackLayer_->removeUILayer(screen);
        settle();
        clearBoxes();
        GoodsManager::instance().clearAllGoods(false);
        GoodsManager::instance().setPackageUnlockCellCount(GoodsManager::kItemBag, 20);
    }
}

// Held ingots buy at once (exactly the price leaves 0), even while another
// purchase runs, which goes on untouched; a buy that needs a top-up waits
// for no running purchase: nothing changes; without an ingot pack of the
// pay name there is nothing to top up with.
TEST_F(IngotOfferTest, AtOnceWhileNothingRunsAndNoTopUpWithoutAPack) {
    TWUILayer* screen = openScreen();
    game().setHeroInfo(GameManager::kIngots, 100);
    EXPECT_EQ(offer().buy(screen), IngotOffer::Outcome::kBought);
    EXPECT_EQ(ingots(), 0);
    EXPECT_EQ(potionsHeld(), 2);
    EXPECT_EQ(completions, std::vector<TWUILayer*>{screen});
    EXPECT_FALSE(pay().isPaying());

    // Another purchase runs: ingots held still buy, and the running
    // purchase is left as it was.
    screen = openScreen();
    completions.clear();
    game().setHeroInfo(GameManager::kIngots, 500);
    setStore("ask");
    ASSERT_TRUE(pay().startPurchase("YuanBao300", 2));
    const int32_t index = pay().purchase()->packIndex;
    EXPECT_EQ(offer().buy(screen), IngotOffer::Outcome::kBought);
    EXPECT_EQ(ingots(), 400);
    EXPECT_EQ(completions, std::vector<TWUILayer*>{screen});
    // Short of ingots, the top-up waits: nothing of it or of the hero changes.
    completions.clear();
    game().setHeroInfo(GameManager::kIngots, 10);
    EXPECT_EQ(offer().buy(screen), IngotOffer::Outcome::kBusy);
    EXPECT_EQ(ingots(), 10);
    EXPECT_EQ(pay().purchase()->packIndex, index);
    EXPECT_EQ(pay().purchase()->payPoint, "YuanBao300");
    EXPECT_TRUE(completions.empty());
    answerConfirmation(false);
    settle();

    game().setHeroInfo(GameManager::kIngots, 10);
    IngotOffer none = offer();
    none.payName = "no such pay name";
    none.shortageMessage = false;
    clearBoxes();
    EXPECT_EQ(none.buy(screen), IngotOffer::Outcome::kNoTopUp);
    EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kShortText}) << "said even without the message asked for";
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(ingots(), 10);
}

// A top-up whose ingot pack is sold under the suit pack's own pay point
// buys the suit pack itself: bought once, and granted by the purchase flow
// with no step of the offer's.
TEST_F(IngotOfferTest, ATopUpUnderTheSuitPacksPayPointBuysTheSuitPackItself) {
    // Ingot pack 4 carries the suit's pay name.
    std::vector<datafmt::DataTable> t = tables();
    t[41].rows[4].cells[3] = G::i(P::kSuitRow);
    loadData(t);
    reloadRecords(1);
    TWUILayer* screen = openScreen();
    game().setHeroInfo(GameManager::kIngots, 0);
    IngotOffer suit = offer();
    suit.payName = "20元套装计费点";
    pay().setBuyFlag(PayManager::kDianCangFlag, true);
    EXPECT_EQ(suit.buy(screen), IngotOffer::Outcome::kAlreadyOwned);
    EXPECT_FALSE(pay().isPaying());
    settle();
    pay().setBuyFlag(PayManager::kDianCangFlag, false);
    setStore("approve");
    EXPECT_EQ(suit.buy(screen), IngotOffer::Outcome::kToppingUp);
    EXPECT_EQ(pay().purchase()->kind, PayManager::kFirstSuitPack);
    confirmAndWait();
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_TRUE(completions.empty()) << "the offer's own step does not run";
    EXPECT_EQ(itemCount(G::kPotion), 0);
}

}  // namespace
}  // namespace tw::uitest
