// The arena's hit mark: a monster hit before the first frame (its HP bar
// then shows for 100 frames).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

TEST(GalleryArenaHit, TheMarkedMonsterLosesFortyPercentAndOnlyAMonsterCanBeMarked) {
    testsupport::TempDir dir;
    const std::string dump = dir / "hit.txt";
    testsupport::ProgramRun run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "3",
                                                           "--frames", "5", "--hit", "1", "--dump-fighters", dump, "--out",
                                                           dir / "hit.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string fighters = testsupport::readFile(dump);
    EXPECT_NE(fighters.find("actor 1 hp 240 "), std::string::npos) << "the bandit's 400 HP less 160: " << fighters;
    EXPECT_NE(fighters.find("actor 2 hp 300 "), std::string::npos) << "the others untouched: " << fighters;

    run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--hit", "0", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "no monster of actor id 0")) << run.err;
    run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--hit", "x", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 2);
}

}  // namespace
