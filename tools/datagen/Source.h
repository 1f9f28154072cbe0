#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw::datagen {

using Json = nlohmann::json;

// One source file of the data set: JSON with comments, named by its path
// relative to the source folder in every message.
struct SourceFile {
    std::string name;
    Json doc;

    // "name: where" for messages about a place in the file.
    std::string at(const std::string& where) const { return where.empty() ? name : name + ": " + where; }
};

// Reads root/relative; a syntax error names the line and column.
bool readSource(const std::string& root, const std::string& relative, SourceFile& out, std::string& error);
// The *.json files directly under root/folder, sorted by name, as paths
// relative to root (none when the folder does not exist).
std::vector<std::string> listSources(const std::string& root, const std::string& folder);

// Names that stand for free ids: "@namespace.key" in a value resolves to the
// id the builder gave that key. A scope may add local namespaces (a scene's
// objects, scripts and dialogue lines) on top of the global ones.
class Names {
public:
    bool declare(const std::string& space, const std::string& key, int id, const std::string& where,
                 std::string& error);
    std::optional<int> find(const std::string& space, const std::string& key) const;
    const std::map<std::string, int>& keys(const std::string& space) const;

    // A number, or a string "@space.key"; false with a message naming where.
    bool resolve(const Json& value, int& out, const std::string& where, std::string& error) const;

    void setParent(const Names* parent) { parent_ = parent; }

private:
    std::map<std::string, std::map<std::string, int>> spaces_;
    const Names* parent_ = nullptr;
};

// One item that wants an id: an optional pinned value and its place.
struct IdRequest {
    std::string key;
    std::optional<int> pinned;
    std::string where;
};

// Pinned ids first (each once, at least first, at most last), then the free
// ones in request order, each the lowest unused id from first on that is
// not reserved. The keys are declared in space when it is not empty.
bool assignIds(const std::vector<IdRequest>& requests, int first, int last, const std::string& space, Names& names,
               std::vector<int>& ids, std::string& error, const std::set<int>& reserved = {});

// Sets error and answers false: the builders' way out.
inline bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// An object key that stands for a number ("3" in {"3": ...}); false for
// anything else.
bool keyIndex(const std::string& key, int& out);

// Small readers with messages that name the place.
bool getInt(const Json& value, int& out, const std::string& where, std::string& error);
bool getString(const Json& value, std::string& out, const std::string& where, std::string& error);
// The object's keys must all be among allowed.
bool onlyKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& where,
              std::string& error);
// An optional pinned id: a number or a name of another space.
bool getPinned(const Json& object, const char* field, const Names& names, std::optional<int>& out,
               const std::string& where, std::string& error);

}  // namespace tw::datagen
