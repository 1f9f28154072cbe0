/*
 * Saves and loads game state through the storage manager and a real database file, and checks both
 * the live values and the stored rows. The fixture fills the fake owners, the system variables and
 * the missions with values that depend on slot and generation; the tests then save, wipe, damage
 * or delete and look at what is left. Hero value 0 selects the slot, so it has to be set before a
 * call that works on one. Where exact bytes matter the tables are read with plain SQL, otherwise
 * through KVStorage2D. Failures halfway through a save are produced by triggers that abort an
 * insert.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/game/Game/Storage/SaveOwnersFake.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/ParamNames.h"

namespace {

using tw::IntCode;
using tw::KVStorage2D;
using tw::SQLite;
using tw::StorageManager;
using tw::test::SaveOwnersFake;

// Keys and values are stored as four big-endian bytes: be(1) is 00 00 00 01, and be(-1) becomes FF
// FF FF FF through the unsigned cast.
std::string be(int32_t v) { return IntCode::encode(uint32_t(v)); }

class StorageManagerTest : public ::testing::Test {
protected:
    // The shutdown comes first so that the data is loaded into new managers; fill and the common
    // section need its variables and missions. Database and owners must both be set before the
    // first save or load.
    StorageManagerTest() {
        tw::GameLifetime::shutdown();
        tw::test::SmallGameData::load();
        db_ = std::make_shared<SQLite>();
        EXPECT_EQ(db_->open((dir_ / "archives.bin"), testsupport::testKeys().passphrase), SQLITE_OK);
        storage().setDatabase(db_);
        storage().setOwners(&owners_);
    }
    // The body runs before the members are destroyed, so the manager is shut down while the owners
    // it points to still exist.
    ~StorageManagerTest() override { tw::GameLifetime::shutdown(); }

    static StorageManager& storage() { return StorageManager::instance(); }

    // A slot's whole state: every field its own value, distinct per slot and
    // per generation, so that a value saved or loaded into the wrong place
    // shows. The switches differ from each other and from a fresh game's.
    void fill(int slot, int n) {
        owners_.hero.clear();
        // For slot 2, key 12 and generation 5 this gives 2000 + 120 + 5 = 2125. Key 0 is then
        // overwritten, because it must hold the bare slot number.
        for (int key = 0; key < 32; ++key) owners_.hero[key] = 1000 * slot + 10 * key + n;
        owners_.hero[0] = slot;
        owners_.packages = {{(1u << 24) | (2u << 12) | 3u, {{1, 2}, {4, 100 + n}}}};
        // This section is one table shared by all slots, so its values depend on the generation
        // only.
        owners_.limited = {{StorageManager::kLimitedCountRow, {{0, 8 + n}}}, {1u << 12, {{1, 3}, {4, 7}}}};
        owners_.unlimited = {{0, {{1, 4}, {4, 50 + slot}}}, {1, {{1, 5}, {4, 60 + n}}}};
        owners_.buy = buyFlagsOf(slot);
        owners_.rewards = {2, n, 70 + slot};
        owners_.fileCount = 4;
        owners_.follow = false;
        owners_.vibration = true;
        // The fields are id, row, level and slot; skill 9 has slot -1, which means it is bound to
        // none.
        owners_.skillList = {{3, 30 + n, 2, 1}, {9, 90 + slot, 4, -1}};
        tw::GameDataManager& data = tw::GameDataManager::instance();
        for (int i = 0; i < data.getSystemVariateCount(); ++i) data.setSystemVariateValue(i, i * 3 + n + slot);
        tw::MissionManager::instance().setMissionCompleteTypeByID(1, 100 + slot, false);
        tw::MissionManager::instance().setMissionCompleteTypeByID(2, 10 * slot + n, false);
    }
    // Each slot's purchases differ from the others'; the last flag is set
    // in the last slot and clear in the first.
    static std::array<bool, 6> buyFlagsOf(int slot) {
        // Slot 0 gives true, false, true, false, true, false, and slot 2 gives false, true, true,
        // false, false in the first five places.
        return {slot == 0, slot != 0, true, false, slot != 2, slot == StorageManager::kMaxSlot};
    }

    // Rows of a table straight from SQL; empty when the table does not exist.
    std::map<std::string, std::string> stored(const std::string& table) {
        std::map<std::string, std::string> rows;
        bool exists = false;
        // Asking for the table first avoids the SQL error that selecting from a missing one would
        // raise.
        db_->execute("SELECT name FROM sqlite_master WHERE type='table' AND name='" + table + "';",
                     [&](int, int, const char*, unsigned long) { exists = true; });
        if (!exists) return rows;
        std::string key;
        // The callback runs once per column, so the key from column 0 is held until its value
        // arrives in column 1. Strings are built with their length because the blobs contain zero
        // bytes.
        db_->execute("SELECT key, value FROM \"" + table + "\";", [&](int, int col, const char* b, unsigned long n) {
            std::string v(b ? b : "", b ? n : 0);
            if (col == 0) key = v;
            else rows[key] = v;
        });
        return rows;
    }
    // Tells a table that exists but is empty from one that was never created, which stored()
    // cannot do.
    bool tableExists(const std::string& table) {
        bool exists = false;
        db_->execute("SELECT name FROM sqlite_master WHERE type='table' AND name='" + table + "';",
                     [&](int, int, const char*, unsigned long) { exists = true; });
        return exists;
    }

    // saveAll leaves out purchases, skills, rewards, the slot count and the options, so they are
    // saved one by one. The chain stops at the first failure, and the first-purchase flag is not
    // part of it.
    bool saveEverything() {
        return storage().saveAll() && storage().savePayData() && storage().saveSkillData() &&
               storage().saveRewardData() && storage().saveSaveFileCount() && storage().saveGameConfigData();
    }

    // Declared before db_ and so destroyed after it: the fixture gives up its connection before
    // the folder with the database file goes.
    testsupport::TempDir dir_;
    std::shared_ptr<SQLite> db_;
    SaveOwnersFake owners_;
};

TEST_F(StorageManagerTest, EverySectionComesBackPerSlot) {
    constexpr int kLast = StorageManager::kMaxSlot;
    tw::SoundManager& sound = tw::SoundManager::instance();
    // Slots are saved in one order and loaded in another, so a load that merely finds the last
    // saved state fails.
    for (int slot : {2, 0, kLast}) {
        fill(slot, 5);
        // The sound options differ from each other, as the switches do.
        sound.turnOffEffect();
        sound.turnOnMusic();
        ASSERT_TRUE(saveEverything()) << "slot " << slot;
    }
    // One shared row per slot, one table per slot.
    EXPECT_EQ(stored("roleData").size(), 3u);
    EXPECT_EQ(stored("payData").size(), 3u);
    for (const char* section : {"packageData", "CommonGameData", "noLSData", "skill", "reward"}) {
        for (int slot : {0, 2, kLast}) EXPECT_TRUE(tableExists(section + std::to_string(slot))) << section << slot;
    }

    for (int slot : {0, 2, kLast}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // fill is deterministic, so calling it again with the same arguments rebuilds exactly what
        // was saved for this slot, including the variables and missions.
        fill(slot, 5);
        const SaveOwnersFake expected = owners_;
        const std::vector<int> variables = [] {
            std::vector<int> v;
            for (int i = 0; i < tw::GameDataManager::instance().getSystemVariateCount(); ++i)
                v.push_back(tw::GameDataManager::instance().getSystemVariateValue(i));
            return v;
        }();
        // Everything live is wiped, then the slot is loaded.
        owners_ = SaveOwnersFake();
        // The slot has to be back in place before the load; without it the fake would answer -1.
        owners_.hero[0] = slot;
        owners_.rewards = {0, 0, 0};
        // The ids are the saved ones plus 12, which has nothing stored and must not be restored.
        // The other fields differ from the saved values.
        owners_.skillList = {{3, -1, 0, -1}, {9, -1, 0, -1}, {12, -1, 0, -1}};
        // A fresh fake has all flags clear, so they are set here to show that a stored false is
        // loaded as well.
        owners_.buy.fill(true);
        tw::GameDataManager::instance().resetAllSystemVariates();
        tw::MissionManager::instance().resetAllMissions();
        storage().loadAll();
        storage().loadRewardData();
        storage().loadSkillData();

        // Comparing the whole map also shows keys that the load should not have written.
        std::map<int32_t, int32_t> expectedHero = expected.hero;
        for (int key : {4, 6, 13}) expectedHero.erase(key);  // not saved
        EXPECT_EQ(owners_.hero, expectedHero);
        // Hero value 12 is handed on as the next scene, for example 2125 for slot 2.
        EXPECT_EQ(owners_.nextScene, expected.hero.at(12)) << "the hub the slot was saved in";
        EXPECT_EQ(owners_.loadedPackages, expected.packages);
        EXPECT_EQ(owners_.loadedLimited, expected.limited);
        EXPECT_EQ(owners_.loadedUnlimited, expected.unlimited);
        EXPECT_EQ(owners_.buy, expected.buy);
        EXPECT_EQ(owners_.rewards, expected.rewards);
        ASSERT_EQ(owners_.restored.size(), 2u) << "skill 12 was never saved";
        // Generation 5 was saved, so the row is 30 + 5.
        EXPECT_EQ(owners_.restored[3].row, 35);
        EXPECT_EQ(owners_.restored[3].level, 2);
        EXPECT_EQ(owners_.restored[3].slot, 1);
        EXPECT_EQ(owners_.restored[9].row, 90 + slot);
        EXPECT_EQ(owners_.restored[9].level, 4);
        EXPECT_EQ(owners_.restored[9].slot, -1) << "unbound comes back unbound";
        for (int i = 0; i < int(variables.size()); ++i)
            EXPECT_EQ(tw::GameDataManager::instance().getSystemVariateValue(i), variables[size_t(i)]) << i;
        EXPECT_EQ(tw::MissionManager::instance().getMissionCompleteTypeByID(1), 100 + slot);
        EXPECT_EQ(tw::MissionManager::instance().getMissionCompleteTypeByID(2), 10 * slot + 5);
    }

    // The installation's options: each the opposite of the saved value.
    owners_.fileCount = 1;
    owners_.follow = true;
    owners_.vibration = false;
    sound.turnOnEffect();
    sound.turnOffMusic();
    storage().loadSaveFileCount();
    storage().loadGameConfigData();
    EXPECT_EQ(owners_.fileCount, 4);
    EXPECT_FALSE(owners_.follow);
    EXPECT_TRUE(owners_.vibration);
    EXPECT_FALSE(sound.isEffectOn());
    EXPECT_TRUE(sound.isMusicOn());
}

TEST_F(StorageManagerTest, SectionsHaveTheirLayouts) {
    fill(1, 4);
    owners_.skillList = {{9, 90, 1, -1}};
    ASSERT_TRUE(saveEverything());

    // Role data: every hero value except 4, 6 and 13, under the slot.
    auto role = stored("roleData");
    ASSERT_EQ(role.size(), 1u);
    ASSERT_EQ(role.begin()->first, be(1));
    KVStorage2D::Row entries;
    ASSERT_TRUE(KVStorage2D::decodeRow(role.begin()->second.data(), role.begin()->second.size(), entries));
    std::set<int> keys;
    for (const auto& entry : entries) {
        int32_t k = 0;
        IntCode::decode(entry.first, k);
        keys.insert(k);
    }
    std::set<int> expected;
    for (int k = 0; k < 32; ++k)
        if (k != 4 && k != 6 && k != 13) expected.insert(k);
    EXPECT_EQ(keys, expected);

    // Common game data: row 0 the variables, row 1 the missions that exist.
    KVStorage2D common(db_, "CommonGameData1");
    common.load();
    ASSERT_EQ(common.rows().size(), 2u);
    EXPECT_EQ(common.rows().at(be(0)).size(), size_t(tw::test::SmallGameData::kVariables));
    std::set<std::string> missionKeys;
    // Only missions 1 and 2 are in the quest variable data, so no other key may appear.
    for (const auto& entry : common.rows().at(be(1))) missionKeys.insert(entry.first);
    EXPECT_EQ(missionKeys, (std::set<std::string>{be(1), be(2)}));

    // A skill bound to no slot is stored as FF FF FF FF.
    KVStorage2D skills(db_, "skill1");
    skills.load();
    std::string slot;
    // The row is the skill's id and key 2 its slot.
    ASSERT_TRUE(skills.get(9, 2, slot));
    EXPECT_EQ(slot, std::string(4, '\xFF'));

    // Installation sections: one row 0 each.
    int32_t v = 0;
    KVStorage2D config(db_, "GameConfigData");
    config.load();
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(config.getInt(0, k, v)) << k;
    KVStorage2D limited(db_, "lSData");
    limited.load();
    EXPECT_TRUE(limited.getInt(StorageManager::kLimitedCountRow, 0, v));
    // fill stores 8 + n here, and n is 4.
    EXPECT_EQ(v, 12);
}

TEST_F(StorageManagerTest, TheSlotIsTheRowTheCallerChose) {
    // A row of slot 3 that claims to be slot 7: the other sections must stay
    // with slot 3.
    KVStorage2D role(db_, "roleData");
    role.set(3, 0, be(7));
    role.set(3, 1, be(1));
    role.set(3, 12, be(4));
    ASSERT_TRUE(role.save());
    owners_.hero = {{0, 3}};
    storage().loadRoleData();
    // Key 0 stays 3 although the row says 7: the names of the slot's other tables are built from
    // it, so taking over 7 would send the following loads to another slot.
    EXPECT_EQ(owners_.hero.at(0), 3);
    EXPECT_EQ(owners_.hero.at(1), 1);
    EXPECT_EQ(owners_.hero.at(12), 4);
}

TEST_F(StorageManagerTest, EntriesTheDataNoLongerHasAreSkipped) {
    KVStorage2D common(db_, "CommonGameData0");
    common.set(0, 2, be(44));
    common.set(0, 99, be(5));          // no such variable
    common.set(0, 3, std::string("\x01", 1));  // damaged value
    common.set(1, 2, be(100));
    common.set(1, 42, be(100));        // no such mission
    common.set(1, 0, be(7));           // key 0 is not a mission
    ASSERT_TRUE(common.save());
    owners_.hero = {{0, 0}};
    storage().loadCommonGameData();
    // Bad entries are dropped one at a time: variable 2 still gets its 44, and row 1 is still
    // read, so mission 2 gets 100.
    EXPECT_EQ(tw::GameDataManager::instance().getSystemVariateValue(2), 44);
    // The stored value has one byte instead of four, so the variable keeps the value it had.
    EXPECT_EQ(tw::GameDataManager::instance().getSystemVariateValue(3), 0);
    EXPECT_EQ(tw::MissionManager::instance().getMissionCompleteTypeByID(2), 100);
}

TEST_F(StorageManagerTest, DamagedSlotsAreListedAndCanBeDeleted) {
    fill(0, 1);
    ASSERT_TRUE(storage().saveAll());
    fill(2, 1);
    ASSERT_TRUE(storage().saveAll());
    // Slot 1: a blob that does not decode; slot 2 loses its hero value 16.
    tw::SQLiteQuery damage(db_, "INSERT OR REPLACE INTO roleData(key, value) VALUES(:1, :2);");
    damage.bindBlob(1, be(1));
    // The length prefix says 9 bytes but one follows. The explicit size is needed because the
    // literal begins with a zero byte.
    damage.bindBlob(2, std::string("\x00\x09\x01", 3));
    db_->execute(damage);
    ASSERT_TRUE(db_->good());
    KVStorage2D role(db_, "roleData");
    role.load();
    // A copy, since the row is removed next. Removing it and setting the rest again is what makes
    // key 16 disappear; setting alone would leave it in place.
    KVStorage2D::Row row2 = role.rows().at(be(2));
    row2.erase(be(16));
    role.remove(2u);
    for (const auto& [k, v] : row2) role.set(be(2), k, v);
    ASSERT_TRUE(role.save());

    auto slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_FALSE(slots[0].damaged);
    // Role and level are hero values 1 and 2: for slot 0 and generation 1 they are 10 + 1 = 11 and
    // 20 + 1 = 21.
    EXPECT_EQ(slots[0].role, 11) << "slot 0's own role";
    EXPECT_EQ(slots[0].level, 21);
    EXPECT_EQ(slots[1].slot, 1);
    EXPECT_TRUE(slots[1].damaged);
    EXPECT_EQ(slots[2].slot, 2);
    // This row decodes, but a required hero value is absent, which is enough to count as damaged.
    EXPECT_TRUE(slots[2].damaged);

    // Loading the damaged slot changes nothing and stops nothing.
    owners_.hero = {{0, 1}, {2, 77}};
    storage().loadRoleData();
    EXPECT_EQ(owners_.hero, (std::map<int32_t, int32_t>{{0, 1}, {2, 77}}));

    // Hero value 0 is 1 here, so slot 1 is deleted; the damaged slot 2 stays listed.
    ASSERT_TRUE(storage().deleteSaveSlot());
    slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_EQ(slots[1].slot, 2);
}

// One row of a slot that cannot be read, in each of the slot's sections.
struct DamagedRow {
    const char* label;
    const char* table;
    uint32_t row;
    // Stored as it is, without going through the row encoder, so it can hold bytes that a normal
    // save would not produce.
    std::string blob;
};
// GoogleTest finds this by its name and argument type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const DamagedRow& d, std::ostream* os) { *os << d.label; }

// Builds one entry of a stored row: a two-byte big-endian length before the key and another before
// the value. entry(be(1), be(2)) is 00 04 00 00 00 01 00 04 00 00 00 02.
std::string entry(const std::string& key, const std::string& value) {
    auto length = [](size_t n) { return std::string{char(n >> 8), char(n & 0xFF)}; };
    return length(key.size()) + key + length(value.size()) + value;
}

// Two sorts of damage are covered. The bag, variable and reward blobs end before the length they
// announce is reached; the purchase, stored good and skill blobs are well-formed entries that
// break a rule of their section, such as a two-byte number or a five-byte key.
const DamagedRow kDamagedRows[] = {
    // The flipped length byte of a bag row: the blob does not decode.
    {"bag row", "packageData1", (1u << 24) | (2u << 12) | 3u, entry(be(1), be(2)) + std::string("\x00\x09\x01", 3)},
    {"purchase row with a short value", "payData", 1, entry(be(0), std::string("\x00\x01", 2))},
    {"system variables", "CommonGameData1", 0, std::string("\x00\x04\x00\x00", 4)},
    {"stored good without its id", "noLSData1", 0, entry(be(1), be(4))},
    {"skill row with a 5-byte key", "skill1", 3, entry(be(0) + "x", be(7))},
    {"reward row", "reward1", 0, std::string("\xff", 1)},
};

class DamagedSlotRows : public StorageManagerTest, public ::testing::WithParamInterface<DamagedRow> {};

// A slot with a row that cannot be read shows as damaged, and no save of
// it (the full save, the exit save, a purchase, a section of its own)
// writes a byte of it; the other slots save as before, and deleting it is
// the way out.
TEST_P(DamagedSlotRows, ShowTheSlotDamagedAndNothingWritesOverIt) {
    const DamagedRow& d = GetParam();
    fill(0, 2);
    ASSERT_TRUE(saveEverything());
    fill(1, 1);
    ASSERT_TRUE(saveEverything());
    tw::SQLiteQuery damage(db_, std::string("INSERT OR REPLACE INTO ") + d.table + "(key, value) VALUES(:1, :2);");
    damage.bindBlob(1, be(int32_t(d.row)));
    damage.bindBlob(2, d.blob);
    db_->execute(damage);
    ASSERT_TRUE(db_->good());
    const char* slotTables[] = {"packageData1", "CommonGameData1", "noLSData1", "skill1", "reward1"};
    auto slotRows = [&] {
        std::map<std::string, std::map<std::string, std::string>> rows;
        for (const char* t : slotTables) rows[t] = stored(t);
        // These two tables hold rows of several slots, so only the row of slot 1 is taken.
        for (const char* t : {"roleData", "payData"}) rows[t] = {{be(1), stored(t)[be(1)]}};
        return rows;
    };
    const auto before = slotRows();

    auto slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_FALSE(slots[0].damaged);
    EXPECT_EQ(slots[1].slot, 1);
    EXPECT_TRUE(slots[1].damaged);

    // A new generation makes the live values differ from the stored ones, so a write that slipped
    // through would change the rows compared below.
    fill(1, 5);
    EXPECT_FALSE(storage().saveAll());
    EXPECT_FALSE(storage().saveAtExit());
    EXPECT_FALSE(storage().savePurchase(true));
    EXPECT_FALSE(storage().saveSkillData());
    EXPECT_FALSE(storage().saveRewardData());
    // Saves of a single section refuse too, even when the unreadable row sits in a different
    // section of the slot.
    EXPECT_FALSE(storage().savePayData());
    EXPECT_EQ(slotRows(), before);

    const std::string slot0 = stored("roleData").at(be(0));
    fill(0, 6);
    EXPECT_TRUE(storage().saveAll());
    EXPECT_NE(stored("roleData").at(be(0)), slot0) << "slot 0 saves as before";

    owners_.hero = {{0, 1}};
    ASSERT_TRUE(storage().deleteSaveSlot());
    for (const char* t : slotTables) EXPECT_TRUE(stored(t).empty()) << t;
    // Once the rows are deleted, nothing unreadable is left in the slot and it can be saved again.
    fill(1, 7);
    EXPECT_TRUE(saveEverything());
    slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_FALSE(slots[1].damaged);
}

// Test names may hold only letters, digits and underscores, so the labels with their spaces go
// through paramName.
INSTANTIATE_TEST_SUITE_P(EachSection, DamagedSlotRows, ::testing::ValuesIn(kDamagedRows),
                         [](const auto& info) { return testsupport::paramName(info.param.label); });

// A save database that failed its check at the start is only read: every
// slot it lists shows as damaged, and deleting one writes nothing.
TEST_F(StorageManagerTest, ASaveThatFailedItsCheckShowsEverySlotDamagedAndKeepsThem) {
    fill(0, 1);
    ASSERT_TRUE(storage().saveAll());
    fill(2, 1);
    ASSERT_TRUE(storage().saveAll());
    // Set only after the two saves, because from here on the connection refuses writes.
    ASSERT_TRUE(db_->setQueryOnly());
    auto slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 2u);
    for (const auto& info : slots) {
        EXPECT_TRUE(info.damaged) << info.slot;
        // No details are given for a slot that shows as damaged; the role stays at -1.
        EXPECT_EQ(info.role, -1) << info.slot;
    }
    EXPECT_FALSE(storage().deleteSaveSlot());
    EXPECT_EQ(storage().getGameSaveInfoBeforeRoleSelect().size(), 2u);
}

TEST_F(StorageManagerTest, DeletingASlotLeavesTheOthersAndTheInstallation) {
    for (int slot : {1, 2}) {
        fill(slot, 3);
        ASSERT_TRUE(saveEverything());
    }
    // These sections belong to no slot and must come through the deletion byte for byte.
    const auto installation = std::make_tuple(stored("lSData"), stored("SaveFileCount"), stored("GameConfigData"));
    std::map<std::string, std::map<std::string, std::string>> slot2;
    for (const char* t : {"packageData2", "skill2", "CommonGameData2", "reward2", "noLSData2"}) slot2[t] = stored(t);

    owners_.hero = {{0, 1}};
    ASSERT_TRUE(storage().deleteSaveSlot());
    EXPECT_EQ(stored("roleData").count(be(1)), 0u);
    EXPECT_EQ(stored("payData").count(be(1)), 0u);
    EXPECT_EQ(stored("roleData").count(be(2)), 1u);
    EXPECT_EQ(stored("payData").count(be(2)), 1u);
    for (const char* t : {"packageData1", "skill1", "CommonGameData1", "reward1", "noLSData1"}) {
        // Deleting empties the slot's tables and does not drop them.
        EXPECT_TRUE(tableExists(t)) << t;
        EXPECT_TRUE(stored(t).empty()) << t;
    }
    for (const auto& [t, rows] : slot2) EXPECT_EQ(stored(t), rows) << t;
    EXPECT_EQ(std::make_tuple(stored("lSData"), stored("SaveFileCount"), stored("GameConfigData")), installation);
}

TEST_F(StorageManagerTest, AFullSaveIsAllOrNothing) {
    fill(0, 1);
    ASSERT_TRUE(storage().saveAll());
    const auto before = std::make_tuple(stored("roleData"), stored("packageData0"), stored("CommonGameData0"),
                                        stored("lSData"), stored("noLSData0"));
    // The last section cannot be written: the four written before it must
    // not stay.
    db_->execute("CREATE TRIGGER refuse BEFORE INSERT ON noLSData0 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_TRUE(db_->good());
    // The second generation changes the values in the sections, so anything kept from the failed
    // save differs from the earlier copy.
    fill(0, 2);
    EXPECT_FALSE(storage().saveAll());
    // A depth of 0 shows that the failed save closed its transaction; one left open would take in
    // whatever is written next.
    EXPECT_EQ(db_->transactionDepth(), 0);
    EXPECT_EQ(std::get<0>(before), stored("roleData"));
    EXPECT_EQ(std::get<1>(before), stored("packageData0"));
    EXPECT_EQ(std::get<2>(before), stored("CommonGameData0"));
    EXPECT_EQ(std::get<3>(before), stored("lSData"));
}

// The first-purchase flag is the installation's: row 0, key 0, a 4-byte
// big-endian number; absent reads as not bought; deleting a slot leaves it.
TEST_F(StorageManagerTest, TheFirstPurchaseFlagIsKeptForTheInstallation) {
    // Set so that the load has something to clear. A missing flag is read as false, while a
    // missing slot count leaves the live value alone.
    owners_.firstPurchase = true;
    storage().loadPayForceData();
    EXPECT_FALSE(owners_.firstPurchase) << "absent: not bought";

    owners_.firstPurchase = true;
    ASSERT_TRUE(storage().savePayForceData());
    KVStorage2D force(db_, StorageManager::kPayForceData);
    force.load();
    ASSERT_EQ(force.rows().size(), 1u);
    std::string value;
    ASSERT_TRUE(force.get(0, 0, value));
    // The stored bytes are checked directly, as a load alone would also accept a format that was
    // wrong in the same way on both sides.
    EXPECT_EQ(value, std::string("\x00\x00\x00\x01", 4));
    owners_.firstPurchase = false;
    storage().loadPayForceData();
    EXPECT_TRUE(owners_.firstPurchase);

    fill(1, 2);
    ASSERT_TRUE(saveEverything());
    owners_.hero = {{0, 1}};
    ASSERT_TRUE(storage().deleteSaveSlot());
    owners_.firstPurchase = false;
    storage().loadPayForceData();
    EXPECT_TRUE(owners_.firstPurchase) << "deleting a slot leaves it";
}

// A purchase commits the slot's sections, the purchase flags, the
// first-purchase flag and the slot count together, or none of them.
TEST_F(StorageManagerTest, APurchaseIsCommittedAllOrNothing) {
    fill(0, 1);
    ASSERT_TRUE(storage().savePurchase(true));
    const auto before = std::make_tuple(stored("roleData"), stored("packageData0"), stored("payData"),
                                        stored("payForceData"), stored("SaveFileCount"));
    db_->execute("CREATE TRIGGER refuse BEFORE INSERT ON SaveFileCount BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_TRUE(db_->good());
    // Slot values, first-purchase flag and slot count all move away from what is stored, so a part
    // that was committed on its own would show.
    fill(0, 2);
    owners_.firstPurchase = true;
    owners_.fileCount = 3;
    EXPECT_FALSE(storage().savePurchase(true));
    EXPECT_EQ(db_->transactionDepth(), 0);
    EXPECT_EQ(std::make_tuple(stored("roleData"), stored("packageData0"), stored("payData"), stored("payForceData"),
                              stored("SaveFileCount")),
              before);

    // Without the slot only the installation's sections are written.
    db_->execute("DROP TRIGGER refuse;");
    EXPECT_TRUE(storage().savePurchase(false));
    // The owners still hold generation 2, yet the role row is the one from the first purchase; the
    // flag below is the new one.
    EXPECT_EQ(stored("roleData"), std::get<0>(before));
    KVStorage2D force(db_, StorageManager::kPayForceData);
    force.load();
    int32_t bought = 0;
    EXPECT_TRUE(force.getInt(0, 0, bought));
    EXPECT_EQ(bought, 1);
}

TEST_F(StorageManagerTest, AGoodsSectionIsEmptiedAndRewrittenInOneTransaction) {
    fill(0, 1);
    owners_.packages[5] = {{1, 1}, {4, 9}};
    ASSERT_TRUE(storage().savePackageData());
    // fill puts one good into the bag and row 5 is the second.
    ASSERT_EQ(stored("packageData0").size(), 2u);

    // A good that left the bag is gone after the next save.
    owners_.packages.erase(5);
    // The fake only sets rows, so the old row 5 can disappear only because the manager empties the
    // table before writing.
    ASSERT_TRUE(storage().savePackageData());
    EXPECT_EQ(stored("packageData0").size(), 1u);

    // When a row cannot be written, the emptying is undone as well.
    const auto before = stored("packageData0");
    db_->execute("CREATE TRIGGER refuse BEFORE INSERT ON packageData0 WHEN NEW.key = X'00000007' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_TRUE(db_->good());
    // Only key 7 is refused and key 6 is accepted, so the old rows, and perhaps a new one, have
    // already been touched when the save fails.
    owners_.packages = {{6, {{1, 1}, {4, 1}}}, {7, {{1, 1}, {4, 2}}}};
    EXPECT_FALSE(storage().savePackageData());
    EXPECT_EQ(stored("packageData0"), before);
}

TEST_F(StorageManagerTest, WhatIsMissingLeavesTheLiveValue) {
    owners_.hero = {{0, 4}};
    owners_.buy.fill(true);
    owners_.fileCount = 3;
    owners_.vibration = true;
    owners_.follow = true;
    storage().loadPayData();
    EXPECT_EQ(owners_.buy, (std::array<bool, 6>{})) << "a missing purchase row clears the flags";
    storage().loadSaveFileCount();
    EXPECT_EQ(owners_.fileCount, 3);

    // Options without key 3: vibration stays; the others apply.
    KVStorage2D config(db_, "GameConfigData");
    // Keys 0 and 2 are zero and key 1 is one, which gives effects off, music on and joystick
    // follow off. Effects and follow are on beforehand, so both have to change.
    config.set(0, 0, be(0));
    config.set(0, 1, be(1));
    config.set(0, 2, be(0));
    ASSERT_TRUE(config.save());
    tw::SoundManager::instance().turnOnEffect();
    storage().loadGameConfigData();
    EXPECT_FALSE(tw::SoundManager::instance().isEffectOn());
    EXPECT_TRUE(tw::SoundManager::instance().isMusicOn());
    EXPECT_FALSE(owners_.follow);
    EXPECT_TRUE(owners_.vibration);
}

TEST_F(StorageManagerTest, SavesWaitForTheHubAndThePermission) {
    fill(0, 1);
    owners_.mode = 0;  // a level runs
    // False tells the caller to ask again later, as the game mode does not allow a save now.
    EXPECT_FALSE(storage().trySaveAll()) << "nothing saved: the request has to wait";
    EXPECT_TRUE(stored("roleData").empty());
    owners_.mode = 1;
    owners_.saveAllowed = false;
    // Without permission the answer is true although nothing is written: the request counts as
    // settled and is not repeated.
    EXPECT_TRUE(storage().trySaveAll());
    EXPECT_TRUE(stored("roleData").empty());
    owners_.saveAllowed = true;
    EXPECT_TRUE(storage().trySaveAll());
    EXPECT_EQ(stored("roleData").size(), 1u);
}

TEST_F(StorageManagerTest, SlotSummariesComeInSlotOrder) {
    for (int slot : {3, 0, 1}) {
        fill(slot, 0);
        // Part values of zero are left out of the summary, so after this clearing only keys 15 and
        // 20 can produce an entry.
        for (int k = 14; k <= 28; ++k) owners_.hero[k] = 0;
        owners_.hero[15] = (2 << 16) | 7;
        owners_.hero[20] = (1 << 24) | 0x00FF00;
        owners_.hero[29] = 500 + slot;
        ASSERT_TRUE(storage().saveRoleData());
    }
    auto slots = storage().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_EQ(slots[1].slot, 1);
    // Slot 2 was never saved and takes no place in the list, so index 2 is slot 3.
    EXPECT_EQ(slots[2].slot, 3);
    // The fight value is hero value 29, here 500 + 3.
    EXPECT_EQ(slots[2].fightValue, 503);
    EXPECT_EQ(slots[2].partImages, (std::vector<int32_t>{(2 << 16) | 7}));
    EXPECT_EQ(slots[2].partColors, (std::vector<int32_t>{(1 << 24) | 0x00FF00}));
    EXPECT_TRUE(slots[2].partEffects.empty());
}

}  // namespace
