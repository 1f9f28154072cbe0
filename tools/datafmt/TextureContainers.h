#pragma once

// Writers for the GPU texture containers that engine::Image reads: PVR
// versions 2 and 3, PKM (ETC1), DDS (DXT) and KTX (ATC), laid out as their
// published formats describe. Tests and fuzz seeds build their files with
// them; the payload is the caller's level bytes, all levels in order.
// Header-only, so that engine tests use it without the game libraries.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

namespace texturebytes {

inline void le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void le64(std::string& out, uint64_t v) {
    le32(out, static_cast<uint32_t>(v));
    le32(out, static_cast<uint32_t>(v >> 32));
}
inline void be16(std::string& out, uint16_t v) {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}

}  // namespace texturebytes

// PVR version 2 (52-byte header): the pixel type goes in the low byte of the
// flags, the data length is the payload's; extraLevels counts the levels
// after the first.
inline std::string writePVRv2(uint32_t pixelType, uint32_t width, uint32_t height, uint32_t extraLevels,
                              uint32_t bitsPerPixel, const std::string& payload) {
    using namespace texturebytes;
    std::string out;
    le32(out, 52);
    le32(out, height);
    le32(out, width);
    le32(out, extraLevels);
    le32(out, pixelType | (extraLevels ? 0x100u : 0u));  // 0x100: has mipmaps
    le32(out, static_cast<uint32_t>(payload.size()));
    le32(out, bitsPerPixel);
    for (int mask = 0; mask < 4; ++mask) le32(out, 0);
    out += "PVR!";
    le32(out, 1);  // surfaces
    return out + payload;
}

// PVR version 3 (52-byte header, then the metadata): one surface, one face,
// depth 1, linear RGB colour space, unsigned-byte channels.
inline std::string writePVRv3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t levels,
                              const std::string& payload, uint32_t flags = 0, const std::string& metadata = {}) {
    using namespace texturebytes;
    std::string out;
    le32(out, 0x03525650);
    le32(out, flags);
    le64(out, pixelFormat);
    le32(out, 0);  // colour space
    le32(out, 0);  // channel type
    le32(out, height);
    le32(out, width);
    le32(out, 1);  // depth
    le32(out, 1);  // surfaces
    le32(out, 1);  // faces
    le32(out, levels);
    le32(out, static_cast<uint32_t>(metadata.size()));
    return out + metadata + payload;
}

// PKM: "PKM 10", format 0 (ETC1 RGB), sizes padded to 4, then the real ones.
inline std::string writePKM(uint16_t width, uint16_t height, const std::string& payload) {
    using namespace texturebytes;
    std::string out = "PKM 10";
    be16(out, 0);
    be16(out, static_cast<uint16_t>((width + 3) & ~3));
    be16(out, static_cast<uint16_t>((height + 3) & ~3));
    be16(out, width);
    be16(out, height);
    return out + payload;
}

// DDS (4-byte magic and 124-byte header) with a FourCC pixel format.
inline std::string writeDDS(const std::string& fourCC, uint32_t width, uint32_t height, uint32_t levels,
                            uint32_t firstLevelBytes, const std::string& payload) {
    using namespace texturebytes;
    std::string out = "DDS ";
    le32(out, 124);
    // Caps, height, width, pixel format, linear size, and the mipmap count.
    le32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (levels > 1 ? 0x20000u : 0u));
    le32(out, height);
    le32(out, width);
    le32(out, firstLevelBytes);
    le32(out, 0);  // depth
    le32(out, levels);
    for (int i = 0; i < 11; ++i) le32(out, 0);
    le32(out, 32);   // pixel format size
    le32(out, 0x4);  // FourCC set
    out += fourCC.substr(0, 4);
    out.resize(out.size() + 4 - std::min<size_t>(fourCC.size(), 4), ' ');
    for (int i = 0; i < 5; ++i) le32(out, 0);  // bit count and masks
    le32(out, 0x1000 | (levels > 1 ? 0x400008u : 0u));  // texture, mipmapped and complex
    for (int i = 0; i < 4; ++i) le32(out, 0);
    return out + payload;
}

// KTX 1 with a compressed internal format: each level behind its size word.
inline std::string writeKTX(uint32_t glInternalFormat, uint32_t glBaseInternalFormat, uint32_t width,
                            uint32_t height, const std::vector<std::string>& levels,
                            const std::string& keyValueData = {}) {
    using namespace texturebytes;
    static const unsigned char identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::string out(reinterpret_cast<const char*>(identifier), sizeof identifier);
    le32(out, 0x04030201);  // endianness
    le32(out, 0);           // type: compressed
    le32(out, 1);           // type size
    le32(out, 0);           // format: compressed
    le32(out, glInternalFormat);
    le32(out, glBaseInternalFormat);
    le32(out, width);
    le32(out, height);
    le32(out, 0);  // depth
    le32(out, 0);  // array elements
    le32(out, 1);  // faces
    le32(out, static_cast<uint32_t>(levels.size()));
    le32(out, static_cast<uint32_t>(keyValueData.size()));
    out += keyValueData;
    for (const std::string& level : levels) {
        le32(out, static_cast<uint32_t>(level.size()));
        out += level;
    }
    return out;
}

// Seed files for the container fuzz targets, by target name: every kind and
// format in small sizes, with and without mipmaps.
inline std::vector<std::pair<std::string, std::vector<std::string>>> textureContainerSeeds() {
    auto bytes = [](size_t n, uint32_t seed) {
        std::string out(n, '\0');
        for (size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            out[i] = static_cast<char>(seed >> 24);
        }
        return out;
    };
    std::vector<std::string> pvr = {
        writePVRv2(0x19, 8, 8, 0, 4, bytes(32, 1)),               // PVRTC 4 bpp
        writePVRv2(0x18, 16, 8, 1, 2, bytes(32 + 32, 2)),          // PVRTC 2 bpp, two levels
        writePVRv2(0x12, 2, 2, 1, 32, bytes(16 + 4, 3)),           // RGBA8888
        writePVRv2(0x10, 4, 2, 0, 16, bytes(16, 4)),               // RGBA4444
        writePVRv2(0x1A, 2, 1, 0, 32, bytes(8, 5)),                // BGRA8888
        writePVRv3(3, 8, 8, 1, bytes(32, 6)),                       // PVRTC 4 bpp RGBA
        writePVRv3(0, 16, 8, 1, bytes(32, 7), 2, bytes(12, 8)),    // PVRTC 2 bpp with metadata
        writePVRv3(6, 8, 4, 2, bytes(16 + 8, 9)),                   // ETC1, two levels
        writePVRv3(0x0005060500626772ull, 3, 2, 1, bytes(12, 10)),  // RGB565
        writePVRv3(0x000008080000616Cull, 2, 2, 2, bytes(8 + 2, 11)),  // AI88
    };
    std::vector<std::string> pkm = {writePKM(4, 4, bytes(8, 12)), writePKM(6, 5, bytes(32, 13)),
                                    writePKM(1, 1, bytes(8, 14))};
    std::vector<std::string> dds = {writeDDS("DXT1", 8, 8, 4, 32, bytes(32 + 8 + 8 + 8, 15)),
                                    writeDDS("DXT3", 4, 4, 1, 16, bytes(16, 16)),
                                    writeDDS("DXT5", 6, 5, 2, 64, bytes(64 + 16, 17))};
    std::vector<std::string> ktx = {writeKTX(0x8C92, 0x1907, 8, 4, {bytes(16, 18), bytes(8, 19), bytes(8, 20), bytes(8, 21)}),
                                    writeKTX(0x8C93, 0x1908, 4, 4, {bytes(16, 22)}, bytes(12, 23)),
                                    writeKTX(0x87EE, 0x1908, 5, 3, {bytes(32, 24), bytes(16, 25)})};
    return {{"pvr", pvr}, {"pkm", pkm}, {"dds", dds}, {"ktx", ktx}};
}

}  // namespace tw::datafmt
