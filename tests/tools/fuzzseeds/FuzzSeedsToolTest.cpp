#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/Base/TestSupport.h"
#include "tests/tools/ToolProcess.h"

namespace fs = std::filesystem;

namespace {

using tw::test::ProcessResult;
using tw::test::runProgram;

std::string tool() { return tw::test::toolPath("vantor2-fuzzseeds"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FuzzSeedsTool, WritesTheCorporaIntoTheNamedFolder) {
    tw::test::TempDir dir;
    ProcessResult r = runProgram({tool(), dir.file("seeds")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* target : {"gamedata_tables", "questvar", "string_table", "resource_tables", "aidata",
                               "script_data", "ani_record", "map_data"}) {
        EXPECT_TRUE(fs::is_regular_file(dir.file(std::string("seeds/") + target + "/seed-0"))) << target;
        EXPECT_GT(fs::file_size(dir.file(std::string("seeds/") + target + "/seed-0")), 0u) << target;
    }
}

TEST(FuzzSeedsTool, OptionsAreNeverTakenForTheFolder) {
    tw::test::TempDir dir;
    ProcessResult help = runProgram({tool(), "--help"}, {}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: vantor2-fuzzseeds FOLDER")) << help.out;

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frob"}, "unknown option --frob"},
        {{}, "no folder given"},
        {{"a", "b"}, "one folder only"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> argv = {tool()};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessResult r = runProgram(argv, {}, dir.path());
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_TRUE(contains(r.err, "vantor2-fuzzseeds: " + message)) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));  // no folder named after an option

    ProcessResult dashes = runProgram({tool(), "--", "-odd"}, {}, dir.path());
    EXPECT_EQ(dashes.status, 0) << dashes.err;
    EXPECT_TRUE(fs::is_directory(dir.file("-odd/questvar")));
}

TEST(FuzzSeedsTool, AnUnwritableTargetIsReportedNotThrown) {
    tw::test::TempDir dir;
    std::ofstream(dir.file("file")) << "x";
    for (const std::string& target : {dir.file("file"), dir.file("file/below")}) {
        ProcessResult r = runProgram({tool(), target});
        EXPECT_EQ(r.status, 1) << target;  // an uncaught exception would end in a signal
        EXPECT_TRUE(contains(r.err, "vantor2-fuzzseeds: " + target + ": ")) << r.err;
    }
}

}  // namespace
