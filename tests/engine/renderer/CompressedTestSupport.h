#pragma once

// GPU texture containers built by the tests: one per kind and compressed
// format (with mipmap chains), one per uncompressed PVR format, each with the
// levels the image must end up holding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/renderer/Image.h"
#include "tests/support/GLTest.h"
#include "tests/engine/renderer/ReferenceBlockDecoders.h"
#include "tools/datafmt/TextureContainers.h"

namespace compressedtest {

using Bytes = std::vector<unsigned char>;
using PF = engine::Texture2D::PixelFormat;

inline Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

inline std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Extension lists for Configuration::setGLExtensions.
inline const char* kNoFamilies = "";
inline const char* kAllFamilies =
    "GL_IMG_texture_compression_pvrtc GL_EXT_texture_compression_s3tc GL_AMD_compressed_ATC_texture "
    "GL_IMG_texture_format_BGRA888 GL_OES_compressed_ETC1_RGB8_texture";

// A GL test that may replace the GPU's extension list; the real facts and
// the PVR premultiplied switch come back afterwards.
class GpuFactsTest : public testsupport::GLTest {
protected:
    GpuFactsTest() : pvrPremultiplied_(engine::Image::getPVRImagesHavePremultipliedAlpha()) {}
    ~GpuFactsTest() override {
        if (view_) {
            testsupport::HeadlessGL::view();
            engine::Configuration::getInstance()->gatherGPUInfo();
        }
        engine::Image::setPVRImagesHavePremultipliedAlpha(pvrPremultiplied_);
    }
    static void gpuTakes(const char* extensions) { engine::Configuration::getInstance()->setGLExtensions(extensions); }

    const bool pvrPremultiplied_;
};

// A container file and what an image must make of it.
struct Container {
    std::string name;
    std::string file;
    PF decoded;      // render format where the GPU lacks the family
    PF compressed;   // where it takes it (the same as decoded when never kept)
    int width = 0, height = 0;
    std::vector<Bytes> stored;   // the level bytes as the file holds them
    std::vector<Bytes> decodedLevels;  // what the software path makes of them
};

// Sizes of a mipmap chain: each side halved, never below 1.
inline std::vector<std::pair<int, int>> chain(int width, int height, int count) {
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < count; ++i) {
        sizes.emplace_back(width, height);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return sizes;
}

// Level bytes, worked out here rather than asked of the engine.
inline size_t blocks4x4(int w, int h, int blockBytes) { return size_t((w + 3) / 4) * size_t((h + 3) / 4) * blockBytes; }
inline size_t pvrtcBytes(int w, int h, bool twoBit) {
    return size_t(std::max(w / (twoBit ? 8 : 4), 2)) * size_t(std::max(h / 4, 2)) * 8;
}

inline std::vector<Container> compressedContainers() {
    using namespace tw::datafmt;
    std::vector<Container> out;
    uint32_t seed = 100;

    // Fills stored and decoded levels; answers the stored bytes in one piece.
    auto levels = [&](Container& c, int count, auto storedBytes, auto decode) {
        std::string payload;
        for (auto [w, h] : chain(c.width, c.height, count)) {
            Bytes level = randomBytes(storedBytes(w, h), seed++);
            c.stored.push_back(level);
            c.decodedLevels.push_back(decode(level, w, h));
            payload += str(level);
        }
        return payload;
    };
    auto pvrtc = [&](const char* name, int version, uint64_t format, PF kept, int w, int h, int count) {
        const bool twoBit = kept == PF::PVRTC2 || kept == PF::PVRTC2A;
        Container c{name, {}, PF::RGBA8888, kept, w, h, {}, {}};
        const std::string payload = levels(
            c, count, [&](int lw, int lh) { return pvrtcBytes(lw, lh, twoBit); },
            [&](const Bytes& l, int lw, int lh) { return reference::pvrtc(l.data(), lw, lh, twoBit); });
        c.file = version == 2 ? writePVRv2(uint32_t(format), w, h, count - 1, twoBit ? 2 : 4, payload)
                              : writePVRv3(format, w, h, count, payload);
        out.push_back(c);
    };
    // Chains run down to 1 x 1, except the first: a part of a chain.
    pvrtc("PVR2 PVRTC 4bpp", 2, 0x19, PF::PVRTC4A, 16, 16, 3);
    pvrtc("PVR2 PVRTC 2bpp", 2, 0x18, PF::PVRTC2A, 32, 16, 6);
    pvrtc("PVR3 PVRTC 2bpp RGB", 3, 0, PF::PVRTC2, 16, 8, 1);
    pvrtc("PVR3 PVRTC 2bpp RGBA", 3, 1, PF::PVRTC2A, 8, 8, 4);
    pvrtc("PVR3 PVRTC 4bpp RGB", 3, 2, PF::PVRTC4, 32, 32, 1);
    pvrtc("PVR3 PVRTC 4bpp RGBA", 3, 3, PF::PVRTC4A, 8, 8, 4);

    auto etc1Level = [](const Bytes& l, int w, int h) { return reference::etc1(l.data(), w, h); };
    auto etc1Bytes = [](int w, int h) { return blocks4x4(w, h, 8); };
    {
        Container c{"PVR3 ETC1", {}, PF::RGB888, PF::RGB888, 12, 8, {}, {}};
        c.file = writePVRv3(6, 12, 8, 4, levels(c, 4, etc1Bytes, etc1Level));
        out.push_back(c);
    }
    {
        Container c{"PKM ETC1", {}, PF::RGB888, PF::RGB888, 6, 5, {}, {}};
        c.file = writePKM(6, 5, levels(c, 1, etc1Bytes, etc1Level));
        out.push_back(c);
    }

    auto dds = [&](const char* name, const char* fourCC, int mode, PF kept, int w, int h, int count) {
        Container c{name, {}, PF::RGBA8888, kept, w, h, {}, {}};
        const int blockBytes = mode == 1 ? 8 : 16;
        const std::string payload = levels(
            c, count, [&](int lw, int lh) { return blocks4x4(lw, lh, blockBytes); },
            [&](const Bytes& l, int lw, int lh) { return reference::dxt(l.data(), lw, lh, mode); });
        c.file = writeDDS(fourCC, w, h, count, uint32_t(c.stored[0].size()), payload);
        out.push_back(c);
    };
    dds("DDS DXT1", "DXT1", 1, PF::S3TC_DXT1, 8, 6, 4);
    dds("DDS DXT3", "DXT3", 3, PF::S3TC_DXT3, 5, 5, 1);
    dds("DDS DXT5", "DXT5", 5, PF::S3TC_DXT5, 16, 8, 5);

    auto ktx = [&](const char* name, uint32_t internalFormat, int mode, PF kept, int w, int h, int count) {
        Container c{name, {}, PF::RGBA8888, kept, w, h, {}, {}};
        const int blockBytes = mode == 1 ? 8 : 16;
        levels(
            c, count, [&](int lw, int lh) { return blocks4x4(lw, lh, blockBytes); },
            [&](const Bytes& l, int lw, int lh) { return reference::atc(l.data(), lw, lh, mode); });
        std::vector<std::string> files;
        for (const Bytes& level : c.stored) files.push_back(str(level));
        c.file = writeKTX(internalFormat, mode == 1 ? 0x1907 : 0x1908, w, h, files, std::string(16, 'k'));
        out.push_back(c);
    };
    ktx("KTX ATC RGB", 0x8C92, 1, PF::ATC_RGB, 8, 8, 4);
    ktx("KTX ATC explicit alpha", 0x8C93, 3, PF::ATC_EXPLICIT_ALPHA, 12, 4, 1);
    ktx("KTX ATC interpolated alpha", 0x87EE, 5, PF::ATC_INTERPOLATED_ALPHA, 4, 8, 4);
    return out;
}

// Every uncompressed PVR format: the levels are kept as they are.
inline std::vector<Container> uncompressedPVRs() {
    using namespace tw::datafmt;
    struct Format {
        uint32_t v2Type;
        uint64_t v3Format;
        PF format;
        int bytesPerPixel;
    };
    const Format formats[] = {
        {0x10, 0x0404040461626772ull, PF::RGBA4444, 2}, {0x11, 0x0105050561626772ull, PF::RGB5A1, 2},
        {0x12, 0x0808080861626772ull, PF::RGBA8888, 4}, {0x13, 0x0005060500626772ull, PF::RGB565, 2},
        {0x15, 0x0008080800626772ull, PF::RGB888, 3},   {0x16, 0x000000080000006Cull, PF::I8, 1},
        {0x17, 0x000008080000616Cull, PF::AI88, 2},     {0x1A, 0x0808080861726762ull, PF::BGRA8888, 4},
        {0x1B, 0x0000000800000061ull, PF::A8, 1},
    };
    std::vector<Container> out;
    uint32_t seed = 500;
    for (const Format& f : formats) {
        for (int version : {2, 3}) {
            // Version 2 walks a power-of-two chain to 1 x 1; version 3 takes
            // any size and the announced count.
            const int w = version == 2 ? 4 : 3, h = 2, count = version == 2 ? 3 : 2;
            Container c{"PVR" + std::to_string(version) + " format " + std::to_string(int(f.format)), {}, f.format,
                        f.format, w, h, {}, {}};
            std::string payload;
            for (auto [lw, lh] : chain(w, h, count)) {
                const Bytes level = randomBytes(size_t(lw) * lh * f.bytesPerPixel, seed++);
                c.stored.push_back(level);
                c.decodedLevels.push_back(level);
                payload += str(level);
            }
            c.file = version == 2 ? writePVRv2(f.v2Type, w, h, count - 1, f.bytesPerPixel * 8, payload)
                                  : writePVRv3(f.v3Format, w, h, count, payload);
            out.push_back(c);
        }
    }
    return out;
}

// Reads a container file into an image.
inline bool load(engine::Image& image, const std::string& file) {
    return image.initWithImageData(reinterpret_cast<const unsigned char*>(file.data()), ssize_t(file.size()));
}

// The image's level i as bytes.
inline Bytes level(const engine::Image& image, int i) {
    const engine::MipmapInfo& m = image.getMipmaps()[i];
    return Bytes(m.address, m.address + m.len);
}

}  // namespace compressedtest
