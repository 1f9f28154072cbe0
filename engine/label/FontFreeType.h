#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/label/Font.h"
#include "engine/math/Geometry.h"

// FreeType's handles, so that its headers stay inside the font's source.
struct FT_FaceRec_;
struct FT_StrokerRec_;
struct FT_Bitmap_;
struct FT_BBox_;

namespace engine {

// A TrueType (or OpenType, face 0 of a collection) font through FreeType:
// single glyphs as 8-bit coverage, with an optional stroked outline in a
// second channel or as a signed distance field, plus kerning.
class FontFreeType : public Font {
public:
    // Texels of distance field around each glyph on every side.
    static constexpr int DistanceMapSpread = 3;

    // Null when the file is missing or empty, FreeType cannot open it, it
    // has no Unicode map or the size is unusable.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled = false, int outline = 0);
    static void shutdownFreeType();
    // Whether the font file loads and draws the characters of text (UTF-8)
    // that it has: false, with error naming the file and what failed, when
    // it cannot be read, is not a font FreeType reads, fails to draw one of
    // them, or has none of them at all. The bytes of a font that passes
    // are kept for its first face (until shutdownFreeType).
    static bool checkFont(const std::string& fontName, const std::string& text, std::string& error);
    // Whether every table a TrueType or OpenType file lists lies inside it
    // (FreeType reads tables only when asked, so a cut file opens).
    static bool sfntTablesFit(const unsigned char* bytes, size_t size, std::string& why);
    // Whether every table but "head" adds up to the sum its directory gives
    // (a flipped byte shows there; FreeType itself never looks). The head
    // table is left out: its sum is often wrong in fonts that work, as the
    // whole file's adjustment lies inside it. The tables must fit.
    static bool sfntTablesMatchSums(const unsigned char* bytes, size_t size, std::string& why);

    ~FontFreeType() override;

    FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    int getFontMaxHeight() const override;
    bool fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const override;
    virtual int getFontAscender() const;

    bool isDistanceFieldEnabled() const { return distanceFieldEnabled_; }
    float getOutlineSize() const { return outlineSize_; }
    const std::string& getFontName() const { return fontName_; }

    // The glyph's coverage (two bytes per texel with an outline), its size
    // in texels, its placement rectangle (pixels; origin y is minus the
    // distance from the baseline up to the top) and its advance. The pixels
    // belong to the font and stay valid until the next call. Null for an
    // empty glyph (a space: the advance is set) and for a missing one.
    unsigned char* getGlyphBitmap(unsigned short theChar, long& outWidth, long& outHeight, Rect& outRect,
                                  int& xAdvance);
    // Writes a glyph from getGlyphBitmap into a 512 x 512 page buffer at
    // (posX, posY), cut at the page's edges: its distance field (padded by
    // the spread) with the distance field on, else its coverage.
    void renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight);
    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;

    // The signed distance field of a coverage image: (width + 6) x
    // (height + 6) bytes, 128 on the glyph edge, 16 steps per texel; the
    // glyph sits in the middle. Caller deletes[] it.
    static unsigned char* makeDistanceMap(const unsigned char* img, long width, long height);
    // Any FreeType bitmap (gray, mono, 2- or 4-bit gray, BGRA) as 8-bit
    // coverage rows of exactly `width` bytes, top row first, whatever its
    // pitch. False for a pixel mode without coverage.
    static bool copyBitmapTo8Bit(const FT_Bitmap_& bitmap, std::vector<unsigned char>& out);

    // Users of the shared bytes of a font file (0 when none are held).
    static int getFontDataUsers(const std::string& fontName);

protected:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const std::string& fontName, int fontSize);
    unsigned char* getGlyphBitmapWithOutline(unsigned short theChar, FT_BBox_& bbox);
    void releaseFontData();

    FT_FaceRec_* fontRef_ = nullptr;
    FT_StrokerRec_* stroker_ = nullptr;
    std::string fontName_;
    bool distanceFieldEnabled_ = false;
    float outlineSize_ = 0.0f;
    bool holdsFontData_ = false;
    bool glyphFailureLogged_ = false;
    // Kerning of the pairs met so far, (first << 16) | second: labels whose
    // text changes every frame ask for the same pairs again and again.
    mutable std::unordered_map<uint32_t, int> kerningCache_;
    // Per-glyph scratch, reused so that rendering allocates only to grow.
    std::vector<unsigned char> glyphPixels_;
    std::vector<unsigned char> outlinePixels_;
    std::vector<unsigned char> blendPixels_;
};

}  // namespace engine
