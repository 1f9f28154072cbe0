#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/webp/WebpDecoder.h"

namespace engine {
class Image;
class Sprite;
class Texture2D;
}  // namespace engine

namespace tw {

class TWInputStream;
struct AniData;

// Texture memory accounting, printed to standard output.
class ImageCounter {
public:
    static ImageCounter& instance();
    void print() const;

    uint32_t count = 0;
    uint64_t bytes = 0;
};

// The memory record of one texture (width x height x 4 bytes).
class ImageSizeCounter {
public:
    ImageSizeCounter(uint32_t width, uint32_t height);
    ~ImageSizeCounter();
    ImageSizeCounter(const ImageSizeCounter&) = delete;
    ImageSizeCounter& operator=(const ImageSizeCounter&) = delete;

    uint64_t serial;
    uint32_t width;
    uint32_t height;
};

// One MLG image: a sprite sheet and the table of its frame rectangles. The
// payload is decoded when the record is read; the texture is made then or,
// deferred, at the start of the next scheduler update.
class ContractionMLG {
public:
    // Anchor mode of a centred frame (the player and the map draw with it).
    static constexpr int kAnchorCentre = 48;
    static constexpr int32_t kUntinted = 0x64646464;
    static constexpr int32_t kWebpPayload = 1;

    // Reads one record at the stream's cursor, consuming exactly its bytes.
    // Null with a message when the record is cut short or inconsistent; the
    // stream's cursor is then unspecified.
    static ContractionMLG* createByInputStream(TWInputStream& in, bool deferred, std::string* error = nullptr);
    // The same read without a texture (the data checker's): false with the
    // loader's message, or when the payload does not decode (which the game
    // would only log, drawing nothing).
    static bool checkRecord(TWInputStream& in, std::string& error);
    // Completes, newest first, the images of pendingMLGList.
    static void finishInitContractionMLG();

    ContractionMLG();
    // Cancels a completion still queued for this image.
    ~ContractionMLG();
    ContractionMLG(const ContractionMLG&) = delete;
    ContractionMLG& operator=(const ContractionMLG&) = delete;

    // Makes the texture from the decoded payload and frees the sources. A
    // payload that did not decode leaves no texture (logged); such an image
    // shows no frame.
    void completeTexture();
    void setUseAntiAliasTex(bool antiAlias);
    void setWebpPtr(WebpDecoder::BufferPtr buffer);

    int16_t getFrameWidth(int i) const;
    int16_t getFrameHeight(int i) const;

    // Shows frame i on the sprite with its top-left corner at p (engine y
    // up); null, sprite untouched, without frame tables, a texture, or for
    // a frame beyond the table.
    engine::Sprite* applyFrameToSprite(engine::Sprite* sprite, int i, engine::Vec2 p, int anchorMode, int t) const;
    engine::Sprite* setupPartSprite(engine::Sprite* sprite, int i, engine::Vec2 p, int anchorMode, int t, int32_t tint,
                                    bool flipped, float rotation, float scaleX, float scaleY) const;
    // Gives an image without frame tables those of another image: the
    // source, else the first loaded alternative of the animation's slot i
    // in the level image table other than id m.
    void borrowFrameTables(const ContractionMLG* source, int slot, const AniData* animation, int m);

    bool isCompletionPending() const { return completionPending_; }

    TWVectorT<short> frameSizes;
    TWVectorT<short> frameOrigins;
    int16_t imageKey = 0;
    // The decoded source until the texture is made from it.
    engine::RefPtr<engine::Image> curImage;
    engine::RefPtr<engine::Texture2D> texture;
    bool hasFrameTable = false;
    int16_t frameCount = 0;
    int8_t paletteEntrySize = 0;
    int16_t paletteCount = 0;
    TWVectorT<signed char> palette;
    TWVectorT<signed char> imageBytes;
    bool useAntiAlias = false;
    WebpDecoder::BufferPtr webpBuffer;
    std::unique_ptr<ImageSizeCounter> sizeCounter;

private:
    bool readRecord(TWInputStream& in, std::string& error);
    void copyFrameTables(const ContractionMLG& from);
    void applyFiltering();

    // Expires with the image, so that a queued completion finds it gone.
    std::shared_ptr<ContractionMLG*> lifeToken_;
    bool completionPending_ = false;
};

// Deferred completions queued and not run yet; loading screens wait for 0.
extern int32_t pendingMLGCompletions;
extern std::vector<ContractionMLG*> pendingMLGList;

}  // namespace tw
