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

// The seed of the road fight the pictures below show.
constexpr const char* kRoadSeed = "47";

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

// Twice with seed 47 the same fight, seed 48 another; blows landed both ways:
// the hero, alive at the end, lost HP, and monsters were hurt or killed
// (a killed one leaves the list).
TEST(FightRun, TheSeededRoadFightRepeatsAndItsBlowsLand) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    std::string first, second, other, err;
    ASSERT_EQ(runRoad(dir, kRoadSeed, "first", first, err), 0) << err;
    ASSERT_EQ(runRoad(dir, kRoadSeed, "second", second, err), 0) << err;
    ASSERT_EQ(runRoad(dir, "48", "other", other, err), 0) << err;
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
    int killingBlow = 1135;   // the wolf's killing blow, 141, over a bandit's miss
    int miss = 1284;          // a blow that missed the hero
    int bootsDrop = 1424;     // the first bandit's boots in flight under their name
    int copperHeap = 1500;    // his copper at rest
    int criticalBlow = 1860;  // the hero's critical blow on the second bandit, over the boots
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
        {program(), "--headless", "--turbo", "--level", "road", "--seed", kRoadSeed, "--frames", std::to_string(frames),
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

bool pale(int red, int green, int blue) { return red > 210 && green > 230 && blue > 245 && red < 235; }
bool missOutline(int red, int green, int blue) {
    return red < 45 && green > 40 && green < 60 && blue > 70 && blue < 90;
}

// The seeded fight at the wolf's death: the blow that kills the wolf (behind
// the first bandit) shows its damage in the bitmap font's white digits,
// risen high over the fight; under it, the bandit's blow that missed the
// hero in the same moment shows its mark, not a number.
TEST(FightRun, TheKillingBlowShowsItsNumber) {
    const Shot s = roadShot(kRoadFrames.killingBlow);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 620, 300, 760, 360, white)) << "the digits of the killing blow";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 540, 380, 820, 520, white)) << "no number under it";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 540, 380, 820, 520, pale)) << "the miss's mark under it";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 860, 470, 1030, 560, white)) << "no number on the road ahead";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 860, 470, 1030, 560, grass));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_killing_blow", s.w, s.h, s.rgba, 2));
}

// The first bandit's copper comes to rest on the road ahead of the hero,
// by the HUD's switch button, before it is drawn to him.
TEST(FightRun, TheBanditsCopperLiesInAHeap) {
    const Shot s = roadShot(kRoadFrames.copperHeap);
    ASSERT_EQ(s.w, 1280);
    auto copper = [](int red, int green, int blue) {
        return red > 180 && green > 100 && green < 180 && blue < 100 && red > green + 50;
    };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 720, 620, 765, 648, copper)) << "the heap";
    // Nothing copper-coloured around the hero, behind him or on the far road.
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 480, 700, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 300, 480, 540, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 780, 480, 1020, 600, copper));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_copper_heaps", s.w, s.h, s.rgba, 2));
}

// The blow that killed the first bandit (132) rises over the hero; the
// boots it knocked loose fly out with their name under them, in their
// quality's colour.
TEST(FightRun, TheBootsDropShowsItsName) {
    const Shot s = roadShot(kRoadFrames.bootsDrop);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 630, 445, 740, 495, white)) << "the digits of the killing blow";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 725, 535, 800, 558, nameBlue)) << "the good's name";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 535, 715, 558, nameBlue)) << "the name stands only under the good";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_drop_label", s.w, s.h, s.rgba, 2));
}

// A blow misses the hero: its mark, large and pale, over him, and no white
// number.
TEST(FightRun, AMissShowsItsMark) {
    const Shot s = roadShot(kRoadFrames.miss);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 500, 380, 780, 470, pale)) << "the mark's letters";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 500, 380, 780, 470, missOutline)) << "the mark's outline";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 450, 370, 850, 560, white)) << "a miss shows no number";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_miss", s.w, s.h, s.rgba, 2));
}

// The hero's critical blow on the second bandit: its number, red, under the
// crit word over them. The first bandit's boots on the ground at the
// bandit's feet keep the glow every piece of equipment has there, under
// their name; the hero himself does not glow.
TEST(FightRun, ACriticalBlowAndTheGlowingBootsOnTheGround) {
    const Shot s = roadShot(kRoadFrames.criticalBlow);
    ASSERT_EQ(s.w, 1280);
    auto red = [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; };
    auto glow = [](int r, int g, int b) { return g > 180 && b > 180 && r < 150; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 580, 440, 780, 505, red)) << "the crit's red digits";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 425, 790, 515, white)) << "a crit's number is not white";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 670, 640, 750, 668, nameBlue)) << "the boots' name";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 670, 595, 740, 632, glow)) << "the glow of the boots";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 480, 660, 600, glow)) << "the hero does not glow";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_critical_drop", s.w, s.h, s.rgba, 2));
}

}  // namespace fightrun
