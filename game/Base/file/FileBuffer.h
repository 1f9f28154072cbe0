#pragma once

#include <cstdint>
#include <string>

namespace tw {

// The whole bytes of one data file and a start offset into them.
struct FileBuffer {
    uint64_t position = 0;
    std::string bytes;

    // position + d, never below 0.
    uint64_t offsetBy(int32_t d) const {
        if (d >= 0) return position + static_cast<uint64_t>(d);
        uint64_t back = static_cast<uint64_t>(-static_cast<int64_t>(d));
        return back > position ? 0 : position - back;
    }
};

}  // namespace tw
