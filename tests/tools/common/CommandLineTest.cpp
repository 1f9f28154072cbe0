// Every program of the project answers as the command-line conventions say:
// --help prints the usage on standard output, ends well and writes nothing;
// an unknown option exits 2 with where to read more; a missing input is
// named. Each runs in an empty folder, which must stay empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

struct Tool {
    const char* name;
    // Run without arguments, the status and a part of what it says on
    // standard error; no arguments at all are skipped for the game (it would
    // start).
    bool runBare;
    int bareStatus;
    const char* bareMessage;
    // Built only by the normal (not the libFuzzer) build.
    bool normalBuildOnly = false;
};

const Tool kTools[] = {
    {"vantor2", false, 0, ""},
    {"vantor2-resdb", true, 2, "vantor2-resdb: no command given"},
    {"vantor2-fuzzseeds", true, 2, "vantor2-fuzzseeds: no folder given"},
    {"vantor2-datagen", true, 2, "vantor2-datagen: expected SOURCE and OUTPUT"},
    {"vantor2-datacheck", true, 2, "vantor2-datacheck: no folder given"},
    {"vantor2-demoart", true, 2, "vantor2-demoart: no output folder given"},
    {"vantor2-fpsimages", true, 2, "vantor2-fpsimages: no output file given"},
    {"vantor2-layercheck", true, 2, "vantor2-layercheck: cannot read ./cmake/layers.txt"},
    {"vantor2-fuzzreplay", true, 2, "vantor2-fuzzreplay: no target given", true},
    {"vantor2-gallery", true, 2, "vantor2-gallery: "},
};


TEST(CommandLine, EveryProgramTakesHelpAndRefusesMisuseWritingNothing) {
    const fs::path bin = fs::path(testsupport::builtProgram("vantor2")).parent_path();
    std::set<std::string> known;
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        known.insert(tool.name);
        const std::string program = (bin / tool.name).string();
        if (!fs::exists(program)) {
            EXPECT_TRUE(tool.normalBuildOnly) << program << " is not built";
            continue;
        }
        testsupport::TempDir cwd;
        const testsupport::RunOptions inCwd{cwd.path(), 600};
        for (const char* help : {"--help", "-h"}) {
            testsupport::ProgramRun r = testsupport::runProgram({program, help}, {}, inCwd);
            EXPECT_EQ(r.status, 0) << help << "\n" << r.err;
            EXPECT_TRUE(testsupport::contains(r.out, std::string("usage: ") + tool.name)) << help << "\n" << r.out;
            EXPECT_EQ(r.err, "") << help;
        }
        testsupport::ProgramRun wrong = testsupport::runProgram({program, "--no-such-option"}, {}, inCwd);
        EXPECT_EQ(wrong.status, 2) << wrong.err;
        EXPECT_TRUE(testsupport::contains(wrong.err, std::string(tool.name) + ": ")) << wrong.err;
        EXPECT_TRUE(testsupport::contains(wrong.err, std::string("Try '") + tool.name + " --help'.")) << wrong.err;
        EXPECT_EQ(wrong.out, "");
        if (tool.runBare) {
            testsupport::ProgramRun bare = testsupport::runProgram({program}, {}, inCwd);
            EXPECT_EQ(bare.status, tool.bareStatus) << bare.err;
            EXPECT_TRUE(testsupport::contains(bare.err, tool.bareMessage)) << bare.err;
        }
        std::string left;
        for (const auto& e : fs::recursive_directory_iterator(cwd.path())) left += " " + e.path().string();
        EXPECT_EQ(left, "") << "written into the current folder";
    }

    // A new program gets its row here.
    for (const auto& e : fs::directory_iterator(bin)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("test_", 0) == 0 || name.rfind("bench_", 0) == 0 || name.rfind("fuzz_", 0) == 0) continue;
        if (!e.is_regular_file() || ::access(e.path().c_str(), X_OK) != 0) continue;
        EXPECT_TRUE(known.count(name)) << name << " has no row in the table of programs";
    }
}

}  // namespace
