// Purchases granted and committed while the game is killed at random
// moments: the save never holds goods without the purchase record and
// money that paid for them, nor a record without its goods.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Pay/PayTestData.h"
#include "tests/support/Files.h"
#include "tests/support/KillRounds.h"
#include "tests/support/KilledDatabases.h"

namespace {

using tw::BaseGood;
using tw::GameManager;
using tw::GoodsManager;
using tw::IntCode;
using tw::KVStorage2D;
using tw::PayManager;
using tw::test::GoodsTestData;
using PayCrashTest = tw::test::GoodsGameTest;

// Purchase n has bought the discount pack n times: 5n stones, 2n yuan paid
// (hero value 10) and 100 + 3n copper (each purchase also pays the hero 3
// copper through its success callback).
constexpr int kStones = 5, kYuan = 2, kCopper = 3;

int payEntry(const KVStorage2D::Row& row, uint32_t key) {
    int32_t value = -1;
    auto found = row.find(IntCode::encode(key));
    if (found == row.end() || !IntCode::decode(found->second, value)) return -1;
    return value;
}

// The number of purchases the save holds; -1 none, -2 when goods, money and
// record disagree.
int readPurchases(const std::shared_ptr<tw::SQLite>& db) {
    auto rows = [&](const std::string& name) {
        KVStorage2D kv(db, name);
        kv.load();
        return kv.rows();
    };
    const auto role = rows("roleData");
    auto slot = role.find(IntCode::encode(0u));
    if (slot == role.end()) return -1;
    const int paid = payEntry(slot->second, GameManager::kPaidTotal);
    const int copper = payEntry(slot->second, GameManager::kCopper);
    if (paid < 0 || paid % kYuan != 0) return -2;
    const int n = paid / kYuan;
    if (copper != 100 + kCopper * n) return -2;
    int stones = 0;
    for (const char* section : {"packageData0", "noLSData0"})
        for (const auto& [key, row] : rows(section))
            if (payEntry(row, BaseGood::kId) == GoodsTestData::kStone) stones += payEntry(row, BaseGood::kCount);
    return stones == kStones * n ? n : -2;
}

TEST_F(PayCrashTest, AKilledPurchaseLeavesGoodsAndTheirRecordTogether) {
    GoodsTestData::load(tw::test::PayTestData::tables());
    GoodsManager::instance().loadPayTables(0);
    std::string error;
    ASSERT_TRUE(tw::GamePay::instance().initFromText(tw::test::PayTestData::keys(), error)) << error;
    // No boxes in this test: the gained-goods message shows nowhere.
    tw::setGainedGoodsMessage(nullptr);
    game().setHeroInfo(GameManager::kSlot, 0);
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    const testsupport::KillRounds::Summary summary = testsupport::KillRounds::run(
        20261218, path,
        [&](int round, int fd) {
            auto db = testsupport::openWriterDatabase(path, pass, round);
            const int state = readPurchases(db);
            if (state < -1) _exit(4);
            tw::StorageManager::instance().setDatabase(db);
            // The game as the save left it.
            const int bought = state < 0 ? 0 : state;
            GoodsManager::instance().clearAllGoods(false);
            if (bought > 0) {
                auto stones = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kStone);
                stones->setProperty(BaseGood::kCount, kStones * bought);
                GoodsManager::instance().addGoodToPackage(stones, true);
            }
            game().setHeroInfo(GameManager::kPaidTotal, kYuan * bought);
            game().setHeroInfo(GameManager::kCopper, 100 + kCopper * bought);
            testsupport::KillRounds::report(fd, testsupport::KillRounds::kSaving);
            PayManager& pay = PayManager::instance();
            for (int n = bought + 1;; ++n) {
                pay.setCurPackageIndex(1);
                pay.setSuccessCallback([] { GameManager::instance().changeHeroInfo(GameManager::kCopper, kCopper, false); });
                if (!pay.bindPurchase("YouHuiLiBao")) _exit(5);
                pay.onStoreAnswer(pay.purchase()->id, tw::SimulatedStore::Answer::kSuccess);
                if (pay.isPaying()) _exit(6);
                testsupport::KillRounds::report(fd, n);
            }
        },
        [&](int round) {
            auto db = testsupport::openKilledDatabase(path, pass, round);
            const int state = readPurchases(db);
            EXPECT_NE(state, -2) << "round " << round << ": goods and their purchase record disagree";
            return state;
        });
    EXPECT_GE(summary.rounds, testsupport::KillRounds::roundsToRun());
    std::printf("purchase crash rounds: %d, last purchase %d, rounds with a journal left: %d, cycle %.1f ms\n",
                summary.rounds, summary.committed, summary.hotJournals, summary.meanCycleMs);
}

}  // namespace
