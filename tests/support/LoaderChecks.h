#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/Base/file/TWInputStream.h"

namespace testsupport {

// An input stream over bytes held in memory.
inline std::unique_ptr<tw::TWInputStream> streamOf(const std::string& bytes) {
    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes = bytes;
    return std::make_unique<tw::TWInputStream>(std::move(buffer));
}

// Every proper prefix of a well-formed file (the empty one included) must be
// refused with a message: the loader never reads past the data or takes
// zeros for values.
inline void expectEveryPrefixFails(const std::string& bytes,
                                   const std::function<bool(tw::TWInputStream&, std::string&)>& parse) {
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto in = streamOf(bytes.substr(0, n));
        std::string error;
        const bool ok = parse(*in, error);
        EXPECT_FALSE(ok) << "a prefix of " << n << " of " << bytes.size() << " bytes was accepted";
        if (ok) return;
        EXPECT_FALSE(error.empty()) << "no message for a prefix of " << n << " bytes";
    }
}

}  // namespace testsupport
