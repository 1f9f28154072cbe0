/*
 * Exercises file lookup, whole-file reads, property lists, writes, directory operations and zip
 * reading against real files in temporary directories. Tests on the fixture get a fresh FileUtils
 * over their own root, put files there, then ask for them by relative name or absolute path and
 * compare the answers. The table-driven lookup test builds and destroys its own instance for each
 * case. everyKind and expectEveryKind are a matched pair: one builds a map, the other checks it
 * after a trip through the property list format. Tests that change process-wide state, such as the
 * working directory, environment or file size limit, put it back themselves.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include <minizip/zip.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "tests/support/Files.h"

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using testsupport::TempDir;

std::string fixture(const std::string& name) { return testsupport::dataPath("platform/" + name); }

// Collecting into a set makes comparisons independent of the order readdir happens to give. Other
// names starting with a dot are kept, so a hidden leftover would show up too. A directory that
// cannot be opened looks the same as an empty one.
std::set<std::string> entryNames(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// The root is a member, so it exists before SetUp runs and goes only after TearDown. The FileUtils
// instance is therefore destroyed while its directory is still there.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { fu = testsupport::freshFileUtils(root.path()); }
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir root;
    // Not deleted through this pointer: TearDown releases the instance with
    // FileUtils::destroyInstance.
    engine::FileUtilsDesktop* fu = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAndResolutionOrderAreNormalised) {
    // Non-empty entries gain a trailing slash, and an empty entry is appended when the list has
    // none. In the second call the empty entry is already there, so it keeps its place in front
    // and nothing is added.
    fu->setSearchPaths({"a", "/b"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"a/", "/b/", ""}));
    fu->setSearchPaths({"", "c/"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"", "c/"}));

    fu->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    fu->setSearchResolutionsOrder({"", "hd"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/"}));
    // The true flag puts the new entry in front of the existing ones instead of behind them.
    fu->addSearchResolutionsOrder("sd", true);
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"sd/", "", "hd/"}));
}

// Search paths form the outer loop, resolution directories the inner one;
// the resolution directory sits between the name's folder and its file.
TEST(FileUtilsLookup, OrderIsSearchPathsThenResolutions) {
    // Candidates are numbered in lookup order, so the expected index is the smallest one in
    // present: with files 1 and 4 on disk, 1 must win.
    struct Case {
        std::set<int> present;
        int expected;  // index into candidates, -1: nothing found
    };
    // Three search paths (sp1, abs and the implied empty one) times two resolution directories (hd
    // and the implied empty one) give these six places, highest priority first.
    const char* candidates[] = {"sp1/img/hd/a.png", "sp1/img/a.png", "abs/img/hd/a.png",
                                "abs/img/a.png",    "img/hd/a.png",  "img/a.png"};
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, 0}, {{1, 2}, 1}, {{2, 3}, 2}, {{3, 4}, 3},
        {{4, 5}, 4},             {{5}, 5},    {{1, 4}, 1}, {{}, -1},
    };
    for (const Case& c : cases) {
        // A new root and a new instance for each case keep files and cached answers of an earlier
        // case from deciding this one.
        TempDir root;
        auto* fu = testsupport::freshFileUtils(root.path());
        // One search path is relative and is looked up under the root, the other is absolute; both
        // must take part in the same order.
        fu->setSearchPaths({"sp1", root / "abs"});
        fu->setSearchResolutionsOrder({"hd"});
        for (int i : c.present) root.write(candidates[i], "x");
        const std::string found = fu->fullPathForFilename("img/a.png");
        // A failed lookup hands back the name as asked, not an empty string.
        if (c.expected < 0)
            EXPECT_EQ(found, "img/a.png");
        else
            EXPECT_EQ(found, root / candidates[c.expected]) << "expected candidate " << c.expected;
        FileUtils::destroyInstance();
    }
}

TEST_F(FileUtilsTest, EmptyAndAbsoluteNames) {
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    // An absolute name comes back unchanged even when it does not exist.
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    const std::string file = root.write("x.txt", "x");
    EXPECT_EQ(fu->fullPathForFilename(file), file);
    EXPECT_TRUE(fu->isAbsolutePath("/a"));
    EXPECT_FALSE(fu->isAbsolutePath("a/b"));
    EXPECT_FALSE(fu->isAbsolutePath(""));
}

// Names read from data files are taken only when they cannot leave the
// resource root, whatever folder they are joined to.
TEST(FileUtilsNames, ResourceRelativePaths) {
    // The name is a std::string so that a case can hold a 0 byte; a plain C string would end there
    // and test only the part before it.
    struct Case {
        std::string name;
        bool inside;
    };
    // The rule looks at whole path segments and at form, not at where the path ends up. "..a/b.."
    // passes because no segment is exactly "..", while "./a.png" is refused although it stays
    // inside. The last name is 7 bytes long: five for a.png, a 0 byte and an x.
    const Case cases[] = {
        {"a.png", true},           {"fonts/page 1.png", true}, {"..a/b..", true},   {".hidden", true},
        {"", false},               {"/etc/passwd", false},     {"..", false},        {"../a.png", false},
        {"a/../../b.png", false},  {"a/..", false},            {"./a.png", false},   {"a//b.png", false},
        {"a/", false},             {"a\\..\\b.png", false},   {std::string("a.png\0x", 7), false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::isResourceRelativePath(c.name), c.inside) << c.name;
}

TEST_F(FileUtilsTest, FullPathCacheHitsUntilPurgedAndMissesAreNotCached) {
    EXPECT_EQ(fu->fullPathForFilename("late.png"), "late.png");
    const std::string file = root.write("late.png", "x");
    // The earlier miss was not remembered.
    EXPECT_EQ(fu->fullPathForFilename("late.png"), file);

    // The file is removed without telling the FileUtils object, so only a remembered path can
    // still give the old answer.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    EXPECT_EQ(fu->fullPathForFilename("late.png"), file) << "a hit answers from the cache";
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("late.png"), "late.png");
}

TEST_F(FileUtilsTest, SettingSearchPathsClearsTheCache) {
    const std::string first = root.write("a.png", "1");
    const std::string second = root.write("pref/a.png", "2");
    EXPECT_EQ(fu->fullPathForFilename("a.png"), first);
    // The first file still exists and the empty search path is still searched, so a stale cache
    // entry would go unnoticed on disk. Only a cleared cache lets the pref folder win.
    fu->setSearchPaths({"pref"});
    EXPECT_EQ(fu->fullPathForFilename("a.png"), second);
}

TEST_F(FileUtilsTest, LookupDictionaryReplacesNamesButCachesTheAskedName) {
    const std::string real = root.write("sprites/hero_v2.png", "x");
    // The dictionary must lead from hero.png to sprites/hero_v2.png; no file called hero.png
    // exists under the root.
    fu->loadFilenameLookupDictionaryFromFile(fixture("lookup.plist"));
    EXPECT_EQ(fu->fullPathForFilename("hero.png"), real);
    // Clearing the dictionary clears the cache, so the alias no longer resolves.
    fu->setFilenameLookupDictionary({});
    EXPECT_EQ(fu->fullPathForFilename("hero.png"), "hero.png");
    // Other versions of the lookup file are ignored.
    fu->loadFilenameLookupDictionaryFromFile(fixture("lookup-v2.plist"));
    EXPECT_EQ(fu->fullPathForFilename("hero.png"), "hero.png");

    // Only the folder part of the second argument is used, and nothing is looked up on disk: /x/y
    // need not exist. Without a slash there is no folder to take over, so the name stays bare.
    EXPECT_EQ(fu->fullPathFromRelativeFile("b.png", "/x/y/sheet.plist"), "/x/y/b.png");
    EXPECT_EQ(fu->fullPathFromRelativeFile("b.png", "sheet.plist"), "b.png");
}

TEST_F(FileUtilsTest, FileAndDirectoryExistence) {
    const std::string file = root.write("dir/inner/f.txt", "abc");
    EXPECT_TRUE(fu->isFileExist("dir/inner/f.txt"));
    EXPECT_TRUE(fu->isFileExist(file));
    EXPECT_FALSE(fu->isFileExist("dir/inner/g.txt"));
    // An absolute path is checked on disk here, unlike in fullPathForFilename, which returns it
    // unseen.
    EXPECT_FALSE(fu->isFileExist(root / "missing"));

    EXPECT_TRUE(fu->isDirectoryExist("dir/inner"));
    EXPECT_TRUE(fu->isDirectoryExist(root / "dir"));
    EXPECT_FALSE(fu->isDirectoryExist("dir/nope"));
    EXPECT_FALSE(fu->isDirectoryExist(file)) << "a file is not a directory";
    EXPECT_FALSE(fu->isDirectoryExist(""));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsDataAndText) {
    // The length is given because the literal has a 0 byte in the middle and would otherwise be
    // cut to "ab".
    const std::string bytes("ab\0cd", 5);
    root.write("five.bin", bytes);
    engine::Data data = fu->getDataFromFile("five.bin");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::memcmp(data.getBytes(), bytes.data(), 5), 0);
    // Text stops at the first 0 byte.
    EXPECT_EQ(fu->getStringFromFile("five.bin"), "ab");

    // Starting from -1 shows that the call itself sets the size, both here and in the failing read
    // below.
    ssize_t size = -1;
    unsigned char* raw = fu->getFileData("five.bin", "rb", &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 5);
    // The caller owns the returned buffer and must release it with free, not delete.
    std::free(raw);

    EXPECT_TRUE(fu->getDataFromFile("missing.bin").isNull());
    EXPECT_TRUE(fu->getDataFromFile("").isNull());
    EXPECT_EQ(fu->getStringFromFile("missing.bin"), "");
    // Writing the empty file also creates the folder sub, so one line sets up both of the next two
    // cases.
    root.write("sub/keep", "");
    EXPECT_TRUE(fu->getDataFromFile("sub").isNull()) << "a directory reads as nothing";
    EXPECT_TRUE(fu->getDataFromFile("sub/keep").isNull()) << "an empty file reads as null data";
    size = -1;
    EXPECT_EQ(fu->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsTest, UnresolvedNamesAreNeverReadFromTheWorkingDirectory) {
    // A second directory, apart from the resource root, so that a file found there could only have
    // come through the working directory.
    TempDir cwd;
    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    cwd.write("stray.txt", "not a resource");
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
    // The answer is kept and checked only after the old directory is restored. The working
    // directory belongs to the whole process, and cwd is removed at the end of this test.
    const bool empty = fu->getDataFromFile("stray.txt").isNull();
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(empty);
}

TEST_F(FileUtilsTest, FileSizes) {
    root.write("seven.txt", "1234567");
    EXPECT_EQ(fu->getFileSize("seven.txt"), 7);
    EXPECT_EQ(fu->getFileSize(root / "seven.txt"), 7);
    // The two kinds of missing file answer differently: a relative name that cannot be resolved
    // gives 0, an absolute path that does not exist gives -1.
    EXPECT_EQ(fu->getFileSize("missing.txt"), 0);
    EXPECT_EQ(fu->getFileSize(root / "missing.txt"), -1);
}

TEST_F(FileUtilsTest, DirectoryOperations) {
    const std::string deep = root / "a/b/c";
    // Missing parents are created as well: none of a, a/b and a/b/c exists before this call.
    EXPECT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    EXPECT_TRUE(fu->createDirectory(deep)) << "an existing directory is fine";
    root.write("a/b/c/file.txt", "x");
    root.write("a/top.txt", "x");

    // Without the slash the call must refuse and also leave the tree alone, which the next line
    // checks. With the slash it removes the folder together with its files and subfolders.
    EXPECT_FALSE(fu->removeDirectory(root / "a")) << "needs the trailing slash";
    EXPECT_TRUE(fu->isDirectoryExist(root / "a/b/c"));
    EXPECT_TRUE(fu->removeDirectory(root / "a/"));
    EXPECT_FALSE(fu->isDirectoryExist(root / "a"));

    root.write("r/old.txt", "content");
    EXPECT_TRUE(fu->renameFile(root / "r/", "old.txt", "new.txt"));
    EXPECT_EQ(testsupport::readFile(root / "r/new.txt"), "content");
    // The source name is gone after the first rename, so repeating it must fail; the second
    // removeFile below relies on the same idea.
    EXPECT_FALSE(fu->renameFile(root / "r/", "old.txt", "other.txt"));
    EXPECT_TRUE(fu->removeFile(root / "r/new.txt"));
    EXPECT_FALSE(fu->removeFile(root / "r/new.txt"));

    // A file in the way of a folder to create.
    root.write("blocker", "x");
    EXPECT_FALSE(fu->createDirectory(root / "blocker/sub"));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndOverridable) {
    // Setting the path adds the trailing slash and creates both missing levels, saves and slot.
    fu->setWritablePath(root / "saves/slot");
    EXPECT_EQ(fu->getWritablePath(), root / "saves/slot/");
    EXPECT_TRUE(fu->isDirectoryExist(root / "saves/slot"));

    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. After this
    // line old only tells whether the variable was set at all, so that an unset one is not
    // restored as an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    // An empty path goes back to the default location, which follows XDG_DATA_HOME at the time of
    // the call.
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), root / "xdg/vantor2/");
    EXPECT_TRUE(fu->isDirectoryExist(root / "xdg/vantor2"));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Builds 13 entries, of which 12 survive writing, because the empty Value has no property list
// form. A change here needs the matching change in expectEveryKind.
ValueMap everyKind() {
    ValueMap inner;
    inner["x"] = Value(0.25);
    inner["flag"] = Value(false);
    ValueVector list;
    list.push_back(Value("a.png"));
    list.push_back(Value(7));
    list.push_back(Value(inner));
    list.push_back(Value(ValueVector{}));

    ValueMap m;
    // Outer spaces, markup characters, quotes and non-ASCII letters show whether text is trimmed,
    // left unescaped or re-encoded on the way.
    m["text"] = Value("  spaces, <tags> & \"quotes\" ünïcödé  ");
    m["empty"] = Value("");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type than int.
    m["int"] = Value(-2147483647 - 1);
    m["max"] = Value(2147483647);
    // 1.5 is exact in both float and double, so the value read back as a double can be compared
    // for equality; 0.1f would not equal 0.1.
    m["float"] = Value(1.5f);
    m["double"] = Value(0.1);
    // Far below the float range, so passing through a float anywhere would turn it into 0.
    m["tiny"] = Value(1.25e-300);
    m["yes"] = Value(true);
    m["no"] = Value(false);
    m["list"] = Value(list);
    m["map"] = Value(inner);
    m["emptyMap"] = Value(ValueMap{});
    m["none"] = Value();  // not representable: left out
    return m;
}

// A failed ASSERT leaves only this helper, not the calling test. Types are asserted before a
// nested vector or map is opened, so a wrong kind is reported instead of being read as something
// else.
void expectEveryKind(const ValueMap& m) {
    EXPECT_EQ(m.size(), 12u);
    EXPECT_EQ(m.count("none"), 0u);
    EXPECT_EQ(m.at("text").getType(), Value::Type::STRING);
    EXPECT_EQ(m.at("text").asString(), "  spaces, <tags> & \"quotes\" ünïcödé  ");
    EXPECT_EQ(m.at("empty").asString(), "");
    EXPECT_EQ(m.at("empty").getType(), Value::Type::STRING);
    EXPECT_EQ(m.at("int").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("int").asInt(), -2147483647 - 1);
    EXPECT_EQ(m.at("max").asInt(), 2147483647);
    // Reals come back as doubles.
    EXPECT_EQ(m.at("float").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(m.at("float").asDouble(), 1.5);
    EXPECT_EQ(m.at("double").asDouble(), 0.1);
    EXPECT_EQ(m.at("tiny").asDouble(), 1.25e-300);
    EXPECT_EQ(m.at("yes").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(m.at("yes").asBool());
    EXPECT_FALSE(m.at("no").asBool());
    ASSERT_EQ(m.at("list").getType(), Value::Type::VECTOR);
    const ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asString(), "a.png");
    EXPECT_EQ(list[1].asInt(), 7);
    ASSERT_EQ(list[2].getType(), Value::Type::MAP);
    EXPECT_EQ(list[2].asValueMap().at("x").asDouble(), 0.25);
    EXPECT_EQ(list[3].getType(), Value::Type::VECTOR);
    EXPECT_TRUE(list[3].asValueVector().empty());
    ASSERT_EQ(m.at("map").getType(), Value::Type::MAP);
    EXPECT_FALSE(m.at("map").asValueMap().at("flag").asBool());
    EXPECT_EQ(m.at("emptyMap").getType(), Value::Type::MAP);
}

TEST_F(FileUtilsTest, PropertyListRoundTripKeepsEveryKind) {
    const std::string path = root / "round.plist";
    ASSERT_TRUE(fu->writeToFile(everyKind(), path));
    expectEveryKind(fu->getValueMapFromFile(path));

    const std::string text = testsupport::readFile(path);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    // The same text is parsed from memory, with its length passed along, and must give the same
    // map as the file did.
    const engine::ValueMap fromData = fu->getValueMapFromData(text.data(), static_cast<int>(text.size()));
    expectEveryKind(fromData);

    // Puts the whole map inside an array, so nested containers go through the array writer and
    // reader too.
    ValueVector vector{Value(1), Value("two"), Value(everyKind())};
    ASSERT_TRUE(fu->writeValueVectorToFile(vector, root / "list.plist"));
    ValueVector back = fu->getValueVectorFromFile(root / "list.plist");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].asString(), "two");
    expectEveryKind(back[2].asValueMap());
    // A file with an array at the top is no map, and the other way round.
    EXPECT_TRUE(fu->getValueMapFromFile(root / "list.plist").empty());
    EXPECT_TRUE(fu->getValueVectorFromFile(path).empty());
}

TEST_F(FileUtilsTest, ReadsForeignPropertyListsSkippingDataAndDates) {
    ValueMap m = fu->getValueMapFromFile(fixture("sample.plist"));
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.at("name").asString(), "  spaced & escaped <text>  ");
    EXPECT_EQ(m.at("count").asInt(), -42);
    // Keeping the low 32 bits turns 4294967297, which is 2 to the power of 32 plus 1, into 1, for
    // example.
    EXPECT_EQ(m.at("big").asInt(), 1) << "integers are cut to 32 bits";
    EXPECT_EQ(m.at("scale").asDouble(), 1000.0);
    EXPECT_TRUE(m.at("on").asBool());
    EXPECT_FALSE(m.at("off").asBool());
    // Skipped values take their keys with them, so the map has no entry at all instead of an empty
    // one.
    EXPECT_EQ(m.count("blob"), 0u);
    EXPECT_EQ(m.count("when"), 0u);
    const ValueVector& frames = m.at("frames").asValueVector();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].asValueMap().at("x").asDouble(), 0.25);
    EXPECT_EQ(m.at("empty").asString(), "");
}

TEST_F(FileUtilsTest, MalformedPropertyListsGiveEmptyResults) {
    // Besides empty and non-XML text: a key without a value, a value without a key, a document
    // that stops early and an unknown tag. The cut-off one has already delivered a complete pair,
    // yet the result must be empty, not partial.
    const char* bad[] = {
        "", "not xml", "<plist><dict><key>a</key></dict></plist>", "<plist><dict><string>x</string></dict></plist>",
        "<plist><dict><key>a</key><integer>1</integer>", "<plist><unknown/></plist>",
    };
    for (const char* text : bad) {
        EXPECT_TRUE(fu->getValueMapFromData(text, static_cast<int>(std::strlen(text))).empty()) << text;
    }
    EXPECT_TRUE(fu->getValueMapFromData(nullptr, 10).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(root / "missing.plist").empty());
    // Nesting deep enough to threaten the stack is refused.
    std::string deep = "<plist>";
    // Opening and closing tags balance, so depth is the only reason to refuse this text. If it
    // were accepted, the outer array would hold one element and not be empty.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    deep += "</plist>";
    EXPECT_TRUE(fu->getValueVectorFromFile(root.write("deep.plist", deep)).empty());
}

// Writes must answer what really happened and never damage the file they
// were meant to replace.
TEST_F(FileUtilsTest, FailedWritesAnswerFalseAndKeepTheOldFile) {
    ValueMap m = everyKind();
    EXPECT_FALSE(fu->writeToFile(m, root / "no/such/folder/x.plist"));
    EXPECT_FALSE(fu->writeStringToFile("x", root / "no/such/folder/x.txt"));
    root.write("file", "x");
    EXPECT_FALSE(fu->writeToFile(m, root / "file/x.plist")) << "a file where the folder should be";
    EXPECT_FALSE(fu->writeToFile(m, "")) << "no path";

    // A write cut short by a full disk (here: the file size limit).
    const std::string target = root.write("keep.plist", "old content");
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write call fails with an
    // error that the code under test can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool mapWritten = fu->writeToFile(m, target);
    const bool textWritten = fu->writeStringToFile(std::string(1000, 'z'), target);
    // The limit covers each file the process writes, possibly including redirected test output, so
    // it is lifted before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(mapWritten);
    EXPECT_FALSE(textWritten);
    EXPECT_EQ(testsupport::readFile(target), "old content");
    // Lists the root before the ro folder is added below; at this point the test has created just
    // these two files.
    EXPECT_EQ(entryNames(root.path()), (std::set<std::string>{"file", "keep.plist"})) << "no temporary file left";

    if (geteuid() != 0) {  // root writes into read-only folders anyway
        root.write("ro/keep.txt", "old");
        // Mode 0555 takes away the right to create or replace names in the folder, although the
        // old file itself stays readable.
        ASSERT_EQ(chmod((root / "ro").c_str(), 0555), 0);
        EXPECT_FALSE(fu->writeStringToFile("new", root / "ro/keep.txt"));
        EXPECT_EQ(testsupport::readFile(root / "ro/keep.txt"), "old");
        // Write permission comes back so that the folder's contents can be deleted during cleanup.
        chmod((root / "ro").c_str(), 0755);
    }
}

TEST_F(FileUtilsTest, SuccessfulWritesReplaceAtomically) {
    const std::string target = root.write("t.txt", "old");
    // 0640 differs from the usual 0644 of a new file, so a replacement that forgot to copy the
    // mode would be noticed.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    EXPECT_TRUE(fu->writeStringToFile("new text", target));
    EXPECT_EQ(testsupport::readFile(target), "new text");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its mode";

    engine::Data data;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(3));
    std::memcpy(bytes, "\x01\x00\x02", 3);
    // The buffer comes from malloc and is not freed by the test after being handed to data.
    data.fastSet(bytes, 3);
    EXPECT_TRUE(fu->writeDataToFile(data, root / "d.bin"));
    EXPECT_EQ(testsupport::readFile(root / "d.bin"), std::string("\x01\x00\x02", 3));
}

// Builds a zip with minizip's own writer.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    // ASSERT returns from this helper only, so the caller carries on after a failure and then
    // meets a missing or incomplete archive in its own checks.
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

TEST_F(FileUtilsTest, ReadsOneZipEntry) {
    std::string big;
    // Repeats the letters a to g, which compress well, so the size and bytes read back can only
    // match if the entry was really inflated.
    for (int i = 0; i < 20000; ++i) big += static_cast<char>('a' + i % 7);
    const std::string zip = root / "pack.zip";
    makeZip(zip, {{"first.txt", "hello"}, {"dir/Big.bin", big}, {"empty", ""}});

    ssize_t size = -1;
    unsigned char* bytes = fu->getFileDataFromZip(zip, "dir/Big.bin", &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, static_cast<ssize_t>(big.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), big);
    std::free(bytes);

    bytes = fu->getFileDataFromZip(zip, "empty", &size);
    // An empty entry gives a non-null pointer with size 0, which keeps it apart from a missing
    // entry, where the pointer is null.
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    std::free(bytes);

    size = -1;
    EXPECT_EQ(fu->getFileDataFromZip(zip, "dir/big.bin", &size), nullptr) << "names are case-sensitive";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fu->getFileDataFromZip(root / "missing.zip", "first.txt", &size), nullptr);
    EXPECT_EQ(fu->getFileDataFromZip("", "first.txt", &size), nullptr);

    // A damaged entry fails its check instead of answering wrong bytes.
    std::string raw = testsupport::readFile(zip);
    // The entry's own header comes before its data, while the central directory repeats the name
    // near the end of the archive, so the first match is the right one. Going 20 bytes past the
    // name aims at the compressed data, not the header.
    const size_t at = raw.find("dir/Big.bin") + std::strlen("dir/Big.bin") + 20;
    ASSERT_LT(at, raw.size());
    raw[at] = static_cast<char>(raw[at] ^ 0x55);
    const std::string broken = root.write("broken.zip", raw);
    bytes = fu->getFileDataFromZip(broken, "dir/Big.bin", &size);
    EXPECT_EQ(bytes, nullptr);
    // free accepts null, so this line is right whether or not the check above holds.
    std::free(bytes);
    bytes = fu->getFileDataFromZip(broken, "first.txt", &size);
    ASSERT_NE(bytes, nullptr) << "the other entries still read";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "hello");
    std::free(bytes);
}

}  // namespace
