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
        {program(), "--headless", "--turbo", "--level", "road", "--seed", seed, "--frames", "1220", "--input-script",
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
        EXPECT_LT(left[0].hp, 1500) << "no monster's blow landed (the swordsman starts with 1500): " << *dump;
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

using testsupport::anyPixel;

// Frames of the seeded road fight that the pictures show, counted from the
// program's start (the level comes through the loading scene): re-timed
// here when the level's start or the fight moves.
constexpr struct {
    int killingBlow = 1140;   // the wolf's killing blow, 138
    int bootsDrop = 1274;     // the first bandit's boots in flight under their name
    int copperHeap = 1332;    // his copper at rest
    int miss = 1419;          // a blow that missed the hero
    int criticalBlow = 1605;  // a critical blow on the hero, the boots on the ground behind him
} kRoadFrames;

// The seeded road fight's screen at `frames`, read back (1280 x 720).
struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Shot roadShot(int frames) {
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const std::string file = dir / "shot.png";
    testsupport::ProgramRun r = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--level", "road", "--seed", "7", "--frames", std::to_string(frames),
         "--input-script", testsupport::dataPath("fight/road.txt"), "--screenshot", file, "--data", demoData(),
         "--save-dir", dir / "save"},
        {}, guard);
    Shot shot;
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) return shot;
    EXPECT_TRUE(testsupport::readPNG(file, shot.w, shot.h, shot.rgba));
    EXPECT_EQ(shot.w, 1280);
    EXPECT_EQ(shot.h, 720);
    return shot;
}

bool white(int red, int green, int blue) { return red > 235 && green > 235 && blue > 235; }
bool grass(int red, int green, int blue) { return green > red + 20 && green > blue + 40; }
bool nameBlue(int red, int green, int blue) { return red < 40 && blue > 130 && blue > green + 40; }

// The seeded fight at the wolf's death: the blow that kills the wolf shows its
// damage in the bitmap font's white digits over it, beside the hero, below
// the number of the blow before it, still rising.
TEST(FightRun, TheKillingBlowShowsItsNumber) {
    const Shot s = roadShot(kRoadFrames.killingBlow);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 620, 445, 740, 500, white)) << "the digits of the killing blow";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 620, 300, 740, 360, white)) << "the number of the blow before it";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 860, 470, 1030, 560, white)) << "no number on the road ahead";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 860, 470, 1030, 560, grass));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_killing_blow", s.w, s.h, s.rgba, 2));
}

// The first bandit's copper comes to rest on the road ahead of the hero
// (he picks it up only when he walks over it).
TEST(FightRun, TheBanditsCopperLiesInAHeap) {
    const Shot s = roadShot(kRoadFrames.copperHeap);
    ASSERT_EQ(s.w, 1280);
    auto copper = [](int red, int green, int blue) {
        return red > 180 && green > 100 && green < 180 && blue < 100 && red > green + 50;
    };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 830, 572, 875, 595, copper)) << "the heap";
    // Nothing copper-coloured around the hero, behind him or on the far road.
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 480, 700, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 300, 480, 540, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 890, 480, 1020, 600, copper));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_copper_heaps", s.w, s.h, s.rgba, 2));
}

// The blow that killed the first bandit (129) rises over the hero; the
// boots it knocked loose fly out with their name under them, in their
// quality's colour.
TEST(FightRun, TheBootsDropShowsItsName) {
    const Shot s = roadShot(kRoadFrames.bootsDrop);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 630, 410, 740, 450, white)) << "the digits of the killing blow";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 725, 505, 800, 535, nameBlue)) << "the good's name";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 505, 715, 535, nameBlue)) << "the name stands only under the good";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_drop_label", s.w, s.h, s.rgba, 2));
}

// A blow misses the hero: its mark, large and pale, over him, and no white
// number.
TEST(FightRun, AMissShowsItsMark) {
    const Shot s = roadShot(kRoadFrames.miss);
    ASSERT_EQ(s.w, 1280);
    auto pale = [](int red, int green, int blue) { return red > 210 && green > 230 && blue > 245 && red < 235; };
    auto outline = [](int red, int green, int blue) { return red < 45 && green > 40 && green < 60 && blue > 70 && blue < 90; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 500, 420, 780, 520, pale)) << "the mark's letters";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 500, 420, 780, 520, outline)) << "the mark's outline";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 450, 380, 850, 560, white)) << "a miss shows no number";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_miss", s.w, s.h, s.rgba, 2));
}

// A critical blow on the hero: its number, red, under the crit word over
// him. The boots on the ground behind him keep the glow every piece of
// equipment has there, under their name; the hero himself does not glow.
TEST(FightRun, ACriticalBlowAndTheGlowingBootsOnTheGround) {
    const Shot s = roadShot(kRoadFrames.criticalBlow);
    ASSERT_EQ(s.w, 1280);
    auto red = [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; };
    auto glow = [](int r, int g, int b) { return g > 180 && b > 180 && r < 150; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 580, 440, 700, 505, red)) << "the crit's red digits";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 430, 720, 510, white)) << "a crit's number is not white";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 650, 640, 720, 668, nameBlue)) << "the boots' name";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 655, 600, 700, 630, glow)) << "the glow under the boots";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 480, 650, 600, glow)) << "the hero does not glow";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_critical_drop", s.w, s.h, s.rgba, 2));
}

}  // namespace fightrun
