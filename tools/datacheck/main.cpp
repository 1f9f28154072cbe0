// vantor2-datacheck: loads a built data set with the game's own loaders and
// reports every violation of what the loaders and the code rely on.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datacheck/DataCheck.h"

namespace {

const char kUsage[] =
    "usage: vantor2-datacheck [--keys FILE] [--verbose] DIR\n"
    "Checks the data set under the resource root DIR (encode.bin and the loose\n"
    "files): every problem is printed as FILE: RECORD FIELD: WHAT, and the exit\n"
    "status is 1 when there is any. Keys come from FILE, else DIR/vantor2.keys.\n"
    "--verbose keeps the loaders' log lines.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string keyFile, root;
    bool verbose = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == "--keys" && i + 1 < args.size()) {
            keyFile = args[++i];
        } else if (args[i] == "--verbose") {
            verbose = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "vantor2-datacheck: unknown option %s\n%s", args[i].c_str(), kUsage);
            return 2;
        } else if (root.empty()) {
            root = args[i];
        } else {
            std::fprintf(stderr, "vantor2-datacheck: one folder only\n%s", kUsage);
            return 2;
        }
    }
    if (root.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    tw::datacheck::DataSet set;
    std::string error;
    if (!tw::datacheck::loadDataSet(root, keyFile, set, error)) {
        std::fprintf(stderr, "vantor2-datacheck: %s\n", error.c_str());
        return 1;
    }
    // The loaders log every file they read; the report is what matters here.
    std::vector<tw::datacheck::Problem> problems = verbose ? tw::datacheck::check(set) : tw::datacheck::checkQuietly(set);
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "vantor2-datacheck: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                     root.c_str());
        return 1;
    }
    std::printf("vantor2-datacheck: %s: %zu files, no problems\n", root.c_str(), set.files.size());
    return 0;
}
