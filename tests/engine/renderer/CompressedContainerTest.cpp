// GPU texture containers read by engine::Image: every kind and pixel format,
// decoded in software or kept compressed by what the GPU takes, and files
// that are short, corrupt or out of range refused cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/CompressedTestSupport.h"

namespace {

using engine::Image;
using namespace compressedtest;

class CompressedContainerTest : public GpuFactsTest {};

// Little-endian u32 written at a byte offset.
void at(Bytes& b, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

void text(Bytes& b, size_t offset, const char* s) { std::memcpy(b.data() + offset, s, std::strlen(s)); }

// Headers laid out by hand at the offsets of the published formats; the
// writer must produce them byte for byte and the reader must take them.
TEST_F(CompressedContainerTest, WriterMatchesHandLaidHeadersAndTheReaderTakesThem) {
    gpuTakes(kNoFamilies);
    const Bytes payload8 = {1, 2, 3, 4, 5, 6, 7, 8};

    Bytes pvr2(52, 0);
    at(pvr2, 0, 52);
    at(pvr2, 4, 1);      // height
    at(pvr2, 8, 2);      // width
    at(pvr2, 16, 0x12);  // RGBA8888
    at(pvr2, 20, 8);     // data length
    at(pvr2, 24, 32);    // bits per pixel
    text(pvr2, 44, "PVR!");
    at(pvr2, 48, 1);
    pvr2.insert(pvr2.end(), payload8.begin(), payload8.end());

    Bytes pvr3(52, 0);
    at(pvr3, 0, 0x03525650);
    at(pvr3, 4, 2);  // premultiplied
    at(pvr3, 8, 0x61626772);
    at(pvr3, 12, 0x08080808);
    at(pvr3, 24, 1);  // height
    at(pvr3, 28, 2);  // width
    at(pvr3, 32, 1);
    at(pvr3, 36, 1);
    at(pvr3, 40, 1);
    at(pvr3, 44, 1);  // levels
    at(pvr3, 48, 4);  // metadata
    const Bytes meta = {'m', 'e', 't', 'a'};
    pvr3.insert(pvr3.end(), meta.begin(), meta.end());
    pvr3.insert(pvr3.end(), payload8.begin(), payload8.end());

    Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, 3, 0, 2};
    pkm.insert(pkm.end(), payload8.begin(), payload8.end());

    Bytes dds(128, 0);
    text(dds, 0, "DDS ");
    at(dds, 4, 124);
    at(dds, 8, 0x81007);  // caps, height, width, pixel format, linear size
    at(dds, 12, 4);       // height
    at(dds, 16, 4);       // width
    at(dds, 20, 8);       // linear size
    at(dds, 28, 1);       // levels
    at(dds, 76, 32);
    at(dds, 80, 4);  // FourCC
    text(dds, 84, "DXT1");
    at(dds, 108, 0x1000);
    dds.insert(dds.end(), payload8.begin(), payload8.end());

    Bytes ktx = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    ktx.resize(64, 0);
    at(ktx, 12, 0x04030201);
    at(ktx, 20, 1);       // type size
    at(ktx, 28, 0x8C92);  // ATC RGB
    at(ktx, 32, 0x1907);
    at(ktx, 36, 4);  // width
    at(ktx, 40, 4);  // height
    at(ktx, 52, 1);  // faces
    at(ktx, 56, 1);  // levels
    ktx.resize(68, 0);
    at(ktx, 64, 8);  // level 0 size
    ktx.insert(ktx.end(), payload8.begin(), payload8.end());

    using namespace tw::datafmt;
    struct Case {
        const char* name;
        std::string written;
        Bytes golden;
        int width, height;
        PF format;
    };
    const Case cases[] = {
        {"PVR2", writePVRv2(0x12, 2, 1, 0, 32, str(payload8)), pvr2, 2, 1, PF::RGBA8888},
        {"PVR3", writePVRv3(0x0808080861626772ull, 2, 1, 1, str(payload8), 2, str(meta)), pvr3, 2, 1, PF::RGBA8888},
        {"PKM", writePKM(3, 2, str(payload8)), pkm, 3, 2, PF::RGB888},
        {"DDS", writeDDS("DXT1", 4, 4, 1, 8, str(payload8)), dds, 4, 4, PF::RGBA8888},
        {"KTX", writeKTX(0x8C92, 0x1907, 4, 4, {str(payload8)}), ktx, 4, 4, PF::RGBA8888},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes(c.written), c.golden) << c.name;
        Image image;
        ASSERT_TRUE(image.initWithImageData(c.golden.data(), ssize_t(c.golden.size()))) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image.getNumberOfMipmaps(), 1) << c.name;
    }
}

void expectLevels(const Image& image, const Container& c, PF format, const std::vector<Bytes>& levels,
                  const char* path) {
    EXPECT_EQ(image.getRenderFormat(), format) << c.name << " " << path;
    EXPECT_EQ(image.getWidth(), c.width) << c.name << " " << path;
    EXPECT_EQ(image.getHeight(), c.height) << c.name << " " << path;
    ASSERT_EQ(image.getNumberOfMipmaps(), int(levels.size())) << c.name << " " << path;
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(level(image, int(i)), levels[i]) << c.name << " level " << i;
    EXPECT_EQ(image.getData(), image.getMipmaps()[0].address);
    EXPECT_EQ(image.getDataLen(), ssize_t(levels[0].size()));
}

TEST_F(CompressedContainerTest, EveryCompressedFormatDecodesInSoftwareWhereTheGPULacksIt) {
    gpuTakes(kNoFamilies);
    for (const Container& c : compressedContainers()) {
        Image image;
        ASSERT_TRUE(load(image, c.file))
            << c.name;
        expectLevels(image, c, c.decoded, c.decodedLevels, "decoded");
        EXPECT_FALSE(image.isCompressed()) << c.name;
    }
}

TEST_F(CompressedContainerTest, LevelsStayCompressedWhereTheGPUTakesTheFamily) {
    gpuTakes(kAllFamilies);
    for (const Container& c : compressedContainers()) {
        Image image;
        ASSERT_TRUE(load(image, c.file))
            << c.name;
        // ETC1 is never handed to the GPU, whatever it lists.
        if (c.compressed == c.decoded) {
            expectLevels(image, c, c.decoded, c.decodedLevels, "ETC1 decoded");
            continue;
        }
        expectLevels(image, c, c.compressed, c.stored, "kept");
        EXPECT_TRUE(image.isCompressed()) << c.name;
    }
}

TEST_F(CompressedContainerTest, EveryUncompressedPVRFormatKeepsItsLevels) {
    gpuTakes(kAllFamilies);  // BGRA8888 needs its extension
    for (const Container& c : uncompressedPVRs()) {
        Image image;
        ASSERT_TRUE(load(image, c.file))
            << c.name;
        expectLevels(image, c, c.decoded, c.stored, "uncompressed");
    }
    // Without the extension BGRA8888 is refused, in both versions.
    gpuTakes(kNoFamilies);
    for (const Container& c : uncompressedPVRs()) {
        Image image;
        const bool ok = load(image, c.file);
        EXPECT_EQ(ok, c.decoded != PF::BGRA8888) << c.name;
    }
}

TEST_F(CompressedContainerTest, PremultipliedAlphaByContainer) {
    gpuTakes(kNoFamilies);
    using namespace tw::datafmt;
    const std::string block(32, '\0');
    struct Case {
        std::string file;
        bool switchOn, expected;
    };
    const Case cases[] = {
        {writePVRv2(0x19, 8, 8, 0, 4, block), false, false},  // version 2 follows the switch
        {writePVRv2(0x19, 8, 8, 0, 4, block), true, true},
        {writePVRv3(3, 8, 8, 1, block, 0), false, true},  // version 3 is always premultiplied
        {writePVRv3(3, 8, 8, 1, block, 2), false, true},
        {writeDDS("DXT1", 8, 4, 1, 16, block.substr(0, 16)), false, true},
        {writePKM(4, 4, block.substr(0, 8)), false, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Image::setPVRImagesHavePremultipliedAlpha(cases[i].switchOn);
        Image image;
        ASSERT_TRUE(load(image, cases[i].file))
            << i;
        EXPECT_EQ(image.hasPremultipliedAlpha(), cases[i].expected) << i;
    }
}

TEST_F(CompressedContainerTest, RefusedFilesLeaveNoPixels) {
    using namespace tw::datafmt;
    const std::string blocks(512, '\x5A');
    struct Case {
        const char* name;
        std::string file;
        const char* extensions;
    };
    const Case cases[] = {
        // DXT in a version 3 PVR: no table row, whatever the GPU takes.
        {"PVR3 DXT1", writePVRv3(7, 4, 4, 1, blocks.substr(0, 8)), kNoFamilies},
        {"PVR3 DXT3", writePVRv3(9, 4, 4, 1, blocks.substr(0, 16)), kAllFamilies},
        {"PVR3 DXT5", writePVRv3(11, 4, 4, 1, blocks.substr(0, 16)), kAllFamilies},
        {"PVR3 unknown format", writePVRv3(0x0000000800000062ull, 4, 4, 1, blocks.substr(0, 16)), kAllFamilies},
        {"PVR2 unknown type", writePVRv2(0x14, 4, 4, 0, 16, blocks.substr(0, 32)), kAllFamilies},
        // PVRTC wraps around power-of-two edges: other sizes are refused
        // even where the GPU takes any size.
        {"PVR2 PVRTC 12x8", writePVRv2(0x19, 12, 8, 0, 4, blocks.substr(0, 48)), kAllFamilies},
        {"PVR3 PVRTC 8x12", writePVRv3(3, 8, 12, 1, blocks.substr(0, 48)), kNoFamilies},
        {"PVR3 PVRTC 24x8", writePVRv3(0, 24, 8, 1, blocks.substr(0, 48)), kNoFamilies},
        {"DDS DX10", writeDDS("DX10", 4, 4, 1, 16, blocks.substr(0, 16)), kNoFamilies},
        {"DDS zero width", writeDDS("DXT1", 0, 4, 1, 8, blocks.substr(0, 8)), kNoFamilies},
        {"DDS too wide", writeDDS("DXT1", 1u << 20, 4, 1, 8, blocks), kNoFamilies},
        {"KTX not ATC", writeKTX(0x83F1, 0x1908, 4, 4, {blocks.substr(0, 8)}), kAllFamilies},
        {"PKM zero height", writePKM(4, 0, blocks.substr(0, 8)), kNoFamilies},
    };
    for (const Case& c : cases) {
        gpuTakes(c.extensions);
        Image image;
        EXPECT_FALSE(load(image, c.file))
            << c.name;
        EXPECT_EQ(image.getData(), nullptr) << c.name;
        EXPECT_EQ(image.getNumberOfMipmaps(), 0) << c.name;
    }

    // The same power-of-two rule does not touch uncompressed PVR.
    gpuTakes(kAllFamilies);
    const std::string rgba = writePVRv2(0x12, 3, 5, 0, 32, blocks.substr(0, 60));
    Image image;
    EXPECT_TRUE(load(image, rgba));
}

// A file cut anywhere before its end, or with a header that promises more
// than the file holds, is refused without reading past it (run under
// AddressSanitizer in the sanitizer build).
TEST_F(CompressedContainerTest, ShortFilesAreRefusedWhereverTheyEnd) {
    for (const char* extensions : {kNoFamilies, kAllFamilies}) {
        gpuTakes(extensions);
        for (const Container& c : compressedContainers()) {
            for (size_t cut = 0; cut < c.file.size(); ++cut) {
                // Exact-size buffers, so that any overread is past the block.
                const Bytes prefix(c.file.begin(), c.file.begin() + ptrdiff_t(cut));
                Image image;
                ASSERT_FALSE(image.initWithImageData(prefix.data(), ssize_t(prefix.size())))
                    << c.name << " cut at " << cut;
                ASSERT_EQ(image.getData(), nullptr);
            }
        }
    }

    using namespace tw::datafmt;
    gpuTakes(kNoFamilies);
    std::string pvr2 = writePVRv2(0x19, 8, 8, 0, 4, std::string(32, '\1'));
    pvr2[20] = 33;  // data length one byte past the end
    std::string pvr3 = writePVRv3(3, 8, 8, 1, std::string(32, '\1'), 0, "meta");
    pvr3[48] = 40;  // metadata past the end
    std::string ktx = writeKTX(0x8C92, 0x1907, 4, 4, {std::string(8, '\1')});
    ktx[60] = 9;  // key-value data past the end
    std::string pvr2Partial = writePVRv2(0x12, 2, 2, 0, 32, std::string(16 + 3, '\1'));  // 3 bytes of a 4-byte level
    for (const std::string* file : {&pvr2, &pvr3, &ktx, &pvr2Partial}) {
        const Bytes b = bytes(*file);
        Image image;
        EXPECT_FALSE(image.initWithImageData(b.data(), ssize_t(b.size())));
    }
}

// Headers may announce any number of levels: at most the levels down to
// 1 x 1 are read, never more than an image holds.
TEST_F(CompressedContainerTest, AnnouncedLevelCountsAreClampedToTheChain) {
    using namespace tw::datafmt;
    gpuTakes(kNoFamilies);
    const std::string dxt1Chain(8 * 3 + 100, '\x33');  // 4x4, 2x2, 1x1 and trailing bytes
    std::string ktx40 =
        writeKTX(0x8C92, 0x1907, 4, 4, {std::string(8, 'a'), std::string(8, 'b'), std::string(8, 'c')});
    ktx40[56] = 40;
    ktx40 += std::string(200, 'z');
    struct Case {
        const char* name;
        std::string file;
        int levels;
        int lastLength;
    };
    const Case cases[] = {
        {"DDS 1000 levels", writeDDS("DXT1", 4, 4, 1000, 8, dxt1Chain), 3, 4},
        {"DDS 0 levels", writeDDS("DXT1", 4, 4, 0, 8, dxt1Chain), 1, 64},
        {"PVR3 4G levels", writePVRv3(0x0808080861626772ull, 4, 4, 0xFFFFFFFFu, std::string(64 + 16 + 4 + 40, 'x')),
         3, 4},
        {"KTX 40 levels", ktx40, 3, 4},
        // Data for more levels than the chain has: the rest is not read.
        {"PVR2 trailing data", writePVRv2(0x12, 2, 2, 1, 32, std::string(16 + 4 + 4 * 20, 'y')), 2, 4},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(load(image, c.file))
            << c.name;
        EXPECT_EQ(image.getNumberOfMipmaps(), c.levels) << c.name;
        EXPECT_LE(image.getNumberOfMipmaps(), Image::MAX_MIPMAPS);
        EXPECT_EQ(image.getMipmaps()[c.levels - 1].len, c.lastLength) << c.name;
    }
}

// Random bytes over the headers and payloads of valid files: whatever the
// reader answers, it stays inside the file and leaves a usable image.
TEST_F(CompressedContainerTest, CorruptFilesNeverReadPastTheirEnd) {
    std::mt19937 rng(42);
    for (const char* extensions : {kNoFamilies, kAllFamilies}) {
        gpuTakes(extensions);
        for (const Container& c : compressedContainers()) {
            for (int round = 0; round < 200; ++round) {
                Bytes file = bytes(c.file);
                const int flips = 1 + int(rng() % 4);
                for (int k = 0; k < flips; ++k) {
                    // Mostly the header, where the sizes and counts are.
                    const size_t span = rng() % 4 ? std::min<size_t>(file.size(), 136) : file.size();
                    file[rng() % span] = static_cast<unsigned char>(rng());
                }
                Image image;
                if (!image.initWithImageData(file.data(), ssize_t(file.size()))) continue;
                ASSERT_GT(image.getWidth(), 0);
                ASSERT_GT(image.getHeight(), 0);
                ASSERT_GE(image.getNumberOfMipmaps(), 1);
                ASSERT_LE(image.getNumberOfMipmaps(), Image::MAX_MIPMAPS);
                for (int i = 0; i < image.getNumberOfMipmaps(); ++i) ASSERT_FALSE(level(image, i).empty());
            }
        }
    }
}

}  // namespace
