// The simulated store: its modes, the sheet it asks on, the back key,
// answers that come once, and restoring from its ledger.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/2d/MenuItem.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/Pay/SimulatedStore.h"
#include "game/Game/Pay/StoreLedger.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/datafmt/PayFormats.h"

namespace tw::uitest {
namespace {

// Accepted texts must survive a round trip: parsed into a setting and named again, they give the
// same text. Refused ones must leave an error message.
TEST(SimulatedStoreModes, ModesAreParsedAndABadOneIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        // Compared only when ok is true, like frames; in the refused rows both are fillers.
        SimulatedStore::Mode mode;
        int frames;
    };
    // The delay limits are tested on both sides: 0 and 1000000 pass, -1 and 1000001 do not. A
    // missing number, trailing characters and a capital letter are refused too.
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
    // The cast gives null both when no sheet is open and when the node is not a PopupLayer, so
    // callers check the result before they tap its middle. Look the button up again for each
    // purchase, since the sheet goes away once it is answered.
    auto* sheet = dynamic_cast<PopupLayer*>(SimulatedStore::instance().sheet());
    if (!sheet) return nullptr;
    for (engine::MenuItemImage* item : sheet->getMenuItems())
        if (item->getTag() == tag) return item;
    return nullptr;
}

// Runs a purchase up to the open sheet, leaves it unanswered, then taps approve. Nothing may be
// granted before that tap.
TEST_F(PayFlowTest, AskModeApprovesOnlyWhenThePlayerSaysSo) {
    setStore("ask");
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    // Stops 4 frames short of kTimeout, so the purchase is still waiting when the sheet is checked
    // and tapped.
    frames(kTimeout - 4);
    EXPECT_TRUE(pay().isPaying()) << "the store never approves on its own";
    ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
    // With a box layer set, the sheet is its child at kSheetZ; the test without one below finds it
    // on the scene at z 100 instead.
    EXPECT_EQ(SimulatedStore::instance().sheet()->getParent(), boxes_.get());
    EXPECT_EQ(SimulatedStore::instance().sheet()->getLocalZOrder(), SimulatedStore::kSheetZ);
    engine::Node* approve = sheetButton(1);
    ASSERT_NE(approve, nullptr);
    tap(middleOf(approve));
    frames(5);
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(SimulatedStore::instance().sheet(), nullptr);
    // Pack 1, the discount pack of the test data, holds 5 stones.
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5);
}

// Both ways of declining must end alike: no sheet, no running purchase, the cancel message as the
// last result and no item.
TEST_F(PayFlowTest, AskModeTheBackKeyAndTheDeclineButtonDecline) {
    setStore("ask");
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "decline button");
        ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
        answerConfirmation(true);
        frames(3);
        ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
        // Stays 0 in the button round, where no listener is added; only the back key round can
        // raise it.
        int heardUnder = 0;
        if (backKey) {
            // The scene under the sheet must not act on the same key.
            auto* under = engine::EventListenerKeyboard::create();
            // The lambda refers to a local of this round, so the listener has to be removed before
            // the round ends.
            under->onKeyReleased = [&heardUnder](engine::EventKeyboard::KeyCode, engine::Event*) { ++heardUnder; };
            // Scene graph priority ties the listener to scene_, which lies under the sheet, so the
            // sheet gets the key first and can stop it there.
            scene_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(under, scene_);
            key(SDLK_ESCAPE);
            scene_->getEventDispatcher()->removeEventListener(under);
        } else {
            ASSERT_NE(sheetButton(0), nullptr);
            tap(middleOf(sheetButton(0)));
        }
        frames(5);
        EXPECT_FALSE(pay().isPaying());
        EXPECT_EQ(SimulatedStore::instance().sheet(), nullptr);
        EXPECT_EQ(results().back(), "购买取消");
        EXPECT_EQ(heardUnder, 0) << "the back key went on past the sheet";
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
    // The confirmation box is found by its type among the scene's children; if there were several,
    // the last one would be taken.
    GUIreminderLayer* box = nullptr;
    for (engine::Node* child : scene_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 100);
    frames(2);
    tap(middleOf(box->getSureButton()));
    frames(2);
    // The wait pop-up comes up after the confirmation, and the sheet with it. Both have to fall
    // back to the scene, like the confirmation box.
    ASSERT_NE(pay().waitPopup(), nullptr);
    EXPECT_EQ(pay().waitPopup()->getParent(), scene_);
    ASSERT_NE(SimulatedStore::instance().sheet(), nullptr);
    EXPECT_EQ(SimulatedStore::instance().sheet()->getParent(), scene_);
    EXPECT_EQ(SimulatedStore::instance().sheet()->getLocalZOrder(), 100);
    tap(middleOf(sheetButton(1)));
    frames(5);
    // One purchase goes straight to 3 slots here, while the next test, with "Itunes.include" set
    // to false, needs two purchases to get there.
    EXPECT_EQ(game().getSaveFileCount(), 3);
}

// The slot unlock: recorded first, saved with the purchase, the open
// save-slot screen refreshed; with "Itunes.include" not "true" one slot at
// a time; a restore gives back what the ledger proves and never more.
TEST_F(PayFlowTest, SlotUnlocksAndRestoresAreIdempotent) {
    std::string error;
    // Loads the keys again with "Itunes.include" false, so each purchase adds one slot.
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error));
    setStore("approve");
    int refreshed = 0;
    // The node is in no scene, so this reference is what keeps it alive while the screen table
    // knows it as open.
    engine::RefPtr<engine::Node> slotScreen = engine::Node::create();
    screenTable().slotsBought.open(slotScreen.get(), [&] { ++refreshed; });
    // The count starts at 1 and stops at 3: the purchases give 2, then 3, and the third changes
    // nothing though it still goes through.
    for (int expected : {2, 3, 3}) {
        ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
        answerConfirmation(true);
        frames(5);
        EXPECT_EQ(game().getSaveFileCount(), expected);
    }
    // The third purchase refreshes the screen and enters the ledger as well, so both counts follow
    // the purchases and not the slots.
    EXPECT_EQ(refreshed, 3);
    std::vector<StoreLedger::Entry> ledger;
    ASSERT_TRUE(StoreLedger::read(dir_ / "store-ledger.txt", ledger, error)) << error;
    EXPECT_EQ(ledger.size(), 3u);

    // A new installation's count: restores bring back two unlocks, twice.
    ASSERT_TRUE(StoreLedger::write(dir_ / "store-ledger.txt", {{"CunDangJieSuo", "p.slots"}}, error));
    // The ledger now proves one unlock, so a restore gives 1 + 1 = 2. The second round starts from
    // 2 and must stay there, which it would not if a restore added to the current count.
    game().setSaveFileCount(1);
    for (int round = 0; round < 2; ++round) {
        // Stands for the waiting box that a restore takes down by its tag when it ends. It is
        // added before the restore starts so that its removal can be seen.
        engine::Node* wait = engine::Node::create();
        scene_->addChild(wait, 100, GamePayImpl::kRestoreWaitTag);
        GamePayImpl::restorePurchases();
        frames(3);
        EXPECT_EQ(game().getSaveFileCount(), 2) << "round " << round;
        EXPECT_EQ(scene_->getChildByTag(GamePayImpl::kRestoreWaitTag), nullptr);
    }
    // Read back from the database through a storage of its own, which shows that the restored
    // count was saved and not just held in memory.
    KVStorage2D count(db_, StorageManager::kSaveFileCount);
    count.load();
    int32_t saved = 0;
    ASSERT_TRUE(count.getInt(0, 0, saved));
    EXPECT_EQ(saved, 2);
}

// The slot count must stay at its starting 1, and the waiting node must go even though nothing was
// restored.
TEST_F(PayFlowTest, ADamagedOrMissingLedgerRestoresNothing) {
    // The empty text stands for a missing file, as nothing is written for it. It has to come
    // first, because the file written in the second round stays in the folder.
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


// ---- open transactions ----

StoreLedger::Contents ledgerNow(const std::string& path) {
    // A missing ledger counts as an empty one. Any other failed read fails the test, but the
    // contents are returned all the same, so the caller goes on with what was read.
    StoreLedger::Contents contents;
    std::string error;
    const StoreLedger::ReadResult read = StoreLedger::readAll(path, contents, error);
    EXPECT_TRUE(read == StoreLedger::ReadResult::kRead || read == StoreLedger::ReadResult::kMissing) << error;
    return contents;
}

// The transactions row 1 of "payForceData" holds.
std::vector<std::string> savedTransactions(const std::shared_ptr<SQLite>& db) {
    // Loads from the database on each call, so it sees what has been saved and not what the game
    // holds in memory.
    KVStorage2D kv(db, StorageManager::kPayForceData);
    kv.load();
    std::vector<std::string> ids;
    // Row keys are stored encoded, so the plain number 1 would not be found. Within the row the
    // transaction ids are the column keys; an absent row gives an empty list.
    auto row = kv.rows().find(IntCode::encode(1u));
    if (row != kv.rows().end())
        for (const auto& [id, value] : row->second) ids.push_back(id);
    return ids;
}

// Checks the order that makes a purchase survive a kill: the ledger holds it as open first, then
// the game grants it, then the save stores the grant with the transaction's id, and only then is
// it closed in the ledger.
TEST_F(PayFlowTest, AnApprovalStaysOpenInTheLedgerUntilTheSaveHoldsItsGrant) {
    setStore("approve");
    const std::string ledger = dir_ / "store-ledger.txt";
    StoreLedger::Contents duringGrant;
    std::vector<std::string> savedDuringGrant;
    // The success callback runs between the grant and the save, the one moment when the
    // transaction is open in the ledger and its id is not yet in the database. Both are copied
    // here and checked after the frames have run.
    pay().setSuccessCallback([&] {
        duringGrant = ledgerNow(ledger);
        savedDuringGrant = savedTransactions(db_);
    });
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5);
    ASSERT_EQ(duringGrant.open.size(), 1u) << "written before the answer reached the game";
    EXPECT_EQ(duringGrant.open[0].payPoint, "YouHuiLiBao");
    // The note carries what a later delivery needs to know: the slot the purchase belongs to and
    // the pack, here the 1 passed to startPurchase.
    EXPECT_EQ(duringGrant.open[0].note, "slot=0 pack=1 mode=0 bag=0 soul=-1");
    EXPECT_TRUE(savedDuringGrant.empty());
    EXPECT_TRUE(ledgerNow(ledger).open.empty()) << "finished once saved";
    // The same id in both places is what lets a later load recognise a purchase that was already
    // granted.
    EXPECT_EQ(savedTransactions(db_), std::vector<std::string>{duringGrant.open[0].id});

    // A decline or a failure leaves nothing open.
    for (const char* mode : {"decline", "fail"}) {
        settle();
        setStore(mode);
        ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
        answerConfirmation(true);
        frames(5);
        EXPECT_TRUE(ledgerNow(ledger).open.empty()) << mode;
    }
    // Still the 5 stones of the approved purchase; the declined and the failed one added none.
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5);
}

// The save refuses: the player is told once, the grant stays in the game
// and its transaction open; the retry every 40 frames saves both once the
// database takes writes again.
TEST_F(PayFlowTest, AFailedSaveTellsThePlayerOnceAndTheRetrySavesTheGrant) {
    setStore("approve");
    // Without a database the save fails, while the ledger, a file of its own, can still be
    // written.
    StorageManager::instance().setDatabase(nullptr);
    ASSERT_TRUE(pay().startPurchase("YouHuiLiBao", 1));
    answerConfirmation(true);
    frames(5);
    const std::string told = "存档失败：无法写入存档\n游戏会再次尝试存档";
    // Counts the message among all results so far, so a second telling by the retry would show as
    // 2.
    auto toldCount = [&] {
        const std::vector<std::string> texts = results();
        return std::count(texts.begin(), texts.end(), told);
    };
    EXPECT_EQ(toldCount(), 1);
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5) << "the game keeps the grant";
    ASSERT_EQ(ledgerNow(dir_ / "store-ledger.txt").open.size(), 1u);
    // Two frames more than the retry interval, so at least one retry has run and failed by the
    // checks below.
    frames(StorageManager::kRetryFrames + 2);
    EXPECT_EQ(toldCount(), 1) << "told once per run of failures";
    EXPECT_EQ(ledgerNow(dir_ / "store-ledger.txt").open.size(), 1u);

    StorageManager::instance().setDatabase(db_);
    // No new purchase is made: the retry alone has to save the grant and close the transaction.
    frames(StorageManager::kRetryFrames + 2);
    EXPECT_TRUE(ledgerNow(dir_ / "store-ledger.txt").open.empty());
    EXPECT_EQ(savedTransactions(db_).size(), 1u);
    EXPECT_FALSE(StorageManager::instance().lastSaveFailed());
    KVStorage2D role(db_, StorageManager::kRoleData);
    role.load();
    int32_t paid = 0;
    ASSERT_TRUE(role.getInt(0, GameManager::kPaidTotal, paid));
    // The pay name's price is 20 tenths, so 2 is added to the paid total, once in spite of the
    // repeated saves.
    EXPECT_EQ(paid, 2);
}

// What a killed game left open is granted at the slot's load, once: an id
// the save holds already is only finished; another slot's waits.
TEST_F(PayFlowTest, AnOpenTransactionIsDeliveredOnceToItsOwnSlot) {
    const std::string ledger = dir_ / "store-ledger.txt";
    // The two differ in id and slot only, so the slot in the note decides which one a load of slot
    // 0 delivers.
    const StoreLedger::Open mine{"00000000000000a1", "YouHuiLiBao", "p.discount", "slot=0 pack=1 mode=0 bag=0 soul=-1"};
    const StoreLedger::Open other{"00000000000000b2", "YouHuiLiBao", "p.discount", "slot=1 pack=1 mode=0 bag=0 soul=-1"};
    std::string error;
    ASSERT_TRUE(StoreLedger::writeAll(ledger, {{}, {mine, other}}, error)) << error;
    // Slot 0 gets its 5 stones and its id is saved; the transaction of slot 1 stays open,
    // untouched.
    pay().deliverOpenTransactions(0);
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5);
    EXPECT_EQ(ledgerNow(ledger).open, std::vector<StoreLedger::Open>{other});
    EXPECT_EQ(savedTransactions(db_), std::vector<std::string>{mine.id});

    // Killed after the save's commit, before the store heard of it.
    ASSERT_TRUE(StoreLedger::writeAll(ledger, {{}, {mine, other}}, error)) << error;
    // The id is already in the save from the first delivery, so this call closes the transaction
    // without granting again.
    pay().deliverOpenTransactions(0);
    EXPECT_EQ(itemCount(test::GoodsTestData::kStone), 5) << "never granted twice";
    EXPECT_EQ(ledgerNow(ledger).open, std::vector<StoreLedger::Open>{other});

    // A slot unlock belongs to no slot: delivered at any load.
    const StoreLedger::Open unlock{"00000000000000c3", "CunDangJieSuo", "p.slots", "slot=-1 pack=0 mode=0 bag=0 soul=-1"};
    ASSERT_TRUE(StoreLedger::writeAll(ledger, {{}, {unlock}}, error)) << error;
    // The check below asks only for a rise, because the keys decide how many slots one unlock
    // gives.
    const int32_t slots = game().getSaveFileCount();
    pay().deliverOpenTransactions(2);
    EXPECT_GT(game().getSaveFileCount(), slots);
    EXPECT_TRUE(ledgerNow(ledger).open.empty());
}

// A ledger line with one bit flipped (a pay point of another name) is not
// taken as a purchase: the ledger is refused, logged with its line, and
// kept aside as any damaged ledger.
TEST_F(PayFlowTest, ALedgerLineWithAFlippedBitIsRefusedAndLogged) {
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error));
    setStore("approve");
    const std::string ledger = dir_ / "store-ledger.txt";
    ASSERT_TRUE(StoreLedger::write(ledger, {{"CunDangJieSuo", "p.slots"}, {"XinShouLiBao", "p.newbie"}}, error));
    std::string flipped = testsupport::readFile(ledger);
    // The changed line still has the form of a valid entry, so only its check can give it away.
    flipped[flipped.find("XinShou")] ^= 0x02;  // 'X' -> 'Z'
    std::ofstream(ledger, std::ios::binary | std::ios::trunc) << flipped;
    // Set up before the purchase, since that is when the ledger is read and the damage logged.
    testsupport::LogCapture log;
    ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(log.linesWith("line 3: damaged (its check does not match)"), 1) << log.text();
    EXPECT_EQ(testsupport::readFile(ledger + ".damaged-1"), flipped);
    EXPECT_EQ(ledgerNow(ledger).entries, (std::vector<StoreLedger::Entry>{{"CunDangJieSuo", "p.slots"}}));
}

// A damaged ledger is kept aside, not cleared, and the player told; a link
// or an unwritable ledger refuses the purchase, which grants nothing.
TEST_F(PayFlowTest, ADamagedLedgerIsKeptAsideAndALinkOrAnUnwritableOneRefusesThePurchase) {
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error));
    setStore("approve");
    const std::string ledger = dir_ / "store-ledger.txt";
    // The last line is cut off in the middle, with neither a tab nor a line end.
    const std::string damaged = "vantor2-store-ledger 1\nCunDangJieSuo\tp.slots\ncut sho";
    std::ofstream(ledger) << damaged;
    ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
    answerConfirmation(true);
    frames(5);
    // The damage does not block this purchase: the count goes from 1 to 2 and the entry goes into
    // a new ledger.
    EXPECT_EQ(game().getSaveFileCount(), 2);
    EXPECT_EQ(testsupport::readFile(ledger + ".damaged-1"), damaged) << "the earlier purchases are kept";
    EXPECT_EQ(ledgerNow(ledger).entries, (std::vector<StoreLedger::Entry>{{"CunDangJieSuo", "p.slots"}}));
    std::vector<std::string> texts = results();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "模拟商店：账本已损坏\n已另存备份并新建账本"), texts.end());

    struct Case {
        const char* what;
        std::string path;
        const char* told;
    };
    const std::string target = dir_ / "elsewhere.txt";
    std::ofstream(target) << "precious";
    // The link leads to a real file with known text, so a write that followed it would show in the
    // last check.
    ASSERT_EQ(::symlink(target.c_str(), (dir_ / "linked.txt").c_str()), 0);
    for (const Case& c : {Case{"a link", dir_ / "linked.txt", "模拟商店：账本不是普通文件\n无法记账"},
                          Case{"no folder", dir_ / "missing/store-ledger.txt", "模拟商店：无法写入账本\n购买未完成"}}) {
        SCOPED_TRACE(c.what);
        frames(125);  // the store's message holds the touches for its 2 s
        SimulatedStore::instance().setLedgerPath(c.path);
        ASSERT_TRUE(pay().startPurchase("CunDangJieSuo"));
        answerConfirmation(true);
        frames(5);
        // Still the 2 from the first purchase: without a record in the ledger there is no grant.
        EXPECT_EQ(game().getSaveFileCount(), 2) << "nothing granted";
        texts = results();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.told), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "无效的计费信息"), texts.end());
    }
    // The store has to refuse the link itself; neither a new ledger nor a backup may touch the
    // file behind it.
    EXPECT_EQ(testsupport::readFile(target), "precious");
}

}  // namespace
}  // namespace tw::uitest
