#include "game/Base/file/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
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
    std::string text;
    if (!platform.readBundleFile(KeySettings::kFileName, text) && !std::getenv(KeySettings::kFileVariable)) {
        error = std::string(KeySettings::kFileName) + ": cannot read the key settings from the resource root";
        return keys;
    }
    if (!KeySettings::loadText(text, KeySettings::kFileName, keys, error)) keys = KeySettings();
    return keys;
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

void FileManager::initGameFolder() {
    std::string path = platform_.writablePath();
    if (!path.empty()) path.pop_back();
    if (path.empty()) return;
    writablePath_ = path;
    gameFolder_ = writablePath_ + "/net.tarnwick.game";
    ::mkdir(gameFolder_.c_str(), 0700);
    gameFolder_ += "/" + gameName_;
    ::mkdir(gameFolder_.c_str(), 0700);
    gameFolder_ += "/";
}

void FileManager::init(const std::string& gameName) {
    TW_CHECK(gameName_.empty());
    gameName_ = gameName;
    initGameFolder();
    if (!keyError_.empty()) engine::log("cannot open the game's databases: %s", keyError_.c_str());
    std::string writable = platform_.writablePath();
    openSQLite(OverrideDatabase, gameFolder_ + "asserts.bin");
    copyShippedDatabase(writable + "encode.bin");
    openSQLite(ShippedDatabase, writable + "encode.bin");
    // The save is written: a link in its place would redirect the writes.
    openSQLite(SaveDatabase, writable + "archives.bin", false);
}

// Copied beside the destination and renamed over it, so that a kill during
// the copy leaves the previous database whole. The temporary file is created
// new (never through a link someone left in the folder), and the rename
// replaces the name itself, a link included.
void FileManager::copyShippedDatabase(const std::string& destination) {
    engine::log("copy encode.bin");
    std::string bytes;
    if (!platform_.readBundleFile("encode.bin", bytes)) return;
    std::string temporary = destination + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        engine::log("copy encode.bin failed: %s (%s)", destination.c_str(), std::strerror(errno));
        return;
    }
    int err = 0;  // the file is made with mode 0600
    for (size_t done = 0; !err && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(temporary.c_str(), destination.c_str()) != 0) err = errno;
    if (err) {
        engine::log("copy encode.bin failed: %s (%s)", destination.c_str(), std::strerror(err));
        ::unlink(temporary.c_str());
    }
}

void FileManager::openSQLite(Database which, const std::string& path, bool followLinks) {
    std::shared_ptr<SQLite>& ptr = slot(which);
    if (!ptr) ptr = std::make_shared<SQLite>();
    ptr->open(path, keys_.passphrase, followLinks);
    if (!ptr->good()) {
        std::fprintf(stderr, "cannot open database %s: %s\n", path.c_str(),
                     keys_.passphrase.empty() ? "no database passphrase" : ptr->errorMessage().c_str());
    }
    TW_CHECK(ptr->good());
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

std::unique_ptr<FileBuffer> FileManager::readFile(const std::string& name) {
    if (auto found = sqliteRead(override_, name)) return found;
    if (auto found = sqliteRead(shipped_, name)) return found;
    std::string bytes;
    if (platform_.readBundleFile && platform_.readBundleFile(name, bytes)) {
        auto result = std::make_unique<FileBuffer>();
        result->bytes = std::move(bytes);
        return result;
    }
    return nullptr;
}

}  // namespace tw
