#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/SoundPlayer.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/Programs.h"
#include "tests/tools/datagen/DemoSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datagen/DataGen.h"

namespace fs = std::filesystem;

namespace {

using demotest::builtDemo;
using demotest::demoSourceDir;
using demotest::inMemorySet;
using testsupport::builtProgram;
using testsupport::runProgram;

// Every file under root, relative name to bytes.
std::map<std::string, std::string> readTree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = testsupport::readFile(e.path().string());
    return files;
}

TEST(DemoData, TwoBuildsInSeparateRunsAreByteIdentical) {
    testsupport::TempDir a, b;
    std::string keys = testsupport::dataPath("gamebase/test.keys");
    for (const auto* dir : {&a, &b}) {
        auto result = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, demoSourceDir(), dir->path()});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    auto first = readTree(a.path()), second = readTree(b.path());
    ASSERT_EQ(first.size(), second.size());
    ASSERT_TRUE(first.count("encode.bin"));
    for (const auto& [name, bytes] : first) {
        auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name << " is made by one run only";
        EXPECT_TRUE(bytes == other->second) << name << " differs between two builds";
    }
}

// The builder checks what it built before writing; the checker finds the
// same problem in a set written anyway.
TEST(DemoData, TheToolsRefuseASetTheGameCannotUse) {
    testsupport::TempDir dir;
    std::string sources = (dir / "demo"), out = (dir / "out"), error;
    ASSERT_TRUE(demotest::copyWithEdit(sources, "tables/03-roles.json", "\"animation\": [\"@anim.mage\", 0]",
                                             "\"animation\": [99, 0]", error))
        << error;
    std::string keys = testsupport::dataPath("gamebase/test.keys");
    const char* problem = "GameDataNew.bin: table 3 row 1 column 19 (hero animation): 99 is not an animation id";

    auto refused = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, sources, out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(problem), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out + "/encode.bin"));

    auto written = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, "--no-check", sources, out});
    ASSERT_EQ(written.status, 0) << written.err;
    fs::copy_file(keys, out + "/vantor2.keys");  // staged beside the database, as the build does
    auto checked = runProgram({builtProgram("vantor2-datacheck"), "--keys", keys, out});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(problem), std::string::npos) << checked.err;
    EXPECT_NE(checked.err.find("1 problem in"), std::string::npos) << checked.err;
}

// The project's command-line conventions: --help ends well, misuse exits 2
// with what was wrong, and an option is never taken for a folder.
TEST(DemoData, TheToolsTakeHelpAndRefuseMisuse) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        const char* text;
    } cases[] = {
        {"vantor2-datagen", {"--help"}, 0, "usage: vantor2-datagen"},
        {"vantor2-datagen", {"--frob", "a", "b"}, 2, "vantor2-datagen: unknown option --frob"},
        {"vantor2-datagen", {"a"}, 2, "vantor2-datagen: expected SOURCE and OUTPUT"},
        {"vantor2-datacheck", {"-h"}, 0, "usage: vantor2-datacheck"},
        {"vantor2-datacheck", {"--keys"}, 2, "--keys needs a value"},
        {"vantor2-datacheck", {}, 2, "vantor2-datacheck: no folder given"},
        {"vantor2-datacheck", {"a", "b"}, 2, "vantor2-datacheck: one folder only"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {builtProgram(c.program)};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = runProgram(argv);
        EXPECT_EQ(r.status, c.status) << c.program << " " << c.text;
        EXPECT_NE((c.status ? r.err : r.out).find(c.text), std::string::npos) << r.out << r.err;
    }
}

TEST(DemoData, TheBuiltSetPassesTheChecker) {
    const tw::datagen::Outputs& outputs = builtDemo();
    auto problems = tw::datacheck::check(inMemorySet(outputs));
    for (const auto& p : problems) ADD_FAILURE() << p.text();
    // What goes where: the file manager's files in the database, the rest loose.
    EXPECT_TRUE(outputs.at("GameDataNew.bin").inDatabase);
    EXPECT_TRUE(outputs.at("script.bin").inDatabase);
    EXPECT_FALSE(outputs.at("sound/tiger.mp3").inDatabase);
    EXPECT_FALSE(outputs.at("fonts/msyh.ttf").inDatabase);
}

TEST(DemoData, TheSetOnDiskReadsBackThroughTheDatabase) {
    const tw::datagen::Outputs& outputs = builtDemo();
    testsupport::TempDir dir;
    const tw::KeySettings& keys = testsupport::testKeys();
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(tw::datagen::writeOutputs(outputs, dir.path(), keys.passphrase, written, error)) << error;
    tw::datacheck::DataSet set;
    ASSERT_TRUE(tw::datacheck::loadDataSet(dir.path(), testsupport::dataPath("gamebase/test.keys"), set, error)) << error;
    for (const auto& [name, file] : outputs) {
        const std::string* found = set.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_TRUE(*found == file.bytes) << name;
        EXPECT_EQ(set.fromDatabase.count(name), file.inDatabase ? 1u : 0u) << name;
    }
    // Nothing the database holds is also written loose.
    EXPECT_FALSE(fs::exists((dir / "GameDataNew.bin")));
}

// The sounds are MP3 streams the engine's mixer decodes, as effects and as
// music, under the names the game asks for.
TEST(DemoData, SoundsDecodeWithTheMixer) {
    const tw::datagen::Outputs& outputs = builtDemo();
    auto* player = audio::SoundPlayer::getInstance();
    if (!player->isReady()) GTEST_SKIP() << "no audio device (not even SDL's dummy driver)";
    testsupport::TempDir dir;
    for (const char* name : {"sound/lanceratt1.mp3", "sound/baoxiang.mp3", "getgold.mp3", "mainmenu.mp3"}) {
        std::string path = (dir / fs::path(name).filename().string());
        std::ofstream(path, std::ios::binary) << outputs.at(name).bytes;
        EXPECT_TRUE(player->preloadEffect(path)) << name;
        player->unloadEffect(path);
    }
    EXPECT_TRUE(player->preloadMusic((dir / "mainmenu.mp3")));
    audio::SoundPlayer::destroyInstance();
}

}  // namespace
