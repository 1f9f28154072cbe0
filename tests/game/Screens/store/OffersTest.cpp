// The offers the game makes, through the screens the screen table makes:
// the ingot shortage's offer, what every purchase marks so that its offer
// hides, the back key acting as each offer's close, the recharge gift's
// parent, and the death offer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/store/GUIChongZhiHaoLiLayer.h"
#include "game/Screens/store/GUIOutfitLayer.h"
#include "game/Screens/store/GUIfightValUpLayer.h"
#include "game/Screens/store/GUIgodFightLayer.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUInewbieGift.h"
#include "game/Screens/store/GUIpropLayer.h"
#include "game/Screens/store/GUIrelicLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

class OffersTest : public StoreTest {
protected:
    OffersTest() { reloadRecords(1); }
    ~OffersTest() override {
        for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu,
                          GameStateManager::kHeroSelect, GameStateManager::kLogin, GameStateManager::kSaveSlots,
                          GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, nullptr);
    }
    // The game's own screens instead of the fakes.
    void realScreens() { registerScreens(); }
    template <typename Screen>
    Screen* top() const {
        std::vector<TWUILayer*> screens = stackScreens();
        return screens.empty() ? nullptr : dynamic_cast<Screen*>(screens.back());
    }
};

// Missing ingots in the shop are what the offer box sells by: 20 a
// discount pack, 21 the 5-yuan pack, 201 the 30-yuan pack; with none
// missing there is nothing to offer (the entry is bought).
TEST_F(OffersTest, TheShopsShortageSetsTheOffer) {
    std::vector<datafmt::DataTable> t = tables();
    t[25].rows[kRubyEntry].cells[2] = G::i(250);
    loadData(t);
    reloadRecords(0);
    GUIstoreLayer* store = push(GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    tap(middleOf(store->getTabButton(1)));
    frames(1);
    struct Case {
        int32_t held;
        const char* payPoint;  // "" no offer
    };
    for (const Case& c : {Case{230, "YouHuiLiBao"}, Case{229, "ChaoZhiLiBao"}, Case{49, "ZhiZunLiBao"}, Case{250, ""}}) {
        SCOPED_TRACE(c.held);
        messages.clear();
        game().setHeroInfo(GameManager::kIngots, c.held);
        tap(middleOf(store->getShangDianCells()[kRubyEntry]->getBuyButton()));
        GameManager::PurchaseOffer offer;
        if (*c.payPoint) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].code, GameInfo::kNotEnoughIngots);
            ASSERT_TRUE(GameManager::purchaseOfferFor(messages[0].code, messages[0].amount, offer));
            EXPECT_EQ(offer.payPoint, c.payPoint);
            EXPECT_EQ(ingots(), c.held);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(ingots(), 0);
            EXPECT_FALSE(GameManager::purchaseOfferFor(GameInfo::kNotEnoughIngots, 0, offer));
        }
    }
}

// Each purchase marks its own pack, so the offers it answers hide: the
// first top-up gift (the suit) hides offer kind 1; the first-purchase
// gift needs both its packs; a relic taken for a waiting entry hides its
// kind. Props and the recharge gift always show; a kind above 6 shows
// nothing and answers true.
TEST_F(OffersTest, EveryPurchaseMarksWhatHidesItsOffer) {
    realScreens();
    game().setHeroInfo(GameManager::kIngots, 2000);
    ASSERT_TRUE(game().showPayPackageLayer(1, 1));
    auto* topUp = top<GUInewbieGift>();
    ASSERT_NE(topUp, nullptr);
    EXPECT_TRUE(topUp->isFirstTopUp());
    tap(middleOf(topUp->getBuyButton()));
    EXPECT_FALSE(onStack(topUp)) << "bought, it closes";
    EXPECT_FALSE(game().showPayPackageLayer(1, 1));
    closeAllScreens();

    ASSERT_TRUE(game().showPayPackageLayer(0, 1));
    auto* gift = top<GUIfirstGift>();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->getBoxes().size(), 2u);
    tap(middleOf(gift->getBoxes()[0]->getBuyButton()));
    EXPECT_FALSE(onStack(gift));
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kShouChongFlag));
    EXPECT_TRUE(pay().isFirstPurchaseBought()) << "the gate's first purchase";
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(PayManager::kFirstPurchaseVariable), 1);
    EXPECT_FALSE(game().showPayPackageLayer(0, 1)) << "both packs bought (the suit through the top-up)";
    closeAllScreens();

    for (int kind : {2, 3}) {
        ASSERT_TRUE(game().showPayPackageLayer(kind, 1));
        auto* relic = top<GUIrelicLayer>();
        ASSERT_NE(relic, nullptr);
        EXPECT_EQ(relic->getArtifactId(), kind);
        if (kind == 2) tap(middleOf(relic->getTakeButton()));
        closeAllScreens();
    }
    EXPECT_FALSE(game().showPayPackageLayer(2, 1));
    EXPECT_TRUE(game().showPayPackageLayer(3, 1));
    closeAllScreens();

    ASSERT_TRUE(game().showPayPackageLayer(5, 1));
    EXPECT_NE(top<GUIpropLayer>(), nullptr);
    closeAllScreens();
    ASSERT_TRUE(game().showPayPackageLayer(6, 1));
    EXPECT_NE(dynamic_cast<GUIChongZhiHaoLiLayer*>(scene_->getChildByTag(GUIChongZhiHaoLiLayer::kTag)), nullptr);
    const size_t screens = stackScreens().size();
    EXPECT_TRUE(game().showPayPackageLayer(7, 3));
    EXPECT_FALSE(game().showPayPackageLayer(-1, 3));
    EXPECT_EQ(stackScreens().size(), screens);
}

// A revive waits on each of these offers: the close button and the back
// key both decline it (the revive is offered again at the next death; the
// action stays), and the dead hero is not left waiting.
TEST_F(OffersTest, TheBackKeyDeclinesAsTheCloseButtonDoes) {
    realScreens();
    struct Case {
        int kind;
        bool backKey;
    };
    const std::vector<Case> cases = {{0, true}, {0, false}, {1, true}, {1, false}, {2, true},
                                     {2, false}, {5, true}, {5, false}, {6, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.backKey ? ", back key" : ", close"));
        game().setReviveOfferStage(0);
        ASSERT_TRUE(game().showPayPackageLayer(c.kind, 2));
        frames(1);
        OfferScreen* offer = c.kind == 6 ? dynamic_cast<OfferScreen*>(scene_->getChildByTag(GUIChongZhiHaoLiLayer::kTag))
                                         : top<OfferScreen>();
        ASSERT_NE(offer, nullptr);
        engine::RefPtr<OfferScreen> kept(offer);
        if (c.kind != 6) EXPECT_EQ(game().getReviveOfferStage(), 2) << "no revive screen beside the offer";
        if (c.backKey) {
            key(SDLK_ESCAPE);
        } else {
            offer->closeOffer();
        }
        frames(1);
        EXPECT_EQ(offer->getParent(), nullptr);
        EXPECT_EQ(game().getReviveOfferStage(), 1);
        EXPECT_EQ(game().getPendingAction(), 2);
        closeAllScreens();
    }
    // The plain newbie gift's back key only closes it; under another screen
    // an offer's back key does nothing.
    game().setPendingAction(3);
    push(GUInewbieGift::create(false));
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(stackScreens().empty());
    EXPECT_EQ(game().getPendingAction(), 3);
    GUIpropLayer* props = push(GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()));
    push(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(onStack(props));
    EXPECT_EQ(game().getPendingAction(), 3);
}

// The recharge gift goes on the running scene: closed, it leaves the scene
// and only the scene, with or without a screen stack, and resumes its
// action (4 over the main menu: on to the game).
TEST_F(OffersTest, TheRechargeGiftLeavesItsOwnParent) {
    realScreens();
    // With a stack: the stack's top and its focus stay.
    TWUILayer* hub = push(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    const int32_t topZ = stackLayer_->getTopZOrder();
    ASSERT_TRUE(game().showPayPackageLayer(6, 0));
    auto* gift = dynamic_cast<GUIChongZhiHaoLiLayer*>(scene_->getChildByTag(GUIChongZhiHaoLiLayer::kTag));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getLocalZOrder(), 100);
    tap(middleOf(gift->getCloseButton()));
    EXPECT_EQ(scene_->getChildByTag(GUIChongZhiHaoLiLayer::kTag), nullptr);
    EXPECT_TRUE(onStack(hub));
    EXPECT_EQ(stackLayer_->getTopZOrder(), topZ);
    EXPECT_TRUE(hub->isTouchEnabled());
    stackLayer_->removeUILayer(hub);
    frames(1);

    // Over the main menu: no stack; on to hero selection.
    game().setUIManager(nullptr);
    std::vector<int> made;
    GameStateManager::setStoreHeroStateHook([] {});
    GameStateManager::setCreator(GameStateManager::kHeroSelect, [&made] {
        made.push_back(GameStateManager::kHeroSelect);
        return engine::Scene::create();
    });
    game().setFixedHeroRole(100);
    ASSERT_TRUE(game().showPayPackageLayer(6, 4));
    gift = dynamic_cast<GUIChongZhiHaoLiLayer*>(scene_->getChildByTag(GUIChongZhiHaoLiLayer::kTag));
    ASSERT_NE(gift, nullptr);
    EXPECT_NE(gift->getText(), nullptr);
    EXPECT_FALSE(gift->getText()->draggable_);
    engine::RefPtr<GUIChongZhiHaoLiLayer> kept(gift);
    tap(middleOf(gift->getCloseButton()));
    EXPECT_EQ(gift->getParent(), nullptr);
    EXPECT_EQ(made, std::vector<int>{GameStateManager::kHeroSelect});
    EXPECT_EQ(game().getPendingAction(), 0);
    GameStateManager::setStoreHeroStateHook(nullptr);
}

// The game's screen table makes these screens.
TEST_F(OffersTest, TheScreenTableMakesTheStoresScreens) {
    realScreens();
    auto made = [](TWUILayer* screen) { return engine::RefPtr<TWUILayer>(screen); };
    EXPECT_NE(dynamic_cast<GUIstoreLayer*>(made(screen::store()).get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIfirstGift*>(made(screen::firstGift()).get()), nullptr);
    auto plain = made(screen::newbieGift(false));
    ASSERT_NE(dynamic_cast<GUInewbieGift*>(plain.get()), nullptr);
    EXPECT_FALSE(static_cast<GUInewbieGift*>(plain.get())->isFirstTopUp());
    auto relic = made(screen::relicPack(4));
    ASSERT_NE(dynamic_cast<GUIrelicLayer*>(relic.get()), nullptr);
    EXPECT_EQ(static_cast<GUIrelicLayer*>(relic.get())->getArtifactId(), 4);
    EXPECT_NE(dynamic_cast<GUIpropLayer*>(made(screen::propsPack()).get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIChongZhiHaoLiLayer*>(made(screen::rechargeGift()).get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIfightValUpLayer*>(made(screen::powerUpHub()).get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIOutfitLayer*>(made(screen::outfit()).get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIgodFightLayer*>(made(screen::godFight()).get()), nullptr);
}

// At the first death in pack mode 1 the level's death offer comes with the
// revive screen (on top); kind 7 offers nothing.
TEST_F(OffersTest, TheDeathOfferInPackModeOne) {
    for (int kind : {3, 7}) {
        SCOPED_TRACE(kind);
        screens_->calls.clear();
        game().setReviveOfferStage(0);
        game().setPendingAction(0);
        game().setDeathOfferKind(kind);
        game().onHeroDead();
        const std::vector<std::string> expected =
            kind == 3 ? std::vector<std::string>{"relicPack 3", "revive"} : std::vector<std::string>{"revive"};
        EXPECT_EQ(screens_->calls, expected);
        EXPECT_EQ(game().getPendingAction(), kind == 3 ? 2 : 0);
        closeAllScreens();
    }
}

}  // namespace
}  // namespace tw::uitest
