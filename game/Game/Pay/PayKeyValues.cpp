/*
 * Splits a text into key=value lines and looks values up by key. Each line passes a chain of
 * tests, and one that fails is noted with its number while reading goes on. The results collect in
 * local containers and replace the members only at the end, so a text refused for its size leaves
 * the earlier contents as they were.
 */
#include "game/Game/Pay/PayKeyValues.h"

#include <utility>

#include "engine/base/StringUtils.h"

namespace tw {

namespace {

// Well-formed UTF-8 without overlong forms or surrogates.
bool isUtf8(const std::string& s) {
    // Each round decodes one character: the lead byte gives n, the continuation bytes to follow,
    // and the top bits of cp; each further byte adds six bits. C3 A9 gives 3, then (3 << 6) | 0x29
    // = 0xE9.
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // C0 80 decodes to 0 with n = 1, below 0x80, and is refused as overlong.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

bool PayKeyValues::parse(const std::string& text, std::string& error) {
    if (text.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    std::map<std::string, std::string> values;
    std::vector<Problem> problems;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so a reported number matches the line in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto skip = [&](std::string what) { problems.push_back({number, std::move(what)}); };
        if (line.size() > kMaxLineBytes) {
            skip("longer than " + std::to_string(kMaxLineBytes) + " bytes");
            continue;
        }
        if (!isUtf8(line)) {
            skip("not UTF-8");
            continue;
        }
        if (line.find('\0') != std::string::npos) {
            skip("holds a zero byte");
            continue;
        }
        // The first '=' splits: "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            skip("no '='");
            continue;
        }
        if (eq == 0) {
            skip("no key before '='");
            continue;
        }
        std::string key = line.substr(0, eq);
        if (!values.emplace(key, line.substr(eq + 1)).second) skip("repeats the key '" + engine::StringUtils::printable(key) + "'; the first kept");
    }
    values_ = std::move(values);
    problems_ = std::move(problems);
    return true;
}

const std::string& PayKeyValues::get(const std::string& key) const {
    // Static, so the reference returned for an absent key stays valid after the call.
    static const std::string kNone;
    auto found = values_.find(key);
    return found == values_.end() ? kNone : found->second;
}

}  // namespace tw
