/*
 * Declares a node that ties together a counted reference to a texture atlas, a blend function, one
 * batch command and a flat list of sprite pointers. The constructor is protected, so outside code
 * gets instances through the create functions, with room for 29 quads unless told otherwise.
 * Changes to the tree arrive through the overridden node operations, while labels have their own
 * entry points that place quads directly.
 */
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/TextureProtocol.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/BatchCommand.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws every sprite below it, all of one texture, with one batch command.
// The atlas holds one quad per descendant in batch space, in drawing order;
// the children themselves are never visited.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;

    // ---- added virtual operations ----
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    // ---- node operations ----
    std::string getDescription() const override;
    using Node::addChild;
    // The using line above keeps the base class's other addChild overloads visible; these
    // overrides would hide them otherwise.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    bool initWithFile(const std::string& fileImage, ssize_t capacity);
    void updateBlendFunc();

    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    // Refers to the member itself, so adding or removing descendants during a loop over it can
    // invalidate that loop.
    const std::vector<Sprite*>& getDescendants() const { return descendants_; }

    void increaseAtlasCapacity();
    void appendChild(Sprite* sprite);
    void removeSpriteFromAtlas(Sprite* sprite);
    void removeChildAtIndex(ssize_t index, bool doCleanup);
    // Quad insertion used by labels: the caller owns the descendants order.
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int aTag);
    // Sets the flag and sorts nothing itself; passing false withdraws a pending request.
    void reorderBatch(bool reorder) { reorderChildDirty_ = reorder; }

protected:
    friend struct Creator;
    SpriteBatchNode();

    void updateAtlasIndex(Sprite* sprite, ssize_t* curIndex);
    void swap(ssize_t oldIndex, ssize_t newIndex);

    RefPtr<TextureAtlas> textureAtlas_;
    // The same blend that blendFor picks when there is no texture.
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand batchCommand_;
    // Plain pointers keep no sprite alive, so an entry must leave the list before its sprite is
    // destroyed.
    std::vector<Sprite*> descendants_;
};

}  // namespace engine
