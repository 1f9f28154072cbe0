/*
 * Holds the glyph-set choice of a font and a default kerning fill shared by its subclasses. The
 * two built-in sets are built on first use and kept for the whole run, while a caller's text is
 * copied into the font. Asking for the collection answers the stored copy if there is one, and
 * otherwise goes by the enum.
 */
#include "engine/label/Font.h"

#include <cstring>
#include <memory>
#include <new>

namespace engine {

namespace {

// The 94 printable ASCII characters in code order, then a space.
const std::string& neheGlyphs() {
    static const std::string glyphs = [] {
        std::string s;
        for (char c = 0x21; c <= 0x7E; ++c) s += c;
        s += ' ';
        return s;
    }();
    return glyphs;
}

// '"', '!', the rest of printable ASCII, U+00A1 to U+00FE, a space; UTF-8.
const std::string& asciiGlyphs() {
    static const std::string glyphs = [] {
        std::string s = "\"!";
        for (char c = 0x23; c <= 0x7E; ++c) s += c;
        // These codes take two bytes in UTF-8. U+00E9, for example, gives 0xC0 | 3 = 0xC3, then
        // 0x80 | 0x29 = 0xA9.
        for (unsigned code = 0xA1; code <= 0xFE; ++code) {
            s += static_cast<char>(0xC0 | (code >> 6));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
        s += ' ';
        return s;
    }();
    return glyphs;
}

}  // namespace

Font::~Font() { delete[] customGlyphs_; }

// Frees the earlier copy first, so a pointer to it obtained from getCurrentGlyphCollection() is
// dead after this call. Text passed along with NEHE or ASCII is ignored.
void Font::setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs) {
    delete[] customGlyphs_;
    customGlyphs_ = nullptr;
    if (glyphs != GlyphCollection::NEHE && glyphs != GlyphCollection::ASCII && customGlyphs) {
        const size_t length = std::strlen(customGlyphs);
        customGlyphs_ = new (std::nothrow) char[length + 2];
        if (customGlyphs_) {
            std::memcpy(customGlyphs_, customGlyphs, length);
            customGlyphs_[length] = '\0';
            customGlyphs_[length + 1] = '\0';
        }
    }
    usedGlyphs_ = glyphs;
}

const char* Font::getCurrentGlyphCollection() const {
    if (customGlyphs_) return customGlyphs_;
    switch (usedGlyphs_) {
        case GlyphCollection::NEHE: return neheGlyphs().c_str();
        case GlyphCollection::ASCII: return asciiGlyphs().c_str();
        // Reached by DYNAMIC or CUSTOM when no text is stored.
        default: return nullptr;
    }
}

bool Font::fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const {
    int count = 0;
    std::unique_ptr<int[]> kernings(getHorizontalKerningForTextUTF16(text, count));
    // Zeroing first gives one entry per unit even when the font answers null or a count shorter
    // than the text.
    out.assign(text.size(), 0);
    if (!kernings) return false;
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(count); ++i) out[i] = kernings[i];
    return true;
}

}  // namespace engine
