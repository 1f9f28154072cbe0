// The real program started on a save folder that a kill, a disk or a hand
// damaged, driven by input to the save slots: what the player sees there,
// and what is left of the save afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Base/file/KeySettings.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

namespace fs = std::filesystem;
using tw::IntCode;
using tw::KVStorage2D;

class SaveFolderRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tw::KeySettings::loadFile(testsupport::builtDataFolder() + "/vantor2.keys", keys_, error, true)) << error;
        ASSERT_TRUE(keys_.applyToCodec());
    }

    std::shared_ptr<tw::SQLite> openSave(const std::string& path) {
        auto db = std::make_shared<tw::SQLite>();
        EXPECT_EQ(db->open(path, keys_.passphrase), SQLITE_OK) << db->errorMessage();
        return db;
    }

    // Slot 0 holds a swordsman of the given level with one good in his bag.
    void writeSlot(const std::string& path, int32_t level) {
        auto db = openSave(path);
        KVStorage2D role(db, "roleData");
        for (int32_t key = 0; key < 32; ++key) role.set(0u, unsigned(key), IntCode::encode(0));
        role.set(0u, 2u, IntCode::encode(uint32_t(level)));
        role.set(0u, 8u, IntCode::encode(1200));
        role.set(0u, 29u, IntCode::encode(345));
        ASSERT_TRUE(role.save());
        KVStorage2D bag(db, "packageData0");
        bag.set(kBagRow, 1u, IntCode::encode(2));
        bag.set(kBagRow, 4u, IntCode::encode(1));
        ASSERT_TRUE(bag.save());
    }

    // Raw rows of a table, read without the game's decoding.
    std::map<std::string, std::string> rowsOf(const std::string& path, const std::string& table) {
        auto db = openSave(path);
        std::map<std::string, std::string> rows;
        std::string key;
        db->execute("SELECT key, value FROM \"" + table + "\";", [&](int, int col, const char* b, unsigned long n) {
            (col == 0 ? key : rows[key]).assign(b ? b : "", b ? n : 0);
        });
        return rows;
    }

    // The program from the main menu to the save slots, with the rest of
    // the script after that. VANTOR_SAVE_FOLDER_OUT=DIR keeps a copy of each prepared folder as
    // DIR/<test name>, to play it by hand (vantor2 --save-dir DIR/...).
    testsupport::ProgramRun play(const std::string& save, const std::string& shots, const std::string& rest) {
        if (const char* out = std::getenv("VANTOR_SAVE_FOLDER_OUT"); out && *out) {
            const fs::path kept = fs::path(out) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
            fs::remove_all(kept);
            fs::create_directories(kept);
            fs::copy(save, kept, fs::copy_options::recursive);
        }
        const std::string script = shots + "/script.txt";
        std::FILE* f = std::fopen(script.c_str(), "w");
        EXPECT_NE(f, nullptr);
        const std::string text = "200 tap 640 440\n+40 shot slots\n" + rest;
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return testsupport::runProgram({testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--seed", "7",
                                        "--data", testsupport::builtDataFolder(), "--save-dir", save, "--input-script", script,
                                        "--shots", shots, "--frames", "400", "--trace-states"},
                                       {"LP_NUM_THREADS=1", "SDL_AUDIODRIVER=dummy"}, {"", 300});
    }

    void expectShot(const std::string& shots, const std::string& shot, const std::string& golden) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testsupport::readPNG(shots + "/" + shot + ".png", w, h, rgba)) << shot;
        ASSERT_EQ(w, 1280);
        EXPECT_TRUE(testsupport::matchesGolden("hostile/" + golden, w / 2, h / 2, testsupport::halveImage(w, h, rgba), 12));
    }

    static constexpr unsigned kBagRow = (1u << 24) | (2u << 12) | 3u;
    static tw::KeySettings keys_;
};

tw::KeySettings SaveFolderRun::keys_;

// One flipped length byte in a bag row: the slot shows as damaged, start is
// refused with the damaged box, and nothing of the slot is written over.
TEST_F(SaveFolderRun, ASlotWithARowThatCannotBeReadShowsDamagedAndIsKept) {
    testsupport::TempDir save, shots;
    const std::string archives = save / "archives.bin";
    writeSlot(archives, 7);
    {
        auto db = openSave(archives);
        tw::SQLiteQuery damage(db, "UPDATE packageData0 SET value = :1;");
        damage.bindBlob(1, std::string("\x00\x04\x00\x00\x00\x01\x00\x09\x00\x00\x00\x02", 12));
        db->execute(damage);
        ASSERT_TRUE(db->good());
    }
    const auto bag = rowsOf(archives, "packageData0");
    const auto role = rowsOf(archives, "roleData");
    const testsupport::ProgramRun run = play(save.path(), shots.path(), "+1 tap 1140 636\n+30 shot start_refused\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(testsupport::contains(run.out, "packageData0 cannot be read")) << run.out;
    expectShot(shots.path(), "slots", "damaged_slot");
    expectShot(shots.path(), "start_refused", "damaged_slot_refused");
    EXPECT_NE(run.out.find("state 9"), std::string::npos);
    EXPECT_EQ(run.out.find("state 10"), std::string::npos) << "the damaged slot was loaded";
    EXPECT_EQ(rowsOf(archives, "packageData0"), bag);
    EXPECT_EQ(rowsOf(archives, "roleData"), role);
}

// A write the kill cut short, its journal then damaged: the program puts
// back the save from before that write (level 7, not the half-written 9),
// tells the player on the save slots, and leaves no journal or copy.
TEST_F(SaveFolderRun, AnInterruptedWriteWithADamagedJournalGoesBackToTheSaveBeforeIt) {
    testsupport::TempDir save, shots;
    const std::string archives = save / "archives.bin";
    writeSlot(archives, 7);
    fs::copy_file(archives, archives + ".before-save");
    {
        // The write that did not finish: a new level, and its journal.
        auto db = openSave(archives);
        KVStorage2D role(db, "roleData");
        role.load();
        role.set(0u, 2u, IntCode::encode(9));
        ASSERT_TRUE(role.save());
    }
    const std::string journal = testsupport::readFile(archives);
    std::string garbled = journal.substr(0, 4096);
    garbled[13] ^= 0x10;
    save.write("archives.bin-journal", garbled);

    const testsupport::ProgramRun run = play(save.path(), shots.path(), "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(testsupport::contains(run.out, "its last write did not finish")) << run.out;
    EXPECT_TRUE(testsupport::contains(run.out, "told the player")) << run.out;
    expectShot(shots.path(), "slots", "went_back");
    EXPECT_FALSE(fs::exists(archives + "-journal"));
    EXPECT_FALSE(fs::exists(archives + ".before-save"));
    const auto role = rowsOf(archives, "roleData");
    ASSERT_EQ(role.size(), 1u);
    KVStorage2D::Row row;
    ASSERT_TRUE(KVStorage2D::decodeRow(role.begin()->second.data(), role.begin()->second.size(), row));
    EXPECT_EQ(row.at(IntCode::encode(2)), IntCode::encode(7));
}

}  // namespace
