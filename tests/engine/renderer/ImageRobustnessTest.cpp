// Truncated and corrupted copies of every fixture must fail cleanly or decode
// into a consistent image; run under AddressSanitizer this also proves that no
// reader touches memory outside the buffer it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageTestSupport.h"
#include "tests/support/ParamNames.h"

namespace {

using engine::Image;
using imagetest::Bytes;

// Decodes from an exactly sized heap copy so that any read past the end hits
// the sanitizer's redzone. Answers whether the decode succeeded, after
// checking that a success is self-consistent.
bool decodeExact(const unsigned char* bytes, size_t size, const std::string& what) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), bytes, size);
    Image image;
    const bool ok = image.initWithImageData(copy.get(), static_cast<ssize_t>(size));
    if (!ok) {
        EXPECT_EQ(image.getData(), nullptr) << what;
        EXPECT_EQ(image.getDataLen(), 0) << what;
        return false;
    }
    const unsigned bpp = engine::Texture2D::getBitsPerPixelForFormat(image.getRenderFormat());
    EXPECT_GT(bpp, 0u) << what;
    EXPECT_GT(image.getWidth(), 0) << what;
    EXPECT_GT(image.getHeight(), 0) << what;
    EXPECT_EQ(image.getDataLen(), ssize_t(image.getWidth()) * image.getHeight() * bpp / 8) << what;
    // Touch every byte so a short buffer shows up under the sanitizer.
    unsigned sum = 0;
    for (ssize_t i = 0; i < image.getDataLen(); ++i) sum += image.getData()[i];
    (void)sum;
    return true;
}

// Formats whose every truncation must be refused: the decoders check that
// all of the data is there.
bool strictAboutTruncation(const std::string& name) {
    return name.rfind("png_", 0) == 0 || name.rfind("webp_", 0) == 0 || name.rfind("tga_", 0) == 0;
}

class ImageRobustness : public ::testing::TestWithParam<std::string> {};

TEST_P(ImageRobustness, EveryTruncationFailsCleanly) {
    const std::string name = GetParam();
    const Bytes file = imagetest::readImage(name);
    ASSERT_FALSE(file.empty()) << name;
    for (size_t length = 0; length < file.size(); ++length) {
        const bool ok = decodeExact(file.data(), length, name + " cut at " + std::to_string(length));
        // Lenient decoders (JPEG fills a cut scan, TIFF tolerates a cut colour
        // map) still need their headers: no 64-byte stump is an image.
        if (ok) {
            EXPECT_FALSE(strictAboutTruncation(name)) << name << " accepted when cut at " << length;
            EXPECT_GE(length, 64u) << name;
        }
    }
    EXPECT_TRUE(decodeExact(file.data(), file.size(), name)) << name;
}

TEST_P(ImageRobustness, CorruptedCopiesNeverReadOutsideTheBuffer) {
    const std::string name = GetParam();
    const Bytes file = imagetest::readImage(name);
    ASSERT_FALSE(file.empty()) << name;
    std::mt19937 random(12345);
    Bytes mutant;
    for (int round = 0; round < 300; ++round) {
        mutant = file;
        // Headers hold the sizes and offsets that matter, so aim half of the
        // damage at the first 64 bytes.
        const int hits = 1 + static_cast<int>(random() % 4);
        for (int h = 0; h < hits; ++h) {
            const size_t span = (round % 2 == 0) ? std::min<size_t>(64, mutant.size()) : mutant.size();
            const size_t at = random() % span;
            switch (random() % 3) {
            case 0: mutant[at] ^= static_cast<unsigned char>(1u << (random() % 8)); break;
            case 1: mutant[at] = static_cast<unsigned char>(random()); break;
            default: mutant[at] = (random() % 2) ? 0xFF : 0x00; break;
            }
        }
        decodeExact(mutant.data(), mutant.size(), name + " round " + std::to_string(round));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImageRobustness, ::testing::ValuesIn(imagetest::fixtureNames()),
                         [](const auto& info) { return testsupport::paramName(info.param); });

}  // namespace
