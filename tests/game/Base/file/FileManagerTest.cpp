#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        gameFolder_ = writable_ + "/net.tarnwick.game/gameVantor2/";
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
    fm.init("gameVantor2");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("copy encode.bin"), std::string::npos);

    EXPECT_EQ(fm.writablePath(), writable_);
    EXPECT_EQ(fm.gameFolder(), gameFolder_);
    EXPECT_TRUE(fs::is_directory(gameFolder_));
    EXPECT_EQ(fs::status(writable_ + "/net.tarnwick.game").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(gameFolder_ + "asserts.bin"));
    EXPECT_TRUE(fs::exists(writable_ + "/archives.bin"));
    for (const auto& entry : fs::directory_iterator(writable_))  // no temporary copy left
        EXPECT_EQ(entry.path().filename().string().rfind("encode.bin.", 0), std::string::npos) << entry.path();
    EXPECT_EQ(testsupport::readFile(writable_ + "/encode.bin"), testsupport::readFile(bundle_ + "/encode.bin"));
    for (auto which : {FileManager::OverrideDatabase, FileManager::SaveDatabase, FileManager::ShippedDatabase}) {
        EXPECT_TRUE(fm.database(which)->good());
    }
    auto a = fm.readFile("a.bin");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bytes, "shipped");
    EXPECT_DEATH(fm.init("gameVantor2"), "gameName_.empty\\(\\)");

    // The next start replaces the copy with the bundle's bytes again.
    writeFile(writable_ + "/encode.bin", "stale");
    FileManager again(keys_, platform_);
    testing::internal::CaptureStdout();
    again.init("gameVantor2");
    testing::internal::GetCapturedStdout();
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
    testing::internal::CaptureStdout();
    fm.init("gameVantor2");
    testing::internal::GetCapturedStdout();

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

TEST_F(FileManagerTest, AnUnreadableDatabaseStopsStartUpNamingIt) {
    makeResourceDb(writable_ + "/archives.bin", "another passphrase", {{"x", "y"}});
    FileManager fm(keys_, platform_);
    EXPECT_DEATH(
        {
            testing::internal::CaptureStdout();
            fm.init("gameVantor2");
        },
        "cannot open database .*archives.bin: file is encrypted or is not a database(.|\n)*ptr->good\\(\\)");

    tw::KeySettings noPass = keys_;
    noPass.passphrase.clear();
    testing::internal::CaptureStdout();
    FileManager empty(noPass, platform_);
    testing::internal::GetCapturedStdout();
    EXPECT_DEATH(
        {
            testing::internal::CaptureStdout();
            empty.init("gameVantor2");
        },
        "asserts.bin: no database passphrase");
}

// Links left in the writable folder never redirect the game's writes.
TEST_F(FileManagerTest, TheShippedCopyAndTheSaveNeverWriteThroughALink) {
    makeResourceDb(bundle_ + "/encode.bin", keys_.passphrase, {{"a.bin", "shipped"}});
    writeFile(dir_ / "victim", "precious");
    writeFile(dir_ / "victim2", "precious too");
    fs::create_symlink(dir_ / "victim", writable_ + "/encode.bin.tmp");
    fs::create_symlink(dir_ / "victim2", writable_ + "/encode.bin");
    FileManager fm(keys_, platform_);
    testing::internal::CaptureStdout();
    fm.init("gameVantor2");
    testing::internal::GetCapturedStdout();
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
    EXPECT_DEATH(
        {
            testing::internal::CaptureStdout();
            linked.init("gameVantor2");
        },
        "cannot open database .*archives.bin: a symbolic link, not opened(.|\n)*ptr->good\\(\\)");
    EXPECT_EQ(testsupport::readFile(dir_ / "victim"), "precious");

    // A link in the folders above it is followed as usual.
    fs::remove(writable_ + "/archives.bin");
    fs::create_directory_symlink(writable_, dir_ / "docs-link");
    tw::FilePlatform viaLink = platform_;
    viaLink.writablePath = [this] { return dir_ / "docs-link" + "/"; };
    FileManager again(keys_, viaLink);
    testing::internal::CaptureStdout();
    again.init("gameVantor2");
    testing::internal::GetCapturedStdout();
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
    EXPECT_EQ(error, dir / "missing.keys" + ": cannot read the key settings");
    testsupport::testKeys();  // the codec back on the test keys
}

}  // namespace
