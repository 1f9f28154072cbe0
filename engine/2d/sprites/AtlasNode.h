#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/TextureProtocol.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/QuadCommand.h"

namespace engine {

class Texture2D;
class TextureAtlas;

// Equally sized tiles cut from one texture, drawn with one quad command.
// Subclasses fill the atlas's quads (one per tile shown).
class AtlasNode : public Node, public TextureProtocol {
public:
    // ---- added virtual operations ----
    virtual void updateAtlasValues() {}
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    // ---- node operations ----
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return isOpacityModifyRGB_; }

    // No create of its own: subclasses initialise through this.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    TextureAtlas* getTextureAtlas() const { return textureAtlas_.get(); }
    ssize_t getQuadsToDraw() const { return static_cast<ssize_t>(quadsToDraw_); }
    void setQuadsToDraw(ssize_t quadsToDraw) { quadsToDraw_ = quadsToDraw; }
    int getItemsPerRow() const { return itemsPerRow_; }
    int getItemsPerColumn() const { return itemsPerColumn_; }
    // Measure the texture in pixels instead of points.
    void setIgnoreContentScaleFactor(bool ignoreContentScaleFactor) {
        ignoreContentScaleFactor_ = ignoreContentScaleFactor;
    }

protected:
    AtlasNode() = default;

    void calculateMaxItems();
    void updateBlendFunc();

    int itemsPerRow_ = 0;
    int itemsPerColumn_ = 0;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    Color3B colorUnmodified_ = Color3B::BLACK;  // the colour before opacity is multiplied in
    RefPtr<TextureAtlas> textureAtlas_;
    bool isOpacityModifyRGB_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    int64_t quadsToDraw_ = 0;
    int uniformColor_ = 0;
    bool ignoreContentScaleFactor_ = false;
    QuadCommand quadCommand_;
};

}  // namespace engine
