#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/Base/storage/SQLite.h"

namespace tw {

// A two-level key-value table kept in one SQL table: one SQL row per row
// key, holding the row's entries as one blob of length-prefixed key and value
// pairs. A short-lived working copy: construct, load, change, save, drop.
class KVStorage2D {
public:
    using Row = std::map<std::string, std::string>;
    static constexpr size_t kMaxFieldSize = 65535;

    // Creates the SQL table when missing. Table names are letters, digits and
    // underscores; any other name leaves the object unusable (and logged).
    KVStorage2D(const std::shared_ptr<SQLite>& db, const std::string& tableName);

    // Rows whose blob does not decode are left out of rows() and listed in
    // damagedRows(), so that they can still be removed.
    void load();
    // All or nothing: on an error the transaction is rolled back and false
    // returned.
    bool save();

    // False (nothing stored) for a key or value over 65535 bytes.
    bool set(unsigned row, unsigned key, const std::string& value);
    bool set(const std::string& row, const std::string& key, const std::string& value);
    bool get(unsigned row, unsigned key, std::string& out) const;
    bool get(const std::string& row, const std::string& key, std::string& out) const;
    // The first 4 bytes of the value as a big-endian integer; a missing or
    // shorter value reads as missing.
    bool getInt(unsigned row, unsigned key, int32_t& out) const;
    // A row that was loaded (a damaged one included) is deleted at the next
    // save; one that was never loaded is not.
    bool remove(unsigned row);
    bool remove(const std::string& row);
    bool clear();

    bool hasRow(unsigned row) const;
    const std::map<std::string, Row>& rows() const { return rows_; }
    const std::set<std::string>& damagedRows() const { return damaged_; }
    const std::string& tableName() const { return name_; }
    bool usable() const { return usable_; }

    static std::string toString(int value);
    static bool isValidTableName(const std::string& name);
    // prefix + decimal slot, or "" when the slot is outside 0..maxSlot or the
    // prefix is not a valid table name.
    static std::string slotTableName(const std::string& prefix, int slot, int maxSlot);

    static std::string encodeRow(const Row& row);
    // Every length is checked against the end; false for a damaged blob
    // (out then holds nothing of it).
    static bool decodeRow(const char* data, size_t size, Row& out);

private:
    std::string quotedName() const;

    std::string name_;
    std::shared_ptr<SQLite> db_;
    std::map<std::string, Row> rows_;
    std::set<std::string> removed_;
    // The bytes of each row as the database holds them (loaded or saved):
    // an unchanged row is not written again.
    std::map<std::string, std::string> loaded_;
    std::set<std::string> damaged_;
    bool usable_ = false;
};

}  // namespace tw
