// The gallery draws a front-end screen as the program does: each screen
// drawn by `vantor2-gallery --screen NAME` and by the real program reaching
// it by input on the same frame of its scene, compared pixel by pixel. The
// program starts on the save the gallery's screen started from
// (`--keep-save`, then `--save-dir`): a new installation's, or one the
// subject prepared (used, damaged and locked slots).
// The main menu's motes are random between runs (the program has drawn its
// logo with the generator first); their band at the bottom of the screen is
// left out, except where the menu's buttons cover it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Programs.h"

namespace {

namespace fs = std::filesystem;

// The program's frame that matches the gallery's entry of the main menu
// (the trace names state 5 at it), at the --turbo pace with --seed 7. The
// gallery's frame counts are kOpenAfter = 20 and kDrawAfter = 30
// (tools/gallery/FrontendSubjects.cpp). A tap (touch and release) or a key
// acts before its frame is updated, so the frame it is drawn on is the
// gallery's last of kDrawAfter when it is shot kDrawAfter - 1 frames later.
constexpr int kMenu = 181;
constexpr int kOpen = 20, kDraw = 30;
// The start-up screen (state 6 at frame 0) is entered on frame 2.
constexpr int kPreload = 2;
constexpr int kHeroSelect = kMenu + kOpen;  // start tapped: entered on the next frame
constexpr int kSlots = kMenu + kOpen;       // the same, with a saved game

struct ScreenCase {
    const char* name;
    std::vector<std::string> script;  // the program's input, then "F shot NAME"
    int shotFrame;
    bool motes;  // over the main menu
    bool suitFigure = false;  // the suit display's first figure
    std::vector<std::string> options = {};  // the program's, beyond the common ones
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what; }

std::vector<ScreenCase> cases() {
    const std::string start = "tap 640 440";
    return {
        // The start-up screen: the gallery's 40 and 160 frames after its entry.
        {"preload_logo", {}, kPreload + 40, false},
        {"preload_status", {}, kPreload + 160, false},
        {"main_menu", {}, kMenu + kDraw, true},
        {"options", {at(kMenu + kOpen, "tap 640 532")}, kMenu + kOpen + kDraw - 1, true},
        {"about", {at(kMenu + kOpen, "tap 640 612")}, kMenu + kOpen + kDraw - 1, true},
        {"help",
         {at(kMenu + kOpen, "tap 640 532"), at(kMenu + 2 * kOpen, "tap 870 558")},
         kMenu + 2 * kOpen + kDraw - 1,
         true},
        // The back key acts a frame after a tap would (its event is handled
        // on the frame after it is sent).
        {"quit_box", {at(kMenu + kOpen + 1, "key escape")}, kMenu + kOpen + kDraw, true},
        {"hero_select", {at(kMenu + kOpen, start)}, kHeroSelect + kDraw - 1, false},
        {"suit_display",
         {at(kMenu + kOpen, start), at(kHeroSelect + kOpen, "tap 1100 188"), at(kHeroSelect + 2 * kOpen, "tap 270 592")},
         kHeroSelect + 2 * kOpen + kDraw - 1,
         false, true},
        // No saved game: the hero selection's back leads to the empty slots.
        {"save_slots_empty",
         {at(kMenu + kOpen, start), at(kHeroSelect + kOpen, "tap 80 680")},
         kHeroSelect + kOpen + kDraw - 1,
         false},
        // The third hero is not open yet: start says so.
        {"hero_closed",
         {at(kMenu + kOpen, start), at(kHeroSelect + kOpen, "tap 1100 428"),
          at(kHeroSelect + 2 * kOpen, "tap 1140 596")},
         kHeroSelect + 2 * kOpen + kDraw - 1,
         false},
        // A saved game: start leads to the slots.
        {"save_slots_used", {at(kMenu + kOpen, start)}, kSlots + kDraw - 1, false},
        // The second slot's lock, its question's OK, the store approving.
        {"save_slots_unlocking",
         {at(kMenu + kOpen, start), at(kSlots + kOpen, "tap 640 320"), at(kSlots + 2 * kOpen, "tap 572 413")},
         kSlots + 2 * kOpen + kDraw - 1,
         false,
         false,
         {"--store", "approve"}},
    };
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Left out: the motes' band, but not the about button over it.
bool masked(int x, int y) { return y >= 540 && !(x >= 530 && x < 750 && y >= 592 && y < 634); }
// Left out: the suit figure's place. Its pieces' running light sweeps by
// the director's frame count, which the gallery's process does not share
// with the program's start-up; FrontendGolden.TheSuitDisplaysFigure looks
// for the figure itself.
bool inSuitFigure(int x, int y) { return x >= 380 && x < 460 && y >= 290 && y < 400; }

struct Difference {
    int count = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // their bounds
};

// Pixels whose colour channels differ by more than `tolerance`, outside
// the mask (the program's alpha is what its blending left: not compared).
Difference differing(const Picture& a, const Picture& b, bool motes, bool suitFigure, int tolerance) {
    Difference d;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (motes && masked(x, y)) continue;
            if (suitFigure && inSuitFigure(x, y)) continue;
            const size_t i = (size_t(y) * size_t(a.w) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                    ++d.count;
                    d.left = std::min(d.left, x), d.right = std::max(d.right, x);
                    d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
                    break;
                }
        }
    return d;
}

class GalleryMatchesProgram : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(GalleryMatchesProgram, DrawsTheScreenAsTheProgramDoes) {
    const ScreenCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string vantor = testsupport::builtProgram("vantor2");
    const std::string data = (fs::path(vantor).parent_path().parent_path() / "data").string();

    const std::string galleryShot = dir / "gallery.png";
    const std::string saves = dir / "saves", shots = dir / "shots";
    testsupport::ProgramRun gallery =
        testsupport::runProgram({testsupport::builtProgram("vantor2-gallery"), "--screen", c.name, "--data", data,
                                 "--out", galleryShot, "--keep-save", saves});
    ASSERT_EQ(gallery.status, 0) << gallery.err;
    ASSERT_TRUE(fs::is_regular_file(saves + "/archives.bin")) << "the gallery kept no save";

    const std::string script = dir / "input.txt";
    {
        std::ofstream out(script);
        for (const std::string& line : c.script) out << line << "\n";
        out << c.shotFrame << " shot " << c.name << "\n";
    }
    fs::create_directories(shots);
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    std::vector<std::string> command = {vantor, "--headless", "--turbo", "--seed", "7", "--draw-shots-only",
                                        "--data", data, "--save-dir", saves, "--input-script", script,
                                        "--shots", shots, "--frames", std::to_string(c.shotFrame + 1)};
    command.insert(command.end(), c.options.begin(), c.options.end());
    testsupport::ProgramRun program = testsupport::runProgram(command, {}, guard);
    ASSERT_EQ(program.status, 0) << program.err;

    Picture a, b;
    ASSERT_TRUE(testsupport::readPNG(galleryShot, a.w, a.h, a.rgba));
    ASSERT_TRUE(testsupport::readPNG(shots + "/" + c.name + ".png", b.w, b.h, b.rgba)) << program.out;
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    // The program draws into a 16-bit colour buffer: a small tolerance.
    const Difference off = differing(a, b, c.motes, c.suitFigure, 12);
    if (off.count > 0) {
        testsupport::writePNG(std::string("gallery-vs-program-") + c.name + "-gallery.png", a.w, a.h, a.rgba);
        testsupport::writePNG(std::string("gallery-vs-program-") + c.name + "-program.png", b.w, b.h, b.rgba);
    }
    EXPECT_EQ(off.count, 0) << "pixels differ within x " << off.left << ".." << off.right << ", y " << off.top << ".."
                            << off.bottom << "; both pictures written as gallery-vs-program-" << c.name << "-*.png";
}

INSTANTIATE_TEST_SUITE_P(Frontend, GalleryMatchesProgram, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) { return testsupport::paramName(i.param.name); });

}  // namespace
