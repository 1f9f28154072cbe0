#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Font;
class FontFreeType;

// Where one UTF-16 unit sits in an atlas page and how it is placed.
struct FontLetterDefinition {
    char16_t character = 0;
    float U = 0.0f;  // top-left corner in the page, points
    float V = 0.0f;
    float width = 0.0f;  // cell size in the page, points
    float height = 0.0f;
    float offsetX = 0.0f;  // from the pen position, pixels
    float offsetY = 0.0f;  // from the line top, pixels, downwards
    int page = 0;
    // False for units the font cannot show; a space is valid.
    bool validDefinition = false;
    int xAdvance = 0;  // pixels
};

// The glyph store shared by every label of one font configuration: texture
// pages and one letter definition per UTF-16 unit. Bitmap fonts and
// character maps are complete when made; a TrueType atlas renders missing
// glyphs into 512 x 512 pages on demand.
class FontAtlas : public Ref {
public:
    static constexpr int CacheTextureWidth = 512;
    static constexpr int CacheTextureHeight = 512;
    // Sent with the atlas as user data after a purge emptied it.
    static const char* const CMD_PURGE_FONTATLAS;

    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    void addLetterDefinition(const FontLetterDefinition& letterDefinition);
    // Copies the definition; when there is none only the valid flag of
    // `outDefinition` is cleared.
    bool getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& outDefinition) const;
    // The stored definition, or null; valid until the atlas changes.
    const FontLetterDefinition* findLetterDefinition(char16_t letter) const {
        const LetterPage* page = letterPages_[letter >> 8].get();
        return page && page->present[letter & 0xFF] ? &page->definitions[letter & 0xFF] : nullptr;
    }
    size_t getLetterDefinitionCount() const { return letterCount_; }

    // Renders the units that have no definition yet (TrueType fonts only;
    // false for the others, which are complete).
    bool prepareLetterDefinitions(const std::u16string& text);

    void addTexture(Texture2D* texture, int page);
    Texture2D* getTexture(int page) const;
    int getPageCount() const { return static_cast<int>(atlasTextures_.size()); }
    float getCommonLineHeight() const { return commonLineHeight_; }
    void setCommonLineHeight(float newHeight) { commonLineHeight_ = newHeight; }
    Font* getFont() const { return font_.get(); }

    // TrueType atlases with more than one page: back to one empty page, then
    // the purge event.
    void purgeTexturesAtlas();
    // Counts the purges that emptied this atlas; a label compares it with
    // the value it laid out against.
    unsigned int getPurgeGeneration() const { return purgeGeneration_; }

private:
    struct LetterPage {
        FontLetterDefinition definitions[256];
        std::bitset<256> present;
    };

    void clearLetterDefinitions();
    void uploadRows(int fromRow, int toRow);
    bool startNewPage();
    size_t rowBytes() const { return size_t(CacheTextureWidth) * bytesPerTexel_; }

    std::vector<RefPtr<Texture2D>> atlasTextures_;  // page number -> texture
    // Two-level table over the 16-bit units: lookups are two indexings.
    std::unique_ptr<LetterPage> letterPages_[256];
    size_t letterCount_ = 0;
    float commonLineHeight_ = 0.0f;
    RefPtr<Font> font_;
    FontFreeType* fontFreeType_ = nullptr;  // font_ when it is a TrueType font

    // TrueType pages: the current page's pixels and the pen in it.
    int currentPage_ = 0;
    std::vector<unsigned char> currentPageData_;
    float currentPageOrigX_ = 0.0f;
    float currentPageOrigY_ = 0.0f;
    int rowHeight_ = 0;  // tallest cell of the current row
    float letterPadding_ = 0.0f;
    int fontAscender_ = 0;
    Texture2D::PixelFormat pixelFormat_ = Texture2D::PixelFormat::A8;
    size_t bytesPerTexel_ = 1;
    unsigned int purgeGeneration_ = 0;
};

}  // namespace engine
