// The revive offer over the real game, goods and pay managers and the
// simulated store (the pay flow's fixture), on the demo art's form 50.
#include "game/Screens/settlement/GUIreliveLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/game/Screens/settlement/SettlementTestKit.h"
#include "tests/support/FrameStepper.h"

namespace tw::uitest {
namespace {

using G = test::GoodsTestData;

// Makes every offer predictable: the price, its step and the three bonus goods come from one
// config row, the hero starts without ingots, and the change to the loading scene is only counted.
class ReviveTest : public PayFlowTest {
protected:
    ReviveTest() {
        std::vector<datafmt::DataTable> tables = test::PayTestData::tables();
        datafmt::DataTable& config = tables[0];
        // The row below puts pairs into columns 21 to 23, so their types are changed before the
        // row is made from config.
        for (int c = 21; c <= 23; ++c) config.types[c] = 2;
        // Columns 21 to 23 name the bonus goods and 24 to 26 their counts in the same order: 2
        // potions, 500 copper, 3 stones.
        config.rows[0] = G::row(config, {{9, G::p(10, 3)}, {10, G::p(10, 4)}, {18, G::p(30, 0)}, {30, G::p(31, 1)},
                                         {31, G::p(31, 2)}, {33, G::p(0, 1)},
                                         // the price 20, then 10 more for each further offer
                                         {11, G::i(20)}, {12, G::i(10)},
                                         {21, G::p(1, G::kPotion)}, {22, G::p(1, G::kCopper)},
                                         {23, G::p(1, G::kStone)}, {24, G::i(2)}, {25, G::i(500)}, {26, G::i(3)}});
        loadData(tables);
        const test::DemoUIArt art = test::demoUIArt();
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(settlementForms(art), bytes, error)) << error;
        // Must be in the bundle before loadUIForm is called below, so that the settlement forms
        // are the ones loaded.
        bundle_.put(UIResourceData::kFormFile, bytes);
        testing::internal::CaptureStdout();
        const int count = static_cast<int>(art.ids.size());
        UIResourceData::instance().loadUIForm(count, art.images, count);
        testing::internal::GetCapturedStdout();
        game().setGameMode(GameManager::kLevelMode);
        // Boxes above the screens, as in the game scene.
        boxes_->setLocalZOrder(10);
        game().setHeroInfo(GameManager::kIngots, 0);
        // The price belongs to the class and not to a box, so without this a test would begin at
        // the price the former one had reached.
        GUIreliveLayer::resetRelivePrice();
        // An empty scene stands in for the loading screen, and the counter shows whether and how
        // often the game went there.
        GameStateManager::setCreator(GameStateManager::kLevelLoading, [this] {
            ++loadingScenes;
            return engine::Scene::create();
        });
        GameStateManager::setStoreHeroStateHook([] {});
    }
    // The creator captures this fixture, so it is cleared before the fixture goes. Giving up
    // replaces the running scene; scene_ is pointed at the current one before the base destructors
    // run.
    ~ReviveTest() override {
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
    }
    // A box pushed as the hero's death pushes it.
    GUIreliveLayer* offer() {
        GUIreliveLayer* box = GUIreliveLayer::create(1);
        stackLayer_->addUILayer(box);
        stackLayer_->showUILayer(box);
        held.push_back(box);  // kept, so that a popped box can still be asked
        frames(2);
        return box;
    }
    // Takes the box off the stack without a choice being made on it, neither a revive nor a
    // refusal.
    void closeByHand(GUIreliveLayer* box) {
        stackLayer_->removeUILayer(box);
        frames(1);
    }
    static int potions() { return itemCount(G::kPotion); }

    int loadingScenes = 0;
    std::vector<engine::RefPtr<GUIreliveLayer>> held;
};

// The price is read while each box is open: 20 for the first, then 30 and 40.
TEST_F(ReviveTest, EachOfferCostsOneStepMoreUntilTheNextEntryResetsIt) {
    std::vector<int> prices;
    for (int k = 0; k < 3; ++k) {
        GUIreliveLayer* box = offer();
        prices.push_back(GUIreliveLayer::getRelivePrice());
        EXPECT_EQ(box->getTag(), GUIreliveLayer::kTag);
        EXPECT_EQ(game().getReviveOfferStage(), 2);
        closeByHand(box);
    }
    // After the reset the price is read with the box already closed and is still 20, so it is the
    // making of an offer that moves it and not the closing.
    GUIreliveLayer::resetRelivePrice();
    closeByHand(offer());
    prices.push_back(GUIreliveLayer::getRelivePrice());
    EXPECT_EQ(prices, (std::vector<int>{20, 30, 40, 20}));
}

TEST_F(ReviveTest, TheBonusGoodsShowTheirCountsACurrencyGoodItsOwn) {
    GUIreliveLayer* box = offer();
    ASSERT_EQ(box->getBonusGoods().size(), 3u);
    std::vector<std::string> counts;
    // Picks the count labels by element id and relies on the children's order matching the order
    // of the goods.
    for (engine::Node* child : box->getChildren())
        if (auto* label = dynamic_cast<StringUIButton*>(child);
            label && label->getElementId() >= GUIreliveLayer::kFirstGoodCount)
            counts.push_back(label->getLabelNode()->getString());
    // The configured 500 must differ from the good's own count, otherwise the comparison below
    // could not tell which of the two the label shows.
    const int copper = box->getBonusGoods()[1]->getProperty(BaseGood::kCount);
    EXPECT_NE(copper, 500);
    EXPECT_EQ(counts, (std::vector<std::string>{"2", std::to_string(copper), "3"}));
}

TEST_F(ReviveTest, ExactIngotsReviveAndLeaveNothingOneShortChargesNothing) {
    game().setHeroInfo(GameManager::kIngots, 19);
    // A value other than 0, so that the check for 0 after the revive proves that it was cleared.
    game().setPendingAction(2);
    GUIreliveLayer* box = offer();
    tap(middleOf(box->getReliveButton()));
    EXPECT_EQ(hero(GameManager::kIngots), 19);
    EXPECT_EQ(box->getParent(), stackLayer_.get());
    EXPECT_FALSE(pay().hasCallbacks()) << "pack mode 0 waits for no purchase";
    // Message 22 for 1 ingot short: its offer is the pack for up to 20.
    GUIreminderLayer* message = nullptr;
    for (engine::Node* child : boxes_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) message = b;
    ASSERT_NE(message, nullptr);
    // Gives the message time to come up before its button is tapped.
    frames(10);
    for (engine::Node* child : message->getChildren())
        if (auto* button = dynamic_cast<AniUIButton*>(child); button && button->getElementId() == 10)
            tap(middleOf(button));
    EXPECT_TRUE(pay().isPaying());
    EXPECT_EQ(pay().getPayPointName(), "YouHuiLiBao");
    // Refusing the purchase must leave the offer usable: the same box is tapped again below with
    // enough ingots.
    answerConfirmation(false);
    settle();
    ASSERT_EQ(box->getParent(), stackLayer_.get());

    game().setHeroInfo(GameManager::kIngots, 20);
    // Cleared here so that the request seen after the tap can only come from the revive.
    game().clearSaveRequest();
    // Read before the tap, because the revive hands the goods out and closes the box.
    const int bonusPotions = box->getBonusGoods()[0]->getProperty(BaseGood::kCount);
    tap(middleOf(box->getReliveButton()));
    EXPECT_EQ(hero(GameManager::kIngots), 0);
    EXPECT_TRUE(game().isSaveRequested());
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(game().getReviveOfferStage(), 0);
    EXPECT_EQ(game().getPendingAction(), 0);
    EXPECT_EQ(potions(), bonusPotions);
    EXPECT_GE(itemCount(G::kStone), 1);
}

// Pack mode 1: message 22 starts the purchase of the fourth ingot pack (100
// ingots); the store answers six frames after the confirmation.
class ReviveIngotPackTest : public ReviveTest {
protected:
    // Every test of this fixture starts with the purchase already waiting for its confirmation: 10
    // ingots do not cover the price of 20, so the tap on revive asks for the pack. The pack mode
    // has to be set before that tap.
    ReviveIngotPackTest() {
        setPackMode(1);
        game().setHeroInfo(GameManager::kIngots, 10);
        setStore("delay:6");
        box = offer();
        tap(middleOf(box->getReliveButton()));
    }
    GUIreliveLayer* box = nullptr;
};

TEST_F(ReviveIngotPackTest, TheBoughtIngotsPayTheReviveWhenTheyArrive) {
    EXPECT_TRUE(pay().isPaying());
    EXPECT_EQ(pay().getPayPointName(), "YuanBao100");
    EXPECT_EQ(hero(GameManager::kIngots), 10) << "nothing charged before the purchase";
    answerConfirmation(true);
    // Twice the store's delay of six frames, so the answer has certainly arrived.
    frames(12);
    EXPECT_EQ(hero(GameManager::kIngots), 10 + 100 - 20);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(game().getReviveOfferStage(), 0);
    EXPECT_GE(potions(), 1);
}

TEST_F(ReviveIngotPackTest, StillShortAfterTheTopUpKeepsTheIngotsAndRevivesNothing) {
    answerConfirmation(true);
    // Set to -95 so that the 100 bought ingots end at 5, below the price of 20: the purchase
    // succeeds and the revive still must not happen.
    game().setHeroInfo(GameManager::kIngots, -95);  // spent elsewhere while the store answered
    frames(12);
    EXPECT_EQ(hero(GameManager::kIngots), 5);
    EXPECT_EQ(box->getParent(), stackLayer_.get());
    EXPECT_EQ(game().getReviveOfferStage(), 2);
    EXPECT_EQ(potions(), 0);
}

TEST_F(ReviveIngotPackTest, ABoxGoneBeforeTheAnswerIsNotTouched) {
    engine::WeakRef<GUIreliveLayer> weak(box);
    answerConfirmation(true);
    closeByHand(box);
    // Drops the last counted reference, so the box is really destroyed while the store is still to
    // answer. The member box dangles from here on; only the weak reference may be asked.
    held.clear();
    frames(12);
    EXPECT_EQ(weak.get(), nullptr);
    // No choice was made on it: the offer stands and the revive goes through.
    EXPECT_EQ(hero(GameManager::kIngots), 90);
    EXPECT_EQ(game().getReviveOfferStage(), 0);
}

TEST_F(ReviveIngotPackTest, AnAnswerAfterTheOfferClosedDoesNothing) {
    answerConfirmation(false);  // the ingot offer refused: its callback goes
    settle();
    EXPECT_FALSE(pay().hasCallbacks());
    setStore("approve");
    // A different pack, bought outside the offer: 10 + 60 makes 70, enough for the revive, yet
    // nothing may be charged because the offer's callback is gone.
    ASSERT_TRUE(pay().startPurchase("YuanBao60", 0));
    answerConfirmation(true);
    frames(12);
    EXPECT_EQ(hero(GameManager::kIngots), 70);
    EXPECT_EQ(box->getParent(), stackLayer_.get());
    EXPECT_EQ(game().getReviveOfferStage(), 2);
}

// 回城 and the back key: the back key is the box's refusal, as on every
// box, and the only refusal here is giving up.
enum class GiveUpBy { kButton, kBackKey };
// gtest finds this overload by its name and argument type. Its words end up in the test names,
// where only letters, digits and underscores are allowed, hence back_key.
void PrintTo(GiveUpBy way, std::ostream* os) { *os << (way == GiveUpBy::kButton ? "button" : "back_key"); }

class ReviveGiveUpTest : public ReviveTest, public testing::WithParamInterface<GiveUpBy> {};

// Both ways run through the same expectations, so button and key cannot drift apart.
TEST_P(ReviveGiveUpTest, PopsTheBoxGoesToTownAndAsksForThePowerUpHub) {
    game().setPendingAction(2);
    GUIreliveLayer* box = offer();
    if (GetParam() == GiveUpBy::kButton) tap(middleOf(box->getGiveUpButton()));
    else key(SDLK_ESCAPE);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(game().getReviveOfferStage(), 0);
    EXPECT_EQ(game().getPendingAction(), 0);
    EXPECT_TRUE(game().isPowerUpLayerRequested());
    EXPECT_EQ(game().getLevelFlow(), GameManager::LevelFlow::kHub);
    // The scene change is carried out by the following frames, so the counter is read only after
    // them.
    frames(2);
    EXPECT_EQ(loadingScenes, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReviveGiveUpTest, testing::Values(GiveUpBy::kButton, GiveUpBy::kBackKey),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST_F(ReviveTest, TheBackKeyClosesTheShortOfIngotsMessageFirstAndGivesUpOnlyOnTheNextPress) {
    GUIreliveLayer* box = offer();
    tap(middleOf(box->getReliveButton()));
    // Searches anew at each call and keeps no pointer, since the message is destroyed between the
    // calls.
    auto message = [this]() -> GUIreminderLayer* {
        for (engine::Node* child : boxes_->getChildren())
            if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) return b;
        return nullptr;
    };
    ASSERT_NE(message(), nullptr);
    frames(10);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(message(), nullptr) << "one press closes the message";
    EXPECT_EQ(box->getParent(), stackLayer_.get()) << "and only the message";
    EXPECT_EQ(game().getReviveOfferStage(), 2);
    // With the message gone the box is on top again, so this press reaches it and counts as giving
    // up.
    key(SDLK_ESCAPE);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(game().getLevelFlow(), GameManager::LevelFlow::kHub);
}

}  // namespace
}  // namespace tw::uitest
