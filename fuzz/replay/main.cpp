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
    const Target* target = nullptr;
    if (argc >= 2)
        for (const auto& t : kTargets)
            if (std::strcmp(t.name, argv[1]) == 0) target = &t;
    if (!target || argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET PATH...\ntargets:", argv[0]);
        for (const auto& t : kTargets) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        if (!inputsOf(argv[i], inputs)) {
            std::fprintf(stderr, "%s: not a file or folder\n", argv[i]);
            return 1;
        }
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
            return 1;
        }
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A buffer of exactly the input's size, as libFuzzer passes it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        std::fprintf(stderr, "%s %s\n", target->name, path.c_str());
        target->entry(copy.get(), bytes.size());
    }
    std::fprintf(stderr, "%s: %zu inputs\n", target->name, inputs.size());
    return 0;
}
