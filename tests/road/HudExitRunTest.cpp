// The program played by an input script from the hub to the camp: the fight
// HUD's exit answers right after the chief's lines. The story's skip button,
// hidden once the lines are over, lies under the exit: it must take no tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace hudexit {
namespace {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

// The "level NAME frame N" and "state N frame F" lines, without the times.
std::vector<std::string> trace(const std::string& out) {
    std::vector<std::string> lines;
    const std::regex level("^level [a-z ]+ frame \\d+$");
    const std::regex state("^(state \\d+ frame \\d+) ms \\d+$");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, level)) lines.push_back(l);
        else if (std::regex_match(l, m, state)) lines.push_back(m[1]);
    }
    return lines;
}

TEST(HudExitRun, TheExitAnswersRightAfterTheChiefsLines) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    testsupport::ProgramRun r = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--level", "town", "--seed", "1", "--frames", "1300", "--input-script",
         testsupport::dataPath("road/camp-exit.txt"), "--trace-states", "--data", demoData(), "--save-dir",
         dir / "save"},
        {}, guard);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = trace(r.out);
    std::ostringstream all;
    for (const std::string& l : lines) all << l << "\n";
    // The way there: hub, world map, the camp with its story, then play.
    const std::vector<std::string> camp{"state 11 frame 1020", "level loaded frame 1102", "level story frame 1103",
                                        "level playing frame 1180"};
    auto at = std::search(lines.begin(), lines.end(), camp.begin(), camp.end());
    ASSERT_NE(at, lines.end()) << "the script did not reach the camp's lines:\n" << all.str();
    // The exit's box answered "是": back to the hub through the loading state.
    const std::vector<std::string> out{"level hub frame 1240", "state 10 frame 1240"};
    EXPECT_NE(std::search(at, lines.end(), out.begin(), out.end()), lines.end())
        << "the exit did not leave the camp:\n" << all.str();
}

}  // namespace
}  // namespace hudexit
