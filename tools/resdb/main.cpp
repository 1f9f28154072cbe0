// vantor2-resdb: builds and inspects the game's resource databases.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/Base/file/KeySettings.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace {

const char kUsage[] =
    "usage: vantor2-resdb [--keys FILE] COMMAND ...\n"
    "  build OUT.bin DIR       store every file under DIR in OUT.bin\n"
    "  list DB                 names and sizes of the stored files\n"
    "  extract DB NAME [OUT]   one file's bytes (to OUT, else standard output)\n"
    "  export-plain DB OUT     a deciphered copy the stock sqlite3 program opens\n"
    "Keys come from --keys, else $VANTOR_KEYS, else data/vantor2.keys beside the program;\n"
    "$VANTOR_DB_PASSPHRASE overrides the passphrase.\n";

std::string defaultKeyFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return tw::KeySettings::kFileName;
    return (exe.parent_path().parent_path() / "data" / tw::KeySettings::kFileName).string();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "vantor2-resdb: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string keyFile;
    if (args.size() >= 2 && args[0] == "--keys") {
        keyFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }

    tw::KeySettings keys;
    std::string error;
    bool loaded = keyFile.empty() ? tw::KeySettings::loadFile(defaultKeyFile(), keys, error)
                                  : tw::KeySettings::loadFile(keyFile, keys, error, true);
    if (!loaded) return fail(error);
    keys.applyToCodec();

    const std::string& command = args[0];
    if (command == "build" && args.size() == 3) {
        size_t count = 0;
        if (!tw::datafmt::buildResourceDatabase(args[1], args[2], keys.passphrase, error, &count)) return fail(error);
        std::printf("%s: %zu files\n", args[1].c_str(), count);
        return 0;
    }
    if (command == "list" && args.size() == 2) {
        std::vector<std::pair<std::string, size_t>> names;
        if (!tw::datafmt::listResourceDatabase(args[1], keys.passphrase, names, error)) return fail(error);
        for (const auto& [name, size] : names) std::printf("%10zu  %s\n", size, name.c_str());
        return 0;
    }
    if (command == "extract" && (args.size() == 3 || args.size() == 4)) {
        std::string value;
        if (!tw::datafmt::extractResource(args[1], keys.passphrase, args[2], value, error)) return fail(error);
        if (args.size() == 4) {
            std::ofstream out(args[3], std::ios::binary | std::ios::trunc);
            out.write(value.data(), static_cast<std::streamsize>(value.size()));
            out.close();
            if (!out) return fail(args[3] + ": cannot write");
            return 0;
        }
        std::fwrite(value.data(), 1, value.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail("standard output: write error");
    }
    if (command == "export-plain" && args.size() == 3) {
        if (!tw::datafmt::exportPlain(args[1], keys.passphrase, args[2], error)) return fail(error);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
