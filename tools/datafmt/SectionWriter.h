#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/BinaryWriter.h"

namespace tw::datafmt {

// A section directory after its count: count + 1 32-bit offsets measured
// from the end of the table (the last one is the total length), then the
// sections themselves.
inline void writeSections(BinaryWriter& w, const std::vector<std::string>& sections) {
    int32_t offset = 0;
    for (const auto& s : sections) {
        w.writeInt32(offset);
        offset += static_cast<int32_t>(s.size());
    }
    w.writeInt32(offset);
    for (const auto& s : sections) w.writeBytes(s);
}

}  // namespace tw::datafmt
