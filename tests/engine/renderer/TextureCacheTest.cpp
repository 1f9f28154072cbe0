/*
 * Drives a TextureCache through synchronous loads, lookups, removals, purges and asynchronous
 * loads, judging it by returned pointers, reference counts, texture counts and captured log lines.
 * The fixture gives each test a private cache and search paths that let bare file names resolve.
 * Asynchronous tests must step the director's scheduler themselves, because results are delivered
 * from a step the cache schedules there; they also check that this step goes away once no request
 * is pending. The last test turns to the director's shared cache, so it measures against a
 * starting count instead of zero.
 */
#include "engine/renderer/TextureCache.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/ImageTestSupport.h"
#include "tests/engine/renderer/RenderTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

class TextureCacheTest : public RendererGLTest {
protected:
    void SetUp() override {
        RendererGLTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here. Stopping leaves cache_ null, which TearDown allows for.
        if (HasFatalFailure()) return;
        FileUtils* files = FileUtils::getInstance();
        // FileUtils is a singleton, so its paths are saved before being replaced and put back in
        // TearDown; otherwise they would carry over into later tests.
        oldSearchPaths_ = files->getSearchPaths();
        files->setSearchPaths({testsupport::dataPath("images/"), testsupport::dataPath("render/")});
        cache_ = new TextureCache();
    }
    void TearDown() override {
        // Gives up the reference that came with new. A test that releases the cache itself must
        // null cache_ first, or it would be released twice.
        if (cache_) cache_->release();
        FileUtils::getInstance()->setSearchPaths(oldSearchPaths_);
    }

    // Steps the director's scheduler until `done` or a few seconds pass.
    template <typename Done>
    bool stepUntil(Done done) {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        // The sleep gives the loading thread real time to work: 2000 turns of at least 2 ms allow
        // 4 seconds or more, while scheduler time advances by a fixed 1/60 s a turn. The condition
        // is evaluated once more after the loop, so success on the last turn still counts.
        for (int i = 0; i < 2000 && !done(); ++i) {
            scheduler->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool stepScheduled() const {
        return Director::getInstance()->getScheduler()->isScheduled(
            ENGINE_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), cache_);
    }

    TextureCache* cache_ = nullptr;
    std::vector<std::string> oldSearchPaths_;
};

TEST_F(TextureCacheTest, OneTexturePerFileWhateverTheName) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename("png_rgba.png");
    ASSERT_FALSE(full.empty());
    Texture2D* byName = cache_->addImage("png_rgba.png");
    ASSERT_NE(byName, nullptr);
    // The bare name and the full path must lead to one entry; the debug listing below shows that
    // entry under its full path.
    EXPECT_EQ(cache_->addImage(full), byName);
    EXPECT_EQ(cache_->getTextureForKey("png_rgba.png"), byName);
    EXPECT_EQ(cache_->getTextureForKey(full), byName);
    EXPECT_EQ(byName->getReferenceCount(), 1u);  // the cache's own
    EXPECT_EQ(cache_->getTextureCount(), 1u);
    EXPECT_EQ(cache_->getDescription(), "<TextureCache | Number of textures = 1>");

    const std::string info = cache_->getCachedTextureInfo();
    const std::string size = std::to_string(byName->getPixelsWide()) + " x " + std::to_string(byName->getPixelsHigh());
    EXPECT_NE(info.find("\"" + full + "\" rc=1 id=" + std::to_string(byName->getName()) + " " + size + " @ 32 bpp"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("TextureCache dumpDebugInfo: 1 textures"), std::string::npos) << info;

    cache_->removeTextureForKey("png_rgba.png");
    EXPECT_EQ(cache_->getTextureCount(), 0u);
    cache_->removeTextureForKey("png_rgba.png");  // not cached: nothing
}

// A texture made from an image is the caller's for the frame too: taken
// out of the cache at once it lives on until the pool is cleared. One
// made from a file has only the cache's reference.
TEST_F(TextureCacheTest, ATextureFromAnImageOutlivesItsRemovalUntilThePoolClears) {
    RefPtr<Image> image =
        makeRef<Image>([](Image* i) { return i->initWithImageFile(imagetest::imagePath("png_rgb.png")); });
    ASSERT_TRUE(image);
    // A weak reference adds nothing to the count, so the exact counts below hold, and it can be
    // asked after the pool is gone whether the texture still exists.
    WeakRef<Texture2D> made;
    {
        AutoreleasePool frame;
        Texture2D* texture = cache_->addImage(image.get(), "made");
        ASSERT_NE(texture, nullptr);
        made = texture;
        EXPECT_EQ(texture->getReferenceCount(), 2u) << "the cache's and the pool's";
        EXPECT_TRUE(frame.contains(texture));
        EXPECT_EQ(cache_->addImage(image.get(), "made"), texture) << "a second call finds it";
        EXPECT_EQ(texture->getReferenceCount(), 2u);
        // Drops the cache's reference, taking the count from 2 to 1; the pool's alone now keeps
        // the texture alive.
        cache_->removeTextureForKey("made");
        EXPECT_EQ(cache_->getTextureCount(), 0u);
        ASSERT_NE(made.get(), nullptr) << "kept for the frame";
        EXPECT_EQ(made->getPixelsWide(), texture->getPixelsWide());
    }
    EXPECT_EQ(made.get(), nullptr) << "freed with the pool";

    AutoreleasePool frame;
    Texture2D* loaded = cache_->addImage("png_rgb.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getReferenceCount(), 1u);
    EXPECT_FALSE(frame.contains(loaded));
}

// Each failure gives null, caches nothing and is logged once, naming the
// file and why, however many layers it passes through.
TEST_F(TextureCacheTest, MissingAndUndecodableFilesGiveNullAndAreNamedOnce) {
    testsupport::TempDir dir;
    const hostile::Bytes pngBytes = imagetest::readImage("png_rgba.png");
    const std::string png(pngBytes.begin(), pngBytes.end());
    std::string damaged = png;  // pixel data flipped
    const size_t idat = damaged.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Four bytes of chunk type and the two-byte zlib header are skipped, then eight bytes of
    // compressed data are inverted. The file still starts as a proper PNG and fails only once its
    // pixels are read.
    for (size_t i = idat + 6; i < idat + 14 && i < damaged.size(); ++i) damaged[i] = char(~damaged[i]);
    // A well-formed header claiming 100000 x 100000.
    hostile::Bytes header(pngBytes.begin() + 12, pngBytes.begin() + 29);
    // The copied bytes start at the chunk type, so width is at 4 and height at 8, both big-endian:
    // 0x000186A0 is 65536 + 34304 + 160 = 100000.
    for (size_t at : {size_t(4), size_t(8)}) {
        header[at] = 0, header[at + 1] = 1, header[at + 2] = 0x86, header[at + 3] = 0xA0;
    }
    // The checksum is recomputed over the chunk's type and data, so the claimed size, not a CRC
    // mismatch, is what gets the file refused.
    hostile::putBE32(header, static_cast<uint32_t>(crc32(0, header.data(), static_cast<uInt>(header.size()))));
    std::string huge = png;
    huge.replace(12, header.size(), std::string(header.begin(), header.end()));
    // The limit in units of 1 << 20 bytes, plus one, makes the inflated data just exceed it while
    // the file itself stays small.
    const hostile::Bytes bomb = hostile::zeroBomb(Image::kMaxFileBytes / (1 << 20) + 1, hostile::Wrap::Gzip);

    struct Case {
        std::string name, reason;
        std::string bytes;  // not written when empty: the file is missing
    };
    const Case cases[] = {
        {"missing.png", "no image file", ""},
        {"damaged.png", ": PNG: ", damaged},
        {"huge.png", ": PNG: ", huge},
        {"bomb.png", "inflates past the limit", std::string(bomb.begin(), bomb.end())},
        {"text.png", "cannot be decoded", "not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes.empty() ? dir / c.name : dir.write(c.name, c.bytes);
        // A fresh capture for each case keeps one file's log lines out of the next one's counts.
        testsupport::LogCapture log;
        EXPECT_EQ(cache_->addImage(path), nullptr);
        EXPECT_EQ(log.linesWith(c.name), 1) << log.text();
        EXPECT_EQ(log.linesWith(c.reason), 1) << log.text();
    }
    EXPECT_EQ(cache_->addImage("truncated.png"), nullptr);
    EXPECT_EQ(cache_->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, PurgeKeepsTexturesHeldElsewhere) {
    Texture2D* held = cache_->addImage("png_rgb.png");
    Texture2D* loose = cache_->addImage("png_grey.png");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    held->retain();  // as a sprite would
    // The retain makes held's count 2, while loose has only the cache's reference; that difference
    // decides which one the purge drops.
    cache_->removeUnusedTextures();
    EXPECT_EQ(cache_->getTextureCount(), 1u);
    EXPECT_EQ(cache_->getTextureForKey("png_rgb.png"), held);
    EXPECT_EQ(cache_->getTextureForKey("png_grey.png"), nullptr);
    // Unlike the purge, this lets go of held as well, leaving the test's own reference as the last
    // one, to be released below.
    cache_->removeAllTextures();
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Texture2D*> delivered;
    bool offThread = false;
    auto callback = [&](Texture2D* texture) {
        // Accumulates with |=, so a single call on another thread is remembered even if later ones
        // arrive on the main thread.
        offThread |= std::this_thread::get_id() != mainThread;
        delivered.push_back(texture);
    };
    // Two requests for one file: decoded once, both get the same texture.
    cache_->addImageAsync("png_rgba.png", callback);
    cache_->addImageAsync("png_rgba.png", callback);
    // Requests are counted, not files: two are pending although both name the same image.
    EXPECT_EQ(cache_->getAsyncRefCount(), 2);
    EXPECT_TRUE(stepScheduled());
    ASSERT_TRUE(stepUntil([&] { return delivered.size() == 2; }));
    EXPECT_FALSE(offThread);
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_EQ(cache_->getTextureForKey("png_rgba.png"), delivered[0]);
    EXPECT_EQ(cache_->getAsyncRefCount(), 0);
    EXPECT_FALSE(stepScheduled());

    // Already cached: called back at once, nothing scheduled.
    cache_->addImageAsync("png_rgba.png", callback);
    // Checked without stepping the scheduler, which proves the callback ran inside addImageAsync.
    EXPECT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2], delivered[0]);
    EXPECT_FALSE(stepScheduled());
}

TEST_F(TextureCacheTest, FailedAsyncDecodesCallBackWithNull) {
    std::vector<std::pair<std::string, Texture2D*>> delivered;
    testsupport::LogCapture log;
    // Two failures come before the good file, so the indexed checks below also show that results
    // arrive in request order and that a failure does not hold up the loads behind it.
    for (const char* name : {"truncated.png", "no_such_file.png", "png_grey.png"})
        cache_->addImageAsync(name, [&delivered, name](Texture2D* texture) { delivered.emplace_back(name, texture); });
    ASSERT_TRUE(stepUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(log.linesWith("truncated.png"), 1) << log.text();
    EXPECT_EQ(log.linesWith("no_such_file.png"), 1) << log.text();
    EXPECT_EQ(delivered[0], (std::pair<std::string, Texture2D*>{"truncated.png", nullptr}));
    EXPECT_EQ(delivered[1], (std::pair<std::string, Texture2D*>{"no_such_file.png", nullptr}));
    EXPECT_EQ(delivered[2].first, "png_grey.png");
    EXPECT_NE(delivered[2].second, nullptr);
    EXPECT_EQ(cache_->getTextureCount(), 1u);
    EXPECT_EQ(cache_->getAsyncRefCount(), 0);
    EXPECT_FALSE(stepScheduled());
}

TEST_F(TextureCacheTest, AReleasedCacheStopsItsLoadingStep) {
    bool called = false;
    cache_->addImageAsync("png_rgb.png", [&](Texture2D*) { called = true; });
    ASSERT_TRUE(stepScheduled());
    TextureCache* gone = cache_;
    // Cleared before the release so that TearDown leaves the cache alone. stepScheduled() relies
    // on cache_, hence the direct query with the old pointer below.
    cache_ = nullptr;
    gone->release();  // joins the loading thread
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(
        ENGINE_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), gone));
    // Stepping after the release gives any delivery left behind a chance to run and set the flag.
    Director::getInstance()->getScheduler()->update(1.0f / 60);
    Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_FALSE(called);
}

TEST_F(TextureCacheTest, DirectorOwnsACacheAndPurgesIt) {
    TextureCache* shared = TextureCache::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, Director::getInstance()->getTextureCache());
    // With a view, the statistics labels hold their digits texture.
    const size_t held = shared->getTextureCount();
    ASSERT_NE(shared->addImage("png_rgb.png"), nullptr);
    EXPECT_EQ(shared->getTextureCount(), held + 1);
    // The new texture came from a file, so the cache holds its only reference and the purge takes
    // it, while textures in use elsewhere stay and the count returns to its start.
    shared->removeUnusedTextures();
    EXPECT_EQ(shared->getTextureCount(), held);
}

}  // namespace
}  // namespace engine::test
