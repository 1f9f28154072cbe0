/*
 * Holds in memory the game state that the storage manager saves and loads, so tests can set it up
 * and inspect it directly. Scalars are read and written in place, while goods have one set of
 * tables for saving and another for loading; a load therefore cannot appear to work just because
 * the saved values are still there. Both goods directions go through the static write and read,
 * which are also usable on their own to look into a table.
 */
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw::test {

// The owners of the save sections in memory: hero values and switches, and
// goods tables that the fake writes and reads as plain rows of integers.
class SaveOwnersFake : public SaveOwners {
public:
    using Rows = std::map<unsigned, std::map<unsigned, int32_t>>;

    // Key 0 is the slot number: tests set it to choose the slot that the manager saves, loads or
    // deletes.
    std::map<int32_t, int32_t> hero;
    int32_t nextScene = -1;
    bool saveAllowed = true;
    int32_t mode = 1;
    int32_t fileCount = 1;
    bool follow = false;
    bool vibration = false;
    std::array<bool, 6> buy{};
    bool firstPurchase = false;
    bool limitedStorage = true;
    Rows packages, limited, unlimited;                     // written by the saves
    Rows loadedPackages, loadedLimited, loadedUnlimited;  // filled by the loads
    std::vector<int32_t> rewards;
    std::vector<SkillRecord> skillList;
    // An empty field means the manager passed no value, which differs from a restored -1.
    struct Restored {
        std::optional<int32_t> row, level, slot;
    };
    std::map<int32_t, Restored> restored;

    // Looks the key up without inserting it, so that reading does not add entries to a map which
    // tests compare as a whole.
    int32_t getHeroInfo(int32_t key) override {
        auto found = hero.find(key);
        return found == hero.end() ? -1 : found->second;
    }
    void setHeroInfo(int32_t key, int32_t value) override { hero[key] = value; }
    void setNextSceneID(int32_t scene) override { nextScene = scene; }
    bool isSaveAllowed() override { return saveAllowed; }
    int32_t getGameMode() override { return mode; }
    int32_t getSaveFileCount() override { return fileCount; }
    void setSaveFileCount(int32_t count) override { fileCount = count; }
    bool isJoyStickFollow() override { return follow; }
    void setJoyStickFollow(bool on) override { follow = on; }
    bool isVibrationOn() override { return vibration; }
    void setVibrationOn(bool on) override { vibration = on; }
    // at() throws for an index outside 0 to 5; a negative one becomes a huge size_t and throws
    // too.
    bool getBuyFlag(int index) override { return buy.at(static_cast<size_t>(index)); }
    void setBuyFlag(int index, bool bought) override { buy.at(static_cast<size_t>(index)) = bought; }
    bool isFirstPurchaseBought() override { return firstPurchase; }
    void setFirstPurchaseBought(bool bought) override { firstPurchase = bought; }

    bool hasLimitedStorage() override { return limitedStorage; }
    void loadPackages(KVStorage2D& table) override { loadedPackages = read(table); }
    void savePackages(KVStorage2D& table) override { write(table, packages); }
    void loadLimitedPackage(KVStorage2D& table) override { loadedLimited = read(table); }
    void saveLimitedPackage(KVStorage2D& table) override { write(table, limited); }
    void loadNoLimitedStorage(KVStorage2D& table) override { loadedUnlimited = read(table); }
    void saveNoLimitedStorage(KVStorage2D& table) override { write(table, unlimited); }
    std::vector<int32_t>& receiveTypes() override { return rewards; }
    std::vector<SkillRecord> skills() override { return skillList; }
    // The entry is created even when all three pointers are null, so the size of the map counts
    // the skills the manager restored.
    void restoreSkill(int32_t id, const int32_t* row, const int32_t* level, const int32_t* slot) override {
        Restored& r = restored[id];
        if (row) r.row = *row;
        if (level) r.level = *level;
        if (slot) r.slot = *slot;
    }

    // Only sets values and removes nothing: rows that have left the map stay in the table unless
    // the caller empties it first. A row without entries writes nothing.
    static void write(KVStorage2D& table, const Rows& rows) {
        for (const auto& [row, entries] : rows)
            for (const auto& [key, value] : entries) table.set(row, key, IntCode::encode(uint32_t(value)));
    }
    // Keys and values that do not decode are skipped without a sign. A row appears only once one
    // of its entries decodes, so a fully unreadable row looks like a missing one.
    static Rows read(const KVStorage2D& table) {
        Rows rows;
        for (const auto& [rowKey, entries] : table.rows()) {
            int32_t row = 0;
            if (!IntCode::decode(rowKey, row)) continue;
            for (const auto& [key, value] : entries) {
                int32_t k = 0, v = 0;
                if (IntCode::decode(key, k) && IntCode::decode(value, v)) rows[unsigned(row)][unsigned(k)] = v;
            }
        }
        return rows;
    }
};

}  // namespace tw::test
