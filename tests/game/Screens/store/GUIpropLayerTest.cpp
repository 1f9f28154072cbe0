// The props pack and the newbie and first top-up gifts: their goods cells,
// and how each is paid.
#include "game/Screens/store/GUIpropLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/UI/UINodes.h"
#include "game/Screens/store/GUInewbieGift.h"
#include "game/Screens/store/GUIrelicLayer.h"
#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

class PropsTest : public StoreTest {
protected:
    static std::shared_ptr<BaseGood> potions(int quality, int count) {
        std::shared_ptr<BaseGood> good = createGoodByType(1, G::kPotion);
        good->setProperty(BaseGood::kQuality, quality);
        good->setProperty(BaseGood::kCount, count);
        return good;
    }
};

// The props' and the relics' goods cells: the frame shows the quality, a
// count from 2 on, the glow of quality 4 or 5 from their own form elements;
// a tap opens the good in the screen of that tag, once the list took it.
TEST_F(PropsTest, TheOfferCellsShowCountQualityAndGlow) {
    struct Case {
        int quality, count;
        bool counted;
        int glow;  // element, -1 none
    };
    const Case cases[] = {{3, 1, false, -1}, {4, 2, true, 10}, {5, 1, false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + " count " + std::to_string(c.count));
        engine::RefPtr<PropBox> props(PropBox::create(potions(c.quality, c.count)));
        engine::RefPtr<RelicBox> relic(RelicBox::create(potions(c.quality, c.count)));
        ASSERT_TRUE(props && relic);
        EXPECT_EQ(props->getFrameIndex(), c.quality);
        EXPECT_EQ(props->getCountLabel() != nullptr, c.counted);
        EXPECT_EQ(relic->getCountLabel() != nullptr, c.counted);
        if (c.counted) EXPECT_EQ(props->getCountLabel()->getLabelNode()->getString(), std::to_string(c.count));
        AniUIButton* glow = props->getShownGlow();
        EXPECT_EQ(glow ? glow->getElementId() : -1, c.glow);
        AniUIButton* relicGlow = relic->getShownGlow();
        EXPECT_EQ(relicGlow ? relicGlow->getElementId() : -1, c.glow < 0 ? -1 : c.glow + 4) << "13 and 14 of form 64";
    }
    GUIpropLayer* screen = push(GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()));
    ASSERT_EQ(screen->getBoxes().size(), 1u);
    tap(middleOf(screen->getBoxes()[0]->getBackground()));
    frames(1);
    EXPECT_NE(screen->getGoodsWiki(), nullptr);
}

// The props pack asks 20 ingots: held, it is bought even though no ingot
// pack carries its pay name, closes and resumes what waited; short, only
// that ingot pack could top it up, and there is none.
TEST_F(PropsTest, PropsAreBoughtForIngotsHeldWithoutAnIngotPack) {
    std::vector<datafmt::DataTable> t = tables();
    t[44].rows[0].cells[3] = G::i(P::kDiscountRow);  // a pay name no ingot pack carries
    loadData(t);
    reloadRecords(1);
    game().setHeroInfo(GameManager::kIngots, 20);
    game().setPendingAction(3);
    GUIpropLayer* props = push(GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()));
    tap(middleOf(props->getBuyButton()));
    EXPECT_EQ(props->lastOutcome(), IngotOffer::Outcome::kBought);
    EXPECT_FALSE(onStack(props));
    EXPECT_EQ(ingots(), 0);
    EXPECT_EQ(itemCount(G::kPotion), 2);
    EXPECT_EQ(screens_->calls, std::vector<std::string>{"store"});
    closeAllScreens();

    game().setHeroInfo(GameManager::kIngots, 19);
    props = push(GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()));
    tap(middleOf(props->getBuyButton()));
    EXPECT_EQ(props->lastOutcome(), IngotOffer::Outcome::kNoTopUp);
    EXPECT_TRUE(onStack(props));
    EXPECT_EQ(ingots(), 19);
}

// The newbie gift's goods: no count for one; quality 4 glows, the others
// take the list's frame.
TEST_F(PropsTest, NewbieBoxes) {
    for (int quality : {3, 4}) {
        engine::RefPtr<NewbieBox> one(NewbieBox::create(3, potions(quality, 1)));
        engine::RefPtr<NewbieBox> two(NewbieBox::create(3, potions(quality, 2)));
        ASSERT_TRUE(one && two);
        EXPECT_EQ(one->getCountLabel(), nullptr);
        ASSERT_NE(two->getCountLabel(), nullptr);
        EXPECT_EQ(two->getCountLabel()->getLabelNode()->getString(), "2");
        ASSERT_NE(one->getFrame(), nullptr);
        EXPECT_EQ(one->getFrame()->getElementId(), quality == 4 ? 8 : 9);
        EXPECT_EQ(one->getBackground()->getAniNode()->getFrameIndex(), quality);
    }
}

// The newbie gift is bought through the store once and stays open; again,
// it says it was bought. The first top-up gift outside pack mode 1 closes
// and buys the suit pack; not while a purchase runs, nor once bought.
TEST_F(PropsTest, TheNewbieAndFirstTopUpGiftsThroughTheStore) {
    setStore("approve");
    GUInewbieGift* newbie = push(GUInewbieGift::create(false));
    tap(middleOf(newbie->getBuyButton()));
    confirmAndWait();
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kXinShouFlag));
    EXPECT_EQ(itemCount(G::kTalisman), 2);
    EXPECT_TRUE(onStack(newbie));
    settle();
    clearBoxes();
    tap(middleOf(newbie->getBuyButton()));
    EXPECT_EQ(results(), std::vector<std::string>{GUInewbieGift::kNewbieOwnedText});
    EXPECT_EQ(confirmBox(), nullptr);
    closeAllScreens();

    setStore("ask");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    GUInewbieGift* topUp = push(GUInewbieGift::create(true));
    tap(middleOf(topUp->getBuyButton()));
    // Intended: the offer stays open rather than being popped, so the
    // pending action it carries is not dropped by a tap that buys nothing.
    EXPECT_TRUE(onStack(topUp)) << "a running purchase: nothing, the offer stays";
    EXPECT_EQ(pay().purchase()->payPoint, "YouHuiLiBao");
    answerConfirmation(false);
    settle();
    clearBoxes();

    setStore("approve");
    tap(middleOf(topUp->getBuyButton()));
    EXPECT_FALSE(onStack(topUp));
    confirmAndWait();
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_EQ(itemCount(G::kRuby), 1);
    closeAllScreens();
    topUp = push(GUInewbieGift::create(true));
    tap(middleOf(topUp->getBuyButton()));
    EXPECT_EQ(results(), std::vector<std::string>{IngotOffer::kSuitOwnedText});
    EXPECT_TRUE(onStack(topUp));
}

}  // namespace
}  // namespace tw::uitest
