#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Font.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {

// One character of a bitmap font.
struct BMFontDef {
    unsigned int charID = 0;
    Rect rect;  // in the page image, pixels
    short xOffset = 0;
    short yOffset = 0;  // downwards from the line top
    short xAdvance = 0;
};

struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A parsed ".fnt" description, text or binary ("BMF"): the characters'
// rectangles and placement, the line height, kerning pairs and the page
// image. The character and kerning tables are hash tables iterated in
// insertion order.
class BMFontConfiguration : public Ref {
public:
    // Null (nothing kept) when the file is missing, empty or yields no
    // character set.
    static BMFontConfiguration* create(const std::string& fntFile);
    // Parses bytes as if read from `fntFile` (the page image is looked up
    // next to that name); null as create.
    static BMFontConfiguration* createWithData(const unsigned char* data, size_t size, const std::string& fntFile);

    ~BMFontConfiguration() override;

    std::string getDescription() const;
    const std::string& getAtlasName() const { return atlasName_; }
    void setAtlasName(const std::string& atlasName) { atlasName_ = atlasName; }
    int getCommonHeight() const { return commonHeight_; }
    const BMFontPadding& getPadding() const { return padding_; }
    const std::set<unsigned int>* getCharacterSet() const { return characterSet_; }
    // What shows the file cut or damaged although it parsed (a character
    // count its lines do not reach, a value that is not a number, a byte no
    // text font holds, a block past the end); empty for a sound file. The
    // font is still made from what was read.
    const std::string& getDamage() const { return damage_; }

    // Null when the id has no definition.
    const BMFontDef* findFontDef(unsigned int charID) const;
    size_t getFontDefCount() const;
    // Every definition in insertion order.
    std::vector<BMFontDef> getFontDefs() const;
    // The amount for the pair, 0 without one.
    int getKerningAmount(unsigned int first, unsigned int second) const;
    size_t getKerningCount() const;

protected:
    BMFontConfiguration();
    friend struct Creator;

    bool initWithData(const unsigned char* data, size_t size, const std::string& fntFile);
    std::set<unsigned int>* parseTextConfigFile(const char* data, size_t size, const std::string& fntFile);
    std::set<unsigned int>* parseBinaryConfigFile(const unsigned char* data, size_t size, const std::string& fntFile);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    // False when the page names a file outside the resource root.
    bool parseImageFileName(const std::string& line, const std::string& fntFile);
    bool setPageName(const std::string& name, const std::string& fntFile);
    void parseCharacterDefinition(const std::string& line, BMFontDef& characterDefinition);
    void parseKerningEntry(const std::string& line);
    void addFontDef(const BMFontDef& def);
    void addKerning(int key, int amount);
    void purgeKerningDictionary();
    void purgeFontDefDictionary();

    struct FontDefHashElement;
    struct KerningHashElement;
    FontDefHashElement* fontDefDictionary_ = nullptr;
    int commonHeight_ = 0;
    BMFontPadding padding_;
    std::string atlasName_;
    KerningHashElement* kerningDictionary_ = nullptr;
    std::set<unsigned int>* characterSet_ = nullptr;
    std::string damage_;
};

// The configuration of a file, parsed once and kept in a process-wide
// cache until FontFNT::purgeCachedData.
BMFontConfiguration* loadBMFontConfiguration(const std::string& file);

// A bitmap font: a parsed configuration and its page image.
class FontFNT : public Font {
public:
    // Autoreleased; null when the description or its page image cannot be
    // loaded.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    static void purgeCachedData();
    static size_t getCachedConfigurationCount();

    FontAtlas* createFontAtlas() override;
    // The kerning of each pair sits on the first letter of the pair.
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    bool fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const override;

    BMFontConfiguration* getConfiguration() const { return configuration_.get(); }
    const Vec2& getImageOffset() const { return imageOffset_; }

protected:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);
    friend struct Creator;

    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;

    RefPtr<BMFontConfiguration> configuration_;
    Vec2 imageOffset_;  // points
};

}  // namespace engine
