/*
 * Turns a scene key or decimal text into a scene id. find takes a number in range as it stands and
 * reads the key file only for other text. parse then checks the whole file into a map before the
 * key is looked up, so one malformed line fails the lookup of every key. Errors travel as a
 * message plus false or -1.
 */
#include "game/Game/GameData/SceneKeys.h"

#include <charconv>

#include "game/Base/file/FileBuffer.h"
#include "game/Base/file/FileManager.h"

namespace tw::scenekeys {

namespace {

constexpr int32_t kMaxSceneID = 32766;

bool isKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Five digits are enough for the limit: "32766" passes, "32767" fails the range and "000007" fails
// on length. from_chars skips no blanks and stops at the first non-digit, so the comparison of end
// rejects "12x".
bool parseID(std::string_view text, int32_t& id) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id >= 0 && id <= kMaxSceneID;
}

}  // namespace

bool parse(std::string_view text, std::map<std::string, int32_t>& out, std::string& error) {
    if (text.size() > kMaxBytes) return error = "more than " + std::to_string(kMaxBytes) + " bytes", false;
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // On a last line without a newline eol is npos, and eol + 1 would wrap to 0 and yield the
        // same text forever.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNo);
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) return error = where + ": not \"key id\"", false;
        const std::string_view key = line.substr(0, space);
        if (key.empty() || key.size() > kMaxKeyLength)
            return error = where + ": a key of 1 to " + std::to_string(kMaxKeyLength) + " characters", false;
        for (char c : key)
            if (!isKeyChar(c)) return error = where + ": the key may hold a-z, 0-9 and '_' only", false;
        int32_t id = 0;
        if (!parseID(line.substr(space + 1), id))
            return error = where + ": the id is not a number from 0 to " + std::to_string(kMaxSceneID), false;
        // emplace keeps an existing entry, so its false result is what reveals a repeated key.
        if (!out.emplace(std::string(key), id).second)
            return error = where + ": the key \"" + std::string(key) + "\" is named twice", false;
    }
    return true;
}

int32_t find(const std::string& name, std::string& error) {
    int32_t id = 0;
    // Numbers win over keys: a key "12" in the file can't be reached by name, as it is read as id
    // 12.
    if (parseID(name, id)) return id;
    std::unique_ptr<FileBuffer> file = FileManager::instance().readFile(kFileName);
    if (!file) return error = std::string(kFileName) + ": missing from the data folder", -1;
    std::map<std::string, int32_t> keys;
    if (!parse(file->bytes, keys, error))
        return error = std::string(kFileName) + ": " + error, -1;
    const auto found = keys.find(name);
    if (found == keys.end()) return error = "no scene named \"" + name + "\" in " + kFileName, -1;
    return found->second;
}

}  // namespace tw::scenekeys
