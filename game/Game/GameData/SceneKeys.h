#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tw {

// "scenekeys.txt": the scenes' short names ("road", "camp"), so that a
// level can be named on the command line. One "key id" pair per line; keys
// are lower-case letters, digits and '_'; '#' starts a comment line.
namespace scenekeys {

inline constexpr const char* kFileName = "scenekeys.txt";
inline constexpr size_t kMaxBytes = 64 * 1024;
inline constexpr size_t kMaxKeyLength = 32;

// False, naming the line, on a malformed line, a repeated key or an id
// outside 0..32766; `out` then holds the pairs read before it.
bool parse(std::string_view text, std::map<std::string, int32_t>& out, std::string& error);

// The scene a key or a decimal id names, read from the resource root's
// file for a key; -1 with a message when none does.
int32_t find(const std::string& name, std::string& error);

}  // namespace scenekeys
}  // namespace tw
