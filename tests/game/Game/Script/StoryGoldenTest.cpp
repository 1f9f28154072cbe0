// What the road's story shows over the game, drawn by the gallery on the
// demo data, against golden images; probe pixels say what each must show.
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
    // The pixel at (x, y), design points from the top left.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    bool is(int x, int y, int r, int g, int b, int tolerance = 3) const {
        const uint8_t* p = at(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
};

// The gallery's plain backdrop under the story.
constexpr int kBackR = 96, kBackG = 128, kBackB = 160;

Shot draw(testsupport::TempDir& dir, const std::string& state) {
    Shot shot;
    const std::string out = dir / (state + ".png");
    testsupport::ProgramRun run =
        testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--story", state, "--out", out});
    EXPECT_EQ(run.status, 0) << state << ": " << run.err;
    EXPECT_TRUE(testsupport::readPNG(out, shot.w, shot.h, shot.rgba)) << state;
    return shot;
}

// Every state against its golden, then what tells them apart: the portrait
// line's bust (mirrored on the other side) and frame, the text-only line's
// mark without either, the story text's white letters mid-screen.
TEST(StoryGolden, DialogueLinesAndStoryText) {
    testsupport::TempDir dir;
    std::map<std::string, Shot> shots;
    for (const char* state : {"portrait", "text-only", "story-text", "skip"}) {
        Shot& s = shots[state] = draw(dir, state);
        ASSERT_EQ(s.w, 1280) << state;
        ASSERT_EQ(s.h, 720) << state;
        EXPECT_TRUE(testsupport::matchesGolden(std::string("story/") + state, s.w, s.h, s.rgba, 2)) << state;
    }
    const Shot &portrait = shots["portrait"], &plain = shots["text-only"], &story = shots["story-text"];

    // The bandit's face: his 200-point bust stands on element 2 (1000, 380,
    // 240 x 320) as the box places the other side, centred at x 980, the
    // face 32 points above the element's middle; skin is redder than blue.
    const uint8_t* face = portrait.at(980, 508);
    EXPECT_GT(face[0], face[2] + 40) << "a portrait on the other side";
    EXPECT_TRUE(plain.is(980, 508, kBackR, kBackG, kBackB)) << "no portrait with a text-only line";
    // The hero's side stays empty on the bandit's line.
    EXPECT_TRUE(portrait.is(60, 400, kBackR, kBackG, kBackB));
    // The frame (element 3) under the portrait line only; the text-only
    // mark (element 7) with the text-only line only.
    EXPECT_FALSE(portrait.is(60, 690, kBackR, kBackG, kBackB)) << "the frame";
    EXPECT_TRUE(plain.is(60, 690, kBackR, kBackG, kBackB)) << "no frame";
    // The mark's plate is green (its ▶ in the middle); under the portrait
    // line the dark frame.
    auto green = [](const uint8_t* p) { return p[1] > p[0] + 40; };
    EXPECT_TRUE(green(plain.at(1130, 672))) << "the mark";
    EXPECT_FALSE(green(portrait.at(1130, 672))) << "no mark";

    // The story text: white letters across the middle of the screen at
    // full opacity, nothing else drawn.
    int white = 0;
    for (int x = 200; x < 1080; ++x)
        for (int y = 340; y < 380; ++y)
            if (story.is(x, y, 255, 255, 255, 20)) ++white;
    EXPECT_GT(white, 100) << "the text is fully shown";
    EXPECT_TRUE(story.is(640, 100, kBackR, kBackG, kBackB));
    EXPECT_TRUE(story.is(640, 650, kBackR, kBackG, kBackB));

    // The skip button is element 12 of form 61 (1120, 24, 140 x 64).
    EXPECT_FALSE(shots["skip"].is(1190, 56, kBackR, kBackG, kBackB)) << "the skip button";
    EXPECT_TRUE(shots["skip"].is(640, 360, kBackR, kBackG, kBackB));
}

// The road's first tutorial step lights (20, 460, 240 x 240) and darkens the
// rest with black at alpha 175, through the inverted stencil mask.
TEST(StoryGolden, TheTutorialMaskDarkensAllButTheStep) {
    testsupport::TempDir dir;
    Shot s = draw(dir, "teach");
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 720);
    EXPECT_TRUE(testsupport::matchesGolden("story/teach_mask", s.w, s.h, s.rgba, 2));
    auto dark = [](int c) { return c * (255 - 175) / 255; };
    // Inside the hole, near its corners and centre: the backdrop untouched.
    for (auto [x, y] : {std::pair{30, 470}, {250, 470}, {30, 690}, {250, 690}, {140, 580}})
        EXPECT_TRUE(s.is(x, y, kBackR, kBackG, kBackB)) << x << "," << y;
    // Just outside it and far away: darkened.
    for (auto [x, y] : {std::pair{10, 580}, {270, 580}, {140, 450}, {1200, 100}, {700, 700}})
        EXPECT_TRUE(s.is(x, y, dark(kBackR), dark(kBackG), dark(kBackB))) << x << "," << y;
}

TEST(StoryGolden, AnUnknownStateIsAMisuse) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-gallery"), "--story", "credits", "--out", dir / "x.png"});
    EXPECT_EQ(run.status, 2);
}

}  // namespace
