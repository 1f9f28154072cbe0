/*
 * Keeps a SQL table as nested maps in memory and writes the differences back. Loading decodes each
 * row's blob into rows_ and keeps the raw bytes in loaded_; keys whose blob is broken go to
 * damaged_. Setting, reading and removing touch memory alone, with removals queued in removed_.
 * Saving compares freshly encoded rows with loaded_ and sends deletes and inserts in one
 * transaction. Load before changing: an entry set earlier is overwritten by a stored one with the
 * same key, and saving without a load replaces stored rows whole.
 */
#include "game/Base/storage/KVStorage2D.h"

#include <sqlite3.h>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/storage/IntCode.h"

namespace tw {

KVStorage2D::KVStorage2D(const std::shared_ptr<SQLite>& db, const std::string& tableName)
    : name_(tableName), db_(db) {
    if (!isValidTableName(tableName)) {
        engine::log("key-value table name \"%s\" refused", tableName.c_str());
        return;
    }
    if (!db_ || !db_->handle()) return;
    db_->execute("CREATE TABLE IF NOT EXISTS " + quotedName() + "( key BLOB PRIMARY KEY, value BLOB );");
    // Guards load() and save() only; set() and get() still work in memory on an unusable object.
    usable_ = db_->good();
    if (!usable_) engine::log("table %s cannot be created: %s", name_.c_str(), db_->errorMessage().c_str());
}

bool KVStorage2D::isValidTableName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Prefix "bag" with maxSlot 5 gives "bag3" for slot 3 and "" for slot 6; the constructor refuses
// the empty name, so a bad slot never reaches SQL.
std::string KVStorage2D::slotTableName(const std::string& prefix, int slot, int maxSlot) {
    if (slot < 0 || slot > maxSlot || !isValidTableName(prefix)) return std::string();
    return prefix + std::to_string(slot);
}

// Quotes let a name begin with a digit or equal an SQL keyword. Nothing needs escaping, because a
// valid name cannot contain a quote.
std::string KVStorage2D::quotedName() const { return "\"" + name_ + "\""; }

// Negative values keep their two's complement bits: -1 becomes FF FF FF FF, which IntCode::decode
// turns back into -1 but which sorts after the positive numbers.
std::string KVStorage2D::toString(int value) { return IntCode::encode(static_cast<uint32_t>(value)); }

// Each field is a two-byte big-endian length and its bytes: a 4-byte key with value "ab" takes
// 2+4+2+2 = 10 bytes. The map's sorted order gives equal rows equal blobs, which save() relies on
// when comparing.
std::string KVStorage2D::encodeRow(const Row& row) {
    std::string blob;
    for (const auto& [key, value] : row) {
        blob.push_back(static_cast<char>((key.size() >> 8) & 0xFF));
        blob.push_back(static_cast<char>(key.size() & 0xFF));
        blob += key;
        blob.push_back(static_cast<char>((value.size() >> 8) & 0xFF));
        blob.push_back(static_cast<char>(value.size() & 0xFF));
        blob += value;
    }
    return blob;
}

bool KVStorage2D::decodeRow(const char* data, size_t size, Row& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    Row row;
    size_t pos = 0;
    auto readField = [&](std::string& field) {
        // pos never passes size, so this subtraction cannot wrap; testing pos + length against
        // size would lose that guarantee.
        if (size - pos < 2) return false;
        size_t length = size_t(p[pos]) * 256 + size_t(p[pos + 1]);
        pos += 2;
        if (size - pos < length) return false;
        field.assign(reinterpret_cast<const char*>(p + pos), length);
        pos += length;
        return true;
    };
    // An empty blob skips the loop and gives an empty row, so data may be null when size is 0. If
    // a key repeats, the last value wins.
    while (pos < size) {
        std::string key, value;
        if (!readField(key) || !readField(value)) return false;
        row[key] = std::move(value);
    }
    out = std::move(row);
    return true;
}

void KVStorage2D::load() {
    if (!usable_) return;
    db_->transactionStart();
    std::string rowKey;
    db_->execute("SELECT key, value FROM " + quotedName() + ";",
                 [&](int colCount, int col, const char* bytes, unsigned long size) {
                     TW_CHECK(colCount == 2);
                     // Columns arrive one per call, so the key is held in rowKey until its value
                     // comes.
                     if (col == 0) {
                         rowKey.assign(bytes ? bytes : "", bytes ? size : 0);
                         return;
                     }
                     Row stored;
                     if (!decodeRow(bytes, bytes ? size : 0, stored)) {
                         engine::log("table %s: damaged row of %lu bytes skipped", name_.c_str(), size);
                         damaged_.insert(rowKey);
                         return;
                     }
                     damaged_.erase(rowKey);
                     // The raw bytes are kept, not a re-encoding: a blob with unsorted or repeated
                     // keys then differs in save() and is rewritten.
                     loaded_[rowKey].assign(bytes ? bytes : "", bytes ? size : 0);
                     Row& row = rows_[rowKey];
                     for (auto& [k, v] : stored) row[k] = std::move(v);
                 });
    if (!db_->transactionCommit()) db_->transactionRollback();
}

bool KVStorage2D::save() {
    if (!usable_) return false;
    // Only what changed since the load is written: a save rewriting every
    // row needs journal room for all of them, and fails on a nearly full
    // disk when it need not.
    std::string why;
    // Keeps the first failure only, copying its text before the rollback can replace it. Returning
    // false lets it end an || chain.
    auto failed = [&](const char* step, int code) {
        if (why.empty()) why = std::string(step) + ": " + (db_->resultCode() ? db_->errorMessage() : sqlite3_errstr(code));
        return false;
    };
    db_->transactionStart();
    bool ok = db_->good() || failed("begin", db_->resultCode());
    {
        SQLiteQuery del(db_, "Delete From " + quotedName() + " where key = :1");
        ok = ok && (del.resultCode() == 0 || failed("delete", del.resultCode()));
        for (const std::string& key : removed_) {
            if (!ok) break;
            if (rows_.count(key)) continue;  // written again below
            ok = del.bindBlob(1, key) == 0 || failed("delete", del.resultCode());
            if (ok) db_->execute(del);
            ok = ok && (db_->good() || failed("delete", db_->resultCode()));
            // SQLite takes no new bindings on a stepped statement until it is reset.
            del.reset();
        }
        SQLiteQuery insert(db_, "INSERT OR REPLACE INTO " + quotedName() + "(key, value) VALUES(:1, :2);");
        ok = ok && (insert.resultCode() == 0 || failed("insert", insert.resultCode()));
        for (const auto& [key, row] : rows_) {
            if (!ok) break;
            const std::string blob = encodeRow(row);
            auto stored = loaded_.find(key);
            // A row removed and set again with the same content is skipped here too, as its delete
            // was also skipped. A damaged key is written regardless, since loaded_ may hold bytes
            // from an earlier, intact load.
            if (stored != loaded_.end() && stored->second == blob && !damaged_.count(key)) continue;
            ok = (insert.bindBlob(1, key) == 0 && insert.bindBlob(2, blob) == 0) || failed("insert", insert.resultCode());
            if (ok) db_->execute(insert);
            ok = ok && (db_->good() || failed("insert", db_->resultCode()));
            insert.reset();
        }
    }
    // A busy commit leaves the transaction open: end it, and keep the
    // pending removals for the next try.
    if (ok && !db_->transactionCommit()) ok = failed("commit", db_->resultCode());
    if (!ok) {
        engine::log("table %s: save failed: %s", name_.c_str(), why.c_str());
        db_->transactionRollback();
        return false;
    }
    // What the database now holds. Inside an outer transaction that may
    // still roll back nothing is known: the next save writes every row.
    if (db_->transactionDepth() == 0) {
        // Removals go first: a key removed and then set again is in both containers, and the next
        // loop restores its bytes.
        for (const std::string& key : removed_) loaded_.erase(key);
        for (const auto& [key, row] : rows_) loaded_[key] = encodeRow(row);
    } else {
        loaded_.clear();
    }
    removed_.clear();
    return true;
}

bool KVStorage2D::set(unsigned row, unsigned key, const std::string& value) {
    return set(IntCode::encode(row), IntCode::encode(key), value);
}

bool KVStorage2D::set(const std::string& row, const std::string& key, const std::string& value) {
    // Two length bytes reach 65535; a 65536-byte field would be encoded with length 0 and break
    // the row. The row key has its own column and needs no such limit.
    if (key.size() > kMaxFieldSize || value.size() > kMaxFieldSize) {
        engine::log("table %s: entry of %zu/%zu bytes is too long to store", name_.c_str(), key.size(),
                    value.size());
        return false;
    }
    rows_[row][key] = value;
    return true;
}

bool KVStorage2D::get(unsigned row, unsigned key, std::string& out) const {
    return get(IntCode::encode(row), IntCode::encode(key), out);
}

bool KVStorage2D::get(const std::string& row, const std::string& key, std::string& out) const {
    // find() rather than [], which would add an empty row that save() then writes.
    auto r = rows_.find(row);
    if (r == rows_.end()) return false;
    auto e = r->second.find(key);
    if (e == r->second.end()) return false;
    out = e->second;
    return true;
}

bool KVStorage2D::getInt(unsigned row, unsigned key, int32_t& out) const {
    std::string value;
    return get(row, key, value) && IntCode::decode(value, out);
}

bool KVStorage2D::remove(unsigned row) { return remove(IntCode::encode(row)); }

bool KVStorage2D::remove(const std::string& row) {
    const bool loaded = rows_.erase(row) != 0;
    // damaged_.erase comes first in the condition so that it runs even when rows_ held the key. A
    // row that was only set is queued as well; its delete may match nothing.
    if (damaged_.erase(row) == 0 && !loaded) return false;
    removed_.insert(row);
    return true;
}

bool KVStorage2D::clear() {
    // Only keys known in memory are queued, before the maps are emptied; table rows that were
    // never loaded survive the next save.
    for (const auto& entry : rows_) removed_.insert(entry.first);
    removed_.insert(damaged_.begin(), damaged_.end());
    rows_.clear();
    damaged_.clear();
    return true;
}

// False for a damaged row, true for a row without entries.
bool KVStorage2D::hasRow(unsigned row) const { return rows_.count(IntCode::encode(row)) != 0; }

}  // namespace tw
