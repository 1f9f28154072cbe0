#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/Base/file/FileBuffer.h"
#include "game/Base/file/KeySettings.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class SQLite;

// What the file manager needs of the platform; the defaults go through the
// engine's file utilities, tests point them elsewhere.
struct FilePlatform {
    // The writable folder followed by a separator.
    std::function<std::string()> writablePath;
    // Whole bundle file; false when it cannot be read or is empty.
    std::function<bool(const std::string& name, std::string& bytes)> readBundleFile;

    static FilePlatform engineDefault();
};

// The device's writable folder without its trailing separator (cached).
class GameDevice : public Singleton<GameDevice> {
public:
    const std::string& getWritablePath();

private:
    std::string cached_;
};

// The gateway between the game and its files: the override resource database
// "asserts.bin", the shipped one "encode.bin" (copied from the bundle at every
// start), the save database "archives.bin", and the bundle itself.
class FileManager : public Singleton<FileManager> {
public:
    enum Database { OverrideDatabase = 0, SaveDatabase = 1, ShippedDatabase = 2 };

    static constexpr const char* kFilesTable = "tarnwickFiles";

    // Keys from the resource root's key file and the environment; a missing
    // or incomplete key file is reported and later stops init().
    FileManager();
    FileManager(const KeySettings& keys, FilePlatform platform);
    ~FileManager();

    // Once: folders, then the three databases. A database that does not open
    // with the passphrase stops the program with a message naming it.
    void init(const std::string& gameName);
    void initGameFolder();
    // followLinks false refuses a symbolic link in the path's last place.
    void openSQLite(Database which, const std::string& path, bool followLinks = true);

    // Override database, then shipped database, then bundle; null when no
    // source has a non-empty file of that name.
    std::unique_ptr<FileBuffer> readFile(const std::string& name);
    // One lookup in one resource database (names match as BLOBs only).
    static std::unique_ptr<FileBuffer> sqliteRead(const std::shared_ptr<SQLite>& db, const std::string& name);

    const std::shared_ptr<SQLite>& database(Database which) const;
    const std::string& writablePath() const { return writablePath_; }
    const std::string& gameFolder() const { return gameFolder_; }
    const std::string& gameName() const { return gameName_; }
    const KeySettings& keys() const { return keys_; }

private:
    void copyShippedDatabase(const std::string& destination);
    std::shared_ptr<SQLite>& slot(Database which);

    KeySettings keys_;
    std::string keyError_;
    FilePlatform platform_;
    std::shared_ptr<SQLite> override_;
    std::shared_ptr<SQLite> save_;
    std::shared_ptr<SQLite> shipped_;
    std::string writablePath_;
    std::string gameName_;
    std::string gameFolder_;
};

}  // namespace tw
