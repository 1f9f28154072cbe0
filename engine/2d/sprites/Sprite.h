#pragma once

#include <sys/types.h>

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/TextureProtocol.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A textured quad: a rectangle of a texture, possibly stored rotated, offset
// inside its untrimmed frame, flipped, tinted by the displayed colour and
// opacity. Standalone it draws one quad command in node space; inside a
// SpriteBatchNode it keeps its quad, in batch space, in the batch's atlas.
class Sprite : public Node, public TextureProtocol {
public:
    static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~Sprite() override;

    // ---- added virtual operations, in table order ----
    virtual SpriteBatchNode* getBatchNode() const { return batchNode_; }
    virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);
    virtual void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return texture_; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { rect_ = rect; }
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setDisplayFrame(SpriteFrame* newFrame) { setSpriteFrame(newFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);
    virtual bool isDirty() const { return dirty_; }
    virtual void setDirty(bool dirty) { dirty_ = dirty; }
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual void setTextureCoords(Rect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // ---- node operations ----
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateTransform() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
    bool init() override;
    // A sprite in no tree back in the state `create()` gives: the node's
    // reset (Node::resetToNew), then every sprite field as `init` leaves it.
    void resetToNew();
    void updateColor() override;

    // ---- plain accessors ----
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return flippedY_; }
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    const Vec2& getOffsetPosition() const { return offsetPosition_; }
    const V3F_C4B_T2F_Quad& getQuad() const { return quad_; }
    ssize_t getAtlasIndex() const { return atlasIndex_; }
    void setAtlasIndex(ssize_t atlasIndex) { atlasIndex_ = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { textureAtlas_ = textureAtlas; }
    const Mat4& getTransformToBatch() const { return transformToBatch_; }
    bool isInsideBounds() const { return insideBounds_; }

protected:
    friend struct Creator;
    Sprite();

    // Key of the 2 x 2 white texture used when a sprite has none.
    static const char* const WHITE_TEXTURE_KEY;
    static Texture2D* whiteTexture();

    void markTransformChanged();
    void setQuadPositionsFromRect();

    // What drawing touches every frame comes first, in three cache lines
    // with the command's first half (the node's first line holds the dirty
    // flags): the quad starts a line, the command the third.
    alignas(64) V3F_C4B_T2F_Quad quad_{};
    Texture2D* texture_ = nullptr;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool insideBounds_ = true;
    alignas(64) QuadCommand quadCommand_;

    bool shouldBeHidden_ = false;
    bool rectRotated_ = false;
    bool opacityModifyRGB_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    TextureAtlas* textureAtlas_ = nullptr;
    ssize_t atlasIndex_ = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* batchNode_ = nullptr;
    Mat4 transformToBatch_;
    Rect rect_;
    Vec2 offsetPosition_;
    Vec2 unflippedOffsetPositionFromCenter_;
};

}  // namespace engine
