#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

// A rectangle of a texture, how it was trimmed and whether it is stored
// turned by 90 degrees. Made from pixel values; keeps the point forms too.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    ~SpriteFrame() override;
    virtual SpriteFrame* clone() const;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize);

    // The texture when set; else the one the texture cache has for the file
    // name (not kept here); else null.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return rectInPixels_; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size);
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    void setOriginalSizeInPixels(const Size& sizeInPixels);
    const std::string& getTextureFilename() const { return textureFilename_; }

protected:
    friend struct Creator;
    SpriteFrame() = default;

    Vec2 offset_;
    Size originalSize_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Rect rect_;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
    RefPtr<Texture2D> texture_;
    std::string textureFilename_;
};

}  // namespace engine
