// The program straight into a level: a new game entered through the loading
// scene into the game scene, the level's flow printed as it changes, the
// fighters written at exit.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace levelrun {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

// The "level NAME frame N" lines in order, names only.
std::vector<std::string> flowNames(const std::string& out) {
    std::vector<std::string> names;
    const std::regex line("^level ([a-z ]+) frame \\d+$");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) names.push_back(m[1]);
    }
    return names;
}

// The road's opening (story title and text, cut scene, dialogue, pause, tutorial) played to its
// end by the taps of the input script, twice with the same result; the
// level comes through the loading scene (state 10) into the game scene (11)
// 19 frames later, where its flow starts.
TEST(LevelRun, TheRoadsOpeningPlaysToTheEnd) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dump = dir / ("fighters" + std::to_string(run) + ".txt");
        testsupport::ProgramRun r = testsupport::runProgram(
            {program(), "--headless", "--turbo", "--level", "road", "--seed", "1", "--frames", "1040", "--input-script",
             testsupport::dataPath("story/road_taps.txt"), "--dump-fighters", dump, "--trace-states", "--data",
             demoData(), "--save-dir", dir / ("save" + std::to_string(run))},
            {}, guard);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(flowNames(r.out), (std::vector<std::string>{"preparing", "loaded", "story", "playing"})) << r.out;
        // The game scene is made inside the switch, its flow starting there.
        const size_t loading = r.out.find("state 10 frame 0 ms ");
        const size_t preparing = r.out.find("level preparing frame 19\n", loading);
        const size_t game = r.out.find("state 11 frame 19 ms ", preparing);
        EXPECT_NE(loading, std::string::npos) << r.out;
        EXPECT_NE(preparing, std::string::npos) << r.out;
        EXPECT_NE(game, std::string::npos) << r.out;
        dumps[run] = testsupport::readFile(dump);
    }
    // The hero, the road's five monsters, its cut scene's director and the
    // portal home (scene objects too). The tutorial's tap lands on the HUD's attack key:
    // the hero, who started at 420, struck once and stepped 24 up the road,
    // his MP still the swordsman's starting 1500 (a strike costs none) and
    // his HP whole: no monster sees his start while the tutorial waits.
    EXPECT_TRUE(std::regex_search(dumps[0], std::regex("^actor 0 hp 1500 mp 1500 x 444.000 y 620.000\n")))
        << dumps[0];
    EXPECT_EQ(std::count(dumps[0].begin(), dumps[0].end(), '\n'), 8) << dumps[0];
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(LevelRun, ALevelOrHeroTheDataLacksIsRefused) {
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv{program(), "--headless", "--frames", "5", "--data", demoData(), "--save-dir",
                                      dir / "save"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return testsupport::runProgram(argv, {}, guard);
    };
    testsupport::ProgramRun r = run({"--level", "nowhere"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(testsupport::contains(r.err, "no scene named \"nowhere\" in scenekeys.txt")) << r.err;
    r = run({"--level", "99"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(testsupport::contains(r.err, "no scene 99")) << r.err;
    r = run({"--level", "road", "--hero", "7"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(testsupport::contains(r.err, "no hero role 7")) << r.err;
    r = run({"--hero", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(testsupport::contains(r.err, "--hero and --dump-fighters go with --level")) << r.err;
}

}  // namespace levelrun
