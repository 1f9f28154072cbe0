#pragma once

#include <string>

#include "engine/base/Value.h"
#include "engine/label/Font.h"
#include "engine/math/Geometry.h"

namespace engine {

class Texture2D;

// One texture cut into a grid of equal cells, one character per cell in
// code order from a first character.
class FontCharMap : public Font {
public:
    // From a property list with "textureFilename" (next to the list),
    // "itemWidth", "itemHeight" and "firstChar". Autoreleased; null when the
    // image cannot be loaded.
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    bool fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const override;

    // What a character map's property list says.
    struct Description {
        std::string textureFile;  // full path: the list's folder and its "textureFilename"
        int itemWidth = 0;        // points
        int itemHeight = 0;
        int firstChar = 0;
    };
    // False when the list names no image, or one that could lie outside the
    // resource root (see FileUtils::isResourceRelativePath).
    static bool readDescription(const ValueMap& dict, const std::string& folder, Description& out);
    // Whole cells across and down a texture of that pixel size (0 for an
    // empty cell), at most 65536 in all: characters are 16-bit.
    static void gridSize(const Size& pixels, int itemWidth, int itemHeight, int& rows, int& columns);

    Texture2D* getTexture() const { return texture_; }
    int getMapStartChar() const { return mapStartChar_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }

protected:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : texture_(texture), mapStartChar_(startCharMap), itemWidth_(itemWidth), itemHeight_(itemHeight) {}
    friend struct Creator;

    Texture2D* texture_ = nullptr;  // not retained: the texture cache keeps it
    int mapStartChar_ = 0;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
};

}  // namespace engine
