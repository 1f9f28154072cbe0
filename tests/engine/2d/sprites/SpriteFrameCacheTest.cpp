/*
 * Checks how atlas descriptions in property-list form become named sprite frames, and how the
 * frame cache finds, shares and drops them. The first group feeds text straight to the cache with
 * a null texture and thus needs no scene; the second loads atlas files through the scene fixture,
 * where the texture named by the file is loaded too. Both caches used here are singletons, so
 * tests destroy them to keep frames from leaking into the next test. Reference counts matter
 * throughout: the autorelease pool holds new objects as well, so the tests clear it before they
 * judge who still owns a frame.
 */
#include "engine/2d/sprites/SpriteFrameCache.h"

#include <string>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Animation.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Textures.h"

namespace engine::test {
namespace {

using testsupport::near;

// The frames argument must consist of complete pairs of a key and a dict, since it is pasted
// unchanged into the frames dictionary. The format number in the metadata decides which keys are
// read from each frame.
std::string plistWith(const std::string& frames, int format) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n" +
           frames + "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>" + std::to_string(format) +
           "</integer></dict>\n</dict>\n</plist>\n";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // The cache gives up its frames first, then the pool drops what the test created.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

// A frame's text in one of the formats, with the values that the cache must read from it.
struct FormatCase {
    const char* label;
    int format;
    const char* frame;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

TEST_F(SpriteFrameCacheTest, EachAtlasFormatGivesRectRotationOffsetAndUntrimmedSize) {
    // Format 0 writes the original width as -20 and expects 20: the sign is dropped. In format 2
    // the rotated frame keeps its size as written, 16 x 32, not swapped. In format 3 the size
    // comes from spriteSize, 16 x 16, and textureRect gives just the origin, so its 99 x 99 must
    // leave no trace.
    const FormatCase cases[] = {
        {"format 0", 0,
         "<key>f</key><dict><key>x</key><real>2</real><key>y</key><real>3</real><key>width</key><real>10</real>"
         "<key>height</key><real>12</real><key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>-20</integer><key>originalHeight</key><integer>24</integer></dict>",
         Rect(2, 3, 10, 12), false, Vec2(1.5f, -2), Size(20, 24)},
        {"format 1", 1,
         "<key>f</key><dict><key>frame</key><string>{{4,5},{6,7}}</string><key>offset</key><string>{1,1}</string>"
         "<key>sourceSize</key><string>{8,9}</string></dict>",
         Rect(4, 5, 6, 7), false, Vec2(1, 1), Size(8, 9)},
        {"format 2", 2,
         "<key>f</key><dict><key>frame</key><string>{{ 16, 0 }, { 16, 32 }}</string><key>offset</key>"
         "<string>{0,-1}</string><key>rotated</key><true/><key>sourceSize</key><string>{16,34}</string></dict>",
         Rect(16, 0, 16, 32), true, Vec2(0, -1), Size(16, 34)},
        {"format 3", 3,
         "<key>f</key><dict><key>spriteOffset</key><string>{4,-4}</string><key>spriteSize</key><string>{16,16}"
         "</string><key>spriteSourceSize</key><string>{32,32}</string><key>textureRect</key><string>{{0,16},"
         "{99,99}}</string><key>textureRotated</key><false/></dict>",
         Rect(0, 16, 16, 16), false, Vec2(4, -4), Size(32, 32)},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case calls its frame f, so the previous one has to go or it could answer the
        // lookup.
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithFileContent(plistWith(c.frame, c.format), nullptr);
        SpriteFrame* f = cache()->getSpriteFrameByName("f");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->getRectInPixels().equals(c.rect));
        EXPECT_TRUE(f->getRect().equals(c.rect));  // content scale 1
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_TRUE(f->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(f->getOriginalSizeInPixels().equals(c.original));
        // The null texture handed in with the text stays null; no texture is looked up for it.
        EXPECT_EQ(f->getTexture(), nullptr);
    }
}

TEST_F(SpriteFrameCacheTest, MalformedEntriesAndUnknownFormatsAddNothingHarmful) {
    // An unknown format is refused as a whole.
    cache()->addSpriteFramesWithFileContent(
        plistWith("<key>f</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", 7), nullptr);
    // The entry itself is well formed, so format number 7 alone is the reason that nothing is
    // added.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);

    // A broken rect string reads as zero, a negative size is skipped.
    cache()->addSpriteFramesWithFileContent(
        plistWith("<key>broken</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
                  "<key>negative</key><dict><key>frame</key><string>{{1,2},{-3,4}}</string></dict>",
                  2),
        nullptr);
    SpriteFrame* broken = cache()->getSpriteFrameByName("broken");
    ASSERT_NE(broken, nullptr);
    // The string fails as a whole: its readable origin of (1, 2) is not kept, and the frame exists
    // with an empty rect.
    EXPECT_TRUE(broken->getRectInPixels().equals(Rect()));
    EXPECT_EQ(cache()->getSpriteFrameByName("negative"), nullptr);

    cache()->addSpriteFramesWithFileContent("not a property list", nullptr);
    cache()->addSpriteFramesWithFileContent("", nullptr);
    // Neither text is a property list, and neither changes the cache: the one frame counted is
    // still the broken one from above.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, AliasesFindTheirFrameAndMissesDoNotGrowTheAliasMap) {
    cache()->addSpriteFramesWithFileContent(
        plistWith("<key>hero</key><dict><key>aliases</key><array><string>a1</string><string>a2</string></array>"
                  "<key>spriteSize</key><string>{4,4}</string><key>textureRect</key><string>{{1,1},{4,4}}"
                  "</string></dict>",
                  3),
        nullptr);
    SpriteFrame* hero = cache()->getSpriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    // An alias gives the very same frame object, not a copy.
    EXPECT_EQ(cache()->getSpriteFrameByName("a1"), hero);
    EXPECT_EQ(cache()->getSpriteFrameByName("a2"), hero);
    EXPECT_EQ(cache()->getAliases().size(), 2u);

    EXPECT_EQ(cache()->getSpriteFrameByName("nobody"), nullptr);
    // A failed lookup must not leave an entry behind, as indexing a map with an unknown key would.
    EXPECT_EQ(cache()->getAliases().size(), 2u);

    // Removing by alias removes the frame it names.
    cache()->removeSpriteFrameByName("a1");
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), nullptr);
    // The other alias has lost its frame too, so it has to find nothing and not a dangling
    // pointer.
    EXPECT_EQ(cache()->getSpriteFrameByName("a2"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldElsewhere) {
    SpriteFrame* kept = SpriteFrame::create("x.png", Rect(0, 0, 4, 4));
    SpriteFrame* dropped = SpriteFrame::create("y.png", Rect(0, 0, 4, 4));
    cache()->addSpriteFrame(kept, "kept");
    cache()->addSpriteFrame(dropped, "dropped");
    kept->retain();  // what a sprite holding it does
    // The pool's references go first. While they exist, the dropped frame has two owners, and the
    // cache could not tell it from one in use.
    PoolManager::getInstance()->getCurrentPool()->clear();

    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("kept"), kept);
    EXPECT_EQ(cache()->getSpriteFrameByName("dropped"), nullptr);
    // One reference is the cache's, the other is the test's own, released next.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    kept->release();
}

TEST_F(SpriteFrameCacheTest, CloneKeepsEveryValueAndSharesTheTexture) {
    // The texture is created with new and not handed to the pool, so the test owns the first
    // reference and releases it at the end.
    auto* texture = new Texture2D();
    // The values differ from one another and from the defaults, so a field that the clone forgets
    // or swaps shows up.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(1, 2, 30, 40), true, Vec2(2, -3), Size(50, 60));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    SpriteFrame* copy = frame->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), texture);
    // The count goes from 1 for the test to 2 with the frame and 3 with its clone: each frame
    // holds a reference of its own to the shared texture.
    EXPECT_EQ(texture->getReferenceCount(), 3u);
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_TRUE(copy->getRect().equals(frame->getRect()));
    EXPECT_TRUE(copy->getOffset().equals(frame->getOffset()));
    EXPECT_TRUE(copy->getOriginalSize().equals(frame->getOriginalSize()));
    EXPECT_TRUE(copy->isRotated());
    // The pool holds the last references to both frames, so clearing it destroys them, and their
    // two texture references go with them.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

TEST_F(SpriteFrameCacheTest, AnimationCacheServesFramesByName) {
    AnimationCache* animations = AnimationCache::getInstance();
    // An unknown name gives null. It also shows that no animation of this name is left from
    // elsewhere.
    EXPECT_EQ(animations->getAnimation("walk"), nullptr);
    Vector<SpriteFrame*> frames;
    frames.pushBack(SpriteFrame::create("a.png", Rect(0, 0, 1, 1)));
    frames.pushBack(SpriteFrame::create("a.png", Rect(1, 0, 1, 1)));
    animations->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "walk");
    // After this the animation lives by the cache's reference alone, so the lookup below proves
    // that the cache keeps what it is given.
    PoolManager::getInstance()->getCurrentPool()->clear();
    Animation* walk = animations->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames().size(), 2u);
    // The second frame is told from the first by its x of 1, so this checks that the order was
    // kept.
    EXPECT_TRUE(walk->getFrames().at(1)->getSpriteFrame()->getRect().equals(Rect(1, 0, 1, 1)));
    // The fixture's TearDown destroys the frame cache but not this one, so the test does it
    // itself.
    AnimationCache::destroyInstance();
}

// ---- atlas files on a GL context (textures are uploaded) ----

class AtlasFileTest : public testsupport::SceneTest {
protected:
    // The cache outlives a single test, so its frames are dropped here and the next test starts
    // with none.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
    }
};

TEST_F(AtlasFileTest, AtlasFileLoadsFramesWithTheTextureItNames) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const std::string plist = testsupport::dataPath("sprites/atlas.plist");
    cache->addSpriteFramesWithFile(plist);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plist));
    EXPECT_EQ(cache->getSpriteFrameCount(), 4u);

    SpriteFrame* rotated = cache->getSpriteFrameByName("rotated.png");
    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(rotated, nullptr);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_TRUE(rotated->isRotated());
    ASSERT_NE(rotated->getTexture(), nullptr);
    EXPECT_EQ(rotated->getTexture()->getPixelsWide(), 64);
    // Frames of one atlas share one texture object. The texture cache knows it by the path of the
    // image beside the atlas file, as the next check shows.
    EXPECT_EQ(rotated->getTexture(), trimmed->getTexture());
    EXPECT_EQ(rotated->getTexture(), director_->getTextureCache()->getTextureForKey(testsupport::dataPath("sprites/atlas.png")));
    EXPECT_TRUE(trimmed->getOffset().equals(Vec2(4, -4)));
    EXPECT_TRUE(trimmed->getOriginalSize().equals(Size(32, 32)));

    // The format-3 atlas of the same texture adds its frames and aliases.
    cache->addSpriteFramesWithFile(testsupport::dataPath("sprites/atlas3.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("hero_alias_b"), cache->getSpriteFrameByName("hero_turned"));
    // The second atlas names the same image, so it gets the texture that is already loaded instead
    // of a second copy.
    EXPECT_EQ(cache->getSpriteFrameByName("hero_turned")->getTexture(), rotated->getTexture());

    // Removal goes by the file's frames and not by the texture: frames of the second atlas stay
    // although they use the same image.
    cache->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache->getSpriteFrameByName("rotated.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("hero_trim"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));

    cache->addSpriteFramesWithFile(testsupport::dataPath("sprites/missing.plist"));
    // A file that cannot be found is not recorded as loaded.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(testsupport::dataPath("sprites/missing.plist")));
}

// An atlas file is data: a texture it names outside the resource root is
// refused with one line naming the file and the texture, even with a
// readable image there, and the atlas adds nothing.
TEST_F(AtlasFileTest, TexturesOutsideTheResourceRootAreRefused) {
    testsupport::BundleDir root;
    testsupport::TempDir outside;
    // The image outside is a real one, the same bytes as the image inside, so a refusal cannot be
    // put down to an unreadable file.
    const std::string png = testsupport::readFile(testsupport::dataPath("sprites/atlas.png"));
    const std::string decoy = outside.write("atlas.png", png);
    root.put("atlas/atlas.png", png);
    const std::string atlas3 = testsupport::readFile(testsupport::dataPath("sprites/atlas3.plist"));
    const std::string named = "<string>atlas.png</string>";
    // The lambda below replaces the text at this position; if it were not found, replace would
    // throw.
    ASSERT_NE(atlas3.find(named), std::string::npos);
    int n = 0;
    // Writes a copy of the atlas with another texture name. The counter gives each copy a file
    // name of its own, so an earlier load cannot affect a later one.
    auto write = [&](const std::string& textureName) {
        std::string text = atlas3;
        text.replace(text.find(named), named.size(), "<string>" + textureName + "</string>");
        return root.put("atlas/a" + std::to_string(n++) + ".plist", text);
    };

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = director_->getTextureCache();
    for (const std::string& textureName : testsupport::namesLeadingTo(root / "atlas", decoy)) {
        SCOPED_TRACE(textureName);
        const std::string plist = write(textureName);
        // Other textures may be in the cache already, so the count is compared with its value
        // before the load and not with zero.
        const size_t before = textures->getTextureCount();
        // The capture is made anew for each name and before the load, so the counts below cover
        // this one file's messages.
        testsupport::LogCapture log;
        cache->addSpriteFramesWithFile(plist);
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
        EXPECT_EQ(textures->getTextureCount(), before) << "an image was read";
        EXPECT_EQ(log.linesWith(plist), 1) << log.text();
        EXPECT_EQ(log.linesWith("\"" + textureName + "\" outside the resource root"), 1) << log.text();
    }
    // The same file naming the texture beside it loads.
    const std::string good = write("atlas.png");
    // This copy comes from the same lambda and differs just in the texture name, so the refusals
    // above are due to the name and not to the rewritten file.
    cache->addSpriteFramesWithFile(good);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(good));
    EXPECT_NE(cache->getSpriteFrameByName("hero_trim"), nullptr);
}

}  // namespace
}  // namespace engine::test
