/*
 * Measures text and draws it into premultiplied RGBA bitmaps with FreeType. Both text calls take
 * one path: openFonts picks and sizes a cached face, then layoutText decodes the string, finds the
 * glyphs and wraps them into lines. getTextureDataForText goes on to draw those lines into 8-bit
 * coverage maps, one for the fill and one for the stroke, and colours them last. Horizontal
 * positions are 26.6 fixed point, 64 units to a pixel. Cached faces carry their current pixel
 * size, so a layout must be drawn before another openFonts resizes them.
 */
#include "engine/platform/Device.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Console.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RegularFile.h"

namespace engine {

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJKFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool s_accelerometerEnabled = false;
float s_accelerometerInterval = 0.0f;

// Faces stay open for the life of the process: labels re-render often and
// opening a face costs far more than keeping it.
class FaceCache {
public:
    // Null when FreeType cannot start, which is tried again on the next call, or when the file is
    // no usable font, which is not. The face stays the cache's, so callers must not close it.
    FT_Face get(const std::string& path) {
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return nullptr;
        }
        auto it = faces_.find(path);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        // Read by the program, not by FreeType: a pipe at the path never
        // holds it. The bytes live as long as the face.
        std::string error;
        // FreeType reads a memory face straight from this buffer without copying it. Each string
        // sits behind its own pointer, so growth of bytes_ does not move it.
        auto bytes = std::make_unique<std::string>();
        if (!RegularFile::read(path, *bytes, error, kMaxFontBytes)) {
            log("font %s", error.c_str());
        } else if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                      static_cast<FT_Long>(bytes->size()), 0, &face) != 0 ||
                   !FT_IS_SCALABLE(face)) {
            // Reached with a face only when the font has no scalable outlines.
            if (face) FT_Done_Face(face);
            face = nullptr;
        }
        if (face) bytes_.push_back(std::move(bytes));
        faces_.emplace(path, face);  // failures are remembered too
        return face;
    }

    ~FaceCache() {
        // This body runs before the members are destroyed, so the faces close while bytes_ still
        // holds their data.
        for (auto& entry : faces_)
            if (entry.second) FT_Done_Face(entry.second);
        if (library_) FT_Done_FreeType(library_);
    }

private:
    static constexpr size_t kMaxFontBytes = size_t(64) * 1024 * 1024;
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
    std::vector<std::unique_ptr<std::string>> bytes_;
};

// One cache for the process, with no lock: the faces also hold a size and a current glyph, so text
// work must stay on one thread at a time.
FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

// The faces for one text call, borrowed from the cache. pixelSize must be set before fallbackFace
// runs, as the fallback is sized with it.
struct Fonts {
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;  // opened on the first glyph the primary lacks
    bool fallbackTried = false;
    int pixelSize = 0;

    FT_Face fallbackFace() {
        if (!fallbackTried) {
            // Set before the attempt, so a missing fallback costs one try per Fonts and not one
            // per glyph.
            fallbackTried = true;
            fallback = faceCache().get(kCJKFallbackFont);
            if (fallback && FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(pixelSize)) != 0) fallback = nullptr;
        }
        return fallback;
    }
};

bool hasFontExtension(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char beyond ASCII can be, hence the
    // cast.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

// The named font (a font file among the resources, or a system font of that
// name), else the system font. False when neither opens.
bool openFonts(const FontDefinition& def, Fonts& fonts) {
    if (def._fontSize <= 0) return false;
    fonts.pixelSize = def._fontSize;
    FT_Face face = nullptr;
    const std::string& name = def._fontName;
    if (!name.empty()) {
        if (hasFontExtension(name)) {
            if (FileUtils* fu = FileUtils::getInstance()) {
                std::string path = fu->fullPathForFilename(name);
                // Only an absolute path to an existing file reaches the cache, so an unresolved
                // name is not remembered there as a failure.
                if (fu->isAbsolutePath(path) && fu->isFileExist(path)) face = faceCache().get(path);
            }
        }
        if (!face) {
            // A font path names the font by its file name without extension.
            std::string base = name.substr(name.find_last_of('/') + 1);
            // "fonts/Bold.ttf" has become "Bold.ttf" and now "Bold"; a name without a dot stays
            // whole.
            base = base.substr(0, base.find_last_of('.'));
            if (!base.empty() && base.find("..") == std::string::npos) {
                std::string path = std::string(kSystemFontDir) + base + ".ttf";
                // Opened first as a test, so a name with no system font behind it is neither
                // logged nor remembered by the cache.
                if (RegularFile().open(path)) face = faceCache().get(path);
            }
        }
    }
    if (!face) face = faceCache().get(kSystemFont);
    if (!face) return false;
    // Needed on every call, as the shared face keeps the size the previous text gave it.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(def._fontSize)) != 0) return false;
    fonts.primary = face;
    return true;
}

// Lenient UTF-8 decoding: a malformed byte becomes U+FFFD.
std::vector<char32_t> decodeUtf8(const char* text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        char32_t cp;
        int extra;
        // The lead byte says how many bytes follow. C0 and C1 (overlong forms) and F5 upward
        // (beyond U+10FFFF) fall through to the malformed branch.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        int i = 1;
        // Each following byte adds six bits: E4 BD A0 starts at 4, becomes 0x13D, then 0x4F60. The
        // closing zero is no continuation byte, so a cut-off sequence stops here and never reads
        // past the end.
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (i <= extra) {
            // One mark stands for the lead byte and the good bytes after it; decoding resumes at
            // the byte that broke the sequence.
            out.push_back(0xFFFD);
            p += i;
            continue;
        }
        out.push_back(cp);
        p += extra + 1;
    }
    return out;
}

// The no-break space U+00A0 is not among these, so it holds its neighbours together.
bool isBreakableSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Characters beside which wrapParagraph may break without a space, among them ideographs, kana,
// Hangul syllables and full-width forms.
bool isCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x9FBF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

struct Glyph {
    FT_Face face;
    FT_UInt index;
    FT_Pos advance;  // 26.6
    char32_t code;
};

struct PlacedGlyph {
    FT_Face face;
    FT_UInt index;
    FT_Pos x;  // 26.6, from the line start
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    FT_Pos width = 0;  // 26.6, trailing spaces left out
};

struct Layout {
    std::vector<Line> lines;
    int lineHeight = 0;
    int ascent = 0;
    int width() const {
        FT_Pos w = 0;
        for (const auto& l : lines) w = std::max(w, l.width);
        // Rounds up, so that a part of a pixel still gets a column: 641 units give 11 pixels.
        return static_cast<int>((w + 63) / 64);
    }
    int height() const { return static_cast<int>(lines.size()) * lineHeight; }
};

Glyph glyphFor(Fonts& fonts, char32_t code) {
    FT_Face face = fonts.primary;
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 means that the font lacks the character. ASCII never opens the fallback, and a
    // character neither font has keeps index 0, the primary's missing-glyph shape.
    if (index == 0 && code > 0x7F) {
        if (FT_Face fb = fonts.fallbackFace()) {
            FT_UInt fbIndex = FT_Get_Char_Index(fb, code);
            if (fbIndex) {
                face = fb;
                index = fbIndex;
            }
        }
    }
    FT_Pos advance = 0;
    // A glyph that fails to load takes no room.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) advance = face->glyph->advance.x;
    return {face, index, advance, code};
}

FT_Pos kerning(const Glyph* prev, const Glyph& cur) {
    // Glyph indices mean something only within their own face, so no kerning applies where primary
    // and fallback meet.
    if (!prev || prev->face != cur.face || !FT_HAS_KERNING(cur.face)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(cur.face, prev->index, cur.index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x;
}

Line placeLine(const std::vector<Glyph>& glyphs, size_t begin, size_t end) {
    Line line;
    FT_Pos pen = 0;
    const Glyph* prev = nullptr;
    for (size_t i = begin; i < end; ++i) {
        pen += kerning(prev, glyphs[i]);
        line.glyphs.push_back({glyphs[i].face, glyphs[i].index, pen});
        pen += glyphs[i].advance;
        // Only a visible glyph moves the width: "ab " in 10-pixel glyphs is 20 pixels wide, though
        // the pen ends at 30.
        if (!isBreakableSpace(glyphs[i].code)) line.width = pen;
        prev = &glyphs[i];
    }
    return line;
}

// Greedy word wrapping: lines break after spaces or around CJK characters,
// and inside a word only when the word alone is wider than the line.
void wrapParagraph(const std::vector<Glyph>& glyphs, FT_Pos maxWidth, std::vector<Line>& lines) {
    size_t start = 0;
    const size_t n = glyphs.size();
    // An empty paragraph still gives one line, so blank lines keep their height.
    if (n == 0) {
        lines.emplace_back();
        return;
    }
    while (start < n) {
        FT_Pos pen = 0;
        const Glyph* prev = nullptr;
        size_t lastBreak = start;  // end of the line at the latest break opportunity
        size_t i = start;
        size_t end = n;
        for (; i < n; ++i) {
            const Glyph& g = glyphs[i];
            // A break is possible before a CJK character too, even when it is the one that does
            // not fit.
            if (i > start && isCJK(g.code)) lastBreak = i;
            pen += kerning(prev, g);
            // A space is tested without its own advance, so the space after a word that just fits
            // does not force a break.
            FT_Pos right = pen + (isBreakableSpace(g.code) ? 0 : g.advance);
            // With 10-pixel glyphs and a limit of 35, "ab cd" overflows at c (40) and breaks after
            // the space, at index 3. The i > start test keeps at least one glyph on a line,
            // however narrow the limit, so the outer loop moves on. A limit of 0 means no
            // wrapping.
            if (maxWidth > 0 && right > maxWidth && i > start) {
                end = lastBreak > start ? lastBreak : i;
                break;
            }
            pen += g.advance;
            prev = &g;
            if (isBreakableSpace(g.code) || isCJK(g.code)) lastBreak = i + 1;
        }
        if (i == n) end = n;
        lines.push_back(placeLine(glyphs, start, end));
        start = end;
        // A wrapped line does not start with the spaces it broke at.
        if (start < n && end != n)
            while (start < n && isBreakableSpace(glyphs[start].code)) ++start;
    }
}

Layout layoutText(const char* text, Fonts& fonts, int constraintWidth) {
    Layout layout;
    const FT_Size_Metrics& m = fonts.primary->size->metrics;
    // Line metrics come from the primary face alone, so fallback glyphs do not change the spacing.
    layout.ascent = static_cast<int>((m.ascender + 63) / 64);
    layout.lineHeight = static_cast<int>((m.height + 63) / 64);
    if (!*text) return layout;

    std::vector<char32_t> codes = decodeUtf8(text);
    std::vector<Glyph> paragraph;
    const FT_Pos maxWidth = constraintWidth > 0 ? static_cast<FT_Pos>(constraintWidth) * 64 : 0;
    // Runs one step past the last code to flush the final paragraph; the end is tested first so
    // that codes is not read there. "a\n" gives two lines, the second empty.
    for (size_t i = 0; i <= codes.size(); ++i) {
        if (i == codes.size() || codes[i] == '\n') {
            wrapParagraph(paragraph, maxWidth, layout.lines);
            paragraph.clear();
            continue;
        }
        if (codes[i] == '\r') continue;
        paragraph.push_back(glyphFor(fonts, codes[i]));
    }
    return layout;
}

// Draws one coverage bitmap at (x, y) = its top-left pixel, keeping the
// larger coverage where glyphs overlap.
void blit(const FT_Bitmap& bm, int x, int y, std::vector<uint8_t>& cover, int width, int height) {
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < 0) return;
    for (unsigned row = 0; row < bm.rows; ++row) {
        int py = y + static_cast<int>(row);
        // Glyphs may reach outside the bitmap, so rows and columns beyond it are cut off.
        if (py < 0 || py >= height) continue;
        const uint8_t* src = bm.buffer + static_cast<size_t>(row) * static_cast<size_t>(bm.pitch);
        for (unsigned col = 0; col < bm.width; ++col) {
            int px = x + static_cast<int>(col);
            if (px < 0 || px >= width) continue;
            uint8_t& dst = cover[static_cast<size_t>(py) * width + px];
            dst = std::max(dst, src[col]);
        }
    }
}

void renderGlyph(FT_Face face, FT_UInt index, FT_Pos penX, int baseline, FT_Stroker stroker,
                 std::vector<uint8_t>& cover, int width, int height) {
    // Embedded bitmaps are refused because the stroker needs an outline.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_Glyph glyph = nullptr;
    // A copy of the face's glyph, so stroking and rendering leave the face alone; it must be
    // released on every way out.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
    if (stroker && FT_Glyph_Stroke(&glyph, stroker, 1) != 0) {
        FT_Done_Glyph(glyph);
        return;
    }
    // The part of a pixel goes into rendering and the whole pixels into placement: a penX of 650
    // is pixel 10 plus 10/64.
    FT_Vector origin{penX & 63, 0};
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        blit(bg->bitmap, static_cast<int>(penX >> 6) + bg->left, baseline - bg->top, cover, width, height);
    }
    FT_Done_Glyph(glyph);
}

}  // namespace

void Device::setAccelerometerEnabled(bool isEnabled) { s_accelerometerEnabled = isEnabled; }

void Device::setAccelerometerInterval(float interval) { s_accelerometerInterval = interval; }

bool Device::isAccelerometerEnabled() { return s_accelerometerEnabled; }

// Counts neither the stroke margin nor the definition's own dimensions, so the bitmap for the same
// text can be larger. Null text or no usable font gives a zero size.
Size Device::calculateStringSize(const char* text, const FontDefinition& def, const Size& constraint) {
    Fonts fonts;
    if (!text || !openFonts(def, fonts)) return Size::ZERO;
    int cw = constraint.width > 0.0f ? static_cast<int>(std::min(constraint.width, 2147483647.0f)) : 0;
    Layout layout = layoutText(text, fonts, cw);
    return Size(static_cast<float>(layout.width()), static_cast<float>(layout.height()));
}

// On any failure the returned data is empty and the three output arguments keep their old values.
Data Device::getTextureDataForText(const char* text, const FontDefinition& def, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha) {
    Data ret;
    if (!text) return ret;
    Fonts fonts;
    if (!openFonts(def, fonts)) return ret;

    auto toUnsigned = [](float v) -> long long {
        return v > 0.0f ? static_cast<long long>(std::min(v, 2147483647.0f)) : 0;
    };
    const long long constraintW = toUnsigned(def._dimensions.width);
    const long long constraintH = toUnsigned(def._dimensions.height);

    Layout layout = layoutText(text, fonts, static_cast<int>(constraintW));
    const long long measuredW = layout.width();
    const long long measuredH = layout.height();

    // The high four bits place the text vertically and the low four horizontally: 0x33 centres it
    // both ways.
    const int vertical = (static_cast<uint8_t>(align) >> 4) & 0x0F;
    const int horizontal = static_cast<uint8_t>(align) & 0x0F;
    long long startY = 0;
    // With a box 100 high and text 40 high, the text starts at 0, 30 or 60. Text taller than the
    // box starts at 0.
    if (constraintH > measuredH) {
        if (vertical == 1)
            startY = 0;
        else if (vertical == 3)
            startY = (constraintH - measuredH) / 2;
        else
            startY = constraintH - measuredH;
    }

    const bool stroke = def._stroke._strokeEnabled && def._stroke._strokeSize > 0.0f;
    const long long margin = stroke ? static_cast<long long>(std::ceil(def._stroke._strokeSize)) : 0;
    // The box can enlarge the bitmap but not cut the text: the larger of the two sizes counts,
    // plus a margin on both sides for the stroke.
    long long w = (constraintW && constraintW > measuredW) ? constraintW : measuredW;
    long long h = (constraintH && constraintH > measuredH) ? constraintH : measuredH;
    w += 2 * margin;
    h += 2 * margin;
    if (w <= 0 || h <= 0) return ret;
    // Checked in 64 bits before anything is allocated, so the sizes fit an int from here on.
    if (w > kMaxTextBitmapSize || h > kMaxTextBitmapSize) {
        engine::log("text bitmap of %lld x %lld exceeds the largest texture (%d)", w, h, kMaxTextBitmapSize);
        return ret;
    }
    const int bw = static_cast<int>(w);
    const int bh = static_cast<int>(h);
    const size_t pixels = static_cast<size_t>(bw) * static_cast<size_t>(bh);

    std::vector<uint8_t> fillCover(pixels, 0);
    std::vector<uint8_t> strokeCover;
    FT_Stroker stroker = nullptr;
    if (stroke) {
        strokeCover.assign(pixels, 0);
        FT_Library lib = fonts.primary->glyph->library;
        // The radius is in 26.6 units, so size times 32 is half the size: 3 gives 96, or 1.5
        // pixels. Without a stroker the stroke map stays zero and only the fill shows.
        if (FT_Stroker_New(lib, &stroker) == 0) {
            // The stroke is centred on the outline; its full width is the size.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(def._stroke._strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        }
    }

    const long long innerW = w - 2 * margin;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const Line& line = layout.lines[li];
        const long long lineW = (line.width + 63) / 64;
        long long x = margin;
        if (horizontal == 2)
            x += innerW - lineW;
        else if (horizontal == 3)
            x += (innerW - lineW) / 2;
        // The second line with margin 2, ascent 19 and line height 24 has its baseline at 2 + 19 +
        // 24 = 45.
        const int baseline = static_cast<int>(margin + startY + layout.ascent + static_cast<long long>(li) * layout.lineHeight);
        for (const PlacedGlyph& g : line.glyphs) {
            const FT_Pos penX = static_cast<FT_Pos>(x) * 64 + g.x;
            // Stroke and fill go to separate maps, so one glyph's stroke cannot cover its
            // neighbour's fill.
            if (stroker) renderGlyph(g.face, g.index, penX, baseline, stroker, strokeCover, bw, bh);
            renderGlyph(g.face, g.index, penX, baseline, nullptr, fillCover, bw, bh);
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    auto* bytes = static_cast<unsigned char*>(std::malloc(pixels * 4));
    if (!bytes) return ret;
    const Color3B fill = def._fontFillColor;
    const Color3B strokeColor = def._stroke._strokeColor;
    for (size_t i = 0; i < pixels; ++i) {
        // Fill over stroke, premultiplied.
        const unsigned af = fillCover[i];
        // The stroke gets only what the fill leaves: fill 128 over full stroke gives 127, so alpha
        // is 255. The sum cannot pass 255, and neither can the colours below, where adding 127
        // rounds to nearest.
        const unsigned as = stroke ? strokeCover[i] * (255 - af) / 255 : 0;
        unsigned char* px = bytes + i * 4;
        px[0] = static_cast<unsigned char>((fill.r * af + strokeColor.r * as + 127) / 255);
        px[1] = static_cast<unsigned char>((fill.g * af + strokeColor.g * as + 127) / 255);
        px[2] = static_cast<unsigned char>((fill.b * af + strokeColor.b * as + 127) / 255);
        px[3] = static_cast<unsigned char>(af + as);
    }

    width = bw;
    height = bh;
    hasPremultipliedAlpha = true;
    ret.fastSet(bytes, static_cast<ssize_t>(pixels * 4));
    return ret;
}

}  // namespace engine
