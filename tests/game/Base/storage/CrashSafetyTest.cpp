#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"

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

// Sent by the saver once its database is open, right before its first save:
// the handshake after which the parent draws the kill moment.
constexpr int kSaving = -100;

// Odd rounds run without syncs (journal records then count by checksum, a
// different replay path) and with a cache so small that pages spill into the
// database before the commit. After each commit the saver reports the state
// it committed.
[[noreturn]] void saverChild(const std::string& path, const std::string& pass, int writeFd, bool oddRound) {
    auto report = [writeFd](int n) {
        if (write(writeFd, &n, sizeof n) != sizeof n) _exit(6);
    };
    auto db = std::make_shared<SQLite>();
    if (db->open(path, pass) != SQLITE_OK) _exit(3);
    if (oddRound) {
        db->execute("PRAGMA cache_size=2;");
        db->execute("PRAGMA synchronous=OFF;");
    }
    int state = readState(db);
    if (state < -1) _exit(4);
    report(kSaving);
    for (int n = state + 1;; ++n) {
        if (!writeState(db, n)) _exit(5);
        report(n);
    }
}

// The saver process of one round; killed and reaped however the round ends.
struct Saver {
    pid_t pid = -1;
    int fd = -1;  // the read end of its reports
    ~Saver() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
    // The next report; false at the end of the reports or when none comes
    // for a long time (a stuck saver fails the test rather than hanging it).
    bool next(int& n) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 120000) != 1) return false;
        return read(fd, &n, sizeof n) == sizeof n;
    }
};

int roundsToRun() {
    const char* rounds = std::getenv("VANTOR_CRASH_ROUNDS");
    return rounds && *rounds ? std::max(1, std::atoi(rounds)) : 200;
}

// The kill moment is drawn only after the saver says it is saving, and then
// in units of its own commit time: a random part of one commit cycle (as last
// measured) after the handshake, or in every fourth round after its first
// commit, so that states advance whatever the machine's speed. Every kill
// lands inside a save or between two, on a fast machine or a loaded one.
TEST(CrashSafety, KilledSaverLeavesTheLastOrTheNextCommittedState) {
    using Clock = std::chrono::steady_clock;
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    const int rounds = roundsToRun();
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> phase(0.0, 1.0);

    int committed = -1;  // the state the parent last saw in the file
    int hotJournals = 0;
    Clock::duration cycle{};  // the saver's last measured time from one report to the next
    Clock::duration cycleSum{};
    int cycles = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        Saver saver;
        saver.pid = fork();
        ASSERT_GE(saver.pid, 0);
        if (saver.pid == 0) {
            close(fds[0]);
            saverChild(path, pass, fds[1], round % 2 == 1);
        }
        close(fds[1]);
        saver.fd = fds[0];

        int n = 0;
        ASSERT_TRUE(saver.next(n) && n == kSaving) << "round " << round << ": the saver did not start";
        int reported = committed;
        Clock::time_point last = Clock::now();
        for (int commits = round % 4 == 1 ? 1 : 0; commits > 0; --commits) {
            ASSERT_TRUE(saver.next(n)) << "round " << round << ": the saver stopped reporting";
            reported = n;
            const Clock::time_point now = Clock::now();
            cycle = now - last;
            last = now;
            cycleSum += cycle;
            ++cycles;
        }
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(cycle * phase(rng)));
        kill(saver.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver.pid, &status, 0), saver.pid);
        saver.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": saver stopped by itself with " << WEXITSTATUS(status);
        while (saver.next(n)) reported = n;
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
    if (rounds >= 6) {
        EXPECT_GT(committed, 0);  // rounds 1 and 5 each commit at least once
    }
    if (rounds >= 50) {
        // Likely with a few dozen rounds, all but certain with the default 200.
        EXPECT_GT(hotJournals, 0) << "no kill landed inside a transaction";
    }
    const double meanCycleMs = cycles ? std::chrono::duration<double, std::milli>(cycleSum).count() / cycles : 0.0;
    std::printf("crash rounds: %d, final state %d, rounds with a journal left: %d, commit cycle %.1f ms\n", rounds,
                committed, hotJournals, meanCycleMs);
}

}  // namespace
