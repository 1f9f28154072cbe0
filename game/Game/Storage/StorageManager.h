#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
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
    // The program's end with a game in play: the full save and the skills,
    // in one transaction, when saving is allowed.
    bool saveAtExit();
    // Saves only in the hub or on the world map, when saving is allowed.
    // False when nothing could be saved yet (a level runs, or a save
    // failed), so that the caller asks again; after a failure only every
    // kRetryFrames calls try.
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

    // ---- the store's transactions ----
    // A granted purchase's transaction: written with the next purchase or
    // full save (row 1 of "payForceData", one key per id), in the same
    // commit as its grant. Once that commit is on disk the hook closes it.
    void addGrantedTransaction(const std::string& id);
    // True when the save holds the transaction (its grant was committed).
    bool hasTransaction(const std::string& id);
    bool hasUncommittedTransactions() const { return !uncommitted_.empty(); }
    // Granted in this run, waiting for a save that holds it.
    bool isAwaitingSave(const std::string& id) const { return uncommitted_.count(id) != 0; }
    void setTransactionsCommitted(std::function<void(const std::string& id)> hook) {
        transactionsCommitted_ = std::move(hook);
    }

    // ---- failed saves ----
    // A full or purchase save that failed tells the player once per run of
    // failures; a purchase whose grant is not saved is tried again every
    // kRetryFrames frames until a save holds it. The game's state is kept.
    static constexpr int32_t kRetryFrames = 40;
    static constexpr const char* kFullText = "存档失败：存储空间不足";
    static constexpr const char* kFailedText = "存档失败：无法写入存档";
    static constexpr const char* kRetryText = "游戏会再次尝试存档";
    bool lastSaveFailed() const { return failing_; }
    // Where the message goes (the game manager shows it in a box); without
    // one it is only logged.
    void setFailureNotice(std::function<void(const std::string& text)> notice) { notice_ = std::move(notice); }
    void loadGameConfigData();
    bool saveGameConfigData();

    std::vector<GameSaveInfo> getGameSaveInfoBeforeRoleSelect();

    // A slot with a row of its own that cannot be read (its role data or
    // purchase row, or any row of its packages, system variables and
    // missions, unlimited storage, skills or rewards: a blob that does not
    // decode, an entry that is not 4 bytes, a good without its kind or id)
    // is damaged: listed so, never loaded to play, and no save writes any
    // of its sections until it is deleted (the slot screen's delete).
    bool isSlotDamaged(int32_t slot);

    // The save's last write had not finished and the save before it was put
    // back at the start: true once, for the player to be told.
    bool takeWentBackNotice();
    static constexpr const char* kWentBackText = "上次存档没有完成\n已恢复到它之前的存档";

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
    bool saveWhole(const char* what, bool skillsToo);
    // Runs the steps in one transaction: all of them or none.
    template <typename Steps>
    bool inTransaction(const char* what, Steps steps);
    bool clearSlotTable(const char* section);
    bool removeSlotRow(const char* table);
    void loadGoods(const char* section, bool perSlot, void (SaveOwners::*read)(KVStorage2D&));
    bool saveGoods(const char* section, bool perSlot, void (SaveOwners::*write)(KVStorage2D&));

    // A player-visible save ended: the notice and the retry.
    void saveEnded(bool ok, bool slotToo);
    void retryLater();
    // One queued call a frame while this manager lives, then the retry.
    static void retryTick(std::weak_ptr<int> alive, int32_t framesLeft);
    // The transactions written by the open save reached the disk.
    void transactionsReachedDisk();

    std::set<std::string> uncommitted_;  // granted, not yet in a committed save
    std::set<std::string> written_;      // written by the save in progress
    std::function<void(const std::string&)> transactionsCommitted_;
    std::function<void(const std::string&)> notice_;
    bool failing_ = false;
    bool wentBackTold_ = false;
    // Slots found damaged or sound in this run (only a delete changes that:
    // the game's own writes never damage a row).
    std::map<int32_t, bool> slotDamage_;
    // False, logged, when the current slot is damaged.
    bool slotWritable(const char* what);
    bool retrySlotToo_ = false;
    int32_t holdOff_ = 0;  // trySaveAll calls left before a failed save is tried again
    bool retryPosted_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::shared_ptr<SQLite> db_;
    // Not reference-counted: installed by the game manager for its lifetime.
    SaveOwners* owners_ = nullptr;
};

}  // namespace tw
