// The gallery's arena: a level's fighters under their own AI, the same
// seed giving the same fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

// The camp's fighters after 400 frames with a seed, as the dump has them.
std::string campDump(testsupport::TempDir& dir, const std::string& seed, const std::string& name) {
    const std::string dump = dir / (name + ".txt");
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--frames", "400", "--seed", seed, "--view",
         "1000", "--dump-fighters", dump, "--out", dir / (name + ".png")});
    EXPECT_EQ(run.status, 0) << run.err;
    return testsupport::readFile(dump);
}

TEST(GalleryArena, TheSameSeedGivesTheSameFight) {
    testsupport::TempDir dir;
    const std::string a = campDump(dir, "1", "a"), b = campDump(dir, "1", "b"), c = campDump(dir, "2", "c");
    // The hero, two archers, a bandit and the chief: id, HP, MP, place.
    ASSERT_EQ(std::count(a.begin(), a.end(), '\n'), 5) << a;
    EXPECT_NE(a.find("actor 4 hp 5000 "), std::string::npos) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "another seed patrols elsewhere";
}

TEST(GalleryArena, OptionsAreChecked) {
    testsupport::TempDir dir;
    for (std::vector<std::string> bad : {std::vector<std::string>{"--arena", "x"},
                                         {"--arena", "3", "--frames", "-1"},
                                         {"--arena", "3", "--view", "-5"}}) {
        std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery")};
        argv.insert(argv.end(), bad.begin(), bad.end());
        argv.insert(argv.end(), {"--out", dir / "x.png"});
        EXPECT_EQ(testsupport::runProgram(argv).status, 2) << bad[1];
    }
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "99", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "no scene 99")) << run.err;
}

}  // namespace
