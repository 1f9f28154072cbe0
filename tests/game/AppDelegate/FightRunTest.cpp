// The road fought through on the demo data, from the program: the input
// script plays the opening and then swings along the road; a seed gives
// one fight, the same every time, and the fight leaves its marks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace fightrun {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

struct Fighter {
    int id = 0, hp = 0;
    double x = 0, y = 0;
};

// The dump's "actor ID hp H mp M x X y Y" lines in order (the hero first;
// ID is the data row, the monster's for a monster).
std::vector<Fighter> fighters(const std::string& dump) {
    std::vector<Fighter> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string actor, hp, mp, x, y;
        int m = 0;
        Fighter f;
        if (words >> actor >> f.id >> hp >> f.hp >> mp >> m >> x >> f.x >> y >> f.y && actor == "actor") out.push_back(f);
    }
    return out;
}

// The seeded road run; its exit code, and the dump read back.
int runRoad(const testsupport::TempDir& dir, const std::string& seed, const std::string& name, std::string& dump,
            std::string& err) {
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const std::string file = dir / (name + ".txt");
    testsupport::ProgramRun r = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--level", "road", "--seed", seed, "--frames", "1200", "--input-script",
         testsupport::dataPath("fight/road.txt"), "--dump-fighters", file, "--data", demoData(), "--save-dir",
         dir / ("save-" + name)},
        {}, guard);
    dump = testsupport::readFile(file);
    err = r.err;
    return r.status;
}

// Twice with seed 7 the same fight, seed 8 another; blows landed both ways:
// the hero, alive at the end, lost HP, and monsters were hurt or killed
// (a killed one leaves the list).
TEST(FightRun, TheSeededRoadFightRepeatsAndItsBlowsLand) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    std::string first, second, other, err;
    ASSERT_EQ(runRoad(dir, "7", "first", first, err), 0) << err;
    ASSERT_EQ(runRoad(dir, "7", "second", second, err), 0) << err;
    ASSERT_EQ(runRoad(dir, "8", "other", other, err), 0) << err;
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);

    for (const std::string* dump : {&first, &other}) {
        const std::vector<Fighter> left = fighters(*dump);
        ASSERT_FALSE(left.empty()) << *dump;
        EXPECT_EQ(left[0].id, 0) << *dump;
        EXPECT_GT(left[0].hp, 0) << "the hero must live: " << *dump;
        EXPECT_LT(left[0].hp, 600) << "no monster's blow landed: " << *dump;
        // The road's monsters by their place in the scene, with their full
        // HP (bandit 400, wolf 250, archer 300); a killed one has 0 or has
        // left the list.
        std::map<int, int> full{{1, 400}, {2, 250}, {3, 400}, {4, 300}, {5, 400}};
        int hurt = 0;
        for (const Fighter& f : left) {
            auto it = full.find(f.id);
            if (it == full.end()) continue;
            if (f.hp < it->second) ++hurt;
            full.erase(it);
        }
        EXPECT_GE(hurt + static_cast<int>(full.size()), 1) << "the hero's blows must land: " << *dump;
    }
}

// Whether some pixel of the box (rows from the top) passes the test.
template <typename Test>
bool anyPixel(const std::vector<uint8_t>& rgba, int w, int x0, int y0, int x1, int y1, Test test) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (test(p[0], p[1], p[2])) return true;
        }
    return false;
}

// Frame 765 of the seeded fight: the blow that kills the wolf shows its
// damage in the bitmap font's white digits beside the hero, the number of
// an earlier bite fading over his head.
TEST(FightRun, TheKillingBlowShowsItsNumber) {
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const std::string shot = dir / "blow.png";
    testsupport::ProgramRun r = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--level", "road", "--seed", "7", "--frames", "765", "--input-script",
         testsupport::dataPath("fight/road.txt"), "--screenshot", shot, "--data", demoData(), "--save-dir",
         dir / "save"},
        {}, guard);
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(shot, w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto white = [](int red, int green, int blue) { return red > 235 && green > 235 && blue > 235; };
    auto grass = [](int red, int green, int blue) { return green > red + 20 && green > blue + 40; };
    EXPECT_TRUE(anyPixel(rgba, w, 255, 505, 335, 545, white)) << "the digits of the killing blow";
    EXPECT_FALSE(anyPixel(rgba, w, 700, 505, 780, 545, white)) << "no number by the bandit";
    EXPECT_TRUE(anyPixel(rgba, w, 700, 505, 780, 545, grass));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_killing_blow", w, h, rgba, 2));
}

}  // namespace fightrun
