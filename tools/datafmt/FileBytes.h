#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace tw::datafmt {

// A whole file's bytes; false when it cannot be opened or read.
inline bool readFileBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    bytes = ss.str();
    return true;
}

}  // namespace tw::datafmt
