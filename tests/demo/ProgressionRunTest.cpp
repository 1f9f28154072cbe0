// The demo's progression played through the program by a new hero: from the
// hub through the road (its last bandit felled, its reward taken, left by
// the HUD's exit) and back through the hub to the camp, whose chief falls
// to the attack key and the skills the road bound: the camp's settlement.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/DemoRunKit.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace tw::demorun {
namespace {

namespace fs = std::filesystem;

// The scenes the run loaded, in order ("engine: --SceneID=N").
std::vector<int> scenesLoaded(const std::string& out) {
    std::vector<int> scenes;
    const std::string mark = "--SceneID=";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
        scenes.push_back(std::stoi(out.substr(at + mark.size())));
    return scenes;
}

TEST(ProgressionRun, ANewHeroWinsTheRoadThenTheCampToItsSettlement) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--seed", "2", "--level", "town",
         "--trace-states", "--input-script", testsupport::dataPath("demo/road-camp.txt"), "--frames", "9560",
         "--data", demoData(), "--save-dir", dir / "save"},
        {}, guard);
    ASSERT_EQ(run.status, 0) << run.err;
    // hub, world map, road, hub, world map, camp
    EXPECT_EQ(scenesLoaded(run.out), (std::vector<int>{0, 1, 2, 0, 1, 3})) << run.out;
    EXPECT_EQ(run.out.find("level hero dead frame"), std::string::npos) << "the hero fell: " << run.out;
    const size_t camp = run.out.rfind("--SceneID=3");
    ASSERT_NE(camp, std::string::npos);
    const size_t won = run.out.find("level end effect frame", camp);
    ASSERT_NE(won, std::string::npos) << "the chief never fell: " << run.out;
    EXPECT_NE(run.out.find("level settlement frame", won), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tw::demorun
