// Hostile image files: small files that declare huge allocations, bombs in
// the gzip and ENZ wrappers, endless progressive scans, and paths that are
// not regular files. Each fails cleanly without taking the memory it asks for.
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/ZipUtils.h"
#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"

namespace {

using engine::Image;
using hostile::Bytes;

// The image is destroyed on return, so a caller learns only whether loading succeeded.
bool decodes(const Bytes& bytes) {
    Image image;
    return image.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

// Empty means the image did not load. Callers must first check that their expected pixels are not
// empty, or two failures would compare as equal.
Bytes pixelsOf(const Bytes& bytes) {
    Image image;
    if (!image.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()))) return {};
    return Bytes(image.getData(), image.getData() + image.getDataLen());
}

// The file with one more chunk right after the header.
Bytes withChunkAfterHeader(const Bytes& png, const char type[4], const std::string& data) {
    Bytes chunk;
    // The length field counts the data alone, without type and checksum.
    hostile::putBE32(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, so it starts 4 bytes in.
    hostile::putBE32(chunk, static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    Bytes out = png;
    // Signature, then length, type, 13 data bytes and checksum of IHDR: 33 bytes. IHDR has to stay
    // the first chunk.
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    out.insert(out.begin() + static_cast<ptrdiff_t>(afterHeader), chunk.begin(), chunk.end());
    return out;
}

// A 16 x 16 colour JPEG whose progressive script sends the DC in two scans,
// then the first `coefficients` AC coefficients of each component one at a
// time, each in a first and a refining scan: 2 + 6 × coefficients scans.
Bytes jpegWithScans(int coefficients) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard handler ends the process on a fatal error, so a scan script that libjpeg
    // rejects stops the whole test program.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 16;
    cinfo.image_height = 16;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    std::vector<jpeg_scan_info> scans;
    // The last four numbers are first and last coefficient, previous and current bit position.
    // This scan sends the DC values without their lowest bit and the next one adds it.
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 1});
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= coefficients; ++k) {
            // Progressive AC scans may hold one component only, hence the loop over c.
            scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 1});
            scans.push_back({1, {c, 0, 0, 0}, k, k, 1, 0});
        }
    }
    // Set after jpeg_set_defaults, which clears the script, and after the last push_back, which
    // could move the array. `scans` must live until compression is finished.
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char row[16 * 3];
    while (cinfo.next_scanline < 16) {
        for (int x = 0; x < 16 * 3; ++x) row[x] = static_cast<unsigned char>(x * 5 + cinfo.next_scanline * 9);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer may be replaced while it grows; pointer and size are final once
    // jpeg_finish_compress has run. The memory comes from malloc and belongs to the caller.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace

TEST(ImageLimits, PngChunksDeclaringGigabytesFailWithoutTheAllocation) {
    // The lower-case first letter marks these chunks as ancillary, ones a decoder may skip; the
    // declared length must still make the file fail.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "abCd"}) {
        const Bytes bomb = hostile::pngChunkBomb(type);
        ASSERT_EQ(bomb.size(), 140u);
        // Created after the bomb, so that the input itself does not count as growth.
        hostile::PeakMemory peak;
        EXPECT_FALSE(decodes(bomb)) << type;
        EXPECT_LT(peak.growthBytes(), 32 << 20) << type;
    }
}

TEST(ImageLimits, PngTextOfAnySizeIsSkippedNotRefused) {
    const Bytes plain = imagetest::readImage("png_rgba.png");
    const Bytes expected = pixelsOf(plain);
    ASSERT_FALSE(expected.empty());
    std::string longText = "Comment";
    longText.push_back('\0');
    longText.append(300 * 1024, 'x');
    // The explicit length 13 keeps the text behind the embedded zero byte: 7 + 1 + 5. A plain
    // literal would end at "Comment".
    for (const std::string& text : {std::string("Comment\0short", 13), longText}) {
        EXPECT_EQ(pixelsOf(withChunkAfterHeader(plain, "tEXt", text)), expected) << text.size();
        // The same bytes are no valid colour profile, and the pixels must still come out
        // unchanged.
        EXPECT_EQ(pixelsOf(withChunkAfterHeader(plain, "iCCP", text)), expected) << text.size();
    }
}

TEST(ImageLimits, GzipBombStopsAtTheLargestImageFile) {
    const Bytes bomb = hostile::zeroBomb(1024, hostile::Wrap::Gzip);
    hostile::PeakMemory peak;
    EXPECT_FALSE(decodes(bomb));
    // The gzip header does not give the unpacked size, so data has to be inflated before the limit
    // can be noticed. The bound therefore grows with kMaxFileBytes.
    EXPECT_LT(peak.growthBytes(), 2 * Image::kMaxFileBytes + (64 << 20));
}

TEST(ImageLimits, EnzClaimingMoreThanAnImageFileIsRefusedUpFront) {
    const Bytes payload = hostile::zeroBomb(1024, hostile::Wrap::Zlib);
    // Here the header claims 1 GiB, so the refusal can come before any inflating and the bound is
    // a fixed 32 MiB.
    const Bytes enz = hostile::enzClaiming(payload, 1u << 30);
    hostile::PeakMemory peak;
    EXPECT_FALSE(decodes(enz));
    EXPECT_LT(peak.growthBytes(), 32 << 20);
}

TEST(ImageLimits, ProgressiveJpegScansAreCounted) {
    struct Case {
        int coefficients;
        bool decodes;
    };
    // The scan counts are 8, 254, 260 and 380, so the limit is pinned between 254 and 260. 63 is
    // the last AC coefficient of an 8 x 8 block.
    for (const Case& c : {Case{1, true}, Case{42, true}, Case{43, false}, Case{63, false}}) {
        EXPECT_EQ(decodes(jpegWithScans(c.coefficients)), c.decodes) << 2 + 6 * c.coefficients << " scans";
    }
}

TEST(ImageLimits, FilesThatAreNotRegularOrTooLargeAreNotRead) {
    testsupport::TempDir folder;
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Starts as true, so that a load which never finishes cannot pass for a refusal.
    bool loaded = true;
    // Opening a pipe for reading normally blocks until a writer appears, and this one has none.
    EXPECT_TRUE(hostile::returnsWithoutWaiting(pipe, [&] {
        Image image;
        loaded = image.initWithImageFileThreadSafe(pipe);
    }));
    EXPECT_FALSE(loaded);

    // Sparse: one byte more than any image file, and no disk space.
    const std::string huge = folder / "huge.png";
    const Bytes png = imagetest::readImage("png_rgba.png");
    FILE* file = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The file starts with a valid PNG, which leaves its size as the reason to refuse it.
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    ASSERT_EQ(::truncate(huge.c_str(), Image::kMaxFileBytes + 1), 0);
    hostile::PeakMemory peak;
    Image threaded, plain;
    EXPECT_FALSE(threaded.initWithImageFileThreadSafe(huge));
    EXPECT_FALSE(plain.initWithImageFile(huge));
    EXPECT_LT(peak.growthBytes(), 32 << 20);
    // The same file at its real length loads.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(png.size())), 0);
    // Reuses the object whose load failed above, so a refusal must leave it fit for another load.
    EXPECT_TRUE(threaded.initWithImageFileThreadSafe(huge));
}
