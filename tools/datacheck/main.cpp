// vantor2-datacheck: loads a built data set with the game's own loaders and
// reports every violation of what the loaders and the code rely on.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/datacheck/DataCheck.h"

namespace {

// The usage text and the message formats below spell the name out again, so a rename has to touch
// them too.
const char kProgram[] = "vantor2-datacheck";
const char kUsage[] =
    "usage: vantor2-datacheck [--keys FILE] [--verbose] DIR\n"
    "Checks the data set under the resource root DIR (encode.bin and the loose\n"
    "files): every problem is printed as FILE: RECORD FIELD: WHAT, and the exit\n"
    "status is 1 when there is any. Keys come from FILE, else $VANTOR_KEYS, else\n"
    "DIR/vantor2.keys ($VANTOR_DB_PASSPHRASE overrides the passphrase).\n"
    "  --verbose   keep the loaders' log lines\n"
    "  -h, --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, kProgram, kUsage, {"--keys"}, {"--verbose"});
    // A negative exit code means the run goes on; from 0 up the parser has already settled the
    // outcome.
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() != 1)
        return tw::tools::misuse(kProgram, line.args.empty() ? "no folder given" : "one folder only");
    const std::string& root = line.args[0];
    // Looked up only when the option was given; otherwise keyFile stays empty.
    std::string keyFile = line.values.count("--keys") ? line.values["--keys"] : std::string();
    bool verbose = line.has("--verbose");

    tw::datacheck::DataSet set;
    std::string error;
    // A set that cannot be loaded ends with the same status 1 as a set with problems; only the
    // message tells them apart.
    if (!tw::datacheck::loadDataSet(root, keyFile, set, error)) {
        std::fprintf(stderr, "vantor2-datacheck: %s\n", error.c_str());
        return 1;
    }
    // The loaders log every file they read; the report is what matters here.
    std::vector<tw::datacheck::Problem> problems = verbose ? tw::datacheck::check(set) : tw::datacheck::checkQuietly(set);
    // Problems and their total go to stderr, the line for a set without problems to stdout, so a
    // script can read the two apart.
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "vantor2-datacheck: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                     root.c_str());
        return 1;
    }
    std::printf("vantor2-datacheck: %s: %zu files, no problems\n", root.c_str(), set.files.size());
    return 0;
}
