/*
 * Answers requests for a font atlas from a map keyed by the font's parameters, and builds the
 * atlas only when the key is new. The getters differ in how they form the key and which font class
 * their maker creates; findOrMake does the lookup for them. Two maps are kept in step: key to
 * atlas for lookups, and atlas to key so that releaseFontAtlas can find the entry from a bare
 * pointer. Neither map retains, so users must give atlases back through releaseFontAtlas, which
 * drops both entries before the last reference goes.
 */
#include "engine/label/FontAtlasCache.h"

#include <cstdio>
#include <vector>

#include "engine/base/Director.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontCharMap.h"
#include "engine/label/FontFNT.h"
#include "engine/label/FontFreeType.h"
#include "engine/label/Label.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

std::unordered_map<std::string, FontAtlas*>& FontAtlasCache::atlasMap() {
    // Holds no reference of its own: atlases live while labels use them.
    static std::unordered_map<std::string, FontAtlas*> atlases;
    return atlases;
}

std::unordered_map<const FontAtlas*, std::string>& FontAtlasCache::keyMap() {
    static std::unordered_map<const FontAtlas*, std::string> keys;
    return keys;
}

// A hit adds a reference for the caller; a miss hands over the one the new atlas came with, so
// both paths cost the caller one release. A failed make is not stored, so the next request with
// that key tries again.
template <class Make>
FontAtlas* FontAtlasCache::findOrMake(const std::string& key, Make make) {
    auto& atlases = atlasMap();
    auto it = atlases.find(key);
    if (it != atlases.end()) {
        it->second->retain();
        return it->second;
    }
    FontAtlas* atlas = make();
    if (atlas) {
        atlases.emplace(key, atlas);
        keyMap().emplace(atlas, key);
    }
    return atlas;
}

// For "a.ttf" at size 24 with DYNAMIC glyphs this gives "a.ttf_DYNAMIC_24", and with a distance
// field at size 50 "a.ttf_DYNAMIC_df50".
std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                             bool useDistanceField) {
    std::string name = fontFileName;
    switch (glyphs) {
        case GlyphCollection::DYNAMIC: name += "_DYNAMIC_"; break;
        case GlyphCollection::NEHE: name += "_NEHE_"; break;
        case GlyphCollection::ASCII: name += "_ASCII_"; break;
        case GlyphCollection::CUSTOM: name += "_CUSTOM_"; break;
    }
    if (useDistanceField) name += "df";
    name += std::to_string(size);
    return name;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    // An outline turns the distance field off. Distance field glyphs are made at one size whatever
    // the label asks for, 50 divided by the content scale (25 at scale 2), so labels of size 20
    // and 80 share an atlas.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    const int fontSize = useDistanceField
                             ? static_cast<int>(50.0f / Director::getInstance()->getContentScaleFactor())
                             : config.fontSize;
    const std::string key = generateFontName(config.fontFilePath, fontSize, GlyphCollection::DYNAMIC,
                                             useDistanceField) +
                            "_outline_" + std::to_string(config.outlineSize);
    return findOrMake(key, [&]() -> FontAtlas* {
        FontFreeType* font = FontFreeType::create(config.fontFilePath, fontSize, config.glyphs, config.customGlyphs,
                                                  useDistanceField, config.outlineSize);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    const std::string key = generateFontName(fontFileName, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&]() -> FontAtlas* {
        FontFNT* font = FontFNT::create(fontFileName, imageOffset);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
    const std::string key = generateFontName(plistFile, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&]() -> FontAtlas* {
        FontCharMap* font = FontCharMap::create(plistFile);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    char name[256];
    // The texture's numeric name stands in for a file name. Cell size and first character belong
    // to the key because the same image cut differently gives different letters.
    std::snprintf(name, sizeof name, "name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    const std::string key = generateFontName(name, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&]() -> FontAtlas* {
        FontCharMap* font = FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    char name[250];
    std::snprintf(name, sizeof name, "name:%s_%d_%d_%d", charMapFile.c_str(), itemWidth, itemHeight, startCharMap);
    const std::string key = generateFontName(name, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&]() -> FontAtlas* {
        FontCharMap* font = FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
        return font ? font->createFontAtlas() : nullptr;
    });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    auto& keys = keyMap();
    auto key = keys.find(atlas);
    if (key == keys.end()) return false;
    // One reference left means the caller is the last user. The entries must go before release
    // destroys the atlas, and the atlas map first, since its key is read through the iterator that
    // the second erase invalidates.
    if (atlas->getReferenceCount() == 1) {
        atlasMap().erase(key->second);
        keys.erase(key);
    }
    atlas->release();
    return true;
}

void FontAtlasCache::purgeCachedData() {
    // Labels lay out again while an atlas is purged and may take or give
    // back atlases: walk the keys as they were and look each one up again.
    std::vector<std::string> keys;
    keys.reserve(atlasMap().size());
    for (const auto& entry : atlasMap()) keys.push_back(entry.first);
    // An atlas that left the cache during an earlier purge is no longer found and is skipped; one
    // added meanwhile is not visited.
    for (const std::string& key : keys) {
        auto it = atlasMap().find(key);
        if (it != atlasMap().end()) it->second->purgeTexturesAtlas();
    }
}

}  // namespace engine
