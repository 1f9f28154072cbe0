/*
 * Declares a nine-slice image node that can be built from a file, a sprite frame, a frame name, a
 * sprite or a batch node. Outside code starts from the create functions, since the constructor is
 * protected; the init and updateWithSprite overloads take the image, its rectangle and its cap
 * insets. The helpers for slicing, positioning and clean-up are protected too, and the sprite
 * handles, sizes and insets they have to share sit at the end of the class, where the inline
 * getters read them directly.
 */
#pragma once

#include <string>

#include "engine/2d/ProtectedNode.h"
#include "engine/base/RefPtr.h"

namespace engine {

struct Creator;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;

namespace ui {

// Stretches an image to any content size without distorting its borders:
// four cap insets cut it into nine sprites (corners, edges, centre), and
// only the edges (along their length) and the centre are scaled. With
// nine-slice mode off the whole image is one unscaled sprite.
//
// The slices are its protected children; the whole-image sprite is drawn
// in their place while nine-slice mode is off.
class Scale9Sprite : public ProtectedNode {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~Scale9Sprite() override;

    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& contentSize) override;
    // On its own this override would hide Node's other visit overloads; the using-declaration
    // after it keeps them callable on a Scale9Sprite.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    bool init() override;
    void disableCascadeColor() override;

    // ---- added virtual operations, in table order ----
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    // The Rect comes first because (file, rect) already means an image area. Swapping the two
    // arguments still compiles but picks the other overload.
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                      const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    // A default argument on a virtual function is chosen by the static type at the call, so an
    // override has to repeat Rect::ZERO to act the same through either type.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return flippedX_; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return flippedY_; }
    void sortAllProtectedChildren() override;

    // ---- non-virtual operations ----

    void setCapInsets(const Rect& capInsets);
    // A reference to the member, so it follows later changes and ends with the node; copy it to
    // keep an old value.
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    float getInsetLeft() const { return insetLeft_; }
    float getInsetTop() const { return insetTop_; }
    float getInsetRight() const { return insetRight_; }
    float getInsetBottom() const { return insetBottom_; }

    // The whole image, and the nine slices (null where a slice is empty).
    Sprite* getSprite() const { return scale9Image_; }
    // Runs row by row from the top left, in the same order as the handles topLeft_ to bottomRight_
    // below.
    enum class Slice { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };
    Sprite* getSlice(Slice slice) const;

protected:
    // Lets Creator reach the protected constructor. The qualified name relies on the forward
    // declaration in namespace engine above.
    friend struct engine::Creator;
    Scale9Sprite();

    void createSlicedSprites();
    void cleanupSlicedSprites();
    void updatePositions();
    void updateCapInset();

    bool spritesGenerated_ = false;
    Rect spriteRect_;
    bool spriteFrameRotated_ = false;
    // Kept apart from capInsets_, which is the value getCapInsets() reports.
    Rect capInsetsInternal_;
    bool positionsAreDirty_ = true;
    RefPtr<Sprite> scale9Image_;
    RefPtr<Sprite> topLeft_;
    RefPtr<Sprite> top_;
    RefPtr<Sprite> topRight_;
    RefPtr<Sprite> left_;
    RefPtr<Sprite> centre_;
    RefPtr<Sprite> right_;
    RefPtr<Sprite> bottomLeft_;
    RefPtr<Sprite> bottom_;
    RefPtr<Sprite> bottomRight_;
    bool scale9Enabled_ = true;
    // Three diagonal cells are enough to describe a three-by-three grid: the top edge, for
    // example, has the width of the centre and the height of the top-left corner.
    Size topLeftSize_;
    Size centerSize_;
    Size bottomRightSize_;
    Vec2 centerOffset_;
    Size originalSize_;
    Vec2 offset_;
    Size preferredSize_;
    Rect capInsets_;
    float insetLeft_ = 0.0f;
    float insetTop_ = 0.0f;
    float insetRight_ = 0.0f;
    float insetBottom_ = 0.0f;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace ui
}  // namespace engine
