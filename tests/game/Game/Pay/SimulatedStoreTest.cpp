// The simulated store: its modes, the sheet it asks on, the back key,
// answers that come once, and restoring from its ledger.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/2d/MenuItem.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/Pay/SimulatedStore.h"
#include "game/Game/Pay/StoreLedger.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tools/datafmt/PayFormats.h"

namespace tw::uitest {
namespace {

TEST(SimulatedStoreModes, ModesAreParsedAndABadOneIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        SimulatedStore::Mode mode;
        int frames;
    };
    const Case cases[] = {
        {"ask", true, SimulatedStore::Mode::kAsk, 0},
        {"approve", true, SimulatedStore::Mode::kApprove, 0},
        {"decline", true, SimulatedStore::Mode::kDecline, 0},
        {"fail", true, SimulatedStore::Mode::kFail, 0},
        {"delay:0", true, SimulatedStore::Mode::kDelay, 0},
        {"delay:1000000", true, SimulatedStore::Mode::kDelay, 1000000},
        {"delay:1000001", false, SimulatedStore::Mode::kDecline, 0},
        {"delay:", false, SimulatedStore::Mode::kDecline, 0},
        {"delay:-1", false, SimulatedStore::Mode::kDecline, 0},
        {"delay:3x", false, SimulatedStore::Mode::kDecline, 0},
        {"Approve", false, SimulatedStore::Mode::kDecline, 0},
        {"", false, SimulatedStore::Mode::kDecline, 0},
    };
    for (const Case& c : cases) {
        SimulatedStore::Setting s;
        std::string error;
        EXPECT_EQ(SimulatedStore::parseMode(c.text, s, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s, (SimulatedStore::Setting{c.mode, c.frames})) << c.text;
            EXPECT_EQ(SimulatedStore::modeName(s), c.text);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// The sheet's two buttons (tag 1 approve, tag 0 decline).
engine::Node* sheetButton(int tag) {
    auto* sheet = dynamic_cast<PopupLayer*>(SimulatedStore::instance().sheet());
    if (!sheet) return nullptr;
    for (engine::MenuItemImage* item : sheet->getMenuItems())
        if (item->getTag() == tag) return item;
    return nullptr;
}

TEST_F(PayFlowTest, AskModeApprovesOnlyWhenThePlayerSaysSo) {
    setStore("ask");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(kTimeout - 4);
    EXPECT_TRUE(pay().isPaying()) << "the store never approves on its own";
    ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
    EXPECT_EQ(SimulatedStore::instance().sheet()->getParent(), boxes_.get());
    EXPECT_EQ(SimulatedStore::instance().sheet()->getLocalZOrder(), SimulatedStore::kSheetZ);
    engine::Node* approve = sheetButton(1);
    ASSERT_NE(approve, nullptr);
    tap(middleOf(approve));
    frames(5);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(SimulatedStore::instance().sheet(), nullptr);
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5);
}

TEST_F(PayFlowTest, AskModeTheBackKeyAndTheDeclineButtonDecline) {
    setStore("ask");
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "decline button");
        ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
        answerConfirmation(true);
        frames(3);
        ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
        if (backKey) {
            key(SDLK_ESCAPE);
        } else {
            ASSERT_NE(sheetButton(0), nullptr);
            tap(middleOf(sheetButton(0)));
        }
        frames(5);
        EXPECT_FALSE(pay().isPaying());
        EXPECT_EQ(SimulatedStore::instance().sheet(), nullptr);
        EXPECT_EQ(results().back(), "购买取消");
        settle();
    }
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 0);
}

// Without a box layer (the save-slot screen) the boxes go on the running
// scene at z 100.
TEST_F(PayFlowTest, WithoutABoxLayerThePurchaseBoxesGoOnTheScene) {
    setStore("ask");
    game().setBoxLayer(nullptr);
    ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
    GUIreminderLayer* box = nullptr;
    for (engine::Node* child : scene_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 100);
    frames(2);
    tap(middleOf(box->getSureButton()));
    frames(2);
    ASSERT_NE(pay().waitPopup(), nullptr);
    EXPECT_EQ(pay().waitPopup()->getParent(), scene_);
    ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
    EXPECT_EQ(SimulatedStore::instance().sheet()->getParent(), scene_);
    EXPECT_EQ(SimulatedStore::instance().sheet()->getLocalZOrder(), 100);
    tap(middleOf(sheetButton(1)));
    frames(5);
    EXPECT_EQ(game().getSaveFileCount(), 3);
}

// The slot unlock: recorded first, saved with the purchase, the open
// save-slot screen refreshed; with "Itunes.include" not "true" one slot at
// a time; a restore gives back what the ledger proves and never more.
TEST_F(PayFlowTest, SlotUnlocksAndRestoresAreIdempotent) {
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error));
    setStore("approve");
    int refreshed = 0;
    engine::RefPtr<engine::Node> slotScreen = engine::Node::create();
    screenTable().slotsBought.open(slotScreen.get(), [&] { ++refreshed; });
    for (int expected : {2, 3, 3}) {
        ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
        answerConfirmation(true);
        frames(5);
        EXPECT_EQ(game().getSaveFileCount(), expected);
    }
    EXPECT_EQ(refreshed, 3);
    std::vector<StoreLedger::Entry> ledger;
    ASSERT_TRUE(StoreLedger::read(dir_ / "store-ledger.txt", ledger, error)) << error;
    EXPECT_EQ(ledger.size(), 3u);

    // A new installation's count: restores bring back two unlocks, twice.
    ASSERT_TRUE(StoreLedger::write(dir_ / "store-ledger.txt", {{"CunDangJieSuo", "p.slots"}}, error));
    game().setSaveFileCount(1);
    for (int round = 0; round < 2; ++round) {
        engine::Node* wait = engine::Node::create();
        scene_->addChild(wait, 100, GamePayImpl::kRestoreWaitTag);
        GamePayImpl::restorePurchases();
        frames(3);
        EXPECT_EQ(game().getSaveFileCount(), 2) << "round " << round;
        EXPECT_EQ(scene_->getChildByTag(GamePayImpl::kRestoreWaitTag), nullptr);
    }
    KVStorage2D count(db_, StorageManager::kSaveFileCount);
    count.load();
    int32_t saved = 0;
    ASSERT_TRUE(count.getInt(0, 0, saved));
    EXPECT_EQ(saved, 2);
}

TEST_F(PayFlowTest, ADamagedOrMissingLedgerRestoresNothing) {
    for (const char* bytes : {"", "not a ledger\n"}) {
        if (*bytes) std::ofstream(dir_ / "store-ledger.txt") << bytes;
        engine::Node* wait = engine::Node::create();
        scene_->addChild(wait, 100, GamePayImpl::kRestoreWaitTag);
        GamePayImpl::restorePurchases();
        frames(3);
        EXPECT_EQ(game().getSaveFileCount(), 1);
        EXPECT_EQ(scene_->getChildByTag(GamePayImpl::kRestoreWaitTag), nullptr) << "removed in every case";
    }
}

}  // namespace
}  // namespace tw::uitest
