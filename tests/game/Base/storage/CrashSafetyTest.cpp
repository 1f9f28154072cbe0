#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "game/Base/TestSupport.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"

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

std::string integrity(SQLite& db) {
    std::string result;
    db.execute("PRAGMA integrity_check;", [&](int, int, const char* b, unsigned long n) { result.append(b, n); });
    return result;
}

// Odd rounds run without syncs (journal records then count by checksum, a
// different replay path) and with a cache so small that pages spill into the
// database before the commit.
[[noreturn]] void saverChild(const std::string& path, const std::string& pass, int writeFd, bool oddRound) {
    auto db = std::make_shared<SQLite>();
    if (db->open(path, pass) != SQLITE_OK) _exit(3);
    if (oddRound) {
        db->execute("PRAGMA cache_size=2;");
        db->execute("PRAGMA synchronous=OFF;");
    }
    int state = readState(db);
    if (state < -1) _exit(4);
    for (int n = state + 1;; ++n) {
        if (!writeState(db, n)) _exit(5);
        if (write(writeFd, &n, sizeof n) != sizeof n) _exit(6);
    }
}

TEST(CrashSafety, KilledSaverLeavesTheLastOrTheNextCommittedState) {
    const std::string pass = tw::test::testKeys().passphrase;
    tw::test::TempDir dir;
    const std::string path = dir.file("archives.bin");
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int committed = -1;  // the state the parent last saw in the file
    int hotJournals = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saverChild(path, pass, fds[1], round % 2 == 1);
        }
        close(fds[1]);
        usleep(useconds_t(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": saver stopped by itself with " << WEXITSTATUS(status) << " sig " << WTERMSIG(status);
        int reported = committed;
        int n;
        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);
        if (std::filesystem::exists(path + "-journal") && std::filesystem::file_size(path + "-journal") > 0) {
            ++hotJournals;
        }

        auto db = std::make_shared<SQLite>();
        ASSERT_EQ(db->open(path, pass), SQLITE_OK) << "round " << round << ": " << db->errorMessage();
        ASSERT_EQ(integrity(*db), "ok") << "round " << round;
        int state = readState(db);
        ASSERT_NE(state, -2) << "round " << round << ": a mix of two states";
        // The reported state, or the one after it when its commit landed
        // before the report did.
        ASSERT_TRUE(state == reported || state == reported + 1)
            << "round " << round << ": found " << state << ", last reported " << reported;
        committed = state;
    }
    EXPECT_GT(committed, 0);
    EXPECT_GT(hotJournals, 0) << "no kill landed inside a transaction";
    std::printf("crash rounds: 200, final state %d, rounds with a journal left: %d\n", committed, hotJournals);
}

}  // namespace
