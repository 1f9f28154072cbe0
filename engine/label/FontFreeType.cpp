/*
 * Loads font files through FreeType and turns characters into pixels for atlas pages: plain
 * coverage, a border and fill pair for outlined text, or a distance field. Faces share one library
 * handle and one copy of each file's bytes, both counted, so neither goes away while a font still
 * uses it. create() builds the font and opens its face, and createFontAtlas() passes the font on
 * to an atlas. For each character getGlyphBitmap() renders into buffers the font or its face owns,
 * and renderCharAt() then copies that result into a page. checkFont() tests a file with a library
 * of its own and leaves the bytes in the shared cache for the first font.
 */
#include "engine/label/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Console.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlas.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Valid only while s_initialized is true; the strokers and faces of all FontFreeType objects are
// made from this one handle.
FT_Library s_library = nullptr;
bool s_initialized = false;
// Fonts that hold a face or a stroker of the library: shutting the library
// down under them would free their handles, so it waits for the last one.
int s_liveFonts = 0;
// Set when shutdownFreeType() is called while fonts are alive. The last destructor then closes the
// library, unless initFreeType() ran in between and cleared the request.
bool s_shutdownPending = false;

// The bytes of one font file and the number of fonts holding them. A count of 0 marks bytes that
// checkFont() left for a font still to come.
struct FontData {
    Data bytes;
    int users = 0;
};
// One entry per file, shared by every face of it at any size.
std::unordered_map<std::string, FontData>& fontDataCache() {
    // A function-local static is built at the first call, so the cache is ready whenever a font
    // first asks for it.
    static std::unordered_map<std::string, FontData> cache;
    return cache;
}

// May be called repeatedly: it starts the library once and afterwards reports success. Every call
// also cancels a waiting shutdown, since the library is wanted again. After a failure the handle
// is null and the next call tries anew.
bool initFreeType() {
    s_shutdownPending = false;
    if (s_initialized) return true;
    if (FT_Init_FreeType(&s_library) != 0) {
        s_library = nullptr;
        return false;
    }
    s_initialized = true;
    return true;
}

// Frees whatever faces and strokers the library still has, so callers make sure that s_liveFonts
// is 0 first. Without a started library it does nothing.
void doneFreeType() {
    if (!s_initialized) return;
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_initialized = false;
    s_shutdownPending = false;
}

constexpr int kPage = FontAtlas::CacheTextureWidth;

// Copies a w x h block of `bytesPerTexel` texels into the page buffer at
// (x, y), dropping whatever falls outside the 512 x 512 page.
void blitClipped(unsigned char* dest, int x, int y, const unsigned char* src, long w, long h, int bytesPerTexel) {
    // A block that starts outside the page is dropped whole; one that starts inside is cut at the
    // right and bottom. With x = 500 and w = 20, columns is min(20, 512 - 500) = 12, while the
    // source still advances by the full 20 texels a row.
    if (x < 0 || y < 0 || x >= kPage || y >= FontAtlas::CacheTextureHeight) return;
    const long columns = std::min<long>(w, kPage - x);
    const long rows = std::min<long>(h, FontAtlas::CacheTextureHeight - y);
    const size_t destPitch = size_t(kPage) * bytesPerTexel;
    for (long row = 0; row < rows; ++row)
        std::memcpy(dest + (size_t(y + row) * destPitch) + size_t(x) * bytesPerTexel,
                    src + size_t(row) * size_t(w) * bytesPerTexel, size_t(columns) * bytesPerTexel);
}

// ---- anti-aliased Euclidean distance transform (Gustavson's edtaa3) ----

constexpr double kSqrt2 = 1.4142136;

void computeGradient(const std::vector<double>& img, int w, int h, std::vector<double>& gx, std::vector<double>& gy) {
    for (int i = 1; i < h - 1; ++i) {
        for (int j = 1; j < w - 1; ++j) {
            const int k = i * w + j;
            if (img[k] > 0.0 && img[k] < 1.0) {
                gx[k] = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] + kSqrt2 * img[k + 1] +
                        img[k + w + 1];
                gy[k] = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] + kSqrt2 * img[k + w] +
                        img[k + w + 1];
                const double length = gx[k] * gx[k] + gy[k] * gy[k];
                if (length > 0.0) {
                    const double norm = std::sqrt(length);
                    gx[k] /= norm;
                    gy[k] /= norm;
                }
            }
        }
    }
}

// Distance from a texel's centre to the edge running through it, from the
// edge direction (gx, gy) and the texel's coverage a.
double edgeDistance(double gx, double gy, double a) {
    // An edge parallel to a texel side, or one of unknown direction, moves linearly with coverage:
    // a = 0.75 gives -0.25, negative because the centre lies inside the shape.
    if (gx == 0.0 || gy == 0.0) return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0) {
        gx /= length;
        gy /= length;
    }
    // The distance is the same under mirroring and swapping of the axes, so every direction is
    // folded into gx >= gy >= 0 and one set of formulas serves them all.
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy) std::swap(gx, gy);
    // a1 is the coverage at which the edge passes a texel corner. Below it the covered part is a
    // triangle, above 1 - a1 the uncovered part is, and between them the distance is linear. On a
    // diagonal (0.7071, 0.7071) a1 is 0.5: a = 0.125 gives 0.7071 - 0.3536 = 0.3536, and a = 0.5
    // gives 0.
    const double a1 = 0.5 * gy / gx;
    if (a < a1) return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1) return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

// Read-only view of the image and its gradients for edtaa3(). It holds references, so the vectors
// must outlive it; w is the row stride.
struct DistanceField {
    const std::vector<double>& img;
    const std::vector<double>& gx;
    const std::vector<double>& gy;
    int w;

    // Distance from the texel (xi, yi) away from `c`'s closest edge texel,
    // which lies (xc, yc) away from c.
    double at(int c, int xc, int yc, int xi, int yi) const {
        // Steps back from c by its stored offset. With w = 10, c = 34 (row 3, column 4) and an
        // offset of (1, 2), the edge texel is 34 - 1 - 20 = 13, which is row 1, column 3.
        const int closest = c - xc - yc * w;
        double a = std::clamp(img[closest], 0.0, 1.0);
        // Without coverage there is no edge here: c has not been reached yet. The huge value
        // equals the starting distance, so such a candidate is never accepted.
        if (a == 0.0) return 1000000.0;
        // The whole-texel distance is corrected by where the edge crosses its texel. Away from
        // that texel the line to it serves as the edge direction; the stored gradient is used only
        // for the texel itself. For (3, 0) and a = 0.75 the result is 3 + (0.5 - 0.75) = 2.75.
        const double di = std::sqrt(double(xi) * xi + double(yi) * yi);
        const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a) : edgeDistance(xi, yi, a);
        return di + df;
    }
};

// Fills dist with each texel's distance to the shape's edge, and distx and disty with its offset
// from the closest edge texel. Distances spread from neighbour to neighbour in sweeps down and up
// the image, repeated until a full round changes nothing. All vectors must already hold w * h
// elements.
void edtaa3(const std::vector<double>& img, const std::vector<double>& gx, const std::vector<double>& gy, int w,
            int h, std::vector<int>& distx, std::vector<int>& disty, std::vector<double>& dist) {
    const int offsetU = -w, offsetD = w, offsetL = -1, offsetR = 1;
    const int offsetUL = -w - 1, offsetUR = -w + 1, offsetDL = w - 1, offsetDR = w + 1;
    // An improvement has to exceed this amount. Without it, rounding differences could keep texels
    // changing and the outer loop running.
    const double epsilon = 1e-3;
    const DistanceField field{img, gx, gy, w};

    // Every texel starts as its own closest one. Partly covered texels get their sub-texel
    // distance, which is negative above half coverage; full ones get 0, and empty ones a value
    // that any real candidate beats.
    for (int i = 0; i < w * h; ++i) {
        distx[i] = 0;
        disty[i] = 0;
        if (img[i] <= 0.0)
            dist[i] = 1000000.0;
        else if (img[i] < 1.0)
            dist[i] = edgeDistance(gx[i], gy[i], img[i]);
        else
            dist[i] = 0.0;
    }

    // Captured by reference in relax, so one accepted candidate anywhere in a round asks for
    // another round.
    bool changed;
    // Tries the candidate texel c for texel i, (dx, dy) being i's offset
    // from c's closest edge texel.
    auto relax = [&](int i, int c, int dx, int dy, double& olddist) {
        // The closest edge texel of c is tried for i too, so the offsets simply add up: if c lies
        // (2, 0) from its edge texel and i is one further right, i lies (3, 0) from it. olddist is
        // updated as well, so that the next candidate competes with the better value.
        const int cdistx = distx[c];
        const int cdisty = disty[c];
        const int newdistx = cdistx + dx;
        const int newdisty = cdisty + dy;
        const double newdist = field.at(c, cdistx, cdisty, newdistx, newdisty);
        if (newdist < olddist - epsilon) {
            distx[i] = newdistx;
            disty[i] = newdisty;
            dist[i] = newdist;
            olddist = newdist;
            changed = true;
        }
    };

    do {
        changed = false;
        // Rows from the second down: from above and the left, then the right.
        for (int y = 1; y < h; ++y) {
            // The first column has no left neighbour, so it is handled apart and looks only up and
            // up-right; reading i - 1 here would take a texel of the previous row.
            int i = y * w;
            double olddist = dist[i];
            if (olddist > 0) {
                relax(i, i + offsetU, 0, 1, olddist);
                if (w > 1) relax(i, i + offsetUR, -1, 1, olddist);
            }
            ++i;
            for (int x = 1; x < w - 1; ++x, ++i) {
                olddist = dist[i];
                // A texel at distance 0 or less is in the shape or mostly covered, and no
                // neighbour can bring it closer.
                if (olddist <= 0) continue;
                relax(i, i + offsetL, 1, 0, olddist);
                relax(i, i + offsetUL, 1, 1, olddist);
                relax(i, i + offsetU, 0, 1, olddist);
                relax(i, i + offsetUR, -1, 1, olddist);
            }
            // The last column has no up-right neighbour. In an image one texel wide this texel was
            // already handled as the first column.
            if (w > 1) {
                olddist = dist[i];
                if (olddist > 0) {
                    relax(i, i + offsetL, 1, 0, olddist);
                    relax(i, i + offsetUL, 1, 1, olddist);
                    relax(i, i + offsetU, 0, 1, olddist);
                }
            }
            // Goes back over the same row from the second last column, carrying leftwards the
            // distances that the left-to-right pass could not.
            i = y * w + w - 2;
            for (int x = w - 2; x >= 0; --x, --i) {
                olddist = dist[i];
                if (olddist <= 0) continue;
                relax(i, i + offsetR, -1, 0, olddist);
            }
        }
        // Rows from the second last up: from below and the right, then the left.
        for (int y = h - 2; y >= 0; --y) {
            // The mirror image of the downward sweep: the last column comes first and has no right
            // neighbour, and the signs of dx and dy are reversed.
            int i = y * w + w - 1;
            double olddist = dist[i];
            if (olddist > 0) {
                relax(i, i + offsetD, 0, -1, olddist);
                if (w > 1) relax(i, i + offsetDL, 1, -1, olddist);
            }
            --i;
            for (int x = w - 2; x > 0; --x, --i) {
                olddist = dist[i];
                if (olddist <= 0) continue;
                relax(i, i + offsetR, -1, 0, olddist);
                relax(i, i + offsetDR, -1, -1, olddist);
                relax(i, i + offsetD, 0, -1, olddist);
                relax(i, i + offsetDL, 1, -1, olddist);
            }
            if (w > 1) {
                olddist = dist[i];
                if (olddist > 0) {
                    relax(i, i + offsetR, -1, 0, olddist);
                    relax(i, i + offsetDR, -1, -1, olddist);
                    relax(i, i + offsetD, 0, -1, olddist);
                }
            }
            // Starts at the second column, as the first has nothing to its left to take a distance
            // from.
            i = y * w + 1;
            for (int x = 1; x < w; ++x, ++i) {
                olddist = dist[i];
                if (olddist <= 0) continue;
                relax(i, i + offsetL, 1, 0, olddist);
            }
        }
    } while (changed);
}

}  // namespace

// ------------------------------------------------------------ life cycle

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    // The reference made here belongs to the caller, who normally gives it up through
    // createFontAtlas().
    auto* font = new (std::nothrow) FontFreeType(distanceFieldEnabled, outline);
    if (!font) return nullptr;
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    // May fail after a share of the font data was taken; release() leads to the destructor, which
    // returns that share.
    if (!font->createFontObject(fontName, fontSize)) {
        font->release();
        return nullptr;
    }
    return font;
}

// The font counts as live before it touches the library, matching the decrement in the destructor
// even if creation fails later.
FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline) : distanceFieldEnabled_(distanceFieldEnabled) {
    ++s_liveFonts;
    if (outline > 0) {
        // The outline is given in points and kept in pixels. An outline of 2 at a scale of 1.5
        // becomes 3 pixels, and the stroker gets 3 * 64 = 192, because its radius is in the
        // outline's own units of 1/64 pixel.
        outlineSize_ = static_cast<float>(outline) * Director::getInstance()->getContentScaleFactor();
        if (initFreeType() && FT_Stroker_New(s_library, &stroker_) == 0) {
            FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(outlineSize_ * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            // With no stroker, getGlyphBitmapWithOutline() returns null and the destructor has
            // nothing to free.
            stroker_ = nullptr;
        }
    }
}

// The order matters: the face reads straight from the cached bytes, so it goes before they are
// released, and the library may close only after its stroker and face are gone.
FontFreeType::~FontFreeType() {
    if (stroker_) FT_Stroker_Done(stroker_);
    if (fontRef_) FT_Done_Face(fontRef_);
    releaseFontData();
    if (--s_liveFonts == 0 && s_shutdownPending) doneFreeType();
}

// holdsFontData_ makes sure that a font gives back at most one share, and none if it never took
// one. fontName_ is the cache key and so must not change while the share is held.
void FontFreeType::releaseFontData() {
    if (!holdsFontData_) return;
    holdsFontData_ = false;
    auto& cache = fontDataCache();
    auto it = cache.find(fontName_);
    // The last user removes the entry and frees the bytes; a later font of that name reads the
    // file again.
    if (it != cache.end() && --it->second.users <= 0) cache.erase(it);
}

// Returns 0 for a file that is not cached and also for bytes that checkFont() left unclaimed.
int FontFreeType::getFontDataUsers(const std::string& fontName) {
    auto& cache = fontDataCache();
    auto it = cache.find(fontName);
    return it == cache.end() ? 0 : it->second.users;
}

void FontFreeType::shutdownFreeType() {
    // Bytes a check left that no face took.
    auto& cache = fontDataCache();
    // Entries with users stay, since living faces still read from them. erase() returns the next
    // iterator, which keeps the loop valid while it removes.
    for (auto it = cache.begin(); it != cache.end();) it = it->second.users <= 0 ? cache.erase(it) : std::next(it);
    if (s_liveFonts > 0)
        s_shutdownPending = true;
    else
        doneFreeType();
}

// Checks only that the directories and the tables they list lie within the file, not what the
// tables contain. `why` is written only when the result is false.
bool FontFreeType::sfntTablesFit(const unsigned char* bytes, size_t size, std::string& why) {
    // Reads a big-endian number byte by byte, so `at` needs no alignment; it does not check the
    // range, which each caller does beforehand. The casts keep the shift by 24 out of signed
    // arithmetic.
    auto be32 = [bytes](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    if (size < 12) {
        why = "shorter than a font's header";
        return false;
    }
    // One table directory at `at` (a font of its own or one of a
    // collection's): every table it lists lies inside the file.
    auto directoryFits = [&](size_t at) {
        if (at + 12 > size) {
            why = "a font's table directory lies past the end of the file (cut?)";
            return false;
        }
        // The table count is a 16-bit number at byte 4, and the 16-byte records start at byte 12.
        // Ten tables thus need 12 + 160 = 172 bytes from `at` on.
        const size_t tables = size_t(bytes[at + 4]) << 8 | bytes[at + 5];
        if (at + 12 + tables * 16 > size) {
            why = "its table directory runs past the end of the file (cut?)";
            return false;
        }
        for (size_t i = 0; i < tables; ++i) {
            const size_t entry = at + 12 + i * 16;
            // The sum is made in 64 bits so that it cannot wrap: 0xFFFFFFF0 + 0x20 would come out
            // as 0x10 in 32 bits and pass as inside the file.
            const uint64_t offset = be32(entry + 8), length = be32(entry + 12);
            if (offset + length > size) {
                const char name[5] = {char(bytes[entry]), char(bytes[entry + 1]), char(bytes[entry + 2]),
                                      char(bytes[entry + 3]), 0};
                why = std::string("its table \"") + name + "\" runs past the end of the file (cut?)";
                return false;
            }
        }
        return true;
    };
    const uint32_t tag = be32(0);
    if (tag == 0x74746366u /* ttcf */) {
        // A collection lists one 32-bit directory offset per font after its 12-byte header, so
        // three fonts need 24 bytes. The list is checked before any offset is read from it.
        const uint64_t fonts = be32(8);
        if (12 + fonts * 4 > size) {
            why = "its list of fonts runs past the end of the file (cut?)";
            return false;
        }
        for (uint64_t i = 0; i < fonts; ++i)
            if (!directoryFits(be32(12 + size_t(i) * 4))) return false;
        return true;
    }
    // Another container (WOFF, Type 1): FreeType's word is taken.
    if (tag != 0x00010000u && tag != 0x4F54544Fu /* OTTO */ && tag != 0x74727565u /* true */) return true;
    return directoryFits(0);
}

// Call only after sfntTablesFit() has returned true for the same bytes: the directories and
// records are read here without checking their range. Containers it does not know list no
// directories and pass.
bool FontFreeType::sfntTablesMatchSums(const unsigned char* bytes, size_t size, std::string& why) {
    auto be32 = [bytes](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    if (size < 12) return true;
    std::vector<size_t> directories;
    const uint32_t tag = be32(0);
    if (tag == 0x74746366u /* ttcf */) {
        for (uint32_t i = 0, n = be32(8); i < n; ++i) directories.push_back(be32(12 + size_t(i) * 4));
    } else if (tag == 0x00010000u || tag == 0x4F54544Fu /* OTTO */ || tag == 0x74727565u /* true */) {
        directories.push_back(0);
    }
    for (size_t at : directories) {
        const size_t tables = size_t(bytes[at + 4]) << 8 | bytes[at + 5];
        for (size_t i = 0; i < tables; ++i) {
            const size_t entry = at + 12 + i * 16;
            const std::string name(reinterpret_cast<const char*>(bytes + entry), 4);
            // The "head" table holds an adjustment value for the whole file, which counts as zero
            // in the table's own checksum, so a plain sum would not match.
            if (name == "head") continue;
            const size_t offset = be32(entry + 8), length = be32(entry + 12);
            uint32_t sum = 0;
            // A checksum adds up big-endian 32-bit words, wrapping on overflow, with the last word
            // filled up with zeros. The six bytes 01 02 03 04 05 06 give 0x01020304 + 0x05060000 =
            // 0x06080304.
            for (size_t p = 0; p < length; p += 4) {
                uint32_t word = 0;
                for (size_t k = 0; k < 4; ++k)
                    word = word << 8 | (p + k < length && offset + p + k < size ? bytes[offset + p + k] : 0);
                sum += word;
            }
            if (sum != be32(entry + 4)) {
                why = "its table \"" + StringUtils::printable(name) + "\" does not match its checksum (damaged)";
                return false;
            }
        }
    }
    return true;
}

// Goes from the cheapest test to the dearest and reports the first one that fails: the file is
// found, read, whole, opened by FreeType, and able to draw `text`.
bool FontFreeType::checkFont(const std::string& fontName, const std::string& text, std::string& error) {
    FileUtils* fileUtils = FileUtils::getInstance();
    std::string path = fileUtils ? fileUtils->fullPathForFilename(fontName) : std::string();
    // A name that did not resolve to an absolute path counts as not found.
    if (!fileUtils || !fileUtils->isAbsolutePath(path)) {
        error = fontName + ": missing from the data folder";
        return false;
    }
    Data bytes = fileUtils->getDataFromFile(path);
    if (bytes.isNull()) {
        error = path + ": cannot be read, or is empty (not a regular file, or a dangling link)";
        return false;
    }
    // A library of its own: the labels' shared one keeps its own life.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = path + ": FreeType did not start";
        return false;
    }
    FT_Face face = nullptr;
    bool ok = false;
    std::string why;
    // The order is required: the checksum test relies on the bounds that the first test
    // establishes.
    if (!sfntTablesFit(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), why) ||
        !sfntTablesMatchSums(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), why)) {
        error = path + ": " + why;
    } else if (const FT_Error e = FT_New_Memory_Face(library, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face)) {
        error = path + ": not a font FreeType reads (error " + std::to_string(e) + ")";
    } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        error = path + ": has no Unicode character map";
    } else if (FT_Set_Pixel_Sizes(face, 0, 20) != 0) {
        error = path + ": cannot be set to a size";
    } else {
        std::u32string chars;
        StringUtils::UTF8ToUTF32(text, chars);
        int drawn = 0;
        ok = true;
        for (char32_t c : chars) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            // A character the font lacks is no error by itself; only one that it has but cannot
            // render fails the check.
            if (index == 0) continue;
            if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_RENDER)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                error = path + ": the character " + code + " cannot be drawn (FreeType error " + std::to_string(e) +
                        ")";
                ok = false;
                break;
            }
            ++drawn;
        }
        // An empty text, or one with no character in the font, ends here as a failure.
        if (ok && drawn == 0) {
            error = path + ": draws none of the game's characters";
            ok = false;
        }
    }
    // The face goes before its library, and before the bytes it reads are moved into the cache
    // below.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    // The bytes just checked serve the first face of the font: the file is
    // not read (megabytes of it) a second time.
    if (ok) {
        // Stored under the name as given, not the resolved path, because createFontObject() looks
        // it up that way. With 0 users the first font takes it over; an entry already there is
        // left alone, as faces may be reading it.
        auto& cache = fontDataCache();
        if (cache.find(fontName) == cache.end()) cache.emplace(fontName, FontData{std::move(bytes), 0});
    }
    return ok;
}

// Takes a share of the file's bytes and opens a face at the wanted size. fontRef_ is set only at
// the very end, so every failure after the face is opened has to free it here; the share is left
// to the destructor.
bool FontFreeType::createFontObject(const std::string& fontName, int fontSize) {
    fontName_ = fontName;
    auto& cache = fontDataCache();
    auto it = cache.find(fontName);
    bool firstRead = false;
    if (it == cache.end()) {
        // The entry is counted before the read, so a file that cannot be read is removed again by
        // the destructor and the next attempt starts afresh.
        it = cache.emplace(fontName, FontData{}).first;
        it->second.users = 1;
        holdsFontData_ = true;
        if (FileUtils* fileUtils = FileUtils::getInstance()) it->second.bytes = fileUtils->getDataFromFile(fontName);
        if (it->second.bytes.isNull()) {
            log("FontFreeType: cannot read the font \"%s\"", fontName.c_str());
            return false;
        }
        firstRead = true;
    } else {
        // The bytes come from another font or from checkFont(), so the file is neither read nor
        // tested for damage again.
        ++it->second.users;
        holdsFontData_ = true;
    }
    if (fontSize <= 0 || !initFreeType()) return false;

    // FreeType does not copy this memory: it has to stay in place until FT_Done_Face. A reference
    // into an unordered_map survives the insertion of other fonts, and the user count keeps the
    // entry from being erased.
    const Data& bytes = it->second.bytes;
    FT_Face face = nullptr;
    if (const FT_Error error =
            FT_New_Memory_Face(s_library, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face)) {
        log("FontFreeType: \"%s\" is not a font FreeType reads (error %d)", fontName.c_str(), error);
        return false;
    }
    // Said once per file, when it is read: drawn as FreeType reads it, and
    // the glyphs it then fails to draw are not named again.
    std::string why;
    if (firstRead && (!sfntTablesFit(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), why) ||
                      !sfntTablesMatchSums(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), why))) {
        log("FontFreeType: \"%s\" is damaged: %s", fontName.c_str(), why.c_str());
        glyphFailureLogged_ = true;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // FreeType takes sizes in 1/64 units, and at 72 dpi a point is a pixel. Size 24 at a scale of
    // 1.5 gives 24 * 64 * 1.5 = 2304, which is 36 pixels.
    const auto size = static_cast<FT_F26Dot6>(static_cast<float>(fontSize) * 64.0f * scale);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        log("FontFreeType: \"%s\" has no Unicode character map", fontName.c_str());
        FT_Done_Face(face);
        return false;
    }
    if (FT_Set_Char_Size(face, size, size, 72, 72) != 0) {
        log("FontFreeType: \"%s\" cannot be set to size %d", fontName.c_str(), fontSize);
        FT_Done_Face(face);
        return false;
    }
    fontRef_ = face;
    return true;
}

// Uses up the caller's reference, whether or not the atlas could be allocated, so the font must
// not be used afterwards except through the atlas. A fixed glyph collection is prepared at once; a
// DYNAMIC one is skipped here.
FontAtlas* FontFreeType::createFontAtlas() {
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (atlas && usedGlyphs_ != GlyphCollection::DYNAMIC) {
        if (const char* glyphs = getCurrentGlyphCollection()) {
            std::u16string utf16;
            if (StringUtils::UTF8ToUTF16(glyphs, utf16)) atlas->prepareLetterDefinitions(utf16);
        }
    }
    // From here the atlas holds the font.
    release();
    return atlas;
}

// ------------------------------------------------------------ metrics

int FontFreeType::getFontMaxHeight() const {
    // Metrics come in 1/64 pixel and the shift drops the fraction: 1190 becomes 18. Without a face
    // the height is 0.
    return fontRef_ ? static_cast<int>(fontRef_->size->metrics.height >> 6) : 0;
}

int FontFreeType::getFontAscender() const {
    return fontRef_ ? static_cast<int>(fontRef_->size->metrics.ascender >> 6) : 0;
}

// Returns whole pixels, negative when the pair moves closer together: -128 becomes -2. A character
// without a glyph has no kerning.
int FontFreeType::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const {
    if (!fontRef_) return 0;
    const FT_UInt first = FT_Get_Char_Index(fontRef_, firstChar);
    const FT_UInt second = FT_Get_Char_Index(fontRef_, secondChar);
    if (!first || !second) return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(fontRef_, first, second, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
    return static_cast<int>(kerning.x >> 6);
}

// The array comes from new[] and passes to the caller. The amount of a pair sits on its second
// letter, so the first entry stays 0; FontFNT puts it on the first letter. outNumLetters is set
// even when null is returned.
int* FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (!fontRef_ || text.empty()) return nullptr;
    auto* sizes = new (std::nothrow) int[text.size()]();
    if (!sizes) return nullptr;
    if (FT_HAS_KERNING(fontRef_) && text.size() >= 2)
        for (size_t i = 1; i < text.size(); ++i) sizes[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
    return sizes;
}

// Same placement as getHorizontalKerningForTextUTF16(), but into the caller's vector and with each
// pair looked up in the face once. On false, out still has one zero per letter.
bool FontFreeType::fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
    if (!fontRef_ || text.empty() || !FT_HAS_KERNING(fontRef_)) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        // Both UTF-16 units fit in one key: "AV" becomes 0x00410056. The stored amounts stay right
        // because the size of the face is not changed after creation.
        const uint32_t key = (uint32_t(text[i - 1]) << 16) | text[i];
        auto it = kerningCache_.find(key);
        if (it == kerningCache_.end())
            it = kerningCache_.emplace(key, getHorizontalKerningForChars(text[i - 1], text[i])).first;
        out[i] = it->second;
    }
    return true;
}

// ------------------------------------------------------------ glyphs

bool FontFreeType::copyBitmapTo8Bit(const FT_Bitmap& bitmap, std::vector<unsigned char>& out) {
    // Writes one byte per texel, rows packed without padding and the top row first. An empty
    // bitmap succeeds with nothing to convert; false means an unsupported pixel mode.
    const unsigned width = bitmap.width;
    const unsigned rows = bitmap.rows;
    out.assign(size_t(width) * rows, 0);
    if (!bitmap.buffer || width == 0 || rows == 0) return true;
    // A negative pitch stores the bottom row first.
    const long pitch = bitmap.pitch;
    // With 3 rows and a pitch of -8, row 0 is found at (3 - 1 - 0) * 8 = 16, the last row in
    // memory.
    auto rowStart = [&](unsigned row) {
        const long index = pitch >= 0 ? long(row) * pitch : long(rows - 1 - row) * -pitch;
        return bitmap.buffer + index;
    };
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned char* src = rowStart(row);
        unsigned char* dst = out.data() + size_t(row) * width;
        switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: {
                // Levels other than 256 are stretched to the full range: with 5 levels, the value
                // 2 becomes 2 * 255 / 4 = 127. A level count of 0 or 1 is taken as 256, which also
                // avoids a division by zero.
                const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays : 256;
                if (grays == 256) {
                    std::memcpy(dst, src, width);
                } else {
                    for (unsigned x = 0; x < width; ++x)
                        dst[x] = static_cast<unsigned char>(std::min(255u, src[x] * 255u / (grays - 1)));
                }
                break;
            }
            case FT_PIXEL_MODE_MONO:
                // The highest bit is the leftmost texel: x = 10 reads byte 1 with the mask 0x80 >>
                // 2 = 0x20.
                for (unsigned x = 0; x < width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY2:
                // Four texels share a byte, leftmost in the high bits: x = 5 reads byte 1 shifted
                // right by 4. The factor 85 maps the top value 3 to 255.
                for (unsigned x = 0; x < width; ++x) dst[x] = static_cast<unsigned char>(((src[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
                break;
            case FT_PIXEL_MODE_GRAY4:
                // Two texels share a byte, the left one in the high half; the factor 17 maps 15 to
                // 255.
                for (unsigned x = 0; x < width; ++x) dst[x] = static_cast<unsigned char>(((src[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
                break;
            case FT_PIXEL_MODE_BGRA:
                // Only the fourth byte, the alpha, is kept as coverage; the colour is lost.
                for (unsigned x = 0; x < width; ++x) dst[x] = src[x * 4 + 3];
                break;
            default:
                out.clear();
                return false;
        }
    }
    return true;
}

// The returned pixels are borrowed from the face's glyph slot, glyphPixels_ or blendPixels_, and
// are overwritten by the next call, so use them first and do not free them. An outlined font
// returns two bytes per texel, the others one. Null means either a failure, with an advance of 0,
// or an empty glyph such as a space, which keeps its advance.
unsigned char* FontFreeType::getGlyphBitmap(unsigned short theChar, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance) {
    auto fail = [&]() -> unsigned char* {
        outRect.size = Size::ZERO;
        xAdvance = 0;
        return nullptr;
    };
    if (!fontRef_) return fail();
    const FT_UInt index = FT_Get_Char_Index(fontRef_, theChar);
    // Index 0 is FreeType's missing glyph, which is treated as a failure and not drawn as a box.
    if (!index) return fail();
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    if (distanceFieldEnabled_) flags |= FT_LOAD_NO_HINTING;
    if (const FT_Error e = FT_Load_Glyph(fontRef_, index, flags)) {
        // A damaged font fails glyph after glyph: said once, naming it.
        if (!glyphFailureLogged_)
            log("FontFreeType: \"%s\" cannot draw the character U+%04X (error %d); the font may be damaged",
                fontName_.c_str(), static_cast<unsigned>(theChar), e);
        glyphFailureLogged_ = true;
        return fail();
    }

    const FT_GlyphSlot slot = fontRef_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    xAdvance = static_cast<int>(slot->metrics.horiAdvance >> 6);
    outWidth = bitmap.width;
    outHeight = bitmap.rows;
    if (!bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0) {
        // An empty glyph: its advance, no pixels.
        outRect.origin.x = static_cast<float>(slot->metrics.horiBearingX >> 6);
        outRect.origin.y = static_cast<float>(-(slot->metrics.horiBearingY >> 6));
        outRect.size = Size::ZERO;
        outWidth = outHeight = 0;
        // Empty glyphs are widened like drawn ones, so spaces keep pace with outlined letters: an
        // advance of 8 with an outline of 2 becomes 12.
        if (outlineSize_ > 0.0f) xAdvance = static_cast<int>(static_cast<float>(xAdvance) + 2.0f * outlineSize_);
        return nullptr;
    }
    // The placement of the bitmap itself, so that the cell holds every
    // rendered texel (unhinted metrics can be a texel short of it).
    outRect.origin.x = static_cast<float>(slot->bitmap_left);
    // FreeType measures upwards from the baseline and the rectangle downwards, hence the sign: a
    // top of 14 gives y = -14.
    outRect.origin.y = static_cast<float>(-slot->bitmap_top);
    outRect.size = Size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.rows));

    unsigned char* pixels;
    // The slot's buffer can be returned directly only if it is already packed 8-bit coverage. An
    // outlined glyph is always copied, because getGlyphBitmapWithOutline() loads the glyph into
    // the same slot again and replaces this bitmap.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256 && bitmap.pitch == int(bitmap.width) &&
        outlineSize_ <= 0.0f) {
        pixels = bitmap.buffer;  // used in place
    } else {
        if (!copyBitmapTo8Bit(bitmap, glyphPixels_)) return fail();
        pixels = glyphPixels_.data();
    }
    if (outlineSize_ <= 0.0f) return pixels;

    FT_BBox bbox;
    unsigned char* border = getGlyphBitmapWithOutline(theChar, bbox);
    if (!border) return fail();
    const long glyphWidth = outWidth;
    const long glyphHeight = outHeight;
    const long borderWidth = (bbox.xMax - bbox.xMin) >> 6;
    const long borderHeight = (bbox.yMax - bbox.yMin) >> 6;
    // The cell takes the larger size on each axis, so neither layer can write outside it.
    const long blendWidth = std::max(borderWidth, glyphWidth);
    const long blendHeight = std::max(borderHeight, glyphHeight);
    // Two bytes per texel: the border goes into the first, the glyph itself into the second.
    blendPixels_.assign(size_t(blendWidth) * size_t(blendHeight) * 2, 0);

    // Both layers are centred in the cell. With a border 14 wide and a glyph 10 wide, the border
    // starts at 0 and the glyph at 2.
    const long borderX = (blendWidth - borderWidth) / 2;
    const long borderY = (blendHeight - borderHeight) / 2;
    for (long y = 0; y < borderHeight; ++y)
        for (long x = 0; x < borderWidth; ++x)
            blendPixels_[size_t((borderY + y) * blendWidth + borderX + x) * 2] = border[y * borderWidth + x];
    const long glyphX = (blendWidth - glyphWidth) / 2;
    const long glyphY = (blendHeight - glyphHeight) / 2;
    for (long y = 0; y < glyphHeight; ++y)
        for (long x = 0; x < glyphWidth; ++x)
            blendPixels_[size_t((glyphY + y) * blendWidth + glyphX + x) * 2 + 1] = pixels[y * glyphWidth + x];

    // The cell now starts at the border's corner, not at the glyph's, so the placement set earlier
    // is replaced.
    outRect.origin.x = static_cast<float>(bbox.xMin >> 6);
    outRect.origin.y = static_cast<float>(-(bbox.yMax >> 6));
    outRect.size = Size(static_cast<float>(blendWidth), static_cast<float>(blendHeight));
    xAdvance = static_cast<int>(static_cast<float>(xAdvance) + 2.0f * outlineSize_);
    outWidth = blendWidth;
    outHeight = blendHeight;
    return blendPixels_.data();
}

// Renders the glyph grown by the stroker into outlinePixels_, which the next call overwrites. bbox
// receives the border's box in 1/64 pixel and is meaningful only when the result is not null.
unsigned char* FontFreeType::getGlyphBitmapWithOutline(unsigned short theChar, FT_BBox& bbox) {
    if (!stroker_ || !s_library) return nullptr;
    const FT_UInt index = FT_Get_Char_Index(fontRef_, theChar);
    // Loaded without rendering and without embedded bitmaps, since the stroker needs the vector
    // outline.
    if (FT_Load_Glyph(fontRef_, index, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (fontRef_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(fontRef_->glyph, &glyph) != 0) return nullptr;

    unsigned char* result = nullptr;
    // Asks for the outer border; the last argument lets FreeType free the old glyph and put the
    // stroked one in its place, so a single FT_Done_Glyph is enough.
    FT_Glyph_StrokeBorder(&glyph, stroker_, false, true);
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        // The box is widened to whole pixels, so the shifts below lose nothing: x from -70 to 500
        // becomes -128 to 512, which is 10 pixels.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bbox);
        const long width = (bbox.xMax - bbox.xMin) >> 6;
        const long rows = (bbox.yMax - bbox.yMin) >> 6;
        if (width > 0 && rows > 0) {
            outlinePixels_.assign(size_t(width) * size_t(rows), 0);
            FT_Bitmap bitmap;
            std::memset(&bitmap, 0, sizeof bitmap);
            bitmap.buffer = outlinePixels_.data();
            bitmap.width = static_cast<unsigned>(width);
            bitmap.rows = static_cast<unsigned>(rows);
            bitmap.pitch = static_cast<int>(width);
            bitmap.num_grays = 256;
            bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
            FT_Raster_Params params;
            std::memset(&params, 0, sizeof params);
            params.source = outline;
            params.target = &bitmap;
            params.flags = FT_RASTER_FLAG_AA;
            // The bitmap covers the area from (0, 0) on, so the shape is moved there; bbox keeps
            // the original position for the caller.
            FT_Outline_Translate(outline, -bbox.xMin, -bbox.yMin);
            if (FT_Outline_Render(s_library, outline, &params) == 0) result = outlinePixels_.data();
        }
    }
    FT_Done_Glyph(glyph);
    return result;
}

// Turns 8-bit coverage into a map of signed distances, larger by DistanceMapSpread on every side
// so that the falloff outside the glyph has room. The array comes from new[]; the caller frees it
// with delete[].
unsigned char* FontFreeType::makeDistanceMap(const unsigned char* img, long width, long height) {
    const int spread = DistanceMapSpread;
    const int w = static_cast<int>(width) + 2 * spread;
    const int h = static_cast<int>(height) + 2 * spread;
    const size_t count = size_t(w) * size_t(h);

    std::vector<double> data(count, 0.0);
    for (long i = 0; i < height; ++i)
        for (long j = 0; j < width; ++j)
            data[size_t(i + spread) * w + size_t(j + spread)] = img[i * width + j] / 255.0;

    std::vector<double> gx(count, 0.0), gy(count, 0.0), outside(count, 0.0), inside(count, 0.0);
    std::vector<int> distx(count), disty(count);
    computeGradient(data, w, h, gx, gy);
    edtaa3(data, gx, gy, w, h, distx, disty, outside);
    // Texels more than half covered have negative distances; they count as 0 here, as their depth
    // comes from the second pass.
    for (double& d : outside)
        if (d < 0.0) d = 0.0;

    // Inverting the coverage makes the same transform measure how deep a texel lies inside the
    // shape.
    for (double& v : data) v = 1.0 - v;
    // computeGradient() leaves texels it does not handle untouched, so the values of the first
    // pass are cleared.
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    computeGradient(data, w, h, gx, gy);
    edtaa3(data, gx, gy, w, h, distx, disty, inside);
    for (double& d : inside)
        if (d < 0.0) d = 0.0;

    auto* out = new (std::nothrow) unsigned char[count];
    if (!out) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        // The edge is at 128 and each texel of distance is worth 16: two texels outside give 96,
        // three inside give 176. From eight texels outside on the value is 0; the clamp also
        // catches the huge distances of a shape without any edge.
        const double value = 128.0 - 16.0 * (outside[i] - inside[i]);
        out[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return out;
}

// Expects the bitmap and the size that getGlyphBitmap() returned. For a distance field, (posX,
// posY) is the corner of the enlarged map, not of the glyph.
void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                                long bitmapHeight) {
    // An empty glyph has no bitmap, so nothing is drawn for it.
    if (!dest || !bitmap) return;
    if (distanceFieldEnabled_) {
        unsigned char* field = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        if (!field) return;
        blitClipped(dest, posX, posY, field, bitmapWidth + 2 * DistanceMapSpread,
                    bitmapHeight + 2 * DistanceMapSpread, 1);
        delete[] field;
    } else if (outlineSize_ > 0.0f) {
        // Outlined glyphs have two bytes per texel, so the page buffer must be laid out the same
        // way.
        blitClipped(dest, posX, posY, bitmap, bitmapWidth, bitmapHeight, 2);
    } else {
        blitClipped(dest, posX, posY, bitmap, bitmapWidth, bitmapHeight, 1);
    }
}

}  // namespace engine
