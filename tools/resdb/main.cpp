// vantor2-resdb: builds and inspects the game's resource databases.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Base/file/KeySettings.h"
#include "tools/common/CommandLine.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace {

const char kUsage[] =
    "usage: vantor2-resdb [--keys FILE] COMMAND ...\n"
    "  build OUT.bin DIR       store every file under DIR in OUT.bin (links to files are stored\n"
    "                          under their own name; empty files are left out: the game reads\n"
    "                          an empty file as absent)\n"
    "  list DB                 names and sizes of the stored files\n"
    "  extract DB NAME [OUT]   one file's bytes (to OUT, else standard output)\n"
    "  export-plain DB OUT     a deciphered copy the stock sqlite3 program opens; a journal left\n"
    "                          by an interrupted write is first replayed through the codec, or\n"
    "                          the export is refused\n"
    "options:\n"
    "  --keys FILE             the key settings (else $VANTOR_KEYS, else data/vantor2.keys\n"
    "                          beside the program); $VANTOR_DB_PASSPHRASE overrides the passphrase\n"
    "  -h, --help              this text\n"
    "\n"
    "The save database (archives.bin) is read only through the game or vantor2-resdb\n"
    "export-plain: another SQLite program, the stock sqlite3 included, would replay its\n"
    "enciphered journal without the codec and empty the save.\n";

// Goes up two levels from the running program: /opt/v/bin/vantor2-resdb gives /opt/v/data/ plus
// kFileName. Where /proc/self/exe can't be read, the bare file name is returned, which resolves
// against the current directory.
std::string defaultKeyFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return tw::KeySettings::kFileName;
    return (exe.parent_path().parent_path() / "data" / tw::KeySettings::kFileName).string();
}

// Returns the exit status so that callers can report and leave in one statement. A message built
// from errno is complete before the fprintf here can change errno.
int fail(const std::string& message) {
    std::fprintf(stderr, "vantor2-resdb: %s\n", message.c_str());
    return 1;
}

int misuse(const std::string& message) { return tw::tools::misuse("vantor2-resdb", message); }

// minArgs and maxArgs leave out the command name itself; arguments is the text shown when the
// count is outside them.
struct Command {
    const char* name;
    size_t minArgs, maxArgs;
    const char* arguments;
};

// main branches on build, list and extract by name and lets what remains fall through to
// export-plain, so a new row also needs its own branch there.
const Command kCommands[] = {
    {"build", 2, 2, "OUT.bin DIR"},
    {"list", 1, 1, "DB"},
    {"extract", 2, 3, "DB NAME [OUT]"},
    {"export-plain", 2, 2, "DB OUT"},
};

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, "vantor2-resdb", kUsage, {"--keys"});
    if (line.exitCode >= 0) return line.exitCode;
    const std::vector<std::string>& args = line.args;
    const std::string keyFile = line.values.count("--keys") ? line.values["--keys"] : std::string();
    if (args.empty()) return misuse("no command given");
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (args[0] == c.name) command = &c;
    }
    if (!command) return misuse("unknown command \"" + args[0] + "\"");
    // For "extract DB NAME OUT" args holds 4 entries, so given is 3, the most extract takes. This
    // check is what makes the fixed args[1] and args[2] below valid.
    size_t given = args.size() - 1;
    if (given < command->minArgs || given > command->maxArgs)
        return misuse(std::string(command->name) + " takes " + command->arguments);

    tw::KeySettings keys;
    std::string error;
    // An empty --keys value counts as none and takes the default path. Only a file named by the
    // user is loaded with the extra true argument.
    bool loaded = keyFile.empty() ? tw::KeySettings::loadFile(defaultKeyFile(), keys, error)
                                  : tw::KeySettings::loadFile(keyFile, keys, error, true);
    if (!loaded) return fail(error);
    // The codec settings are applied before any database call below; the passphrase is handed to
    // each call separately.
    if (!keys.applyToCodec()) return fail(keys.origin + ": the codec settings could not be applied");

    const std::string name = command->name;
    if (name == "build") {
        size_t count = 0;
        tw::datafmt::CollectNotes notes;
        if (!tw::datafmt::buildResourceDatabase(args[1], args[2], keys.passphrase, error, &count, &notes))
            return fail(error);
        // Skipped files are not an error: they are named on stderr, which leaves stdout with just
        // the summary, and the status stays 0.
        for (const std::string& empty : notes.emptyFiles)
            std::fprintf(stderr, "vantor2-resdb: %s: empty, left out (the game reads an empty file as absent)\n",
                         empty.c_str());
        std::printf("%s: %zu files\n", args[1].c_str(), count);
        // stdout is buffered, so a full disk or closed pipe may show up only at the flush. Without
        // testing it the command could return 0 with its output lost.
        return std::fflush(stdout) == 0 ? 0 : fail(std::string("standard output: ") + std::strerror(errno));
    }
    if (name == "list") {
        std::vector<std::pair<std::string, size_t>> names;
        if (!tw::datafmt::listResourceDatabase(args[1], keys.passphrase, names, error)) return fail(error);
        for (const auto& [file, size] : names)
            std::printf("%10zu  %s%s\n", size, file.c_str(), size ? "" : "  (empty: the game reads it as absent)");
        return std::fflush(stdout) == 0 ? 0 : fail(std::string("standard output: ") + std::strerror(errno));
    }
    if (name == "extract") {
        std::string value;
        if (!tw::datafmt::extractResource(args[1], keys.passphrase, args[2], value, error)) return fail(error);
        // args[0] is the command, so OUT is present exactly when there are 4 entries; the bytes
        // then go to that file and nothing to stdout.
        if (args.size() == 4) return tw::datafmt::replaceFile(args[3], value, error) ? 0 : fail(error);
        // Writing by length keeps zero bytes that printf("%s") would stop at. An empty resource
        // passes too, since 0 bytes written equals its size. A short write or a failed flush ends
        // in status 1.
        if (std::fwrite(value.data(), 1, value.size(), stdout) != value.size() || std::fflush(stdout) != 0)
            return fail(std::string("standard output: ") + std::strerror(errno));
        return 0;
    }
    // export-plain
    if (tw::datafmt::hasHotJournal(args[1]))
        std::fprintf(stderr, "vantor2-resdb: %s: replaying the journal of an interrupted write first\n",
                     args[1].c_str());
    // The journal notice is printed before this call, so it is seen even when the export then
    // fails.
    if (!tw::datafmt::exportPlain(args[1], keys.passphrase, args[2], error)) return fail(error);
    return 0;
}
