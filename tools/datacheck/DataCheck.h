#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tw::datacheck {

// The files of a built data set as the game finds them: the resource
// database first, then the loose files under the resource root.
struct DataSet {
    std::map<std::string, std::string> files;
    std::set<std::string> fromDatabase;
    // A whole data folder as the game reads it, the program's own files
    // (data/files) included; a set fresh from the generator has only its own.
    bool withStagedFiles = false;
    // Names under the folder the game cannot read, and why (a link that
    // leads nowhere).
    std::map<std::string, std::string> unreadable;

    const std::string* find(const std::string& name) const {
        auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    }
};

// Reads root/encode.bin (enciphered with the key settings of keyFile, else of
// the file VANTOR_KEYS names, else of root/vantor2.keys) and every other file
// under root.
bool loadDataSet(const std::string& root, const std::string& keyFile, DataSet& out, std::string& error);

// One violation: the file, the record and field in it, and what is wrong.
struct Problem {
    std::string file;
    std::string where;
    std::string what;

    std::string text() const { return file + (where.empty() ? "" : ": " + where) + ": " + what; }
};

// Loads the set with the game's own loaders and checks what the loaders and
// the code rely on. An empty result means the set is sound.
std::vector<Problem> check(const DataSet& set);
// The same with the loaders' log lines (standard output) silenced.
std::vector<Problem> checkQuietly(const DataSet& set);

}  // namespace tw::datacheck
