#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/KillRounds.h"
#include "tests/support/KilledDatabases.h"

namespace {

using tw::IntCode;
using tw::KVStorage2D;
using tw::SQLite;

constexpr int kRows = 8;
constexpr int kEntries = 20;
constexpr unsigned kOddRow = 100;  // present exactly in the odd states

// State n: every entry starts with IntCode(n); rows are long enough to span
// several pages; one row exists only in odd states (deletes get exercised).
bool writeState(const std::shared_ptr<SQLite>& db, int n) {
    KVStorage2D kv(db, "Role");
    kv.load();
    kv.clear();
    for (unsigned r = 0; r < kRows; ++r) {
        for (unsigned k = 0; k < kEntries; ++k) {
            kv.set(r, k, IntCode::encode(uint32_t(n)) + std::string(40 + (r * 37 + k * 11 + n) % 160, char('a' + r)));
        }
    }
    if (n % 2) kv.set(kOddRow, 0, IntCode::encode(uint32_t(n)));
    return kv.save();
}

// The one state the table holds; -1 when empty, -2 when it is a mix.
int readState(const std::shared_ptr<SQLite>& db) {
    KVStorage2D kv(db, "Role");
    kv.load();
    if (kv.rows().empty()) return -1;
    int state = -3;
    for (unsigned r = 0; r < kRows; ++r) {
        for (unsigned k = 0; k < kEntries; ++k) {
            int32_t v;
            if (!kv.getInt(r, k, v)) return -2;
            if (state == -3) state = v;
            if (v != state) return -2;
        }
    }
    if (kv.hasRow(kOddRow) != (state % 2 == 1)) return -2;
    if (kv.rows().size() != size_t(kRows) + (state % 2)) return -2;
    return state;
}

// After each commit the saver reports the state it committed.
[[noreturn]] void saverChild(const std::string& path, const std::string& pass, int writeFd, int round) {
    auto db = testsupport::openWriterDatabase(path, pass, round);
    int state = readState(db);
    if (state < -1) _exit(4);
    testsupport::KillRounds::report(writeFd, testsupport::KillRounds::kSaving);
    for (int n = state + 1;; ++n) {
        if (!writeState(db, n)) _exit(5);
        testsupport::KillRounds::report(writeFd, n);
    }
}

TEST(CrashSafety, KilledSaverLeavesTheLastOrTheNextCommittedState) {
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    const testsupport::KillRounds::Summary summary = testsupport::KillRounds::run(
        20240611, path, [&](int round, int fd) { saverChild(path, pass, fd, round); },
        [&](int round) {
            auto db = testsupport::openKilledDatabase(path, pass, round);
            const int state = readState(db);
            EXPECT_NE(state, -2) << "round " << round << ": a mix of two states";
            return state;
        });
    std::printf("crash rounds: %d, final state %d, rounds with a journal left: %d, commit cycle %.1f ms\n",
                summary.rounds, summary.committed, summary.hotJournals, summary.meanCycleMs);
}

}  // namespace
