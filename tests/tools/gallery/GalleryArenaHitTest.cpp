// The arena's hit mark: a monster hit before the first frame (its HP bar
// then shows for 100 frames).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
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

// The red fill of the HP bars on a picture of the arena.
int redBarPixels(const std::vector<std::string>& extra) {
    testsupport::TempDir dir;
    std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--frames", "30",
                                     "--view", "500", "--out", dir / "bar.png"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ProgramRun run = testsupport::runProgram(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(testsupport::readPNG(dir / "bar.png", w, h, rgba));
    int red = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) red += rgba[i] > 200 && rgba[i + 1] < 30 && rgba[i + 2] < 30;
    return red;
}

TEST(GalleryArenaHit, OnlyTheHitMonsterShowsItsBar) {
    const int shown = redBarPixels({"--hit", "1"});
    EXPECT_GE(shown, 89 * 5) << "the 89 x 9 bar over the bandit";
    EXPECT_LT(redBarPixels({}), shown - 89 * 5) << "no bar before a hit";
}

}  // namespace
