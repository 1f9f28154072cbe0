#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Base/tools/Tools.h"

namespace tw {

class KVStorage2D;
class SQLite;

// What the save sections read and write outside the save database: the
// game manager's hero values and switches, the purchase flags, the goods,
// the skills and the reward states. The game manager installs the game's
// own (StorageManager::setOwners); tests install theirs. The save reaches
// those managers only through here, so none of them has to be built (or
// included) for the save to run.
class SaveOwners {
public:
    virtual ~SaveOwners() = default;

    // Hero values by key; -1 for a key never written.
    virtual int32_t getHeroInfo(int32_t key) = 0;
    virtual void setHeroInfo(int32_t key, int32_t value) = 0;
    virtual void setNextSceneID(int32_t sceneID) = 0;
    virtual bool isSaveAllowed() = 0;
    // 0 level, 1 hub, 2 world map.
    virtual int32_t getGameMode() = 0;
    virtual int32_t getSaveFileCount() = 0;
    virtual void setSaveFileCount(int32_t count) = 0;
    virtual bool isJoyStickFollow() = 0;
    virtual void setJoyStickFollow(bool follow) = 0;
    virtual bool isVibrationOn() = 0;
    virtual void setVibrationOn(bool on) = 0;

    // The six bought flags of the purchase section.
    virtual bool getBuyFlag(int index) = 0;
    virtual void setBuyFlag(int index, bool bought) = 0;
    // The installation's first-purchase flag ("payForceData").
    virtual bool isFirstPurchaseBought() = 0;
    virtual void setFirstPurchaseBought(bool bought) = 0;

    // The goods sections; the limited storage ones only when it exists.
    virtual bool hasLimitedStorage() = 0;
    virtual void loadPackages(KVStorage2D& table) = 0;
    virtual void savePackages(KVStorage2D& table) = 0;
    virtual void loadLimitedPackage(KVStorage2D& table) = 0;
    virtual void saveLimitedPackage(KVStorage2D& table) = 0;
    virtual void loadNoLimitedStorage(KVStorage2D& table) = 0;
    virtual void saveNoLimitedStorage(KVStorage2D& table) = 0;
    // The receive state of every reward record, in record order.
    virtual std::vector<int32_t>& receiveTypes() = 0;

    // The hero's skills in id order, and restoring one from the section
    // (each value only when the section holds it).
    struct SkillRecord {
        int32_t id = 0;
        int32_t row = -1;
        int32_t level = 0;
        int32_t slot = -1;
    };
    virtual std::vector<SkillRecord> skills() = 0;
    virtual void restoreSkill(int32_t id, const int32_t* row, const int32_t* level, const int32_t* slot) = 0;
};

// The save-data service over "archives.bin". Each section is a key-value
// table built for one operation and dropped again: one table shared by the
// slots with the slot as row key (roleData, payData), one table per slot
// named by the section and the slot (packageData, CommonGameData, noLSData,
// skill, reward), or one table for the installation (lSData, SaveFileCount,
// payForceData, GameConfigData). Every writer answers false, with a log line, when the
// database refused it; what it wrote is then rolled back. A full save is
// one transaction.
class StorageManager : public Singleton<StorageManager> {
public:
    static constexpr int kMaxSlot = 99;

    // The game's save database (from the file manager).
    StorageManager();
    // Tests hand their own database.
    explicit StorageManager(std::shared_ptr<SQLite> database);
    ~StorageManager();

    void setDatabase(std::shared_ptr<SQLite> database) { db_ = std::move(database); }
    const std::shared_ptr<SQLite>& database() const { return db_; }
    // Not owned; must outlive its use here (the game manager clears it when
    // it goes).
    void setOwners(SaveOwners* owners) { owners_ = owners; }
    SaveOwners* owners() const { return owners_; }

    // Summary of one save slot for the save-slot screen. A slot whose row is
    // damaged (undecodable, or without one of the hero values a summary
    // needs) is listed with damaged set, so that it can be shown and deleted.
    struct GameSaveInfo {
        int32_t slot = -1;
        int32_t role = -1;
        int32_t level = -1;
        int32_t fightValue = 0;
        std::vector<int32_t> partImages;
        std::vector<int32_t> partColors;
        std::vector<int32_t> partEffects;
        bool damaged = false;
    };

    // The current slot is hero value 0.
    void loadAll();
    bool saveAll();
    bool saveAllIfAllowed();
    // Saves only in the hub or on the world map, when saving is allowed.
    // False when nothing could be saved yet (a level runs, or a save
    // failed), so that the caller asks again.
    bool trySaveAll();
    bool deleteSaveSlot();

    void loadRoleData();
    bool saveRoleData();
    bool removeRoleData();
    void loadPackageData();
    bool savePackageData();
    bool clearPackageData();
    void loadCommonGameData();
    bool saveCommonGameData();
    bool clearCommonGameData();
    void loadLSData();
    bool saveLSData();
    void loadNoLSData();
    bool saveNoLSData();
    bool clearNoLSData();
    void loadPayData();
    bool savePayData();
    bool removePayData();
    void loadSkillData();
    bool saveSkillData();
    bool clearSkillData();
    void loadRewardData();
    bool saveRewardData();
    bool clearRewardData();
    void loadSaveFileCount();
    bool saveSaveFileCount();
    // Row 0, key 0: the first-purchase flag, for the whole installation
    // (deleting a slot leaves it); absent reads as not bought.
    void loadPayForceData();
    bool savePayForceData();
    // What a purchase changed, in one transaction: with slotToo the slot in
    // play (role data, goods, system variables and missions, bought flags)
    // and always the first-purchase flag and the save-slot count.
    bool savePurchase(bool slotToo);
    void loadGameConfigData();
    bool saveGameConfigData();

    std::vector<GameSaveInfo> getGameSaveInfoBeforeRoleSelect();

    // Table names.
    static constexpr const char* kRoleData = "roleData";
    static constexpr const char* kPackageData = "packageData";
    static constexpr const char* kCommonGameData = "CommonGameData";
    static constexpr const char* kLimitedStorage = "lSData";
    static constexpr const char* kUnlimitedStorage = "noLSData";
    static constexpr const char* kPayData = "payData";
    static constexpr const char* kSkillData = "skill";
    static constexpr const char* kRewardData = "reward";
    static constexpr const char* kSaveFileCount = "SaveFileCount";
    static constexpr const char* kPayForceData = "payForceData";
    static constexpr const char* kGameConfigData = "GameConfigData";
    // The limited storage's row of its unlocked cell count.
    static constexpr unsigned kLimitedCountRow = 0x01000000;

private:
    SaveOwners& live() const;
    int32_t currentSlot() const;
    // The slot's own table of a section; "" (logged) for a slot that no
    // table can be named after.
    std::string slotTable(const char* section) const;
    // Runs the steps in one transaction: all of them or none.
    template <typename Steps>
    bool inTransaction(const char* what, Steps steps);
    bool clearSlotTable(const char* section);
    bool removeSlotRow(const char* table);
    void loadGoods(const char* section, bool perSlot, void (SaveOwners::*read)(KVStorage2D&));
    bool saveGoods(const char* section, bool perSlot, void (SaveOwners::*write)(KVStorage2D&));

    std::shared_ptr<SQLite> db_;
    // Not reference-counted: installed by the game manager for its lifetime.
    SaveOwners* owners_ = nullptr;
};

}  // namespace tw
