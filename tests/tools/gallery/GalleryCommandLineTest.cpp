// vantor2-gallery as a person meets it: --help lists every subject, wrong
// use always ends with status 2 and a hint, a missing data folder or bar
// image is named, and the loaders' log lines stay away without --verbose.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "tools/gallery/Subjects.h"

namespace {

testsupport::ProgramRun gallery(std::vector<std::string> args) {
    args.insert(args.begin(), testsupport::builtProgram("vantor2-gallery"));
    return testsupport::runProgram(args);
}

using testsupport::contains;

TEST(GalleryCommandLine, HelpListsEverySubject) {
    for (const char* flag : {"--help", "-h"}) {
        const testsupport::ProgramRun run = gallery({flag});
        EXPECT_EQ(run.status, 0) << flag;
        EXPECT_EQ(run.err, "") << flag;
        for (const auto& subject : tw::gallery::screenSubjects())
            EXPECT_TRUE(contains(run.out, "      " + subject.name + " ")) << subject.name << " in\n" << run.out;
        for (const char* other : {"--anim", "--map", "--form", "--out", "--data", "--keep-save", "--first-frame",
                                  "--verbose"})
            EXPECT_TRUE(contains(run.out, other)) << other;
    }
}

TEST(GalleryCommandLine, WrongUseEndsWithStatusTwo) {
    testsupport::TempDir dir;
    const std::string out = dir / "x.png";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--out", out}, "no subject given"},
        {{"--screen", "box_timed"}, "no --out file given"},
        {{"--screen", "no_such_screen", "--out", out}, "no screen named no_such_screen"},
        {{"--screen", "box_timed", "--form", "6", "--out", out}, "one subject at a time"},
        {{"--screen", "box_timed", "--frames", "3", "--out", out}, "--frames goes with --anim"},
        {{"--anim", "0:1", "--keep-save", dir / "saves", "--out", out}, "--keep-save goes with --screen"},
        {{"--box", "0", "--out", out}, "unknown option --box"},
        {{"--screen"}, "--screen needs a value"},
        {{"--screen", "box_timed", "--out", out, "stray"}, "unexpected argument stray"},
        {{"--anim", "3", "--out", out}, "--anim takes ID:ACTION"},
        {{"--anim", "0:1", "--frames", "11", "--out", out}, "--frames takes 1 to 10"},
        {{"--map", "two", "--out", out}, "--map takes a scene number"},
        {{"--form", "90", "--percent", "150", "--out", out}, "--percent takes 0 to 100"},
        {{"--screen", "box_timed", "--first-frame"}, "--first-frame goes with a front-end --screen"},
        {{"--anim", "0:1", "--first-frame"}, "--first-frame goes with a front-end --screen"},
        {{"--screen", "main_menu", "--first-frame", "--out", out}, "--first-frame draws no --out"},
    };
    for (const auto& c : cases) {
        const testsupport::ProgramRun run = gallery(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(contains(run.err, std::string("vantor2-gallery: ") + c.message + "\nTry 'vantor2-gallery --help'."))
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

TEST(GalleryCommandLine, MissingDataIsNamed) {
    testsupport::TempDir dir;
    const std::string out = dir / "x.png";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--screen", "box_timed", "--data", dir / "nowhere", "--out", out}, "no data folder " + (dir / "nowhere")},
        {{"--form", "90", "--bar-image", "nope.png", "--out", out}, "no bar image \"nope.png\" under the data folder"},
        // Named on purpose, the image must be there even for a form without bars.
        {{"--form", "6", "--bar-image", "nope.png", "--out", out}, "no bar image \"nope.png\""},
    };
    for (const auto& c : cases) {
        const testsupport::ProgramRun run = gallery(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

// A front-end screen's first frame is the first one drawn after its start:
// the frame that enters its scene (two after a first scene is run: the
// first tick passes no time), or the next one after a tap opens it over
// the menu. Counted in frames, as a timing would hide 50 frames in it.
TEST(GalleryCommandLine, FirstFrameIsTheFirstDrawnAfterTheStart) {
    const struct {
        const char* screen;
        const char* frames;
    } cases[] = {
        {"main_menu", "2 frames"},    // the state run first
        {"hero_select", "1 frame"},   // the menu's start: a scene replaced
        {"options", "1 frame"},       // a box over the menu
        {"help", "1 frame"},          // its opening's last step: the options' help
    };
    for (const auto& c : cases) {
        const testsupport::ProgramRun run = gallery({"--screen", c.screen, "--first-frame"});
        ASSERT_EQ(run.status, 0) << c.screen << ": " << run.err;
        const std::string line = std::string(c.screen) + ": first frame " + c.frames + " after its start, made in ";
        EXPECT_EQ(run.out.rfind(line, 0), 0u) << run.out;
        EXPECT_TRUE(contains(run.out, " ms, drawn and finished in ")) << run.out;
    }
}

// The loaders log every file they read on standard output.
TEST(GalleryCommandLine, LogLinesOnlyWithVerbose) {
    testsupport::TempDir dir;
    testsupport::ProgramRun run = gallery({"--screen", "box_timed", "--out", dir / "quiet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    run = gallery({"--screen", "box_timed", "--out", dir / "loud.png", "--verbose"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "FormID")) << run.out;
    EXPECT_EQ(testsupport::readFile(dir / "quiet.png"), testsupport::readFile(dir / "loud.png"));
}

}  // namespace
