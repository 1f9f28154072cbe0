#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <linux/capability.h>
#include <functional>
#include <map>

#include "game/Base/file/FileManager.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"

namespace fs = std::filesystem;

namespace {

using tw::FileManager;
using tw::SQLite;

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A resource database with the given rows; names go in as BLOBs unless
// they start with "text:", which stores the rest as TEXT.
void makeResourceDb(const std::string& path, const std::string& pass,
                    const std::vector<std::pair<std::string, std::string>>& rows) {
    auto db = std::make_shared<SQLite>();
    ASSERT_EQ(db->open(path, pass), 0);
    db->execute("CREATE TABLE tarnwickFiles(name BLOB, value BLOB);");
    for (const auto& [name, value] : rows) {
        if (name.rfind("text:", 0) == 0) {
            db->execute("INSERT INTO tarnwickFiles VALUES('" + name.substr(5) + "', x'41');");
            continue;
        }
        tw::SQLiteQuery q(db, "INSERT INTO tarnwickFiles VALUES(:1, :2);");
        q.bindBlob(1, name);
        q.bindBlob(2, value);
        db->execute(q);
        ASSERT_TRUE(db->good());
    }
}

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys_ = testsupport::testKeys();
        writable_ = dir_ / "docs";
        bundle_ = dir_ / "bundle";
        fs::create_directories(writable_);
        fs::create_directories(bundle_);
        platform_.writablePath = [this] { return writable_ + "/"; };
        platform_.readBundleFile = [this](const std::string& name, std::string& bytes) {
            std::ifstream in(bundle_ + "/" + name, std::ios::binary);
            if (!in) return false;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return !bytes.empty();
        };
        platform_.bundlePath = [this](const std::string& name) {
            const std::string path = bundle_ + "/" + name;
            return fs::exists(fs::symlink_status(path)) ? path : std::string();
        };
        gameFolder_ = writable_ + "/net.tarnwick.game/gameVantor2/";
    }

    // Starts a file manager on the fixture's folders; answers init's result.
    bool start(FileManager& fm, std::string& error) {
        testing::internal::CaptureStdout();
        const bool ok = fm.init("gameVantor2", error);
        testing::internal::GetCapturedStdout();
        return ok;
    }

    testsupport::TempDir dir_;
    tw::KeySettings keys_;
    tw::FilePlatform platform_;
    std::string writable_, bundle_, gameFolder_;
};

TEST_F(FileManagerTest, InitLaysOutFoldersAndCopiesTheShippedDatabase) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "shipped"}});
    FileManager fm(keys_, platform_);
    testing::internal::CaptureStdout();
    std::string error;
    ASSERT_TRUE(fm.init("gameVantor2", error)) << error;
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("copy encode.bin"), std::string::npos);

    EXPECT_EQ(fm.writablePath(), writable_);
    EXPECT_EQ(fm.gameFolder(), gameFolder_);
    EXPECT_TRUE(fs::is_directory(gameFolder_));
    EXPECT_EQ(fs::status(writable_ + "/net.tarnwick.game").permissions() & fs::perms::all, fs::perms::owner_all);
    // The databases the game makes are the user's alone, as the copy is.
    for (const std::string& made : {gameFolder_ + "asserts.bin", writable_ + "/archives.bin", writable_ + "/encode.bin"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << made;
    for (const auto& entry : fs::directory_iterator(writable_))  // no temporary copy left
        if (entry.path().filename() != "encode.bin.sum")
            EXPECT_EQ(entry.path().filename().string().rfind("encode.bin.", 0), std::string::npos) << entry.path();
    EXPECT_EQ(testsupport::readFile(writable_ + "/encode.bin"), testsupport::readFile(bundle_ + "/encode.bin"));
    for (auto which : {FileManager::OverrideDatabase, FileManager::SaveDatabase, FileManager::ShippedDatabase}) {
        EXPECT_TRUE(fm.database(which)->good());
    }
    auto a = fm.readFile("a.bin");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bytes, "shipped");
    EXPECT_DEATH(fm.init("gameVantor2", error), "gameName_.empty\\(\\)");

    // The next start replaces the copy with the bundle's bytes again.
    writeFile(writable_ + "/encode.bin", "stale");
    FileManager again(keys_, platform_);
    ASSERT_TRUE(start(again, error)) << error;
    EXPECT_EQ(testsupport::readFile(writable_ + "/encode.bin"), testsupport::readFile(bundle_ + "/encode.bin"));
}

TEST_F(FileManagerTest, ReadFileTakesOverrideThenShippedThenBundle) {
    fs::create_directories(gameFolder_);
    makeResourceDb(gameFolder_ + "asserts.bin", keys_.passphrase,
                   {{"both.bin", "from asserts"}, {"empty.bin", ""}, {"text:text.bin", ""}});
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase,
                   {{"both.bin", "from encode"}, {"empty.bin", "encode fills in"}, {"dup.bin", "first"},
                    {"dup.bin", "second"}});
    writeFile(bundle_ + "/bundle.txt", "from bundle");
    writeFile(bundle_ + "/both.bin", "bundle loses");
    writeFile(bundle_ + "/zero.txt", "");

    FileManager fm(keys_, platform_);
    std::string error;
    ASSERT_TRUE(start(fm, error)) << error;

    struct Case {
        const char* name;
        const char* expected;  // null: found nowhere
    };
    const Case cases[] = {
        {"both.bin", "from asserts"}, {"empty.bin", "encode fills in"}, {"dup.bin", "second"},
        {"bundle.txt", "from bundle"}, {"text.bin", nullptr},           {"zero.txt", nullptr},
        {"nowhere.bin", nullptr},
    };
    for (const Case& c : cases) {
        auto found = fm.readFile(c.name);
        if (!c.expected) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->bytes, c.expected) << c.name;
        EXPECT_EQ(found->position, 0u);
    }

    tw::TWInputStream fromDb(fm.readFile("both.bin"));
    EXPECT_EQ(fromDb.getDataSize(), 12);
}

// Every path under the folder, with what it is (links not followed).
std::map<std::string, fs::file_type> entriesUnder(const std::string& folder) {
    std::map<std::string, fs::file_type> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        entries[it->path().string()] = it->symlink_status().type();
    return entries;
}

// A damaged, foreign or linked database stops the start with a message that
// names the file to mend (the data folder's encode.bin, not its copy), and
// the start leaves nothing of its own behind.
TEST_F(FileManagerTest, ABadDatabaseStopsTheStartNamingTheFileAndLeavesNothingBehind) {
    const std::string w = writable_, b = bundle_;
    const std::string outside = dir_ / "outside";
    const std::string outsideFolder = dir_ / "outside-folder";
    fs::create_directories(outsideFolder);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"save of other keys", [&] { makeResourceDb(w + "/archives.bin", "another passphrase", {{"x", "y"}}); },
         w + "/archives.bin: file is encrypted or is not a database (a damaged file, or keys other than those of "
             "test.keys)"},
        {"save as a link", [&] { fs::create_symlink(outside, w + "/archives.bin"); },
         w + "/archives.bin: a symbolic link, not opened"},
        {"save as a pipe", [&] { ASSERT_EQ(::mkfifo((w + "/archives.bin").c_str(), 0600), 0); },
         w + "/archives.bin: not a regular file, not opened"},
        {"link at the save's journal", [&] { fs::create_symlink(outside, w + "/archives.bin-journal"); },
         "its journal " + w + "/archives.bin-journal is a symbolic link, not opened"},
        {"link at the copy's journal", [&] { fs::create_symlink(outside, w + "/encode.bin-journal"); },
         w + "/encode.bin: its journal " + w + "/encode.bin-journal is a symbolic link, not opened"},
        {"link at the game folder", [&] { fs::create_symlink(outsideFolder, w + "/net.tarnwick.game"); },
         w + "/net.tarnwick.game: a symbolic link, not followed"},
        {"link at the named game folder",
         [&] {
             fs::create_directories(w + "/net.tarnwick.game");
             fs::create_symlink(outsideFolder, w + "/net.tarnwick.game/gameVantor2");
         },
         w + "/net.tarnwick.game/gameVantor2: a symbolic link, not followed"},
        {"file at the game folder", [&] { std::ofstream(w + "/net.tarnwick.game") << "x"; },
         w + "/net.tarnwick.game: not a folder"},
        {"override database as a dangling link",
         [&] {
             fs::create_directories(gameFolder_);
             fs::create_symlink(outside, gameFolder_ + "asserts.bin");
         },
         gameFolder_ + "asserts.bin: a symbolic link, not opened"},
        {"shipped database cut inside a page", [&] { fs::resize_file(b + "/encode.bin", 10000); },
         b + "/encode.bin: cut: 10000 bytes, not a whole number of its 4096-byte pages"},
        {"shipped database cut at a page's end", [&] { fs::resize_file(b + "/encode.bin", 8192); },
         b + "/encode.bin: database disk image is malformed"},
        {"shipped database of other keys",
         [&] {
             fs::remove(b + "/encode.bin");
             makeResourceDb(b + "/encode.bin", "another passphrase", {{"a.bin", "x"}});
         },
         b + "/encode.bin: file is encrypted or is not a database"},
        {"empty shipped database", [&] { fs::resize_file(b + "/encode.bin", 0); },
         b + "/encode.bin: cannot be read, or is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(w);
        fs::remove_all(b);
        fs::create_directories(w);
        fs::create_directories(b);
        makeResourceDb(b + "/encode.bin", keys_.passphrase, std::vector<std::pair<std::string, std::string>>(
                                                                 1, {"a.bin", std::string(20000, 'a')}));
        c.arrange();
        const auto before = entriesUnder(w);
        FileManager fm(keys_, platform_);
        std::string error;
        EXPECT_FALSE(start(fm, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(entriesUnder(w), before);
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "nothing is made through a link";
        EXPECT_TRUE(fs::is_empty(outsideFolder)) << "nothing is made through a linked folder";
        for (auto which : {FileManager::OverrideDatabase, FileManager::SaveDatabase, FileManager::ShippedDatabase})
            EXPECT_FALSE(fm.database(which)->handle());
    }

    tw::KeySettings noPass = keys_;
    noPass.passphrase.clear();
    testing::internal::CaptureStdout();
    FileManager empty(noPass, platform_);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty.keyError(), "test.keys: the database passphrase is empty");
    std::string error;
    fs::remove_all(writable_);
    fs::create_directories(writable_);
    EXPECT_FALSE(start(empty, error));
    EXPECT_EQ(error, "cannot read the database keys: test.keys: the database passphrase is empty");
    EXPECT_TRUE(fs::is_empty(writable_));
}

// A page that no longer deciphers, read after the start: the read names the
// data folder's database and the file asked for, rather than passing for a
// missing file.
TEST_F(FileManagerTest, AReadFromADamagedShippedDatabaseNamesIt) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"big.bin", std::string(20000, 'b')}});
    FileManager fm(keys_, platform_);
    std::string error;
    ASSERT_TRUE(start(fm, error)) << error;
    EXPECT_TRUE(fm.readFailure().empty());
    {
        std::fstream copy(writable_ + "/encode.bin", std::ios::in | std::ios::out | std::ios::binary);
        copy.seekp(4096);  // page 2, the files table
        copy.write(std::string(64, '\x5a').data(), 64);
    }
    // The start's check read every page: let them go, so that the read
    // sees the disk.
    sqlite3_db_release_memory(fm.database(FileManager::ShippedDatabase)->handle());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fm.readFile("big.bin"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fm.readFailure(), bundle_ + "/encode.bin: damaged (database disk image is malformed), reading big.bin");
}

// Links left in the writable folder never redirect the game's writes.
TEST_F(FileManagerTest, TheShippedCopyAndTheSaveNeverWriteThroughALink) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "shipped"}});
    writeFile(dir_ / "victim", "precious");
    writeFile(dir_ / "victim2", "precious too");
    fs::create_symlink(dir_ / "victim", writable_ + "/encode.bin.tmp");
    fs::create_symlink(dir_ / "victim2", writable_ + "/encode.bin");
    FileManager fm(keys_, platform_);
    std::string error;
    ASSERT_TRUE(start(fm, error)) << error;
    EXPECT_EQ(testsupport::readFile(dir_ / "victim"), "precious");
    EXPECT_EQ(testsupport::readFile(dir_ / "victim2"), "precious too");
    EXPECT_FALSE(fs::is_symlink(writable_ + "/encode.bin"));
    EXPECT_EQ(testsupport::readFile(writable_ + "/encode.bin"), testsupport::readFile(bundle_ + "/encode.bin"));
    EXPECT_EQ(fs::status(writable_ + "/encode.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(fm.readFile("a.bin"));

    // The save database itself is not opened through a link.
    fs::remove(writable_ + "/archives.bin");
    fs::create_symlink(dir_ / "victim", writable_ + "/archives.bin");
    FileManager linked(keys_, platform_);
    EXPECT_FALSE(start(linked, error));
    EXPECT_EQ(error, writable_ + "/archives.bin: a symbolic link, not opened");
    EXPECT_EQ(testsupport::readFile(dir_ / "victim"), "precious");

    // A link in the folders above it is followed as usual.
    fs::remove(writable_ + "/archives.bin");
    fs::create_directory_symlink(writable_, dir_ / "docs-link");
    tw::FilePlatform viaLink = platform_;
    viaLink.writablePath = [this] { return dir_ / "docs-link" + "/"; };
    FileManager again(keys_, viaLink);
    ASSERT_TRUE(start(again, error)) << error;
    EXPECT_TRUE(again.database(FileManager::SaveDatabase)->good());
    EXPECT_TRUE(fs::is_regular_file(writable_ + "/archives.bin"));
}

TEST_F(FileManagerTest, AStreamOverAMissingFileIsEmpty) {
    tw::TWInputStream s("no/such/file-anywhere.bin");
    EXPECT_EQ(s.getDataSize(), 0);
}

TEST(KeySettings, ParsesTextAndHexAndNamesTheFault) {
    tw::KeySettings k;
    std::string error;
    ASSERT_TRUE(tw::KeySettings::parse("# c\n passphrase = two words \ncodec.salt = hex:00 ff 10 20\n"
                                       "codec.padding = hex:" + std::string(64, 'a') + "\n",
                                       "k.keys", k, error))
        << error;
    EXPECT_EQ(k.passphrase, "two words");
    EXPECT_EQ(k.salt, std::string("\x00\xff\x10\x20", 4));
    EXPECT_EQ(k.padding, std::string(32, '\xaa'));
    EXPECT_TRUE(k.validate(error)) << error;

    const std::pair<const char*, const char*> bad[] = {
        {"passphrase\n", "k.keys:1: expected name = value"},
        {"\ncodec.salt = hex:0g\n", "k.keys:2: bad hex value for codec.salt"},
        {"colour = blue\n", "k.keys:1: unknown setting colour"},
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(tw::KeySettings::parse(text, "k.keys", k, error));
        EXPECT_EQ(error, message);
    }
    ASSERT_TRUE(tw::KeySettings::parse("codec.salt = abcd\ncodec.padding=hex:" + std::string(64, '0'), "k.keys", k,
                                       error));
    EXPECT_FALSE(k.validate(error));
    EXPECT_EQ(error, "k.keys: the database passphrase is empty");
    k.passphrase = "p";
    k.salt = "abc";
    EXPECT_FALSE(k.validate(error));
    EXPECT_EQ(error, "k.keys: codec.salt must be 4 bytes, found 3");

    // The game keys with the bytes up to the first zero and the codec takes
    // at most 32: a passphrase beyond that would not mean what it says.
    k.salt = "abcd";
    const std::pair<std::string, std::string> passphrases[] = {
        {std::string("\0", 1), "k.keys: the database passphrase contains a zero byte"},
        {std::string("ab\0cd", 5), "k.keys: the database passphrase contains a zero byte"},
        {std::string(33, 'p'), "k.keys: the database passphrase is 33 bytes; the page codec uses at most 32"},
    };
    for (const auto& [passphrase, message] : passphrases) {
        k.passphrase = passphrase;
        EXPECT_FALSE(k.validate(error));
        EXPECT_EQ(error, message);
    }
    k.passphrase = std::string(32, 'p');
    EXPECT_TRUE(k.validate(error)) << error;
}

TEST(KeySettings, TheEnvironmentReplacesTheFileOrThePassphrase) {
    testsupport::TempDir dir;
    std::string other = dir / "other.keys";
    writeFile(other, "passphrase = from other\ncodec.salt = 1234\ncodec.padding = " + std::string(32, 'p') + "\n");
    std::string shipped = testsupport::dataPath("gamebase/test.keys");
    tw::KeySettings k;
    std::string error;

    ASSERT_TRUE(tw::KeySettings::loadFile(shipped, k, error)) << error;
    EXPECT_EQ(k.passphrase, "test-passphrase-for-vantor2");

    setenv("VANTOR_KEYS", other.c_str(), 1);
    ASSERT_TRUE(tw::KeySettings::loadFile(shipped, k, error)) << error;
    EXPECT_EQ(k.passphrase, "from other");
    ASSERT_TRUE(tw::KeySettings::loadText("passphrase = ignored", "bundle", k, error)) << error;
    EXPECT_EQ(k.passphrase, "from other");
    ASSERT_TRUE(tw::KeySettings::loadFile(shipped, k, error, true)) << error;  // an explicit file wins
    EXPECT_EQ(k.passphrase, "test-passphrase-for-vantor2");

    setenv("VANTOR_DB_PASSPHRASE", "from the environment", 1);
    ASSERT_TRUE(tw::KeySettings::loadFile(shipped, k, error)) << error;
    EXPECT_EQ(k.passphrase, "from the environment");
    setenv("VANTOR_DB_PASSPHRASE", "", 1);
    EXPECT_FALSE(tw::KeySettings::loadFile(shipped, k, error));
    EXPECT_NE(error.find("passphrase is empty"), std::string::npos);
    unsetenv("VANTOR_DB_PASSPHRASE");
    unsetenv("VANTOR_KEYS");

    EXPECT_FALSE(tw::KeySettings::loadFile(dir / "missing.keys", k, error));
    EXPECT_EQ(error, dir / "missing.keys" + ": cannot read the key settings: No such file or directory");
    testsupport::testKeys();  // the codec back on the test keys
}

// A key file is read only when it is a small regular file: a named pipe
// would block the read for ever, a device never end.
TEST(KeySettings, OnlyASmallRegularFileIsRead) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.keys").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.keys");
    writeFile(dir / "large.keys", std::string(tw::KeySettings::kMaxFileBytes + 1, '#'));
    fs::create_symlink(dir / "pipe.keys", dir / "link.keys");
    const std::pair<std::string, std::string> cases[] = {
        {dir / "pipe.keys", "not a regular file"},
        {dir / "link.keys", "not a regular file"},
        {dir / "folder.keys", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "large.keys", "65537 bytes, more than a key file's 65536"},
    };
    ::alarm(600);  // a hang guard: a blocking read never returns
    for (const auto& [path, reason] : cases) {
        tw::KeySettings k;
        std::string error;
        EXPECT_FALSE(tw::KeySettings::loadFile(path, k, error, true)) << path;
        EXPECT_EQ(error, path + ": cannot read the key settings: " + reason);
    }
    ::alarm(0);

    // Written out, the settings read back the same.
    const tw::KeySettings& keys = testsupport::testKeys();
    tw::KeySettings back;
    std::string error;
    ASSERT_TRUE(tw::KeySettings::parse(keys.text(), "written", back, error)) << error;
    EXPECT_EQ(back.passphrase, keys.passphrase);
    EXPECT_EQ(back.padding, keys.padding);
    EXPECT_EQ(back.salt, keys.salt);
}

}  // namespace

namespace {

// Runs fn in a child whose files may grow to `limit` bytes at most, and
// answers how it ended: its exit status, or 128 + the signal that ended it.
// A write past the limit kills the child (SIGXFSZ) unless ignoreLimit is
// set, when the write fails with EFBIG as on a full disk.
int inChildWithFileLimit(rlim_t limit, bool ignoreLimit, const std::function<int()>& fn) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit none {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        if (ignoreLimit) std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit size {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Files are read as an ordinary user reads them from here on: the overrides
// a root test run has are given up (this process only; run in a child).
bool dropFileOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".vantor2-tmp-") != std::string::npos) found.push_back(name);
    }
    return found;
}

}  // namespace

// The copy is made again only when the shipped database changed, or when
// the copy kept from an earlier start fails its check.
TEST_F(FileManagerTest, TheShippedCopyIsMadeOnlyWhenTheBundleChangedOrTheCopyIsDamaged) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", std::string(20000, 'a')}});
    const std::string copy = writable_ + "/encode.bin";
    auto startLog = [&](std::string& log) {
        FileManager fm(keys_, platform_);
        testing::internal::CaptureStdout();
        std::string error;
        const bool ok = fm.init("gameVantor2", error);
        log = testing::internal::GetCapturedStdout();
        auto a = fm.readFile("a.bin");
        EXPECT_TRUE(ok) << error;
        return a ? a->bytes.substr(0, 1) + std::to_string(a->bytes.size()) : std::string("none");
    };
    std::string log;
    EXPECT_EQ(startLog(log), "a20000");
    EXPECT_NE(log.find("copy encode.bin"), std::string::npos);
    const std::string sum = testsupport::readFile(copy + ".sum");
    EXPECT_EQ(sum.substr(0, sum.find(' ')), std::to_string(fs::file_size(copy)));
    EXPECT_EQ(sum.size(), std::to_string(fs::file_size(copy)).size() + 1 + 64 + 1) << sum;
    struct stat before {};
    ASSERT_EQ(::stat(copy.c_str(), &before), 0);

    // Unchanged: the copy stays the very same file.
    EXPECT_EQ(startLog(log), "a20000");
    EXPECT_EQ(log.find("copy encode.bin"), std::string::npos) << log;
    struct stat after {};
    ASSERT_EQ(::stat(copy.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Damaged in place, its size kept: the check finds it and it is made again.
    {
        std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        f.write(std::string(64, '\x5a').data(), 64);
    }
    EXPECT_EQ(startLog(log), "a20000");
    EXPECT_NE(log.find("the copy " + copy + " differs from " + bundle_ + "/encode.bin (damaged); making it again"),
              std::string::npos)
        << log;
    EXPECT_EQ(testsupport::readFile(copy), testsupport::readFile(bundle_ + "/encode.bin"));

    // One bit flipped inside a stored file passes the library's check; the
    // copy is made again all the same, and the file reads whole.
    {
        std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(fs::file_size(copy) - 100));
        char byte = 0;
        f.read(&byte, 1);
        f.seekp(static_cast<std::streamoff>(fs::file_size(copy) - 100));
        byte = char(byte ^ 0x08);
        f.write(&byte, 1);
    }
    EXPECT_EQ(startLog(log), "a20000");
    EXPECT_NE(log.find("differs from"), std::string::npos) << log;
    EXPECT_EQ(testsupport::readFile(copy), testsupport::readFile(bundle_ + "/encode.bin"));

    // Changed bundle: copied.
    fs::remove(bundle_ + "/encode.bin");
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", std::string(30000, 'b')}});
    EXPECT_EQ(startLog(log), "b30000");
    EXPECT_NE(log.find("copy encode.bin"), std::string::npos);
    EXPECT_EQ(temporariesIn(writable_), std::vector<std::string>());
}

// The save folder's copy that cannot be read is named as the copy, never as
// the data folder's file: made again when there is room, else the start
// stops naming it.
TEST_F(FileManagerTest, AnUnreadableCopyIsNamedAsTheCopy) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "first"}});
    const std::string copy = writable_ + "/encode.bin";
    std::string error;
    {
        FileManager fm(keys_, platform_);
        ASSERT_TRUE(start(fm, error)) << error;
    }
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for a new copy" : "no room");
        ASSERT_EQ(::chmod(copy.c_str(), 0), 0);
        const int ended = inChildWithFileLimit(room ? RLIM_INFINITY : 0, true, [&] {
            if (!dropFileOverrides()) return 90;
            if (std::ifstream(copy).is_open()) return 91;
            FileManager fm(keys_, platform_);
            testing::internal::CaptureStdout();
            std::string why;
            const bool ok = fm.init("gameVantor2", why);
            const std::string log = testing::internal::GetCapturedStdout();
            // (Without room the log cannot be captured either: it goes to a file.)
            const bool named = log.find("encode.bin: the copy " + copy + " cannot be read (") != std::string::npos &&
                               log.find("Permission denied") != std::string::npos;
            if (room) return ok && named && fm.readFile("a.bin") && fm.readFile("a.bin")->bytes == "first" ? 0 : 1;
            return !ok && why.rfind(copy + ": ", 0) == 0 ? 0 : 2;
        });
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(testsupport::readFile(copy), testsupport::readFile(bundle_ + "/encode.bin")) << "made again";
}

// No room on the disk: an unchanged bundle needs no write at all, and a
// changed one starts on the copy already there.
TEST_F(FileManagerTest, AFullDiskStartsOnTheCopyThere) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "first"}});
    std::string error;
    {
        FileManager fm(keys_, platform_);
        ASSERT_TRUE(start(fm, error)) << error;
    }
    auto startAndRead = [&] {
        FileManager fm(keys_, platform_);
        std::string why;
        if (!start(fm, why)) return 2;
        auto a = fm.readFile("a.bin");
        return a && a->bytes == "first" ? 0 : 3;
    };
    EXPECT_EQ(inChildWithFileLimit(0, true, startAndRead), 0) << "unchanged bundle, no room at all";
    fs::remove(bundle_ + "/encode.bin");
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", std::string(40000, 'n')}});
    EXPECT_EQ(inChildWithFileLimit(4096, true, startAndRead), 0) << "changed bundle, no room for it";
    EXPECT_EQ(temporariesIn(writable_), std::vector<std::string>());
    // With room again, the new bundle is copied.
    FileManager fm(keys_, platform_);
    ASSERT_TRUE(start(fm, error)) << error;
    EXPECT_EQ(fm.readFile("a.bin")->bytes.size(), 40000u);
}

// A start killed in the middle of the copy (here by the file size limit, at
// a write) leaves its temporary file; the next start removes it, as it
// removes every writer's own "name.vantor2-tmp-XXXXXX", and keeps everything
// else: the player's "encode.bin.backup" looks like mkostemp's six letters.
TEST_F(FileManagerTest, AStartKilledDuringTheCopyLeavesNothingTheNextStartKeeps) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", std::string(40000, 'k')}});
    const int ended = inChildWithFileLimit(8192, false, [&] {
        FileManager fm(keys_, platform_);
        std::string why;
        return start(fm, why) ? 0 : 1;
    });
    EXPECT_EQ(ended, 128 + SIGXFSZ);
    ASSERT_EQ(temporariesIn(writable_).size(), 1u);
    EXPECT_EQ(temporariesIn(writable_)[0].rfind("encode.bin.vantor2-tmp-", 0), 0u);
    writeFile(writable_ + "/store-ledger.txt.vantor2-tmp-Q1w2E3", "half a ledger");
    writeFile(writable_ + "/encode.bin.sum.vantor2-tmp-Zz9Yy8", "half a sum");
    const std::vector<std::string> kept = {"encode.bin.backup",          "store-ledger.txt.backup",
                                           "encode.bin.Q1w2E3",          "encode.bin.keep",
                                           "notes.txt.vantor2-tmp-Ab12Cd", "store-ledger.txt.vantor2-tmp-Ab12Cd7",
                                           "encode.bin.vantor2-tmp-Ab-2Cd"};
    for (const std::string& name : kept) writeFile(writable_ + "/" + name, "mine");
    writeFile(dir_ / "elsewhere", "precious");
    fs::create_symlink(dir_ / "elsewhere", writable_ + "/encode.bin.vantor2-tmp-Lk12Mn");

    FileManager fm(keys_, platform_);
    std::string error;
    ASSERT_TRUE(start(fm, error)) << error;
    EXPECT_EQ(fm.readFile("a.bin")->bytes.size(), 40000u);
    std::vector<std::string> left = temporariesIn(writable_);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"encode.bin.vantor2-tmp-Ab-2Cd", "encode.bin.vantor2-tmp-Lk12Mn",
                                              "notes.txt.vantor2-tmp-Ab12Cd", "store-ledger.txt.vantor2-tmp-Ab12Cd7"}));
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(writable_ + "/" + name)) << name;
        EXPECT_EQ(testsupport::readFile(writable_ + "/" + name), "mine") << name;
    }
    EXPECT_EQ(testsupport::readFile(dir_ / "elsewhere"), "precious");
}

// A file the player cannot read is named with the system's reason, the
// journal by its own name. Run as another user (root reads everything):
// the test folder is handed to that user first.
TEST_F(FileManagerTest, AnUnreadableSaveOrJournalIsNamedWithItsReason) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "x"}});
    const std::string w = writable_;
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"save", w + "/archives.bin", w + "/archives.bin: cannot be read: Permission denied"},
        {"journal", w + "/archives.bin-journal",
         w + "/archives.bin: its journal " + w + "/archives.bin-journal cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(w);
        fs::create_directories(w);
        makeResourceDb(w + "/archives.bin", keys_.passphrase, {{"x", "y"}});
        if (c.file != w + "/archives.bin") writeFile(c.file, std::string(512, 'j'));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            if (::geteuid() == 0) {
                for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
                    if (::lchown(entry.path().c_str(), 65534, 65534) != 0) ::_exit(3);
                if (::chown(dir_.path().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(4);
            }
            if (::chmod(c.file.c_str(), 0) != 0) ::_exit(5);
            FileManager fm(keys_, platform_);
            std::string error;
            const bool ok = fm.init("gameVantor2", error);
            if (::write(pipeFds[1], error.data(), error.size()) < 0) ::_exit(6);
            ::_exit(ok ? 1 : 0);
        }
        ::close(pipeFds[1]);
        std::string error;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, size_t(n));
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start refused: " << status;
        EXPECT_EQ(error, c.message);
        fs::permissions(c.file, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A save that fails SQLite's check is opened only to be read: nothing is
// written over it. A data database that fails it stops the start, named.
TEST_F(FileManagerTest, ASaveOrDatabaseThatFailsTheCheckIsNamedAndNotWritten) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "x"}});
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 40; ++i) rows.emplace_back("slot" + std::to_string(i), std::string(3000, char('a' + i % 26)));
    makeResourceDb(writable_ + "/archives.bin", keys_.passphrase, rows);
    fs::resize_file(writable_ + "/archives.bin", fs::file_size(writable_ + "/archives.bin") - 1);
    const std::string saved = testsupport::readFile(writable_ + "/archives.bin");
    {
        FileManager fm(keys_, platform_);
        std::string error;
        ASSERT_TRUE(start(fm, error)) << error;
        const auto& save = fm.database(FileManager::SaveDatabase);
        EXPECT_TRUE(save->queryOnly());
        save->execute("DELETE FROM tarnwickFiles;");
        EXPECT_FALSE(save->good());
    }
    EXPECT_EQ(testsupport::readFile(writable_ + "/archives.bin"), saved);

    // The shipped database cut by one byte is named as cut.
    fs::remove(writable_ + "/archives.bin");
    fs::resize_file(bundle_ + "/encode.bin", fs::file_size(bundle_ + "/encode.bin") - 1);
    FileManager fm(keys_, platform_);
    std::string error;
    EXPECT_FALSE(start(fm, error));
    EXPECT_EQ(error.rfind(bundle_ + "/encode.bin: cut: ", 0), 0u) << error;
}
