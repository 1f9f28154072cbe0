/*
 * Keeps many sprites in one texture atlas and draws them with a single batch command. On the
 * ordinary add and remove path three things agree: a sprite's atlas index, its slot in
 * descendants_ and the slot of its quad. Adding appends a sprite and its sprite subtree at the
 * end; removing closes the gap. A visit sorts if the reorder flag is set, swapping quads so that
 * atlas order becomes draw order, then updates the children's transforms and queues the command.
 * Initialisation has to succeed first, because adding and removing use the atlas without checking
 * it.
 */
#include "engine/2d/sprites/SpriteBatchNode.h"

#include <algorithm>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    return createWith<SpriteBatchNode>([&](SpriteBatchNode* batch) {
        return batch->initWithTexture(texture, capacity);
    });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    return createWith<SpriteBatchNode>([&](SpriteBatchNode* batch) {
        return batch->initWithFile(fileImage, capacity);
    });
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites kept alive elsewhere must not point at this batch once it is gone.
    for (Sprite* sprite : descendants_) sprite->setBatchNode(nullptr);
    descendants_.clear();
}

bool SpriteBatchNode::init() {
    // The texture is created with no image loaded, so the batch has a valid atlas before a real
    // texture is set. Capacity 0 selects the default below.
    Texture2D* texture = createWith<Texture2D>([](Texture2D*) { return true; });
    return texture && initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (capacity <= 0) capacity = DEFAULT_CAPACITY;
    // Only a texture known to hold non-premultiplied alpha gets the other blend function; a null
    // texture counts as premultiplied.
    blendFunc_ = (texture && !texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                 : BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<TextureAtlas> atlas = makeRef<TextureAtlas>([&](TextureAtlas* a) {
        return a->initWithTexture(texture, capacity);
    });
    // On failure the batch keeps whatever atlas it had, since the member is replaced only after
    // this check.
    if (!atlas) return false;
    textureAtlas_ = std::move(atlas);
    updateBlendFunc();

    // Reserve for the capacity the atlas reports, so both lists can fill it without reallocating.
    capacity = textureAtlas_->getCapacity();
    children_.reserve(static_cast<size_t>(capacity));
    descendants_.reserve(static_cast<size_t>(capacity));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = cache ? cache->addImage(fileImage) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, capacity);
}

void SpriteBatchNode::updateBlendFunc() { setOpacityModifyRGB(blendFor(getTexture(), blendFunc_)); }

Texture2D* SpriteBatchNode::getTexture() const { return textureAtlas_ ? textureAtlas_->getTexture() : nullptr; }

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (!textureAtlas_) return;
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas) { textureAtlas_ = textureAtlas; }

std::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", tag_);
}

// ------------------------------------------------------------ atlas upkeep

void SpriteBatchNode::increaseAtlasCapacity() {
    const ssize_t capacity = textureAtlas_->getCapacity();
    // Grows by about a third: 29 becomes 30 * 4 / 3 = 40. The added one matters for tiny atlases,
    // as 1 * 4 / 3 would stay at 1, while (1 + 1) * 4 / 3 gives 2.
    ssize_t quantity = (capacity + 1) * 4 / 3;
    if (quantity > TextureAtlas::MAX_CAPACITY) quantity = TextureAtlas::MAX_CAPACITY;
    if (quantity <= capacity) {
        log("SpriteBatchNode: the atlas is full at %ld quads", static_cast<long>(capacity));
        return;
    }
    // A failed resize is only logged, so callers compare the capacity again instead of assuming
    // there is room.
    if (!textureAtlas_->resizeCapacity(quantity)) log("SpriteBatchNode: couldn't grow the atlas to %ld quads",
                                                      static_cast<long>(quantity));
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
    // The quad goes to the end whatever the sprite's z order, so the next visit has to sort.
    reorderChildDirty_ = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    if (textureAtlas_->getTotalQuads() >= textureAtlas_->getCapacity()) increaseAtlasCapacity();
    if (textureAtlas_->getTotalQuads() >= textureAtlas_->getCapacity()) {
        // No room left: the sprite stays a child but gets no quad.
        sprite->setBatchNode(nullptr);
        return;
    }

    // The index comes from the list just extended, which ties the sprite's slot in descendants_ to
    // its quad's slot in the atlas.
    descendants_.push_back(sprite);
    const ssize_t index = static_cast<ssize_t>(descendants_.size()) - 1;
    sprite->setAtlasIndex(index);
    textureAtlas_->insertQuad(&sprite->getQuad(), index);

    // A sprite's subtree follows it in the atlas.
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    // A sprite that never got a quad has a negative index and skips the quad removal.
    const ssize_t index = sprite->getAtlasIndex();
    if (index >= 0 && index < textureAtlas_->getTotalQuads()) textureAtlas_->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);

    auto it = std::find(descendants_.begin(), descendants_.end(), sprite);
    if (it != descendants_.end()) {
        // Later sprites move down one slot along with their quads: taking index 2 out of five
        // turns 3 and 4 into 2 and 3.
        for (auto next = it + 1; next != descendants_.end(); ++next)
            (*next)->setAtlasIndex((*next)->getAtlasIndex() - 1);
        descendants_.erase(it);
    }

    // The subtree goes too. Each child reads its own index on entry, by which time it already
    // reflects the removals before it.
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite || index < 0) return;
    // Grow until the index fits and a slot is free. For index 50 and capacity 29, the steps are 40
    // and then 54.
    while (index >= textureAtlas_->getCapacity() || textureAtlas_->getCapacity() == textureAtlas_->getTotalQuads()) {
        const ssize_t before = textureAtlas_->getCapacity();
        increaseAtlasCapacity();
        if (textureAtlas_->getCapacity() <= before) return;  // cannot grow: refused
    }
    // The sprite is tied to the batch and its slot but joins neither children_ nor descendants_.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    textureAtlas_->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int aTag) {
    if (!child) return this;
    // Here z serves as both atlas index and local z order.
    child->setAtlasIndex(z);
    // Inserting before the first descendant whose index is at least z keeps a list ordered by
    // index in order.
    auto it = std::find_if(descendants_.begin(), descendants_.end(),
                           [z](Sprite* s) { return s->getAtlasIndex() >= z; });
    descendants_.insert(it, child);
    // Calling the base version bypasses this class's addChild, which would append a quad.
    Node::addChild(child, z, aTag);
    reorderBatch(false);
    return this;
}

// ------------------------------------------------------------ children

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites may be added");
        return;
    }
    // The node is attached first, then given its quad; the same order holds in the overload that
    // takes a name.
    Node::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites may be added");
        return;
    }
    Node::addChild(child, zOrder, name);
    appendChild(sprite);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // The quad and indices are dealt with before the base class lets go of the child, because that
    // step still reads the sprite and its children.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup) {
    if (index < 0 || index >= getChildrenCount()) return;
    removeChild(children_.at(static_cast<size_t>(index)), doCleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach the whole subtree list, not just direct children, while the sprites are still held by
    // the node.
    for (Sprite* sprite : descendants_) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    descendants_.clear();
    textureAtlas_->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
    // An unchanged z order returns early and so causes no new sort.
    if (!child || zOrder == child->getLocalZOrder()) return;
    Node::reorderChild(child, zOrder);
}

// ------------------------------------------------------------ ordering

void SpriteBatchNode::sortAllChildren() {
    if (!reorderChildDirty_) return;
    std::sort(children_.begin(), children_.end(), [](Node* a, Node* b) {
        const int za = a->getLocalZOrder();
        const int zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->getOrderOfArrival() < b->getOrderOfArrival());
    });
    if (!children_.empty()) {
        // Each subtree has to be sorted before indices are handed out, because updateAtlasIndex
        // relies on children being in z order.
        for (Node* child : children_) child->sortAllChildren();
        ssize_t index = 0;
        for (Node* child : children_)
            if (auto* sprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(sprite, &index);
    }
    reorderChildDirty_ = false;
}

// Numbers a subtree in draw order: children with negative z, the sprite itself, then the rest.
// With children at z -1 and 2 and a start of 0, the first child gets 0, the sprite 1 and the
// second child 2. The counter is shared through the recursion, so siblings continue where the
// previous subtree ended.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* curIndex) {
    auto take = [this, curIndex](Sprite* s) {
        // The old index is saved before it is overwritten, since swap needs to know where the quad
        // still lies.
        const ssize_t oldIndex = s->getAtlasIndex();
        s->setAtlasIndex(*curIndex);
        s->setOrderOfArrival(0);
        if (oldIndex != *curIndex) swap(oldIndex, *curIndex);
        ++*curIndex;
    };

    const auto& children = sprite->getChildren();
    if (children.empty()) {
        take(sprite);
        return;
    }
    bool needNewIndex = true;
    // As the children are sorted, a first child at zero or above means none is negative, so the
    // sprite goes first.
    if (children.at(0)->getLocalZOrder() >= 0) {
        take(sprite);
        needNewIndex = false;
    }
    for (Node* child : children) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        if (!childSprite) continue;
        if (needNewIndex && childSprite->getLocalZOrder() >= 0) {
            take(sprite);
            needNewIndex = false;
        }
        updateAtlasIndex(childSprite, curIndex);
    }
    // Reached without an index when no sprite child has z of zero or more; the sprite then comes
    // last.
    if (needNewIndex) take(sprite);
}

void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex) {
    const auto count = static_cast<ssize_t>(descendants_.size());
    // An index outside either the list or the quads in use leaves both untouched.
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count ||
        oldIndex >= textureAtlas_->getTotalQuads() || newIndex >= textureAtlas_->getTotalQuads())
        return;
    V3F_C4B_T2F_Quad* quads = textureAtlas_->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Only the displaced sprite is updated, because the caller has already set the moving one.
    // Moving 3 to 1 gives the sprite at 1 index 3, then the two list entries trade places as the
    // quads did.
    descendants_[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(descendants_[static_cast<size_t>(oldIndex)], descendants_[static_cast<size_t>(newIndex)]);
}

// ------------------------------------------------------------ drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_ || !isVisitableByVisitingCamera()) return;
    // Sorting comes before drawing so that the quads are queued in their final order. Children are
    // not visited one by one; draw covers them all.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);
    draw(renderer, modelViewTransform_, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !textureAtlas_ || textureAtlas_->getTotalQuads() == 0) return;
    // Transforms are updated before the command is queued, so that it draws the sprites' current
    // positions.
    for (Node* child : children_) child->updateTransform();
    batchCommand_.init(globalZOrder_, getGLProgram(), blendFunc_, textureAtlas_, transform);
    renderer->addCommand(&batchCommand_);
}

}  // namespace engine
