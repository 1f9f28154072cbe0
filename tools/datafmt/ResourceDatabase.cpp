#include "tools/datafmt/ResourceDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Base/storage/PageCodec.h"

namespace fs = std::filesystem;

namespace tw::datafmt {

namespace {

const char kTable[] = "tarnwickFiles";

// Owns one connection; messages carry the file name.
class Connection {
public:
    ~Connection() {
        if (db_) sqlite3_close(db_);
    }
    sqlite3* get() const { return db_; }

    bool open(const std::string& path, const std::string& passphrase, bool create, std::string& error) {
        if (!create && !fs::exists(path)) {
            error = path + ": no such file";
            return false;
        }
        if (!codec::registerVfs()) {
            error = path + ": the page codec could not be installed";
            return false;
        }
        const char* vfs = passphrase.empty() ? "unix" : codec::vfsName();
        int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, vfs) != SQLITE_OK) {
            error = path + ": cannot open: " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        if (!passphrase.empty()) {
            if (!codec::hasParameters()) {
                error = path + ": the codec settings (padding string and salt) are not loaded";
                return false;
            }
            if (sqlite3_key(db_, passphrase.data(), static_cast<int>(passphrase.size())) != SQLITE_OK) {
                error = path + ": cannot apply the passphrase";
                return false;
            }
        }
        int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        if (rc == SQLITE_NOTADB) {
            error = path + ": file is encrypted or is not a database (wrong passphrase or not a resource database)";
            return false;
        }
        if (rc != SQLITE_OK) return fail(path, error);
        return true;
    }

    bool fail(const std::string& path, std::string& error) {
        error = path + ": " + sqlite3_errmsg(db_);
        return false;
    }

    bool exec(const std::string& path, const char* sql, std::string& error) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(path, error);
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool hasFilesTable(const Connection& c, const std::string& path, std::string& error) {
    Statement st(c.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tarnwickFiles';");
    if (st.get() && sqlite3_step(st.get()) == SQLITE_ROW) return true;
    error = path + ": not a resource database (no table tarnwickFiles)";
    return false;
}

bool readFile(const fs::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": read error";
        return false;
    }
    bytes = ss.str();
    return true;
}

}  // namespace

bool writeResourceDatabase(const std::string& out, const std::vector<ResourceEntry>& entries,
                           const std::string& passphrase, std::string& error) {
    std::string temporary = out + ".tmp";
    std::error_code ec;
    fs::remove(temporary, ec);
    fs::remove(temporary + "-journal", ec);
    bool ok = false;
    {
        Connection c;
        if (!c.open(temporary, passphrase, true, error)) {
            fs::remove(temporary, ec);
            return false;
        }
        ok = c.exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", error) &&
             c.exec(out, "CREATE TABLE tarnwickFiles(name BLOB PRIMARY KEY, value BLOB);", error) &&
             c.exec(out, "BEGIN;", error);
        Statement insert(c.get(), std::string("INSERT INTO ") + kTable + "(name, value) VALUES(?1, ?2);");
        if (ok && !insert.get()) ok = c.fail(out, error);
        for (size_t i = 0; ok && i < entries.size(); ++i) {
            const ResourceEntry& e = entries[i];
            sqlite3_bind_blob(insert.get(), 1, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert.get(), 2, e.value.data(), static_cast<int>(e.value.size()), SQLITE_STATIC);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                error = out + ": cannot store \"" + e.name + "\": " + sqlite3_errmsg(c.get());
                ok = false;
            }
            sqlite3_reset(insert.get());
        }
        ok = ok && c.exec(out, "COMMIT;", error);
    }
    if (ok) {
        fs::rename(temporary, out, ec);
        if (ec) {
            error = out + ": cannot replace: " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(temporary, ec);
    return ok;
}

bool collectFiles(const std::string& dir, std::vector<ResourceEntry>& entries, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir + ": not a directory";
        return false;
    }
    fs::recursive_directory_iterator it(dir, ec), end;
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    std::vector<ResourceEntry> found;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            error = dir + ": " + ec.message();
            return false;
        }
        if (!it->is_regular_file(ec)) continue;
        ResourceEntry e;
        e.name = fs::relative(it->path(), dir, ec).generic_string();
        if (ec) {
            error = it->path().string() + ": " + ec.message();
            return false;
        }
        if (!readFile(it->path(), e.value, error)) return false;
        found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(), [](const ResourceEntry& a, const ResourceEntry& b) { return a.name < b.name; });
    entries = std::move(found);
    return true;
}

bool buildResourceDatabase(const std::string& out, const std::string& dir, const std::string& passphrase,
                           std::string& error, size_t* count) {
    if (passphrase.empty()) {
        error = out + ": the database passphrase is empty";
        return false;
    }
    std::vector<ResourceEntry> entries;
    if (!collectFiles(dir, entries, error)) return false;
    if (count) *count = entries.size();
    return writeResourceDatabase(out, entries, passphrase, error);
}

bool listResourceDatabase(const std::string& db, const std::string& passphrase,
                          std::vector<std::pair<std::string, size_t>>& names, std::string& error) {
    Connection c;
    if (!c.open(db, passphrase, false, error) || !hasFilesTable(c, db, error)) return false;
    Statement st(c.get(), std::string("SELECT name, length(value) FROM ") + kTable + " ORDER BY name;");
    if (!st.get()) return c.fail(db, error);
    names.clear();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const char* name = static_cast<const char*>(sqlite3_column_blob(st.get(), 0));
        int n = sqlite3_column_bytes(st.get(), 0);
        names.emplace_back(std::string(name ? name : "", name ? n : 0),
                           static_cast<size_t>(sqlite3_column_int64(st.get(), 1)));
    }
    return rc == SQLITE_DONE || c.fail(db, error);
}

bool extractResource(const std::string& db, const std::string& passphrase, const std::string& name,
                     std::string& value, std::string& error) {
    Connection c;
    if (!c.open(db, passphrase, false, error) || !hasFilesTable(c, db, error)) return false;
    Statement st(c.get(), std::string("select value from ") + kTable + " where name = :1;");
    if (!st.get()) return c.fail(db, error);
    sqlite3_bind_blob(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    bool found = false;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        int n = sqlite3_column_bytes(st.get(), 0);
        if (n < 1) continue;
        value.assign(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)), static_cast<size_t>(n));
        found = true;
    }
    if (rc != SQLITE_DONE) return c.fail(db, error);
    if (!found) error = db + ": no file named \"" + name + "\"";
    return found;
}

bool exportPlain(const std::string& db, const std::string& passphrase, const std::string& out, std::string& error) {
    Connection source;
    if (!source.open(db, passphrase, false, error)) return false;
    std::string temporary = out + ".tmp";
    std::error_code ec;
    fs::remove(temporary, ec);
    bool ok;
    {
        Connection target;
        if (!target.open(temporary, std::string(), true, error)) {
            fs::remove(temporary, ec);
            return false;
        }
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        if (!backup) {
            error = out + ": " + sqlite3_errmsg(target.get());
            fs::remove(temporary, ec);
            return false;
        }
        int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE;
        if (!ok) error = db + ": copy failed: " + sqlite3_errstr(rc);
    }
    if (ok) {
        fs::rename(temporary, out, ec);
        if (ec) {
            error = out + ": cannot replace: " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(temporary, ec);
    return ok;
}

}  // namespace tw::datafmt
