// The gallery's skill slot: the HUD's key-1 slot idle, cooling down and
// short of MP.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Brightness at (x, y), rows top first.
    int at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return p[0] + p[1] + p[2];
    }
};

Shot drawSlot(testsupport::TempDir& dir, const std::string& state) {
    Shot shot;
    const std::string out = dir / (state + ".png");
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--skill-slot", state, "--out", out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(testsupport::readPNG(out, shot.w, shot.h, shot.rgba)) << state;
    return shot;
}

// The slot covers (1160, 600) to (1256, 696), rows top first: a point in its
// top-left quarter, where a quarter of cooldown sweeps, and one in its
// bottom-right quarter.
constexpr int kSweptX = 1185, kSweptY = 625, kClearX = 1230, kClearY = 670;

TEST(GallerySkillSlot, IdleCoolingDownAndShortOfMp) {
    testsupport::TempDir dir;
    std::map<std::string, Shot> shots;
    for (const char* state : {"idle", "cooldown", "mp-short"}) {
        shots[state] = drawSlot(dir, state);
        const Shot& s = shots[state];
        ASSERT_EQ(s.w, 1280);
        ASSERT_EQ(s.h, 720);
        EXPECT_TRUE(testsupport::matchesGolden(std::string("fight/skill_slot_") + state, s.w, s.h, s.rgba, 2));
    }
    const Shot &idle = shots["idle"], &cooldown = shots["cooldown"], &mpShort = shots["mp-short"];
    // The whirlwind's icon fills the slot: its tile's blue, where an empty
    // slot shows the dark cell.
    const uint8_t* tile = &idle.rgba[(size_t(kClearY) * size_t(idle.w) + size_t(kClearX)) * 4];
    EXPECT_GT(tile[2], tile[0] + 60);
    // 30 of 120 frames left: only the first quarter of the sweep is dark.
    EXPECT_LT(cooldown.at(kSweptX, kSweptY), idle.at(kSweptX, kSweptY) - 20);
    EXPECT_EQ(cooldown.at(kClearX, kClearY), idle.at(kClearX, kClearY));
    // The mask darkens the whole slot.
    EXPECT_LT(mpShort.at(kSweptX, kSweptY), idle.at(kSweptX, kSweptY) - 20);
    EXPECT_LT(mpShort.at(kClearX, kClearY), idle.at(kClearX, kClearY) - 20);
}

TEST(GallerySkillSlot, AnUnknownStateIsAMisuse) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--skill-slot", "busy", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 2);
}

}  // namespace
