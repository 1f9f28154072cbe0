// vantor2-layercheck [--rules FILE] [ROOT]: checks every include under the
// layer folders of ROOT (default ".") against the rules (default
// ROOT/cmake/layers.txt). Exit status 1 when any include breaks them.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/common/CommandLine.h"
#include "tools/layercheck/LayerCheck.h"

namespace {

const char kProgram[] = "vantor2-layercheck";
const char kUsage[] =
    "usage: vantor2-layercheck [--rules FILE] [ROOT]\n"
    "Checks every include under the layer folders of ROOT (default .) against the\n"
    "layer rules of FILE (default ROOT/cmake/layers.txt); exit status 1 when an\n"
    "include breaks them.\n"
    "  -h, --help  this text\n";

}  // namespace

// Exit statuses stay distinct: 1 is kept for a finished check that found problems, while a run
// that could not check returns 2, so a calling script can tell the two apart.
int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, kProgram, kUsage, {"--rules"});
    // A negative exitCode means carry on; 0 is already a final status, hence >= 0.
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() > 1) return tw::tools::misuse(kProgram, "one source root only");
    const std::string root = line.args.empty() ? std::string(".") : line.args[0];
    std::string rulesFile = line.values.count("--rules") ? line.values["--rules"] : std::string();
    // An empty --rules value takes the same default as a missing one.
    if (rulesFile.empty()) rulesFile = root + "/cmake/layers.txt";
    std::ifstream in(rulesFile);
    if (!in) {
        std::fprintf(stderr, "vantor2-layercheck: cannot read %s\n", rulesFile.c_str());
        return 2;
    }
    std::ostringstream text;
    // Streaming an empty file sets failbit on text, yet str() still gives an empty string, so
    // parseRules decides that case.
    text << in.rdbuf();
    layercheck::Rules rules;
    std::string error;
    if (!layercheck::parseRules(text.str(), rules, error)) {
        std::fprintf(stderr, "%s: %s\n", rulesFile.c_str(), error.c_str());
        return 2;
    }
    layercheck::Tree tree = layercheck::loadTree(root, rules);
    // Without this stop a mistyped ROOT would yield no problems and exit 0, as if the layering had
    // been checked.
    if (tree.empty()) {
        std::fprintf(stderr, "vantor2-layercheck: no sources under the layer folders of %s\n", root.c_str());
        return 2;
    }
    std::vector<std::string> problems = layercheck::check(tree, rules);
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("layering: %zu files, %zu problem%s\n", tree.size(), problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
