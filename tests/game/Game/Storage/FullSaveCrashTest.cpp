// A saver process killed at random moments while it makes full saves: the
// slot must always read back as one whole save, never a mix of two.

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

#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/game/Game/Storage/SaveOwnersFake.h"
#include "game/Game/Storage/StorageManager.h"

namespace {

using tw::KVStorage2D;
using tw::SQLite;
using tw::StorageManager;

// Save n of slot 0: every value of every section says n, and the goods
// sections hold a number of rows that changes with n (so rows come and go).
void setState(tw::test::SaveOwnersFake& owners, int n) {
    owners.hero.clear();
    for (int key = 1; key < 32; ++key) owners.hero[key] = n;
    owners.hero[0] = 0;
    owners.packages.clear();
    for (unsigned r = 0; r <= unsigned(n % 3); ++r) owners.packages[(r << 12) | r] = {{1, 1}, {4, n}};
    owners.limited = {{StorageManager::kLimitedCountRow, {{0, n}}}, {1u << 12, {{1, 1}, {4, n}}}};
    owners.unlimited.clear();
    for (unsigned r = 0; r <= unsigned(n % 2); ++r) owners.unlimited[r] = {{1, 1}, {4, n}};
    tw::GameDataManager& data = tw::GameDataManager::instance();
    for (int i = 0; i < data.getSystemVariateCount(); ++i) data.setSystemVariateValue(i, n);
    for (int id : tw::MissionManager::instance().getMissionIDs())
        tw::MissionManager::instance().setMissionCompleteTypeByID(id, n, false);
}

// The one save the slot holds; -1 when none, -2 when the sections disagree.
int readState(const std::shared_ptr<SQLite>& db) {
    auto table = [&](const char* name) {
        KVStorage2D kv(db, name);
        kv.load();
        return tw::test::SaveOwnersFake::read(kv);
    };
    const auto role = table("roleData");
    if (role.empty()) return -1;
    int n = -3;
    auto same = [&](int v) {
        if (n == -3) n = v;
        return v == n;
    };
    for (const auto& [key, value] : role.at(0))
        if (key != 0 && !same(value)) return -2;
    const auto packages = table("packageData0");
    if (packages.size() != size_t(n % 3 + 1)) return -2;
    for (const auto& row : packages)
        if (!same(row.second.at(4))) return -2;
    const auto common = table("CommonGameData0");
    if (common.size() != 2) return -2;
    for (const auto& row : common)
        for (const auto& entry : row.second)
            if (!same(entry.second)) return -2;
    const auto limited = table("lSData");
    if (limited.size() != 2 || !same(limited.at(StorageManager::kLimitedCountRow).at(0)) ||
        !same(limited.at(1u << 12).at(4)))
        return -2;
    const auto unlimited = table("noLSData0");
    if (unlimited.size() != size_t(n % 2 + 1)) return -2;
    for (const auto& row : unlimited)
        if (!same(row.second.at(4))) return -2;
    return n;
}

std::string integrity(SQLite& db) {
    std::string result;
    db.execute("PRAGMA integrity_check;", [&](int, int, const char* b, unsigned long n) { result.append(b, n); });
    return result;
}

// Sent once the saver's database is open, right before its first save: the
// handshake after which the parent draws the kill moment.
constexpr int kSaving = -100;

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
    const int state = readState(db);
    if (state < -1) _exit(4);
    tw::test::SaveOwnersFake owners;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    storage.setOwners(&owners);
    report(kSaving);
    for (int n = state + 1;; ++n) {
        setState(owners, n);
        if (!storage.saveAll()) _exit(5);
        report(n);
    }
}

struct Saver {
    pid_t pid = -1;
    int fd = -1;
    ~Saver() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
    // The next report; false at the end or when none comes for a long time
    // (a stuck saver fails the test rather than hanging it).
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

// The kill moment is drawn after the handshake, in units of the saver's own
// full-save cycle: a random part of one cycle, and in every fourth round
// after its first save, so that saves advance on any machine.
TEST(FullSaveCrashSafety, AKilledFullSaveLeavesTheLastOrThePreviousSave) {
    using Clock = std::chrono::steady_clock;
    tw::GameLifetime::shutdown();
    tw::test::SmallGameData::load();  // the variables and missions the saver inherits
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = (dir / "archives.bin");
    const int rounds = roundsToRun();
    std::mt19937 rng(20240717);
    std::uniform_real_distribution<double> phase(0.0, 1.0);

    int committed = -1;
    int hotJournals = 0;
    Clock::duration cycle{};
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
        for (int saves = round % 4 == 1 ? 1 : 0; saves > 0; --saves) {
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
        if (std::filesystem::exists(path + "-journal") && std::filesystem::file_size(path + "-journal") > 0)
            ++hotJournals;

        auto db = std::make_shared<SQLite>();
        ASSERT_EQ(db->open(path, pass), SQLITE_OK) << "round " << round << ": " << db->errorMessage();
        ASSERT_EQ(integrity(*db), "ok") << "round " << round;
        const int state = readState(db);
        ASSERT_NE(state, -2) << "round " << round << ": the slot mixes two saves";
        ASSERT_TRUE(state == reported || state == reported + 1)
            << "round " << round << ": found save " << state << ", last reported " << reported;
        committed = state;
    }
    if (rounds >= 6) EXPECT_GT(committed, 0);
    if (rounds >= 50) EXPECT_GT(hotJournals, 0) << "no kill landed inside a save";
    const double meanCycleMs = cycles ? std::chrono::duration<double, std::milli>(cycleSum).count() / cycles : 0.0;
    std::printf("full-save crash rounds: %d, last save %d, rounds with a journal left: %d, save cycle %.1f ms\n",
                rounds, committed, hotJournals, meanCycleMs);
    tw::GameLifetime::shutdown();
}

}  // namespace
