#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/Base/file/FileManager.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/Programs.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace {

using testsupport::runProgram;

std::string toolPath() { return testsupport::builtProgram("vantor2-resdb"); }

std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        h += d[c >> 4];
        h += d[c & 15];
    }
    return h;
}

class ResourceDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys_ = testsupport::testKeys();
        keyFile_ = testsupport::dataPath("gamebase/test.keys");
        files_ = {{"GameDataNew.bin", std::string("\x00\x01\x02\xFF", 4)},
                  {"xml/string.xml", "<strings/>"},
                  {"ani/ani.a", std::string(70000, '\x5A')},
                  {"map/1.mapmm", std::string(5000, '\0') + "end"}};
        for (const auto& [name, bytes] : files_) dir_.write("src/" + name, bytes);
    }

    tw::KeySettings keys_;
    std::string keyFile_;
    std::map<std::string, std::string> files_;
    testsupport::TempDir dir_;
};

TEST_F(ResourceDbTest, BuiltDatabaseIsReadByTheGameAndListsItsFiles) {
    std::string db = dir_ / "encode.bin";
    std::string error;
    size_t count = 0;
    ASSERT_TRUE(tw::datafmt::buildResourceDatabase(db, dir_ / "src", keys_.passphrase, error, &count)) << error;
    EXPECT_EQ(count, files_.size());
    EXPECT_FALSE(fs::exists(db + ".tmp"));

    auto sqlite = std::make_shared<tw::SQLite>();
    ASSERT_EQ(sqlite->open(db, keys_.passphrase), 0);
    for (const auto& [name, bytes] : files_) {
        auto found = tw::FileManager::sqliteRead(sqlite, name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->bytes, bytes) << name;
    }
    EXPECT_FALSE(tw::FileManager::sqliteRead(sqlite, "missing"));

    std::vector<std::pair<std::string, size_t>> names;
    ASSERT_TRUE(tw::datafmt::listResourceDatabase(db, keys_.passphrase, names, error)) << error;
    ASSERT_EQ(names.size(), files_.size());
    for (const auto& [name, size] : names) EXPECT_EQ(size, files_.at(name).size()) << name;
}

TEST_F(ResourceDbTest, ExportedPlainCopyPassesTheStockIntegrityCheck) {
    std::string db = dir_ / "encode.bin";
    std::string plain = dir_ / "plain.db";
    testsupport::ProgramRun build = runProgram({toolPath(), "--keys", keyFile_, "build", db, dir_ / "src"});
    ASSERT_EQ(build.status, 0) << build.err;
    testsupport::ProgramRun exported = runProgram({toolPath(), "--keys", keyFile_, "export-plain", db, plain});
    ASSERT_EQ(exported.status, 0) << exported.err;

    // The enciphered file itself is no database to the stock program.
    testsupport::ProgramRun refused = runProgram({"sqlite3", db, "SELECT count(*) FROM tarnwickFiles;"});
    EXPECT_NE(refused.status, 0);

    testsupport::ProgramRun check = runProgram({"sqlite3", plain, "PRAGMA integrity_check;"});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");
    testsupport::ProgramRun rows = runProgram({"sqlite3", plain,
                    "SELECT typeof(name) || ':' || hex(name) || ':' || hex(value) FROM tarnwickFiles ORDER BY name;"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::string expected;
    for (const auto& [name, bytes] : files_) expected += "blob:" + hex(name) + ":" + hex(bytes) + "\n";
    EXPECT_EQ(rows.out, expected);
}

TEST_F(ResourceDbTest, ExtractAndFailureMessagesNameTheFileAndTheReason) {
    std::string db = dir_ / "encode.bin";
    ASSERT_EQ(runProgram({toolPath(), "--keys", keyFile_, "build", db, dir_ / "src"}).status, 0);
    testsupport::ProgramRun got = runProgram({toolPath(), "--keys", keyFile_, "extract", db, "GameDataNew.bin"});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, files_.at("GameDataNew.bin"));

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"extract", db, "nothing/here"}, {}, db + ": no file named \"nothing/here\""},
        {{"list", dir_ / "absent.bin"}, {}, dir_ / "absent.bin" + ": no such file"},
        {{"build", dir_ / "x.bin", dir_ / "nodir"}, {}, dir_ / "nodir" + ": not a directory"},
        {{"list", db}, {"VANTOR_DB_PASSPHRASE=wrong"}, db + ": file is encrypted or is not a database"},
        {{"list", dir_ / "src/xml/string.xml"}, {}, "string.xml: file is encrypted or is not a database"},
        {{"build", dir_ / "x.bin", dir_ / "src"}, {"VANTOR_DB_PASSPHRASE="}, "passphrase is empty"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {toolPath(), "--keys", keyFile_};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testsupport::ProgramRun r = runProgram(argv, c.env);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    testsupport::ProgramRun noKeys = runProgram({toolPath(), "--keys", dir_ / "none.keys", "list", db});
    EXPECT_NE(noKeys.err.find(dir_ / "none.keys" + ": cannot read"), std::string::npos) << noKeys.err;
    EXPECT_EQ(runProgram({toolPath()}).status, 2);
}

}  // namespace
