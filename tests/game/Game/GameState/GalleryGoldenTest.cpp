#include <gtest/gtest.h>

#include <array>

#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tools/demoart/DemoArt.h"
#include "tools/gallery/Gallery.h"

namespace tw::test {
namespace {

// The gallery's pictures of the demo data against golden images
// (VANTOR_UPDATE_GOLDEN=1 writes them anew).
class GalleryGolden : public AnimDrawTest {
protected:
    void SetUp() override {
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(demoart::writeAll(files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
    }
    // Against the PNGs under tests/data/golden/anim.
    static ::testing::AssertionResult matches(const datafmt::RgbaImage& image, const std::string& name) {
        return testsupport::matchesGolden("anim/" + name, image.width, image.height, image.pixels, 2);
    }

    BundleDir bundle_;
};

TEST_F(GalleryGolden, AnimationFrames) {
    datafmt::RgbaImage image;
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = gallery::renderAnimation(demoart::figureId("hero.swordsman"), demoart::kAttack, 3, image, error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(image.width, 3 * 192);
    EXPECT_TRUE(matches(image, "swordsman_attack"));
}

// The awake demon tower's haze fades out inside its picture: the columns at
// the picture's sides show the gallery's ground, as beyond it.
TEST_F(GalleryGolden, TheTowersHazeEndsInsideItsPicture) {
    datafmt::RgbaImage image;
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = gallery::renderAnimation(demoart::figureId("world.gate"), 5, 1, image, error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        return std::array<uint8_t, 4>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
    };
    // One frame in a 192-point cell, the 160-point picture in its middle.
    ASSERT_EQ(image.width, 192);
    const int left = 192 / 2 - 80, right = left + 159;
    for (int y = 0; y < image.height; ++y) {
        const std::array<uint8_t, 4> ground = at(0, y);
        for (int x : {left, right})
            for (size_t c = 0; c < 4; ++c)
                ASSERT_NEAR(at(x, y)[c], ground[c], 1) << "column " << x << ", row " << y << ", channel " << c;
    }
}

TEST_F(GalleryGolden, ScrolledMap) {
    datafmt::RgbaImage image;
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = gallery::renderMap(2, 700, 0, image, error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(matches(image, "forest_700_0"));
    EXPECT_FALSE(gallery::renderMap(2, 4000, 0, image, error));
    EXPECT_NE(error.find("inside the 4000 x 736 map"), std::string::npos) << error;
}

}  // namespace
}  // namespace tw::test
