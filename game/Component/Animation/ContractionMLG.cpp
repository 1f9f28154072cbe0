/*
 * Reads sprite sheets from a binary stream, turns their payloads into textures and puts single
 * frames on sprites. readRecord fills the frame tables and decodes the payload into webpBuffer or
 * curImage; completeTexture then consumes that source, at once or from a function queued for the
 * engine thread. Until it has run, a deferred image has no texture and shows no frame. A weak life
 * token lets an image be deleted before its queued turn. Drawing needs the texture and frame
 * tables, the image's own or borrowed ones.
 */
#include "game/Component/Animation/ContractionMLG.h"

#include <iostream>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Console.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Base/file/DataLoad.h"

namespace tw {

using namespace dataload;

int32_t pendingMLGCompletions = 0;
std::vector<ContractionMLG*> pendingMLGList;

// ------------------------------------------------------------ memory records

ImageCounter& ImageCounter::instance() {
    static ImageCounter counter;
    return counter;
}

void ImageCounter::print() const {
    // The shift gives whole mebibytes, rounded down: 3,500,000 bytes print as 3.
    std::cout << "ImageCounter: " << count << ", " << (bytes >> 20) << "\n" << std::flush;
}

namespace {
uint64_t g_nextSerial = 0;
}

ImageSizeCounter::ImageSizeCounter(uint32_t w, uint32_t h) : serial(g_nextSerial++), width(w), height(h) {
    ImageCounter& c = ImageCounter::instance();
    c.count += 1;
    // The destructor subtracts the same product, worked out again from the stored width and
    // height, so these must not change during the record's life. A 1024 x 512 texture adds
    // 2,097,152 bytes.
    c.bytes += static_cast<uint32_t>(w * h * 4);
    std::cout << "ImageSizeCounter:Alloc: " << serial << "\n" << std::flush;
    c.print();
}

ImageSizeCounter::~ImageSizeCounter() {
    ImageCounter& c = ImageCounter::instance();
    c.count -= 1;
    c.bytes -= static_cast<uint32_t>(width * height * 4);
    std::cout << "ImageSizeCounter: " << serial << "\n" << std::flush;
    c.print();
}

// ------------------------------------------------------------ reading

ContractionMLG::ContractionMLG()
    : curImage(engine::adoptRef(new engine::Image())), lifeToken_(std::make_shared<ContractionMLG*>(this)) {}

ContractionMLG::~ContractionMLG() {
    // With the token gone, a function still queued returns without touching the count. The
    // destructor therefore lowers it here, and each deferred image leaves the count once.
    lifeToken_.reset();
    if (completionPending_) --pendingMLGCompletions;
}

// The order of the reads is the record's format. Lengths are checked before the buffers are sized
// from them, and a false result leaves the object partly filled, so the callers discard it.
bool ContractionMLG::readRecord(TWInputStream& in, std::string& error) {
    int8_t flag = in.readInt8();
    hasFrameTable = flag == 0;
    frameCount = in.readInt16();
    if (!streamIntact(in, error)) return false;
    if (hasFrameTable) {
        // A frame takes 10 bytes: key, width and height in the first loop, two origin values in
        // the second. Three frames need 30 bytes.
        if (!fits(in, frameCount, 10, "MLG frames", error)) return false;
        uint32_t n = static_cast<uint32_t>(frameCount);
        frameSizes.init(2 * n);
        for (uint32_t j = 0; j < n; ++j) {
            // Each frame carries a key, but the image has one field for it, so the last frame's
            // key remains.
            imageKey = in.readInt16();
            frameSizes[2 * j] = in.readInt16();
            frameSizes[2 * j + 1] = in.readInt16();
        }
        // The origins of all frames follow the sizes of all frames, so the two loops cannot be
        // merged.
        frameOrigins.init(2 * n);
        for (uint32_t j = 0; j < 2 * n; ++j) frameOrigins[j] = in.readInt16();
    }
    paletteEntrySize = in.readInt8();
    paletteCount = in.readInt16();
    if (!streamIntact(in, error)) return false;
    if (paletteCount <= 0) {
        // Without a palette this number is either the WebP marker, with the length after it, or
        // itself the length. So 1 means that another length follows, and 5000 means that 5000
        // payload bytes follow.
        int32_t kind = in.readInt32();
        if (kind == kWebpPayload) {
            int32_t n = in.readInt32();
            if (!nonNegative(n, "WebP payload bytes", error) || !fits(in, n, 1, "WebP payload", error)) return false;
            imageBytes.init(static_cast<uint32_t>(n));
            in.readBytes(imageBytes);
            if (!streamIntact(in, error)) return false;
            setWebpPtr(WebpDecoder::decode(reinterpret_cast<const unsigned char*>(imageBytes.shift(0)),
                                           imageBytes.getSize()));
        } else {
            if (!nonNegative(kind, "image payload bytes", error) || !fits(in, kind, 1, "image payload", error))
                return false;
            imageBytes.init(static_cast<uint32_t>(kind));
            in.readBytes(imageBytes);
            if (!streamIntact(in, error)) return false;
            curImage->initWithImageData(reinterpret_cast<const unsigned char*>(imageBytes.shift(0)),
                                        imageBytes.getSize());
        }
    } else {
        // A negative entry size is refused before the product is used. With 256 entries of 3 bytes
        // the palette takes 768 bytes, which must be read to bring the cursor to the image length;
        // the decoding below uses imageBytes alone.
        if (!nonNegative(paletteEntrySize, "palette entry size", error) ||
            !fits(in, int64_t(paletteCount) * paletteEntrySize, 1, "palette", error))
            return false;
        palette.init(static_cast<uint32_t>(paletteCount * paletteEntrySize));
        in.readBytes(palette);
        int32_t n = in.readInt32();
        if (!nonNegative(n, "palette image bytes", error) || !fits(in, n, 1, "palette image", error)) return false;
        imageBytes.init(static_cast<uint32_t>(n));
        in.readBytes(imageBytes);
        if (!streamIntact(in, error)) return false;
        curImage->initWithImageData(reinterpret_cast<const unsigned char*>(imageBytes.shift(0)), imageBytes.getSize());
    }
    return streamIntact(in, error);
}

ContractionMLG* ContractionMLG::createByInputStream(TWInputStream& in, bool deferred, std::string* errorOut) {
    std::string scratch;
    // The scratch string lets readRecord report unconditionally when the caller wants no message.
    std::string& error = errorOut ? *errorOut : scratch;
    auto* mlg = new ContractionMLG();
    if (!mlg->readRecord(in, error)) {
        error = "MLG record: " + error;
        delete mlg;
        return nullptr;
    }
    if (!deferred) {
        mlg->completeTexture();
        return mlg;
    }
    // Count and flag are set before the function is queued, because that function clears both. Set
    // afterwards, they could stay raised for a completion that had already run.
    ++pendingMLGCompletions;
    mlg->completionPending_ = true;
    std::weak_ptr<ContractionMLG*> token = mlg->lifeToken_;
    Tools::pushFunctionToEngineThread([token] {
        std::shared_ptr<ContractionMLG*> alive = token.lock();
        // A deleted image took its own completion off the count.
        if (!alive) return;
        ContractionMLG* image = *alive;
        image->completionPending_ = false;
        --pendingMLGCompletions;
        image->completeTexture();
    });
    return mlg;
}

bool ContractionMLG::checkRecord(TWInputStream& in, std::string& error) {
    ContractionMLG mlg;
    if (!mlg.readRecord(in, error)) {
        error = "MLG record: " + error;
        return false;
    }
    // The payload kind decides which source is filled, so either one is enough. No texture is
    // made, hence no memory record either.
    if (!mlg.webpBuffer && !(mlg.curImage && mlg.curImage->getData())) {
        error = "MLG record: its image payload does not decode";
        return false;
    }
    return true;
}

void ContractionMLG::finishInitContractionMLG() {
    while (!pendingMLGList.empty()) {
        ContractionMLG* mlg = pendingMLGList.back();
        // curImage exists from construction until completeTexture drops it, so this holds only for
        // an image not completed yet.
        TW_CHECK(mlg->curImage);
        pendingMLGList.pop_back();
        mlg->completeTexture();
    }
}

// ------------------------------------------------------------ texture

void ContractionMLG::completeTexture() {
    // Meant to run once per image: the sources are released at the end, so a second call would
    // drop the texture and find nothing to build another from.
    texture = nullptr;
    engine::RefPtr<engine::Texture2D> made = engine::adoptRef(new engine::Texture2D());
    bool ok = false;
    if (webpBuffer) {
        ok = made->initWithData(webpBuffer->pixels, static_cast<ssize_t>(webpBuffer->size),
                                static_cast<engine::Texture2D::PixelFormat>(webpBuffer->pixelFormat),
                                static_cast<int>(webpBuffer->width), static_cast<int>(webpBuffer->height),
                                engine::Size(float(webpBuffer->width), float(webpBuffer->height)));
        // The pixels must outlive initWithData, so the buffer is released only now.
        webpBuffer.reset();
    } else if (curImage && curImage->getData()) {
        ok = made->initWithImage(curImage);
    }
    if (ok) {
        texture = std::move(made);
        // The old record goes first. Assignment alone would build the new one before destroying
        // the old, and the printed totals would briefly include both.
        sizeCounter.reset();
        sizeCounter = std::make_unique<ImageSizeCounter>(static_cast<uint32_t>(texture->getPixelsWide()),
                                                         static_cast<uint32_t>(texture->getPixelsHigh()));
        applyFiltering();
    } else {
        engine::log("MLG image payload could not be decoded (key %d)", imageKey);
    }
    curImage = nullptr;
    palette.clear();
    imageBytes.clear();
}

void ContractionMLG::applyFiltering() {
    // A choice made before the texture exists is kept in useAntiAlias and applied by
    // completeTexture.
    if (!texture) return;
    if (useAntiAlias) texture->setAntiAliasTexParameters();
    else texture->setAliasTexParameters();
}

void ContractionMLG::setUseAntiAliasTex(bool antiAlias) {
    useAntiAlias = antiAlias;
    applyFiltering();
}

void ContractionMLG::setWebpPtr(WebpDecoder::BufferPtr buffer) { webpBuffer = std::move(buffer); }

// ------------------------------------------------------------ frames

int16_t ContractionMLG::getFrameWidth(int i) const { return frameSizes[static_cast<uint32_t>(2 * i)]; }
// Widths and heights alternate, so frame 3 has its width at 6 and its height at 7. The caller must
// pass an index within the table.
int16_t ContractionMLG::getFrameHeight(int i) const { return frameSizes[static_cast<uint32_t>(2 * i + 1)]; }

namespace {

// The modes are sums: 4, 8 or 16 gives x 0, 1 or 0.5, and 1, 2 or 32 gives y 1, 0 or 0.5. Thus 9 =
// 8 + 1 is (1, 1), while kAnchorCentre, 16 + 32, takes the default.
engine::Vec2 anchorFor(int mode) {
    switch (mode) {
        case 5: return {0.0f, 1.0f};
        case 6: return {0.0f, 0.0f};
        case 9: return {1.0f, 1.0f};
        case 10: return {1.0f, 0.0f};
        case 17: return {0.5f, 1.0f};
        case 18: return {0.5f, 0.0f};
        case 36: return {0.0f, 0.5f};
        case 40: return {1.0f, 0.5f};
        default: return {0.5f, 0.5f};
    }
}

}  // namespace

engine::Sprite* ContractionMLG::applyFrameToSprite(engine::Sprite* sprite, int i, engine::Vec2 p, int anchorMode,
                                                   int t) const {
    // With three frames the table has 6 entries, so i = 3 gives 6 and is refused.
    if (!sprite || !texture || frameSizes.getSize() == 0 || i < 0 ||
        static_cast<uint32_t>(2 * i) >= frameSizes.getSize() || frameOrigins.getSize() < frameSizes.getSize())
        return nullptr;
    float w = frameSizes[static_cast<uint32_t>(2 * i)];
    float h = frameSizes[static_cast<uint32_t>(2 * i + 1)];
    float x = std::max<short>(frameOrigins[static_cast<uint32_t>(2 * i)], 0);
    float y = std::max<short>(frameOrigins[static_cast<uint32_t>(2 * i + 1)], 0);
    float texW = static_cast<float>(texture->getPixelsWide());
    float texH = static_cast<float>(texture->getPixelsHigh());
    // Clips the frame at the sheet's edge: x 100 and width 50 on a 128 pixel texture leave width
    // 28.
    if (x + w > texW) w = texW - x;
    if (y + h > texH) h = texH - y;

    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(x, y, w, h), false, engine::Size(w, h));
    sprite->setAnchorPoint(anchorFor(anchorMode));
    // W and H are the extents after rotation, swapped for quarter turns. A 40 x 20 frame with t =
    // 1 at p (100, 200) gets W 20, H 40 and position (110, 180), the middle of its box. The
    // flipping cases only switch the flip on, and case 4 leaves the rotation alone, so a reused
    // sprite must be reset beforehand.
    float W = w, H = h;
    switch (t) {
        case 0: sprite->setRotation(0); break;
        case 1: sprite->setRotation(270); W = h; H = w; break;
        case 2: sprite->setRotation(180); break;
        case 3: sprite->setRotation(90); W = h; H = w; break;
        case 4: sprite->setFlippedX(true); break;
        case 5: sprite->setFlippedX(true); sprite->setRotation(180); break;
        case 6: sprite->setFlippedX(true); sprite->setRotation(90); W = h; H = w; break;
        case 7: sprite->setFlippedX(true); sprite->setRotation(270); W = h; H = w; break;
        default: sprite->setRotation(0); break;
    }
    sprite->setPosition(p.x + W / 2, p.y - H / 2);
    return sprite;
}

engine::Sprite* ContractionMLG::setupPartSprite(engine::Sprite* sprite, int i, engine::Vec2 p, int anchorMode, int t,
                                                int32_t tint, bool flipped, float r, float sx, float sy) const {
    // Clears what an earlier frame left, since applyFrameToSprite does not undo an old flip, and
    // the steps below skip neutral scales and tints.
    sprite->setFlippedX(false);
    sprite->setRotation(0);
    sprite->setScaleX(1);
    sprite->setScaleY(1);
    sprite->setColor(engine::Color3B(255, 255, 255));
    sprite->setOpacity(255);
    applyFrameToSprite(sprite, i, p, anchorMode, t);
    float rotation = sprite->getRotation();
    // A mirrored figure turns the other way: r = 30 becomes 330. The variable keeps the frame's
    // own rotation for the test below.
    if (r != 0) sprite->setRotation(rotation + (flipped ? 360 - r : r));
    // After a quarter turn the sprite's x axis lies along the screen's vertical, so the scales
    // trade places: sx = 2 must go to scaleY to widen the picture.
    if (rotation == 90 || rotation == 270) {
        if (sy != 1) sprite->setScaleX(sy);
        if (sx != 1) sprite->setScaleY(sx);
    } else {
        if (sx != 1) sprite->setScaleX(sx);
        if (sy != 1) sprite->setScaleY(sy);
    }
    if (tint != kUntinted) {
        // The tint holds percentages, from the top byte down: opacity, red, green, blue.
        // 0x32646464 gives opacity 50 * 255 / 100 = 127 and full colour. Bytes are signed and
        // results wrap: 120 gives 306, stored as 50.
        auto part = [tint](int shift) { return static_cast<int>(static_cast<int8_t>((tint >> shift) & 0xFF)); };
        auto scaled = [](int v) { return static_cast<uint8_t>((v * 255 / 100) & 0xFF); };
        sprite->setColor(engine::Color3B(scaled(part(16)), scaled(part(8)), scaled(part(0))));
        sprite->setOpacity(scaled(part(24)));
    }
    return sprite;
}

// Copies the values, so the tables do not depend on the other image's life. hasFrameTable stays
// false, which lets a later borrow replace them.
void ContractionMLG::copyFrameTables(const ContractionMLG& from) {
    imageKey = from.imageKey;
    frameSizes.init(from.frameSizes.getSize());
    for (uint32_t k = 0; k < from.frameSizes.getSize(); ++k) frameSizes[k] = from.frameSizes[k];
    frameOrigins.init(from.frameOrigins.getSize());
    for (uint32_t k = 0; k < from.frameOrigins.getSize(); ++k) frameOrigins[k] = from.frameOrigins[k];
}

void ContractionMLG::borrowFrameTables(const ContractionMLG* source, int slot, const AniData* animation, int m) {
    if (hasFrameTable) return;
    if (source) {
        copyFrameTables(*source);
        return;
    }
    if (!animation || slot < 0 || static_cast<uint32_t>(slot) >= animation->slotAlternatives.getSize()) return;
    const auto& levelMLGs = ResourceLoader::globals().levelMLGs;
    const auto& alternatives = animation->slotAlternatives[static_cast<uint32_t>(slot)];
    for (uint32_t k = 0; k < alternatives.getSize(); ++k) {
        int a = alternatives[k];
        // Skips the image itself, ids outside the table and images not loaded. For alternatives 7,
        // 9 and 12 with m = 7 and 9 not loaded, 12 lends its tables. If none qualifies, the tables
        // stay as they were.
        if (a == m || a < 0 || a >= levelMLGs.getSizeInt32() || !levelMLGs[static_cast<uint32_t>(a)]) continue;
        copyFrameTables(*levelMLGs[static_cast<uint32_t>(a)]);
        return;
    }
}

}  // namespace tw
