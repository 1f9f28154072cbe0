#pragma once

#include <string>

#include "engine/platform/RegularFile.h"

namespace tw::datafmt {

// A whole file's bytes; false when it cannot be opened or read.
// A pipe or a device is refused, never waited on.
inline bool readFileBytes(const std::string& path, std::string& bytes) {
    std::string error;
    return engine::RegularFile::read(path, bytes, error);
}

}  // namespace tw::datafmt
