// vantor2-datagen: builds the game's data set from its readable sources.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/RegularFile.h"
#include "game/Base/file/KeySettings.h"
#include "tools/common/CommandLine.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/Variant.h"

namespace fs = std::filesystem;

namespace {

const char kProgram[] = "vantor2-datagen";
const char kUsage[] =
    "usage: vantor2-datagen [--keys FILE] [--manifest FILE] [--variant FILE] [--no-check] SOURCE OUTPUT\n"
    "Builds the data set under the folder SOURCE (data/demo) into the resource root\n"
    "OUTPUT: the files the game reads through its file manager go into OUTPUT/encode.bin,\n"
    "enciphered with the keys of FILE (else $VANTOR_KEYS), which are written beside it\n"
    "as OUTPUT/vantor2.keys; sounds, fonts and pictures lie loose under OUTPUT. The\n"
    "built set is checked as vantor2-datacheck does before anything is written\n"
    "(--no-check writes it anyway). With --manifest, the files written are listed in\n"
    "FILE and files that an earlier run listed there and this run no longer makes are\n"
    "removed. With --variant, the set is built from the sources as the edits of FILE\n"
    "change them (data/demo/variants/pack1.json: the ingot packs' mode).\n"
    "  -h, --help  this text\n";

// Returns the exit status as well, so that main can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "vantor2-datagen: %s\n", message.c_str());
    return 1;
}

// A file that can't be read gives an empty list, so a first run with a new manifest finds nothing
// to remove. Blank lines are dropped, which lets main look at the first character of each name.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text, error;
    if (!engine::RegularFile::read(path, text, error)) return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// Runs in a fixed order: keys, generation in memory, check, writing, then the manifest. Each step
// that fails ends the run, so the later ones can rely on it.
int main(int argc, char** argv) {
    tw::tools::CommandLine line =
        tw::tools::parseCommandLine(argc, argv, kProgram, kUsage, {"--keys", "--manifest", "--variant"}, {"--no-check"});
    // A value of zero or more means the command line already settled the run, as a request for
    // help does; a negative one means go on.
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() != 2) return tw::tools::misuse(kProgram, "expected SOURCE and OUTPUT");
    const std::vector<std::string>& positional = line.args;
    std::string keyFile = line.values.count("--keys") ? line.values["--keys"] : std::string();
    std::string manifest = line.values.count("--manifest") ? line.values["--manifest"] : std::string();
    bool checkFirst = !line.has("--no-check");

    tw::KeySettings keys;
    std::string error;
    if (keyFile.empty() && !std::getenv(tw::KeySettings::kFileVariable))
        return fail("no key settings: pass --keys FILE or set $VANTOR_KEYS");
    if (!tw::KeySettings::loadFile(keyFile, keys, error, !keyFile.empty())) return fail(error);
    if (!keys.applyToCodec()) return fail(keys.origin + ": the codec settings could not be applied");

    tw::datagen::Outputs outputs;
    if (line.values.count("--variant")) {
        std::string staged;
        if (!tw::datagen::stageVariant(positional[0], line.values["--variant"], staged, error)) return fail(error);
        // The result is kept aside so that the staged copy, which belongs to this caller, is
        // removed whether the build worked or not.
        const bool built = tw::datagen::generate(staged, outputs, error);
        std::error_code ec;
        fs::remove_all(staged, ec);
        if (!built) return fail(error);
    } else if (!tw::datagen::generate(positional[0], outputs, error)) {
        return fail(error);
    }
    // The set opens with the keys it was made with: they go with it, as the
    // game and the checker read them from the resource root.
    outputs[tw::KeySettings::kFileName] = tw::datagen::OutputFile{keys.text(), false};
    // Checked after the keys were added, so the check covers them too. One problem is enough to
    // stop here, which leaves the old output and the old manifest in place.
    if (checkFirst) {
        std::vector<tw::datacheck::Problem> problems =
            tw::datacheck::checkQuietly(tw::datagen::dataSetOf(outputs, keys.origin));
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
        if (!problems.empty())
            return fail(std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                        " in the built set; nothing written");
    }
    std::vector<std::string> written;
    if (!tw::datagen::writeOutputs(outputs, positional[1], keys.passphrase, written, error)) return fail(error);

    // Reached only once the new files are written, so a failed run still has its earlier list to
    // compare with next time.
    if (!manifest.empty()) {
        std::set<std::string> now(written.begin(), written.end());
        // The old list must be read before it is replaced below. If it held a and b and this run
        // wrote a and c, b is removed and the new list holds a and c.
        for (const std::string& old : readLines(manifest)) {
            // Names still in use are kept. Absolute names and names with ".." are passed over,
            // since they could lead out of the output folder.
            if (now.count(old) || old.find("..") != std::string::npos || old[0] == '/') continue;
            std::error_code ec;
            // The error code is ignored: a file that is already gone is no reason to fail.
            fs::remove(fs::path(positional[1]) / old, ec);
        }
        std::string list;
        for (const std::string& name : written) list += name + "\n";
        if (!tw::datafmt::replaceFile(manifest, list, error)) return fail(error);
    }
    size_t packed = 0;
    // The flag adds 1 for each file packed into the database and 0 for a loose one, such as the
    // key file.
    for (const auto& [name, file] : outputs) packed += file.inDatabase;
    std::printf("vantor2-datagen: %zu files in %s/%s, %zu beside it\n", packed, positional[1].c_str(),
                tw::datagen::kDatabaseName, written.size() - 1);
    return 0;
}
