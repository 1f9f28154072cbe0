#include "game/Base/storage/SQLite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/storage/PageCodec.h"

namespace tw {

// What the library would follow, wait on or write through: anything but a
// regular file (or nothing yet) at the database's name or its journal's, and
// a link at the database's name when links are not followed. The reason
// names the file at fault; empty when the place is fine.
std::string SQLite::refusalFor(const std::string& path, bool followLinks) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            if (!followLinks) return "a symbolic link, not opened";
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file, not opened";
        } else if (!S_ISREG(st.st_mode)) {
            return "not a regular file, not opened";
        }
    }
    // The journal is written beside the database, page images and all.
    const std::string journal = path + "-journal";
    if (::lstat(journal.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "its journal " + journal + " is a symbolic link, not opened";
        if (!S_ISREG(st.st_mode)) return "its journal " + journal + " is not a regular file, not opened";
    }
    return std::string();
}

std::string SQLite::cutProblem(uint64_t size, const unsigned char* first, size_t firstBytes) {
    // Without the header's clear format bytes it is no database at all,
    // which opening it says.
    if (firstBytes < 24 || size < 24 || first[21] != 64 || first[22] != 32 || first[23] != 32) return std::string();
    const size_t page = size_t(first[16]) * 256 + size_t(first[17]) * 65536;
    if (!codec::isPageSize(page)) return std::string();
    if (size % page != 0)
        return "cut: " + std::to_string(size) + " bytes, not a whole number of its " + std::to_string(page) +
               "-byte pages";
    return std::string();
}

std::string SQLite::cutProblem(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat st {};
    unsigned char first[24] = {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, first, sizeof first, 0);
    ::close(fd);
    if (!S_ISREG(st.st_mode) || got < 0) return std::string();
    return cutProblem(static_cast<uint64_t>(st.st_size), first, static_cast<size_t>(got));
}

namespace {

// Why the regular file at path cannot be read ("" when it can, or is not
// there); shown, when not empty, names it in the reason. Never waits: refusalFor has
// refused anything but a regular file already.
std::string unreadable(const std::string& path, const std::string& shown) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return std::string();
    }
    if (errno == ENOENT) return std::string();
    return shown + (shown.empty() ? "" : " ") + "cannot be read: " + std::strerror(errno);
}

// The path with its folder resolved (links followed); as given when the
// folder cannot be resolved.
std::string withRealFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved + (resolved.back() == '/' ? "" : "/") + name;
}

// SQL on an enciphered connection never reaches the disk in clear: an
// ATTACH whose file is a URI (it can name another VFS, "vfs=unix", which
// bypasses the codec) or is computed, and temporary files (temp_store FILE,
// a temporary folder), are refused. No data path builds such SQL; this keeps
// it so.
int enciphered(void*, int action, const char* a, const char* b, const char*, const char*) {
    if (action == SQLITE_ATTACH) {
        if (!a || sqlite3_strnicmp(a, "file:", 5) == 0) return SQLITE_DENY;
        return SQLITE_OK;
    }
    if (action == SQLITE_PRAGMA && a) {
        if (sqlite3_stricmp(a, "temp_store") == 0)
            return !b || sqlite3_stricmp(b, "memory") == 0 || sqlite3_stricmp(b, "2") == 0 ? SQLITE_OK
                                                                                         : SQLITE_DENY;
        if (sqlite3_stricmp(a, "temp_store_directory") == 0 || sqlite3_stricmp(a, "data_store_directory") == 0)
            return b ? SQLITE_DENY : SQLITE_OK;
    }
    return SQLITE_OK;
}

}  // namespace

SQLite::~SQLite() { close(); }

void SQLite::close() {
    if (db_) {
        resultCode_ = sqlite3_close(db_);
        db_ = nullptr;
    }
    transactionDepth_ = 0;
}

int SQLite::open(const char* path, const char* key) {
    return open(std::string(path ? path : ""), std::string(key ? key : ""));
}

int SQLite::open(const std::string& path, const std::string& keyBytes, bool followLinks, bool keepLastSave) {
    close();
    path_ = path;
    refusal_.clear();
    queryOnly_ = false;
    wentBack_ = false;
    std::string key = keyBytes.substr(0, std::strlen(keyBytes.c_str()));
    if (key.empty()) {
        // No passphrase must never mean "no encryption".
        engine::log("database %s: the passphrase is empty", path.c_str());
        return resultCode_ = SQLITE_MISUSE;
    }
    if (!codec::registerVfs()) {
        engine::log("database %s: the page codec could not be installed", path.c_str());
        return resultCode_ = SQLITE_ERROR;
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string target = path;
    refusal_ = refusalFor(path, followLinks);
    if (!refusal_.empty()) {
        engine::log("database %s: %s", path.c_str(), refusal_.c_str());
        return resultCode_ = SQLITE_CANTOPEN;
    }
    if (keepLastSave && !putBackCopy(path)) {
        engine::log("database %s: %s", path.c_str(), refusal_.c_str());
        return resultCode_ = SQLITE_CANTOPEN;
    }
    // The library says only "unable to open database file", and names the
    // database for its journal too: the file at fault and why, instead.
    refusal_ = unreadable(path, "");
    if (refusal_.empty()) refusal_ = unreadable(path + "-journal", "its journal " + path + "-journal");
    if (!refusal_.empty()) {
        engine::log("database %s: %s", path.c_str(), refusal_.c_str());
        return resultCode_ = SQLITE_CANTOPEN;
    }
    if (!followLinks) {
        // The library's no-follow flag refuses a link anywhere in the path;
        // only the file's own name is held to it.
        target = withRealFolder(path);
        flags |= SQLITE_OPEN_NOFOLLOW;
    }
    resultCode_ = sqlite3_open_v2(target.c_str(), &db_, flags, codec::vfsName());
    if (resultCode_ != SQLITE_OK) {
        engine::log("database %s: cannot open: %s", path.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        return resultCode_;
    }
    sqlite3_busy_timeout(db_, 2000);
    resultCode_ = sqlite3_key(db_, key.data(), static_cast<int>(key.size()));
    if (resultCode_ != SQLITE_OK) {
        engine::log("database %s: cannot apply the key", path.c_str());
        return resultCode_;
    }
    sqlite3_set_authorizer(db_, enciphered, nullptr);
    if (keepLastSave && !codec::keepCopyBeforeWrites(db_)) {
        engine::log("database %s: its writes cannot be guarded", path.c_str());
        return resultCode_ = SQLITE_ERROR;
    }
    probe();
    return resultCode_;
}

bool SQLite::putBackCopy(const std::string& path) {
    const std::string copy = path + codec::kBeforeWriteSuffix;
    struct stat st {};
    if (::lstat(copy.c_str(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode)) {
        refusal_ = "the copy before its last write, " + copy + ", is not a regular file, not opened";
        return false;
    }
    // The journal goes first: put back over a journal, the copy would get
    // the journal's pages replayed onto it.
    const std::string journal = path + "-journal";
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
        refusal_ = "its journal " + journal + " cannot be removed: " + std::strerror(errno);
        return false;
    }
    if (std::rename(copy.c_str(), path.c_str()) != 0) {
        refusal_ = "the copy before its last write, " + copy + ", cannot be put back: " + std::strerror(errno);
        return false;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    engine::log("database %s: its last write did not finish; the save before it is back", path.c_str());
    wentBack_ = true;
    return true;
}

int SQLite::openPlain(const std::string& path) {
    close();
    path_ = path;
    resultCode_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix");
    if (resultCode_ != SQLITE_OK) {
        engine::log("database %s: cannot open: %s", path.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        return resultCode_;
    }
    probe();
    return resultCode_;
}

// A wrong passphrase only shows when page 1 is read: read it now, so that the
// failure names the file instead of surfacing later as missing data.
bool SQLite::probe() {
    resultCode_ = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (resultCode_ != SQLITE_OK) {
        engine::log("database %s is not readable (wrong passphrase or damaged file): %s", path_.c_str(),
                    errorMessage().c_str());
        return false;
    }
    return true;
}

bool SQLite::quickCheck(std::string& problem) {
    problem.clear();
    if (!db_) {
        problem = "not open";
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1);", -1, &stmt, nullptr);
    std::string first;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (first.empty() && text) first = reinterpret_cast<const char*>(text);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) problem = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK && first == "ok") return true;
    if (problem.empty()) problem = "database disk image is malformed (" + first + ")";
    // SQLite's report runs over several lines; the caller's message is one.
    for (char& c : problem)
        if (c == '\n' || c == '\r') c = ' ';
    resultCode_ = SQLITE_CORRUPT;
    return false;
}

bool SQLite::setQueryOnly() {
    if (!db_ || sqlite3_exec(db_, "PRAGMA query_only = 1;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    queryOnly_ = true;
    return true;
}

std::string SQLite::errorMessage() const {
    if (!db_ && !refusal_.empty()) return refusal_;
    // Newer libraries shortened this text; the enciphered databases keep the
    // one that says what usually went wrong.
    if (resultCode_ == SQLITE_NOTADB) return "file is encrypted or is not a database";
    if (resultCode_ != SQLITE_OK && resultCode_ == failureCode_ && !failureMessage_.empty()) return failureMessage_;
    return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode_);
}

void SQLite::noteFailure() {
    failureCode_ = resultCode_;
    failureMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode_);
}

void SQLite::execute(const std::string& sql, const RowCallback& rowCallback) {
    sqlite3_stmt* stmt = nullptr;
    resultCode_ = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (!good()) {
        noteFailure();
        engine::log("database %s: %s", path_.c_str(), errorMessage().c_str());
        // A locked or unreadable file is the caller's to handle; only SQL
        // that does not compile is a fault of the program.
        TW_CHECK(resultCode_ != SQLITE_ERROR);
        return;
    }
    run(stmt, rowCallback);
    sqlite3_finalize(stmt);
}

void SQLite::execute(SQLiteQuery& query, const RowCallback& rowCallback) {
    if (!query.handle()) {
        resultCode_ = query.resultCode() ? query.resultCode() : SQLITE_MISUSE;
        noteFailure();
        return;
    }
    run(query.handle(), rowCallback);
}

void SQLite::run(sqlite3_stmt* stmt, const RowCallback& rowCallback) {
    if (!stmt) {  // empty SQL text
        resultCode_ = SQLITE_OK;
        return;
    }
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            resultCode_ = SQLITE_OK;
            return;
        }
        if (rc != SQLITE_ROW) {
            resultCode_ = rc;
            noteFailure();
            return;
        }
        int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i) {
            int bytes = sqlite3_column_bytes(stmt, i);
            const char* blob = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            if (rowCallback) rowCallback(columns, i, blob, static_cast<unsigned long>(bytes));
        }
    }
}

void SQLite::transactionStart() {
    // The library rolls a transaction back by itself on some errors.
    if (!db_ || sqlite3_get_autocommit(db_)) transactionDepth_ = 0;
    execute(transactionDepth_ == 0 ? "BEGIN;" : "SAVEPOINT tw_nested;");
    if (good()) ++transactionDepth_;
}

bool SQLite::transactionCommit() {
    if (transactionDepth_ > 1) {
        execute("RELEASE tw_nested;");
        if (good()) --transactionDepth_;
        return good();
    }
    execute("COMMIT;");
    if (good()) transactionDepth_ = 0;
    return good();
}

void SQLite::transactionRollback() {
    if (!db_ || sqlite3_get_autocommit(db_)) {
        transactionDepth_ = 0;
        return;
    }
    if (transactionDepth_ > 1) {
        sqlite3_exec(db_, "ROLLBACK TO tw_nested; RELEASE tw_nested;", nullptr, nullptr, nullptr);
        --transactionDepth_;
        return;
    }
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    transactionDepth_ = 0;
}

SQLiteQuery::SQLiteQuery(const std::shared_ptr<SQLite>& db, const std::string& sql) {
    if (!db || !db->handle()) {
        resultCode_ = SQLITE_MISUSE;
        return;
    }
    resultCode_ = sqlite3_prepare_v2(db->handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
}

SQLiteQuery::~SQLiteQuery() { sqlite3_finalize(stmt_); }

int SQLiteQuery::bindBlob(int index, const std::string& bytes) {
    resultCode_ = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return resultCode_;
}

int SQLiteQuery::reset() { return resultCode_ = sqlite3_reset(stmt_); }

}  // namespace tw
