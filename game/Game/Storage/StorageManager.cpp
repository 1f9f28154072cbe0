/*
 * Moves the game's progress between the live objects and key-value tables in the save database.
 * Role data and purchase flags are one row per slot in shared tables, other slot sections have a
 * table for each slot, and a few tables belong to the whole installation. Loads write straight
 * into the objects behind owners_ and the singletons, so the owners and the current slot must be
 * set first. Larger saves run the section saves inside one outer transaction, and saveEnded then
 * handles the notice and the retry. Granted purchases wait in uncommitted_ until an outermost
 * commit has put them on disk.
 */
#include "game/Game/Storage/StorageManager.h"

#include <sqlite3.h>

#include <array>
#include <initializer_list>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Base/tools/DebugLog.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace {

// Written by the role section, in this order: every key except the maximum
// HP and MP and the value carried only inside one level run.
constexpr auto kRoleKeys = [] {
    using namespace heroinfo;
    // The size has to match the lists: nine keys, then the part range, then five, which leaves 15
    // for the range. One key too many fails to compile, but one too few would leave a zero at the
    // end that is then saved as a key.
    std::array<int32_t, 29> keys{};
    size_t n = 0;
    for (int32_t key : {kSlot, kRole, kLevel, kHP, kMP, kExperience, kCopper, kSkillPoints, kHubScene}) keys[n++] = key;
    for (int32_t key = kPartImage0; key < kPartEffect0 + kPartSlots; ++key) keys[n++] = key;
    for (int32_t key : {kFightValue, kBagCells, kItemBagCells, kIngots, kPaidTotal}) keys[n++] = key;
    return keys;
}();

constexpr unsigned kSystemVariableRow = 0;
constexpr unsigned kMissionRow = 1;

std::string encode(int32_t value) { return IntCode::encode(static_cast<uint32_t>(value)); }

// A 4-byte key or value as an int; false for anything else.
bool decode(const std::string& bytes, int32_t& out) { return bytes.size() >= 4 && IntCode::decode(bytes, out); }
// Stricter than decode: a key must be exactly four bytes, while a value may be longer.
bool decodeKey(const std::string& bytes, int32_t& out) { return bytes.size() == 4 && IntCode::decode(bytes, out); }

// Null when the table has no such row; the pointer leads into the table object and lasts no longer
// than it.
const KVStorage2D::Row* findRow(const KVStorage2D& table, unsigned row) {
    auto found = table.rows().find(IntCode::encode(row));
    return found == table.rows().end() ? nullptr : &found->second;
}

// Loads the table and drops the rows about to be written whole: a row
// that comes out the same as the stored one is then not written at all.
void rewriteRows(KVStorage2D& kv, std::initializer_list<unsigned> rows) {
    kv.load();
    for (unsigned row : rows) kv.remove(row);
}

// Every entry of the save's slot sections is a 4-byte key and a 4-byte
// value; a good also needs its kind (1) and id (4).
bool rowReadable(const KVStorage2D::Row& row, bool isGood) {
    for (const auto& [key, value] : row)
        if (key.size() != 4 || value.size() != 4) return false;
    return !isGood || (row.count(IntCode::encode(1)) && row.count(IntCode::encode(4)));
}

// A damaged row in the table (or, with onlyRow, that row damaged).
bool tableDamaged(KVStorage2D& kv, bool isGood, const std::string* onlyRow = nullptr) {
    kv.load();
    if (onlyRow) {
        // A row that does not exist is not damaged, so an empty slot passes.
        if (kv.damagedRows().count(*onlyRow)) return true;
        auto row = kv.rows().find(*onlyRow);
        return row != kv.rows().end() && !rowReadable(row->second, isGood);
    }
    if (!kv.damagedRows().empty()) return true;
    for (const auto& [key, row] : kv.rows())
        if (!rowReadable(row, isGood)) return true;
    return false;
}

// False when the key is absent or its value is too short, which lets callers tell a missing value
// from a stored zero.
bool getInt(const KVStorage2D::Row& row, int32_t key, int32_t& out) {
    auto found = row.find(encode(key));
    return found != row.end() && decode(found->second, out);
}

}  // namespace

StorageManager::StorageManager() : db_(FileManager::instance().database(FileManager::SaveDatabase)) {}

StorageManager::StorageManager(std::shared_ptr<SQLite> database) : db_(std::move(database)) {}

StorageManager::~StorageManager() = default;

// Reaching for the live game before its owners are set is a fatal check, so a save cannot quietly
// write default values.
SaveOwners& StorageManager::live() const {
    TW_CHECK(owners_ != nullptr);
    return *owners_;
}

int32_t StorageManager::currentSlot() const { return live().getHeroInfo(heroinfo::kSlot); }

// An empty name means the slot has no table of this section; callers have to stop there and not
// open a table by that name.
std::string StorageManager::slotTable(const char* section) const {
    const int32_t slot = currentSlot();
    std::string name = KVStorage2D::slotTableName(section, slot, kMaxSlot);
    if (name.empty()) engine::log("save: no %s table for slot %d", section, slot);
    return name;
}

// Runs the steps between start and commit and rolls back if a step or the commit fails. Calls
// nest: savePackageData opens its own transaction and may also run inside saveWhole's. Only at
// depth 0 is the outermost one finished, so only then are granted purchases reported as saved.
template <typename Steps>
bool StorageManager::inTransaction(const char* what, Steps steps) {
    if (!db_ || !db_->handle()) {
        engine::log("save: %s: the save database is not open", what);
        return false;
    }
    db_->transactionStart();
    if (!db_->good()) {
        engine::log("save: %s: cannot start a transaction: %s", what, db_->errorMessage().c_str());
        return false;
    }
    if (steps() && db_->transactionCommit()) {
        if (db_->transactionDepth() == 0) transactionsReachedDisk();
        return true;
    }
    engine::log("save: %s failed, nothing of it kept: %s", what, db_->errorMessage().c_str());
    db_->transactionRollback();
    // The ids noted as written went with the rollback. They are still in uncommitted_, so a later
    // save writes them again.
    if (db_->transactionDepth() == 0) written_.clear();
    return false;
}

// ---- whole slots ----

void StorageManager::loadAll() {
    // The slot may have changed on disk since it was last examined, so the remembered verdict is
    // dropped and the next save looks again.
    slotDamage_.erase(currentSlot());
    loadRoleData();
    loadPackageData();
    loadCommonGameData();
    loadLSData();
    loadNoLSData();
    // This has to follow loadRoleData, which brings in the hub scene. Skills and rewards are not
    // part of this load and have their own calls.
    live().setNextSceneID(live().getHeroInfo(heroinfo::kHubScene));
    loadPayData();
}

bool StorageManager::saveAll() { return saveWhole("full save", false); }

bool StorageManager::isSlotDamaged(int32_t slot) {
    // A slot out of range or a closed database answers false, so callers need their own checks for
    // both.
    if (slot < 0 || slot > kMaxSlot || !db_ || !db_->handle()) return false;
    auto known = slotDamage_.find(slot);
    // Examining a slot reads up to seven tables, so the verdict is kept until loadAll,
    // deleteSaveSlot or the slot list forgets it. Without that, each section save would repeat the
    // whole examination.
    if (known != slotDamage_.end()) return known->second;
    const std::string row = IntCode::encode(static_cast<uint32_t>(slot));
    bool damaged = false;
    for (const char* shared : {kRoleData, kPayData}) {
        KVStorage2D kv(db_, shared);
        // These two tables are shared by the slots, so only this slot's row counts: a damaged row
        // of slot 2 must not block slot 1.
        if (!damaged && tableDamaged(kv, false, &row)) {
            engine::log("save: slot %d: its row of %s cannot be read", slot, shared);
            damaged = true;
        }
    }
    for (const char* section : {kPackageData, kCommonGameData, kUnlimitedStorage, kSkillData, kRewardData}) {
        if (damaged) break;
        const std::string name = KVStorage2D::slotTableName(section, slot, kMaxSlot);
        KVStorage2D kv(db_, name);
        // Goods rows must also hold their kind and id, without which the entry cannot be restored
        // as an item.
        const bool goods = section == kPackageData || section == kUnlimitedStorage;
        if (tableDamaged(kv, goods)) {
            engine::log("save: slot %d: a row of %s cannot be read", slot, name.c_str());
            damaged = true;
        }
    }
    slotDamage_[slot] = damaged;
    return damaged;
}

// Section saves ask this before writing, because a save replaces rows and would destroy what could
// still be read in a damaged slot. The removing and clearing methods do not ask, so such a slot
// can still be deleted.
bool StorageManager::slotWritable(const char* what) {
    const int32_t slot = currentSlot();
    if (!isSlotDamaged(slot)) return true;
    engine::log("save: %s refused: slot %d is damaged and is kept as it is", what, slot);
    return false;
}

bool StorageManager::takeWentBackNotice() {
    // True at most once for this manager; the caller that gets true is the one to show the text.
    if (wentBackTold_ || !db_ || !db_->wentBack()) return false;
    wentBackTold_ = true;
    engine::log("save: told the player: %s", kWentBackText);
    return true;
}

bool StorageManager::saveWhole(const char* what, bool skillsToo) {
    // A grant whose purchase save failed rides with the next full save,
    // with what the purchase save would have written.
    const bool carry = !uncommitted_.empty();
    // The chain stops at the first section that fails and the transaction then undoes those before
    // it, so the slot on disk is wholly old or wholly new. The purchase sections come last and run
    // only when a grant is waiting.
    const bool ok = inTransaction(what, [this, carry, skillsToo] {
        return saveRoleData() && savePackageData() && saveCommonGameData() && saveLSData() && saveNoLSData() &&
               (!skillsToo || saveSkillData()) &&
               (!carry || (savePayData() && savePayForceData() && saveSaveFileCount()));
    });
    saveEnded(ok, false);
    return ok;
}

// A save that is not allowed counts as success, since nothing was attempted and nothing needs a
// retry.
bool StorageManager::saveAllIfAllowed() { return live().isSaveAllowed() ? saveAll() : true; }

bool StorageManager::saveAtExit() {
    // The skill screen spends copper and points at each level-up and saves
    // the levels only when it closes: at exit both go together.
    return live().isSaveAllowed() ? saveWhole("exit save", true) : true;
}

// False in a level: nothing was saved, and the request has to wait.
bool StorageManager::trySaveAll() {
    if (live().getGameMode() == 0) return false;
    // After a failure the request is tried again every kRetryFrames frames,
    // not every frame.
    if (failing_ && holdOff_ > 0) {
        // saveEnded sets holdOff_ to kRetryFrames - 1. If that constant were 60, the next 59 calls
        // would return false here and the 60th would save again. Calls made in a level return
        // earlier and do not count down.
        --holdOff_;
        return false;
    }
    return saveAllIfAllowed();
}

// The way out of a damaged slot: its rows go, damaged ones included.
bool StorageManager::deleteSaveSlot() {
    // The section methods open transactions of their own, nested in this one, so the slot goes
    // completely or not at all. The limited storage and the installation tables are not tied to a
    // slot and stay.
    const bool ok = inTransaction("deleting the slot", [this] {
        return removeRoleData() && clearPackageData() && clearSkillData() && clearCommonGameData() &&
               clearRewardData() && clearNoLSData() && removePayData();
    });
    // Forgotten even when the deletion failed, so the next question examines what is really on
    // disk.
    slotDamage_.erase(currentSlot());
    return ok;
}

// For the shared tables: the row number is the slot, and the rows of the other slots stay.
bool StorageManager::removeSlotRow(const char* table) {
    const int32_t slot = currentSlot();
    return inTransaction(table, [&] {
        KVStorage2D kv(db_, table);
        kv.load();
        kv.remove(static_cast<unsigned>(slot));
        return kv.save();
    });
}

// For sections with a table per slot, where emptying the whole table touches no other slot.
bool StorageManager::clearSlotTable(const char* section) {
    const std::string name = slotTable(section);
    if (name.empty()) return false;
    return inTransaction(section, [&] {
        KVStorage2D kv(db_, name);
        kv.load();
        kv.clear();
        return kv.save();
    });
}

// ---- role data ----

void StorageManager::loadRoleData() {
    const int32_t slot = currentSlot();
    KVStorage2D kv(db_, kRoleData);
    kv.load();
    // Loading stops before any value is set, so the live hero is not left half filled from a
    // damaged row.
    if (kv.damagedRows().count(IntCode::encode(static_cast<uint32_t>(slot)))) {
        engine::log("save: the role data of slot %d is damaged and was not loaded", slot);
        return;
    }
    const KVStorage2D::Row* row = findRow(kv, static_cast<unsigned>(slot));
    // No row means nothing was saved in this slot yet; the hero keeps the values it has.
    if (!row) return;
    for (const auto& [keyBytes, valueBytes] : *row) {
        int32_t key = 0, value = 0;
        if (!decodeKey(keyBytes, key) || !decode(valueBytes, value)) {
            engine::log("save: slot %d: a damaged role entry was skipped", slot);
            continue;
        }
        // The slot is the row the caller chose, whatever the row says: a
        // stored slot number must not send the other sections elsewhere.
        if (key == heroinfo::kSlot) {
            if (value != slot) engine::log("save: slot %d: its role data names slot %d; kept %d", slot, value, slot);
            continue;
        }
        // Keys missing from the row are not reset, so a save without a newer key leaves that value
        // as the caller prepared it.
        live().setHeroInfo(key, value);
    }
}

bool StorageManager::saveRoleData() {
    if (!slotWritable("role data")) return false;
    const int32_t slot = currentSlot();
    // slotWritable lets a slot out of range pass, so the range is tested here. Slot -1 would
    // otherwise be cast to row 4294967295.
    if (slot < 0 || slot > kMaxSlot) {
        engine::log("save: no role data for slot %d", slot);
        return false;
    }
    KVStorage2D kv(db_, kRoleData);
    rewriteRows(kv, {static_cast<unsigned>(slot)});
    for (int32_t key : kRoleKeys) kv.set(static_cast<unsigned>(slot), static_cast<unsigned>(key), encode(live().getHeroInfo(key)));
    return kv.save();
}

bool StorageManager::removeRoleData() { return removeSlotRow(kRoleData); }

// ---- goods ----

bool StorageManager::saveGoods(const char* section, bool perSlot, void (SaveOwners::*write)(KVStorage2D&)) {
    const std::string name = perSlot ? slotTable(section) : std::string(section);
    if (name.empty()) return false;
    // Goods that are not per slot skip the damage check, because a damaged slot says nothing about
    // a table outside it.
    if (perSlot && !slotWritable(section)) return false;
    // Emptied and written again in one transaction: a failure or a kill
    // leaves the goods as they were.
    return inTransaction(section, [&] {
        KVStorage2D kv(db_, name);
        kv.load();
        kv.clear();
        (live().*write)(kv);
        return kv.save();
    });
}

// The reader runs even when the table is empty, so it is up to the owners to decide what no goods
// means.
void StorageManager::loadGoods(const char* section, bool perSlot, void (SaveOwners::*read)(KVStorage2D&)) {
    const std::string name = perSlot ? slotTable(section) : std::string(section);
    if (name.empty()) return;
    KVStorage2D kv(db_, name);
    kv.load();
    (live().*read)(kv);
}

void StorageManager::loadPackageData() { loadGoods(kPackageData, true, &SaveOwners::loadPackages); }

bool StorageManager::savePackageData() { return saveGoods(kPackageData, true, &SaveOwners::savePackages); }

bool StorageManager::clearPackageData() { return clearSlotTable(kPackageData); }

void StorageManager::loadLSData() {
    if (live().hasLimitedStorage()) loadGoods(kLimitedStorage, false, &SaveOwners::loadLimitedPackage);
}

bool StorageManager::saveLSData() {
    // Without a limited storage there is nothing to write, and true keeps the chain in saveWhole
    // going.
    if (!live().hasLimitedStorage()) return true;
    return saveGoods(kLimitedStorage, false, &SaveOwners::saveLimitedPackage);
}

void StorageManager::loadNoLSData() { loadGoods(kUnlimitedStorage, true, &SaveOwners::loadNoLimitedStorage); }

bool StorageManager::saveNoLSData() { return saveGoods(kUnlimitedStorage, true, &SaveOwners::saveNoLimitedStorage); }

bool StorageManager::clearNoLSData() { return clearSlotTable(kUnlimitedStorage); }

// ---- common game data: system variables and missions ----

void StorageManager::loadCommonGameData() {
    const std::string name = slotTable(kCommonGameData);
    if (name.empty()) return;
    KVStorage2D kv(db_, name);
    kv.load();
    GameDataManager& data = GameDataManager::instance();
    // Variables without an entry keep their present value. The row's keys are variable indexes,
    // and those of the mission row below are mission ids.
    if (const KVStorage2D::Row* row = findRow(kv, kSystemVariableRow)) {
        for (const auto& [keyBytes, valueBytes] : *row) {
            int32_t index = 0, value = 0;
            if (!decodeKey(keyBytes, index) || !decode(valueBytes, value)) {
                engine::log("save: %s: a damaged system variable entry was skipped", name.c_str());
                continue;
            }
            // Saved by another version of the data: the variable is gone.
            if (index < 0 || index >= data.getSystemVariateCount()) {
                engine::log("save: %s: system variable %d does not exist; skipped", name.c_str(), index);
                continue;
            }
            debugLog("系统变量 %d 值= %d", index, value);
            data.setSystemVariateValue(index, value);
        }
    }
    if (const KVStorage2D::Row* row = findRow(kv, kMissionRow)) {
        MissionManager& missions = MissionManager::instance();
        for (const auto& [keyBytes, valueBytes] : *row) {
            int32_t id = 0, state = 0;
            if (!decodeKey(keyBytes, id) || !decode(valueBytes, state)) {
                engine::log("save: %s: a damaged mission entry was skipped", name.c_str());
                continue;
            }
            // Id 0 is passed over without a log line, unlike an unknown mission.
            if (id == 0) continue;
            if (!missions.hasMission(id)) {
                engine::log("save: %s: mission %d does not exist; skipped", name.c_str(), id);
                continue;
            }
            debugLog("任务 %d 完成度= %d", id, state);
            missions.setMissionCompleteTypeByID(id, state, false);
        }
    }
}

bool StorageManager::saveCommonGameData() {
    if (!slotWritable("system variables and missions")) return false;
    const std::string name = slotTable(kCommonGameData);
    if (name.empty()) return false;
    KVStorage2D kv(db_, name);
    // Both rows are built afresh, so entries for variables or missions the data no longer defines
    // disappear with the next save.
    rewriteRows(kv, {kSystemVariableRow, kMissionRow});
    GameDataManager& data = GameDataManager::instance();
    for (int32_t i = 0; i < data.getSystemVariateCount(); ++i) {
        const int32_t value = data.getSystemVariateValue(i);
        debugLog("系统变量 %d 值= %d", i, value);
        kv.set(kSystemVariableRow, static_cast<unsigned>(i), encode(value));
    }
    // The missions the data defines, whatever their ids.
    MissionManager& missions = MissionManager::instance();
    for (int id : missions.getMissionIDs()) {
        kv.set(kMissionRow, static_cast<unsigned>(id), encode(missions.getMissionCompleteTypeByID(id)));
    }
    return kv.save();
}

bool StorageManager::clearCommonGameData() { return clearSlotTable(kCommonGameData); }

// ---- purchases ----

void StorageManager::loadPayData() {
    const int32_t slot = currentSlot();
    KVStorage2D kv(db_, kPayData);
    kv.load();
    const KVStorage2D::Row* row = findRow(kv, static_cast<unsigned>(slot));
    // All six flags are set, not just those found: a missing row or entry gives false, so flags
    // from a slot loaded earlier do not carry over.
    for (int i = 0; i < 6; ++i) {
        int32_t value = 0;
        live().setBuyFlag(i, row && getInt(*row, i, value) && value > 0);
    }
}

bool StorageManager::savePayData() {
    if (!slotWritable("purchase flags")) return false;
    const int32_t slot = currentSlot();
    // The same range test as in saveRoleData, since the slot becomes the row number here too.
    if (slot < 0 || slot > kMaxSlot) {
        engine::log("save: no purchase data for slot %d", slot);
        return false;
    }
    KVStorage2D kv(db_, kPayData);
    rewriteRows(kv, {static_cast<unsigned>(slot)});
    for (int i = 0; i < 6; ++i) {
        kv.set(static_cast<unsigned>(slot), static_cast<unsigned>(i), encode(live().getBuyFlag(i) ? 1 : 0));
    }
    return kv.save();
}

bool StorageManager::removePayData() { return removeSlotRow(kPayData); }

// ---- skills ----

void StorageManager::loadSkillData() {
    const std::string name = slotTable(kSkillData);
    if (name.empty()) return;
    KVStorage2D kv(db_, name);
    kv.load();
    for (const SaveOwners::SkillRecord& skill : live().skills()) {
        const KVStorage2D::Row* row = findRow(kv, static_cast<unsigned>(skill.id));
        if (!row) continue;
        // The three cells are the skill's row, level and slot, as saveSkillData writes them. A
        // cell that could not be read is handed on as null, so values[k] is not used unless
        // present[k] is true.
        int32_t values[3];
        bool present[3];
        for (int k = 0; k < 3; ++k) present[k] = getInt(*row, k, values[k]);
        live().restoreSkill(skill.id, present[0] ? &values[0] : nullptr, present[1] ? &values[1] : nullptr,
                            present[2] ? &values[2] : nullptr);
    }
}

bool StorageManager::saveSkillData() {
    if (!slotWritable("skills")) return false;
    const std::string name = slotTable(kSkillData);
    if (name.empty()) return false;
    KVStorage2D kv(db_, name);
    int index = 0;
    // One row per skill, keyed by its id and not by its place in the list, so the skills may be
    // reordered between saves.
    for (const SaveOwners::SkillRecord& skill : live().skills()) {
        debugLog("%d 技能%d=%d", index++, skill.id, skill.row);
        const unsigned row = static_cast<unsigned>(skill.id);
        kv.set(row, 0, encode(skill.row));
        kv.set(row, 1, encode(skill.level));
        kv.set(row, 2, encode(skill.slot));
    }
    return kv.save();
}

bool StorageManager::clearSkillData() { return clearSlotTable(kSkillData); }

// ---- rewards ----

void StorageManager::loadRewardData() {
    const std::string name = slotTable(kRewardData);
    if (name.empty()) return;
    KVStorage2D kv(db_, name);
    kv.load();
    std::vector<int32_t>& states = live().receiveTypes();
    // The live list sets the length: a reward's index is its row, rows beyond the list are not
    // read, and a reward without a stored value keeps its state.
    for (size_t i = 0; i < states.size(); ++i) {
        int32_t value = 0;
        if (kv.getInt(static_cast<unsigned>(i), 0, value)) states[i] = value;
    }
}

bool StorageManager::saveRewardData() {
    if (!slotWritable("rewards")) return false;
    const std::string name = slotTable(kRewardData);
    if (name.empty()) return false;
    KVStorage2D kv(db_, name);
    const std::vector<int32_t>& states = live().receiveTypes();
    for (size_t i = 0; i < states.size(); ++i) {
        debugLog("%zu 礼包%zu=%d", i, i, states[i]);
        kv.set(static_cast<unsigned>(i), 0, encode(states[i]));
    }
    return kv.save();
}

bool StorageManager::clearRewardData() { return clearSlotTable(kRewardData); }

// ---- installation sections ----

void StorageManager::loadSaveFileCount() {
    KVStorage2D kv(db_, kSaveFileCount);
    kv.load();
    int32_t count = 0;
    if (kv.getInt(0, 0, count)) live().setSaveFileCount(count);
}

// Belongs to the installation, so neither the current slot nor damage to it matters here.
bool StorageManager::saveSaveFileCount() {
    KVStorage2D kv(db_, kSaveFileCount);
    rewriteRows(kv, {0});
    kv.set(0, 0, encode(live().getSaveFileCount()));
    return kv.save();
}

void StorageManager::loadPayForceData() {
    KVStorage2D kv(db_, kPayForceData);
    kv.load();
    int32_t value = 0;
    // Nothing stored means not bought, and the flag is set either way.
    live().setFirstPurchaseBought(kv.getInt(0, 0, value) && value > 0);
}

namespace {
constexpr unsigned kTransactionRow = 1;
}

bool StorageManager::savePayForceData() {
    KVStorage2D kv(db_, kPayForceData);
    // Row 1 keeps the transactions saved before.
    rewriteRows(kv, {0});
    kv.set(0, 0, encode(live().isFirstPurchaseBought() ? 1 : 0));
    // The id itself is the column key and the 1 merely marks it as present, so saving an id twice
    // leaves one entry. hasTransaction looks for exactly this entry.
    for (const std::string& id : uncommitted_) kv.set(IntCode::encode(kTransactionRow), id, encode(1));
    if (!kv.save()) return false;
    // Written is not yet on disk while an outer transaction is open. The ids wait in written_ and
    // are reported at depth 0, either on the next line or by inTransaction.
    written_.insert(uncommitted_.begin(), uncommitted_.end());
    if (db_->transactionDepth() == 0) transactionsReachedDisk();
    return true;
}

bool StorageManager::savePurchase(bool slotToo) {
    // With slotToo the goods and the record of the purchase share one transaction, so a kill
    // cannot keep the one without the other. Without it only the installation's purchase tables
    // are written.
    const bool ok = inTransaction("purchase", [this, slotToo] {
        if (slotToo && !(saveRoleData() && savePackageData() && saveCommonGameData() && saveLSData() &&
                         saveNoLSData() && savePayData()))
            return false;
        return savePayForceData() && saveSaveFileCount();
    });
    saveEnded(ok, slotToo);
    return ok;
}

// Must come before the save that is to record the grant. The id stays listed until a commit
// succeeds, and adding it twice changes nothing.
void StorageManager::addGrantedTransaction(const std::string& id) { uncommitted_.insert(id); }

// Looks in the table and not in uncommitted_, so a grant still waiting for its save is not found.
bool StorageManager::hasTransaction(const std::string& id) {
    KVStorage2D kv(db_, kPayForceData);
    kv.load();
    std::string value;
    return kv.get(IntCode::encode(kTransactionRow), id, value);
}

void StorageManager::transactionsReachedDisk() {
    std::set<std::string> done;
    // The ids are moved to a local set first, so a callback that starts another save can fill
    // written_ without disturbing this loop.
    done.swap(written_);
    for (const std::string& id : done) {
        // The id is removed before the callback is told, so each waiting grant is reported once.
        if (!uncommitted_.erase(id)) continue;
        engine::log("save: the grant of transaction %s is saved", id.c_str());
        if (transactionsCommitted_) transactionsCommitted_(id);
    }
}

void StorageManager::saveEnded(bool ok, bool slotToo) {
    if (ok) {
        if (failing_) engine::log("save: saving works again");
        failing_ = false;
        return;
    }
    // Each failure starts the full wait again, also one in the middle of a series.
    holdOff_ = kRetryFrames - 1;
    // The player is told at the first failure of a series; the notice can come again only after a
    // save has worked.
    if (!failing_) {
        failing_ = true;
        // SQLite's extended codes keep the primary code in the low byte: a write error, 778, masks
        // to 10, the plain I/O error. The mask lets any variant of a full disk match SQLITE_FULL.
        const bool full = db_ && (db_->lastFailure() & 0xFF) == SQLITE_FULL;
        const std::string text = std::string(full ? kFullText : kFailedText) + "\n" + kRetryText;
        engine::log("save: told the player: %s", text.c_str());
        if (notice_) notice_(text);
    }
    if (!uncommitted_.empty()) {
        // Once one failed purchase needed the slot saved with it, a later failure that did not
        // must not cancel that.
        retrySlotToo_ = retrySlotToo_ || slotToo;
        retryLater();
    }
}

void StorageManager::retryLater() {
    // One countdown at a time; failures that come while it runs share it.
    if (retryPosted_) return;
    retryPosted_ = true;
    retryTick(alive_, kRetryFrames - 1);
}

void StorageManager::retryTick(std::weak_ptr<int> alive, int32_t framesLeft) {
    // Counts down by posting itself again from the engine thread. If kRetryFrames were 60 it would
    // start with 59, and the run that sees 0, the 60th, does the save. The weak pointer ends the
    // chain when the manager has gone.
    Tools::pushFunctionToEngineThread([alive, framesLeft] {
        if (alive.expired()) return;
        if (framesLeft > 0) {
            retryTick(alive, framesLeft - 1);
            return;
        }
        StorageManager& storage = StorageManager::instance();
        // Cleared before the save, because a failure inside savePurchase calls retryLater, which
        // would otherwise refuse to start the next countdown.
        storage.retryPosted_ = false;
        // A full save may have carried the grant to disk in the meantime, and without owners there
        // is nothing to save from.
        if (storage.uncommitted_.empty() || !storage.owners_) return;
        engine::log("save: trying again to save a granted purchase");
        if (storage.savePurchase(storage.retrySlotToo_)) storage.retrySlotToo_ = false;
    });
}

void StorageManager::loadGameConfigData() {
    KVStorage2D kv(db_, kGameConfigData);
    kv.load();
    SoundManager& sound = SoundManager::instance();
    int32_t value = 0;
    // A setting that was not stored leaves the present one alone. The switches act at once: off
    // stops what is sounding, and music on starts the piece last asked for.
    if (kv.getInt(0, 0, value)) value > 0 ? sound.turnOnEffect() : sound.turnOffEffect();
    if (kv.getInt(0, 1, value)) value > 0 ? sound.turnOnMusic() : sound.turnOffMusic();
    if (kv.getInt(0, 2, value)) live().setJoyStickFollow(value > 0);
    if (kv.getInt(0, 3, value)) live().setVibrationOn(value > 0);
}

bool StorageManager::saveGameConfigData() {
    KVStorage2D kv(db_, kGameConfigData);
    SoundManager& sound = SoundManager::instance();
    // Columns 0 to 3 are effects, music, joystick follow and vibration; loadGameConfigData reads
    // the same numbers, so the two must change together.
    kv.set(0, 0, encode(sound.isEffectOn() ? 1 : 0));
    kv.set(0, 1, encode(sound.isMusicOn() ? 1 : 0));
    kv.set(0, 2, encode(live().isJoyStickFollow() ? 1 : 0));
    kv.set(0, 3, encode(live().isVibrationOn() ? 1 : 0));
    return kv.save();
}

// ---- slot summaries ----

std::vector<StorageManager::GameSaveInfo> StorageManager::getGameSaveInfoBeforeRoleSelect() {
    // The list is the disk's as it is now.
    slotDamage_.clear();
    KVStorage2D kv(db_, kRoleData);
    kv.load();
    // Rows and damaged rows together, in row-key (slot) order.
    std::map<std::string, const KVStorage2D::Row*> ordered;
    for (const auto& [key, row] : kv.rows()) ordered[key] = &row;
    // Null marks a damaged row. emplace does not replace an entry already there, and the pointers
    // to good rows stay valid because kv lives to the end of the function.
    for (const std::string& key : kv.damagedRows()) ordered.emplace(key, nullptr);

    std::vector<GameSaveInfo> result;
    for (const auto& [key, row] : ordered) {
        GameSaveInfo info;
        if (!decodeKey(key, info.slot) || info.slot < 0) {
            engine::log("save: a role data row with a damaged key was left out of the slot list");
            continue;
        }
        int32_t storedSlot = 0;
        // Slot, role and level must all be readable, and so must the part keys below; the first
        // one missing makes the slot damaged.
        bool ok = row != nullptr && getInt(*row, heroinfo::kSlot, storedSlot) &&
                  getInt(*row, heroinfo::kRole, info.role) && getInt(*row, heroinfo::kLevel, info.level);
        for (int32_t k = heroinfo::kPartImage0; ok && k < heroinfo::kPartEffect0 + heroinfo::kPartSlots; ++k) {
            int32_t value = 0;
            ok = getInt(*row, k, value);
            // A value below 1 is valid but names no part, so it is left out: image values 3, 0, 7
            // give the list 3, 7. Positions in the lists are therefore not slot positions.
            if (!ok || value < 1) continue;
            if (k < heroinfo::kPartColor0) info.partImages.push_back(value);
            else if (k < heroinfo::kPartEffect0) info.partColors.push_back(value);
            else info.partEffects.push_back(value);
        }
        // A save database that failed its check is only read: its slots
        // are offered for nothing but to be seen as damaged.
        const bool readOnly = db_ && db_->queryOnly();
        const bool rowsSound = ok && !readOnly && !isSlotDamaged(info.slot);
        if (rowsSound) {
            // The fight value is optional: a slot without it is still listed as sound, with the
            // default.
            getInt(*row, heroinfo::kFightValue, info.fightValue);
        } else {
            if (readOnly) engine::log("save: the save database is damaged; slot %d is listed as damaged", info.slot);
            else if (ok) engine::log("save: slot %d has a row that cannot be read; it is listed as damaged", info.slot);
            else engine::log("save: the role data of slot %d is damaged; the slot is listed as damaged", info.slot);
            // Only the slot number survives, so parts read before the damage was met are not
            // shown, and the last field marks the entry as damaged.
            info = GameSaveInfo{info.slot, -1, -1, 0, {}, {}, {}, true};
        }
        result.push_back(std::move(info));
    }
    return result;
}

}  // namespace tw
