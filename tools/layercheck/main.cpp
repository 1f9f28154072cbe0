// vantor2-layercheck [--rules FILE] [ROOT]: checks every include under the
// layer folders of ROOT (default ".") against the rules (default
// ROOT/cmake/layers.txt). Exit status 1 when any include breaks them.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/layercheck/LayerCheck.h"

int main(int argc, char** argv) {
    std::string root = ".";
    std::string rulesFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rules" && i + 1 < argc) {
            rulesFile = argv[++i];
        } else if (arg == "--help" || arg == "-h" || arg.rfind("-", 0) == 0) {
            std::fprintf(stderr, "usage: vantor2-layercheck [--rules FILE] [ROOT]\n");
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else {
            root = arg;
        }
    }
    if (rulesFile.empty()) rulesFile = root + "/cmake/layers.txt";
    std::ifstream in(rulesFile);
    if (!in) {
        std::fprintf(stderr, "vantor2-layercheck: cannot read %s\n", rulesFile.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    layercheck::Rules rules;
    std::string error;
    if (!layercheck::parseRules(text.str(), rules, error)) {
        std::fprintf(stderr, "%s: %s\n", rulesFile.c_str(), error.c_str());
        return 2;
    }
    layercheck::Tree tree = layercheck::loadTree(root, rules);
    if (tree.empty()) {
        std::fprintf(stderr, "vantor2-layercheck: no sources under the layer folders of %s\n", root.c_str());
        return 2;
    }
    std::vector<std::string> problems = layercheck::check(tree, rules);
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("layering: %zu files, %zu problem%s\n", tree.size(), problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
