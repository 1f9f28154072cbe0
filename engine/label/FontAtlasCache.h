#pragma once

#include <string>
#include <unordered_map>

#include "engine/label/Font.h"
#include "engine/math/Vec2.h"

namespace engine {

class FontAtlas;
class Texture2D;
struct TTFConfig;

// Shares font atlases between labels by a key built from the font's
// parameters. Each atlas answered carries one reference for the caller,
// given back with releaseFontAtlas; an atlas leaves the cache with its last
// user. Main thread only.
class FontAtlasCache {
public:
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);

    // False for null or an atlas that is not cached (nothing is released).
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Empties every cached TrueType atlas of more than one page.
    static void purgeCachedData();

    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                        bool useDistanceField);
    static size_t getCachedAtlasCount() { return atlasMap().size(); }

private:
    static std::unordered_map<std::string, FontAtlas*>& atlasMap();
    static std::unordered_map<const FontAtlas*, std::string>& keyMap();
    template <class Make>
    static FontAtlas* findOrMake(const std::string& key, Make make);
};

}  // namespace engine
