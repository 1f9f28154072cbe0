// The purchase flow against the simulated store: what each kind of pay
// point grants in each pack mode for each answer, what a purchase binds
// when it starts, the callbacks, the offers and the pending actions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/support/ParamNames.h"

namespace tw::uitest {
namespace {

using G = test::GoodsTestData;

// ---- one table: kind x pack mode x answer ----

struct Grant {
    // First half of the generated test name.
    const char* name;
    const char* payPoint;
    int packMode;
    // When empty, the purchase is started without a pack index.
    std::optional<int> packIndex;  // set before the purchase starts
    // When not empty, the purchase is started by name and packIndex is not used.
    const char* packName;          // or the pack chosen by pay name
    // What a success changes.
    std::vector<std::pair<int, int>> items;  // sundry id, units gained
    // Checked as a difference from the count before the purchase, like the items.
    int equipment = 0;                       // pieces gained
    int ingots = 0;
    int paid = 0;                            // hero value 10
    // Index of the one buy flag that a success sets; -1 matches no index, so then all flags must
    // stay clear.
    int buyFlag = -1;
    bool firstPurchase = false;
    // The number of save files expected after a success; 1 is also what is expected when the
    // purchase fails.
    int saveSlots = 1;
    const char* successText = "";            // the pay result shown ("" none)
    bool gainedMessage = false;              // the gained-goods box
};

// Each row is run with each answer, 8 x 6 = 48 tests. For example, DiscountPack with Approve must
// add 5 stones and 2 to the paid total and leave the ingots at 100, while IngotPack brings them to
// 160. With the four answers that are not a success, the same rows must change nothing.
const Grant kGrants[] = {
    // The last gift pack named "5元经验礼包计费点" is pack 2.
    {"ValuePack", "ChaoZhiLiBao", 0, std::nullopt, "5元经验礼包计费点", {{G::kCrystal, 2}}, 0, 0, 5, -1, false, 1, "", true},
    // The mage's staff is left out for the swordsman.
    {"DiscountPack", "YouHuiLiBao", 0, 1, "", {{G::kStone, 5}}, 0, 0, 2, -1, false, 1, "", true},
    {"FirstSmallPack", "ShouChongLiBao", 0, std::nullopt, "", {{G::kRefineStone, 2}}, 0, 0, 6, 0, true, 1, "", true},
    {"FirstSuitPack", "DianCangTaoZhuangLiBao", 0, std::nullopt, "", {{G::kRuby, 1}}, 1, 0, 20, 1, true, 1, "", true},
    {"NewbieGift", "XinShouLiBao", 0, std::nullopt, "", {{G::kTalisman, 2}}, 0, 0, 1, 2, false, 1, "", true},
    {"IngotPack", "YuanBao60", 1, 0, "", {}, 0, 60, 6, -1, false, 1, "购买成功", false},
    // "首充礼包" is "ShouChongLiBao" in the ingot pack mode: an ingot pack.
    {"FirstTopUpIngotPack", "ShouChongLiBao", 1, 1, "", {}, 0, 60, 6, -1, false, 1, "购买成功", false},
    {"SlotUnlock", "CunDangJieSuo", 0, std::nullopt, "", {}, 0, 0, 1, -1, false, 3, "", false},
};

// kRefuse is the player tapping cancel in the confirmation box, before the store is asked;
// kDecline is the store's own answer. Both end with the same text. kTimeout has no answer within
// the time allowed.
enum class Answer { kApprove, kDelay, kDecline, kFail, kTimeout, kRefuse };
struct AnswerCase {
    const char* name;
    Answer answer;
    const char* store;
    const char* text;  // shown when it is not a success
};
// The store column is the mode given to setStore(). Refuse keeps the store on "approve", so a
// request that went out in spite of the cancel would show up as a grant. Delay uses 4 frames, well
// inside the timeout of 30, and Timeout uses 1000, far beyond it.
const AnswerCase kAnswers[] = {
    {"Approve", Answer::kApprove, "approve", ""},
    {"Delay", Answer::kDelay, "delay:4", ""},
    {"Decline", Answer::kDecline, "decline", "购买取消"},
    {"Fail", Answer::kFail, "fail", "无效的计费信息"},
    {"Timeout", Answer::kTimeout, "delay:1000", "无效的计费信息"},
    {"Refuse", Answer::kRefuse, "approve", "购买取消"},
};

struct FlowCase {
    Grant grant;
    AnswerCase answer;
};
// GoogleTest finds this through the namespace of FlowCase and prints the case by name, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.grant.name << "/" << c.answer.name; }

std::vector<FlowCase> flowCases() {
    std::vector<FlowCase> out;
    for (const Grant& g : kGrants)
        for (const AnswerCase& a : kAnswers) out.push_back({g, a});
    return out;
}

class PurchaseFlow : public PayFlowTest, public ::testing::WithParamInterface<FlowCase> {};

// Runs one grant with one answer in three stages: start and confirm, wait for the end, then
// compare. After each answer the purchase, the wait pop-up and the callbacks must be gone, and
// exactly one callback must have run once. The rest is checked against the table row on success
// and against the starting values otherwise.
TEST_P(PurchaseFlow, GrantsOnlyOnSuccessAndAlwaysEndsClean) {
    const Grant& g = GetParam().grant;
    const AnswerCase& a = GetParam().answer;
    // Comes before the start, because the same pay point can mean another pack in another mode:
    // "ShouChongLiBao" gives refine stones in mode 0 and ingots in mode 1.
    setPackMode(g.packMode);
    setStore(a.store);
    std::vector<int> itemsBefore;
    for (const auto& [id, units] : g.items) itemsBefore.push_back(itemCount(id));
    const int equipmentBefore = equipmentCount();
    int successes = 0, cancels = 0;
    pay().setSuccessCallback([&] { ++successes; });
    pay().setCancelCallback([&] { ++cancels; });

    // The dereference tests for an empty string: its first character is then the terminating zero.
    const bool started = *g.packName ? pay().startPurchaseByName(g.payPoint, g.packName)
                                     : pay().startPurchase(g.payPoint, g.packIndex);
    ASSERT_TRUE(started);
    EXPECT_TRUE(pay().isPaying());
    answerConfirmation(a.answer != Answer::kRefuse);
    if (a.answer != Answer::kRefuse)
        EXPECT_NE(pay().waitPopup(), nullptr) << "the wait pop-up shows while the store answers";
    // A timeout needs more than 30 frames, so 35 are run; the other answers have arrived within
    // 10, the delay of 4 included.
    frames(a.answer == Answer::kTimeout ? kTimeout + 5 : 10);

    // A delayed approval counts as a full success; the other four answers must all end as a
    // cancel.
    const bool success = a.answer == Answer::kApprove || a.answer == Answer::kDelay;
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(pay().waitPopup(), nullptr);
    EXPECT_FALSE(pay().purchase().has_value());
    EXPECT_FALSE(pay().hasCallbacks());
    EXPECT_EQ(successes, success ? 1 : 0);
    EXPECT_EQ(cancels, success ? 0 : 1);
    for (size_t k = 0; k < g.items.size(); ++k)
        EXPECT_EQ(itemCount(g.items[k].first) - itemsBefore[k], success ? g.items[k].second : 0) << "item " << g.items[k].first;
    EXPECT_EQ(equipmentCount() - equipmentBefore, success ? g.equipment : 0);
    EXPECT_EQ(hero(GameManager::kIngots), 100 + (success ? g.ingots : 0));
    EXPECT_EQ(hero(GameManager::kPaidTotal), success ? g.paid : 0);
    // Goes through all the flags, so a wrong flag set along with the right one is caught as well.
    for (int flag = 0; flag < PayManager::kBuyFlagCount; ++flag)
        EXPECT_EQ(pay().getBuyFlag(flag), success && flag == g.buyFlag) << "flag " << flag;
    // The first purchase is kept in two places, behind the pay manager's getter and in a system
    // variable, and both must agree.
    EXPECT_EQ(pay().isFirstPurchaseBought(), success && g.firstPurchase);
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(PayManager::kFirstPurchaseVariable),
              success && g.firstPurchase ? 1 : 0);
    EXPECT_EQ(game().getSaveFileCount(), success ? g.saveSlots : 1);

    const std::vector<std::string> texts = results();
    const std::string expected = success ? g.successText : a.text;
    EXPECT_EQ(texts, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    size_t gained = 0;
    // Gained-goods boxes are told from other reminder layers by z order 10.
    for (engine::Node* child : boxes_->getChildren())
        if (auto* box = dynamic_cast<GUIreminderLayer*>(child); box && box->getLocalZOrder() == 10) ++gained;
    EXPECT_EQ(gained, success && g.gainedMessage ? 1u : 0u);

    // Committed at once: the save holds the grant without a scene save.
    KVStorage2D role(db_, StorageManager::kRoleData);
    // A fresh storage object loaded from the database sees only what has been written, not what
    // the managers hold in memory.
    role.load();
    int32_t savedPaid = -1;
    const bool slotSaved = role.getInt(0, GameManager::kPaidTotal, savedPaid);
    // The slot unlock belongs to no single save slot, so its success stores the number of save
    // files but writes no role data for slot 0.
    const bool slotToo = success && std::string(g.payPoint) != "CunDangJieSuo";
    EXPECT_EQ(slotSaved, slotToo);
    if (slotToo) EXPECT_EQ(savedPaid, g.paid);
    KVStorage2D count(db_, StorageManager::kSaveFileCount);
    count.load();
    int32_t savedSlots = -1;
    // The count is written with each successful purchase, even when it stays at 1; without a
    // success there is no entry at all.
    EXPECT_EQ(count.getInt(0, 0, savedSlots), success);
    if (success) EXPECT_EQ(savedSlots, g.saveSlots);
}

// Builds names such as ValuePack_Approve, so that a single combination can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(KindByAnswer, PurchaseFlow, ::testing::ValuesIn(flowCases()), [](const auto& info) {
    return testsupport::paramName(std::string(info.param.grant.name) + "_" + info.param.answer.name);
});

// A pay point without a product answers "invalid".
TEST_F(PayFlowTest, APayPointWithoutAProductIsInvalid) {
    // The store would approve, so the refusal has to come from the pay point itself. The start
    // still returns true: the missing product comes to light only after the confirmation.
    setStore("approve");
    ASSERT_TRUE(pay().startPurchase("JingYanDan"));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(results(), std::vector<std::string>{"无效的计费信息"});
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(hero(GameManager::kPaidTotal), 0);
}

// ---- what a purchase binds when it starts ----

TEST_F(PayFlowTest, APurchaseStartedDuringADelayedOneChangesNothing) {
    // The answer comes after 6 frames, which leaves time for the calls below; the 12 frames that
    // follow are enough for it to arrive.
    setStore("delay:6");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    // Taps elsewhere while the store takes its time.
    EXPECT_FALSE(pay().startPurchase("ChaoZhiLiBao", 0));
    // Each of these setters would choose another pack if it took effect while a purchase is under
    // way.
    pay().setCurPackageIndex(0);
    pay().setPayPointName("ChaoZhiLiBao");
    pay().setCurPackageIndexByName("5元经验礼包计费点");
    int fired = 0;
    pay().setSuccessCallback([&] { ++fired; });
    // A shortage message normally leads to an offer; here it must not disturb the purchase either.
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughCopper, 10);
    frames(12);
    EXPECT_EQ(itemCount(G::kStone), 5) << "the discount pack, as bound at the start";
    EXPECT_EQ(itemCount(G::kPotion), 0);
    EXPECT_EQ(itemCount(G::kCrystal), 0);
    EXPECT_EQ(hero(GameManager::kPaidTotal), 2);
    EXPECT_EQ(fired, 0) << "a callback set during the purchase is not taken";
    // The name and index still read as they were bound, so the setters were ignored and not just
    // put off.
    EXPECT_EQ(pay().getPayPointName(), "YouHuiLiBao");
    EXPECT_EQ(pay().getCurPackageIndex(), 1);
}

TEST_F(PayFlowTest, ALateAnswerAfterTheTimeoutIsIgnored) {
    // The delay of 40 lies beyond the timeout of 30. After 33 frames the purchase has been given
    // up, and 20 more bring the total to 53, so the approval arrives when no purchase is open to
    // receive it.
    setStore("delay:40");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(kTimeout + 3);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(pay().waitPopup(), nullptr);
    frames(20);  // the store's approval arrives now
    EXPECT_EQ(itemCount(G::kStone), 0);
    EXPECT_EQ(hero(GameManager::kPaidTotal), 0);
}

// Callbacks never outlive their offer: dropped after every result and when
// an offer closes without starting a purchase.
TEST_F(PayFlowTest, CallbacksAreDroppedAfterEveryResultAndWithTheirOffer) {
    setStore("approve");
    int stale = 0;
    // First case: the offer closes without a purchase, so its callback must not run for the
    // purchase that follows.
    pay().setSuccessCallback([&] { ++stale; });
    pay().offerClosed();
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(stale, 0);

    int first = 0;
    // Second case: the store declines, and the next purchase is approved without a callback of its
    // own.
    setStore("decline");
    pay().setSuccessCallback([&] { ++first; });
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(5);
    // The result pop-up of the declined purchase would swallow the tap on the next confirmation.
    settle();
    setStore("approve");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(first, 0) << "the declined offer's callback does not fire on the next purchase";
    settle();

    // The offer box registers none: what was left is dropped when it buys.
    int leftOver = 0;
    pay().setSuccessCallback([&] { ++leftOver; });
    // In pack mode 0 a shortage of ingots shows an offer box at z 1000; its last list button
    // starts the discount pack, which then asks for the usual confirmation.
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, 10);
    frames(2);
    GUIreminderLayer* offer = nullptr;
    for (engine::Node* child : boxes_->getChildren())
        if (auto* box = dynamic_cast<GUIreminderLayer*>(child); box && box->getLocalZOrder() == 1000) offer = box;
    ASSERT_NE(offer, nullptr);
    tap(middleOf(offer->getLastListButton()));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(leftOver, 0);
    EXPECT_EQ(itemCount(G::kStone), 15) << "three discount packs bought: 5 stones each";
}

// A bought soul level-up goes to the fighter chosen when it started, even
// once its details layer has closed; the layer is refreshed only while it
// is open.
TEST_F(PayFlowTest, ABoughtSoulLevelUpGoesToTheFighterOfItsStart) {
    // Five frames leave room to close the layer and choose another fighter before the answer.
    setStore("delay:5");
    auto fighter = createGoodByType(BaseGood::eSoulFighter, 1);
    auto other = createGoodByType(BaseGood::eSoulFighter, 2);
    ASSERT_TRUE(fighter && other);
    const int32_t level = fighter->getProperty(BaseGood::kSoulLevel);
    const int32_t most = fighter->getProperty(BaseGood::kMaxSoulLevel);
    // The fighter needs room to rise, or the level check below would prove nothing.
    ASSERT_GT(most, level);
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed before the answer" : "open");
        // Read anew in each round, because the second round starts from the level bought in the
        // first.
        const int32_t before = fighter->getProperty(BaseGood::kSoulLevel);
        int refreshed = 0;
        engine::RefPtr<engine::Node> layer = engine::Node::create();
        // Registers the layer as open; the callback counts how often a bought level-up refreshes
        // it.
        screenTable().soulLevelUpBought.open(layer.get(), [&] { ++refreshed; });
        pay().setIntroduceFighter(fighter);
        ASSERT_TRUE(pay().startPurchase("DouHunShengJi"));
        answerConfirmation(true);
        if (closeFirst) {
            screenTable().soulLevelUpBought.close(layer.get());
            // The purchase has already started, so this choice must not redirect the levels.
            pay().setIntroduceFighter(other);  // another layer, another fighter
        }
        frames(12);
        // The gain stops at the fighter's highest level, so a purchase near the top adds fewer
        // levels.
        EXPECT_EQ(fighter->getProperty(BaseGood::kSoulLevel), std::min(most, before + PayManager::kSoulLevelUpLevels));
        // Compared with the first fighter's starting level, so the test relies on both fighters
        // starting at the same one.
        EXPECT_EQ(other->getProperty(BaseGood::kSoulLevel), level);
        EXPECT_EQ(refreshed, closeFirst ? 0 : 1);
        EXPECT_EQ(results().back(), "购买成功");
        // Needed for the round that left the layer open: the callback refers to a local of this
        // round.
        screenTable().soulLevelUpBought.close(layer.get());
        settle();
    }
    // Both rounds are paid for, whether or not the layer was open.
    EXPECT_EQ(hero(GameManager::kPaidTotal), 2 * PayManager::kSoulLevelUpValue);
}

// A first-purchase pack bought from a dungeon's offer goes into the bag,
// without the gained-goods box, and closes the open first-gift screen.
TEST_F(PayFlowTest, AFirstGiftFromADungeonGoesIntoTheBag) {
    setStore("approve");
    int closed = 0;
    engine::RefPtr<engine::Node> giftScreen = engine::Node::create();
    // Stands in for the open first-gift screen; the callback counts the requests to close it.
    screenTable().firstGiftBought.open(giftScreen.get(), [&] { ++closed; });
    pay().setFirstGiftFromDungeon(true);
    ASSERT_TRUE(pay().startPurchase("DianCangTaoZhuangLiBao"));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(itemCount(G::kRuby), 1);
    EXPECT_EQ(equipmentCount(), 1);
    EXPECT_EQ(closed, 1);
    size_t boxes = 0;
    // Adds 1 for each reminder layer, since a true comparison counts as 1. None may be left,
    // neither a gained-goods box nor the answered confirmation.
    for (engine::Node* child : boxes_->getChildren()) boxes += dynamic_cast<GUIreminderLayer*>(child) != nullptr;
    EXPECT_EQ(boxes, 0u);
    EXPECT_TRUE(pay().getBuyFlag(PayManager::kDianCangFlag));
    EXPECT_TRUE(pay().isFirstPurchaseBought());
    // The callback refers to the local counter, so it is removed before the test returns.
    screenTable().firstGiftBought.close(giftScreen.get());
}

TEST_F(PayFlowTest, ACancelledIngotPackInALevelOffersTheReviveAgain) {
    setPackMode(1);
    setStore("decline");
    // Level mode is what brings the revive offer here; the fixture starts in hub mode.
    game().setGameMode(GameManager::kLevelMode);
    ASSERT_TRUE(pay().startPurchase("YuanBao100", 3));
    answerConfirmation(true);
    frames(5);
    // Compares the whole list, so any other screen opened by the cancel would fail the test too.
    EXPECT_EQ(screens_->calls, std::vector<std::string>{"revive"});
}

// ---- code 4, 13 and 22 in the ingot pack mode ----

TEST_F(PayFlowTest, IngotsShortInTheIngotPackModeBuysTheFourthPack) {
    setPackMode(1);
    setStore("approve");
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, 150);
    // Here the purchase has already started when the message call returns, with no offer box in
    // between.
    ASSERT_TRUE(pay().purchase().has_value());
    EXPECT_EQ(pay().purchase()->payPoint, "YuanBao100");
    EXPECT_EQ(pay().purchase()->packIndex, 3);
    answerConfirmation(true);
    frames(5);
    // The 100 ingots at the start plus 100 from the pack; the price of 10 goes to the paid total.
    EXPECT_EQ(hero(GameManager::kIngots), 200);
    EXPECT_EQ(hero(GameManager::kPaidTotal), 10);

    // Experience short: a result text, no purchase.
    game().showMessageBoxByGameInfo(GameInfo::kLevelTooLow, 0);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(results().back(), "经验不足");
}

TEST_F(PayFlowTest, IngotsShortWithFewerThanFourIngotPacksStartsNothing) {
    // Has to come before setPackMode(), which reads the pay lists from the loaded tables. With
    // these tables there is no ingot pack at index 3, the one that a shortage buys.
    loadData(test::PayTestData::tables(3));
    setPackMode(1);
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, 150);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_FALSE(pay().purchase().has_value());
    EXPECT_EQ(confirmBox(), nullptr);
    EXPECT_EQ(results(), std::vector<std::string>{"无效的计费信息"});
}

// Pay lookups: the gift pack by the last match of its pay name, the ingot
// pack by the first, pay points through the keys ("首充礼包" only in pack
// mode 1).
TEST_F(PayFlowTest, PayLookupsFollowTheListOfThePackMode) {
    pay().setCurPackageIndexByName("5元经验礼包计费点");
    EXPECT_EQ(pay().getCurPackageIndex(), 2);
    // A name that is not in the list leaves the index as it was instead of resetting it.
    pay().setCurPackageIndexByName("nobody");
    EXPECT_EQ(pay().getCurPackageIndex(), 2);
    EXPECT_EQ(pay().getPayPointNameByIndex(1), "YouHuiLiBao");
    // Index 3 lies past the end of the gift packs and gives an empty name; in mode 1 the same
    // index is an ingot pack.
    EXPECT_EQ(pay().getPayPointNameByIndex(3), "");
    // Pack 0 has the same pay name as pack 2, which is why the lookup above tells the last match
    // from the first.
    EXPECT_EQ(pay().getRechargeShopName(0), "5元经验礼包计费点");
    EXPECT_EQ(pay().payPointOfPayName("首充礼包", 0), "");
    setPackMode(1);
    EXPECT_EQ(pay().getIngotPayIndexByName("六十元宝计费点"), 0);
    // Unlike the gift pack lookup, this one returns its result, with -1 for a name it does not
    // find.
    EXPECT_EQ(pay().getIngotPayIndexByName("nobody"), -1);
    EXPECT_EQ(pay().getPayPointNameByIndex(1), "ShouChongLiBao");
    EXPECT_EQ(pay().getPayPointNameByIndex(3), "YuanBao100");
}

// ---- offers and pending actions ----

TEST_F(PayFlowTest, PayPackagesShowUnlessTheirFlagsHideThem) {
    struct Case {
        int kind;
        std::vector<int> flags;  // bought before
        bool shown;
        const char* screen;  // "" none
    };
    // Kind 0 hides only when flags 0 and 1 are both set, kind 1 with flag 1, kind 2 with flag 3
    // and kind 4 with flag 5. Flag 3 does not hide kind 3, and kinds 5 and 6 show with all six
    // flags set. Kinds 7 and 12 return true but open no screen.
    const Case cases[] = {
        {0, {}, true, "firstGift"},       {0, {0}, true, "firstGift"},   {0, {0, 1}, false, ""},
        {1, {}, true, "newbieGift"},      {1, {1}, false, ""},           {2, {}, true, "relicPack 2"},
        {2, {3}, false, ""},              {3, {3}, true, "relicPack 3"}, {4, {5}, false, ""},
        {5, {0, 1, 2, 3, 4, 5}, true, "propsPack"}, {6, {0, 1, 2, 3, 4, 5}, true, "rechargeGift"},
        {7, {}, true, ""},                {12, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        pay().clearBuyFlags();
        for (int f : c.flags) pay().setBuyFlag(f, true);
        screens_->calls.clear();
        // 9 differs from the 3 passed below, so it shows whether the call stored its action.
        game().setPendingAction(9);
        EXPECT_EQ(game().showPayPackageLayer(c.kind, 3), c.shown);
        EXPECT_EQ(screens_->calls, *c.screen ? std::vector<std::string>{c.screen} : std::vector<std::string>{});
        EXPECT_EQ(game().getPendingAction(), *c.screen ? 3 : 9) << "stored only when an offer shows";
    }
    // Kind 6 goes on the running scene at z 100, the others on the stack.
    screens_->calls.clear();
    game().showPayPackageLayer(6, 0);
    engine::Node* gift = scene_->getChildByName("rechargeGift");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getLocalZOrder(), 100);
}

TEST_F(PayFlowTest, PendingActionsResumeAfterBuyAndCancel) {
    struct Case {
        int action;
        bool bought;
        std::vector<std::string> calls;
        int actionAfter;
        int reviveStage;
    };
    // Action 0 does nothing, 1 retries the three open selection screens and 3 opens the store, in
    // the same way after a purchase and after a cancel. A cancelled action 2 stays pending and
    // moves the revive offer to stage 1.
    const Case cases[] = {
        {0, true, {}, 0, 0},
        {0, false, {}, 0, 0},
        {1, true, {"dungeon", "tower", "godFight"}, 0, 0},
        {1, false, {"dungeon", "tower", "godFight"}, 0, 0},
        {2, false, {}, 2, 1},
        {3, true, {"store"}, 0, 0},
        {3, false, {"store"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + (c.bought ? " bought" : " cancelled"));
        // A new set of fakes for each case, so its call list starts empty; the retry callbacks
        // below write to the same list, which makes their order part of the check.
        FakeScreens screens;
        std::vector<std::string>& calls = screens.calls;
        engine::RefPtr<engine::Node> open = engine::Node::create();
        screenTable().dungeonSelectRetry.open(open.get(), [&] { calls.push_back("dungeon"); });
        screenTable().demonTowerRetry.open(open.get(), [&] { calls.push_back("tower"); });
        screenTable().godFightRetry.open(open.get(), [&] { calls.push_back("godFight"); });
        game().setPendingAction(c.action);
        // Reset for each case, so that a stage of 1 can only come from the call under test.
        game().setReviveOfferStage(0);
        if (c.bought) game().resumePendingActionAfterBuy();
        else game().resumePendingActionAfterCancel();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(game().getPendingAction(), c.actionAfter);
        EXPECT_EQ(game().getReviveOfferStage(), c.reviveStage);
    }
    // Closed screens are not retried.
    FakeScreens none;
    game().setPendingAction(1);
    game().resumePendingActionAfterCancel();
    EXPECT_TRUE(none.calls.empty());
}

// Pending action 4 goes on to the game: hero selection or the save slots.
// (A new game with a fixed role starts the hero's skills, which are not
// built yet.)
TEST_F(PayFlowTest, PendingActionFourGoesOnToTheGame) {
    struct Case {
        bool saved;
        int fixedRole;
        int state;
    };
    // An empty hook takes the place of the one for storing the hero's state while states change;
    // it is removed at the end.
    GameStateManager::setStoreHeroStateHook([] {});
    // The case without a save has to come first: the later ones write role data to the same
    // database, and nothing removes it again. The last case shows that with a save the fixed role
    // makes no difference.
    for (const Case& c : {Case{false, 100, GameStateManager::kHeroSelect}, Case{true, 100, GameStateManager::kSaveSlots},
                          Case{true, 1, GameStateManager::kSaveSlots}}) {
        SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.fixedRole));
        if (c.saved) ASSERT_TRUE(StorageManager::instance().saveRoleData());
        std::vector<int> made;
        // Level loading is included although no case expects it, so a wrong turn there is recorded
        // as well.
        for (int state : {int(GameStateManager::kHeroSelect), int(GameStateManager::kLevelLoading),
                          int(GameStateManager::kSaveSlots)})
            GameStateManager::setCreator(state, [&made, state] {
                // Records the state and returns an empty scene, so none of the real scenes has to
                // be built.
                made.push_back(state);
                return engine::Scene::create();
            });
        game().setFixedHeroRole(c.fixedRole);
        game().setPendingAction(4);
        game().resumePendingActionAfterBuy();
        // Exactly one scene may be created, so passing through another recorded state on the way
        // would fail.
        EXPECT_EQ(made, std::vector<int>{c.state});
        EXPECT_EQ(game().getPendingAction(), 0);
        // The creators refer to made, which ends with this round, so they are cleared before the
        // next one.
        for (int state : {int(GameStateManager::kHeroSelect), int(GameStateManager::kLevelLoading),
                          int(GameStateManager::kSaveSlots)})
            GameStateManager::setCreator(state, nullptr);
    }
    GameStateManager::setStoreHeroStateHook(nullptr);
}

}  // namespace
}  // namespace tw::uitest
