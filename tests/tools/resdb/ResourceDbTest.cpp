#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/Base/TestSupport.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/storage/SQLite.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program directly (no shell) and collects its output.
ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    int outPipe[2], errPipe[2];
    ProcessResult r;
    if (pipe(outPipe) || pipe(errPipe)) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    auto drain = [](int fd, std::string& into) {
        char buf[65536];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, size_t(n));
        close(fd);
    };
    drain(outPipe[0], r.out);  // the outputs used here are small or on stdout only
    drain(errPipe[0], r.err);
    waitpid(pid, &r.status, 0);
    r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    return r;
}

std::string toolPath() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "vantor2-resdb").string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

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
        keys_ = tw::test::testKeys();
        keyFile_ = tw::test::dataPath("gamebase/test.keys");
        files_ = {{"GameDataNew.bin", std::string("\x00\x01\x02\xFF", 4)},
                  {"xml/string.xml", "<strings/>"},
                  {"ani/ani.a", std::string(70000, '\x5A')},
                  {"map/1.mapmm", std::string(5000, '\0') + "end"}};
        for (const auto& [name, bytes] : files_) writeFile(dir_.file("src/" + name), bytes);
    }

    tw::KeySettings keys_;
    std::string keyFile_;
    std::map<std::string, std::string> files_;
    tw::test::TempDir dir_;
};

TEST_F(ResourceDbTest, BuiltDatabaseIsReadByTheGameAndListsItsFiles) {
    std::string db = dir_.file("encode.bin");
    std::string error;
    size_t count = 0;
    ASSERT_TRUE(tw::datafmt::buildResourceDatabase(db, dir_.file("src"), keys_.passphrase, error, &count)) << error;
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
    std::string db = dir_.file("encode.bin");
    std::string plain = dir_.file("plain.db");
    ProcessResult build = runProgram({toolPath(), "--keys", keyFile_, "build", db, dir_.file("src")});
    ASSERT_EQ(build.status, 0) << build.err;
    ProcessResult exported = runProgram({toolPath(), "--keys", keyFile_, "export-plain", db, plain});
    ASSERT_EQ(exported.status, 0) << exported.err;

    // The enciphered file itself is no database to the stock program.
    ProcessResult refused = runProgram({"sqlite3", db, "SELECT count(*) FROM tarnwickFiles;"});
    EXPECT_NE(refused.status, 0);

    ProcessResult check = runProgram({"sqlite3", plain, "PRAGMA integrity_check;"});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");
    ProcessResult rows = runProgram({"sqlite3", plain,
                    "SELECT typeof(name) || ':' || hex(name) || ':' || hex(value) FROM tarnwickFiles ORDER BY name;"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::string expected;
    for (const auto& [name, bytes] : files_) expected += "blob:" + hex(name) + ":" + hex(bytes) + "\n";
    EXPECT_EQ(rows.out, expected);
}

TEST_F(ResourceDbTest, ExtractAndFailureMessagesNameTheFileAndTheReason) {
    std::string db = dir_.file("encode.bin");
    ASSERT_EQ(runProgram({toolPath(), "--keys", keyFile_, "build", db, dir_.file("src")}).status, 0);
    ProcessResult got = runProgram({toolPath(), "--keys", keyFile_, "extract", db, "GameDataNew.bin"});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, files_.at("GameDataNew.bin"));

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"extract", db, "nothing/here"}, {}, db + ": no file named \"nothing/here\""},
        {{"list", dir_.file("absent.bin")}, {}, dir_.file("absent.bin") + ": no such file"},
        {{"build", dir_.file("x.bin"), dir_.file("nodir")}, {}, dir_.file("nodir") + ": not a directory"},
        {{"list", db}, {"VANTOR_DB_PASSPHRASE=wrong"}, db + ": file is encrypted or is not a database"},
        {{"list", dir_.file("src/xml/string.xml")}, {}, "string.xml: file is encrypted or is not a database"},
        {{"build", dir_.file("x.bin"), dir_.file("src")}, {"VANTOR_DB_PASSPHRASE="}, "passphrase is empty"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {toolPath(), "--keys", keyFile_};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ProcessResult r = runProgram(argv, c.env);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    ProcessResult noKeys = runProgram({toolPath(), "--keys", dir_.file("none.keys"), "list", db});
    EXPECT_NE(noKeys.err.find(dir_.file("none.keys") + ": cannot read"), std::string::npos) << noKeys.err;
    EXPECT_EQ(runProgram({toolPath()}).status, 2);
}

}  // namespace
