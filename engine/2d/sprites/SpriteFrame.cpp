/*
 * Builds sprite frames and stores their rectangle, offset and original size in both pixels and
 * points. Creation and the InPixels setters take pixels and divide by the director's content scale
 * factor; the other setters take points and multiply. The factor is read at the moment of
 * conversion, so stored values do not follow a later change of it. The texture is either given
 * directly or found through a file name when it is asked for.
 */
#include "engine/2d/sprites/SpriteFrame.h"

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// A factor of zero or less counts as 1, which keeps the divisions in toPoints defined.
float contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// With a factor of 2, the pixel rectangle {10, 20, 64, 32} becomes {5, 10, 32, 16} in points.
Rect toPoints(const Rect& r) {
    const float s = contentScale();
    return Rect(r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s);
}

Vec2 toPoints(const Vec2& v) {
    const float s = contentScale();
    return Vec2(v.x / s, v.y / s);
}

Size toPoints(const Size& z) {
    const float s = contentScale();
    return Size(z.width / s, z.height / s);
}

Rect toPixels(const Rect& r) {
    const float s = contentScale();
    return Rect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

Vec2 toPixels(const Vec2& v) {
    const float s = contentScale();
    return Vec2(v.x * s, v.y * s);
}

Size toPixels(const Size& z) {
    const float s = contentScale();
    return Size(z.width * s, z.height * s);
}

}  // namespace

// The rectangle's own size serves as the original size and the offset is zero, which describes an
// untrimmed frame.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createWith<SpriteFrame>([&](SpriteFrame* f) {
        return f->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return createWith<SpriteFrame>([&](SpriteFrame* f) {
        return f->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::~SpriteFrame() = default;

// A null texture is accepted and still answers true; getTexture then falls back to the file name,
// if there is one.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    texture_ = texture;
    rectInPixels_ = rect;
    rect_ = toPoints(rect);
    offsetInPixels_ = offset;
    offset_ = toPoints(offset);
    originalSizeInPixels_ = originalSize;
    originalSize_ = toPoints(originalSize);
    rotated_ = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    // An earlier texture has to go, because getTexture prefers it to the new file name.
    texture_.reset();
    textureFilename_ = filename;
    rectInPixels_ = rect;
    rect_ = toPoints(rect);
    offsetInPixels_ = offset;
    offset_ = toPoints(offset);
    originalSizeInPixels_ = originalSize;
    originalSize_ = toPoints(originalSize);
    rotated_ = rotated;
    return true;
}

// Starts from the pixel values, so the copy's points are worked out anew with the present scale
// factor.
SpriteFrame* SpriteFrame::clone() const {
    return createWith<SpriteFrame>([&](SpriteFrame* copy) {
        copy->initWithTextureFilename(textureFilename_, rectInPixels_, rotated_, offsetInPixels_,
                                      originalSizeInPixels_);
        // Must follow the init call, which clears the texture.
        copy->setTexture(texture_);
        return true;
    });
}

Texture2D* SpriteFrame::getTexture() {
    if (texture_) return texture_;
    if (!textureFilename_.empty()) {
        if (TextureCache* cache = TextureCache::getInstance()) return cache->addImage(textureFilename_);
    }
    return nullptr;
}

// Leaves the file name alone, so setting null sends getTexture back to the cache lookup when a
// name is present.
void SpriteFrame::setTexture(Texture2D* texture) {
    texture_ = texture;
}

// Both units are written together here and in the setters below; changing one member alone would
// let them disagree. With a factor of 2, a width of 32 points is stored as 64 pixels.
void SpriteFrame::setRect(const Rect& rect) {
    rect_ = rect;
    rectInPixels_ = toPixels(rect);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    rectInPixels_ = rectInPixels;
    rect_ = toPoints(rectInPixels);
}

void SpriteFrame::setOffset(const Vec2& offset) {
    offset_ = offset;
    offsetInPixels_ = toPixels(offset);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    offsetInPixels_ = offsetInPixels;
    offset_ = toPoints(offsetInPixels);
}

void SpriteFrame::setOriginalSize(const Size& size) {
    originalSize_ = size;
    originalSizeInPixels_ = toPixels(size);
}

void SpriteFrame::setOriginalSizeInPixels(const Size& sizeInPixels) {
    originalSizeInPixels_ = sizeInPixels;
    originalSize_ = toPoints(sizeInPixels);
}

}  // namespace engine
