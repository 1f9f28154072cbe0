// A saver process killed at random moments while it makes full saves, or
// the program's exit saves (the full save with the skills): the slot must
// always read back as one whole save, never a mix of two.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/game/Game/Storage/SaveOwnersFake.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/KillRounds.h"
#include "tests/support/KilledDatabases.h"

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
    owners.skillList.clear();
    for (int32_t id = 1; id <= 3; ++id) owners.skillList.push_back({id, n, n, n});
}

enum class Save { kFull, kAtExit };

// The one save the slot holds; -1 when none, -2 when the sections disagree
// (the skills too, for the exit save).
int readState(const std::shared_ptr<SQLite>& db, Save save) {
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
    if (save == Save::kAtExit) {
        const auto skills = table(KVStorage2D::slotTableName(StorageManager::kSkillData, 0, StorageManager::kMaxSlot).c_str());
        if (skills.size() != 3) return -2;
        for (const auto& row : skills)
            for (const auto& entry : row.second)
                if (!same(entry.second)) return -2;
    }
    return n;
}

[[noreturn]] void saverChild(const std::string& path, const std::string& pass, int writeFd, int round, Save save) {
    auto db = testsupport::openWriterDatabase(path, pass, round);
    const int state = readState(db, save);
    if (state < -1) _exit(4);
    tw::test::SaveOwnersFake owners;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    storage.setOwners(&owners);
    testsupport::KillRounds::report(writeFd, testsupport::KillRounds::kSaving);
    for (int n = state + 1;; ++n) {
        setState(owners, n);
        if (!(save == Save::kFull ? storage.saveAll() : storage.saveAtExit())) _exit(5);
        testsupport::KillRounds::report(writeFd, n);
    }
}

// Rounds of one kind of save; `seed` draws the kill moments.
void killRounds(Save save, uint32_t seed, const char* name) {
    tw::GameLifetime::shutdown();
    tw::test::SmallGameData::load();  // the variables and missions the saver inherits
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    const testsupport::KillRounds::Summary summary = testsupport::KillRounds::run(
        seed, path, [&](int round, int fd) { saverChild(path, pass, fd, round, save); },
        [&](int round) {
            auto db = testsupport::openKilledDatabase(path, pass, round);
            const int state = readState(db, save);
            EXPECT_NE(state, -2) << "round " << round << ": the slot mixes two saves";
            return state;
        });
    std::printf("%s crash rounds: %d, last save %d, rounds with a journal left: %d, save cycle %.1f ms\n", name,
                summary.rounds, summary.committed, summary.hotJournals, summary.meanCycleMs);
    tw::GameLifetime::shutdown();
}

TEST(FullSaveCrashSafety, AKilledFullSaveLeavesTheLastOrThePreviousSave) {
    killRounds(Save::kFull, 20240717, "full-save");
}

TEST(FullSaveCrashSafety, AKilledExitSaveLeavesTheLastOrThePreviousSaveSkillsIncluded) {
    killRounds(Save::kAtExit, 20261225, "exit-save");
}

}  // namespace
