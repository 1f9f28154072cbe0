// A game saving its goods, killed at random moments: the slot always reads
// back as one whole save, never a mix of two.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/support/Files.h"
#include "tests/support/KillRounds.h"
#include "tests/support/KilledDatabases.h"

namespace {

using tw::BaseGood;
using tw::GameManager;
using tw::GoodsManager;
using tw::IntCode;
using tw::KVStorage2D;
using tw::test::GoodsTestData;
using GoodsSaveCrashTest = tw::test::GoodsGameTest;

// Save n: copper n; n % 3 + 1 rings in the equipment bag; a stack of
// n % 5 + 1 potions in the item bag; the limited storage with 8 or 12 open
// cells and a stack of n % 4 + 1 stones; n % 2 + 1 swords in the unlimited
// storage. Rows come and go from one save to the next.
void setState(int n) {
    // The other counts all follow from n by remainder, and the copper stores n itself, so
    // readState can recompute the whole save from the copper alone.
    GameManager& game = GameManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    game.setHeroInfo(GameManager::kCopper, n);
    // Emptied first: goods left from save n - 1 would add to the counts, and readState derives
    // those from n alone.
    goods.clearAllGoods(true);
    for (int i = 0; i < n % 3 + 1; ++i) goods.addGoodToPackage(tw::createGoodByType(BaseGood::eEquipment, GoodsTestData::kRing), false);
    auto potions = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
    // At most 5, the potion's stack limit in the test data, so the potions stay one stack and one
    // row; readState takes a second row that is no equipment for a mix.
    potions->setProperty(BaseGood::kCount, n % 5 + 1);
    goods.addGoodToPackage(potions, false);
    goods.getLimitedStorage()->setUnlockCellCount(8 + 4 * (n % 2));
    auto stones = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kStone);
    stones->setProperty(BaseGood::kCount, n % 4 + 1);
    goods.addGoodToLimitedStorage(stones);
    for (int i = 0; i < n % 2 + 1; ++i)
        goods.addGoodToNoLimitedStorage(tw::createGoodByType(BaseGood::eEquipment, GoodsTestData::kSword));
}

// Gives -1 both for an absent entry and for one that does not decode. The values readState
// compares with are never negative, so either case fails its checks.
int entry(const KVStorage2D::Row& row, uint32_t key) {
    int32_t value = -1;
    auto found = row.find(IntCode::encode(key));
    if (found == row.end() || !IntCode::decode(found->second, value)) return -1;
    return value;
}

// The one save the slot holds; -1 when none, -2 when the sections disagree.
int readState(const std::shared_ptr<tw::SQLite>& db) {
    // Loads the section anew from the database at each call, so the game's memory plays no part in
    // the answer.
    auto rows = [&](const char* name) {
        KVStorage2D kv(db, name);
        kv.load();
        return kv.rows();
    };
    const auto role = rows("roleData");
    // Row 0 is the slot the test selects with kSlot. Without it nothing was saved yet, which is a
    // valid state and not a mix.
    auto slot = role.find(IntCode::encode(0u));
    if (slot == role.end()) return -1;
    const int n = entry(slot->second, GameManager::kCopper);
    if (n < 0) return -2;
    // -1 stands for no potion row seen so far.
    int rings = 0, potions = -1;
    for (const auto& [key, row] : rows("packageData0")) {
        if (entry(row, BaseGood::kType) == BaseGood::eEquipment) ++rings;
        else if (potions >= 0) return -2;
        else potions = entry(row, BaseGood::kCount);
    }
    // For n = 7: 2 rings, 3 potions, 12 open cells, 4 stones and 2 swords. Sections of saves 6 and
    // 7 together would fail, as 6 asks for 1 ring and 2 potions.
    if (rings != n % 3 + 1 || potions != n % 5 + 1) return -2;
    const auto limited = rows("lSData");
    // One row for the open cell count and one for the stones.
    if (limited.size() != 2) return -2;
    for (const auto& [key, row] : limited) {
        const bool countRow = key == IntCode::encode(tw::StorageManager::kLimitedCountRow);
        if (countRow ? entry(row, 0) != 8 + 4 * (n % 2) : entry(row, BaseGood::kCount) != n % 4 + 1) return -2;
    }
    if (rows("noLSData0").size() != size_t(n % 2 + 1)) return -2;
    return n;
}

TEST_F(GoodsSaveCrashTest, AKilledSaveOfRealGoodsLeavesTheLastOrThePreviousSave) {
    game().setHeroInfo(GameManager::kSlot, 0);
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    const testsupport::KillRounds::Summary summary = testsupport::KillRounds::run(
        20261217, path,
        [&](int round, int fd) {
            auto db = testsupport::openWriterDatabase(path, pass, round);
            // Each round goes on from what the last one left: an empty file gives -1, so the first
            // save is number 0.
            const int state = readState(db);
            // _exit ends the process at once, without destructors or exit handlers; 4 tells a
            // mixed slot from the 5 of a failed save.
            if (state < -1) _exit(4);
            tw::StorageManager::instance().setDatabase(db);
            testsupport::KillRounds::report(fd, testsupport::KillRounds::kSaving);
            // The loop has no end of its own: only a failed save or a kill from outside stops it.
            for (int n = state + 1;; ++n) {
                setState(n);
                if (!tw::StorageManager::instance().saveAll()) _exit(5);
                // Reported only after saveAll succeeds. A kill between the two leaves the file one
                // save ahead of the last number reported.
                testsupport::KillRounds::report(fd, n);
            }
        },
        [&](int round) {
            auto db = testsupport::openKilledDatabase(path, pass, round);
            const int state = readState(db);
            // -1 passes here, since a kill may come before the first save. EXPECT and not ASSERT,
            // because ASSERT cannot return from a lambda that gives a value.
            EXPECT_NE(state, -2) << "round " << round << ": the slot mixes two saves";
            return state;
        });
    EXPECT_GE(summary.rounds, testsupport::KillRounds::roundsToRun());
    std::printf("goods save crash rounds: %d, last save %d, rounds with a journal left: %d, save cycle %.1f ms\n",
                summary.rounds, summary.committed, summary.hotJournals, summary.meanCycleMs);
}

}  // namespace
