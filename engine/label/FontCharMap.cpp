/*
 * Cuts a texture into equal cells and gives them consecutive character codes, left to right and
 * then row by row. The create overloads end in make; the property list one first runs
 * readDescription, which checks the image name and turns the cell size into points.
 * createFontAtlas then takes the number of whole cells from gridSize, adds one letter definition
 * per cell and sets the texture as page 0. There is no kerning, so both kerning methods answer
 * zeros.
 */
#include "engine/label/FontCharMap.h"

#include <algorithm>
#include <climits>
#include <new>

#include "engine/base/Console.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/label/FontAtlas.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

Texture2D* loadImage(const std::string& file) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A failure is named by the cache.
    return cache ? cache->addImage(file) : nullptr;
}

// Nothing is left to set up after the constructor, so the initialiser just answers true.
FontCharMap* make(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return createWith<FontCharMap>([](FontCharMap*) { return true; }, texture, itemWidth, itemHeight, startCharMap);
}

}  // namespace

bool FontCharMap::readDescription(const ValueMap& dict, const std::string& folder, Description& out) {
    auto find = [&dict](const char* key) -> const Value* {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    };
    const Value* texture = find("textureFilename");
    const std::string textureFile = texture ? texture->asString() : std::string();
    // The image lies in the list's folder or below it, never where a
    // damaged or hostile list points.
    if (!FileUtils::isResourceRelativePath(textureFile)) return false;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // A damaged size past an int's range is held at its ends (the grid
    // then refuses it) rather than cast out of range.
    auto points = [&](const char* key) {
        const Value* value = find(key);
        if (!value) return 0;
        const double p = static_cast<double>(value->asInt()) / static_cast<double>(scale);
        return static_cast<int>(std::clamp(p, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    };
    out.textureFile = folder + textureFile;
    out.itemWidth = points("itemWidth");
    out.itemHeight = points("itemHeight");
    const Value* first = find("firstChar");
    out.firstChar = first ? first->asInt() : 0;
    return true;
}

// Cells that do not fit whole are dropped: a size of 100 x 70 with cells of 30 x 30 gives 3
// columns and 2 rows. The negated comparisons also turn away a NaN size.
void FontCharMap::gridSize(const Size& pixels, int itemWidth, int itemHeight, int& rows, int& columns) {
    rows = columns = 0;
    // A cell size of zero would make an endless grid.
    if (itemWidth <= 0 || itemHeight <= 0 || !(pixels.width > 0.0f) || !(pixels.height > 0.0f)) return;
    // The limit is applied while the value is still a float, so the cast stays within an int's
    // range.
    rows = static_cast<int>(std::min(pixels.height / static_cast<float>(itemHeight), 65536.0f));
    columns = static_cast<int>(std::min(pixels.width / static_cast<float>(itemWidth), 65536.0f));
    // Past 65536 cells the grid would only overwrite itself.
    if (columns > 0 && long(rows) * columns > 65536) rows = std::max(1, 65536 / columns);
}

FontCharMap* FontCharMap::create(const std::string& plistFile) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils) return nullptr;
    const std::string fullPath = fileUtils->fullPathForFilename(plistFile);
    const size_t slash = fullPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? fullPath + "/" : fullPath.substr(0, slash + 1);

    Description description;
    const ValueMap dict = fileUtils->getValueMapFromFile(plistFile);
    // readDescription only answers false, so the name is looked up again here to tell a list
    // without an image from one whose image was refused.
    if (!readDescription(dict, folder, description)) {
        auto named = dict.find("textureFilename");
        const std::string name = named == dict.end() ? std::string() : named->second.asString();
        if (name.empty())
            log("FontCharMap: \"%s\" names no texture", plistFile.c_str());
        else
            log("FontCharMap: \"%s\" names the texture \"%s\" outside the resource root, refused",
                plistFile.c_str(), StringUtils::printable(name).c_str());
        return nullptr;
    }
    Texture2D* texture = loadImage(description.textureFile);
    return texture ? make(texture, description.itemWidth, description.itemHeight, description.firstChar) : nullptr;
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    Texture2D* texture = loadImage(charMapFile);
    return texture ? make(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return texture ? make(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

// The caller owns the array and frees it with delete[]. Empty text gives null and a count of 0; a
// failed allocation gives null with the count already set.
int* FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (text.empty()) return nullptr;
    return new (std::nothrow) int[text.size()]();
}

// False tells the caller there is no kerning to apply, yet the output still has one zero per unit
// and can be indexed.
bool FontCharMap::fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
    return false;
}

// The atlas is returned with the reference it was created with, which belongs to the caller. An
// empty grid still gives an atlas, one without letters.
FontAtlas* FontCharMap::createFontAtlas() {
    if (!texture_) return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;

    int rows = 0;
    int columns = 0;
    gridSize(texture_->getContentSizeInPixels(), itemWidth_, itemHeight_, rows, columns);
    atlas->setCommonLineHeight(static_cast<float>(itemHeight_));

    const float scale = Director::getInstance()->getContentScaleFactor();
    // One definition is reused for the whole grid: only the character, U and V change from cell to
    // cell. Width and height stay in points while the advance is in pixels, so a 16 point cell at
    // scale 2 advances 32.
    FontLetterDefinition letter;
    letter.offsetX = 0.0f;
    letter.offsetY = 0.0f;
    letter.page = 0;
    letter.validDefinition = true;
    letter.width = static_cast<float>(itemWidth_);
    letter.height = static_cast<float>(itemHeight_);
    letter.xAdvance = static_cast<int>(static_cast<float>(itemWidth_) * scale);
    // With first character 32 and 16 columns, 'A' (65) is cell 33, which is row 2, column 1
    // counted from 0. The code is narrowed to 16 bits on storing, so counting past 65535 goes on
    // from 0.
    int charId = mapStartChar_;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            letter.character = static_cast<char16_t>(charId);
            letter.U = static_cast<float>(itemWidth_ * column);
            letter.V = static_cast<float>(itemHeight_ * row);
            atlas->addLetterDefinition(letter);
            ++charId;
        }
    }
    atlas->addTexture(texture_, 0);
    return atlas;
}

}  // namespace engine
