#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "tools/demoart/Canvas.h"

namespace tw::demoart {

// Every channel of c times f, no brighter than white.
inline Rgb scaledColour(Rgb c, double f) {
    return {std::min(1.0, c.r * f), std::min(1.0, c.g * f), std::min(1.0, c.b * f)};
}

// A new closed path: the rectangle with corners rounded by r.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A filled rounded shape with a darker outline.
// An ellipse as a sub-path of its own, centred on (cx, cy).
inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

inline void part(cairo_t* cr, double x, double y, double w, double h, double r, Rgb c) {
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    colour(cr, c);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(c, 0.55));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A new closed path: a four-pointed star of radius r, its waist at 0.22 r.
inline void glintPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.22, cy - r * 0.22);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx + r * 0.22, cy + r * 0.22);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r * 0.22, cy + r * 0.22);
    cairo_line_to(cr, cx - r, cy);
    cairo_line_to(cr, cx - r * 0.22, cy - r * 0.22);
    cairo_close_path(cr);
}

// Strokes the current path in c.
inline void strokePath(cairo_t* cr, Rgb c, double width, double alpha = 1.0) {
    colour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The CJK face the game's own font is made from (data/demo/fonts.json).
constexpr const char* kSignFont = "WenQuanYi Micro Hei";

// Text centred on (cx, cy) with a dark rim: the words and signs drawn on
// the buttons' faces.
inline void signText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb fill, Rgb rim,
                     double rimWidth) {
    cairo_new_path(cr);
    cairo_select_font_face(cr, kSignFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    colour(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    colour(cr, fill);
    cairo_fill(cr);
}

// A soft round glow of colour c, alpha at its centre and clear at r.
inline void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace tw::demoart
