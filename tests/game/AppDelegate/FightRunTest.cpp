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
    int killingBlow = 843;     // the wolf's killing blow, 141
    int wolfsDrop = 870;       // its pill in flight under its name
    int copperHeaps = 1350;    // the first bandit's copper at rest
    int miss = 1766;           // an archer's arrow missed
    int criticalBlow = 2186;   // the second bandit's critical killing blow, his boots in the air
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

// The seeded fight at the wolf's death: the blow that kills the wolf shows its
// damage in the bitmap font's white digits beside the hero, set above the
// number of an earlier bite still fading over his head.
TEST(FightRun, TheKillingBlowShowsItsNumber) {
    const Shot s = roadShot(kRoadFrames.killingBlow);
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 255, 415, 350, 455, white)) << "the digits of the killing blow";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 700, 505, 780, 545, white)) << "no number on the road ahead";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 700, 505, 780, 545, grass));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_killing_blow", s.w, s.h, s.rgba, 2));
}

// The first bandit's copper flies out in two heaps that come to rest on the
// road ahead of the hero (he picks them up only when he walks over them).
TEST(FightRun, TheBanditsCopperLiesInHeaps) {
    const Shot s = roadShot(kRoadFrames.copperHeaps);
    ASSERT_EQ(s.w, 1280);
    auto copper = [](int red, int green, int blue) {
        return red > 180 && green > 100 && green < 180 && blue < 100 && red > green + 50;
    };
    // Two heaps, where they came to rest.
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 700, 568, 760, 598, copper)) << "the upper heap";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 700, 620, 752, 646, copper)) << "the lower heap";
    // Nothing copper-coloured around the hero, behind him or on the far road.
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 480, 690, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 300, 480, 480, 650, copper));
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 880, 480, 1240, 650, copper));
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_copper_heaps", s.w, s.h, s.rgba, 2));
}

// The blow that killed the wolf (141) rises, fading, over the hero, above
// the marks of the blows before it; the pill the wolf dropped flies out
// with its name under it, in its quality's colour.
TEST(FightRun, TheWolfsDropShowsItsName) {
    const Shot s = roadShot(kRoadFrames.wolfsDrop);
    ASSERT_EQ(s.w, 1280);
    auto blue = [](int red, int green, int blue) { return red < 40 && blue > 130 && blue > green + 40; };
    // White digits half faded over the grass.
    auto fading = [](int red, int green, int blue) { return red > 160 && green > 180 && blue > 150; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 285, 388, 332, 410, fading)) << "the digits of the killing blow";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 340, 388, 460, 410, fading)) << "only the one number";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 505, 585, 580, 610, blue)) << "the good's name";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 600, 585, 700, 610, blue)) << "the name stands only under the good";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_drop_label", s.w, s.h, s.rgba, 2));
}

// An archer's arrow misses the hero: its mark, large and pale, over him
// (above the number of his last blow, still rising), and no number; the
// wolf's pill still lies behind him under its name.
TEST(FightRun, AMissShowsItsMark) {
    const Shot s = roadShot(kRoadFrames.miss);
    ASSERT_EQ(s.w, 1280);
    auto pale = [](int red, int green, int blue) { return red > 210 && green > 230 && blue > 245 && red < 235; };
    auto outline = [](int red, int green, int blue) { return red < 45 && green > 40 && green < 60 && blue > 70 && blue < 90; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 520, 340, 760, 430, pale)) << "the mark's letters";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 520, 340, 760, 430, outline)) << "the mark's outline";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 560, 380, 720, 520, white)) << "a miss shows no number";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_miss", s.w, s.h, s.rgba, 2));
}

// The blow that kills the second bandit is critical: its number rises, red,
// under the crit word over the hero, above the miss mark beside it. The
// boots it knocks loose fly with their name under them and the glow every
// piece of equipment has on the ground trailing; the wolf's pill, no
// equipment, lies behind without a glow.
TEST(FightRun, ACriticalKillingBlowAndTheGlowingBootsItKnocksLoose) {
    const Shot s = roadShot(kRoadFrames.criticalBlow);
    ASSERT_EQ(s.w, 1280);
    auto red = [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; };
    auto blue = [](int r, int g, int b) { return r < 40 && b > 130 && b > g + 40; };
    auto glow = [](int r, int g, int b) { return g > 180 && b > 180 && r < 150; };
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 640, 415, 735, 460, red)) << "the crit's red digits";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 640, 415, 735, 460, white)) << "a crit's number is not white";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 750, 462, 812, 484, blue)) << "the boots' name";
    EXPECT_TRUE(anyPixel(s.rgba, s.w, 760, 484, 800, 530, glow)) << "the glow under the boots";
    EXPECT_FALSE(anyPixel(s.rgba, s.w, 240, 600, 320, 670, glow)) << "the pill does not glow";
    EXPECT_TRUE(testsupport::matchesGolden("fight/road_critical_drop", s.w, s.h, s.rgba, 2));
}

}  // namespace fightrun
