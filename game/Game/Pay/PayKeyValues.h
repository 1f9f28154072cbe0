#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tw {

// "pay.kv.txt": UTF-8 key=value lines, '#' starts a comment line, values
// kept exactly as written (not trimmed). A malformed line is reported with
// its number and skipped; a repeated key keeps its first value and is
// reported too. The whole file is refused above kMaxBytes, a line above
// kMaxLineBytes is malformed.
class PayKeyValues {
public:
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr size_t kMaxLineBytes = 4 * 1024;

    struct Problem {
        int line = 0;  // 1-based
        std::string what;
    };

    // False, with nothing kept, when the text as a whole is refused.
    bool parse(const std::string& text, std::string& error);

    // "" for an absent key.
    const std::string& get(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, std::string>& values() const { return values_; }
    // The lines skipped or ignored by the last parse.
    const std::vector<Problem>& problems() const { return problems_; }
    void clear() {
        values_.clear();
        problems_.clear();
    }

private:
    std::map<std::string, std::string> values_;
    std::vector<Problem> problems_;
};

}  // namespace tw
