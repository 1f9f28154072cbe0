/*
 * Shows a string by giving each byte its own quad, cut from a texture split into equal cells.
 * Initialisation sets up the atlas node and the first character code, then goes through setString,
 * which makes room for the quads, stores the text and has updateAtlasValues write positions,
 * texture coordinates and colours. Later colour changes go through updateColor, which leaves the
 * geometry alone. Both writers stop at the atlas capacity.
 */
#include "engine/label/LabelAtlas.h"

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

LabelAtlas* LabelAtlas::create() {
    // The callback does no setup, so initWithString has to follow before the label can show text.
    return createWith<LabelAtlas>([](LabelAtlas*) { return true; });
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(string.size()))) return false;
    // Must be set before setString, which computes the cells from it at once.
    mapStartChar_ = startCharMap;
    setString(string);
    return true;
}

void LabelAtlas::setString(const std::string& label) {
    if (!textureAtlas_) return;
    const auto length = static_cast<ssize_t>(label.size());
    // Room is made before the quads are written, because updateAtlasValues cuts the text at the
    // capacity.
    if (length > textureAtlas_->getTotalQuads()) textureAtlas_->resizeCapacity(length);
    string_ = label;
    updateAtlasValues();
    // One cell per byte: five bytes in cells of 12 by 32 give a size of 60 by 32.
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(length), static_cast<float>(itemHeight_)));
    quadsToDraw_ = std::min(length, textureAtlas_->getCapacity());
}

void LabelAtlas::updateAtlasValues() {
    // A row of zero cells would make the division and the remainder below divide by zero.
    if (itemsPerRow_ == 0 || !textureAtlas_) return;
    Texture2D* texture = textureAtlas_->getTexture();
    if (!texture) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The texture is measured in pixels, so the cell size is scaled to pixels for texture
    // coordinates, while the vertices keep the unscaled size.
    const float itemWidthInPixels = ignoreContentScaleFactor_ ? float(itemWidth_) : float(itemWidth_) * scale;
    const float itemHeightInPixels = ignoreContentScaleFactor_ ? float(itemHeight_) : float(itemHeight_) * scale;
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float width = static_cast<float>(itemWidth_);
    const float height = static_cast<float>(itemHeight_);

    const ssize_t count = std::min(static_cast<ssize_t>(string_.size()), textureAtlas_->getCapacity());
    V3F_C4B_T2F_Quad* quads = textureAtlas_->getQuads();
    const Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    for (ssize_t i = 0; i < count; ++i) {
        // Bytes below the first character wrap round to the end of the range.
        const unsigned char a = static_cast<unsigned char>(static_cast<unsigned char>(string_[size_t(i)]) - mapStartChar_);
        // With a first character of 32 and 16 cells per row, 'A' (65) becomes 33, which is row 2,
        // column 1.
        const float row = static_cast<float>(a / itemsPerRow_);
        const float column = static_cast<float>(a % itemsPerRow_);
        const float left = column * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;
        const float x = static_cast<float>(i) * width;

        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl = {Vec3(x, height, 0.0f), color, {left, top}};
        quad.tr = {Vec3(x + width, height, 0.0f), color, {right, top}};
        quad.bl = {Vec3(x, 0.0f, 0.0f), color, {left, bottom}};
        quad.br = {Vec3(x + width, 0.0f, 0.0f), color, {right, bottom}};
    }
    if (count > 0) {
        textureAtlas_->setDirty(true);
        const ssize_t total = textureAtlas_->getTotalQuads();
        // The total is only ever raised here; a shorter text is handled by the lower quadsToDraw_
        // in setString.
        if (count > total) textureAtlas_->increaseTotalQuadsWith(count - total);
    }
}

void LabelAtlas::updateColor() {
    if (!textureAtlas_) return;
    // With opacity-modifies-RGB the atlas node has multiplied the opacity
    // into the displayed colour already; doing it again here would fade the
    // colour twice as fast as the alpha.
    const Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    // The same limit as in updateAtlasValues, so only quads inside the buffer are touched.
    const ssize_t count = std::min(static_cast<ssize_t>(string_.size()), textureAtlas_->getCapacity());
    V3F_C4B_T2F_Quad* quads = textureAtlas_->getQuads();
    for (ssize_t i = 0; i < count; ++i) {
        quads[i].bl.colors = color;
        quads[i].br.colors = color;
        quads[i].tl.colors = color;
        quads[i].tr.colors = color;
    }
    textureAtlas_->setDirty(true);
}

std::string LabelAtlas::getDescription() const {
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", tag_, string_.c_str());
}

}  // namespace engine
