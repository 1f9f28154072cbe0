/*
 * Packs a small source folder into an enciphered resource database, then reads it back through the
 * game's own reader, the database library calls, the command line tool and the stock sqlite3
 * program. The tests share a fixture that writes four files afresh for each test and keeps their
 * bytes for comparison. Many tests build with one route and read with another, so the passphrase
 * held in memory and the one in the key file have to agree. The failure tests check the exit
 * status and the message, and often also that no partial or temporary file stays behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

// Upper case digits, two for each byte, so that the result can be compared with the text of
// SQLite's hex().
std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string h;
    // The bytes must be taken as unsigned: with a signed char 0xFF would be -1 and index before
    // the digits. As it is, 0xFF gives d[15] twice, "FF".
    for (unsigned char c : s) {
        h += d[c >> 4];
        h += d[c & 15];
    }
    return h;
}

// Names in folder other than the expected ones (temporary files left over).
std::string leftovers(const std::string& folder, const std::vector<std::string>& expected) {
    std::string found;
    // Looks at the folder's own entries only and does not go down into subfolders. An expected
    // name that is absent goes unreported, so an empty result means only that nothing else is
    // there.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) found += name + " ";
    }
    return found;
}

// Gives each test its own temporary folder with the sources under src/. Databases and other
// outputs mostly go beside src, where leftovers() can look for strays.
class ResourceDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys_ = testsupport::testKeys();
        // Must hold the same passphrase as keys_, since tests build a database with one and read
        // it with the other.
        keyFile_ = testsupport::dataPath("gamebase/test.keys");
        // The length 4 is needed because the text starts with a zero byte: without it the string
        // would end there and be empty. The files range from 4 bytes to 70000, which is more than
        // 17 pages of 4096 bytes, so a value spanning pages is covered too.
        files_ = {{"GameDataNew.bin", std::string("\x00\x01\x02\xFF", 4)},
                  {"xml/string.xml", "<strings/>"},
                  {"ani/ani.a", std::string(70000, '\x5A')},
                  {"map/1.mapmm", std::string(5000, '\0') + "end"}};
        for (const auto& [name, bytes] : files_) dir_.write("src/" + name, bytes);
    }

    tw::KeySettings keys_;
    std::string keyFile_;
    // Name to contents. The map iterates in byte order of the names, and the test that compares
    // rows sorted by name relies on that.
    std::map<std::string, std::string> files_;
    testsupport::TempDir dir_;
};

TEST_F(ResourceDbTest, BuiltDatabaseIsReadByTheGameAndListsItsFiles) {
    std::string db = dir_ / "encode.bin";
    std::string error;
    size_t count = 0;
    ASSERT_TRUE(tw::datafmt::buildResourceDatabase(db, dir_ / "src", keys_.passphrase, error, &count)) << error;
    EXPECT_EQ(count, files_.size());
    EXPECT_EQ(leftovers(dir_.path(), {"encode.bin", "src"}), "");
    // Private to its owner, as the game's own databases are.
    EXPECT_EQ(fs::status(db).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Opens the file with the game's own classes rather than the code that wrote it, so a mistake
    // made alike in the tool's writing and reading would still show.
    auto sqlite = std::make_shared<tw::SQLite>();
    ASSERT_EQ(sqlite->open(db, keys_.passphrase), 0);
    for (const auto& [name, bytes] : files_) {
        auto found = tw::FileManager::sqliteRead(sqlite, name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->bytes, bytes) << name;
    }
    // A name that is not stored gives an empty result, not one with no bytes.
    EXPECT_FALSE(tw::FileManager::sqliteRead(sqlite, "missing"));

    std::vector<std::pair<std::string, size_t>> names;
    ASSERT_TRUE(tw::datafmt::listResourceDatabase(db, keys_.passphrase, names, error)) << error;
    ASSERT_EQ(names.size(), files_.size());
    // at() throws for a name that was never packed, which GoogleTest reports as a failure, so a
    // wrong name cannot slip through as a size of zero.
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
    // The refusal shows that the plain copy below is readable because of the export, not because
    // the source already was.
    EXPECT_NE(refused.status, 0);

    testsupport::ProgramRun check = runProgram({"sqlite3", plain, "PRAGMA integrity_check;"});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");
    testsupport::ProgramRun rows = runProgram({"sqlite3", plain,
                    "SELECT typeof(name) || ':' || hex(name) || ':' || hex(value) FROM tarnwickFiles ORDER BY name;"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::string expected;
    // One line per row, as the query joins them: the type, the name and the value, the last two in
    // hex. GameDataNew.bin comes first, since capitals sort before small letters, and its line
    // ends in ":000102FF". The leading "blob" also pins that names are stored as blobs and not as
    // text.
    for (const auto& [name, bytes] : files_) expected += "blob:" + hex(name) + ":" + hex(bytes) + "\n";
    EXPECT_EQ(rows.out, expected);
}

TEST_F(ResourceDbTest, ExtractAndFailureMessagesNameTheFileAndTheReason) {
    std::string db = dir_ / "encode.bin";
    ASSERT_EQ(runProgram({toolPath(), "--keys", keyFile_, "build", db, dir_ / "src"}).status, 0);
    // With no output path, extract writes the value to standard output. This file holds a zero
    // byte and 0xFF, so the comparison also shows that the bytes pass through unchanged.
    testsupport::ProgramRun got = runProgram({toolPath(), "--keys", keyFile_, "extract", db, "GameDataNew.bin"});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, files_.at("GameDataNew.bin"));

    // The arguments that follow the key file, extra environment entries for the run, and a text
    // that the error output must contain.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    // VANTOR_DB_PASSPHRASE takes precedence over the key file, and setting it to nothing counts as
    // an empty passphrase, not as leaving it unset. A wrong passphrase and a file that is no
    // database at all give the same message, because the library cannot tell the two apart.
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
    // Status 2 stands for a command line that makes no sense, here one without a command; the
    // failures above, where the command was understood, give 1.
    EXPECT_EQ(runProgram({toolPath()}).status, 2);
}


testsupport::ProgramRun resdb(const std::string& keyFile, std::vector<std::string> args,
                    const std::vector<std::string>& env = {}) {
    // The arguments are this function's own copy, so putting the program and its key file in front
    // leaves the caller's list as it was.
    args.insert(args.begin(), {toolPath(), "--keys", keyFile});
    return runProgram(args, env, {"", 600});
}

using testsupport::contains;

TEST_F(ResourceDbTest, LinksAreStoredUnderTheirOwnNameAndNoNameLeavesTheFolder) {
    dir_.write("outside.txt", "from outside");
    fs::create_symlink("GameDataNew.bin", dir_ / "src/alias.bin");
    // A link's target is resolved from the folder that holds the link: from src/xml, two steps up
    // lead to the temporary folder and so to outside.txt.
    fs::create_symlink("../../outside.txt", dir_ / "src/xml/out.txt");
    std::string db = dir_ / "encode.bin";
    testsupport::ProgramRun build = resdb(keyFile_, {"build", db, dir_ / "src"});
    ASSERT_EQ(build.status, 0) << build.err;

    std::vector<std::pair<std::string, size_t>> names;
    std::string error;
    ASSERT_TRUE(tw::datafmt::listResourceDatabase(db, keys_.passphrase, names, error)) << error;
    std::map<std::string, size_t> listed(names.begin(), names.end());
    // The four fixture files and the two links.
    EXPECT_EQ(listed.size(), files_.size() + 2);
    EXPECT_EQ(listed["alias.bin"], files_.at("GameDataNew.bin").size());
    // The length of "from outside": the link's entry holds the contents of its target, not the
    // path it points to.
    EXPECT_EQ(listed["xml/out.txt"], 12u);
    for (const auto& [name, size] : names) EXPECT_FALSE(contains(name, "..")) << name;
    std::string value;
    ASSERT_TRUE(tw::datafmt::extractResource(db, keys_.passphrase, "xml/out.txt", value, error)) << error;
    EXPECT_EQ(value, "from outside");

    // What cannot be stored as a file is named, and nothing is written.
    fs::remove(db);
    fs::create_symlink("nowhere", dir_ / "src/broken.bin");
    testsupport::ProgramRun broken = resdb(keyFile_, {"build", db, dir_ / "src"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(contains(broken.err, dir_ / "src/broken.bin" + ": a broken symbolic link")) << broken.err;
    // The broken link has to go first, or the next build could fail because of it and not because
    // of the link to a folder.
    fs::remove(dir_ / "src/broken.bin");
    fs::create_directory_symlink("xml", dir_ / "src/folder");
    testsupport::ProgramRun folder = resdb(keyFile_, {"build", db, dir_ / "src"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(contains(folder.err, "src/folder: a symbolic link to a folder is not followed")) << folder.err;
    // The good database was removed before these two builds, so a file found here could only come
    // from one that failed.
    EXPECT_FALSE(fs::exists(db));
    EXPECT_EQ(leftovers(dir_.path(), {"src", "outside.txt"}), "");

    // Names handed to the writer directly are held to the same rule.
    for (const char* name : {"../up.bin", "/abs.bin", "a/../../b.bin", ""}) {
        // The third name shows why looking at the start is not enough: "a/.." comes back to the
        // folder itself and the next ".." leaves it. The empty name is refused with the same
        // message.
        EXPECT_FALSE(tw::datafmt::writeResourceDatabase(db, {{name, "x"}}, keys_.passphrase, error)) << name;
        EXPECT_TRUE(contains(error, "is not a relative path inside the resource folder")) << error;
    }
    EXPECT_FALSE(fs::exists(db));
}

TEST_F(ResourceDbTest, EmptyFilesAreLeftOutAndExplained) {
    dir_.write("src/empty.txt", "");
    std::string db = dir_ / "encode.bin";
    testsupport::ProgramRun build = resdb(keyFile_, {"build", db, dir_ / "src"});
    ASSERT_EQ(build.status, 0) << build.err;
    // Leaving a file out is a notice on the error output and not a failure, so the status above is
    // still 0.
    EXPECT_TRUE(contains(build.err, "empty.txt: empty, left out (the game reads an empty file as absent)"))
        << build.err;
    // The folder holds five files now, and the count covers only those stored.
    EXPECT_TRUE(contains(build.out, ": 4 files")) << build.out;
    EXPECT_FALSE(contains(resdb(keyFile_, {"list", db}).out, "empty.txt"));

    // A database made elsewhere may hold one: listed as such, and extract
    // says why it gives nothing.
    std::string error;
    // Passes the entries straight to the writer, which stores an empty value where the folder
    // build leaves the file out. It also writes over the database built above.
    ASSERT_TRUE(tw::datafmt::writeResourceDatabase(db, {{"a.bin", "a"}, {"empty.txt", ""}}, keys_.passphrase, error))
        << error;
    testsupport::ProgramRun list = resdb(keyFile_, {"list", db});
    EXPECT_TRUE(contains(list.out, "0  empty.txt  (empty: the game reads it as absent)")) << list.out;
    testsupport::ProgramRun extract = resdb(keyFile_, {"extract", db, "empty.txt"});
    EXPECT_EQ(extract.status, 1);
    EXPECT_TRUE(contains(extract.err, "\"empty.txt\" is stored with no bytes, which the game reads as absent"))
        << extract.err;
}

TEST_F(ResourceDbTest, OutputInsideTheSourceFolderIsNotPackedIntoItself) {
    std::string db = dir_ / "src/encode.bin";
    // The first run starts with no encode.bin in the folder; the second finds the one the first
    // made and must still count 4 files, not 5.
    for (int run = 0; run < 2; ++run) {
        testsupport::ProgramRun build = resdb(keyFile_, {"build", db, dir_ / "src"});
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_TRUE(contains(build.out, ": 4 files")) << "run " << run << ": " << build.out;
    }
    EXPECT_FALSE(contains(resdb(keyFile_, {"list", db}).out, "encode.bin"));
}

TEST_F(ResourceDbTest, ExtractWritesAWholeFileOrNone) {
    std::string db = dir_ / "encode.bin";
    ASSERT_EQ(resdb(keyFile_, {"build", db, dir_ / "src"}).status, 0);
    // The old contents serve as a marker: a failed extract must leave them whole, and the
    // successful one further down must replace them completely.
    std::string out = dir_.write("out.bin", "previous");
    testsupport::ProgramRun missing = resdb(keyFile_, {"extract", db, "nothing", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(testsupport::readFile(out), "previous");

    testsupport::ProgramRun ok = resdb(keyFile_, {"extract", db, "ani/ani.a", out});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(testsupport::readFile(out), files_.at("ani/ani.a"));

    // Failures say why, and leave no partial or temporary file.
    fs::create_directory(dir_ / "taken");
    // The two cases fail at different steps. Without the parent folder no temporary file can be
    // created; with a folder at the target the temporary file is already written and the replacing
    // fails, so it has to be cleaned up.
    const std::pair<std::string, std::string> failing[] = {
        {dir_ / "no/such/folder/out.bin", "cannot create a temporary file beside it: No such file or directory"},
        {dir_ / "taken", "cannot replace: Is a directory"},
    };
    for (const auto& [target, message] : failing) {
        testsupport::ProgramRun r = resdb(keyFile_, {"extract", db, "ani/ani.a", target});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_TRUE(contains(r.err, target + ": " + message)) << r.err;
    }
    // leftovers() does not look into subfolders, so the folder used as a target is checked on its
    // own.
    EXPECT_TRUE(fs::is_empty(dir_ / "taken"));
    EXPECT_EQ(leftovers(dir_.path(), {"encode.bin", "src", "out.bin", "taken"}), "");
}

// As the game: a pipe at the journal's name would hold the library's hot
// journal check for ever.
TEST_F(ResourceDbTest, PipeAtTheJournalNameIsRefusedAsTheGameRefusesIt) {
    std::string db = dir_ / "encode.bin", error;
    ASSERT_TRUE(tw::datafmt::buildResourceDatabase(db, dir_ / "src", keys_.passphrase, error)) << error;
    // The pipe is made only after the build, so the database itself is sound and the journal's
    // name is the only thing to object to. Opening a pipe for reading waits until someone opens it
    // for writing, and nobody does here.
    ASSERT_EQ(mkfifo((db + "-journal").c_str(), 0600), 0);
    const std::string message = db + ": its journal " + db + "-journal is not a regular file, not opened";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", db},
                                                 std::vector<std::string>{"export-plain", db, dir_ / "plain.db"}}) {
        testsupport::ProgramRun r = resdb(keyFile_, args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_TRUE(contains(r.err, message)) << r.err;
    }
    // The export must refuse before it creates its output.
    EXPECT_FALSE(fs::exists(dir_ / "plain.db"));
    // The checker reads the data folder's database the same way.
    testsupport::ProgramRun check = runProgram(
        {testsupport::builtProgram("vantor2-datacheck"), "--keys", keyFile_, dir_.path()}, {}, {"", 600});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(contains(check.err, message)) << check.err;
}

TEST_F(ResourceDbTest, WhatIsNotADatabaseFileIsNamedAndNeverWaitedOn) {
    std::string pipe = dir_ / "pipe.bin";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The same check has to stand in front of each command that opens a database, since opening
    // the pipe would wait for a writer that never comes.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"list", dir_ / "src"}, dir_ / "src" + ": is a folder, not a database"},
        {{"list", pipe}, pipe + ": not a regular file"},
        {{"extract", pipe, "x"}, pipe + ": not a regular file"},
        {{"export-plain", pipe, dir_ / "plain.db"}, pipe + ": not a regular file"},
    };
    for (const auto& [args, message] : cases) {
        testsupport::ProgramRun r = resdb(keyFile_, args);
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_TRUE(contains(r.err, message)) << r.err;
    }
    // Writing .keep creates the folder on the way; mkfifo makes no parent folders.
    dir_.write("src/xml/fifo-here/.keep", "k");
    ASSERT_EQ(mkfifo((dir_ / "src/xml/fifo-here/f").c_str(), 0600), 0);
    testsupport::ProgramRun build = resdb(keyFile_, {"build", dir_ / "x.bin", dir_ / "src"});
    EXPECT_EQ(build.status, 1);
    EXPECT_TRUE(contains(build.err, "fifo-here/f: not a regular file")) << build.err;

    // Nor is a key file that is a pipe, named by VANTOR_KEYS or by --keys.
    const testsupport::RunOptions guarded{"", 600};
    const std::string expected = pipe + ": cannot read the key settings: not a regular file";
    // The key file is reported whatever the state of x.bin, so the settings are read before the
    // database is looked at.
    testsupport::ProgramRun named = runProgram({toolPath(), "list", dir_ / "x.bin"}, {"VANTOR_KEYS=" + pipe}, guarded);
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(contains(named.err, expected)) << named.err;
    testsupport::ProgramRun given = runProgram({toolPath(), "--keys", pipe, "list", dir_ / "x.bin"}, {}, guarded);
    EXPECT_EQ(given.status, 1);
    EXPECT_TRUE(contains(given.err, expected)) << given.err;
}

// A database cut inside a page reads as zeros past its end, which the codec
// turns into a garbled page; every command refuses it, naming it, and
// writes nothing.
TEST_F(ResourceDbTest, ACutDatabaseIsRefusedByEveryCommand) {
    const std::string db = dir_ / "encode.bin";
    ASSERT_EQ(resdb(keyFile_, {"build", db, dir_ / "src"}).status, 0);
    const auto size = fs::file_size(db);
    // Each cut is shorter than a page, so the remaining size is never a multiple of 4096: taking
    // off 1 byte leaves 4095 in the last page, taking off 4095 leaves 1. A cut of exactly 4096
    // would leave whole pages and would not meet this check.
    for (uintmax_t cut : {uintmax_t(1), uintmax_t(100), uintmax_t(4095)}) {
        SCOPED_TRACE(cut);
        fs::resize_file(db, size - cut);
        const std::string message =
            db + ": cut: " + std::to_string(size - cut) + " bytes, not a whole number of its 4096-byte pages";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", db}, std::vector<std::string>{"extract", db, "GameDataNew.bin"},
              std::vector<std::string>{"export-plain", db, dir_ / "plain.db"}}) {
            testsupport::ProgramRun r = resdb(keyFile_, args);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_TRUE(contains(r.err, message)) << r.err;
            // Nothing may reach standard output either, where extract would otherwise have put the
            // value.
            EXPECT_TRUE(r.out.empty()) << args[0];
        }
        EXPECT_FALSE(fs::exists(dir_ / "plain.db"));
        // Each round needs a whole database again, of the size measured before the loop, because
        // the expected message is worked out from that size.
        fs::remove(db);
        ASSERT_EQ(resdb(keyFile_, {"build", db, dir_ / "src"}).status, 0);
    }
}

TEST_F(ResourceDbTest, CommandLineMistakesSayWhatWasWrong) {
    testsupport::ProgramRun help = runProgram({toolPath(), "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: vantor2-resdb")) << help.out;
    // The line break in the expected text pins where the help wraps, so rewording that passage
    // means changing this line too.
    EXPECT_TRUE(contains(help.out, "read only through the game or vantor2-resdb\nexport-plain")) << help.out;
    EXPECT_EQ(help.err, "");

    // These runs bypass resdb(), which would put --keys in front; that way the option itself can
    // be tested with its value absent, and an empty list gives a run with no command.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"frob"}, "unknown command \"frob\""},
        {{"--frob", "list", "x"}, "unknown option --frob"},
        {{"list"}, "list takes DB"},
        {{"extract", "a"}, "extract takes DB NAME [OUT]"},
        {{"build", "a", "b", "c"}, "build takes OUT.bin DIR"},
        {{}, "no command given"},
        {{"--keys"}, "--keys needs a value"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> argv = {toolPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::ProgramRun r = runProgram(argv);
        EXPECT_EQ(r.status, 2) << message;
        // The whole error text is checked: the program's name, the mistake and the pointer to the
        // help, with nothing on standard output.
        EXPECT_TRUE(contains(r.err, "vantor2-resdb: " + message + "\nTry 'vantor2-resdb --help'.")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ResourceDbTest, KeySettingsHoldThePassphraseToWhatTheGameUses) {
    // The rest of a key file, with 64 hex digits making 32 bytes of padding. Each case puts its
    // passphrase line in front, so the passphrase is what the message has to be about.
    std::string padding = "codec.padding = hex:" + std::string(64, 'a') + "\ncodec.salt = salt\n";
    // A zero byte is refused both alone and between other bytes, and the second case shows that
    // hex may be written with spaces. The last passphrase is one byte over the limit of 32.
    const std::pair<std::string, std::string> cases[] = {
        {"passphrase = hex:00\n", "the database passphrase contains a zero byte"},
        {"passphrase = hex:41 00 42\n", "the database passphrase contains a zero byte"},
        {"passphrase = " + std::string(33, 'p') + "\n", "the database passphrase is 33 bytes; the page codec uses at most 32"},
    };
    for (const auto& [line, message] : cases) {
        std::string keys = dir_.write("k.keys", line + padding);
        testsupport::ProgramRun r = resdb(keys, {"build", dir_ / "x.bin", dir_ / "src"});
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_TRUE(contains(r.err, keys + ": " + message)) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "x.bin"));
}

TEST_F(ResourceDbTest, ExportPlainNeverOverwritesItsSource) {
    std::string db = dir_ / "encode.bin";
    ASSERT_EQ(resdb(keyFile_, {"build", db, dir_ / "src"}).status, 0);
    std::string before = testsupport::readFile(db);
    fs::create_symlink("encode.bin", dir_ / "link.bin");
    // Three ways to name one file: the same path, a symbolic link and a path with "/./" in it.
    // Comparing the two paths as text would catch only the first.
    for (const std::string& out : {db, dir_ / "link.bin", dir_.path() + "/./encode.bin"}) {
        testsupport::ProgramRun r = resdb(keyFile_, {"export-plain", db, out});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_TRUE(contains(r.err, out + ": is the database itself")) << r.err;
    }
    EXPECT_EQ(testsupport::readFile(db), before);
}

// A save caught in the middle of a transaction: the database file with some
// pages of the transaction already written, and its journal.
void makeHotJournal(const std::string& path, const std::string& passphrase) {
    {
        // The inner block closes this connection before the files are renamed below.
        tw::SQLite db;
        ASSERT_EQ(db.open(path, passphrase), 0);
        db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB);");
        db.transactionStart();
        // Fifty rows of 1000 random bytes need more than 12 pages of 4096 bytes, far more than the
        // two-page cache set below can hold.
        for (int i = 0; i < 50; ++i) db.execute("INSERT INTO t(body) VALUES(randomblob(1000));");
        ASSERT_TRUE(db.transactionCommit());
        // A small cache spills changed pages into the file before the commit.
        db.execute("PRAGMA cache_size=2;");
        db.transactionStart();
        db.execute("DELETE FROM t WHERE id > 10;");
        // Together with the delete this makes the unfinished state easy to recognise: at most ids
        // 1 to 10, with zeroed bodies.
        db.execute("UPDATE t SET body = zeroblob(1000);");
        // The statements above are not checked one by one, so a failure among them is looked for
        // here, before the copies are taken.
        ASSERT_TRUE(db.good()) << db.errorMessage();
        // Both copies must be taken while the transaction is open. Rolling back or committing
        // finishes the journal, and the pair would no longer show an interrupted write.
        fs::copy_file(path, path + ".crash");
        fs::copy_file(path + "-journal", path + ".crash-journal");
        db.transactionRollback();
    }
    // The copies take the place of the rolled back database, and the journal must end in
    // "-journal" after the new name or SQLite would not connect the two.
    fs::rename(path + ".crash", path);
    fs::rename(path + ".crash-journal", path + "-journal");
    // A failed assertion only leaves this helper; the test that called it goes on.
    ASSERT_TRUE(tw::datafmt::hasHotJournal(path));
}

TEST_F(ResourceDbTest, ExportPlainReplaysAHotJournalThroughTheCodecOrRefuses) {
    std::string save = dir_ / "archives.bin";
    makeHotJournal(save, keys_.passphrase);
    // Kept to show that the refused export leaves the journal byte for byte as it was.
    std::string journal = testsupport::readFile(save + "-journal");

    // A wrong key cannot replay it: refused, and the journal stays.
    testsupport::ProgramRun wrong = resdb(keyFile_, {"export-plain", save, dir_ / "plain.db"}, {"VANTOR_DB_PASSPHRASE=wrong"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(contains(wrong.err, "an interrupted write left its journal")) << wrong.err;
    EXPECT_FALSE(fs::exists(dir_ / "plain.db"));
    EXPECT_EQ(testsupport::readFile(save + "-journal"), journal);

    testsupport::ProgramRun ok = resdb(keyFile_, {"export-plain", save, dir_ / "plain.db"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(contains(ok.err, "replaying the journal of an interrupted write first")) << ok.err;
    // The replay is done on the source itself, so a successful export changes the save and uses up
    // its journal.
    EXPECT_FALSE(tw::datafmt::hasHotJournal(save));
    testsupport::ProgramRun rows = runProgram({"sqlite3", dir_ / "plain.db",
                                     "PRAGMA integrity_check; SELECT count(*), sum(body = zeroblob(1000)) FROM t;"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    // The state before the transaction: all 50 rows, none of them zeroed, as sum() adds 1 for each
    // body equal to the zero blob. Had the unfinished transaction been kept in full, this would
    // read 10|10.
    EXPECT_EQ(rows.out, "ok\n50|0\n");
}

}  // namespace
