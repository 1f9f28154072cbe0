#include "game/Base/file/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/platform/RegularFile.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/Temporaries.h"
#include "game/Base/storage/SQLite.h"

namespace tw {

const std::string& GameDevice::getWritablePath() {
    if (cached_.empty()) {
        std::string path = FilePlatform::engineDefault().writablePath();
        if (!path.empty()) path.pop_back();
        cached_ = path;
    }
    return cached_;
}

namespace {

KeySettings loadDefaultKeys(const FilePlatform& platform, std::string& error) {
    KeySettings keys;
    bool loaded = false;
    const char* other = std::getenv(KeySettings::kFileVariable);
    const std::string path = platform.bundlePath ? platform.bundlePath(KeySettings::kFileName) : std::string();
    if (other && *other) {
        loaded = KeySettings::loadFile(other, keys, error, true);
    } else if (!path.empty()) {
        // By its path: the read refuses a pipe or a device and names the file.
        loaded = KeySettings::loadFile(path, keys, error, true);
    } else {
        std::string text;
        if (!platform.readBundleFile || !platform.readBundleFile(KeySettings::kFileName, text)) {
            error = std::string(KeySettings::kFileName) + ": missing from the data folder";
            return keys;
        }
        loaded = KeySettings::loadText(text, KeySettings::kFileName, keys, error);
    }
    if (!loaded) keys = KeySettings();
    return keys;
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

}  // namespace

FileManager::FileManager() : platform_(FilePlatform::engineDefault()) {
    keys_ = loadDefaultKeys(platform_, keyError_);
    if (!keyError_.empty()) engine::log("%s", keyError_.c_str());
    else keys_.applyToCodec();
    override_ = std::make_shared<SQLite>();
    save_ = std::make_shared<SQLite>();
    shipped_ = std::make_shared<SQLite>();
}

FileManager::FileManager(const KeySettings& keys, FilePlatform platform)
    : keys_(keys), platform_(std::move(platform)) {
    if (!keys_.validate(keyError_)) engine::log("%s", keyError_.c_str());
    else keys_.applyToCodec();
    override_ = std::make_shared<SQLite>();
    save_ = std::make_shared<SQLite>();
    shipped_ = std::make_shared<SQLite>();
}

FileManager::~FileManager() = default;

std::shared_ptr<SQLite>& FileManager::slot(Database which) {
    switch (which) {
        case OverrideDatabase: return override_;
        case SaveDatabase: return save_;
        default: return shipped_;
    }
}

const std::shared_ptr<SQLite>& FileManager::database(Database which) const {
    return const_cast<FileManager*>(this)->slot(which);
}

bool FileManager::saveWentBack() const { return save_ && save_->wentBack(); }

void FileManager::initGameFolder() {
    std::string path = platform_.writablePath();
    if (!path.empty()) path.pop_back();
    if (path.empty()) return;
    writablePath_ = path;
    gameFolder_ = writablePath_ + "/net.tarnwick.game";
    makeFolder(gameFolder_);
    gameFolder_ += "/" + gameName_;
    makeFolder(gameFolder_);
    gameFolder_ += "/";
}

// Every level below the save root is checked once it is there: a link would
// take the override database (read before the shipped data) and the files
// made beside it out of the save folder.
void FileManager::makeFolder(const std::string& path) {
    if (!folderError_.empty()) return;
    if (::mkdir(path.c_str(), 0700) == 0) madeFolders_.push_back(path);
    else if (errno != EEXIST) folderError_ = path + ": cannot be made: " + std::strerror(errno);
    struct stat st {};
    if (!folderError_.empty()) return;
    if (::lstat(path.c_str(), &st) != 0) folderError_ = path + ": cannot be made: " + std::strerror(errno);
    else if (S_ISLNK(st.st_mode)) folderError_ = path + ": a symbolic link, not followed";
    else if (!S_ISDIR(st.st_mode)) folderError_ = path + ": not a folder";
}

std::string FileManager::shippedSource() const {
    std::string path = platform_.bundlePath ? platform_.bundlePath("encode.bin") : std::string();
    return path.empty() ? std::string("encode.bin (in the data folder)") : path;
}

bool FileManager::init(const std::string& gameName, std::string& error) {
    TW_CHECK(gameName_.empty());
    gameName_ = gameName;
    initGameFolder();
    if (!folderError_.empty()) {
        error = folderError_;
        engine::log("cannot make the game's folders: %s", folderError_.c_str());
        discardStart();
        return false;
    }
    if (!keyError_.empty()) {
        error = "cannot read the database keys: " + keyError_;
        engine::log("cannot open the game's databases: %s", keyError_.c_str());
        discardStart();
        return false;
    }
    std::string writable = platform_.writablePath();
    removeStaleTemporaries();
    // The save is written and the override database is read first: a link
    // in the place of either would redirect the game's files.
    bool ok = createPrivateFile(gameFolder_ + "asserts.bin", error) &&
              openDatabase(OverrideDatabase, gameFolder_ + "asserts.bin", false, error) &&
              openShippedDatabase(writable + "encode.bin", error) &&
              createPrivateFile(writable + "archives.bin", error) &&
              openDatabase(SaveDatabase, writable + "archives.bin", false, error);
    if (!ok) discardStart();
    return ok;
}

bool FileManager::openShippedDatabase(const std::string& destination, std::string& error) {
    if (!copyShippedDatabase(destination, false, error)) return false;
    if (openDatabase(ShippedDatabase, destination, true, error)) return true;
    // A copy kept from an earlier start that no longer reads is made again.
    if (copiedShipped_ || shipped_->refused() || !isDamage(shipped_->resultCode())) return false;
    engine::log("encode.bin: the copy is damaged (%s); making it again", error.c_str());
    error.clear();
    return copyShippedDatabase(destination, true, error) && openDatabase(ShippedDatabase, destination, true, error);
}

void FileManager::discardStart() {
    for (Database which : {OverrideDatabase, SaveDatabase, ShippedDatabase})
        if (slot(which)) slot(which)->close();
    for (auto it = madeFiles_.rbegin(); it != madeFiles_.rend(); ++it) ::unlink(it->c_str());
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) ::rmdir(it->c_str());
    madeFiles_.clear();
    madeFolders_.clear();
}

bool FileManager::createPrivateFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        madeFiles_.push_back(path);
        return true;
    }
    if (errno == EEXIST) return true;  // the open says what is wrong with it, if anything
    error = path + ": cannot be made: " + std::strerror(errno);
    return false;
}

namespace {

// "<size> <sha-256 in hex>": what the copy of the shipped database was made
// from, kept beside it.
std::string sumOf(const std::string& bytes) {
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&sha, SHA256_DIGEST_SIZE, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string out = std::to_string(bytes.size()) + " ";
    for (uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + "\n";
}

bool noRoom(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

}  // namespace

// Written beside the destination and renamed over it, so that a kill during
// the write leaves the previous file whole. The temporary file is created
// new (never through a link someone left in the folder), and the rename
// replaces the name itself, a link included. Answers 0 or the errno.
int FileManager::replaceFile(const std::string& destination, const std::string& bytes) {
    std::string temporary = temporaries::templateFor(destination);
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return errno;
    int err = 0;
    for (size_t done = 0; !err && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(temporary.c_str(), destination.c_str()) != 0) err = errno;
    if (err) ::unlink(temporary.c_str());
    return err;
}

// The copy is made again only when the shipped database changed (its size
// and hash differ from those kept beside the copy) or when `force` says the
// copy failed its check. A disk too full for a new copy starts on the one
// there.
bool FileManager::copyShippedDatabase(const std::string& destination, bool force, std::string& error) {
    std::string bytes;
    if (!platform_.readBundleFile || !platform_.readBundleFile("encode.bin", bytes)) {
        // An old copy must not stand in for it.
        error = shippedSource() + ": cannot be read, or is empty";
        return false;
    }
    const std::string cut =
        SQLite::cutProblem(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!cut.empty()) {
        error = shippedSource() + ": " + cut;
        return false;
    }
    const std::string sumPath = destination + ".sum";
    const std::string sum = sumOf(bytes);
    struct stat st {};
    const bool copyThere = ::lstat(destination.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!force && copyThere && static_cast<size_t>(st.st_size) == bytes.size()) {
        std::string kept, why;
        if (engine::RegularFile::read(sumPath, kept, why, 256, false) && kept == sum) {
            // The sum tells what the copy was made from, not what it holds
            // now: a copy damaged since, or one that cannot be read, is made
            // again from the data folder's.
            std::string copy;
            if (!engine::RegularFile::read(destination, copy, why, bytes.size(), false))
                engine::log("encode.bin: the copy %s cannot be read (%s); making it again", destination.c_str(),
                            why.c_str());
            else if (copy != bytes)
                engine::log("encode.bin: the copy %s differs from %s (damaged); making it again",
                            destination.c_str(), shippedSource().c_str());
            else
                return copyMatches_ = true;
        }
    }
    engine::log("copy encode.bin");
    // The old sum goes first: it must never vouch for a copy it was not made
    // with, whatever a kill leaves.
    if (::unlink(sumPath.c_str()) != 0 && errno != ENOENT) {
        error = sumPath + ": cannot be removed: " + std::strerror(errno);
        return false;
    }
    int err = replaceFile(destination, bytes);
    if (err) {
        if (noRoom(err) && copyThere && !force) {
            engine::log("copy encode.bin failed: %s: %s; starting on the copy already there", destination.c_str(),
                        std::strerror(err));
            return true;
        }
        error = destination + ": cannot be written: " + std::strerror(err);
        return false;
    }
    // A copy: nothing is lost when a failed start takes it away again.
    madeFiles_.push_back(destination);
    copiedShipped_ = copyMatches_ = true;
    err = replaceFile(sumPath, sum);
    if (err) engine::log("copy encode.bin: %s not written: %s", sumPath.c_str(), std::strerror(err));
    else madeFiles_.push_back(sumPath);
    return true;
}

// What a writer killed in the middle leaves: its temporary beside the file
// it replaces. Only regular files of exactly the writers' own form are
// removed; a player's "encode.bin.backup" is not one.
void FileManager::removeStaleTemporaries() {
    static const char* const kWritten[] = {"encode.bin", "encode.bin.sum", "store-ledger.txt",
                                           "archives.bin.before-save"};
    DIR* folder = ::opendir(writablePath_.c_str());
    if (!folder) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        for (const char* written : kWritten)
            if (temporaries::isTemporaryOf(name, written)) stale.push_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : stale) {
        const std::string path = writablePath_ + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            engine::log("removed %s, left by an interrupted write", path.c_str());
    }
}

bool FileManager::openDatabase(Database which, const std::string& path, bool followLinks, std::string& error) {
    std::shared_ptr<SQLite>& ptr = slot(which);
    if (!ptr) ptr = std::make_shared<SQLite>();
    // The save keeps its last committed state beside it while it is written.
    ptr->open(path, keys_.passphrase, followLinks, which == SaveDatabase);
    // A copy of the shipped database that holds the data folder's bytes
    // fails as that file does: it is the one to mend. A copy that may differ
    // (kept from an earlier start on a full disk) or that something in the
    // save folder refused is named itself.
    const std::string shown = which == ShippedDatabase && !ptr->refused() && copyMatches_ ? shippedSource() : path;
    std::string problem;
    if (ptr->good() && ptr->quickCheck(problem)) return true;
    if (ptr->handle() && !problem.empty()) {
        if (which == SaveDatabase) {
            // Kept as it is: every slot is shown damaged, and nothing is
            // written over it.
            engine::log("database %s is damaged (%s); the saves are only read", path.c_str(), problem.c_str());
            if (ptr->setQueryOnly()) return true;
        }
        error = shown + ": damaged: " + problem;
        return false;
    }
    if (keys_.passphrase.empty()) {
        error = shown + ": no database passphrase";
    } else {
        error = shown + ": " + ptr->errorMessage();
        if (isDamage(ptr->resultCode()))
            error += " (a damaged file, or keys other than those of " +
                     (keys_.origin.empty() ? std::string(KeySettings::kFileName) : keys_.origin) + ")";
    }
    return false;
}

bool FileManager::openSQLite(Database which, const std::string& path, bool followLinks) {
    std::string error;
    if (openDatabase(which, path, followLinks, error)) return true;
    std::fprintf(stderr, "cannot open database %s\n", error.c_str());
    return false;
}

std::unique_ptr<FileBuffer> FileManager::sqliteRead(const std::shared_ptr<SQLite>& db, const std::string& name) {
    if (!db || !db->handle()) return nullptr;
    std::unique_ptr<FileBuffer> result;
    SQLiteQuery query(db, std::string("select value from ") + kFilesTable + " where name = :1;");
    query.bindBlob(1, name);
    db->execute(query, [&](int, int, const char* bytes, unsigned long size) {
        if (size < 1) return;
        result = std::make_unique<FileBuffer>();
        result->bytes.assign(bytes, size);
    });
    return result;
}

std::unique_ptr<FileBuffer> FileManager::readFrom(Database which, const std::string& name) {
    const std::shared_ptr<SQLite>& db = slot(which);
    if (!db || !db->handle()) return nullptr;
    std::unique_ptr<FileBuffer> result = sqliteRead(db, name);
    if (result || db->good()) return result;
    // A database without the files table (an empty override database) just
    // has nothing; a damaged one is worth naming.
    const int code = db->resultCode();
    if (isDamage(code)) {
        const std::string shown = which == ShippedDatabase && copyMatches_ ? shippedSource() : db->path();
        readFailure_ = shown + ": damaged (" + sqlite3_errstr(code) + "), reading " + name;
        engine::log("%s", readFailure_.c_str());
    }
    return nullptr;
}

std::unique_ptr<FileBuffer> FileManager::readFile(const std::string& name) {
    readFailure_.clear();
    if (auto found = readFrom(OverrideDatabase, name)) return found;
    if (auto found = readFrom(ShippedDatabase, name)) return found;
    std::string bytes;
    if (platform_.readBundleFile && platform_.readBundleFile(name, bytes)) {
        auto result = std::make_unique<FileBuffer>();
        result->bytes = std::move(bytes);
        return result;
    }
    return nullptr;
}

std::string FileManager::whereIs(const std::string& name) {
    if (sqliteRead(override_, name)) return override_->path();
    if (sqliteRead(shipped_, name)) return shippedSource();
    return platform_.bundlePath ? platform_.bundlePath(name) : std::string();
}

}  // namespace tw
