/*
 * Checks how MLG records, which carry frame tables and an image payload, are written, read,
 * completed and drawn, and how WebP data and atlas pages load. Typically a test paints a quadrant
 * sheet, has writeMlg turn a spec into bytes and passes them to readMlg. The resulting
 * ContractionMLG puts its frames on sprites, whose fields and screen pixels are compared with
 * values worked out by hand. With the deferred flag, the texture exists only once the posted queue
 * has run. The tests own what readMlg returns and delete it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/2d/sprites/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/webp/AtlasPageTexture.h"
#include "game/Base/webp/WebpDecoder.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tools/datafmt/BinaryWriter.h"

namespace tw::test {
namespace {

using datafmt::MlgFrame;
using datafmt::MlgSpec;
using datafmt::RgbaImage;
using Payload = MlgSpec::Payload;

// Each entry is key, width, height, origin x, origin y. The two frames differ in key, width and
// origin x, so a mixed-up index gives a wrong number in the checks below.
const std::vector<MlgFrame> kFrames = {{7, 20, 10, 0, 0}, {8, 10, 10, 32, 0}};

// High byte first: be16(20) is 00 14. The braces choose the initializer-list constructor, so zero
// bytes stay in the string. The masks turn a negative value into its two's-complement bytes, so
// be16(-1) is FF FF.
std::string be16(int v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
// Writes the low 32 bits of v as two big-endian halves: be32(1) is 00 00 00 01 and be32(-5) is FF
// FF FF FB.
std::string be32(int64_t v) { return be16(int((v >> 16) & 0xFFFF)) + be16(int(v & 0xFFFF)); }

class MlgTest : public AnimDrawTest {};

// The expected bytes are built by hand, not by a second call of the writer. Otherwise a layout
// mistake shared by writer and reader would cancel itself out.
TEST_F(MlgTest, WriterMatchesHandWrittenBytesAndTheReaderTakesThem) {
    RgbaImage sheet = quadrantSheet(64, 16, kFrames);
    // These encodings go into the expected bytes while the record under test is encoded
    // separately, so the comparison needs encoders that give the same output for the same sheet.
    std::string png = datafmt::encodePNG(sheet), webp = datafmt::encodeWebP(sheet);
    // Flag 0, two frames {key, w, h}, their origins, entry size, entry count.
    std::string tables = std::string("\x00", 1) + be16(2) + be16(7) + be16(20) + be16(10) + be16(8) + be16(10) +
                         be16(10) + be16(0) + be16(0) + be16(32) + be16(0);
    // The payload forms part ways after the tables. An engine image is a length and its bytes. For
    // WebP the value 1 stands where that length would be, and the real length follows. The palette
    // case fills the entry block first: entry size 4 times 2 entries makes the 8 bytes shown, and
    // a PNG comes after them.
    struct Case {
        const char* name;
        MlgSpec spec;
        std::string bytes;
    } cases[] = {
        {"engine image", mlgOf(sheet, kFrames, Payload::EngineImage),
         tables + std::string("\x00", 1) + be16(0) + be32(int64_t(png.size())) + png},
        {"webp", mlgOf(sheet, kFrames, Payload::WebP),
         tables + std::string("\x00", 1) + be16(0) + be32(1) + be32(int64_t(webp.size())) + webp},
        {"palette", mlgOf(sheet, kFrames, Payload::Palette),
         tables + std::string("\x04", 1) + be16(2) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) +
             be32(int64_t(png.size())) + png},
    };
    // A record without tables: the non-zero flag is followed by the frame count and then at once
    // by the entry block. The count of 5 therefore describes frames whose sizes and origins must
    // come from another object.
    MlgSpec bare = mlgOf(sheet, {}, Payload::WebP);
    bare.frameTables = false;
    bare.noTableFlag = 3;
    bare.frameCount = 5;
    std::string bareBytes = std::string("\x03", 1) + be16(5) + std::string("\x00", 1) + be16(0) + be32(1) +
                            be32(int64_t(webp.size())) + webp;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(datafmt::writeMlg(c.spec, error), c.bytes) << error;
        ContractionMLG* m = readMlg(c.bytes, false, &error);
        ASSERT_NE(m, nullptr) << error;
        EXPECT_TRUE(m->hasFrameTable);
        EXPECT_EQ(m->frameCount, 2);
        EXPECT_EQ(m->imageKey, 8) << "the last frame's key stays";
        EXPECT_EQ(m->getFrameWidth(0), 20);
        EXPECT_EQ(m->getFrameHeight(1), 10);
        // Origins lie flat as x, y pairs, so frame i has its x at index 2 * i. Index 2 is the x of
        // frame 1.
        EXPECT_EQ(m->frameOrigins[2], 32);
        ASSERT_NE(m->texture, nullptr);
        EXPECT_EQ(m->texture->getPixelsWide(), 64);
        EXPECT_EQ(m->texture->getPixelsHigh(), 16);
        EXPECT_EQ(m->curImage, nullptr) << "sources are freed with the texture";
        EXPECT_EQ(m->imageBytes.getSize(), 0u);
        EXPECT_EQ(m->palette.getSize(), 0u);
        delete m;
    }
    std::string error;
    EXPECT_EQ(datafmt::writeMlg(bare, error), bareBytes);
    ContractionMLG* m = readMlg(bareBytes);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->hasFrameTable);
    EXPECT_EQ(m->frameCount, 5);
    engine::Sprite* s = engine::Sprite::create();
    EXPECT_EQ(m->applyFrameToSprite(s, 0, {0, 0}, 48, 0), nullptr) << "no frame until tables are borrowed";
    ContractionMLG* source = readMlg(cases[0].bytes);
    // The key becomes 8, the last key of the source, just as if m had read those tables itself.
    // The source is kept alive until the draw through m is done.
    m->borrowFrameTables(source, 0, nullptr, 3);
    EXPECT_EQ(m->imageKey, 8);
    EXPECT_NE(m->applyFrameToSprite(s, 1, {0, 0}, 48, 0), nullptr);
    delete source;
    delete m;
}

// Covers two kinds of bad input: valid records cut off at every length, and whole records whose
// counts or lengths promise more than follows.
TEST_F(MlgTest, CutOrForgedRecordsAreRefusedWithoutReadingPastTheData) {
    RgbaImage sheet = quadrantSheet(64, 16, kFrames);
    for (Payload p : {Payload::WebP, Payload::EngineImage, Payload::Palette}) {
        std::string error;
        std::string bytes = datafmt::writeMlg(mlgOf(sheet, kFrames, p), error);
        // The callback tells the helper whether a prefix was accepted. Output is captured so that
        // one run per prefix does not flood the test log, and delete on a null result does
        // nothing, so refusals need no branch.
        expectEveryPrefixFails(bytes, [](TWInputStream& in, std::string& e) {
            testing::internal::CaptureStdout();
            ContractionMLG* m = ContractionMLG::createByInputStream(in, false, &e);
            testing::internal::GetCapturedStdout();
            delete m;
            return m != nullptr;
        });
    }
    // Counts and lengths that the data cannot hold.
    for (std::string bytes : {std::string("\x00", 1) + be16(-1),
                              std::string("\x00", 1) + be16(30000) + std::string(20, '\0'),
                              std::string("\x01", 1) + be16(0) + std::string("\x00", 1) + be16(0) + be32(-5),
                              std::string("\x01", 1) + be16(0) + std::string("\x00", 1) + be16(0) + be32(1) +
                                  be32(0x7FFFFFFF),
                              std::string("\x01", 1) + be16(0) + std::string("\xFF", 1) + be16(4) + "abcd"}) {
        // The cases in turn: a frame count of -1; 30000 frames, at 10 table bytes each, with 20
        // bytes behind them; an image length of -5; a WebP length of 0x7FFFFFFF with no data; and
        // an entry size byte of FF for 4 entries with only 4 bytes left.
        std::string error;
        EXPECT_EQ(readMlg(bytes, false, &error), nullptr);
        EXPECT_NE(error.find("MLG record"), std::string::npos) << error;
    }
    // A payload that does not decode leaves no texture, and no frame shows.
    std::string junk = std::string("\x00", 1) + be16(1) + be16(1) + be16(4) + be16(4) + be16(0) + be16(0) +
                       std::string("\x00", 1) + be16(0) + be32(1) + be32(4) + "RIFF";
    // The record itself is well formed: one 4 x 4 frame, the WebP marker and a length of 4 that
    // matches "RIFF". Reading thus succeeds, and a caller learns of the bad image from the null
    // texture, not from a null object.
    ContractionMLG* m = readMlg(junk);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture, nullptr);
    EXPECT_EQ(m->applyFrameToSprite(engine::Sprite::create(), 0, {0, 0}, 48, 0), nullptr);
    delete m;
}

TEST_F(MlgTest, DeferredCompletionRunsOnTheNextUpdateAndIsCancelledByDelete) {
    RgbaImage sheet = quadrantSheet(64, 16, kFrames);
    std::string error;
    std::string bytes = datafmt::writeMlg(mlgOf(sheet, kFrames), error);
    // The counter is shared, so the checks compare with its value on entry rather than with zero.
    int before = pendingMLGCompletions;
    ContractionMLG* a = readMlg(bytes, true);
    ContractionMLG* b = readMlg(bytes, true);
    a->setUseAntiAliasTex(true);
    EXPECT_EQ(a->texture, nullptr);
    EXPECT_EQ(pendingMLGCompletions, before + 2);
    delete b;  // its queued completion must find it gone
    // The count drops at the delete itself, not when the queue runs later.
    EXPECT_EQ(pendingMLGCompletions, before + 1);
    testing::internal::CaptureStdout();
    runPosted();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pendingMLGCompletions, before);
    ASSERT_NE(a->texture, nullptr);
    EXPECT_TRUE(a->texture->isAntialiasEnabled()) << "the flag set before completion decides the filtering";
    EXPECT_NE(log.find("ImageSizeCounter:Alloc: "), std::string::npos);
    a->setUseAntiAliasTex(false);
    EXPECT_FALSE(a->texture->isAntialiasEnabled());
    // Read after completion, when the image of a is already counted, so deleting a must lower it
    // by exactly one.
    uint32_t images = ImageCounter::instance().count;
    testing::internal::CaptureStdout();
    delete a;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ImageCounter::instance().count, images - 1);
}

TEST_F(MlgTest, TransformsAnchorsAndTintFollowTheTables) {
    RgbaImage sheet = quadrantSheet(64, 16, kFrames);
    std::string error;
    ContractionMLG* m = readMlg(datafmt::writeMlg(mlgOf(sheet, kFrames), error));
    ASSERT_NE(m, nullptr);
    // The expected result for each transform number. In these rows 4 to 7 are mirrored, and 9,
    // which lies past them, acts like 0. The quarter flag marks turns of 90 or 270 degrees, which
    // swap the width and height on screen.
    struct T {
        int t;
        bool flipped;
        float rotation;
        bool quarter;
    } transforms[] = {{0, false, 0, false},  {1, false, 270, true}, {2, false, 180, false},
                      {3, false, 90, true},  {4, true, 0, false},   {5, true, 180, false},
                      {6, true, 90, true},   {7, true, 270, true},  {9, false, 0, false}};
    for (const T& c : transforms) {
        SCOPED_TRACE(c.t);
        engine::Sprite* s = engine::Sprite::create();
        ASSERT_EQ(m->setupPartSprite(s, 0, {100, 200}, 48, c.t, ContractionMLG::kUntinted, false, 0, 1, 1), s);
        EXPECT_EQ(s->isFlippedX(), c.flipped);
        EXPECT_EQ(s->getRotation(), c.rotation);
        // The given point is the top-left corner of the box after the turn, and y grows upwards.
        // An upright 20 x 10 frame is centred at (110, 195), a quarter-turned one at (105, 190).
        float W = c.quarter ? 10 : 20, H = c.quarter ? 20 : 10;
        EXPECT_EQ(s->getPosition(), engine::Vec2(100 + W / 2, 200 - H / 2));

        // On screen: each quadrant's centre lands where the turn puts it.
        engine::Node* root = engine::Node::create();
        root->addChild(s);
        drawFrame(root);
        struct Q {
            float x, y;
            RGBA colour;
        } quadrants[] = {{5, 2.5f, {255, 0, 0, 255}},
                         {15, 2.5f, {0, 255, 0, 255}},
                         {5, 7.5f, {0, 0, 255, 255}},
                         {15, 7.5f, {255, 255, 255, 255}}};
        for (const Q& q : quadrants) {
            // The mirror comes before the turn; swapping the two would give other places for
            // transforms 6 and 7. For transform 6 the red centre (5, 2.5) becomes x = 15, then X =
            // 10 - 2.5 = 7.5 and Y = 15, so the pixel read is (107, 185).
            float x = c.flipped ? 20 - q.x : q.x, y = q.y;
            float X = x, Y = y;  // turned clockwise on screen (y down)
            if (c.rotation == 90) X = 10 - y, Y = x;
            if (c.rotation == 180) X = 20 - x, Y = 10 - y;
            if (c.rotation == 270) X = y, Y = 20 - x;
            EXPECT_EQ(pixel(int(100 + X), int(200 - Y)), q.colour) << "quadrant at " << q.x << "," << q.y;
        }
    }
    // The edge case of the container: transform 1, 20 x 10 at (100, 200).
    engine::Sprite* s = engine::Sprite::create();
    m->applyFrameToSprite(s, 0, {100, 200}, 48, 1);
    EXPECT_EQ(s->getRotation(), 270);
    EXPECT_EQ(s->getPosition(), engine::Vec2(105, 190));

    // In these rows 4 puts the anchor at x = 0 and 8 at x = 1, while 1 puts it at y = 1 and 2 at y
    // = 0; 16 and 32 centre x and y. The last row, 3, names no x side and falls back to the
    // centre.
    struct A {
        int mode;
        engine::Vec2 anchor;
    } anchors[] = {{5, {0, 1}},      {6, {0, 0}},     {9, {1, 1}},     {10, {1, 0}},   {17, {0.5f, 1}},
                   {18, {0.5f, 0}},  {36, {0, 0.5f}}, {40, {1, 0.5f}}, {48, {0.5f, 0.5f}}, {3, {0.5f, 0.5f}}};
    for (const A& a : anchors) {
        SCOPED_TRACE(a.mode);
        engine::Sprite* sprite = engine::Sprite::create();
        m->applyFrameToSprite(sprite, 0, {300, 300}, a.mode, 0);
        EXPECT_EQ(sprite->getAnchorPoint(), a.anchor);
        engine::Node* root = engine::Node::create();
        root->addChild(sprite);
        drawFrame(root);
        // The frame's box: its anchor sits at (310, 295).
        float left = 310 - a.anchor.x * 20, top = 295 + (1 - a.anchor.y) * 10;
        // The sprite's position stays half a frame right of and below (300, 300) in every mode;
        // only the anchor moves the box. Mode 10 gives left = 290 and top = 305, so red is read at
        // (295, 302).
        EXPECT_EQ(pixel(int(left + 5), int(top - 2.5f)), (RGBA{255, 0, 0, 255}));
        EXPECT_EQ(pixel(int(left + 15), int(top - 7.5f)), (RGBA{255, 255, 255, 255}));
    }

    // Tint (A 50, R 100, G 0, B 100): opacity 127, colour (255, 0, 255);
    // the untinted word leaves white and 255; a reset clears earlier state.
    engine::Sprite* tinted = engine::Sprite::create();
    tinted->setRotation(33);
    // The four bytes are percentages: 100 becomes 255, and 50 becomes 127.5, cut to 127.
    m->setupPartSprite(tinted, 0, {0, 0}, 48, 0, int32_t(0x32640064), false, 0, 1, 1);
    EXPECT_EQ(tinted->getOpacity(), 127);
    EXPECT_EQ(tinted->getColor(), engine::Color3B(255, 0, 255));
    EXPECT_EQ(tinted->getRotation(), 0);
    // The turn of transform 3 and the mirrored angle are added without wrapping: 90 + (360 - 30) =
    // 420. The scales 2 and 3 arrive swapped because x and y change places in a quarter turn.
    m->setupPartSprite(tinted, 0, {0, 0}, 48, 3, ContractionMLG::kUntinted, true, 30, 2, 3);
    EXPECT_EQ(tinted->getOpacity(), 255);
    EXPECT_EQ(tinted->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(tinted->getRotation(), 90 + 330) << "a mirrored draw turns the other way";
    EXPECT_EQ(tinted->getScaleX(), 3) << "scales follow the quarter turn";
    EXPECT_EQ(tinted->getScaleY(), 2);
    delete m;
}

TEST_F(MlgTest, FramesAreClampedToTheSheet) {
    RgbaImage sheet = quadrantSheet(64, 16, {{0, 20, 10, 0, 0}});
    // The frame table is made to disagree with the 64 x 16 sheet: the first frame runs off the
    // right and bottom edges, and the second starts at negative origins.
    MlgSpec spec = mlgOf(sheet, {{1, 30, 40, 50, 8}, {2, 10, 10, -4, -9}, {3, 5, 5, 0, 0}});
    std::string error;
    ContractionMLG* m = readMlg(datafmt::writeMlg(spec, error));
    engine::Sprite* s = engine::Sprite::create();
    ASSERT_NE(m->applyFrameToSprite(s, 0, {0, 0}, 48, 0), nullptr);
    // From origin (50, 8) only 64 - 50 = 14 columns and 16 - 8 = 8 rows are left of the 30 x 40
    // asked for.
    EXPECT_EQ(s->getTextureRect(), engine::Rect(50, 8, 14, 8));
    m->applyFrameToSprite(s, 1, {0, 0}, 48, 0);
    EXPECT_EQ(s->getTextureRect(), engine::Rect(0, 0, 10, 10)) << "negative origins count as 0";
    // There are three frames, so 3 is the first index past the end. Both it and -1 must give null.
    EXPECT_EQ(m->applyFrameToSprite(s, 3, {0, 0}, 48, 0), nullptr);
    EXPECT_EQ(m->applyFrameToSprite(s, -1, {0, 0}, 48, 0), nullptr);
    delete m;
}

TEST_F(MlgTest, WebpDecodingAndAtlasPages) {
    RgbaImage opaque = quadrantSheet(8, 4, {{0, 8, 4, 0, 0}});
    // Alpha 128 throughout forces an alpha channel into the WebP data. The decoder picks its pixel
    // format by that, four bytes a pixel here and three for the opaque picture.
    RgbaImage clear = quadrantSheet(8, 4, {{0, 8, 4, 0, 0}}, 128);
    std::string a = datafmt::encodeWebP(clear), b = datafmt::encodeWebP(opaque);
    auto withAlpha = WebpDecoder::decode(reinterpret_cast<const unsigned char*>(a.data()), a.size());
    auto without = WebpDecoder::decode(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    ASSERT_TRUE(withAlpha && without);
    EXPECT_EQ(withAlpha->pixelFormat, int(engine::Texture2D::PixelFormat::RGBA8888));
    EXPECT_EQ(withAlpha->size, 8u * 4u * 4u);
    EXPECT_EQ(without->pixelFormat, int(engine::Texture2D::PixelFormat::RGB888));
    // Rows are packed without padding, 24 bytes for 8 pixels.
    EXPECT_EQ(without->stride, 8 * 3);
    EXPECT_EQ(without->pixels[0], 255);
    std::string png = datafmt::encodePNG(opaque);
    EXPECT_FALSE(WebpDecoder::decode(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    EXPECT_EQ(WebpDecoder::decodeToTexture(reinterpret_cast<const unsigned char*>(png.data()), png.size()), nullptr);

    BundleDir bundle;
    bundle.put("atlas/page.png", png);
    bundle.put("atlas/page.PNG", a);
    bundle.put("atlas/page.webp", b);
    bundle.put("atlas/broken.webp", "not an image");
    SkeletonAtlasPage page;
    ASSERT_TRUE(loadAtlasPageTexture(page, "atlas/page.png"));
    EXPECT_EQ(page.rendererObject,
              engine::Director::getInstance()->getTextureCache()->addImage("atlas/page.png"))
        << "a .png page comes from the texture cache";
    EXPECT_EQ(page.width, 8);
    EXPECT_EQ(page.height, 4);
    ASSERT_TRUE(loadAtlasPageTexture(page, "atlas/page.PNG")) << "upper case is read as WebP data";
    // Unlike the cached .png page, this texture is held by nobody but the page.
    EXPECT_EQ(page.rendererObject->getReferenceCount(), 1u);
    ASSERT_TRUE(loadAtlasPageTexture(page, "atlas/page.webp"));
    engine::Texture2D* kept = page.rendererObject;
    testing::internal::CaptureStdout();
    // Besides broken and missing files, the list holds paths that climb out of the root, an
    // absolute path, a doubled slash and an empty name. The page still holds a good texture, so
    // the loop also shows that a refusal does not touch it.
    for (const char* bad : {"atlas/broken.webp", "atlas/missing.webp", "../atlas/page.png", "/etc/passwd",
                            "atlas/../../x.png", "atlas//page.png", ""})
        EXPECT_FALSE(loadAtlasPageTexture(page, bad)) << bad;
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Atlas page could not be loaded: atlas/broken.webp"), std::string::npos);
    EXPECT_NE(log.find("outside the resource root"), std::string::npos);
    EXPECT_EQ(page.rendererObject, kept) << "a failed page leaves the page as it was";
    releaseAtlasPageTexture(page);
    EXPECT_EQ(page.rendererObject, nullptr);
}

}  // namespace
}  // namespace tw::test
