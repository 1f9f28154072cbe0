/*
 * Draws a rectangle of a texture as one quad, either by itself or as a slot in a batch node's
 * atlas. Unbatched, the quad holds positions local to the node and draw submits it with the node's
 * matrix. Batched, updateTransform maps the corners into the batch's space and copies the quad
 * into the atlas, so setters just mark the sprite dirty. Initialisers, frame changes and flips all
 * meet in the three-argument setTextureRect, which refreshes size, texture coordinates and offset
 * together. Adding, reordering or removing children must also keep the batch informed.
 */
#include "engine/2d/sprites/Sprite.h"

#include <algorithm>

#include "engine/2d/sprites/Animation.h"
#include "engine/2d/sprites/SpriteBatchNode.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

// The cache key under which whiteTexture stores and finds its generated image.
const char* const Sprite::WHITE_TEXTURE_KEY = "/engine_2x2_white_image";

namespace {

float contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // A scale of zero or less falls back to 1, so scaled rectangles do not collapse and keep their
    // sign.
    return scale > 0.0f ? scale : 1.0f;
}

// Children of batched sprites are sprites in this engine; anything else is
// left alone rather than cast blindly.
Sprite* asSprite(Node* node) { return dynamic_cast<Sprite*>(node); }

}  // namespace

// ------------------------------------------------------------ factories

Sprite* Sprite::create() { return createWith<Sprite>(&Sprite::init); }

Sprite* Sprite::create(const std::string& filename) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    // Rejected here, before an object is made.
    if (!spriteFrame) return nullptr;
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    // Gives back the reference that setTexture took through safeAssign.
    if (texture_) texture_->release();
}

// ------------------------------------------------------------ initialisers

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

void Sprite::resetToNew() {
    // The base is reset first and init comes last. The offset from the centre has to be cleared
    // before init, because setTextureRect reads it and initWithTexture does not reset it;
    // otherwise the previous use's trimming would shift the new quad.
    Node::resetToNew();
    insideBounds_ = true;
    shouldBeHidden_ = false;
    atlasIndex_ = INDEX_NOT_INITIALIZED;
    transformToBatch_ = Mat4();
    rect_ = Rect();
    offsetPosition_ = unflippedOffsetPositionFromCenter_ = Vec2();
    init();
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

// The other initialisers end up here. Batch state is cleared before the texture is set, since
// setTexture ignores its argument while batchNode_ is set.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    bool result = false;
    if (Node::init()) {
        batchNode_ = nullptr;
        recursiveDirty_ = false;
        setDirty(false);
        opacityModifyRGB_ = true;
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
        flippedX_ = flippedY_ = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        offsetPosition_ = Vec2::ZERO;

        quad_ = V3F_C4B_T2F_Quad{};
        const Color4B white(255, 255, 255, 255);
        quad_.bl.colors = white;
        quad_.br.colors = white;
        quad_.tl.colors = white;
        quad_.tr.colors = white;

        // The names are kept as strings: each is too long to build without the
        // heap, and every sprite of a bullet or a spark looks them up.
        static const std::string programName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(programName));
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // Set after setBatchNode has cleared both flags, so the sprite starts dirty and the first
    // updateTransform computes its quad. It happens even when the base initialiser failed.
    recursiveDirty_ = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return false;
    // This first step treats the rectangle as unrotated and untrimmed. setSpriteFrame then applies
    // the frame's rotation, offset and original size, which this overload cannot carry.
    const bool ok = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return ok;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    // A failed load stops here, before any of the sprite's state is touched.
    if (!texture) return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

// ------------------------------------------------------------ texture

Texture2D* Sprite::whiteTexture() {
    // Returns a shared 2 by 2 white texture, made on first use and found by its key afterwards. It
    // stands in when a sprite has no texture, which lets the sprite appear as a plain rectangle in
    // its own colour.
    TextureCache* cache = TextureCache::getInstance();
    if (!cache) return nullptr;
    static const std::string key(WHITE_TEXTURE_KEY);
    if (Texture2D* texture = cache->getTextureForKey(key)) return texture;
    // Four bytes for each of the 2 by 2 pixels, all at 255, so both colour and alpha are full.
    unsigned char pixels[16];
    std::fill(std::begin(pixels), std::end(pixels), 0xFF);
    RefPtr<Image> image = makeRef<Image>([&](Image* i) { return i->initWithRawData(pixels, sizeof(pixels), 2, 2, 8); });
    return image ? cache->addImage(image, WHITE_TEXTURE_KEY) : nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) texture = whiteTexture();
    if (batchNode_) return;  // a batched sprite draws with its batch's texture
    // The blend mode is derived again just when the texture really changes.
    if (texture_ != texture) {
        safeAssign(texture_, texture);
        updateBlendFunc();
    }
}

void Sprite::setTexture(const std::string& filename) {
    TextureCache* cache = TextureCache::getInstance();
    // A failure is named by the cache.
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    Rect rect;
    if (texture_) rect.size = texture_->getContentSize();
    setTextureRect(rect);
}

void Sprite::updateBlendFunc() {
    // The blend mode and the colour rule change together: premultiplied pixels need a vertex
    // colour scaled by opacity, and plain pixels need it unscaled. A blend mode set by hand is
    // replaced here when the texture changes.
    if (texture_ && texture_->hasPremultipliedAlpha()) {
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// ------------------------------------------------------------ rect and quad

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Takes the visible rectangle and the size the image had before its transparent border was
// trimmed. The rotation flag is stored first because setTextureCoords reads it, and the sizes are
// set before the offset is derived from them.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relativeOffset = unflippedOffsetPositionFromCenter_;
    if (flippedX_) relativeOffset.x = -relativeOffset.x;
    if (flippedY_) relativeOffset.y = -relativeOffset.y;
    // Centres the trimmed rectangle in the full size, then shifts it by the frame's offset. For a
    // full width of 100, a rectangle width of 60 and an offset of 5, x is 5 + 20 = 25 and the quad
    // spans 25 to 85. Flipped, x is -5 + 20 = 15 and it spans 15 to 75, the mirror image about 50.
    offsetPosition_.x = relativeOffset.x + (contentSize_.width - rect_.size.width) / 2;
    offsetPosition_.y = relativeOffset.y + (contentSize_.height - rect_.size.height) / 2;

    // A batched quad needs its transform applied, so the positions are left to updateTransform. An
    // unbatched one can be written now in local space.
    if (batchNode_) {
        setDirty(true);
    } else {
        setQuadPositionsFromRect();
    }
}

void Sprite::setQuadPositionsFromRect() {
    const float x1 = offsetPosition_.x;
    const float y1 = offsetPosition_.y;
    const float x2 = x1 + rect_.size.width;
    const float y2 = y1 + rect_.size.height;
    quad_.bl.vertices = Vec3(x1, y1, 0.0f);
    quad_.br.vertices = Vec3(x2, y1, 0.0f);
    quad_.tl.vertices = Vec3(x1, y2, 0.0f);
    quad_.tr.vertices = Vec3(x2, y2, 0.0f);
}

void Sprite::setTextureCoords(Rect rect) {
    const float scale = contentScale();
    // From points to pixels, the unit in which the texture is measured below.
    rect = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);

    // A batched sprite samples the atlas's texture, which is the one its quad is drawn with.
    Texture2D* texture = batchNode_ ? (textureAtlas_ ? textureAtlas_->getTexture() : nullptr) : texture_;
    if (!texture) return;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    if (atlasWidth <= 0.0f || atlasHeight <= 0.0f) return;  // no pixels: nothing to map

    float left, right, top, bottom;
    if (rectRotated_) {
        // A rotated frame lies on its side in the texture, so its height runs along the texture's
        // width. At scale 1, a 30 by 40 rectangle at (10, 20) in a 100 by 200 texture gives left
        // 0.1, right 50/100 = 0.5, top 0.1 and bottom 50/200 = 0.25.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // Going right across the sprite means going down the texture here, so a horizontal flip
        // swaps top and bottom, and a vertical one swaps left and right.
        if (flippedX_) std::swap(top, bottom);
        if (flippedY_) std::swap(left, right);
        quad_.bl.texCoords = Tex2F{left, top};
        quad_.br.texCoords = Tex2F{left, bottom};
        quad_.tl.texCoords = Tex2F{right, top};
        quad_.tr.texCoords = Tex2F{right, bottom};
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (flippedX_) std::swap(left, right);
        if (flippedY_) std::swap(top, bottom);
        // Texture rows count downwards while the node's y axis points up, so the lower corners
        // take the larger vertical coordinate.
        quad_.bl.texCoords = Tex2F{left, bottom};
        quad_.br.texCoords = Tex2F{right, bottom};
        quad_.tl.texCoords = Tex2F{left, top};
        quad_.tr.texCoords = Tex2F{right, top};
    }
}

void Sprite::setFlippedX(bool flippedX) {
    if (flippedX_ == flippedX) return;
    flippedX_ = flippedX;
    // Passes the current rotation and full size along; the one-argument overload would reset the
    // rotation and shrink the content to the trimmed rectangle. The same call refreshes both the
    // coordinates and the mirrored offset.
    setTextureRect(rect_, rectRotated_, contentSize_);
}

void Sprite::setFlippedY(bool flippedY) {
    if (flippedY_ == flippedY) return;
    flippedY_ = flippedY;
    setTextureRect(rect_, rectRotated_, contentSize_);
}

// ------------------------------------------------------------ frames

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    if (!newFrame) return;
    // Stored before setTextureRect, which derives the quad's position from it.
    unflippedOffsetPositionFromCenter_ = newFrame->getOffset();
    Texture2D* texture = newFrame->getTexture();
    if (texture != texture_) setTexture(texture);
    rectRotated_ = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), rectRotated_, newFrame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    const Rect& r = frame->getRect();
    Texture2D* texture = frame->getTexture();
    // Textures are compared by GL name, with a missing texture counting as 0.
    const unsigned int frameName = texture ? texture->getName() : 0;
    const unsigned int ownName = texture_ ? texture_->getName() : 0;
    return r.equals(rect_) && frameName == ownName && frame->getOffset().equals(unflippedOffsetPositionFromCenter_);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    const float s = contentScale();
    // The sprite keeps its measures in points and the frame is built from pixels, so the
    // rectangle, offset and size are all scaled up by the same factor.
    const Rect rectInPixels(rect_.origin.x * s, rect_.origin.y * s, rect_.size.width * s, rect_.size.height * s);
    return SpriteFrame::createWithTexture(texture_, rectInPixels, rectRotated_,
                                          Vec2(unflippedOffsetPositionFromCenter_.x * s,
                                               unflippedOffsetPositionFromCenter_.y * s),
                                          Size(contentSize_.width * s, contentSize_.height * s));
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named \"%s\"", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    // A negative index is caught before the cast to an unsigned type.
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size()) {
        log("Sprite: animation \"%s\" has no frame %ld", animationName.c_str(), static_cast<long>(frameIndex));
        return;
    }
    setSpriteFrame(frames.at(static_cast<size_t>(frameIndex))->getSpriteFrame());
}

// ------------------------------------------------------------ batch mode

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode) {
    // Joins the sprite to a batch or, with null, detaches it. Joining does not assign an atlas
    // slot; detaching clears the slot, the atlas pointer and the dirty flags.
    batchNode_ = spriteBatchNode;
    if (!batchNode_) {
        atlasIndex_ = INDEX_NOT_INITIALIZED;
        textureAtlas_ = nullptr;
        recursiveDirty_ = false;
        setDirty(false);
        // In a batch the corners were mapped into the batch's space. They go back to local space
        // here, because draw supplies the node's matrix itself.
        setQuadPositionsFromRect();
    } else {
        transformToBatch_ = Mat4::IDENTITY;
        textureAtlas_ = batchNode_->getTextureAtlas();
    }
}

void Sprite::setDirtyRecursively(bool value) {
    recursiveDirty_ = value;
    setDirty(value);
    // Children are marked too, since a batched child's corners are computed from its parent's
    // transform.
    for (Node* child : children_)
        if (Sprite* sprite = asSprite(child)) sprite->setDirtyRecursively(true);
}

void Sprite::markTransformChanged() {
    // An already marked sprite has passed the mark to its children, so several setters in one
    // frame walk the tree once. updateTransform clears the flag and arms this again.
    if (recursiveDirty_) return;
    recursiveDirty_ = true;
    setDirty(true);
    if (!children_.empty()) setDirtyRecursively(true);
}

void Sprite::updateTransform() {
    // Parents must be updated before their children, because a child reads its parent's
    // transformToBatch_ and shouldBeHidden_ below.
    if (isDirty()) {
        // A direct child of the batch has no parent sprite: its own transform already leads into
        // the batch's space.
        Sprite* parentSprite = (parent_ && parent_ != batchNode_) ? asSprite(parent_) : nullptr;
        if (!visible_ || (parentSprite && parentSprite->shouldBeHidden_)) {
            // A hidden sprite keeps its atlas slot but collapses to a single point, so it covers
            // no area and no other quad has to move. shouldBeHidden_ hands the state down to child
            // sprites, whose own visible_ may still be true.
            quad_.br.vertices = quad_.tl.vertices = quad_.tr.vertices = quad_.bl.vertices = Vec3(0.0f, 0.0f, 0.0f);
            shouldBeHidden_ = true;
        } else {
            shouldBeHidden_ = false;
            if (parentSprite)
                transformToBatch_ = parentSprite->getTransformToBatch() * getNodeToParentTransform();
            else
                transformToBatch_ = getNodeToParentTransform();

            const float x1 = offsetPosition_.x;
            const float y1 = offsetPosition_.y;
            const float x2 = x1 + rect_.size.width;
            const float y2 = y1 + rect_.size.height;
            const float* m = transformToBatch_.m;
            // The matrix is stored column by column: elements 12 and 13 are the translation, 0 and
            // 1 the image of the x axis, 4 and 5 that of the y axis. sr2 holds element 4 negated
            // and map subtracts it, so the two signs cancel.
            const float x = m[12];
            const float y = m[13];
            const float cr = m[0];
            const float sr = m[1];
            const float cr2 = m[5];
            const float sr2 = -m[4];
            // Depth comes straight from the sprite's own z position and is not taken from the
            // matrix.
            const float z = positionZ_;
            auto map = [&](float px, float py) { return Vec3(px * cr - py * sr2 + x, px * sr + py * cr2 + y, z); };
            quad_.bl.vertices = map(x1, y1);
            quad_.br.vertices = map(x2, y1);
            quad_.tl.vertices = map(x1, y2);
            quad_.tr.vertices = map(x2, y2);
        }
        // A sprite without a valid slot skips the copy, which keeps the write within the atlas.
        if (textureAtlas_ && atlasIndex_ >= 0 && atlasIndex_ < textureAtlas_->getCapacity())
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
        recursiveDirty_ = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// ------------------------------------------------------------ children

void Sprite::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    // In a batch, a child that is not a sprite is refused before the base call, so it enters
    // neither the atlas nor the tree. Accepted sprites join the batch as well as the child list.
    if (batchNode_) {
        if (Sprite* sprite = asSprite(child)) {
            batchNode_->appendChild(sprite);
            if (!reorderChildDirty_) setReorderChildDirtyRecursively();
        } else {
            log("Sprite: only sprites may be added to a batched sprite");
            return;
        }
    }
    Node::addChild(child, zOrder, tag);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name) {
    if (!child) return;
    if (batchNode_) {
        if (Sprite* sprite = asSprite(child)) {
            batchNode_->appendChild(sprite);
            if (!reorderChildDirty_) setReorderChildDirtyRecursively();
        } else {
            log("Sprite: only sprites may be added to a batched sprite");
            return;
        }
    }
    Node::addChild(child, zOrder, name);
}

void Sprite::reorderChild(Node* child, int zOrder) {
    if (!child) return;
    // The batch is told just on the first change after a sort; while reorderChildDirty_ stays set,
    // a request is already pending.
    if (batchNode_ && !reorderChildDirty_) {
        setReorderChildDirtyRecursively();
        batchNode_->reorderBatch(true);
    }
    Node::reorderChild(child, zOrder);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // The batch drops the sprite while it is still a child, before the base call may give up the
    // reference that keeps it alive.
    if (batchNode_ && child)
        if (Sprite* sprite = asSprite(child)) batchNode_->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (batchNode_) {
        // Has to run before the base call, which empties the list this loop walks.
        for (Node* child : children_)
            if (Sprite* sprite = asSprite(child)) batchNode_->removeSpriteFromAtlas(sprite);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::setReorderChildDirtyRecursively() {
    if (reorderChildDirty_) return;
    reorderChildDirty_ = true;
    // Marks the ancestors up to the batch node. sortAllChildren returns at once on an unmarked
    // sprite, so a change deep in the tree would not be reached without marks along the whole
    // path. The early return above relies on a marked sprite having marked ancestors.
    for (Node* node = parent_; node && node != batchNode_; node = node->getParent()) {
        Sprite* sprite = asSprite(node);
        if (!sprite) break;
        sprite->setReorderChildDirtyRecursively();
    }
}

void Sprite::sortAllChildren() {
    if (!reorderChildDirty_) return;
    // std::sort does not preserve the order of equal elements, so ties in z order are settled by
    // arrival: children with z 0 and arrivals 7 and 3 end up as 3, 7.
    std::sort(children_.begin(), children_.end(), [](Node* a, Node* b) {
        const int za = a->getLocalZOrder();
        const int zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->getOrderOfArrival() < b->getOrderOfArrival());
    });
    // In a batch the whole subtree shares one atlas, so the nested levels are sorted as well.
    if (batchNode_)
        for (Node* child : children_) child->sortAllChildren();
    reorderChildDirty_ = false;
}

// ------------------------------------------------------------ transform setters

void Sprite::setScaleX(float scaleX) {
    // As in the setters below, the base stores the value first and the change is marked
    // afterwards; the new corners are computed later, in updateTransform.
    Node::setScaleX(scaleX);
    markTransformChanged();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markTransformChanged();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markTransformChanged();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markTransformChanged();
}

void Sprite::setPosition(const Vec2& position) {
    // The pair's setter marks the change (a subclass's override included).
    setPosition(position.x, position.y);
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markTransformChanged();
}

void Sprite::setPositionZ(float positionZ) {
    // Depth counts as a transform change because updateTransform writes it into the corners.
    Node::setPositionZ(positionZ);
    markTransformChanged();
}

void Sprite::setSkewX(float sx) {
    Node::setSkewX(sx);
    markTransformChanged();
}

void Sprite::setSkewY(float sy) {
    Node::setSkewY(sy);
    markTransformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    markTransformChanged();
}

void Sprite::setVisible(bool visible) {
    // Visibility is marked as well, since updateTransform is what collapses or restores a batched
    // quad.
    Node::setVisible(visible);
    markTransformChanged();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markTransformChanged();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markTransformChanged();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markTransformChanged();
}

void Sprite::ignoreAnchorPointForPosition(bool value) { Node::ignoreAnchorPointForPosition(value); }

// ------------------------------------------------------------ colour and drawing

void Sprite::setOpacityModifyRGB(bool modify) {
    // An unchanged rule leaves the colours as they are and skips the rewrite.
    if (opacityModifyRGB_ == modify) return;
    opacityModifyRGB_ = modify;
    updateColor();
}

void Sprite::updateColor() {
    Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    if (opacityModifyRGB_) {
        // The product is computed as an int, so it cannot overflow a byte, and the division rounds
        // down: 200 at opacity 128 gives 100. It starts from displayedColor_ each time, so the
        // loss does not build up.
        color.r = static_cast<uint8_t>(color.r * displayedOpacity_ / 255);
        color.g = static_cast<uint8_t>(color.g * displayedOpacity_ / 255);
        color.b = static_cast<uint8_t>(color.b * displayedOpacity_ / 255);
    }
    quad_.bl.colors = color;
    quad_.br.colors = color;
    quad_.tl.colors = color;
    quad_.tr.colors = color;

    if (batchNode_) {
        // With a slot assigned, the new colours go to the atlas at once, without waiting for a
        // transform update. Without one, the sprite is marked dirty, and updateTransform copies
        // the whole quad, colours included, once a slot exists.
        if (atlasIndex_ != INDEX_NOT_INITIALIZED && textureAtlas_)
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
        else
            setDirty(true);
    }
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !texture_) return;
    // Visibility is tested again just when the transform changed; otherwise the last answer in
    // insideBounds_ is reused.
    if (flags & FLAGS_TRANSFORM_DIRTY) insideBounds_ = renderer->checkVisibility(transform, contentSize_);
    if (!insideBounds_) return;
    // The visit hands the node's own matrix, which lives until the next
    // visit: the command can point at it instead of copying it.
    if (&transform == &modelViewTransform_)
        quadCommand_.initWithSharedModelView(globalZOrder_, texture_->getName(), getGLProgramState(), blendFunc_,
                                             &quad_, 1, &modelViewTransform_);
    else
        quadCommand_.init(globalZOrder_, texture_->getName(), getGLProgramState(), blendFunc_, &quad_, 1, transform);
    // The quad and the matrix are at hand now; by the time the frame is drawn
    // they would be read again from every sprite.
    renderer->addQuadCommandTransformed(&quadCommand_);
}

std::string Sprite::getDescription() const {
    // Reports the texture the sprite is drawn with, which in a batch is the atlas's and not
    // texture_.
    const Texture2D* texture = (batchNode_ && textureAtlas_) ? textureAtlas_->getTexture() : texture_;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", tag_,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

}  // namespace engine
