// The arena's hit mark: a monster hit before the first frame (its HP bar
// then shows for 100 frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

// Runs the built gallery program on arena 3 with a fighter marked by `--hit`, and judges the
// result from outside: by exit status, error text, the fighters' dump and the pixels of the saved
// picture. The first test reads HP as numbers, so it needs no drawing. The other two look for the
// bar by colour, one by comparing red pixel counts with and without a hit, the other by measuring
// the runs of red and yellow along a single row. Each run writes into a temporary folder of its
// own test or helper call.
TEST(GalleryArenaHit, TheMarkedMonsterLosesFortyPercentAndOnlyAMonsterCanBeMarked) {
    testsupport::TempDir dir;
    const std::string dump = dir / "hit.txt";
    testsupport::ProgramRun run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "3",
                                                           "--frames", "5", "--hit", "1", "--dump-fighters", dump, "--out",
                                                           dir / "hit.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string fighters = testsupport::readFile(dump);
    // 40 % of 400 is 160, which leaves 240. The space that ends the search text keeps a longer
    // number such as 2400 from matching.
    EXPECT_NE(fighters.find("actor 1 hp 240 "), std::string::npos) << "the bandit's 400 HP less 160: " << fighters;
    EXPECT_NE(fighters.find("actor 2 hp 300 "), std::string::npos) << "the others untouched: " << fighters;

    run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--hit", "0", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(testsupport::contains(run.err, "no monster of actor id 0")) << run.err;
    run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--hit", "x", "--out", dir / "x.png"});
    // A value that is no number ends with status 2, while a well-formed id that names no monster
    // ended with 1 above.
    EXPECT_EQ(run.status, 2);
}

// The red fill of the HP bars on a picture of the arena.
int redBarPixels(const std::vector<std::string>& extra) {
    testsupport::TempDir dir;
    std::vector<std::string> argv = {testsupport::builtProgram("vantor2-gallery"), "--arena", "3", "--frames", "30",
                                     "--view", "500", "--out", dir / "bar.png"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ProgramRun run = testsupport::runProgram(argv);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failure the count still runs, and an empty buffer gives 0.
    EXPECT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(testsupport::readPNG(dir / "bar.png", w, h, rgba));
    int red = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) red += rgba[i] > 200 && rgba[i + 1] < 30 && rgba[i + 2] < 30;
    return red;
}

TEST(GalleryArenaHit, OnlyTheHitMonsterShowsItsBar) {
    // The bar has run down to the 60 % left by frame 30.
    const int bar = 89 * 60 / 100 * 5;
    // In whole numbers 89 * 60 / 100 is 53, times 5 is 265: five full rows of the nine are enough,
    // which leaves room for the bar's edges.
    const int shown = redBarPixels({"--hit", "1"});
    EXPECT_GE(shown, bar) << "60 % of the 89 x 9 bar over the bandit";
    // Compared as a difference, so red elsewhere in the scene, present in both pictures, doesn't
    // count.
    EXPECT_LT(redBarPixels({}), shown - bar) << "no bar before a hit";
}


// The hit bandit eight frames on: its bar over its head at 60 % in red,
// the trail of the lost 40 % running down behind it in yellow.
TEST(GalleryArenaHit, TheBarOfAHitMonster) {
    testsupport::TempDir dir;
    const std::string out = dir / "bar.png";
    testsupport::ProgramRun run = testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--arena", "3",
                                                           "--frames", "8", "--view", "500", "--hit", "1", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(out, w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto red = [](const uint8_t* p) { return p[0] > 200 && p[1] < 30 && p[2] < 30; };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 60; };
    // The row through the bar with the most red: its red and yellow runs.
    int bestRow = -1, bestRed = 0;
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x) n += red(&rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        // Strictly greater: the topmost of equal rows wins, and without any red bestRow stays -1.
        if (n > bestRed) bestRed = n, bestRow = y;
    }
    ASSERT_GE(bestRow, 0) << "a bar shows";
    // Each run starts inside out, so the first matching pixel sets both ends. Without yellow,
    // yellowLeft stays at w and the check against redRight fails.
    int redLeft = w, redRight = -1, yellowLeft = w, yellowRight = -1;
    for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgba[(size_t(bestRow) * size_t(w) + size_t(x)) * 4];
        if (red(p)) redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
        if (yellow(p)) yellowLeft = std::min(yellowLeft, x), yellowRight = std::max(yellowRight, x);
    }
    EXPECT_NEAR(redRight - redLeft + 1, 89 * 60 / 100, 2) << "60 % of the 89-point bar";
    EXPECT_EQ(yellowLeft, redRight + 1) << "the trail follows the red";
    EXPECT_GT(yellowRight - yellowLeft + 1, 3) << "still running down";
    // redLeft + 88 is the last column of an 89-wide bar, so at least that one must have emptied.
    EXPECT_LT(yellowRight, redLeft + 88) << "already below the full bar";
    EXPECT_TRUE(testsupport::matchesGolden("fight/arena_hit_bar", w, h, rgba, 2));
}

}  // namespace
