#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The program's own files the build stages beside a generated set (its
// shaders; the keys are the set's own), without which the checker refuses
// a data folder.
void stageProgramFiles(const std::string& root) {
    std::error_code ec;
    fs::copy(testsupport::dataPath("../../data/files/shader"), root + "/shader",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
}

// The builder checks what it built before writing; the checker finds the
// same problem in a set written anyway.
TEST(DemoData, TheToolsRefuseASetTheGameCannotUse) {
    testsupport::TempDir dir;
    std::string sources = (dir / "demo"), out = (dir / "out"), error;
    ASSERT_TRUE(demotest::copyWithEdit(sources, "tables/03-roles.json", "\"animation\": [\"@anim.mage\", 0]",
                                             "\"animation\": [999, 0]", error))
        << error;
    std::string keys = testsupport::dataPath("gamebase/test.keys");
    const char* problem = "GameDataNew.bin: table 3 row 1 column 19 (hero animation): 999 is not an animation id";

    auto refused = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, sources, out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(problem), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out + "/encode.bin"));

    auto written = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, "--no-check", sources, out});
    ASSERT_EQ(written.status, 0) << written.err;
    stageProgramFiles(out);
    auto checked = runProgram({builtProgram("vantor2-datacheck"), out});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(problem), std::string::npos) << checked.err;
    EXPECT_NE(checked.err.find("1 problem in"), std::string::npos) << checked.err;
}

// A set built by hand (the steps of data/demo/README.md) carries the keys it
// was made with: the checker and the game open it as it is. The checker
// takes its keys as the other tools do (--keys, else VANTOR_KEYS, else the
// set's own file), and a key file that is a pipe is refused, not waited on.
TEST(DemoData, ABuiltSetCarriesItsKeys) {
    testsupport::TempDir dir;
    const std::string keys = testsupport::dataPath("gamebase/test.keys"), out = dir / "data";
    const testsupport::RunOptions guarded{"", 600};
    auto built = runProgram({builtProgram("vantor2-datagen"), "--keys", keys, demoSourceDir(), out});
    ASSERT_EQ(built.status, 0) << built.err;
    stageProgramFiles(out);
    tw::KeySettings carried;
    std::string error;
    ASSERT_TRUE(tw::KeySettings::loadFile(out + "/vantor2.keys", carried, error, true)) << error;
    const tw::KeySettings& made = testsupport::testKeys();
    EXPECT_EQ(carried.passphrase, made.passphrase);
    EXPECT_EQ(carried.padding, made.padding);
    EXPECT_EQ(carried.salt, made.salt);

    auto checked = runProgram({builtProgram("vantor2-datacheck"), out}, {}, guarded);
    EXPECT_EQ(checked.status, 0) << checked.err;
    auto game = runProgram(
        {builtProgram("vantor2"), "--headless", "--frames", "3", "--data", out, "--save-dir", dir / "save"}, {}, guarded);
    EXPECT_EQ(game.status, 0) << game.err;

    // Other keys in the set: the ones named first win.
    std::string other = testsupport::readFile(out + "/vantor2.keys");
    other.replace(other.find("passphrase = ") + 13, 8, "hex:41424344");
    fs::rename(out + "/vantor2.keys", dir / "good.keys");
    dir.write("data/vantor2.keys", other);
    auto own = runProgram({builtProgram("vantor2-datacheck"), out}, {}, guarded);
    EXPECT_EQ(own.status, 1);
    EXPECT_NE(own.err.find("encode.bin"), std::string::npos) << own.err;
    auto named = runProgram({builtProgram("vantor2-datacheck"), out}, {"VANTOR_KEYS=" + dir / "good.keys"}, guarded);
    EXPECT_EQ(named.status, 0) << named.err;
    auto given = runProgram({builtProgram("vantor2-datacheck"), "--keys", dir / "good.keys", out},
                            {"VANTOR_KEYS=" + dir / "nowhere.keys"}, guarded);
    EXPECT_EQ(given.status, 0) << given.err;

    fs::remove(out + "/vantor2.keys");
    ASSERT_EQ(::mkfifo((out + "/vantor2.keys").c_str(), 0600), 0);
    auto pipe = runProgram({builtProgram("vantor2-datacheck"), out}, {}, guarded);
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find(out + "/vantor2.keys: cannot read the key settings: not a regular file"), std::string::npos)
        << pipe.err;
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
    // Bytes ahead of the first frame hide the stream from the mixer's guess;
    // the name still tells it.
    const std::string shifted = dir.write("shifted.mp3", std::string(4, '\0') + outputs.at("mainmenu.mp3").bytes);
    EXPECT_TRUE(player->preloadMusic(shifted));
    audio::SoundPlayer::destroyInstance();
}

}  // namespace
