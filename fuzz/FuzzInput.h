/*
 * Gives the targets an input stream that owns its own copy of their bytes, and a check that traps
 * when a refusal comes with an empty error text.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/Base/file/TWInputStream.h"

namespace fuzzinput {

inline std::unique_ptr<tw::TWInputStream> stream(const uint8_t* data, size_t size) {
    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes.assign(reinterpret_cast<const char*>(data), size);
    return std::make_unique<tw::TWInputStream>(std::move(buffer));
}

// A refused input must come with a reason.
inline void requireReason(bool ok, const std::string& error) {
    if (!ok && error.empty()) __builtin_trap();
}

}  // namespace fuzzinput
