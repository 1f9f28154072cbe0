// The outfit, the god fights, the power-up screen and the lottery over the
// store's fixture; and the first-purchase variable a new game sets.
#include "game/Screens/store/GUIOutfitLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/store/GUIfightValUpLayer.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUIgodFightLayer.h"
#include "game/Screens/store/GUIlotteryLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "tests/game/Screens/store/StoreTestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

class OutfitTest : public StoreTest {
protected:
    OutfitTest() {
        std::vector<datafmt::DataTable> t = tables();
        // The helm set gets the armour for 200 copper too.
        t[23].rows[1].list.insert(t[23].rows[1].list.begin() + 1, {2, G::kArmour, 0, 200});
        // Fights of three keys: the guard, the chief (offer kind 3) and a
        // third.
        datafmt::DataRow third = t[33].rows[0];
        third.cells[1] = G::i(2);
        t[33].rows.push_back(third);
        // The experience pills: a pay name, its pay point, a gift pack and
        // an ingot pack that carry it.
        datafmt::DataTable& pay = t[39];
        pay.rows.push_back(G::row(pay, {{0, G::s("购买经验丹")}, {1, G::i(20)}}));
        const int pillsRow = static_cast<int>(pay.rows.size()) - 1;
        datafmt::DataRow pillsPack = t[26].rows[0];
        pillsPack.cells[8] = G::i(pillsRow);
        t[26].rows.push_back(pillsPack);
        t[41].rows[3].cells[3] = G::i(pillsRow);
        loadData(t);
        std::string error;
        EXPECT_TRUE(GamePay::instance().initFromText(
            P::keys() + "paypoint.购买经验丹=JingYanDan\nproduct.JingYanDan=p.pills\n", error))
            << error;
        reloadRecords(0);
        game().setHeroInfo(GameManager::kCopper, 1000);
        game().setHeroInfo(GameManager::kIngots, 100);
    }
    static std::string text(StringUIButton* label) { return label->getLabelNode()->getString(); }
    // The pieces' names in the list, as the boxes show them.
    static std::vector<int> pieces(const GUIOutfitLayer* outfit) {
        std::vector<int> ids;
        for (OutfitBox* box : outfit->getBoxes()) ids.push_back(box->getInfo().good->getProperty(BaseGood::kId));
        return ids;
    }
};

// Previous and next wrap around; with one set both stay on it. A set
// change empties the list at the next step and fills it in that frame's
// drawing: the new pieces show after two frames.
TEST_F(OutfitTest, SetsWrapAroundAndTheListRebuildsOverTwoFrames) {
    const std::vector<EquipmentSetInfo> sets = GoodsManager::instance().getEquipmentSetInfos();
    ASSERT_EQ(sets.size(), 2u);
    GUIOutfitLayer* one = push(GUIOutfitLayer::createWithSets({sets[1]}));
    frames(2);
    EXPECT_EQ(pieces(one).size(), 3u);
    tap(middleOf(one->getButton(GUIOutfitLayer::kNext)));
    EXPECT_EQ(one->getCurrentSet(), 0);
    tap(middleOf(one->getButton(GUIOutfitLayer::kPrevious)));
    EXPECT_EQ(one->getCurrentSet(), 0);
    stackLayer_->removeUILayer(one);
    frames(1);

    GUIOutfitLayer* three = push(GUIOutfitLayer::createWithSets({sets[0], sets[1], sets[0]}));
    frames(2);
    EXPECT_EQ(pieces(three), std::vector<int>{G::kFixedBlade});
    tap(middleOf(three->getButton(GUIOutfitLayer::kPrevious)));
    EXPECT_EQ(three->getCurrentSet(), 2) << "previous on the first is the last";
    tap(middleOf(three->getButton(GUIOutfitLayer::kNext)));
    EXPECT_EQ(three->getCurrentSet(), 0) << "next on the last is the first";
    tap(middleOf(three->getButton(GUIOutfitLayer::kNext)));
    EXPECT_EQ(text(three->getSetNameLabel()), "helm set");
    EXPECT_EQ(pieces(three), std::vector<int>{G::kFixedBlade}) << "not in the tap";
    frames(1);
    EXPECT_NE(pieces(three).size(), 3u) << "not after one frame";
    frames(1);
    EXPECT_EQ(pieces(three).size(), 3u);
}

TEST_F(OutfitTest, TheHeroFigureKeepsItsOwnSize) {
    GUIOutfitLayer* outfit = push(GUIOutfitLayer::create());
    ASSERT_NE(outfit->getHeroFigure(), nullptr);
    EXPECT_FLOAT_EQ(outfit->getHeroFigure()->getScale(), 1.0f);
}

// A purchase rewrites every box's money (copper for copper prices, ingots
// for ingot prices); prices stay yellow; a price not held buys nothing.
TEST_F(OutfitTest, ABuyRewritesEveryBoxsMoney) {
    GUIOutfitLayer* outfit = push(GUIOutfitLayer::create());
    tap(middleOf(outfit->getButton(GUIOutfitLayer::kNext)));
    frames(2);
    std::vector<OutfitBox*> boxes = outfit->getBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    OutfitBox* helm = nullptr;
    for (OutfitBox* box : boxes)
        if (box->getInfo().good->getProperty(BaseGood::kId) == G::kFixedHelm) helm = box;
    ASSERT_NE(helm, nullptr);
    tap(middleOf(helm->getBuyButton()));
    EXPECT_EQ(copper(), 700);
    EXPECT_EQ(equipmentCount(), 1);
    for (OutfitBox* box : boxes) {
        const bool ingotPrice = box->getInfo().price.kind == 1;
        const std::string owned = GameDataManager::instance().getConfigString(85);
        EXPECT_EQ(text(box->getOwnedLabel()), owned + (ingotPrice ? "100" : "700"));
        EXPECT_EQ(box->getPriceLabel()->getLabelNode()->getColor(), engine::Color3B(0xfc, 0xff, 0x00));
    }
    game().setHeroInfo(GameManager::kCopper, 100);
    settle();
    clearBoxes();
    messages.clear();
    tap(middleOf(helm->getBuyButton()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].amount, 200);
    EXPECT_EQ(equipmentCount(), 1);
}

// Without a set for the hero the screen shows its frame and buttons only.
TEST_F(OutfitTest, AnEmptySetListShowsAnEmptyScreen) {
    GUIOutfitLayer* outfit = push(GUIOutfitLayer::createWithSets({}));
    tap(middleOf(outfit->getButton(GUIOutfitLayer::kNext)));
    tap(middleOf(outfit->getButton(GUIOutfitLayer::kPrevious)));
    frames(2);
    EXPECT_TRUE(outfit->getBoxes().empty());
    EXPECT_EQ(text(outfit->getSetNameLabel()), "");
    tap(middleOf(outfit->getButton(GUIOutfitLayer::kClose)));
    EXPECT_FALSE(onStack(outfit));
}

// The god fights: the first card one step before element 3's place, the
// next on it, one step (300 across) apart.
TEST_F(OutfitTest, GodFightCardsForThreeFightsAndOne) {
    const Vec2 card = getUIElementPosition(FormID(GUIgodFightLayer::kForm), GUIgodFightLayer::kCard);
    const Vec2 step(300, 0);
    GUIgodFightLayer* gods = push(GUIgodFightLayer::create());
    ASSERT_EQ(gods->getCards().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(gods->getCards()[i]->getPosition(), card - step + step * static_cast<float>(i)) << "card " << i;
    stackLayer_->removeUILayer(gods);
    frames(1);

    std::vector<datafmt::DataTable> t = tables();
    t[33].rows.resize(1);
    loadData(t);
    reloadRecords(0);
    gods = push(GUIgodFightLayer::create());
    ASSERT_EQ(gods->getCards().size(), 1u);
    EXPECT_EQ(gods->getCards()[0]->getPosition(), card - step);
}

// A press starts its fight at once outside pack mode 1, or when the fight
// carries no offer (kind 7 or negative) or its offer is already bought;
// otherwise the offer comes first and its pending action starts the
// fight, bought or declined (the fight asks for its price itself).
TEST_F(OutfitTest, AGodFightsPressByPackModeAndOffer) {
    struct Case {
        const char* name;
        int packMode;
        int kind;
        bool bought;
        bool offered;
    };
    const Case cases[] = {
        {"pack mode 0", 0, 3, false, false},   {"no offer (7)", 1, 7, false, false},
        {"no offer (-1)", 1, -1, false, false}, {"an offer", 1, 3, false, true},
        {"an offer bought before", 1, 3, true, false},
    };
    std::vector<int> loadings;
    // The test's scene, kept while the fights' loading scene replaces it.
    engine::RefPtr<engine::Scene> stage(scene_);
    GameStateManager::setStoreHeroStateHook([] {});
    GameStateManager::setCreator(GameStateManager::kLevelLoading, [&loadings] {
        loadings.push_back(1);
        return engine::Scene::create();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<datafmt::DataTable> t = tables();
        t[33].rows[1].cells[10] = G::i(c.kind);
        loadData(t);
        reloadRecords(c.packMode);
        pay().clearBuyFlags();
        if (c.bought) pay().setBuyFlag(PayManager::kFirstRelicFlag + 1, true);
        game().setHeroInfo(GameManager::kIngots, 100);
        screens_->calls.clear();
        loadings.clear();
        GUIgodFightLayer* gods = push(GUIgodFightLayer::create());
        GodFightBox* chief = gods->getCards()[1];
        ASSERT_EQ(chief->getRecord().name, "chief");
        tap(middleOf(chief->getFrame()));
        EXPECT_EQ(gods->getCurrentFight().name, "chief");
        if (c.offered) {
            EXPECT_EQ(screens_->calls, std::vector<std::string>{"relicPack 3"});
            EXPECT_TRUE(loadings.empty()) << "the fight waits for the offer";
            EXPECT_EQ(game().getPendingAction(), 1);
            game().resumePendingActionAfterCancel();
        }
        EXPECT_EQ(loadings.size(), 1u) << "the fight starts";
        EXPECT_EQ(ingots(), 95) << "its price paid once";
        // Back from the loading scene the fight asked for.
        frames(1);
        runScene(stage.get());
        frames(1);
        closeAllScreens();
    }
    GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
    GameStateManager::setStoreHeroStateHook(nullptr);
}

// The power-up screen's buttons: each opens its screen on the stack, the
// lottery and the soul fighters only once their variable is 1 or more
// (else message 33); the experience pills are bought through the fourth
// ingot pack in pack mode 1, else through the gift pack that carries their
// pay name (without such a pack, a message and nothing bought).
TEST_F(OutfitTest, ThePowerUpScreensButtons) {
    GameDataManager& data = GameDataManager::instance();
    struct Case {
        int element;
        int lottery, souls;
        const char* opens;  // the screen's class or fake name; "" none
        bool message33;
    };
    const Case cases[] = {
        {GUIfightValUpLayer::kFirstGift, 0, 0, "GUIfirstGift", false},
        {GUIfightValUpLayer::kStore, 0, 0, "GUIstoreLayer", false},
        {GUIfightValUpLayer::kLottery, 0, 1, "", true},
        {GUIfightValUpLayer::kLottery, 1, 0, "GUIlotteryLayer", false},
        {GUIfightValUpLayer::kStrengthen, 0, 0, "strengthen", false},
        {GUIfightValUpLayer::kSouls, 1, 0, "", true},
        {GUIfightValUpLayer::kSouls, 0, 1, "soulCardScreen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("element ") + std::to_string(c.element) + " " + c.opens);
        data.setSystemVariateValue(GUIlotteryLayer::kOpenVariable, c.lottery);
        data.setSystemVariateValue(GUIfightValUpLayer::kSoulsVariable, c.souls);
        messages.clear();
        GUIfightValUpLayer* hub = push(GUIfightValUpLayer::create());
        AniUIButton* button = hub->getButton(c.element);
        ASSERT_NE(button, nullptr);
        if (c.element == GUIfightValUpLayer::kFirstGift) {
            touchDown(middleOf(button));  // it opens on the finger's going down
            frames(1);
        } else {
            tap(middleOf(button));
        }
        std::vector<TWUILayer*> screens = stackScreens();
        ASSERT_FALSE(screens.empty());
        TWUILayer* opened = screens.back() == hub ? nullptr : screens.back();
        std::string name = !opened ? "" : !opened->getName().empty() ? opened->getName()
                                        : dynamic_cast<GUIfirstGift*>(opened)    ? "GUIfirstGift"
                                        : dynamic_cast<GUIstoreLayer*>(opened)   ? "GUIstoreLayer"
                                        : dynamic_cast<GUIlotteryLayer*>(opened) ? "GUIlotteryLayer"
                                                                                 : "?";
        EXPECT_EQ(name, c.opens);
        EXPECT_TRUE(onStack(hub)) << "it stays under what it opens";
        EXPECT_EQ(messages.size() == 1 && messages[0].code == 33, c.message33);
        if (c.element == GUIfightValUpLayer::kFirstGift) touchUp(middleOf(button));
        closeAllScreens();
    }

    for (int packMode : {0, 1}) {
        SCOPED_TRACE(packMode);
        reloadRecords(packMode);
        setStore("ask");
        GUIfightValUpLayer* hub = push(GUIfightValUpLayer::create());
        tap(middleOf(hub->getButton(GUIfightValUpLayer::kPills)));
        ASSERT_TRUE(pay().purchase().has_value());
        // Gift pack 3, the one that carries the pay name, or ingot pack 3.
        EXPECT_EQ(pay().purchase()->payPoint, GUIfightValUpLayer::kPillsPayPoint);
        EXPECT_EQ(pay().purchase()->packIndex, 3);
        // A second press while it runs changes nothing of it.
        pay().setCurPackageIndex(0);
        tap(middleOf(hub->getButton(GUIfightValUpLayer::kPills)));
        EXPECT_EQ(pay().purchase()->packIndex, 3);
        EXPECT_EQ(pay().getCurPackageIndex(), 3);
        answerConfirmation(false);
        closeAllScreens();
    }
    // Without a gift pack that carries the pills' pay name, or with fewer
    // than four ingot packs: a message (kept rather than paying for a pack
    // that does not exist), nothing bought.
    for (int packMode : {0, 1}) {
        SCOPED_TRACE(packMode);
        std::vector<datafmt::DataTable> t = tables();
        t[41].rows.resize(3);
        loadData(t);
        reloadRecords(packMode);
        clearBoxes();
        GUIfightValUpLayer* hub = push(GUIfightValUpLayer::create());
        tap(middleOf(hub->getButton(GUIfightValUpLayer::kPills)));
        EXPECT_FALSE(pay().isPaying());
        EXPECT_EQ(results(), std::vector<std::string>{GUIfightValUpLayer::kNoPillsText});
        closeAllScreens();
    }
    // With four ingot packs, none of them named for the pills, pack mode 1
    // buys the fourth.
    std::vector<datafmt::DataTable> t = tables();
    loadData(t);
    reloadRecords(1);
    setStore("ask");
    GUIfightValUpLayer* hub = push(GUIfightValUpLayer::create());
    tap(middleOf(hub->getButton(GUIfightValUpLayer::kPills)));
    ASSERT_TRUE(pay().purchase().has_value());
    EXPECT_EQ(pay().purchase()->packIndex, 3);
    EXPECT_EQ(pay().purchase()->payPoint, pay().getPayPointNameByIndex(3));
    answerConfirmation(false);
}

// A new game sets the first-purchase variable at once while the gate is
// off; with the gate on only once the first-purchase gift was bought.
TEST_F(OutfitTest, ANewGameSetsTheFirstPurchaseVariableByTheGate) {
    GameDataManager& data = GameDataManager::instance();
    struct Case {
        bool gate, bought;
        int32_t variable;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        SCOPED_TRACE(std::string(c.gate ? "gate on" : "gate off") + (c.bought ? ", bought" : ""));
        data.setSystemVariateValue(PayManager::kFirstPurchaseVariable, 7);
        game().setFirstGiftGate(c.gate);
        pay().setFirstPurchaseBought(c.bought);
        game().startNewGame(0, 0);
        EXPECT_EQ(data.getSystemVariateValue(PayManager::kFirstPurchaseVariable), c.variable);
    }
    game().setFirstGiftGate(false);
}

}  // namespace
}  // namespace tw::uitest
