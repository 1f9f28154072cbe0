// Pictures drawn with cairo from pictures.json (shapes and text in the
// data set's own fonts), written as PNG; and the fonts, copied from the
// system's font files under the names the game asks for.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/RegularFile.h"
#include "tools/datafmt/FileBytes.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

constexpr const char* kPicturesFile = "pictures.json";
constexpr const char* kFontsFile = "fonts.json";
constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1, as cairo takes them; the default is opaque black.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

bool readColour(const Json& v, Rgba& out, const std::string& where, std::string& error) {
    std::string text;
    if (!getString(v, text, where, error)) return false;
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return refuse(error, where + ": a colour is #rrggbb or #rrggbbaa");
    unsigned value = 0;
    try {
        // stoul throws when it finds no digits or the number is too large; both exceptions derive
        // from std::exception and end in the same message.
        value = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    } catch (const std::exception&) {
        return refuse(error, where + ": a colour is #rrggbb or #rrggbbaa");
    }
    // A colour without alpha is made opaque, which gives both forms one layout. "#ff8000" is read
    // as 0xff8000, becomes 0xff8000ff and yields red 1, green 128/255, blue 0, alpha 1.
    if (text.size() == 7) value = (value << 8) | 0xFF;
    out = {((value >> 24) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
           (value & 0xFF) / 255.0};
    return true;
}

// cairo hands over the PNG in pieces, in order; closure is the string that collects them. It
// appends, so the string must start out empty.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Font faces by file, kept for the life of the process: cairo's caches may
// hold a face after its last user has gone.
cairo_font_face_t* fontFace(const std::string& path, const std::string& where, std::string& error) {
    static FT_Library ft = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    // A path seen before gives back the same face. The cache keeps the pointer, so callers use it
    // without destroying it. Failures are not stored, and a later call tries the file again.
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    if (!ft && FT_Init_FreeType(&ft) != 0) {
        ft = nullptr;
        error = where + ": FreeType did not start";
        return nullptr;
    }
    // Read here, not by FreeType, so that a pipe at the path never holds
    // the build; the bytes stay with the face for the whole run.
    static std::vector<std::unique_ptr<std::string>> kept;
    // Held through a unique_ptr so that the string stays at one address when kept grows and moves
    // its elements.
    auto bytes = std::make_unique<std::string>();
    std::string why;
    if (!engine::RegularFile::read(path, *bytes, why)) {
        error = where + ": " + why;
        return nullptr;
    }
    FT_Face face = nullptr;
    // FreeType reads from this buffer for as long as the face lives and makes no copy, which is
    // why the bytes must outlast it. Index 0 picks the first face in the file.
    if (FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(bytes->data()), static_cast<FT_Long>(bytes->size()),
                           0, &face) != 0) {
        error = where + ": FreeType cannot open " + path;
        return nullptr;
    }
    // Only bytes that FreeType accepted are kept; on the error returns above, the unique_ptr frees
    // them.
    kept.push_back(std::move(bytes));
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces[path] = cf;
    return cf;
}

// One drawing.
class Canvas {
public:
    // cr_ is made from surface_, which works because surface_ is declared first; swapping the two
    // members would break this.
    Canvas(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* cr() { return cr_; }

    // Carries out one drawing operation from the source. op[0] names it and the values follow from
    // index 1. Shapes build a path here and leave the colouring to paint; text does both itself.
    bool run(const Json& op, const std::map<std::string, std::string>& fonts, const std::string& where,
             std::string& error) {
        if (!op.is_array() || op.empty() || !op[0].is_string()) return refuse(error, where + ": [operation, values...]");
        std::string name = op[0].get<std::string>();
        // i is the position in op, where 0 is the name, so the number in an error message matches
        // the order of the values in the source.
        auto num = [&](size_t i, double& v) {
            if (i >= op.size() || !op[i].is_number())
                return refuse(error, where + ": " + name + " value " + std::to_string(i) + " is a number");
            v = op[i].get<double>();
            return true;
        };
        auto colour = [&](size_t i, Rgba& c) { return i < op.size() && readColour(op[i], c, where + " " + name, error); };
        if (name == "rect" || name == "circle" || name == "star") {
            // [rect, x, y, w, h, radius, fill, fill2|null, stroke|null, width]
            // [circle, cx, cy, r, fill, fill2|null, stroke|null, width]
            // [star, cx, cy, outer, inner, points, fill, fill2|null, stroke|null, width]
            size_t n = name == "rect" ? 5 : name == "circle" ? 3 : 5;
            // n is the count of leading geometry numbers; the four paint values come after them.
            std::vector<double> v(n);
            for (size_t i = 0; i < n; ++i)
                if (!num(i + 1, v[i])) return false;
            // The name, n numbers and four paint values: a circle has 1 + 3 + 4 = 8 elements, with
            // its fill at 4 and its width at 7. paint relies on this check when it indexes op.
            if (op.size() != n + 5) return refuse(error, where + ": " + name + " takes " + std::to_string(n + 4) + " values");
            cairo_new_path(cr_);
            double top = 0, bottom = 0;
            if (name == "rect") {
                // The radius is held to half the shorter side, so opposite corners can't overlap:
                // for 100 by 40, a radius of 30 becomes 20. The four arcs run clockwise on screen
                // from the top right, and cairo joins them with the straight edges.
                double x = v[0], y = v[1], w = v[2], h = v[3], r = std::min(v[4], std::min(w, h) / 2);
                cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
                cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
                cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
                cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
                top = y;
                bottom = y + h;
            } else if (name == "circle") {
                cairo_arc(cr_, v[0], v[1], v[2], 0, 2 * kPi);
                // top and bottom are where the gradient in paint starts and ends.
                top = v[1] - v[2];
                bottom = v[1] + v[2];
            } else {
                // The fraction is dropped, so 5.9 gives 5 points. The limits also bound the loop
                // below.
                int points = static_cast<int>(v[4]);
                if (points < 2 || points > 64) return refuse(error, where + ": a star has 2 to 64 points");
                for (int i = 0; i < 2 * points; ++i) {
                    // Even steps use the outer radius and odd steps the inner one, starting
                    // straight up at -90 degrees. Five points make ten corners, 36 degrees apart.
                    double r = i % 2 ? v[3] : v[2], a = -kPi / 2 + i * kPi / points;
                    // After cairo_new_path there is no current point, so the first cairo_line_to
                    // acts as a move.
                    cairo_line_to(cr_, v[0] + r * std::cos(a), v[1] + r * std::sin(a));
                }
                top = v[1] - v[2];
                bottom = v[1] + v[2];
            }
            cairo_close_path(cr_);
            return paint(op, n + 1, top, bottom, where, error, colour);
        }
        if (name == "text") {
            // [text, "文字", cx, cy, size, fill, stroke|null, width, font]
            if (op.size() != 9 || !op[1].is_string() || !op[8].is_string())
                return refuse(error, where + ": [text, words, cx, cy, size, fill, stroke|null, width, font]");
            double cx, cy, size, width;
            Rgba fill, stroke;
            // The width must be a number even when the stroke is null. The stroke colour is read
            // later, and only if there is one.
            if (!num(2, cx) || !num(3, cy) || !num(4, size) || !num(7, width) || !colour(5, fill)) return false;
            // The source uses the game's name for the font; fonts.json maps it to the system file
            // that fontFace opens.
            auto font = fonts.find(op[8].get<std::string>());
            if (font == fonts.end()) return refuse(error, where + ": no font called " + op[8].dump() + " in fonts.json");
            cairo_font_face_t* face = fontFace(font->second, where, error);
            if (!face) return false;
            cairo_set_font_face(cr_, face);
            cairo_set_font_size(cr_, size);
            cairo_font_options_t* options = cairo_font_options_create();
            // With hinting off, outlines and extents are not rounded to whole pixels, so the
            // centring below works with the real size of the words.
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            cairo_set_font_options(cr_, options);
            cairo_font_options_destroy(options);
            std::string words = op[1].get<std::string>();
            cairo_text_extents_t ext;
            cairo_text_extents(cr_, words.c_str(), &ext);
            cairo_new_path(cr_);
            // Centres the visible ink, not the advance width. With cx 100, width 40 and x_bearing
            // 2, the pen starts at 78 and the ink covers 80 to 120. y_bearing is negative for ink
            // above the baseline: cy 50, height 20 and y_bearing -18 put the baseline at 58 and
            // the ink from 40 to 60.
            cairo_move_to(cr_, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
            cairo_text_path(cr_, words.c_str());
            set(fill);
            if (!op[6].is_null()) {
                if (!colour(6, stroke)) return false;
                cairo_fill_preserve(cr_);
                set(stroke);
                cairo_set_line_width(cr_, width);
                cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
                // The path is kept so that the fill below can cover the inner half of the stroke.
                // A width of 6 leaves a rim of 3 outside the letters, and thin strokes of the
                // glyphs stay readable.
                cairo_stroke_preserve(cr_);
                set(fill);
            }
            // Without a stroke this is the one fill; with one, it is the second, painted over the
            // rim. It also clears the path.
            cairo_fill(cr_);
            return true;
        }
        return refuse(error, where + ": unknown operation \"" + name + "\" (rect, circle, star, text)");
    }

    bool png(std::string& out, const std::string& name, std::string& error) {
        // Pending drawing must reach the surface before its pixels are read.
        cairo_surface_flush(surface_);
        if (cairo_surface_write_to_png_stream(surface_, appendPng, &out) != CAIRO_STATUS_SUCCESS)
            return refuse(error, name + ": cairo could not write the PNG");
        return true;
    }

private:
    void set(const Rgba& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

    // Fills and outlines the path that run has just built. op[i] to op[i + 3] are fill, second
    // fill or null, stroke or null, and width; run's size check guarantees that they exist. Here
    // the stroke goes on last and stays visible at its full width, unlike the text's.
    template <typename ColourFn>
    bool paint(const Json& op, size_t i, double top, double bottom, const std::string& where, std::string& error,
               ColourFn colour) {
        Rgba fill, fill2, stroke;
        if (!colour(i, fill)) return false;
        if (!op[i + 1].is_null()) {
            // A vertical gradient from the first colour to the second.
            if (!colour(i + 1, fill2)) return false;
            cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
            cairo_pattern_add_color_stop_rgba(p, 0, fill.r, fill.g, fill.b, fill.a);
            cairo_pattern_add_color_stop_rgba(p, 1, fill2.r, fill2.g, fill2.b, fill2.a);
            cairo_set_source(cr_, p);
            // cairo_set_source took its own reference, so dropping ours leaves the gradient alive
            // while it is the source.
            cairo_pattern_destroy(p);
        } else {
            set(fill);
        }
        // Preserves the path, since the stroke needs it again.
        cairo_fill_preserve(cr_);
        if (!op[i + 2].is_null()) {
            // The width is looked at only when there is a stroke, so with a null stroke it may be
            // null as well.
            if (!colour(i + 2, stroke) || !op[i + 3].is_number())
                return refuse(error, where + ": a stroke needs a colour and a width");
            set(stroke);
            cairo_set_line_width(cr_, op[i + 3].get<double>());
            cairo_stroke_preserve(cr_);
        }
        // Drops the preserved path, which would otherwise remain current after this shape.
        cairo_new_path(cr_);
        return true;
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Fills fonts with the game's name for a font and the system file behind it. Both buildFonts and
// buildPictures call it. "bitmapFonts" is let through here because buildFonts reads it from the
// same file.
bool readFonts(const Context& c, std::map<std::string, std::string>& fonts, std::string& error) {
    SourceFile file;
    if (!c.read(kFontsFile, file, error)) return false;
    if (!onlyKeys(file.doc, {"fonts", "bitmapFonts"}, kFontsFile, error)) return false;
    const Json& list = file.doc.value("fonts", Json::object());
    if (!list.is_object()) return refuse(error, file.at("fonts") + ": an object of game name: system file");
    for (auto it = list.begin(); it != list.end(); ++it)
        if (!getString(it.value(), fonts[it.key()], file.at(it.key()), error)) return false;
    return true;
}

// A bitmap font of a few characters drawn from a TrueType face: white
// glyphs with a dark rim (a label's colour tints the white), one row on one
// page beside the description.
bool drawBitmapFont(Context& c, const Json& spec, const std::string& where, std::string& error) {
    if (!onlyKeys(spec, {"file", "from", "size", "chars"}, where, error)) return false;
    std::string file, from, chars;
    int size = 0;
    if (!getString(spec.value("file", Json()), file, where + " file", error) ||
        !getString(spec.value("from", Json()), from, where + " from", error) ||
        !getString(spec.value("chars", Json()), chars, where + " chars", error) ||
        !getInt(spec.value("size", Json()), size, where + " size", error))
        return false;
    // The length is tested first, so size() - 4 can't wrap below zero; 5 leaves at least one
    // character before ".fnt".
    if (file.size() < 5 || file.substr(file.size() - 4) != ".fnt") return refuse(error, where + ": the file is a .fnt");
    if (size < 8 || size > 128) return refuse(error, where + " size: 8 to 128");
    if (chars.empty() || chars.size() > 64) return refuse(error, where + " chars: 1 to 64 ASCII characters");
    // Space, control characters and bytes beyond '~' are refused. A byte of a UTF-8 sequence fails
    // whether char is signed (negative, so below the space) or unsigned (above '~').
    for (char ch : chars)
        if (ch <= ' ' || ch > '~') return refuse(error, where + " chars: 1 to 64 ASCII characters");
    // from is itself the path of a font file, not a name to look up in the "fonts" map.
    cairo_font_face_t* face = fontFace(from, where, error);
    if (!face) return false;

    constexpr int kPad = 3;        // room for the rim
    // The stroke is centred on the outline, so 1.5 of the 3 pixels fall outside the glyph, well
    // within kPad.
    constexpr double kRim = 3.0;
    // Used for both the measuring and the drawing context: the glyph cells fit only if both have
    // the same face, size and options.
    auto setFont = [&](cairo_t* cr) {
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, size);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    };
    // Measure on a scratch surface, then draw on the page.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* m = cairo_create(scratch);
    setFont(m);
    cairo_font_extents_t fe;
    cairo_font_extents(m, &fe);
    // A character's measured extents and its cell on the page, where x is the left edge and w and
    // h include the padding.
    struct Glyph {
        char ch;
        cairo_text_extents_t ext;
        int x = 0, w = 0, h = 0;
    };
    std::vector<Glyph> glyphs;
    int pageW = 0;
    for (char ch : chars) {
        Glyph g{ch, {}};
        const char text[2] = {ch, 0};
        cairo_text_extents(m, text, &g.ext);
        // Rounded up, plus padding on both sides: an ink width of 17.3 gives 18 + 6 = 24.
        g.w = static_cast<int>(std::ceil(g.ext.width)) + 2 * kPad;
        g.h = static_cast<int>(std::ceil(g.ext.height)) + 2 * kPad;
        g.x = pageW;
        // One empty column separates neighbouring cells: after a cell of width 24 at x 0, the next
        // starts at 25.
        pageW += g.w + 1;
        glyphs.push_back(g);
    }
    cairo_destroy(m);
    cairo_surface_destroy(scratch);
    // Distance from the top of a line to the baseline, including the top padding: an ascent of
    // 29.7 gives 30 + 3 = 33. yoffset below is counted from the same top.
    const int base = static_cast<int>(std::ceil(fe.ascent)) + kPad;
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + 2 * kPad;
    int pageH = 0;
    // All cells sit in one row at y 0, so the tallest one sets the page height.
    for (const Glyph& g : glyphs) pageH = std::max(pageH, g.h);

    datafmt::FntSpec font;
    font.face = "DejaVu Sans Bold";
    font.size = static_cast<int16_t>(size);
    font.padding = {kPad, kPad, kPad, kPad};
    font.lineHeight = static_cast<uint16_t>(lineHeight);
    font.base = static_cast<uint16_t>(base);
    font.scaleW = static_cast<uint16_t>(pageW);
    font.scaleH = static_cast<uint16_t>(pageH);
    const std::string stem = file.substr(0, file.size() - 4);
    // The description names its page without a folder, as the two files lie side by side:
    // "ui/num.fnt" has the stem "ui/num" and the page "num.png". Without a slash, rfind gives
    // npos, and npos + 1 wraps to 0, which keeps the whole stem.
    font.page = stem.substr(stem.rfind('/') + 1) + ".png";

    Canvas page(pageW, pageH);
    cairo_t* cr = page.cr();
    setFont(cr);
    for (const Glyph& g : glyphs) {
        const char text[2] = {g.ch, 0};
        cairo_new_path(cr);
        // Taking off the bearings puts the ink's top left corner exactly kPad inside the cell,
        // whatever the shape of the character.
        cairo_move_to(cr, g.x + kPad - g.ext.x_bearing, kPad - g.ext.y_bearing);
        cairo_text_path(cr, text);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
        cairo_set_line_width(cr, kRim);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The dark rim goes first and keeps the path; the white fill then covers its inner half.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        datafmt::FntChar fc;
        fc.id = static_cast<uint8_t>(g.ch);
        fc.x = static_cast<uint16_t>(g.x);
        fc.y = 0;
        fc.width = static_cast<uint16_t>(g.w);
        fc.height = static_cast<uint16_t>(g.h);
        // The offsets place the padded cell, not the ink, so the padding is taken off again: an
        // x_bearing of 1.4 gives 1 - 3 = -2. With base 33 and a y_bearing of -23.2, yoffset is 33
        // - 24 - 3 = 6.
        fc.xoffset = static_cast<int16_t>(std::floor(g.ext.x_bearing) - kPad);
        fc.yoffset = static_cast<int16_t>(base + std::floor(g.ext.y_bearing) - kPad);
        // The advance leaves out the padding, so letters keep the typeface's spacing and the
        // padding of neighbours may overlap.
        fc.xadvance = static_cast<int16_t>(std::lround(g.ext.x_advance));
        font.chars.push_back(fc);
    }
    std::string png;
    if (!page.png(png, file, error)) return false;
    return c.add(stem + ".png", std::move(png), false, error) && c.add(file, datafmt::writeFntText(font), false, error);
}

}  // namespace

// Copies the listed system fonts byte for byte under their game names, then draws the bitmap
// fonts. fonts.json is read a second time because readFonts hands back only the name map.
bool buildFonts(Context& c, std::string& error) {
    std::map<std::string, std::string> fonts;
    if (!readFonts(c, fonts, error)) return false;
    for (const auto& [name, path] : fonts) {
        std::string bytes;
        if (!datafmt::readFileBytes(path, bytes))
            return refuse(error, std::string(kFontsFile) + ": " + name + ": cannot read " + path +
                                     " (install the Debian font package)");
        if (!c.add(name, std::move(bytes), false, error)) return false;
    }
    SourceFile file;
    if (!c.read(kFontsFile, file, error)) return false;
    const Json& bitmaps = file.doc.value("bitmapFonts", Json::array());
    if (!bitmaps.is_array()) return refuse(error, file.at("bitmapFonts") + ": a list of fonts to draw");
    for (size_t i = 0; i < bitmaps.size(); ++i)
        if (!drawBitmapFont(c, bitmaps[i], file.at("bitmapFonts " + std::to_string(i)), error)) return false;
    return true;
}

// Reads the font map for itself and opens the system files through fontFace, so it needs nothing
// that buildFonts has put into the outputs.
bool buildPictures(Context& c, std::string& error) {
    std::map<std::string, std::string> fonts;
    if (!readFonts(c, fonts, error)) return false;
    SourceFile file;
    if (!c.read(kPicturesFile, file, error)) return false;
    if (!onlyKeys(file.doc, {"pictures"}, kPicturesFile, error)) return false;
    for (const Json& p : file.doc.value("pictures", Json::array())) {
        std::string name;
        if (!getString(p.value("file", Json()), name, file.at("picture file"), error)) return false;
        std::string where = file.at(name);
        if (!onlyKeys(p, {"file", "size", "draw"}, where, error)) return false;
        const Json& size = p.value("size", Json());
        // The type tests come before get<int>(), and the limits keep the surface at no more than
        // 4096 by 4096 pixels.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
            size[0].get<int>() < 1 || size[1].get<int>() < 1 || size[0].get<int>() > 4096 || size[1].get<int>() > 4096)
            return refuse(error, where + " size: [width, height], 1 to 4096");
        if (name.size() < 5 || name.substr(name.size() - 4) != ".png") return refuse(error, where + ": pictures are .png");
        std::string png;
        {
            // The inner block frees the drawing surface before the PNG is stored and the next
            // picture begins.
            Canvas canvas(size[0].get<int>(), size[1].get<int>());
            const Json& ops = p.value("draw", Json::array());
            // Operations paint in list order, later ones over earlier ones. The surface starts
            // fully transparent, so an empty list gives a blank picture.
            for (size_t i = 0; i < ops.size(); ++i)
                if (!canvas.run(ops[i], fonts, where + " draw " + std::to_string(i), error)) return false;
            if (!canvas.png(png, name, error)) return false;
        }
        if (!c.add(name, std::move(png), false, error)) return false;
    }
    return true;
}

}  // namespace tw::datagen
