#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class SQLiteQuery;

// One open database connection and the result code of its last call.
class SQLite {
public:
    // (column count, column index, column bytes, byte count), once per column
    // of every result row.
    using RowCallback = std::function<void(int, int, const char*, unsigned long)>;

    SQLite() = default;
    ~SQLite();
    SQLite(const SQLite&) = delete;
    SQLite& operator=(const SQLite&) = delete;

    // Opens the file through the page codec, keys it with the passphrase (up
    // to its first zero byte) and probes that it reads as a database. An
    // empty passphrase is refused. Returns the result code.
    // followLinks false refuses a path whose last part is a symbolic link;
    // anything but a regular file at the path or at its journal's name, and
    // a link at the journal's name, are refused always (errorMessage() says
    // which). The connection refuses SQL that would put pages on disk
    // outside the codec: ATTACH of a URI and file-backed temporary storage.
    //
    // keepLastSave guards the file as a save: every write transaction keeps
    // a copy of the file as last committed beside it (path + ".before-save")
    // until its journal is gone, and an open that finds such a copy (the
    // last write never finished) puts it back over the file first, its
    // journal removed unread: a journal a kill or a hand damaged is never
    // replayed over the save. wentBack() then says so.
    int open(const char* path, const char* key);
    int open(const std::string& path, const std::string& key, bool followLinks = true, bool keepLastSave = false);
    bool wentBack() const { return wentBack_; }
    // Opens a database in clear, bypassing the codec (tools and benchmarks).
    int openPlain(const std::string& path);
    void close();

    bool good() const { return resultCode_ == 0; }
    int resultCode() const { return resultCode_; }
    // SQLite's text for the last error of the connection, taken when the
    // error happened (a later reset or finalize would report "not an
    // error").
    std::string errorMessage() const;
    // The result code of the last call that failed (0 before any did).
    int lastFailure() const { return failureCode_; }
    const std::string& path() const { return path_; }
    // The last open() refused the file (or its journal) before the library
    // saw it; errorMessage() names the file at fault.
    bool refused() const { return !db_ && !refusal_.empty(); }
    sqlite3* handle() const { return db_; }
    // SQLite's quick check of the whole file: true when it passes; otherwise
    // problem holds its first finding (or the error that stopped it) and
    // resultCode() is SQLITE_CORRUPT. Damage inside a page that still
    // deciphers to a valid page is not seen.
    bool quickCheck(std::string& problem);
    // From now on the connection only reads (a damaged save is kept as it
    // is); false when the library refused.
    bool setQueryOnly();
    bool queryOnly() const { return queryOnly_; }
    // What open() refuses at path before the library sees it (empty when
    // the place is fine); the tools hold their databases to it as well.
    static std::string refusalFor(const std::string& path, bool followLinks);
    // Whether a database file ends on a page boundary, from its size and its
    // first 24 bytes (the page size lies in clear there): past a cut end the
    // library reads zeros, which the codec turns into a garbled page that
    // may pass every check. Empty when whole, empty, or no database at all
    // (opening it says so); else what is wrong.
    static std::string cutProblem(uint64_t size, const unsigned char* first, size_t firstBytes);
    // The same for the file at path (empty when it cannot be read: opening
    // it says why).
    static std::string cutProblem(const std::string& path);

    // Compiles and runs the statement; a statement that does not compile is
    // a fatal check (the system's SQL texts are fixed). A busy or unreadable
    // file only sets the result code.
    void execute(const std::string& sql, const RowCallback& rowCallback = RowCallback());
    // Runs a compiled statement without finalizing it.
    void execute(SQLiteQuery& query, const RowCallback& rowCallback = RowCallback());

    // Transactions nest: inside an open one, start, commit and rollback
    // work on a savepoint, so that a step can be undone on its own while
    // only the outermost commit makes the whole durable.
    void transactionStart();
    // False when the commit failed; a busy database leaves the transaction
    // open (roll it back or retry).
    bool transactionCommit();
    // Ends a failed transaction (or undoes a nested one) without keeping any
    // of it.
    void transactionRollback();
    int transactionDepth() const { return transactionDepth_; }

private:
    friend class SQLiteQuery;
    void run(sqlite3_stmt* stmt, const RowCallback& rowCallback);
    // Keeps the library's message of a failure that just happened.
    void noteFailure();
    bool probe();
    // Puts back the copy an interrupted write left; false (refusal_ set)
    // when it is there but cannot be.
    bool putBackCopy(const std::string& path);

    int resultCode_ = 0;
    sqlite3* db_ = nullptr;  // SQLite's handle, closed by the destructor
    std::string path_;
    int transactionDepth_ = 0;
    int failureCode_ = 0;
    std::string failureMessage_;  // sqlite3_errmsg when failureCode_ was set
    std::string refusal_;  // why open() refused before the library saw the file
    bool queryOnly_ = false;
    bool wentBack_ = false;
};

// One compiled statement; finalized with the object.
class SQLiteQuery {
public:
    SQLiteQuery(const std::shared_ptr<SQLite>& db, const std::string& sql);
    ~SQLiteQuery();
    SQLiteQuery(const SQLiteQuery&) = delete;
    SQLiteQuery& operator=(const SQLiteQuery&) = delete;

    // 1-based parameter index; the bytes are copied by SQLite.
    int bindBlob(int index, const std::string& bytes);
    int reset();
    int resultCode() const { return resultCode_; }
    sqlite3_stmt* handle() const { return stmt_; }

private:
    int resultCode_ = 0;
    sqlite3_stmt* stmt_ = nullptr;  // SQLite's handle, finalised by the destructor
};

}  // namespace tw
