#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/renderer/Image.h"
#include "tests/game/Base/TestSupport.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tools/demoart/DemoArt.h"
#include "tools/gallery/Gallery.h"

namespace tw::test {
namespace {

// The gallery's pictures of the demo data against the PNGs under
// tests/data/golden/anim. VANTOR_UPDATE_GOLDEN=1 writes them anew.
class GalleryGolden : public AnimDrawTest {
protected:
    void SetUp() override {
        AnimDrawTest::SetUp();
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(demoart::writeAll(files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
    }
    void compare(const datafmt::RgbaImage& image, const std::string& name) {
        std::string path = dataPath("golden/anim/" + name);
        const char* update = std::getenv("VANTOR_UPDATE_GOLDEN");
        if (update && *update == '1') {
            std::ofstream(path, std::ios::binary) << datafmt::encodePNG(image);
            return;
        }
        engine::Image golden;
        ASSERT_TRUE(golden.initWithImageFile(path)) << path << " (VANTOR_UPDATE_GOLDEN=1 makes it)";
        ASSERT_EQ(golden.getWidth(), image.width);
        ASSERT_EQ(golden.getHeight(), image.height);
        const unsigned char* g = golden.getData();
        int off = 0, worst = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            int d = std::abs(int(g[i]) - int(image.pixels[i]));
            worst = std::max(worst, d);
            off += d > 2;
        }
        EXPECT_EQ(off, 0) << name << ": channels more than 2 off (worst " << worst << ")";
    }

    BundleFiles bundle_;
};

TEST_F(GalleryGolden, AnimationFrames) {
    datafmt::RgbaImage image;
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = gallery::renderAnimation(demoart::figureId("hero.swordsman"), demoart::kAttack, 3, image, error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(image.width, 3 * 192);
    compare(image, "swordsman_attack.png");
}

TEST_F(GalleryGolden, ScrolledMap) {
    datafmt::RgbaImage image;
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = gallery::renderMap(2, 700, 0, image, error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    compare(image, "forest_700_0.png");
    EXPECT_FALSE(gallery::renderMap(2, 4000, 0, image, error));
    EXPECT_NE(error.find("inside the 4000 x 736 map"), std::string::npos) << error;
}

}  // namespace
}  // namespace tw::test
