#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Where a bundle file lies, for messages that name the file to mend;
    // empty when it is not found (or the platform cannot say).
    std::function<std::string(const std::string& name)> bundlePath;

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

    // Keys from the resource root's key file (or the one VANTOR_KEYS names)
    // and the environment; a missing or broken key file is kept in
    // keyError() and makes init() fail.
    FileManager();
    FileManager(const KeySettings& keys, FilePlatform platform);
    ~FileManager();

    // Once: folders, then the three databases. False when a database cannot
    // be made or opened, with a message naming the file to mend (a damaged
    // shipped database by its place in the data folder, not by its copy);
    // nothing this start made is left behind then.
    bool init(const std::string& gameName, std::string& error);
    void initGameFolder();
    // Opens one database; false, with the reason on standard error, when it
    // does not open. followLinks false refuses a symbolic link in the
    // path's last place.
    bool openSQLite(Database which, const std::string& path, bool followLinks = true);
    // After a start that failed past init(): closes the databases and
    // removes the files and folders that this start made.
    void discardStart();

    // Why the key settings are unusable; empty when they are sound.
    const std::string& keyError() const { return keyError_; }
    // The last read from a resource database that failed on the file
    // itself (not a missing name), naming the file to mend; empty when none.
    const std::string& readFailure() const { return readFailure_; }

    // Override database, then shipped database, then bundle; null when no
    // source has a non-empty file of that name.
    std::unique_ptr<FileBuffer> readFile(const std::string& name);
    // One lookup in one resource database (names match as BLOBs only).
    // Which file readFile takes the name from: the override database's
    // path, the data folder's encode.bin, or the loose file's path; empty
    // when no source has it.
    std::string whereIs(const std::string& name);
    static std::unique_ptr<FileBuffer> sqliteRead(const std::shared_ptr<SQLite>& db, const std::string& name);

    const std::shared_ptr<SQLite>& database(Database which) const;
    // The save's last write had not finished: the save before it was put
    // back at the open (the player is to be told once).
    bool saveWentBack() const;
    const std::string& writablePath() const { return writablePath_; }
    const std::string& gameFolder() const { return gameFolder_; }
    const std::string& gameName() const { return gameName_; }
    const KeySettings& keys() const { return keys_; }

private:
    bool copyShippedDatabase(const std::string& destination, bool force, std::string& error);
    bool openShippedDatabase(const std::string& destination, std::string& error);
    static int replaceFile(const std::string& destination, const std::string& bytes);
    void removeStaleTemporaries();
    bool openDatabase(Database which, const std::string& path, bool followLinks, std::string& error);
    // Makes the file, mode 0600, when nothing is at path.
    bool createPrivateFile(const std::string& path, std::string& error);
    // The shipped database's file in the data folder (what its copy is made from).
    std::string shippedSource() const;
    std::unique_ptr<FileBuffer> readFrom(Database which, const std::string& name);
    void makeFolder(const std::string& path);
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
    std::string readFailure_;
    bool copiedShipped_ = false;  // this start wrote the copy
    bool copyMatches_ = false;    // the copy holds the data folder's bytes
    std::string folderError_;  // why a game folder is unusable; empty when sound
    // Made by this start, newest last: removed again when it fails.
    std::vector<std::string> madeFiles_;
    std::vector<std::string> madeFolders_;
};

}  // namespace tw
