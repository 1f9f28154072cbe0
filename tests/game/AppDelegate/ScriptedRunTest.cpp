// The program's test-tooling options: an input script read whole before the
// first frame, and turbo frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

TEST(ScriptedRun, ABadLineIsRefusedBeforeTheFirstFrame) {
    testsupport::TempDir dir;
    const std::string script = dir.write("walk.txt", "# menu\n10 touch 640 360\n20 release 640 360\n21 release 640 360\n");
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 120;
    testsupport::ProgramRun run = testsupport::runProgram(
        {program(), "--headless", "--frames", "50", "--input-script", script, "--data", demoData(), "--save-dir",
         dir / "save"},
        {}, guard);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, script + ": line 4: finger 0 is not down")) << run.err;
    EXPECT_FALSE(testsupport::contains(run.out, "Load file:")) << "nothing was loaded";

    run = testsupport::runProgram({program(), "--headless", "--input-script", dir / "missing.txt"}, {}, guard);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "cannot read the input script")) << run.err;
    run = testsupport::runProgram({program(), "--input-script"}, {}, guard);
    EXPECT_EQ(run.status, 2);
}

// With turbo frames, the script's back key at frame 250 reaches the main
// menu (up from frame 181), whose quit box the script confirms with a tap
// on its sure button: the game leaves through its exit path before the 400
// frames asked for.
TEST(ScriptedRun, TheScriptsKeysReachTheGameOnTurboFrames) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string script = dir.write("back.txt", "250 key escape\n270 touch 573 440\n272 release 573 440\n");
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    testsupport::ProgramRun run = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--stats", "--frames", "400", "--input-script", script, "--data",
         demoData(), "--save-dir", dir / "save"},
        {}, guard);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(testsupport::contains(run.out, "engine: tarnwick.appExit")) << run.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex("stats: frames (\\d+),"))) << run.out;
    const int frames = std::stoi(m[1]);
    EXPECT_GE(frames, 250);
    EXPECT_LT(frames, 400);
}

}  // namespace
