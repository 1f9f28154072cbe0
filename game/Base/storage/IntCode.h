#pragma once

#include <cstdint>
#include <string>

namespace tw {

// 32-bit integers as 4-byte big-endian strings: the row keys, entry keys and
// integer values of the key-value tables (so byte order is numeric order).
struct IntCode {
    static void encodeImpl(std::string& out, uint32_t value) {
        out.push_back(static_cast<char>(value >> 24));
        out.push_back(static_cast<char>(value >> 16));
        out.push_back(static_cast<char>(value >> 8));
        out.push_back(static_cast<char>(value));
    }
    static std::string encode(uint32_t value) {
        std::string s;
        encodeImpl(s, value);
        return s;
    }
    // False (out untouched) when the value is shorter than 4 bytes.
    static bool decode(const std::string& bytes, int32_t& out) {
        if (bytes.size() < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        out = static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                                   uint32_t(p[3]));
        return true;
    }
};

}  // namespace tw
