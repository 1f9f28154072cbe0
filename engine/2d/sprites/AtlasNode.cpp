/*
 * Draws a run of quads from a texture atlas and keeps the node's colour in step with its opacity.
 * Initialisation creates the atlas, picks blending from the texture and works out how many tiles
 * fit; draw then submits the first quadsToDraw_ quads. Two colours are kept: the one the caller
 * set and the one actually shown, which is scaled by opacity while isOpacityModifyRGB_ is on.
 */
#include "engine/2d/sprites/AtlasNode.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    itemWidth_ = tileWidth;
    itemHeight_ = tileHeight;
    colorUnmodified_ = Color3B::WHITE;
    isOpacityModifyRGB_ = true;
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

    // The atlas's own initialisation result is not looked at: an empty
    // texture still makes a node that draws nothing.
    textureAtlas_ = makeRef<TextureAtlas>([&](TextureAtlas* atlas) {
        atlas->initWithTexture(texture, itemsToRender);
        return true;
    });
    if (!textureAtlas_) return false;

    // Needs the atlas in place, because getTexture reads the texture through it.
    updateBlendFunc();
    setOpacityModifyRGB(texture && texture->hasPremultipliedAlpha());
    calculateMaxItems();
    quadsToDraw_ = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (!texture || itemWidth_ <= 0 || itemHeight_ <= 0) {
        itemsPerColumn_ = itemsPerRow_ = 0;
        return;
    }
    const Size size = ignoreContentScaleFactor_ ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The cast drops partial tiles: a texture 100 wide with tiles 32 wide gives 3 per row. A
    // missing texture or a tile size of zero or less was given counts of 0 above, which also
    // avoids the division.
    itemsPerColumn_ = static_cast<int>(size.height / static_cast<float>(itemHeight_));
    itemsPerRow_ = static_cast<int>(size.width / static_cast<float>(itemWidth_));
}

void AtlasNode::updateBlendFunc() { setOpacityModifyRGB(blendFor(getTexture(), blendFunc_)); }

Texture2D* AtlasNode::getTexture() const { return textureAtlas_ ? textureAtlas_->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
    if (!textureAtlas_) return;
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
    setOpacityModifyRGB(texture && texture->hasPremultipliedAlpha());
}

// While opacity is multiplied in, realColor_ holds the scaled colour, so the caller's own colour
// is returned instead.
const Color3B& AtlasNode::getColor() const { return isOpacityModifyRGB_ ? colorUnmodified_ : realColor_; }

void AtlasNode::setColor(const Color3B& color) {
    colorUnmodified_ = color;
    Color3B shown = color;
    if (isOpacityModifyRGB_) {
        // Integer arithmetic that rounds down: 200 at opacity 128 becomes 25600 / 255 = 100.
        // Scaling starts from the caller's colour each time, so repeated opacity changes do not
        // darken it further.
        shown.r = static_cast<uint8_t>(shown.r * displayedOpacity_ / 255);
        shown.g = static_cast<uint8_t>(shown.g * displayedOpacity_ / 255);
        shown.b = static_cast<uint8_t>(shown.b * displayedOpacity_ / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // The premultiplied colour follows the new opacity.
    if (isOpacityModifyRGB_) setColor(colorUnmodified_);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // Copied before the flag changes, because getColor chooses between the two stored colours by
    // that flag. Setting it again then recomputes the shown colour under the new rule.
    const Color3B color = getColor();
    isOpacityModifyRGB_ = value;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !textureAtlas_ || quadsToDraw_ <= 0) return;
    Texture2D* texture = getTexture();
    // Never past the quads the atlas holds.
    const ssize_t count = std::min(static_cast<ssize_t>(quadsToDraw_), textureAtlas_->getCapacity());
    if (count <= 0) return;
    quadCommand_.init(globalZOrder_, texture ? texture->getName() : 0, getGLProgramState(), blendFunc_,
                      textureAtlas_->getQuads(), count, transform);
    renderer->addCommand(&quadCommand_);
}

}  // namespace engine
