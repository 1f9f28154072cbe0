// vantor2-demoart: writes the demo's drawn animations and maps into a folder
// (the data builder calls the same functions).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/demoart/DemoArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vantor2-demoart OUTPUT_DIR\n", stderr);
        return 2;
    }
    std::map<std::string, std::string> files;
    std::string error;
    if (!tw::demoart::writeAll(files, error)) {
        std::fprintf(stderr, "vantor2-demoart: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [name, bytes] : files) {
        std::filesystem::path path = std::filesystem::path(argv[1]) / name;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "vantor2-demoart: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
