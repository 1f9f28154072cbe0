// The gallery's arena: a level's fighters under their own AI, the same
// seed giving the same fight.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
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
    EXPECT_NE(a.find("actor 4 hp 600 "), std::string::npos) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "another seed patrols elsewhere";
}

using testsupport::anyPixel;

// The camp after 400 frames with the chief in view: its boss marker at its
// feet, its endless regeneration's number rising over its head and, its
// standing frames armoured, the gold outline around it.
TEST(GalleryArena, TheCampWithItsChief) {
    testsupport::TempDir dir;
    const std::string out = dir / "camp.png";
    testsupport::ProgramRun run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "3",
                                                           "--frames", "400", "--seed", "1", "--view", "1000", "--out",
                                                           out});
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    EXPECT_TRUE(anyPixel(rgba, w, 1160, 610, 1240, 632, [](int r, int g, int b) { return r > 200 && g > 40 && g < 170 && b < 90; }))
        << "the boss marker's ring";
    EXPECT_TRUE(anyPixel(rgba, w, 1150, 420, 1245, 460, [](int r, int g, int b) { return g > 120 && r < 60 && b < 60; }))
        << "the green number of its regeneration, risen and fading";
    // The outline: gold on either side of the chief (centre x 1197) at its
    // head, its body and its legs, and nowhere else.
    auto gold = [](int r, int g, int b) { return r > 220 && g >= 180 && g <= 235 && b < 60; };
    for (auto [top, bottom] : {std::pair{495, 520}, {530, 570}, {575, 612}}) {
        EXPECT_TRUE(anyPixel(rgba, w, 1150, top, 1197, bottom, gold)) << "left of the chief at " << top;
        EXPECT_TRUE(anyPixel(rgba, w, 1198, top, 1250, bottom, gold)) << "right of the chief at " << top;
    }
    EXPECT_FALSE(anyPixel(rgba, w, 0, 0, 1140, 720, gold)) << "nobody else is endured";
    EXPECT_FALSE(anyPixel(rgba, w, 1140, 0, 1280, 480, gold));
    // The camp fire's embers glow about x 640-760; nothing else stands there.
    auto lit = [](int r, int g, int b) { return r + g + b > 60; };
    EXPECT_TRUE(anyPixel(rgba, w, 640, 560, 760, 660, [](int r, int g, int b) { return r > 100 && r > g + 40 && b < 60; }))
        << "the embers";
    // The first bandit patrols at the view's left edge.
    EXPECT_TRUE(anyPixel(rgba, w, 0, 540, 70, 650, lit)) << "the first bandit";
    EXPECT_FALSE(anyPixel(rgba, w, 70, 330, 640, 720, lit) || anyPixel(rgba, w, 760, 330, 1100, 720, lit))
        << "nobody else in view: the archers are stand-ins without images";
    EXPECT_TRUE(testsupport::matchesGolden("fight/arena_camp", w, h, rgba, 2));
}

// The road's start with the hero wearing the tiger spirit: the companion
// ready behind the hero (it appeared on the first frames), then the hero
// merged with it, the companion gone.
TEST(GalleryArena, TheSoulCompanionReadyAndMerged) {
    testsupport::TempDir dir;
    auto orange = [](int r, int g, int b) { return r > 200 && g > 100 && g < 170 && b < 80; };
    // The aura is faint over the road's dark ground.
    auto auraBlue = [](int r, int g, int b) { return b > 12 && b > r + 8 && b >= g; };
    auto heroBlue = [](int r, int g, int b) { return b > 140 && r < 90 && g < 120; };
    for (const std::string state : {"ready", "merged"}) {
        const std::string out = dir / (state + ".png");
        testsupport::ProgramRun run = testsupport::runProgram(
            {testsupport::builtProgram("vantor2-gallery"), "--arena", "2", "--frames", "40", "--soul", "0",
             "--soul-state", state, "--out", out});
        ASSERT_EQ(run.status, 0) << run.err;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
        ASSERT_EQ(w, 1280);
        const bool ready = state == "ready";
        // The companion stands behind the hero at x 420 (its AI steps it
        // to 90 points behind him).
        EXPECT_EQ(anyPixel(rgba, w, 250, 540, 370, 630, orange), ready) << state << ": the tiger behind the hero";
        EXPECT_EQ(anyPixel(rgba, w, 240, 520, 380, 640, auraBlue), ready) << state << ": the ready aura";
        EXPECT_EQ(anyPixel(rgba, w, 395, 530, 445, 625, orange), !ready) << state << ": the hero striped in tiger fur";
        EXPECT_EQ(anyPixel(rgba, w, 395, 530, 445, 625, heroBlue), ready) << state << ": the hero's own blue coat";
        EXPECT_TRUE(testsupport::matchesGolden("fight/arena_soul_" + state, w, h, rgba, 2)) << state;
    }
}

// Drawn before any frame: the level as it starts (the map's drawing queued
// while the arena opened names sprites already freed by then).
TEST(GalleryArena, NoFramesDrawsTheStart) {
    testsupport::TempDir dir;
    const std::string dump = dir / "start.txt";
    testsupport::ProgramRun run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "3",
                                                           "--frames", "0", "--dump-fighters", dump, "--out",
                                                           dir / "start.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(testsupport::readFile(dump).find("actor 4 hp 600 "), std::string::npos);
}

// A pipe in the dump's place is refused, never waited on.
TEST(GalleryArena, ADumpOntoAPipeIsRefused) {
    testsupport::TempDir dir;
    const std::string pipe = dir / "dump.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--frames", "0", "--dump-fighters", pipe,
         "--out", dir / "start.png"},
        {}, {"", 120});
    EXPECT_EQ(run.status, 1) << "a hang or a signal is -1: " << run.err;
    EXPECT_TRUE(testsupport::contains(run.err, pipe + ": not a regular file (a pipe or a device)")) << run.err;
}

TEST(GalleryArena, OptionsAreChecked) {
    testsupport::TempDir dir;
    for (std::vector<std::string> bad : {std::vector<std::string>{"--arena", "x"},
                                         {"--arena", "3", "--frames", "-1"},
                                         {"--arena", "3", "--view", "-5"},
                                         {"--arena", "2", "--soul", "0"},
                                         {"--arena", "2", "--soul-state", "ready"},
                                         {"--arena", "2", "--soul", "0", "--soul-state", "asleep"}}) {
        std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery")};
        argv.insert(argv.end(), bad.begin(), bad.end());
        argv.insert(argv.end(), {"--out", dir / "x.png"});
        EXPECT_EQ(testsupport::runProgram(argv).status, 2) << bad[1];
    }
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "99", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "no scene 99")) << run.err;
    run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "2", "--soul", "7",
                                   "--soul-state", "ready", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "no soul fighter \"7\"")) << run.err;
}

}  // namespace
