/*
 * Runs the built game program as a separate process and judges it from outside, by exit status,
 * printed output and the screenshot it writes. The tests start it through run(), which puts the
 * program path in front of the options. Screenshots go into temporary folders and are read back
 * before those folders disappear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace {

std::string programPath() { return testsupport::builtProgram("vantor2"); }

// Runs the game program with `args`.
testsupport::ProgramRun run(std::vector<std::string> args) {
    args.insert(args.begin(), programPath());
    return testsupport::runProgram(args);
}

TEST(Program, HeadlessRunPrintsOneStatsLine) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << programPath();
    const testsupport::ProgramRun r = run({"--headless", "--frames", "30", "--stats"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::regex line(
        R"(stats: frames 30, mean interval [0-9]+\.[0-9]+ ms, mean busy [0-9]+\.[0-9]+ ms, draw calls [0-9]+, vertices [0-9]+\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    // Joins what stands before and after the matched line. Other output is allowed there, but a
    // second "stats:" in whatever format fails.
    std::string rest = m.prefix().str() + m.suffix().str();
    EXPECT_EQ(rest.find("stats:"), std::string::npos) << "exactly one stats line";
}

TEST(Program, ScreenshotIsAPngOfTheFrame) {
    testsupport::TempDir dir;
    const std::string file = dir / "shot.png";
    const testsupport::ProgramRun r = run({"--headless", "--frames", "3", "--screenshot", file});
    ASSERT_EQ(r.status, 0);
    const std::vector<uint8_t> bytes = testsupport::readBytes(file);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // PNG stores numbers highest byte first. After the 8-byte signature and the 8 bytes of chunk
    // length and type, the width is at 16 and the height at 20: 00 00 05 00 is 5 * 256 = 1280, and
    // 00 00 02 D0 is 2 * 256 + 208 = 720.
    auto be32 = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
}

// The empty scene is black; with the overlay the three statistics lines
// light up the bottom left corner.
TEST(Program, StatsOverlayDrawsAtTheBottomLeft) {
    auto shot = [](bool overlay) {
        testsupport::TempDir dir;
        const std::string file = dir / "overlay.png";
        std::vector<std::string> args = {"--headless", "--frames", "12", "--screenshot", file};
        if (overlay) args.push_back("--stats-overlay");
        EXPECT_EQ(run(args).status, 0);
        const std::vector<uint8_t> bytes = testsupport::readBytes(file);
        auto* image = new engine::Image();
        // Stays -1 when the picture cannot be decoded or has another width; that value fails both
        // expectations below, so a broken screenshot does not pass for a black one.
        int lit = -1;
        if (image->initWithImageData(bytes.data(), ssize_t(bytes.size())) && image->getWidth() == 1280) {
            lit = 0;
            // Rows run top to bottom: the last 80 rows, the first 200 columns.
            const unsigned char* px = image->getData();
            // Bytes per pixel follow from the data length: 3686400 / 921600 = 4. The loop tests
            // the first byte of each pixel, 200 * 80 = 16000 pixels in all.
            const int bpp = int(image->getDataLen() / (1280 * 720));
            for (int y = 720 - 80; y < 720; ++y)
                for (int x = 0; x < 200; ++x) lit += px[(size_t(y) * 1280 + size_t(x)) * size_t(bpp)] > 100;
        }
        image->release();
        return lit;
    };
    EXPECT_EQ(shot(false), 0);
    EXPECT_GT(shot(true), 500);
}

TEST(Program, BadOptionsExitWithStatus2) {
    // In turn: an unknown option, a missing value, a value that is no number, a frame count below
    // one, and a negative seed.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"--frames"}, {"--frames", "x"}, {"--frames", "0"}, {"--seed", "-1"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_EQ(run(args).status, 2);
    }
    const testsupport::ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless", "--frames", "--screenshot", "--stats", "--stats-overlay", "--data", "--save-dir", "--seed"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
