/*
 * Loads JSON source files, checks their values with messages that name the place, and turns
 * symbolic names into numeric ids. A builder reads a document, lets assignIds give its items their
 * ids and record their keys in a Names scope, and later resolves "@space.key" values against that
 * scope. A name must therefore be declared before a value using it is resolved. Failures go
 * through refuse, which sets the error text and returns false, so callers simply pass the false
 * on.
 */
#include "tools/datagen/Source.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "tools/datafmt/FileBytes.h"

namespace fs = std::filesystem;

namespace tw::datagen {

namespace {

std::string lineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

bool readSource(const std::string& root, const std::string& relative, SourceFile& out, std::string& error) {
    out.name = relative;
    std::string text;
    if (!datafmt::readFileBytes((fs::path(root) / relative).string(), text)) return refuse(error, relative + ": cannot read");
    try {
        // The last two arguments make a syntax error throw and let the parser skip comments.
        out.doc = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Keeps only the text after the last ": ", which drops the library's own prefix and
        // position. The parser's byte count starts at 1, hence the e.byte - 1 below.
        size_t colon = what.rfind(": ");
        return refuse(error, relative + ": " + lineAndColumn(text, e.byte ? e.byte - 1 : 0) + ": " +
                                 (colon == std::string::npos ? what : what.substr(colon + 2)));
    }
    return true;
}

std::vector<std::string> listSources(const std::string& root, const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing: the loop then ends at once and
    // the result is empty.
    for (fs::directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            found.push_back((fs::path(folder) / it->path().filename()).generic_string());
    }
    // Directory order is unspecified; sorting keeps ids and error messages the same from run to
    // run.
    std::sort(found.begin(), found.end());
    return found;
}

bool Names::declare(const std::string& space, const std::string& key, int id, const std::string& where,
                    std::string& error) {
    // These characters belong to the "@space.key" notation, so a key may not contain them.
    if (key.empty() || key.find_first_of(". @") != std::string::npos)
        return refuse(error, where + ": \"" + key + "\" is not a usable name (no dots, blanks or @)");
    // Only this scope is searched for duplicates, so a local name may hide one of the parent. On a
    // duplicate the first id stays.
    auto [it, added] = spaces_[space].emplace(key, id);
    if (!added) return refuse(error, where + ": the name @" + space + "." + key + " is given twice");
    return true;
}

std::optional<int> Names::find(const std::string& space, const std::string& key) const {
    auto s = spaces_.find(space);
    if (s != spaces_.end()) {
        auto k = s->second.find(key);
        if (k != s->second.end()) return k->second;
    }
    // Reached also when the space exists here but lacks the key, so local and parent keys of one
    // space complement each other.
    if (parent_) return parent_->find(space, key);
    return std::nullopt;
}

const std::map<std::string, int>& Names::keys(const std::string& space) const {
    static const std::map<std::string, int> none;
    auto s = spaces_.find(space);
    // Unlike find, this does not merge: a space present in this scope hides the whole parent space
    // of that name. The static empty map gives the reference something lasting to point to.
    return s == spaces_.end() ? (parent_ ? parent_->keys(space) : none) : s->second;
}

bool Names::resolve(const Json& value, int& out, const std::string& where, std::string& error) const {
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return refuse(error, where + ": " + std::to_string(v) + " does not fit 32 bits");
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        size_t dot = text.find('.');
        // Splits at the first dot: "@sound.click" looks up "click" in "sound". A text without the
        // @ or the dot falls through to the last message.
        if (text.size() > 1 && text[0] == '@' && dot != std::string::npos) {
            std::string space = text.substr(1, dot - 1), key = text.substr(dot + 1);
            if (auto id = find(space, key)) {
                out = *id;
                return true;
            }
            return refuse(error, where + ": " + text + " names nothing (no " + space + " called \"" + key + "\")");
        }
    }
    return refuse(error, where + ": expected a number or an @name, found " + value.dump());
}

bool assignIds(const std::vector<IdRequest>& requests, int first, int last, const std::string& space, Names& names,
               std::vector<int>& ids, std::string& error, const std::set<int>& reserved) {
    // The -1 marks a request without an id yet, and the second pass tests for it, so first must
    // not be negative.
    ids.assign(requests.size(), -1);
    std::set<int> used;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!requests[i].pinned) continue;
        int id = *requests[i].pinned;
        if (id < first || id > last)
            return refuse(error, requests[i].where + ": id " + std::to_string(id) + " is outside " +
                                     std::to_string(first) + ".." + std::to_string(last));
        if (!used.insert(id).second)
            return refuse(error, requests[i].where + ": id " + std::to_string(id) + " is pinned twice");
        ids[i] = id;
    }
    // With first 0 and the requests free, 0, free, 2, the pins take 0 and 2 and the free ones get
    // 1 and 3. next never moves back, as everything below it is taken or reserved. Reserved ids
    // bind only this pass; a pin may use one.
    int next = first;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (ids[i] >= 0) continue;
        while (used.count(next) || reserved.count(next)) ++next;
        if (next > last) return refuse(error, requests[i].where + ": no free id left (the last is " + std::to_string(last) + ")");
        ids[i] = next;
        used.insert(next);
    }
    if (!space.empty()) {
        for (size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].key.empty() && !names.declare(space, requests[i].key, ids[i], requests[i].where, error))
                return false;
    }
    return true;
}

bool keyIndex(const std::string& key, int& out) {
    // At most nine digits, so the largest value, 999999999, fits an int and stoi cannot overflow.
    // Leading zeros are accepted: "007" gives 7.
    if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(key);
    return true;
}

bool getInt(const Json& value, int& out, const std::string& where, std::string& error) {
    if (!value.is_number_integer()) return refuse(error, where + ": expected an integer, found " + value.dump());
    int64_t v = value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return refuse(error, where + ": " + std::to_string(v) + " does not fit 32 bits");
    out = static_cast<int>(v);
    return true;
}

bool getString(const Json& value, std::string& out, const std::string& where, std::string& error) {
    if (!value.is_string()) return refuse(error, where + ": expected a text, found " + value.dump());
    out = value.get<std::string>();
    return true;
}

// Checks only for unknown fields, which catches misspellings; a missing field is left to the
// caller.
bool onlyKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& where,
              std::string& error) {
    if (!object.is_object()) return refuse(error, where + ": expected an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) return refuse(error, where + ": unknown field \"" + it.key() + "\"");
    }
    return true;
}

bool getPinned(const Json& object, const char* field, const Names& names, std::optional<int>& out,
               const std::string& where, std::string& error) {
    out.reset();
    // A value that is not an object counts as having no pin, leaving the complaint about its shape
    // to a later check.
    if (!object.is_object() || !object.contains(field)) return true;
    int id = 0;
    if (!names.resolve(object[field], id, where + " " + field, error)) return false;
    out = id;
    return true;
}

}  // namespace tw::datagen
