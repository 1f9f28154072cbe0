/*
 * Makes an edited copy of a source folder, so that a variant can be built without touching the
 * sources themselves. The variant file is read and its edit list checked first, then the folder is
 * copied into a new temporary one. The edits are applied there in list order, each reading and
 * writing its file anew, so a later edit sees what earlier ones left. Any failure after the folder
 * exists removes it again.
 */
#include "tools/datagen/Variant.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/datagen/Source.h"

namespace fs = std::filesystem;

namespace tw::datagen {

namespace {

bool readText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

bool stageVariant(const std::string& sourceDir, const std::string& variantFile, std::string& stagedDir,
                  std::string& error) {
    const fs::path variant = fs::absolute(variantFile);
    SourceFile v;
    if (!readSource(variant.parent_path().string(), variant.filename().string(), v, error)) return false;
    // Messages then name the file as the caller gave it, not by its bare file name.
    v.name = variantFile;
    if (!v.doc.is_object() || !v.doc.contains("edits") || !v.doc["edits"].is_array()) {
        error = v.at("edits") + ": missing, or not a list";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "vantor2-variant-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's, so pattern must be a
    // writable string and is used only afterwards.
    if (!mkdtemp(pattern.data())) {
        error = "no temporary folder for the variant " + variantFile;
        return false;
    }
    const fs::path staged(pattern);
    // Removal errors go to a separate code and are dropped, so the message reports the first
    // failure.
    auto failed = [&](const std::string& what) {
        std::error_code ec;
        fs::remove_all(staged, ec);
        error = what;
        return false;
    };
    std::error_code ec;
    fs::copy(sourceDir, staged, fs::copy_options::recursive, ec);
    if (ec) return failed("copying " + sourceDir + " for the variant: " + ec.message());
    const Json& edits = v.doc["edits"];
    for (size_t i = 0; i < edits.size(); ++i) {
        const std::string where = v.at("edit " + std::to_string(i));
        const Json& e = edits[i];
        if (!e.is_object() || !e.contains("file") || !e.contains("from") || !e.contains("to") ||
            !e["file"].is_string() || !e["from"].is_string() || !e["to"].is_string())
            return failed(where + ": needs the texts file, from and to");
        const std::string file = e["file"].get<std::string>();
        const std::string from = e["from"].get<std::string>();
        if (from.empty() || file.find("..") != std::string::npos || fs::path(file).is_absolute())
            return failed(where + ": an empty text, or a file outside the sources");
        std::string text;
        if (!readText(staged / file, text)) return failed(where + ": no source file " + file);
        const size_t at = text.find(from);
        // The second search starts one character on, so overlapping matches count as well: "aa" in
        // "aaa" is found at 0 and at 1 and is refused.
        if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
            return failed(where + ": \"" + from + "\" is not in " + file + " exactly once");
        text.replace(at, from.size(), e["to"].get<std::string>());
        if (!writeText(staged / file, text)) return failed(where + ": " + file + " could not be written");
    }
    stagedDir = staged.string();
    return true;
}

}  // namespace tw::datagen
