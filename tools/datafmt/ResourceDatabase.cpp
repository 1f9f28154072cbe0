/*
 * Packs a folder of files into a SQLite table of names and bytes, and lists, extracts or exports
 * such a database. Writers build a temporary file beside the target, sync it and rename it over
 * the target, so a failure before the rename leaves the old file in place. Database access goes
 * through Connection, which checks the file, picks the VFS, applies the key and runs a first query
 * before anything else may use it. Failure is reported as false plus an error text that names a
 * path.
 */
#include "tools/datafmt/ResourceDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/RegularFile.h"
#include "game/Base/storage/PageCodec.h"
#include "game/Base/storage/SQLite.h"

namespace fs = std::filesystem;

namespace tw::datafmt {

namespace {

// The CREATE TABLE statement and the lookup in hasFilesTable spell this name out themselves, so a
// change here must be made there too.
const char kTable[] = "tarnwickFiles";

std::string reason(int err) { return std::strerror(err); }

// SQLite would block on a named pipe and call a folder a "disk I/O error".
bool checkDatabaseFile(const std::string& path, std::string& error) {
    struct stat st;
    // Follows symbolic links, so a link to a regular file passes the type tests below.
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": " + (errno == ENOENT ? std::string("no such file") : reason(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a database";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    // As the game: the library would wait on a pipe at the journal's name.
    const std::string refusal = SQLite::refusalFor(path, true);
    if (!refusal.empty()) {
        error = path + ": " + refusal;
        return false;
    }
    // A write killed in the middle may leave a torn last page that its
    // journal takes away again; otherwise a cut file is refused before the
    // library reads zeros past its end.
    const std::string cut = hasHotJournal(path) ? std::string() : SQLite::cutProblem(path);
    if (!cut.empty()) {
        error = path + ": " + cut;
        return false;
    }
    return true;
}

// A new, empty file beside path, made exclusively so that a link left in
// its place is never followed. New outputs get newMode (databases 0600, as
// the game's own); a replaced file keeps its mode.
bool makeTemporary(const std::string& path, std::string& temporary, std::string& error, mode_t newMode = 0644) {
    // mkostemp overwrites the six X characters in place, so the string ends up holding the real
    // name. Staying in the target's folder keeps both names on one file system, which rename
    // needs.
    temporary = path + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot create a temporary file beside it: " + reason(errno);
        return false;
    }
    struct stat st;
    // An existing target with mode 0640 keeps 0640 even when newMode is 0600; newMode applies when
    // there is no regular file at path.
    mode_t mode = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : newMode;
    // The error number is saved at once because close may change errno.
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    ::close(fd);
    if (err) {
        error = temporary + ": " + reason(err);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The bytes reach the disk before the rename makes them the file, and the
// rename reaches it before success is reported.
bool syncAndRename(const std::string& temporary, const std::string& path, std::string& error) {
    // Opened again by name because the writers have closed their own handles by now. On a failure
    // here or in the rename the temporary stays behind, and the caller unlinks it.
    int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    int err = fd < 0 ? errno : ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (err) {
        error = path + ": cannot sync the new file: " + reason(err);
        return false;
    }
    // Rename swaps the name in one step, so a reader sees either the old file or the new one. A
    // symbolic link at path is itself replaced, not the file it leads to.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace: " + reason(errno);
        return false;
    }
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as res.db has an empty parent path, so the current folder is opened
    // instead.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// One write call may take fewer bytes than asked, so the loop goes on from where the last one
// stopped. On failure errno holds the cause, which replaceFile puts in its message.
bool writeAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; without this the message would show a stale
            // one.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A name the game can ask for and that stays inside the folder it came from.
bool staysInside(const std::string& name) {
    // A test on the text alone, without touching the disk. A part must be exactly two dots to be
    // refused: a..b/c passes, while a/../b is refused although it would resolve inside the folder.
    if (name.empty() || name[0] == '/') return false;
    for (const auto& part : fs::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

enum class Mode { ReadOnly, ReadWrite };

// Owns one connection; messages carry the file name.
class Connection {
public:
    // sqlite3_close refuses while statements are open. A Statement must therefore be declared
    // after its Connection in the same scope, so that it is destroyed first.
    ~Connection() {
        if (db_) sqlite3_close(db_);
    }
    sqlite3* get() const { return db_; }

    // Meant to be called once per object. The order matters: the file checks come before the
    // library touches the file, and the key before the first read. After a failure the destructor
    // still closes a handle that was made.
    bool open(const std::string& path, const std::string& passphrase, Mode mode, std::string& error) {
        if (!checkDatabaseFile(path, error)) return false;
        if (!codec::registerVfs()) {
            error = path + ": the page codec could not be installed";
            return false;
        }
        // An empty passphrase means a plain database through the standard VFS; any other goes
        // through the codec's.
        const char* vfs = passphrase.empty() ? "unix" : codec::vfsName();
        // Neither mode asks SQLite to create a file, so a missing one is an error. Writers start
        // from the empty file that makeTemporary left, which SQLite takes as an empty database.
        int flags = mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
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
        // Opening and keying do not read the content yet, so a wrong passphrase shows up at the
        // first query. This one forces the schema to be read.
        int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        if (rc == SQLITE_NOTADB) {
            error = path + ": file is encrypted or is not a database (wrong passphrase or not a resource database)";
            return false;
        }
        if (rc != SQLITE_OK) return fail(path, error);
        return true;
    }

    // Takes the connection's latest message, so it must run before another call on the same
    // connection replaces it.
    bool fail(const std::string& path, std::string& error) {
        error = path + ": " + sqlite3_errmsg(db_);
        return false;
    }

    // The path serves the message alone; writeResourceDatabase passes its final output rather than
    // the temporary name.
    bool exec(const std::string& path, const char* sql, std::string& error) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(path, error);
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    // A failed prepare leaves the pointer null, so callers test get() before using it. Finalizing
    // null does nothing.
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
    return engine::RegularFile::read(path.string(), bytes, error);
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::string temporary;
    if (!makeTemporary(path, temporary, error)) return false;
    // Opened by name a second time, since makeTemporary closed its handle; O_NOFOLLOW refuses a
    // link put there in between.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    bool ok = fd >= 0 && writeAll(fd, bytes);
    if (!ok) error = path + ": cannot write: " + reason(errno);
    // Close can report a write error that came late. The last condition keeps an earlier message
    // from being overwritten.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        error = path + ": cannot write: " + reason(errno);
        ok = false;
    }
    ok = ok && syncAndRename(temporary, path, error);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool writeResourceDatabase(const std::string& out, const std::vector<ResourceEntry>& entries,
                           const std::string& passphrase, std::string& error) {
    // All names are checked before the temporary is made, so a bad one leaves nothing to tidy up.
    for (const ResourceEntry& e : entries) {
        if (!staysInside(e.name)) {
            error = out + ": the name \"" + e.name + "\" is not a relative path inside the resource folder";
            return false;
        }
    }
    std::string temporary;
    if (!makeTemporary(out, temporary, error, 0600)) return false;
    bool ok = false;
    {
        // The enclosing braces finalize the statement and close the connection before the file is
        // synced and renamed.
        Connection c;
        if (!c.open(temporary, passphrase, Mode::ReadWrite, error)) {
            ::unlink(temporary.c_str());
            return false;
        }
        // Durability comes from syncing the finished file before the rename.
        ok = c.exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", error) &&
             c.exec(out, "CREATE TABLE tarnwickFiles(name BLOB PRIMARY KEY, value BLOB);", error) &&
             c.exec(out, "BEGIN;", error);
        // Prepared after CREATE TABLE because SQLite resolves the table name while compiling the
        // statement.
        Statement insert(c.get(), std::string("INSERT INTO ") + kTable + "(name, value) VALUES(?1, ?2);");
        if (ok && !insert.get()) ok = c.fail(out, error);
        for (size_t i = 0; ok && i < entries.size(); ++i) {
            const ResourceEntry& e = entries[i];
            // Names are stored as blobs, and SQLite does not treat a blob as equal to text of the
            // same bytes, so extractResource must bind its name as a blob too. SQLITE_STATIC makes
            // no copy; the entries outlive the step.
            sqlite3_bind_blob(insert.get(), 1, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert.get(), 2, e.value.data(), static_cast<int>(e.value.size()), SQLITE_STATIC);
            // A name that occurs twice breaks the primary key and ends up here, which abandons the
            // whole output.
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                error = out + ": cannot store \"" + e.name + "\": " + sqlite3_errmsg(c.get());
                ok = false;
            }
            // The statement must be reset before it can take new bindings for the next entry.
            sqlite3_reset(insert.get());
        }
        ok = ok && c.exec(out, "COMMIT;", error);
    }
    ok = ok && syncAndRename(temporary, out, error);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool collectFiles(const std::string& dir, std::vector<ResourceEntry>& entries, std::string& error,
                  const std::string& exclude, CollectNotes* notes) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir + ": not a directory";
        return false;
    }
    const fs::path root(dir);
    // The excluded file may not exist yet, as on a first build; then there is nothing to compare
    // with and nothing to leave out.
    const bool excluding = !exclude.empty() && fs::exists(exclude, ec);
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    std::vector<ResourceEntry> found;
    CollectNotes noted;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            error = dir + ": " + ec.message();
            return false;
        }
        const fs::path& path = it->path();
        // Looks at the entry itself rather than at a link's target. Real folders are skipped below
        // because the iterator descends into them by itself.
        fs::file_status own = it->symlink_status(ec);
        if (ec) {
            error = path.string() + ": " + ec.message();
            return false;
        }
        if (fs::is_directory(own)) continue;
        fs::file_status target = own;
        // A link to a regular file is packed with the target's bytes under the link's own name. A
        // link to a folder is an error because the iterator would not descend into it and its
        // files would be missing without notice.
        if (fs::is_symlink(own)) {
            target = fs::status(path, ec);
            if (ec || !fs::exists(target)) {
                error = path.string() + ": a broken symbolic link";
                return false;
            }
            if (fs::is_directory(target)) {
                error = path.string() + ": a symbolic link to a folder is not followed";
                return false;
            }
        }
        if (!fs::is_regular_file(target)) {
            error = path.string() + ": not a regular file";
            return false;
        }
        // Compares the identity of the files, not their spelling, so another path to the excluded
        // file matches as well.
        if (excluding && fs::equivalent(path, exclude, ec)) continue;
        // The entry's own place, not where a link leads.
        ResourceEntry e;
        // For the folder res, the file res/ui/a.png gets the name ui/a.png, with forward slashes.
        e.name = path.lexically_relative(root).generic_string();
        if (!staysInside(e.name)) {
            error = path.string() + ": its name leaves " + dir;
            return false;
        }
        if (!readFile(path, e.value, error)) return false;
        // A value with no bytes would count as absent in extractResource, so such files are noted
        // for the caller instead of stored.
        if (e.value.empty()) {
            noted.emptyFiles.push_back(e.name);
            continue;
        }
        found.push_back(std::move(e));
    }
    // Directory order is unspecified; sorting gives the same entry order for the same files. The
    // results are handed over after this, so a failure above leaves the caller's lists unchanged.
    std::sort(found.begin(), found.end(), [](const ResourceEntry& a, const ResourceEntry& b) { return a.name < b.name; });
    std::sort(noted.emptyFiles.begin(), noted.emptyFiles.end());
    entries = std::move(found);
    if (notes) *notes = std::move(noted);
    return true;
}

bool buildResourceDatabase(const std::string& out, const std::string& dir, const std::string& passphrase,
                           std::string& error, size_t* count, CollectNotes* notes) {
    // Refused here because writeResourceDatabase would take an empty passphrase as a request for a
    // plain database.
    if (passphrase.empty()) {
        error = out + ": the database passphrase is empty";
        return false;
    }
    std::vector<ResourceEntry> entries;
    // Passing out as the exclusion keeps an earlier database inside dir from being packed into its
    // successor.
    if (!collectFiles(dir, entries, error, out, notes)) return false;
    // Set before the write, so the caller may have a count even when the write then fails.
    if (count) *count = entries.size();
    return writeResourceDatabase(out, entries, passphrase, error);
}

bool listResourceDatabase(const std::string& db, const std::string& passphrase,
                          std::vector<std::pair<std::string, size_t>>& names, std::string& error) {
    Connection c;
    if (!c.open(db, passphrase, Mode::ReadOnly, error) || !hasFilesTable(c, db, error)) return false;
    Statement st(c.get(), std::string("SELECT name, length(value) FROM ") + kTable + " ORDER BY name;");
    if (!st.get()) return c.fail(db, error);
    // Cleared once the query has compiled; if a later step fails, the list holds the rows read so
    // far.
    names.clear();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // The column memory lasts until the next step, so it is copied at once. SQLite returns
        // null for a blob of length zero, which becomes an empty name.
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
    if (!c.open(db, passphrase, Mode::ReadOnly, error) || !hasFilesTable(c, db, error)) return false;
    Statement st(c.get(), std::string("select value from ") + kTable + " where name = :1;");
    if (!st.get()) return c.fail(db, error);
    sqlite3_bind_blob(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    bool found = false, empty = false;
    int rc;
    // Reads on until SQLite reports the end, so an error after a matching row still fails the
    // call. A row without bytes leaves value alone and just selects the message given below.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        int n = sqlite3_column_bytes(st.get(), 0);
        if (n < 1) {
            empty = true;
            continue;
        }
        value.assign(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)), static_cast<size_t>(n));
        found = true;
    }
    if (rc != SQLITE_DONE) return c.fail(db, error);
    if (!found) {
        error = db + ": " + (empty ? "\"" + name + "\" is stored with no bytes, which the game reads as absent"
                                   : "no file named \"" + name + "\"");
    }
    return found;
}

bool hasHotJournal(const std::string& path) {
    // The library's own test: a journal whose first byte is not zero (a
    // zeroed or empty one marks a finished transaction).
    engine::RegularFile journal;
    if (!journal.open(path + "-journal")) return false;
    unsigned char first = 0;
    // An empty journal gives a read of 0 bytes and so counts as finished, as does one that cannot
    // be opened.
    return ::read(journal.fd(), &first, 1) == 1 && first != 0;
}

bool exportPlain(const std::string& db, const std::string& passphrase, const std::string& out, std::string& error) {
    if (!checkDatabaseFile(db, error)) return false;
    std::error_code ec;
    // When out does not exist yet the comparison fails through ec and answers false, so the export
    // goes on.
    if (fs::equivalent(db, out, ec)) {
        error = out + ": is the database itself; export to another file";
        return false;
    }
    if (hasHotJournal(db)) {
        // Opening for writing replays the journal through the codec (and is
        // refused when the key does not fit it).
        Connection replay;
        // Replay happens inside open, whose first query makes SQLite roll the journal back. The
        // second journal test confirms that it is gone, and the connection closes with this block,
        // before the source is opened.
        std::string why;
        if (!replay.open(db, passphrase, Mode::ReadWrite, why) || hasHotJournal(db)) {
            error = db + ": an interrupted write left its journal (" + db + "-journal), which could not be " +
                    "replayed through the codec" + (why.empty() ? std::string() : ": " + why) +
                    "; open the database with the game first";
            return false;
        }
    }
    Connection source;
    // Opened before the temporary is made, so a wrong passphrase leaves no file behind.
    if (!source.open(db, passphrase, Mode::ReadOnly, error)) return false;
    std::string temporary;
    if (!makeTemporary(out, temporary, error, 0600)) return false;
    bool ok;
    {
        Connection target;
        // The empty passphrase picks the plain VFS. The backup reads decoded pages from the source
        // and writes them here without a key.
        if (!target.open(temporary, std::string(), Mode::ReadWrite, error)) {
            ::unlink(temporary.c_str());
            return false;
        }
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        if (!backup) {
            error = out + ": " + sqlite3_errmsg(target.get());
            ::unlink(temporary.c_str());
            return false;
        }
        // A count of -1 copies all remaining pages in one call. SQLITE_DONE is the one result that
        // means a full copy; a busy or locked source ends as a failure, with no retry.
        int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE;
        if (!ok) error = db + ": copy failed: " + sqlite3_errstr(rc);
    }
    // The target connection has closed at the end of the block above, so the file is complete when
    // it is synced.
    ok = ok && syncAndRename(temporary, out, error);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace tw::datafmt
