// vantor2-fuzzreplay TARGET PATH...: runs each file (a folder: each file in
// it) once through a fuzz target's entry point, without libFuzzer. The normal
// build compiles every target into this one program, so a change that breaks
// a target shows up there, and its tests replay the seeds and reproducers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/RegularFile.h"
#include "tools/common/CommandLine.h"

using Entry = int (*)(const uint8_t*, size_t);

// Each target's source is compiled with its entry point renamed to
// fuzz_entry_<target>; FuzzEntries.inc lists the targets.
#define FUZZ_ENTRY(name) extern "C" int fuzz_entry_##name(const uint8_t*, size_t);
#include "FuzzEntries.inc"
#undef FUZZ_ENTRY

namespace {

struct Target {
    const char* name;
    Entry entry;
};

const Target kTargets[] = {
#define FUZZ_ENTRY(name) {#name, fuzz_entry_##name},
#include "FuzzEntries.inc"
#undef FUZZ_ENTRY
};

bool inputsOf(const std::filesystem::path& path, std::vector<std::filesystem::path>& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(path, ec))
            if (e.is_regular_file()) files.push_back(e.path());
        if (ec) return false;
        std::sort(files.begin(), files.end());
        out.insert(out.end(), files.begin(), files.end());
        return true;
    }
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    out.push_back(path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string usage =
        "usage: vantor2-fuzzreplay TARGET PATH...\n"
        "Runs each file (a folder: each file in it) once through the fuzz target's\n"
        "entry point, without libFuzzer.\n"
        "  -h, --help  this text\n"
        "targets:";
    for (const auto& t : kTargets) usage += std::string(" ") + t.name;
    usage += "\n";
    const char* program = "vantor2-fuzzreplay";
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, program, usage.c_str());
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.empty()) return tw::tools::misuse(program, "no target given");
    const Target* target = nullptr;
    for (const auto& t : kTargets)
        if (line.args[0] == t.name) target = &t;
    if (!target) return tw::tools::misuse(program, "unknown target \"" + line.args[0] + "\"");
    if (line.args.size() < 2) return tw::tools::misuse(program, "no input given for " + line.args[0]);
    std::vector<std::filesystem::path> inputs;
    for (size_t i = 1; i < line.args.size(); ++i) {
        if (!inputsOf(line.args[i], inputs)) {
            std::fprintf(stderr, "%s: %s: not a file or folder\n", program, line.args[i].c_str());
            return 1;
        }
    }
    for (const auto& path : inputs) {
        std::string bytes, error;
        if (!engine::RegularFile::read(path.string(), bytes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // A buffer of exactly the input's size, as libFuzzer passes it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        std::fprintf(stderr, "%s %s\n", target->name, path.c_str());
        target->entry(copy.get(), bytes.size());
    }
    std::fprintf(stderr, "%s: %zu inputs\n", target->name, inputs.size());
    return 0;
}
