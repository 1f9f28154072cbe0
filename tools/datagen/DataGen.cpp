/*
 * Turns a folder of sources into named output files in memory, then puts them on disk. One Context
 * carries the source root, the names and the outputs through a chain of steps: declare steps give
 * names their ids, then build steps hand finished bytes to Context::add, and the first failure
 * ends the run. The finished map can be viewed as a data set for the checker or written out, where
 * the database flag decides between a loose file and an entry in the resource database. Files
 * whose bytes already match on disk are left untouched.
 */
#include "tools/datagen/DataGen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Base/file/KeySettings.h"
#include "tools/datafmt/FileBytes.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/datagen/Context.h"

namespace fs = std::filesystem;

namespace tw::datagen {

// Refuses an empty name, a leading slash and ".." anywhere, even inside a longer word, because
// writeOutputs appends loose names to the output folder as they stand.
bool Context::add(const std::string& name, std::string bytes, bool inDatabase, std::string& error) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
        error = "\"" + name + "\" is not a name under the resource root";
        return false;
    }
    // emplace leaves an existing entry alone, so a second builder using the same name gets an
    // error and does not replace the first one's bytes.
    auto [it, added] = outputs.emplace(name, OutputFile{std::move(bytes), inDatabase});
    if (!added) {
        error = name + ": built twice";
        return false;
    }
    return true;
}

bool declareFolder(Context& c, const char* folder, const char* space, int last, std::vector<Declared>& out, int& count,
                   std::string& error) {
    out.clear();
    std::vector<IdRequest> requests;
    // requests and out grow together, one element per source, so that ids[i] below belongs to
    // out[i]. Skipping a file in just one of them would shift the ids after it.
    for (const std::string& path : listSources(c.root, folder)) {
        Declared d;
        if (!c.read(path, d.file, error)) return false;
        IdRequest r;
        r.where = path;
        if (!getString(d.file.doc.value("key", Json()), r.key, d.file.at("key"), error) ||
            !getPinned(d.file.doc, "id", c.names, r.pinned, path, error))
            return false;
        requests.push_back(r);
        out.push_back(std::move(d));
    }
    std::vector<int> ids;
    if (!assignIds(requests, 0, last, space, c.names, ids, error)) return false;
    count = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        out[i].number = ids[i];
        // Ids may have gaps: 0, 4 and 2 give a count of 5, not 3. An empty folder gives 0.
        count = std::max(count, ids[i] + 1);
    }
    return true;
}

// The steps share state through c, so their order matters: a new declare step belongs before the
// first build step that resolves its names. The && chain stops at the first failure, leaving that
// step's message in error.
bool generate(const std::string& sourceDir, Outputs& outputs, std::string& error) {
    Context c;
    c.root = sourceDir;
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) {
        error = sourceDir + ": not a folder of data sources";
        return false;
    }
    // Every name is known before any value is resolved: tables, scenes and
    // AI types refer to each other.
    bool ok = declareSounds(c, error) && declareQuests(c, error) && declareAnimations(c, error) &&
              declareActorTypes(c, error) && declareAI(c, error) && declareScenes(c, error) && declareUIAnimations(c, error) &&
              declareTables(c, error) && buildTables(c, error) && buildStringTable(c, error) &&
              buildQuests(c, error) && buildAI(c, error) && buildAnimations(c, error) && buildArt(c, error) && buildSkeletons(c, error) &&
              buildUIForms(c, error) && buildScenes(c, error) &&
              buildSounds(c, error) && buildFonts(c, error) && buildPictures(c, error) && buildPay(c, error) &&
              buildStories(c, error);
    ok = ok && buildParticles(c, error);
    if (!ok) return false;
    // Moved out only after the last step has succeeded; on failure the caller's outputs keep what
    // they held.
    outputs = std::move(c.outputs);
    return true;
}

datacheck::DataSet dataSetOf(const Outputs& outputs, const std::string& keyOrigin) {
    datacheck::DataSet set;
    for (const auto& [name, file] : outputs) {
        set.files[name] = file.bytes;
        if (file.inDatabase) set.fromDatabase.insert(name);
    }
    set.files[kDatabaseName] = "";
    // emplace, unlike the assignment above, keeps a key file that the outputs already hold;
    // keyOrigin fills in when there is none.
    set.files.emplace(KeySettings::kFileName, keyOrigin);
    return set;
}

namespace {

bool sameBytes(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    std::string old;
    // Comparing sizes first avoids reading a file that must differ. A missing file sets ec and
    // counts as different, so it gets written.
    if (fs::file_size(path, ec) != bytes.size() || ec) return false;
    return datafmt::readFileBytes(path.string(), old) && old == bytes;
}

// Folders first; the file is written beside its place, synced and renamed
// over it, so a reader never sees half a file.
bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = path.parent_path().string() + ": cannot create: " + ec.message();
        return false;
    }
    return datafmt::replaceFile(path.string(), bytes, error);
}

}  // namespace

// Loose files are written as the map is walked, while database entries are collected and packed
// together afterwards. A failure part way leaves the loose files already replaced in place.
bool writeOutputs(const Outputs& outputs, const std::string& outputDir, const std::string& passphrase,
                  std::vector<std::string>& written, std::string& error) {
    std::vector<datafmt::ResourceEntry> entries;
    written.clear();
    for (const auto& [name, file] : outputs) {
        if (file.inDatabase) {
            entries.push_back({name, file.bytes});
            continue;
        }
        fs::path path = fs::path(outputDir) / name;
        if (!sameBytes(path, file.bytes) && !writeFile(path, file.bytes, error)) return false;
        // Listed even when the bytes matched and nothing was rewritten, so written names the whole
        // set and not just the changes.
        written.push_back(name);
    }
    std::error_code ec;
    fs::create_directories(outputDir, ec);
    // The database is built aside and kept only when its bytes changed.
    fs::path database = fs::path(outputDir) / kDatabaseName;
    // Built in the same folder as the database, so the rename below stays within one file system
    // and can replace the old file in one step.
    fs::path fresh = database;
    fresh += ".new";
    if (!datafmt::writeResourceDatabase(fresh.string(), entries, passphrase, error)) return false;
    std::string built;
    if (!datafmt::readFileBytes(fresh.string(), built)) return refuse(error, fresh.string() + ": cannot read back");
    if (sameBytes(database, built)) {
        fs::remove(fresh, ec);
    } else {
        fs::rename(fresh, database, ec);
        if (ec) {
            error = database.string() + ": cannot replace: " + ec.message();
            return false;
        }
    }
    written.push_back(kDatabaseName);
    // The database name was appended last; sorting puts it in its place among the loose names.
    std::sort(written.begin(), written.end());
    return true;
}

}  // namespace tw::datagen
