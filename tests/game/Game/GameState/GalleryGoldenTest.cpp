#include <gtest/gtest.h>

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
