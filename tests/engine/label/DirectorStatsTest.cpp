/*
 * Frames drawn by the director itself are captured through a callback on the GL view, and the
 * statistics overlay is checked in them by label text and by counting lit pixels in rectangles. A
 * fixed step of 1/60 s makes the frame rate text predictable. The second test ends the director,
 * counts the live engine objects, builds a scene that fills many caches, and expects exactly the
 * same count after ending the director again. The fixture's purgeNow does both endings and clears
 * the fixture's pointers, so code after it must fetch the director anew.
 */
#include <string>

#include "engine/2d/sprites/Animation.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/label/LabelAtlas.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Image.h"
#include "tests/engine/label/LabelTestSupport.h"

namespace engine::test {
namespace {

// The director's own frames on the harness's fixed clock (1/60 s a step),
// read back just before each buffer swap.
class DirectorStatsTest : public testsupport::SceneTest {
protected:
    // Without a view there is nothing to capture and the fixture stays empty. The callback keeps a
    // pointer to this fixture and overwrites the stored frame each time, so only the last one can
    // be examined.
    DirectorStatsTest() {
        if (!view_) return;
        view_->setFrameCapture([this](int w, int, const std::vector<uint8_t>& px) {
            frameWidth_ = w;
            frame_ = px;
        });
    }
    // The window is shared and outlives the fixture. Left in place, the callback would write into
    // a destroyed object at the next frame.
    ~DirectorStatsTest() override {
        if (view_) view_->setFrameCapture(nullptr);
    }
    // Lit pixels of the last frame in a rectangle.
    int lit(int x, int y, int w, int h) const {
        int count = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                // Four bytes a pixel, rows one after another. There is no bounds check: a frame
                // must have been captured and the rectangle must lie within it.
                const uint8_t* p = &frame_[(size_t(py) * size_t(frameWidth_) + size_t(px)) * 4];
                // A pixel counts when its brightest colour channel exceeds 100; alpha is ignored.
                count += std::max({p[0], p[1], p[2]}) > 100;
            }
        return count;
    }
    // Ends the director at once (this pass purges it); the fixture forgets
    // what belonged to it.
    void purgeNow(Director* director) {
        // The order matters: the view is detached before the director ends, and the purge itself
        // happens in the mainLoop call after end().
        director->setOpenGLView(nullptr);  // the shared window outlives it
        director->end();
        director->mainLoop();
        // Objects waiting in the autorelease pool would still count as alive, so they are let go
        // here, before a caller counts.
        PoolManager::getInstance()->getCurrentPool()->clear();
        director_ = nullptr;
        renderer_ = nullptr;
        scene_ = nullptr;
    }

    int frameWidth_ = 0;
    std::vector<uint8_t> frame_;
};

// Three lines at the bottom left: frame rate, draw calls, vertices.
TEST_F(DirectorStatsTest, OverlayShowsRateCallsAndVertices) {
    ASSERT_NE(director_->getFPSLabel(), nullptr) << "made with the GL view";
    EXPECT_EQ(director_->getFPSLabel()->getString(), "00.0");
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), "000");
    EXPECT_EQ(director_->getDrawnVerticesLabel()->getString(), "00000");
    // The three labels stand 22 pixels apart, counted from the bottom.
    EXPECT_TRUE(director_->getDrawnBatchesLabel()->getPosition().equals(Vec2(0, 22)));
    EXPECT_TRUE(director_->getDrawnVerticesLabel()->getPosition().equals(Vec2(0, 44)));

    Scene* scene = Scene::create();
    auto* image = new Image();
    // 16 by 16 pixels of 4 bytes, all 255: an opaque white square.
    const std::vector<unsigned char> white(16 * 16 * 4, 255);
    ASSERT_TRUE(image->initWithRawData(white.data(), ssize_t(white.size()), 16, 16, 8, true));
    Texture2D* texture = director_->getTextureCache()->addImage(image, "/stats-test-white");
    image->release();
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Far from the bottom left corner, so the sprite adds nothing to the pixels counted there.
    sprite->setPosition(640, 360);
    scene->addChild(sprite);
    runScene(scene);
    step();
    EXPECT_EQ(lit(0, 0, 300, 80), 0) << "off by default";

    director_->setDisplayStats(true);
    // Five steps are 5/60 = 0.083 s, short of the 0.1 s refresh. Two more make 7/60 = 0.117 s, and
    // the rate appears.
    step(5);
    EXPECT_EQ(director_->getFPSLabel()->getString(), "00.0") << "no refresh before 0.1 s";
    // One sprite is one call and two triangles, 6 vertices. The overlay's own letters are already
    // being drawn, so they are not part of the count.
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), "GL calls:     1");
    EXPECT_EQ(director_->getDrawnVerticesLabel()->getString(), "GL verts:     6");
    step(2);
    EXPECT_EQ(director_->getFPSLabel()->getString(), "60.0 / 0.000") << "7 frames in 7/60 s; no time spent on the clock";
    // Characters are 12 pixels wide: "60.0 / 0.000" has 12 and the other two texts have 15. Labels
    // are 32 high but only 22 apart, so each upper rectangle starts where the label below ends, at
    // 0 + 32 and 22 + 32 = 54, and letters are not counted twice.
    const int fps = lit(0, 0, 12 * 12, 32);
    const int calls = lit(0, 32, 15 * 12, 22);
    const int verts = lit(0, 54, 15 * 12, 22);
    EXPECT_GT(fps, 150);
    EXPECT_GT(calls, 150);
    EXPECT_GT(verts, 150);
    EXPECT_EQ(lit(12 * 15 + 4, 0, 100, 80), 0) << "nothing right of the longest line";

    // A new design resolution makes the labels again with their texts.
    LabelAtlas* before = director_->getFPSLabel();
    view_->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
    EXPECT_NE(director_->getFPSLabel(), before);
    EXPECT_EQ(director_->getFPSLabel()->getString(), "60.0 / 0.000");
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), "GL calls:     1");

    // The console's "fps off" goes through the next scheduler step.
    Console console;
    console.execute("fps off", nullptr);
    // This step lets the scheduler carry out the command; the one after it gives a frame drawn
    // with the overlay already off.
    step();
    EXPECT_FALSE(director_->isDisplayStats());
    step();
    EXPECT_EQ(lit(0, 0, 300, 80), 0);
    console.execute("fps on", nullptr);
    step(2);
    // 450 is three times the 150 pixels required of each line above.
    EXPECT_GT(lit(0, 0, 300, 80), 450);
    director_->setDisplayStats(false);
}

// The director's purge frees every cache it owns or reaches: counted by the
// engine objects still alive afterwards.
TEST_F(DirectorStatsTest, PurgeFreesEveryCache) {
    // Start from a fresh director.
    purgeNow(director_);
    // GL helpers made the configuration again after that director went.
    Configuration::destroyInstance();
    // Everything made from here on must be gone at the end. The count is taken after the purge so
    // that leftovers of the fixture's own director do not blur it.
    const uint32_t baseline = Ref::getLiveObjectCount();

    Director* director = Director::getInstance();
    director->setOpenGLView(view_);
    director->setDisplayStats(true);
    testsupport::TempDir dir;
    Scene* scene = Scene::create();
    // A fatal check inside the lambda leaves only the lambda, so the test would go on without that
    // label.
    auto add = [&](Label* label, float y) {
        ASSERT_NE(label, nullptr);
        label->setPosition(300, y);
        scene->addChild(label);
    };
    // The labels differ in kind on purpose: Latin and CJK fonts, outline with shadow, glow, bitmap
    // font, character map and system text each take their own way through the font and texture
    // code.
    add(Label::createWithTTF("Latin", kLatinFont, 30), 100);
    add(Label::createWithTTF("\xE4\xB8\xAD\xE6\x96\x87", kCJKFont, 30), 150);
    Label* outlined = Label::createWithTTF("Outline", kLatinFont, 30);
    outlined->enableOutline(Color4B::RED, 1);
    outlined->enableShadow();
    add(outlined, 200);
    Label* glow = Label::createWithTTF("Glow", kLatinFont, 30);
    glow->enableGlow(Color4B::YELLOW);
    add(glow, 250);
    const tw::datafmt::FntSpec font = gridFont("grid.png");
    ASSERT_TRUE(writePng(dir / "grid.png", 256, 16, cellImage(256, 16, 16, 16, gridColors())));
    add(Label::createWithBMFont(dir.write("grid.fnt", tw::datafmt::writeFntText(font)), "abcd"), 300);
    Label* map = Label::create();
    ASSERT_TRUE(map->setCharMap(dir / "grid.png", 16, 16, 'a'));
    map->setString("abc");
    add(map, 350);
    Label* system = Label::create();
    system->setString("System");
    add(system, 400);
    Sprite* sprite = Sprite::create();
    SpriteFrame* frame = SpriteFrame::createWithTexture(director->getTextureCache()->addImage(dir / "grid.png"),
                                                        Rect(0, 0, 16, 16));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "cell");
    {
        // The inner scope ends the local list before the objects are counted, leaving the frame to
        // the caches and the sprite.
        Vector<SpriteFrame*> frames;
        frames.pushBack(frame);
        AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "cells");
    }
    sprite->setSpriteFrame("cell");
    scene->addChild(sprite);
    director->runWithScene(scene);
    step(10);
    // Guards the final comparison: if little had been created, returning to the baseline would
    // mean nothing.
    EXPECT_GT(Ref::getLiveObjectCount(), baseline + 50);

    // The caches are purged while the scene still uses their contents, and one more frame must be
    // drawn from it before the director ends.
    director->purgeCachedData();
    step();
    purgeNow(director);
    // An exact comparison: a single object that is still referenced somewhere fails the test.
    EXPECT_EQ(Ref::getLiveObjectCount(), baseline);
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 0u);
}

}  // namespace
}  // namespace engine::test
