/*
 * Runs the built seed tool as a separate program and checks its files, exit status and messages.
 * The cases tell three outcomes apart: 0 for success, 2 for a wrong command line and 1 for a
 * target that cannot be written. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ProgramRun;
using testsupport::runProgram;

std::string tool() { return testsupport::builtProgram("vantor2-fuzzseeds"); }

// The tool run from inside folder (coreutils' env changes the directory).
ProgramRun runIn(const std::string& folder, const std::vector<std::string>& args) {
    // Relative folder names then land in the given folder, so a stray one shows up there.
    std::vector<std::string> argv = {"env", "-C", folder, tool()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

using testsupport::contains;

TEST(FuzzSeedsTool, WritesTheCorporaIntoTheNamedFolder) {
    testsupport::TempDir dir;
    ProgramRun r = runProgram({tool(), dir / "seeds"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* target : {"gamedata_tables", "questvar", "string_table", "resource_tables", "aidata",
                               "script_data", "ani_record", "map_data"}) {
        const std::string seed = dir / (std::string("seeds/") + target + "/seed-0");
        EXPECT_TRUE(fs::is_regular_file(seed)) << target;
        // An empty seed file would pass the check above.
        EXPECT_GT(fs::file_size(seed), 0u) << target;
    }
}

TEST(FuzzSeedsTool, OptionsAreNeverTakenForTheFolder) {
    testsupport::TempDir dir;
    ProgramRun help = runIn(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: vantor2-fuzzseeds FOLDER")) << help.out;

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frob"}, "unknown option --frob"},
        {{}, "no folder given"},
        {{"a", "b", "c"}, "two folders at most"},
    };
    for (const auto& [args, message] : cases) {
        ProgramRun r = runIn(dir.path(), args);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_TRUE(contains(r.err, "vantor2-fuzzseeds: " + message + "\nTry 'vantor2-fuzzseeds --help'."))
            << r.err;
    }
    // Covers the help run and all the refused command lines at once, so it has to come before the
    // next run, which does create a folder.
    EXPECT_TRUE(fs::is_empty(dir.path()));  // no folder named after an option

    // After a bare -- even a name with a leading dash is a folder.
    ProgramRun dashes = runIn(dir.path(), {"--", "-odd"});
    EXPECT_EQ(dashes.status, 0) << dashes.err;
    EXPECT_TRUE(fs::is_directory(dir / "-odd/questvar"));
}

TEST(FuzzSeedsTool, AnUnwritableTargetIsReportedNotThrown) {
    testsupport::TempDir dir;
    const std::string file = dir.write("file", "x");
    // Neither an existing file nor a path below one can become a folder, and unlike missing
    // permissions this also holds when the tests run as root.
    for (const std::string& target : {file, file + "/below"}) {
        ProgramRun r = runProgram({tool(), target});
        EXPECT_EQ(r.status, 1) << target;  // an uncaught exception would end in a signal
        EXPECT_TRUE(contains(r.err, "vantor2-fuzzseeds: " + target + ": ")) << r.err;
    }
}

}  // namespace
