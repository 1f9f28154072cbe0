// "pay.kv.txt", the purchase keys: written from pay.json into the data
// database, where the game reads it (never a writable file beside it).
#include "tools/datafmt/PayFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

bool buildPay(Context& c, std::string& error) {
    SourceFile file;
    if (!c.read("pay.json", file, error)) return false;
    // is_object comes first so that onlyKeys sees an object. That test leaves no message of its
    // own, hence the fallback text when error is still empty.
    if (!file.doc.is_object() || !onlyKeys(file.doc, {"comments", "keys"}, file.name, error)) {
        if (error.empty()) error = file.name + ": expected an object";
        return false;
    }
    datafmt::PayKeyValueSpec spec;
    if (file.doc.contains("comments")) {
        const Json& comments = file.doc["comments"];
        if (!comments.is_array()) return refuse(error, file.at("comments") + ": expected a list of lines");
        for (size_t i = 0; i < comments.size(); ++i) {
            std::string line;
            if (!getString(comments[i], line, file.at("comments " + std::to_string(i)), error)) return false;
            spec.comments.push_back(line);
        }
    }
    const Json& keys = file.doc.value("keys", Json::array());
    if (!keys.is_array()) return refuse(error, file.at("keys") + ": expected a list of [key, value]");
    // Entries are pairs in a list, so they reach the spec in source order.
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string where = file.at("keys " + std::to_string(i));
        if (!keys[i].is_array() || keys[i].size() != 2) return refuse(error, where + ": expected [key, value]");
        std::string key, value;
        if (!getString(keys[i][0], key, where, error) || !getString(keys[i][1], value, where, error)) return false;
        // These characters would clash with the text's line structure. The key "a=b" or "#a" is
        // refused, but "a=b" as a value passes, since a value is checked only for a line end; an
        // empty value passes too. key.empty() must be tested before key[0].
        if (key.empty() || key.find('=') != std::string::npos || key.find('\n') != std::string::npos ||
            key[0] == '#' || value.find('\n') != std::string::npos)
            return refuse(error, where + ": a key needs no '=', '#' first or line end, a value no line end");
        spec.entries.emplace_back(key, value);
    }
    // true packs the file into the resource database, unlike the fonts and pictures, which lie
    // loose.
    return c.add("pay.kv.txt", datafmt::writePayKeyValues(spec), true, error);
}

}  // namespace tw::datagen
