// vantor2-demoart: writes the demo's drawn animations and maps into a folder
// (the data builder calls the same functions).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/common/CommandLine.h"
#include "tools/demoart/DemoArt.h"

namespace {

// Builds the whole output in memory as a map from relative file name to bytes, then writes the
// entries in name order under the single folder argument. A failed build returns before that
// folder is touched; a failed write stops the run and leaves the files written before it.
const char kProgram[] = "vantor2-demoart";
const char kUsage[] =
    "usage: vantor2-demoart OUTPUT_DIR\n"
    "Writes the demo's drawn animations (ani/ani.a, ani/N.am, uires.bin), maps\n"
    "(map/map.mapm, map/N.mapmm), normalMap.png and the save slots' restore\n"
    "button huifu.png as loose files under OUTPUT_DIR (made when missing).\n"
    "  -h, --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, kProgram, kUsage);
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() != 1)
        return tw::tools::misuse(kProgram, line.args.empty() ? "no output folder given" : "one output folder only");
    std::map<std::string, std::string> files;
    std::string error;
    if (!tw::demoart::writeAll(files, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    for (const auto& [name, bytes] : files) {
        std::filesystem::path path = std::filesystem::path(line.args[0]) / name;
        std::error_code ec;
        // Names such as ani/ani.a carry a subfolder, which must exist before the stream can open
        // the file. The error code keeps this call from throwing; a folder that could not be made
        // shows up as the failed stream below.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, path.c_str());
            return 1;
        }
    }
    return 0;
}
