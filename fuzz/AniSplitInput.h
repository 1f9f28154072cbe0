#pragma once

// The input of the split-archive fuzz target, shared with the seed writer:
// byte 0 holds the requested ids (bit i: id i) of eight-slot tables, then
// come "ani/ani.a" and the image files "ani/0.am" to "ani/7.am", each as a
// 32-bit big-endian length and that many bytes. A piece cut short by the
// input's end keeps what is there; an empty or absent piece is a missing
// file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsplit {

constexpr int kSlots = 8;

struct Input {
    uint8_t ids = 0;
    std::string archive;
    std::vector<std::string> images;  // kSlots entries
};

inline bool decode(const uint8_t* data, size_t size, Input& out) {
    if (size < 1) return false;
    out.ids = data[0];
    size_t at = 1;
    auto piece = [&](std::string& to) {
        to.clear();
        if (size - at < 4) {
            at = size;
            return;
        }
        uint32_t n = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                     uint32_t(data[at + 3]);
        at += 4;
        size_t take = n < size - at ? n : size - at;
        to.assign(reinterpret_cast<const char*>(data + at), take);
        at += take;
    };
    piece(out.archive);
    out.images.assign(kSlots, std::string());
    for (auto& image : out.images) piece(image);
    return true;
}

inline std::string encode(const Input& in) {
    std::string out(1, static_cast<char>(in.ids));
    auto piece = [&](const std::string& bytes) {
        uint32_t n = static_cast<uint32_t>(bytes.size());
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
        out += bytes;
    };
    piece(in.archive);
    for (const auto& image : in.images) piece(image);
    return out;
}

}  // namespace fuzzsplit
