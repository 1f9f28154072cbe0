/*
 * Draws an image as nine slices whose corners keep their size while the edges and the centre
 * stretch to the content size. Initialisers and setters lead to updateWithSprite, which records
 * the source rectangle, offset and insets and has createSlicedSprites cut the slices as protected
 * children. Size changes just mark positionsAreDirty_; visit then reaches updatePositions through
 * sortAllProtectedChildren. With slicing off, scale9Image_ is drawn whole instead. It is in
 * neither child list, so anchor, position, colour and opacity are passed to it by hand.
 */
#include "engine/ui/Scale9Sprite.h"

#include <cmath>

#include "engine/2d/sprites/Sprite.h"
#include "engine/2d/sprites/SpriteBatchNode.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/math/AffineTransform.h"
#include "engine/renderer/Texture2D.h"

namespace engine {
namespace ui {

namespace {

// The overlap of two rectangles; no overlap gives zero width or height.
Rect intersectRect(const Rect& a, const Rect& b) {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    const float w = std::min(a.getMaxX(), b.getMaxX()) - x;
    const float h = std::min(a.getMaxY(), b.getMaxY()) - y;
    return Rect(x, y, std::max(w, 0.0f), std::max(h, 0.0f));
}

// Stretch of the middle part of one axis; an empty middle has nothing to
// stretch (and would divide by zero).
float middleScale(float available, float middle) { return middle > 0.0f ? available / middle : 0.0f; }

}  // namespace

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Scale9Sprite::~Scale9Sprite() {
    cleanupSlicedSprites();
    scale9Image_ = nullptr;
}

Scale9Sprite* Scale9Sprite::create() { return createWith<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); }); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    Scale9Sprite* sprite =
        createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
    if (!sprite) engine::log("Could not allocate Scale9Sprite()");
    return sprite;
}

// ------------------------------------------------------------ initialisers

bool Scale9Sprite::init() { return init(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    // Unlike a missing image, which leaves an empty node, a null frame or one without a texture
    // makes the initialiser fail.
    if (!spriteFrame || !spriteFrame->getTexture()) return false;
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    return init(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) { return initWithSpriteFrame(spriteFrame, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    // Without trimming data the rectangle counts as the whole original image: no offset, and an
    // original size equal to its own.
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    // A missing image leaves an empty nine-slice sprite, not a failure.
    if (sprite) updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    Sprite* sprite = batchNode ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
    return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

// ------------------------------------------------------------ slicing

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

// Replaces the image and everything cut from it. The old slices go first, so a false return for a
// missing image, texture or sprite frame leaves the node without slices. On success the content
// and preferred sizes go back to the original size.
bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    const uint8_t opacity = getOpacity();
    const Color3B color = getColor();

    cleanupSlicedSprites();
    for (Node* child : protectedChildren_) child->setParent(nullptr);
    protectedChildren_.clear();

    if (sprite != scale9Image_) scale9Image_ = sprite;
    if (!scale9Image_ || !scale9Image_->getTexture()) return false;
    if (!scale9Image_->getSpriteFrame()) return false;

    Rect rect = textureRect;
    Size size = originalSize;
    // A zero rectangle means the whole texture, and a zero size means the rectangle's: a 90 by 60
    // texture with neither given yields (0, 0, 90, 60) and 90 by 60.
    if (rect.equals(Rect::ZERO)) rect = Rect(Vec2::ZERO, scale9Image_->getTexture()->getContentSize());
    if (size.equals(Size::ZERO)) size = rect.size;

    spriteRect_ = rect;
    offset_ = offset;
    spriteFrameRotated_ = rotated;
    originalSize_ = size;
    preferredSize_ = size;
    capInsets_ = capInsets;
    // Slicing may replace this working copy with thirds, while capInsets_ keeps what the caller
    // gave.
    capInsetsInternal_ = capInsets;

    if (scale9Enabled_) createSlicedSprites();

    setContentSize(size);
    // From the second call on, the opacity and colour read at the top are set again for the
    // replaced image and slices.
    if (spritesGenerated_) {
        setOpacity(opacity);
        setColor(color);
    }
    spritesGenerated_ = true;
    return true;
}

// Cuts the image into up to nine sprites. The grid is laid out on the untrimmed image with y down,
// clipped to the part the texture holds, then moved to texture space. updateWithSprite has to fill
// the source fields and clear the old slices first.
void Scale9Sprite::createSlicedSprites() {
    const float W = originalSize_.width;
    const float H = originalSize_.height;
    const Rect& R = spriteRect_;

    // Where the trimmed rectangle starts inside the original image, in whole units. An original
    // width of 100, a trimmed width of 80 and an offset of 2 give 2 + 10 = 12.
    const Vec2 offsetPosition(std::trunc(offset_.x + (W - R.size.width) / 2.0f),
                              std::trunc(offset_.y + (H - R.size.height) / 2.0f));
    // Without insets each axis is split into equal thirds: 90 by 60 gives (30, 20, 30, 20).
    if (capInsetsInternal_.equals(Rect::ZERO)) capInsetsInternal_ = Rect(W / 3.0f, H / 3.0f, W / 3.0f, H / 3.0f);

    // The place the untrimmed image would take in the texture, found by stepping back over the
    // trimmed margin: a rectangle at x = 200 with a margin of 12 gives 188. In a rotated frame the
    // margins swap axes, while W and H stay upright.
    const Rect frameRect = spriteFrameRotated_
                               ? Rect(R.origin.x - offsetPosition.y, R.origin.y - offsetPosition.x, W, H)
                               : Rect(R.origin.x - offsetPosition.x, R.origin.y - offsetPosition.y, W, H);

    const float left = capInsetsInternal_.origin.x;
    const float top = capInsetsInternal_.origin.y;
    const float cw = capInsetsInternal_.size.width;
    const float ch = capInsetsInternal_.size.height;
    const float rightWidth = frameRect.size.width - (left + cw);
    const float bottomHeight = frameRect.size.height - (top + ch);

    // Image space, y down, in the order of the slice fields.
    Rect rects[9] = {
        Rect(0, 0, left, top),                  Rect(left, 0, cw, top),
        Rect(left + cw, 0, rightWidth, top),    Rect(0, top, left, ch),
        Rect(left, top, cw, ch),                Rect(left + cw, top, rightWidth, ch),
        Rect(0, top + ch, left, bottomHeight),  Rect(left, top + ch, cw, bottomHeight),
        Rect(left + cw, top + ch, rightWidth, bottomHeight),
    };
    // Indices into rects, so the order has to match the table above. The right slice is RI because
    // R already names the sprite rectangle here.
    enum { TL, T, TR, L, C, RI, BL, B, BR };
    // The uncut top-left, centre and bottom-right, for the layout.
    Rect uncut[3] = {rects[TL], rects[C], rects[BR]};
    // Their sizes before moving to texture space: slices are laid out in
    // image space, where a rotated frame is upright.
    topLeftSize_ = uncut[0].size;
    centerSize_ = uncut[1].size;
    bottomRightSize_ = uncut[2].size;

    if (left + cw <= W || top + ch <= H) {
        // The part of the original image that the texture holds. With a crop from 12 to 92, a left
        // column of 10 shrinks to width 0 and is not created, while a column from 10 to 50 now
        // starts at 12.
        const Rect crop(offsetPosition.x, offsetPosition.y, R.size.width, R.size.height);
        for (Rect& r : rects) r = intersectRect(r, crop);
    }

    AffineTransform t = AffineTransform::IDENTITY;
    if (spriteFrameRotated_) {
        // A rotated frame lies on its side in the texture. The quarter turn takes image x to
        // texture y, and the shift by the upright height brings the turned image back onto the
        // frame.
        t = AffineTransformTranslate(t, frameRect.size.height + frameRect.origin.x, frameRect.origin.y);
        t = AffineTransformRotate(t, float(M_PI_2));
    } else {
        t = AffineTransformTranslate(t, frameRect.origin.x, frameRect.origin.y);
    }
    for (Rect& r : rects) r = RectApplyAffineTransform(r, t);
    for (Rect& r : uncut) r = RectApplyAffineTransform(r, t);

    const Rect& cutCentre = rects[C];
    const Rect& uncutCentre = uncut[1];
    if (!spriteFrameRotated_) {
        // How far clipping moved the middle of the centre slice. Uncut from 30 to 60 and cut from
        // 30 to 50, it goes from 45 to 40, an x offset of -5. The y difference is reversed because
        // texture y runs down and node y up.
        centerOffset_ = Vec2(cutCentre.getMidX() - uncutCentre.getMidX(), uncutCentre.getMidY() - cutCentre.getMidY());
    } else {
        centerOffset_ = Vec2((cutCentre.origin.y + cutCentre.size.width / 2) -
                                 (uncutCentre.origin.y + uncutCentre.size.width / 2),
                             (cutCentre.origin.x + cutCentre.size.height / 2) -
                                 (uncutCentre.origin.x + uncutCentre.size.height / 2));
    }

    Texture2D* texture = scale9Image_->getTexture();
    auto make = [&](RefPtr<Sprite>& field, const Rect& rect) {
        // An empty slice leaves its field null, and updatePositions passes over it.
        if (rect.size.width <= 0.0f || rect.size.height <= 0.0f) return;
        field = Sprite::createWithTexture(texture, rect, spriteFrameRotated_);
        addProtectedChild(field);
        // New slices take the colour and opacity the node shows now.
        field->updateDisplayedColor(displayedColor_);
        field->updateDisplayedOpacity(displayedOpacity_);
    };
    make(centre_, rects[C]);
    make(top_, rects[T]);
    make(bottom_, rects[B]);
    make(left_, rects[L]);
    make(right_, rects[RI]);
    make(topLeft_, rects[TL]);
    make(topRight_, rects[TR]);
    make(bottomLeft_, rects[BL]);
    make(bottomRight_, rects[BR]);
}

// Calls onExit by hand, because the slices are dropped without a removal call that would do it.
// protectedChildren_ is left alone, so a caller that goes on using the node has to clear it as
// well.
void Scale9Sprite::cleanupSlicedSprites() {
    for (RefPtr<Sprite>* slice : {&topLeft_, &top_, &topRight_, &left_, &centre_, &right_, &bottomLeft_, &bottom_,
                                  &bottomRight_}) {
        if (*slice && (*slice)->isRunning()) (*slice)->onExit();
        *slice = nullptr;
    }
}

Sprite* Scale9Sprite::getSlice(Slice slice) const {
    // Indexed by the value of Slice, so this order has to match that enum. The result is null for
    // a slice that was not cut.
    const RefPtr<Sprite>* fields[] = {&topLeft_, &top_, &topRight_, &left_, &centre_, &right_,
                                      &bottomLeft_, &bottom_, &bottomRight_};
    return fields[static_cast<int>(slice)]->get();
}

// Lays the slices round the stretched middle, in node space with y up. Corners keep their size and
// the middle gets the rest: a content width of 200 with corners of 30 leaves 140, so a centre of
// 30 is scaled by 140 / 30. An empty centre gives scale 0, and the right column then starts at L.
void Scale9Sprite::updatePositions() {
    const Size& S = contentSize_;
    const float horizontalScale =
        middleScale(S.width - topLeftSize_.width - bottomRightSize_.width, centerSize_.width);
    const float verticalScale =
        middleScale(S.height - topLeftSize_.height - bottomRightSize_.height, centerSize_.height);

    const float L = topLeftSize_.width;
    const float B = bottomRightSize_.height;
    const float CW = centerSize_.width * horizontalScale;
    const float CH = centerSize_.height * verticalScale;
    // Measured on the unstretched image, so it grows with the stretch: -5 at a scale of 4 becomes
    // -20.
    const Vec2 offset(centerOffset_.x * horizontalScale, centerOffset_.y * verticalScale);

    auto place = [](Sprite* s, Vec2 anchor, Vec2 position) {
        if (!s) return;
        s->setAnchorPoint(anchor);
        s->setPosition(position);
    };
    // Corner slices are anchored at the corner that touches the middle, so one clipped on its
    // outer side still meets its neighbours.
    place(bottomLeft_, Vec2(1, 1), Vec2(L, B));
    place(bottomRight_, Vec2(0, 1), Vec2(L + CW, B));
    place(topLeft_, Vec2(1, 0), Vec2(L, B + CH));
    place(topRight_, Vec2(0, 0), Vec2(L + CW, B + CH));
    // Edge slices stretch along one axis, and the offset shifts them along that same axis, because
    // clipping can shorten them at one end.
    place(left_, Vec2(1, 0.5f), Vec2(L, B + CH / 2 + offset.y));
    if (left_) left_->setScaleY(verticalScale);
    place(right_, Vec2(0, 0.5f), Vec2(L + CW, B + CH / 2 + offset.y));
    if (right_) right_->setScaleY(verticalScale);
    place(top_, Vec2(0.5f, 0), Vec2(L + CW / 2 + offset.x, B + CH));
    if (top_) top_->setScaleX(horizontalScale);
    place(bottom_, Vec2(0.5f, 1), Vec2(L + CW / 2 + offset.x, B));
    if (bottom_) bottom_->setScaleX(horizontalScale);
    place(centre_, Vec2(0.5f, 0.5f), Vec2(L + CW / 2 + offset.x, B + CH / 2 + offset.y));
    if (centre_) centre_->setScale(horizontalScale, verticalScale);
}

// ------------------------------------------------------------ properties

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!spriteFrame) return;
    Sprite* sprite = Sprite::createWithTexture(spriteFrame->getTexture());
    updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                     spriteFrame->getOriginalSize(), capInsets);
    updateCapInset();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // updateWithSprite resets the content size to the original size, so the current one is saved
    // here and put back at the end.
    const Size contentSize = contentSize_;
    updateWithSprite(scale9Image_, spriteRect_, spriteFrameRotated_, offset_, originalSize_, capInsets);
    updateCapInset();
    setContentSize(contentSize);
}

void Scale9Sprite::updateCapInset() {
    insetLeft_ = capInsets_.origin.x;
    insetTop_ = capInsets_.origin.y;
    // Right and bottom are measured from the far edges: a width of 90 with a cap rectangle
    // starting at 20 and 50 wide gives 90 - 20 - 50 = 20.
    insetRight_ = originalSize_.width - insetLeft_ - capInsets_.size.width;
    insetBottom_ = originalSize_.height - insetTop_ - capInsets_.size.height;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    preferredSize_ = size;
}

void Scale9Sprite::setContentSize(const Size& contentSize) {
    ProtectedNode::setContentSize(contentSize);
    // Nothing is placed here; several size changes before the next visit cost one layout in
    // sortAllProtectedChildren.
    positionsAreDirty_ = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchorPoint) {
    ProtectedNode::setAnchorPoint(anchorPoint);
    if (!scale9Enabled_ && scale9Image_) {
        // The whole image shares the node's anchor, and sortAllProtectedChildren puts it at size
        // times anchor, so the two have to change together.
        scale9Image_->setAnchorPoint(anchorPoint);
        positionsAreDirty_ = true;
    }
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (enabled == scale9Enabled_) return;
    scale9Enabled_ = enabled;
    cleanupSlicedSprites();
    for (Node* child : protectedChildren_) child->setParent(nullptr);
    protectedChildren_.clear();
    // Slices are cut again from the stored source values. With slicing off the image needs no
    // rebuilding, as visit draws it directly.
    if (scale9Enabled_ && scale9Image_)
        updateWithSprite(scale9Image_, spriteRect_, spriteFrameRotated_, offset_, originalSize_, capInsets_);
    positionsAreDirty_ = true;
}

// The sign of the scale is set from its magnitude, so repeating a call changes nothing: 2 becomes
// -2 and stays -2. With slicing off the image flips itself and the node's scale is left alone.
void Scale9Sprite::setFlippedX(bool flippedX) {
    flippedX_ = flippedX;
    if (scale9Enabled_) {
        // The slices are laid out for the unflipped image; mirror the whole node.
        setScaleX(flippedX ? -std::fabs(getScaleX()) : std::fabs(getScaleX()));
    } else if (scale9Image_) {
        scale9Image_->setFlippedX(flippedX);
    }
}

void Scale9Sprite::setFlippedY(bool flippedY) {
    flippedY_ = flippedY;
    if (scale9Enabled_) {
        setScaleY(flippedY ? -std::fabs(getScaleY()) : std::fabs(getScaleY()));
    } else if (scale9Image_) {
        scale9Image_->setFlippedY(flippedY);
    }
}

// Runs the postponed layout before sorting; positionsAreDirty_ keeps later visits from repeating
// it until something changes.
void Scale9Sprite::sortAllProtectedChildren() {
    if (positionsAreDirty_) {
        updatePositions();
        if (scale9Image_) {
            const Vec2& a = scale9Image_->getAnchorPoint();
            scale9Image_->setPosition(Vec2(contentSize_.width * a.x, contentSize_.height * a.y));
        }
        positionsAreDirty_ = false;
    }
    ProtectedNode::sortAllProtectedChildren();
}

// ------------------------------------------------------------ drawing and colour

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    // Sorting has to come first: the loops below stop at the first child whose z order is not
    // negative, and the later loops go on from there. The second call also brings the slice
    // positions up to date.
    sortAllChildren();
    sortAllProtectedChildren();

    // Drawing goes from children below zero to slices or image below zero, the node itself, the
    // remaining slices or image, and last the remaining children.
    size_t i = 0;
    while (i < children_.size() && children_.at(i)->getLocalZOrder() < 0)
        i = visitChildAt(children_, i, renderer, flags);
    size_t j = 0;
    if (scale9Enabled_) {
        while (j < protectedChildren_.size() && protectedChildren_.at(j)->getLocalZOrder() < 0)
            j = visitChildAt(protectedChildren_, j, renderer, flags);
    } else if (scale9Image_ && scale9Image_->getLocalZOrder() < 0) {
        scale9Image_->visit(renderer, modelViewTransform_, flags);
    }

    if (isVisitableByVisitingCamera()) draw(renderer, modelViewTransform_, flags);

    if (scale9Enabled_) {
        while (j < protectedChildren_.size()) j = visitChildAt(protectedChildren_, j, renderer, flags);
    } else if (scale9Image_ && scale9Image_->getLocalZOrder() >= 0) {
        scale9Image_->visit(renderer, modelViewTransform_, flags);
    }
    while (i < children_.size()) i = visitChildAt(children_, i, renderer, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    // The base call refreshes displayedColor_, so it has to run before the image is given that
    // value.
    ProtectedNode::updateDisplayedColor(parentColor);
    if (scale9Image_) scale9Image_->updateDisplayedColor(displayedColor_);
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    ProtectedNode::updateDisplayedOpacity(parentOpacity);
    if (scale9Image_) scale9Image_->updateDisplayedOpacity(displayedOpacity_);
}

void Scale9Sprite::disableCascadeColor() {
    ProtectedNode::disableCascadeColor();
    // The image is not a child, so its tint has to be reset here.
    if (scale9Image_) scale9Image_->updateDisplayedColor(Color3B::WHITE);
}

}  // namespace ui
}  // namespace engine
