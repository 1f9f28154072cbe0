#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class FontAtlas;

// Which glyphs a TrueType atlas renders when it is made: none (on demand),
// two built-in ASCII sets, or a text of the caller's.
enum class GlyphCollection { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

// The abstract font that fills a font atlas: TrueType, bitmap font or
// character map.
class Font : public Ref {
public:
    ~Font() override;

    virtual FontAtlas* createFontAtlas() = 0;
    // One kerning value (pixels) per UTF-16 unit, in a new[] array the caller
    // deletes; null for an empty text or a font without kerning data.
    virtual int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const = 0;
    virtual const char* getCurrentGlyphCollection() const;
    virtual int getFontMaxHeight() const { return 0; }
    // The same kernings written into a buffer the caller keeps, so that a
    // label re-laid out every frame allocates nothing; `out` gets exactly one
    // entry per unit. Answers false when the font has no kerning to give
    // (every entry is then 0).
    virtual bool fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const;

    void setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);
    GlyphCollection getGlyphCollection() const { return usedGlyphs_; }

protected:
    Font() = default;

    GlyphCollection usedGlyphs_ = GlyphCollection::ASCII;
    // Owned copy followed by two zero bytes; null when none.
    char* customGlyphs_ = nullptr;
};

}  // namespace engine
