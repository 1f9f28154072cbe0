#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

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
[[noreturn]] void saverChild(const std::string& path, const std::string& pass, int writeFd, int round,
                             bool guarded = false) {
    auto db = testsupport::openWriterDatabase(path, pass, round, guarded);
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

namespace fs = std::filesystem;

// What a kill, a disk or a hand can do to the journal of an interrupted
// write, applied to a copy of the folder the kill left.
struct JournalDamage {
    enum Kind { kFlip, kRemove, kCut } kind;
    uintmax_t at;  // the bit flipped, or the length the journal is cut to
};

std::string describe(const JournalDamage& d) {
    if (d.kind == JournalDamage::kRemove) return "journal removed";
    return (d.kind == JournalDamage::kFlip ? "bit flipped: " : "cut to ") + std::to_string(d.at);
}

// A seeded sample for one round: flips in the header sector (counts, nonce,
// sizes) and anywhere, the journal removed, and cut at two lengths.
std::vector<JournalDamage> damagesFor(uintmax_t journalBytes, std::mt19937& rng) {
    std::vector<JournalDamage> out{{JournalDamage::kRemove, 0}};
    std::uniform_int_distribution<uintmax_t> header(0, std::min<uintmax_t>(journalBytes, 512) * 8 - 1);
    std::uniform_int_distribution<uintmax_t> anywhere(0, journalBytes * 8 - 1);
    std::uniform_int_distribution<uintmax_t> length(0, journalBytes - 1);
    for (int i = 0; i < 3; ++i) out.push_back({JournalDamage::kFlip, header(rng)});
    for (int i = 0; i < 6; ++i) out.push_back({JournalDamage::kFlip, anywhere(rng)});
    for (int i = 0; i < 2; ++i) out.push_back({JournalDamage::kCut, length(rng)});
    return out;
}

void damage(const std::string& journal, const JournalDamage& d) {
    if (d.kind == JournalDamage::kRemove) {
        fs::remove(journal);
    } else if (d.kind == JournalDamage::kCut) {
        fs::resize_file(journal, d.at);
    } else {
        std::FILE* f = std::fopen(journal.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, long(d.at / 8), SEEK_SET);
        const int byte = std::fgetc(f);
        std::fseek(f, long(d.at / 8), SEEK_SET);
        std::fputc(byte ^ (1 << (d.at % 8)), f);
        std::fclose(f);
    }
}

}  // namespace

// A kill inside a commit leaves a journal. However that journal is damaged
// afterwards (a bit flipped, removed, cut), the save opens as the one state
// the undamaged journal gives back: the copy kept before the write is put
// back and the journal is never replayed. Unguarded, some flips replay a
// garbled page (the save then fails to open) or leave a mix of two states.
TEST(CrashSafety, ADamagedOrMissingJournalOfAKilledSaveGivesTheSaveBeforeIt) {
    const std::string pass = testsupport::testKeys().passphrase;
    testsupport::TempDir dir;
    const std::string path = dir / "archives.bin";
    std::mt19937 rng(20261226);
    int damaged = 0;
    const testsupport::KillRounds::Summary summary = testsupport::KillRounds::run(
        20261225, path, [&](int round, int fd) { saverChild(path, pass, fd, round, true); },
        [&](int round) {
            const std::string journal = path + "-journal";
            std::error_code ec;
            std::vector<std::pair<JournalDamage, int>> found;
            if (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0) {
                for (const JournalDamage& d : damagesFor(fs::file_size(journal), rng)) {
                    testsupport::TempDir scratch;
                    for (const char* suffix : {"", "-journal", ".before-save"})
                        if (fs::exists(path + suffix, ec)) fs::copy_file(path + suffix, scratch / ("archives.bin" + std::string(suffix)));
                    damage(scratch / "archives.bin-journal", d);
                    auto db = testsupport::openKilledDatabase(scratch / "archives.bin", pass, round, true);
                    EXPECT_TRUE(db->wentBack()) << "round " << round << ", " << describe(d);
                    found.emplace_back(d, readState(db));
                    ++damaged;
                    if (::testing::Test::HasFailure()) return -2;
                }
            }
            auto db = testsupport::openKilledDatabase(path, pass, round, true);
            const int state = readState(db);
            EXPECT_NE(state, -2) << "round " << round << ": a mix of two states";
            EXPECT_FALSE(fs::exists(path + ".before-save", ec)) << "round " << round;
            for (const auto& [d, other] : found)
                EXPECT_EQ(other, state) << "round " << round << ", " << describe(d);
            return state;
        });
    std::printf("crash rounds: %d, damaged journals opened: %d, rounds with a journal left: %d\n", summary.rounds,
                damaged, summary.hotJournals);
    EXPECT_GT(damaged, 0);
}
