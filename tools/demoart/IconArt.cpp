// The goods and skill icons, and the UI's card and money icons. Goods stand
// free on a clear ground (their cell draws the frame); equipment glows in
// its quality's colour from green up; skills are tiles in their hero's
// colour (the swordsman's steel blue, the mage's violet, the tiger's amber).
#include "tools/demoart/IconArt.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>
#include <functional>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"
#include "tools/demoart/SpiritArt.h"

namespace tw::demoart {

using namespace datafmt;

// Not an anonymous namespace: the unity build shares one with DemoArt.cpp.
namespace iconart {

// Also the threshold in stillsRecord: a still smaller than this gets a body box of its own size,
// while one of this size or more uses the goods cell's box. The drawings below are laid out about
// a centre with 36 pixels on each side, so a change here moves the cells' edges but does not scale
// the art.
constexpr int kIconSize = 72;  // a goods cell's frame is 96, its inside 88
constexpr int kArrowSize = 24;  // the compare arrows stand in 20-point text

// Fills the current path with c and outlines it a shade darker.
void fillOutlined(cairo_t* cr, Rgb c, double width = 2.0) {
    // The preserving fill keeps the path alive so that the stroke can follow it; the stroke then
    // clears it. A caller that wants the same shape again has to build it again, as drawShield
    // does. Half of the outline's width falls outside the shape.
    colour(cr, c);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(c, 0.45));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The path filled with a top-lit gradient from c, outlined.
void fillLit(cairo_t* cr, Rgb c, double top, double bottom, double width = 2.0) {
    // top and bottom are y positions in the current user space and are meant to match the highest
    // and lowest points of the path. Anything beyond them takes the nearer end colour, since cairo
    // pads a linear gradient by default.
    const Rgb hi = scaledColour(c, 1.35), lo = scaledColour(c, 0.7);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so this releases
    // just the one taken at creation. Leaving it out would leak a pattern per call.
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(c, 0.4));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Adds a circle to the current path and paints nothing. The new sub-path stops cairo from joining
// the previous point to the circle's start with a straight line, which lets callers gather several
// discs and paint them at once, as the petals in drawHerb and the ring in drawJadePendant do.
void disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}


// A soft round light of colour c, strongest in the middle.
void halo(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    // The light falls to half of alpha at 0.55 of the radius and to nothing at r, so the disc
    // shows no edge. With r 32 and alpha 0.4 it is 0.4 in the middle, 0.2 at 17.6 pixels and 0 at
    // 32. The fill takes in whatever path is pending, so call this with an empty one.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    disc(cr, cx, cy, r);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A white glint: a four-pointed star.
void glint(cairo_t* cr, double cx, double cy, double r) {
    // Painted with a fill of the current path, so a shape still waiting to be painted would turn
    // white along with the star. The icons call it after their body is finished, which also puts
    // the glint on top.
    glintPath(cr, cx, cy, r);
    colour(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

// Strokes at once and clears the path, so any unfinished path of the caller's would be stroked
// with it. The round cap stays set on the context afterwards: later strokes in the same drawing
// have rounded ends too, until a cairo_restore brings the old cap back.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double width, double alpha = 1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    colour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The quality colours of the goods cells' frames (1 white to 5 orange).
Rgb qualityColour(int quality) {
    // Indexed directly by quality, with the grey entry 0 catching anything below 1. Out-of-range
    // values are clamped: -1 gives entry 0 and 9 gives entry 5, so a bad quality cannot read past
    // the table.
    static const Rgb kQuality[] = {{0.45, 0.45, 0.45}, {0.9, 0.9, 0.9}, {0.3, 0.85, 0.3},
                                   {0.3, 0.55, 0.95}, {0.7, 0.35, 0.9}, {0.98, 0.6, 0.15}};
    return kQuality[std::clamp(quality, 0, 5)];
}

// ------------------------------------------------------------ money

// A round copper coin of radius r with its square hole.
void coin(cairo_t* cr, double cx, double cy, double r) {
    disc(cr, cx, cy, r);
    // The bright inner circle is shifted up and to the left to suggest light from there. Its
    // centre lies 0.46r from the coin's and its radius is 0.1r, so it stays well inside the outer
    // circle, which keeps the gradient defined over the whole face.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.98, 0.72, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.38, 0.14);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.42, 0.2, 0.06});
    // The floor keeps the outline visible on small coins and takes effect below a radius of 15.
    // The coins drawn here have radii of 19, 20 and 24, which give 1.9, 2 and 2.4.
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    cairo_stroke(cr);
    disc(cr, cx, cy, r * 0.72);  // the inner rim
    colour(cr, {0.5, 0.25, 0.08}, 0.7);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    // Half the side of the hole. The hole is painted in dark brown and not cut out, so what lies
    // behind the coin does not show through it; drawCopper's overlapping coins rely on nothing
    // more than drawing order.
    const double h = r * 0.26;
    cairo_rectangle(cr, cx - h, cy - h, 2 * h, 2 * h);
    colour(cr, {0.28, 0.12, 0.03});
    cairo_fill(cr);
    // Four marks round the hole where the coin's words stand.
    for (int k = 0; k < 4; ++k) {
        // Quarter turns put the marks to the right, below, to the left and above. Their centres at
        // 0.48r sit between the hole's edge at 0.26r and the inner rim at 0.72r. The four squares
        // gather in one path, filled once after the loop.
        const double a = k * M_PI / 2;
        cairo_rectangle(cr, cx + std::cos(a) * r * 0.48 - r * 0.07, cy + std::sin(a) * r * 0.48 - r * 0.07,
                        r * 0.14, r * 0.14);
    }
    colour(cr, {0.45, 0.22, 0.06}, 0.8);
    cairo_fill(cr);
}

// A gold ingot, a boat with a raised middle, w wide.
void goldIngot(cairo_t* cr, double cx, double cy, double w) {
    // The whole ingot scales from w, with cy near its middle. For w 60, h is 33 and top is cy -
    // 4.95: the brim's tips stand at cy - 11.55 and the hull's bottom at cy + 16.5.
    const double h = w * 0.55, top = cy - h * 0.15;
    // The hull: wide brims curling up at both ends.
    cairo_move_to(cr, cx - w / 2, top - h * 0.2);
    // Runs from the left tip down to the bottom, up to the right tip and back along the top edge.
    // That last curve sags to just below top in the middle, where the dome drawn next covers it.
    cairo_curve_to(cr, cx - w * 0.42, top + h * 0.55, cx - w * 0.25, cy + h * 0.5, cx, cy + h * 0.5);
    cairo_curve_to(cr, cx + w * 0.25, cy + h * 0.5, cx + w * 0.42, top + h * 0.55, cx + w / 2, top - h * 0.2);
    cairo_curve_to(cr, cx + w * 0.3, top + h * 0.1, cx - w * 0.3, top + h * 0.1, cx - w / 2, top - h * 0.2);
    cairo_close_path(cr);
    fillLit(cr, {0.95, 0.72, 0.15}, top - h * 0.2, cy + h * 0.5, std::max(1.5, w * 0.04));
    // The dome in the middle.
    ellipse(cr, cx, top + h * 0.02, w * 0.2, h * 0.32);
    // The gradient's ends are the dome's own highest and lowest points: its centre at top + 0.02h,
    // less and plus its half height of 0.32h.
    fillLit(cr, {1.0, 0.82, 0.3}, top - h * 0.3, top + h * 0.34, std::max(1.2, w * 0.03));
    ellipse(cr, cx - w * 0.06, top - h * 0.1, w * 0.05, h * 0.08);
    colour(cr, {1, 1, 0.85}, 0.85);
    cairo_fill(cr);
}

// ------------------------------------------------------------ sundry goods

void drawCopper(cairo_t* cr, double cx, double cy) {
    // The smaller coin goes down first, so the larger one overlaps it and reads as lying in front.
    // Their centres are about 21 pixels apart, far less than the 44 of their two radii together.
    coin(cr, cx - 9, cy + 8, 20);
    coin(cr, cx + 7, cy - 6, 24);
}

void drawIngot(cairo_t* cr, double cx, double cy) {
    // The light has to come before the ingot, or it would wash over the gold; the glint comes last
    // so that it stays sharp.
    halo(cr, cx, cy, 34, {1.0, 0.85, 0.3}, 0.35);
    goldIngot(cr, cx, cy + 2, 60);
    glint(cr, cx + 20, cy - 16, 7);
}

void drawExperience(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 34, {0.5, 1.0, 0.6}, 0.45);
    disc(cr, cx, cy, 20);
    // The bright spot sits up and to the left of the orb's centre, and the middle stop keeps a
    // clear green between it and the dark edge. The outer circle equals the disc, so the darkest
    // colour falls exactly at the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 6, cy - 7, 2, cx, cy, 20);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.4, 0.9, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.5, 0.25);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.05, 0.3, 0.12});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A rising arrow inside: experience gained.
    cairo_move_to(cr, cx, cy - 12);
    // The arrow is one closed outline: a head 18 wide from cy - 12 to cy - 1 and a shaft 8 wide
    // down to cy + 11. Its furthest points are about 12 pixels from the centre, well inside the
    // orb's radius of 20.
    cairo_line_to(cr, cx + 9, cy - 1);
    cairo_line_to(cr, cx + 4, cy - 1);
    cairo_line_to(cr, cx + 4, cy + 11);
    cairo_line_to(cr, cx - 4, cy + 11);
    cairo_line_to(cr, cx - 4, cy - 1);
    cairo_line_to(cr, cx - 9, cy - 1);
    cairo_close_path(cr);
    colour(cr, {1, 1, 0.9});
    cairo_fill(cr);
    glint(cr, cx - 22, cy - 20, 6);
    glint(cr, cx + 24, cy + 18, 5);
}

// A rough grey stone with a glowing rune: strengthening.
void drawStone(cairo_t* cr, double cx, double cy) {
    // A seven-sided outline with uneven corners. Its highest and lowest corners, at cy - 24 and cy
    // + 24, are the limits handed to fillLit, so they must change together.
    cairo_move_to(cr, cx - 24, cy + 6);
    cairo_line_to(cr, cx - 16, cy - 18);
    cairo_line_to(cr, cx + 6, cy - 24);
    cairo_line_to(cr, cx + 25, cy - 8);
    cairo_line_to(cr, cx + 22, cy + 16);
    cairo_line_to(cr, cx + 2, cy + 24);
    cairo_line_to(cr, cx - 18, cy + 20);
    cairo_close_path(cr);
    fillLit(cr, {0.55, 0.6, 0.68}, cy - 24, cy + 24, 2.5);
    // The two light lines run from the upper left corner of the outline through a point inside it
    // to the right corner. They divide the stone into an upper and a front face.
    line(cr, cx - 16, cy - 18, cx - 4, cy - 6, {0.85, 0.9, 0.95}, 1.5, 0.7);  // a lit edge
    line(cr, cx - 4, cy - 6, cx + 25, cy - 8, {0.85, 0.9, 0.95}, 1.5, 0.7);
    halo(cr, cx + 1, cy + 5, 14, {1.0, 0.6, 0.15}, 0.6);
    // The rune is a chevron and a stem starting from the same peak. Both are gathered into one
    // path and stroked together, over the halo that makes them seem to glow.
    cairo_move_to(cr, cx - 7, cy + 12);
    cairo_line_to(cr, cx + 1, cy - 2);
    cairo_line_to(cr, cx + 9, cy + 12);
    cairo_move_to(cr, cx + 1, cy - 2);
    cairo_line_to(cr, cx + 1, cy + 15);
    colour(cr, {1.0, 0.8, 0.3});
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Two bars of fine iron, one on the other.
void drawIron(cairo_t* cr, double cx, double cy) {
    // Draws one ingot seen from the side, centred on (x, y): 30 wide at the top, 44 at the foot
    // and 16 high. The bright line just under the top edge is its lit face.
    auto bar = [cr](double x, double y) {
        cairo_move_to(cr, x - 22, y + 8);
        cairo_line_to(cr, x - 15, y - 8);
        cairo_line_to(cr, x + 15, y - 8);
        cairo_line_to(cr, x + 22, y + 8);
        cairo_close_path(cr);
        fillLit(cr, {0.62, 0.66, 0.72}, y - 8, y + 8, 2);
        line(cr, x - 13, y - 5, x + 13, y - 5, {1, 1, 1}, 1.5, 0.75);
    };
    // Two bars lie side by side, the second overlapping the first, and a third rests on them. The
    // lower ones span cy + 6 to cy + 22 and the upper one cy - 10 to cy + 6, so its foot meets
    // their tops exactly.
    bar(cx - 6, cy + 14);
    bar(cx + 8, cy + 14);
    bar(cx + 1, cy - 2);
    glint(cr, cx + 14, cy - 12, 6);
}

// A cluster of dark violet crystals.
void drawCrystal(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy + 4, 32, {0.7, 0.4, 1.0}, 0.4);
    // x and base give the middle of the foot, h the height to the tip. lean shifts the tip and the
    // two shoulders but leaves the foot in place, so the crystal tilts without sliding. The
    // shoulders sit 0.6w below the tip: 8.4 pixels for a width of 14.
    auto prism = [cr](double x, double base, double w, double h, double lean) {
        cairo_move_to(cr, x - w / 2, base);
        cairo_line_to(cr, x - w / 2 + lean, base - h + w * 0.6);
        cairo_line_to(cr, x + lean, base - h);
        cairo_line_to(cr, x + w / 2 + lean, base - h + w * 0.6);
        cairo_line_to(cr, x + w / 2, base);
        cairo_close_path(cr);
        fillLit(cr, {0.45, 0.22, 0.75}, base - h, base, 1.8);
        line(cr, x + lean, base - h + 2, x, base - 2, {0.9, 0.75, 1.0}, 1.2, 0.8);
    };
    // The side crystals lean outwards and are drawn first, so the tall middle one covers where
    // their feet meet it. Its tip is at cy - 24, while theirs are at cy - 10 and cy - 6.
    prism(cx - 13, cy + 24, 14, 34, -6);
    prism(cx + 13, cy + 24, 14, 30, 7);
    prism(cx, cy + 26, 18, 50, 0);
    glint(cr, cx + 5, cy - 16, 6);
}

// A round flask of liquid c with a cork.
void drawFlask(cairo_t* cr, double cx, double cy, Rgb liquid) {
    // The glass is translucent and goes down before the liquid. The liquid's circle is 2 pixels
    // smaller in radius, which leaves a ring of bare glass around it.
    disc(cr, cx, cy + 8, 21);
    colour(cr, {0.85, 0.92, 0.95}, 0.45);
    cairo_fill_preserve(cr);
    colour(cr, {0.25, 0.3, 0.35});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The liquid, its surface a little below the middle.
    cairo_save(cr);
    disc(cr, cx, cy + 8, 19);
    // The clip turns the plain rectangle drawn next into a round-bottomed pool with a flat
    // surface. That surface, at cy + 2, is 6 pixels above the centre of the round body, so the
    // flask is a little more than half full.
    cairo_clip(cr);
    cairo_rectangle(cr, cx - 22, cy + 2, 44, 30);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy + 2, 0, cy + 28);
    const Rgb hi = scaledColour(liquid, 1.3), lo = scaledColour(liquid, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Lifts the clip; without this the neck and the cork would be cut off at the liquid's circle.
    cairo_restore(cr);
    roundedRect(cr, cx - 7, cy - 22, 14, 14, 3);  // the neck
    colour(cr, {0.85, 0.92, 0.95}, 0.5);
    cairo_fill_preserve(cr);
    colour(cr, {0.25, 0.3, 0.35});
    // No width is set here: it is still the 2 chosen for the round body, which was in force at the
    // save and so comes back with the restore.
    cairo_stroke(cr);
    roundedRect(cr, cx - 8, cy - 30, 16, 10, 3);  // the cork
    fillOutlined(cr, {0.7, 0.5, 0.3});
    ellipse(cr, cx - 9, cy + 1, 4, 7);  // the glass's shine
    colour(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

// A yellow paper talisman with red strokes and a seal.
void drawTalisman(cairo_t* cr, double cx, double cy) {
    // Everything below is drawn about the paper's own middle, then tilted some 10 degrees
    // anticlockwise. The save and restore pair hands the caller its transform back, which
    // drawGreatTalisman needs as it wraps this drawing in a rotation of its own.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.18);
    roundedRect(cr, -13, -31, 26, 62, 2);
    fillOutlined(cr, {0.98, 0.86, 0.35}, 1.5);
    // Four separate strokes, collected in one path and inked together: a bar, a stem below it, a
    // winding curve and a hooked line. They lie between -24 and 18, which leaves room for the
    // seal, whose lower edge at 29 stays inside the paper's end at 31.
    cairo_move_to(cr, -6, -24);
    cairo_line_to(cr, 6, -24);
    cairo_move_to(cr, 0, -24);
    cairo_line_to(cr, 0, -14);
    cairo_move_to(cr, -7, -10);
    cairo_curve_to(cr, 8, -8, -8, 2, 7, 4);
    cairo_move_to(cr, -6, 10);
    cairo_line_to(cr, 6, 10);
    cairo_line_to(cr, -4, 18);
    colour(cr, {0.8, 0.1, 0.08});
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    disc(cr, 0, 24, 5);
    colour(cr, {0.8, 0.1, 0.08});
    cairo_fill(cr);
    cairo_restore(cr);
}

// A polished green stone with a white swirl: refining.
void drawRefineStone(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 33, {0.3, 1.0, 0.8}, 0.35);
    ellipse(cr, cx, cy + 2, 25, 20);
    // The outer circle is slightly larger than the stone's half width of 25, so the edge stops
    // just short of the darkest green.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 8, cy - 6, 2, cx, cy + 2, 26);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.7, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.5, 0.42);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.02, 0.3, 0.25});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 12, cy + 2);
    // The spiral's radius shrinks by 0.45 a step, from 12 at the start to 1.2 at the 24th, so it
    // stays positive; more steps would need a smaller decrement. The angle reaches 10.8 radians,
    // about 1.7 turns. The factor 0.8 on y matches the stone's own flattening, 20 to 25.
    for (int k = 1; k <= 24; ++k) {
        const double a = k * 0.45, r = 12 - k * 0.45;
        cairo_line_to(cr, cx + r * std::cos(a), cy + 2 + r * std::sin(a) * 0.8);
    }
    colour(cr, {1, 1, 1}, 0.85);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

// A faceted round gem seen from above.
void drawRoundGem(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // The outline is an octagon: the first corner is placed here and the loop adds the other seven
    // before the path is closed.
    cairo_move_to(cr, cx + r, cy);
    for (int k = 1; k < 8; ++k) cairo_line_to(cr, cx + r * std::cos(k * M_PI / 4), cy + r * std::sin(k * M_PI / 4));
    cairo_close_path(cr);
    fillLit(cr, c, cy - r, cy + r, 2);
    // The radius of the flat top. Its corners use the same angles as the rim's, so the eight
    // ridges drawn at the end join corner to corner.
    const double t = r * 0.5;
    cairo_move_to(cr, cx + t, cy);
    for (int k = 1; k < 8; ++k) cairo_line_to(cr, cx + t * std::cos(k * M_PI / 4), cy + t * std::sin(k * M_PI / 4));
    cairo_close_path(cr);
    colour(cr, scaledColour(c, 1.45));
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(c, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The ridges are drawn after both faces, since either fill would otherwise cover part of them.
    for (int k = 0; k < 8; ++k)
        line(cr, cx + t * std::cos(k * M_PI / 4), cy + t * std::sin(k * M_PI / 4), cx + r * std::cos(k * M_PI / 4),
             cy + r * std::sin(k * M_PI / 4), scaledColour(c, 0.6), 1);
}

// The same cut, light and glint as drawSapphire; colour alone tells the two stones apart, so a
// change of shape belongs in drawRoundGem, which both share.
void drawRuby(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 32, {1.0, 0.3, 0.3}, 0.35);
    drawRoundGem(cr, cx, cy, 22, {0.85, 0.12, 0.18});
    glint(cr, cx - 8, cy - 9, 6);
}

// A crimson drop in a gold setting: the bloodstone.
void drawBloodstone(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 34, {1.0, 0.25, 0.2}, 0.4);
    // Builds the path of a drop and leaves the painting to the caller, so that one outline serves
    // both the setting and the stone. It reaches from 26s above y to 27s below and 20s to either
    // side.
    auto drop = [cr](double x, double y, double s) {
        cairo_move_to(cr, x, y - 26 * s);
        cairo_curve_to(cr, x + 8 * s, y - 12 * s, x + 20 * s, y - 2 * s, x + 20 * s, y + 9 * s);
        cairo_curve_to(cr, x + 20 * s, y + 21 * s, x + 10 * s, y + 27 * s, x, y + 27 * s);
        cairo_curve_to(cr, x - 10 * s, y + 27 * s, x - 20 * s, y + 21 * s, x - 20 * s, y + 9 * s);
        cairo_curve_to(cr, x - 20 * s, y - 2 * s, x - 8 * s, y - 12 * s, x, y - 26 * s);
        cairo_close_path(cr);
    };
    // The gold shows as the margin between two sizes of the same drop. At the sides the setting
    // reaches 22.4 pixels and the stone 18, which leaves about 4 pixels of gold. The setting must
    // come first, or it would hide the stone.
    drop(cx, cy, 1.12);
    fillOutlined(cr, {0.92, 0.7, 0.2}, 2);  // the setting
    drop(cx, cy + 1, 0.9);
    fillLit(cr, {0.6, 0.02, 0.08}, cy - 24, cy + 25, 1.5);
    ellipse(cr, cx - 6, cy + 2, 4, 8);
    colour(cr, {1, 0.6, 0.6}, 0.75);
    cairo_fill(cr);
    glint(cr, cx + 8, cy - 6, 5);
}

// A blue faceted gem: the sapphire.
void drawSapphire(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 32, {0.3, 0.5, 1.0}, 0.35);
    drawRoundGem(cr, cx, cy, 22, {0.15, 0.3, 0.85});
    glint(cr, cx - 8, cy - 9, 6);
}

// Two pale green shards of jade.
void drawJadeChip(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 28, {0.5, 1.0, 0.6}, 0.25);
    // Each shard has its own gradient limits, taken from its highest and lowest corners, so both
    // are lit from the top although they stand at different heights.
    cairo_move_to(cr, cx - 20, cy + 4);
    cairo_line_to(cr, cx - 8, cy - 18);
    cairo_line_to(cr, cx + 4, cy - 6);
    cairo_line_to(cr, cx - 4, cy + 16);
    cairo_close_path(cr);
    fillLit(cr, {0.45, 0.8, 0.55}, cy - 18, cy + 16, 1.5);
    cairo_move_to(cr, cx + 4, cy + 8);
    cairo_line_to(cr, cx + 14, cy - 10);
    cairo_line_to(cr, cx + 22, cy + 2);
    cairo_line_to(cr, cx + 12, cy + 20);
    cairo_close_path(cr);
    fillLit(cr, {0.55, 0.88, 0.62}, cy - 10, cy + 20, 1.5);
    glint(cr, cx - 8, cy - 8, 4);
}

// A little heap of green powder: the refine stone ground down.
void drawRefinePowder(cairo_t* cr, double cx, double cy) {
    // A flat shadow, painted first so that the heap stands on it.
    ellipse(cr, cx, cy + 16, 28, 8);
    colour(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 28, cy + 16);
    // The control points stand at cy - 10, but a curve like this rises just three quarters of the
    // way to them: from cy + 16 it climbs 19.5 pixels, to cy - 3.5. That is why the gradient
    // begins at cy - 4 and not at cy - 10.
    cairo_curve_to(cr, cx - 16, cy - 10, cx + 16, cy - 10, cx + 28, cy + 16);
    cairo_close_path(cr);
    fillLit(cr, {0.3, 0.75, 0.6}, cy - 4, cy + 16, 1.5);
    for (int k = 0; k < 6; ++k) {
        // Six grains, 6 pixels apart, with every second one 6 pixels lower. Each is filled on its
        // own, as the path is cleared at the end of each pass.
        disc(cr, cx - 15 + k * 6, cy + 2 + (k % 2) * 6, 1.6);
        colour(cr, {0.85, 1, 0.95}, 0.9);
        cairo_fill(cr);
    }
}

// Two talismans fanned, gold-edged: the great talisman.
void drawGreatTalisman(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy, 32, {1.0, 0.85, 0.3}, 0.35);
    cairo_save(cr);
    cairo_translate(cr, cx - 6, cy);
    cairo_rotate(cr, -0.2);
    // drawTalisman moves to (cx, cy) by itself, so this takes that offset out first. The paper's
    // middle then lands on the pivot, cx - 6, and turns on the spot; without this step it would
    // swing away from the cell. With its own tilt of -0.18 the first talisman stands at -0.38
    // radians and the second at +0.07.
    cairo_translate(cr, -cx, -cy);
    drawTalisman(cr, cx, cy);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + 8, cy);
    cairo_rotate(cr, 0.25);
    cairo_translate(cr, -cx, -cy);
    drawTalisman(cr, cx, cy);
    cairo_restore(cr);
}

// A sprig of mountain herb with a small white flower.
void drawHerb(cairo_t* cr, double cx, double cy) {
    cairo_move_to(cr, cx - 4, cy + 30);
    cairo_curve_to(cr, cx - 2, cy + 10, cx + 4, cy - 8, cx + 2, cy - 26);
    colour(cr, {0.25, 0.45, 0.15});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The leaf grows from (x, y) along its own x axis for 22s pixels, then angle turns it. As y
    // points down, -0.4 aims right and slightly up, and M_PI + 0.5 left and up. The gradient turns
    // with the leaf, so those rotated by about half a turn have their light edge below.
    auto leaf = [cr](double x, double y, double angle, double s) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 6 * s, -6 * s, 16 * s, -5 * s, 22 * s, 0);
        cairo_curve_to(cr, 16 * s, 5 * s, 6 * s, 6 * s, 0, 0);
        cairo_close_path(cr);
        fillLit(cr, {0.3, 0.7, 0.25}, -6 * s, 6 * s, 1.3);
        cairo_restore(cr);
    };
    // The leaves alternate between the two sides and shrink from 1.0 to 0.6 towards the tip,
    // following the stem's curve.
    leaf(cx - 2, cy + 16, M_PI + 0.5, 1.0);
    leaf(cx - 1, cy + 10, -0.4, 1.0);
    leaf(cx + 1, cy - 2, M_PI + 0.3, 0.85);
    leaf(cx + 2, cy - 8, -0.6, 0.8);
    leaf(cx + 2, cy - 18, M_PI + 0.9, 0.6);
    for (int k = 0; k < 5; ++k) {
        // Starts at the top and goes round in fifths of a circle. The petals are 5 pixels from the
        // flower's middle with a radius of 3.5, so neighbours overlap; filled as one path they
        // merge into a single shape, and the yellow centre then covers the middle.
        const double a = k * 2 * M_PI / 5 - M_PI / 2;
        disc(cr, cx + 2 + 5 * std::cos(a), cy - 28 + 5 * std::sin(a), 3.5);
    }
    colour(cr, {0.98, 0.98, 0.95});
    cairo_fill(cr);
    disc(cr, cx + 2, cy - 28, 2.2);
    colour(cr, {0.95, 0.8, 0.2});
    cairo_fill(cr);
}

// ------------------------------------------------------------ equipment

// The light a piece of quality 2 or more stands in.
void qualityGlow(cairo_t* cr, double cx, double cy, int quality) {
    // Quality 1 and below get no light at all, so plain pieces stand on a clear ground. The radius
    // of 35 keeps the glow inside the 36 pixels from a cell's middle to its edge.
    if (quality >= 2) halo(cr, cx, cy, 35, qualityColour(quality), 0.55);
}

// A straight sword turned by angle from point up (default: up and to the
// right).
void drawSword(cairo_t* cr, double cx, double cy, Rgb blade, Rgb guard, double angle = M_PI / 4) {
    // Drawn point up about the origin and then turned clockwise by angle: 0 leaves it upright, the
    // default leans it to the right and M_PI points it at the ground, as drawBreaker and
    // drawBladestorm use it. The point is 32 pixels from the centre and the pommel's end 33.5.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -4, 12);
    cairo_line_to(cr, -4, -24);
    cairo_line_to(cr, 0, -32);
    cairo_line_to(cr, 4, -24);
    cairo_line_to(cr, 4, 12);
    cairo_close_path(cr);
    fillOutlined(cr, blade, 1.5);
    line(cr, 0, -28, 0, 10, scaledColour(blade, 0.7), 1.2);  // the fuller
    // The guard overlaps the blade's foot by a pixel and hides its lower outline; grip and pommel
    // follow downwards. Painting in another order would bring the covered seams into view.
    roundedRect(cr, -12, 11, 24, 5, 2);
    fillOutlined(cr, guard, 1.5);
    roundedRect(cr, -2.5, 16, 5, 12, 1.5);
    fillOutlined(cr, {0.4, 0.22, 0.1}, 1.2);
    disc(cr, 0, 30, 3.5);
    fillOutlined(cr, guard, 1.2);
    cairo_restore(cr);
}

// A curved saber: the black wind blade, dark with a red edge.
void drawSaber(cairo_t* cr, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, M_PI / 4);
    cairo_move_to(cr, -4, 12);
    cairo_curve_to(cr, -6, -4, -2, -22, 8, -34);
    cairo_curve_to(cr, 6, -20, 6, -2, 5, 12);
    cairo_close_path(cr);
    fillOutlined(cr, {0.22, 0.22, 0.26}, 1.5);
    // Traces the blade's right-hand curve back from foot to point, starting and ending 2 pixels
    // short so that the red stays within the outline's ends.
    cairo_move_to(cr, 5, 10);
    cairo_curve_to(cr, 6, -2, 6, -20, 8, -32);
    colour(cr, {0.95, 0.2, 0.15});
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    ellipse(cr, 0, 14, 11, 4);  // a round guard
    fillOutlined(cr, {0.9, 0.7, 0.2}, 1.5);
    roundedRect(cr, -2.5, 17, 5, 11, 1.5);
    fillOutlined(cr, {0.15, 0.1, 0.1}, 1.2);
    line(cr, 0, 28, -5, 34, {0.85, 0.1, 0.1}, 2.2);  // the tassel
    line(cr, 0, 28, 2, 35, {0.85, 0.1, 0.1}, 2.2);
    cairo_restore(cr);
}

// A peach-wood staff crowned with a peach.
void drawStaff(cairo_t* cr, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, M_PI / 5);
    roundedRect(cr, -3, -20, 6, 52, 3);
    // The gradient is set up in the rotated space, so it runs along the shaft from the peach to
    // the foot and not straight down the cell.
    fillLit(cr, {0.6, 0.36, 0.2}, -20, 32, 1.5);
    for (double y : {-4.0, 14.0}) line(cr, -3, y, 3, y + 3, {0.35, 0.2, 0.1}, 1.2);
    cairo_move_to(cr, 0, -20);  // the peach, pointed at its top
    cairo_curve_to(cr, -14, -18, -14, -34, 0, -36);
    cairo_curve_to(cr, 14, -34, 14, -18, 0, -20);
    cairo_close_path(cr);
    fillLit(cr, {0.98, 0.62, 0.58}, -36, -20, 1.5);
    cairo_move_to(cr, 2, -20);
    // A leaf that starts and ends at the same point at the peach's foot, so the fill needs no
    // explicit close.
    cairo_curve_to(cr, 10, -22, 14, -16, 12, -12);
    cairo_curve_to(cr, 8, -14, 4, -16, 2, -20);
    fillOutlined(cr, {0.3, 0.65, 0.25}, 1);
    line(cr, -3, -16, -9, -4, {0.85, 0.12, 0.12}, 2.2);  // a red tassel
    line(cr, -3, -16, -5, -2, {0.85, 0.12, 0.12}, 2.2);
    cairo_restore(cr);
}

// A bronze helmet with a red plume.
void drawHelm(cairo_t* cr, double cx, double cy) {
    // The plume is painted first; the crest ridge, wider than the plume's root and starting at the
    // same height, later covers where it joins the helmet.
    cairo_move_to(cr, cx - 2, cy - 18);
    cairo_curve_to(cr, cx - 8, cy - 32, cx + 10, cy - 34, cx + 14, cy - 28);
    cairo_curve_to(cr, cx + 8, cy - 26, cx + 4, cy - 22, cx + 2, cy - 18);
    cairo_close_path(cr);
    fillOutlined(cr, {0.85, 0.15, 0.12}, 1.2);
    cairo_move_to(cr, cx - 22, cy + 8);
    // The control points lie 34 pixels above the dome's foot, but the curve rises three quarters
    // of that, 25.5, and tops out at cy - 17.5. The crest ridge begins just above, at cy - 18.
    cairo_curve_to(cr, cx - 22, cy - 26, cx + 22, cy - 26, cx + 22, cy + 8);
    cairo_close_path(cr);
    fillLit(cr, {0.78, 0.5, 0.22}, cy - 20, cy + 8, 2);
    roundedRect(cr, cx - 27, cy + 6, 54, 8, 3);  // the brim
    fillLit(cr, {0.7, 0.44, 0.2}, cy + 6, cy + 14, 2);
    roundedRect(cr, cx - 4, cy - 18, 8, 24, 2);  // the crest ridge
    fillOutlined(cr, {0.92, 0.72, 0.35}, 1.2);
    // The guards start a pixel above the brim's lower edge, so no gap opens between the two
    // pieces.
    for (double x : {-14.0, 14.0}) {  // cheek guards
        roundedRect(cr, cx + x - 5, cy + 13, 10, 14, 3);
        fillLit(cr, {0.7, 0.44, 0.2}, cy + 13, cy + 27, 1.5);
    }
}

// The Taoist crown: a tall black cap on a gold band, a jade pin through it
// and its ribbons.
void drawTaoistCap(cairo_t* cr, double cx, double cy) {
    // The ribbons go down before the cap and the pin. They begin at cy - 10, within the pin's
    // height of cy - 14 to cy - 9, so the pin hides their upper ends.
    for (int side : {-1, 1}) {  // ribbons from the pin's ends
        cairo_move_to(cr, cx + side * 27, cy - 10);
        cairo_curve_to(cr, cx + side * 33, cy - 2, cx + side * 25, cy + 6, cx + side * 30, cy + 16);
        colour(cr, {0.7, 0.2, 0.75});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx - 18, cy + 14);
    cairo_line_to(cr, cx - 16, cy - 14);
    cairo_curve_to(cr, cx - 14, cy - 30, cx + 14, cy - 30, cx + 16, cy - 14);
    cairo_line_to(cr, cx + 18, cy + 14);
    cairo_close_path(cr);
    fillLit(cr, {0.25, 0.22, 0.32}, cy - 30, cy + 14, 2);
    line(cr, cx, cy - 26, cx, cy + 8, {0.5, 0.45, 0.6}, 1.5);  // the crown's ridge
    roundedRect(cr, cx - 20, cy + 8, 40, 9, 3);
    fillOutlined(cr, {0.92, 0.74, 0.3}, 1.5);
    disc(cr, cx, cy + 12.5, 3.5);  // a jewel on the band
    colour(cr, {0.85, 0.15, 0.15});
    cairo_fill(cr);
    // Painted across the finished cap, 31 pixels to either side. With the knob at its left end and
    // the knob's outline it reaches 35.6 pixels, just within the cell's half width of 36, so there
    // is no room to widen it.
    roundedRect(cr, cx - 31, cy - 14, 62, 5, 2.5);  // the pin
    fillLit(cr, {0.55, 0.88, 0.7}, cy - 14, cy - 9, 1.2);
    disc(cr, cx - 31, cy - 11.5, 4);
    fillOutlined(cr, {0.55, 0.88, 0.7}, 1.2);
}

// A coat with shoulders and a belt; trimmed colour t, an emblem when marked.
void drawCoat(cairo_t* cr, double cx, double cy, Rgb cloth, Rgb trim, bool robe) {
    // robe picks both the cut and the ornament. A robe has a longer hem, wider sleeves and a
    // flared skirt, with an emblem on it; otherwise the coat is short and gets studs and shoulder
    // pads.
    const double hem = robe ? 30 : 24, sleeve = robe ? 32 : 26;
    // The outline goes from the left of the neck down the sleeve, in to the armpit, along the hem
    // and up the right side as a mirror image, then back through a neckline that dips. A change to
    // one side has to be repeated on the other to keep it even.
    cairo_move_to(cr, cx - 10, cy - 26);
    cairo_line_to(cr, cx - sleeve, cy - 16);
    cairo_line_to(cr, cx - sleeve + 4, cy + (robe ? 10 : 4));
    cairo_line_to(cr, cx - 16, cy + (robe ? 8 : 2));
    cairo_line_to(cr, cx - (robe ? 20 : 16), cy + hem);
    cairo_line_to(cr, cx + (robe ? 20 : 16), cy + hem);
    cairo_line_to(cr, cx + 16, cy + (robe ? 8 : 2));
    cairo_line_to(cr, cx + sleeve - 4, cy + (robe ? 10 : 4));
    cairo_line_to(cr, cx + sleeve, cy - 16);
    cairo_line_to(cr, cx + 10, cy - 26);
    cairo_curve_to(cr, cx + 6, cy - 20, cx - 6, cy - 20, cx - 10, cy - 26);
    cairo_close_path(cr);
    fillLit(cr, cloth, cy - 26, cy + hem, 2);
    cairo_move_to(cr, cx - 9, cy - 24);  // the crossed collar
    cairo_line_to(cr, cx + 6, cy - 4);
    cairo_move_to(cr, cx + 9, cy - 24);
    cairo_line_to(cr, cx - 2, cy - 10);
    colour(cr, trim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - 16, cy + 2, 32, 5);  // the belt
    colour(cr, trim);
    cairo_fill(cr);
    if (robe) {  // a yin and yang on the skirt
        disc(cr, cx, cy + 18, 7);
        colour(cr, {0.98, 0.98, 0.95});
        cairo_fill(cr);
        // The dark half starts at the top of the disc, bulges right round the upper small circle
        // to the centre, left round the lower one to the bottom, and returns along the disc's left
        // side. The small radius must be half the large one, 3.5 to 7, for the three arcs to meet;
        // the negative arc is what reverses the second bulge.
        cairo_move_to(cr, cx, cy + 11);
        cairo_arc(cr, cx, cy + 14.5, 3.5, -M_PI / 2, M_PI / 2);
        cairo_arc_negative(cr, cx, cy + 21.5, 3.5, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, cx, cy + 18, 7, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        colour(cr, {0.1, 0.08, 0.12});
        cairo_fill(cr);
    } else {  // studs on the leather
        for (int k = 0; k < 3; ++k) {
            disc(cr, cx - 8 + 8 * k, cy + 15, 2);
            colour(cr, {0.85, 0.75, 0.5});
            cairo_fill(cr);
        }
        // Painted over the coat's shoulders, and a little darker than the cloth so that they stand
        // out from it.
        for (double x : {-20.0, 20.0}) {  // shoulder pads
            ellipse(cr, cx + x, cy - 17, 8, 5);
            fillLit(cr, scaledColour(cloth, 0.85), cy - 22, cy - 12, 1.5);
        }
    }
}

// A boot, toe to the right, or a cloud shoe.
void drawBoot(cairo_t* cr, double cx, double cy, Rgb c, bool cloud) {
    // The two kinds of footwear share nothing but the colour c. The cloud shoe is finished inside
    // this branch and returns before the boot's outline is begun.
    if (cloud) {
        cairo_move_to(cr, cx - 22, cy + 16);
        cairo_line_to(cr, cx - 20, cy - 4);
        cairo_curve_to(cr, cx - 8, cy - 8, cx + 8, cy - 6, cx + 18, cy + 2);
        cairo_curve_to(cr, cx + 30, cy + 2, cx + 30, cy + 16, cx + 22, cy + 16);
        cairo_close_path(cr);
        fillLit(cr, c, cy - 8, cy + 16, 2);
        roundedRect(cr, cx - 24, cy + 14, 52, 6, 3);  // the white sole
        fillOutlined(cr, {0.98, 0.98, 0.98}, 1.2);
        for (int k = 0; k < 2; ++k) {  // cloud curls
            const double x = cx - 8 + 16 * k;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, cy + 6, 4, M_PI, 2 * M_PI);
            // This arc needs no new sub-path: the first one ends at x + 4 and this one starts at x
            // + 7 - 3, the same point, so the two half circles join into one curl.
            cairo_arc(cr, x + 7, cy + 6, 3, M_PI, 2 * M_PI);
            colour(cr, {1, 1, 1});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        return;
    }
    cairo_move_to(cr, cx - 16, cy - 28);
    cairo_line_to(cr, cx + 4, cy - 28);
    cairo_line_to(cr, cx + 4, cy + 2);
    cairo_curve_to(cr, cx + 16, cy + 4, cx + 26, cy + 8, cx + 26, cy + 20);
    cairo_line_to(cr, cx - 18, cy + 20);
    cairo_close_path(cr);
    fillLit(cr, c, cy - 28, cy + 20, 2);
    // The sole and the cuff are laid over the boot's lower and upper edges and hide its outline
    // there, so they have to follow the fill.
    roundedRect(cr, cx - 19, cy + 18, 47, 7, 2);
    fillOutlined(cr, {0.3, 0.2, 0.12}, 1.5);
    roundedRect(cr, cx - 18, cy - 30, 24, 7, 2);  // the cuff
    fillOutlined(cr, scaledColour(c, 0.7), 1.5);
    for (double y : {-12.0, -2.0}) line(cr, cx - 14, y + cy, cx + 2, y + cy, scaledColour(c, 0.55), 2);  // bindings
}

// A jade disc on a red cord with a tassel.
void drawJadePendant(cairo_t* cr, double cx, double cy) {
    // The cord ends 2 pixels inside the disc's upper edge and is painted first, so the jade covers
    // its end.
    line(cr, cx, cy - 34, cx, cy - 16, {0.8, 0.12, 0.1}, 2.5);
    disc(cr, cx, cy + 1, 19);
    disc(cr, cx, cy + 1, 6);
    // Both circles run in the same direction, so the default winding rule would fill the middle as
    // well. Even-odd counts the inner circle as outside and leaves a real hole, through which the
    // ground and the quality light show.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 6, cy - 6, 2, cx, cy + 1, 20);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 0.98, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.58, 0.35);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The fill rule lasts on the context, so it is put back as soon as the ring is filled. The
    // stroke after it follows both circles and outlines the hole too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    colour(cr, {0.05, 0.35, 0.18});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {  // carved dots
        const double a = k * M_PI / 4;
        // The dots sit 12.5 pixels from the centre, halfway between the hole's 6 and the rim's 19.
        disc(cr, cx + 12.5 * std::cos(a), cy + 1 + 12.5 * std::sin(a), 1.5);
    }
    colour(cr, {0.1, 0.45, 0.25}, 0.8);
    cairo_fill(cr);
    for (double dx : {-4.0, 0.0, 4.0}) line(cr, cx, cy + 20, cx + dx, cy + 33, {0.8, 0.12, 0.1}, 2);
}

// A bead of spirit: a glowing blue sphere on a gold cord.
void drawSpiritBead(cairo_t* cr, double cx, double cy) {
    halo(cr, cx, cy + 2, 30, {0.4, 0.8, 1.0}, 0.7);
    // An arc over the top of the bead, from 1.15 to 1.85 half turns. It has no new sub-path of its
    // own and relies on the halo's fill having emptied the path; otherwise a stray line would lead
    // to its start.
    cairo_arc(cr, cx, cy - 4, 24, M_PI * 1.15, M_PI * 1.85);
    colour(cr, {0.92, 0.74, 0.3});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    disc(cr, cx, cy + 4, 17);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 6, cy - 3, 2, cx, cy + 4, 18);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.35, 0.75, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.25, 0.7);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.05, 0.15, 0.45});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 9, cy + 8);
    cairo_curve_to(cr, cx - 4, cy - 4, cx + 6, cy + 14, cx + 10, cy);
    colour(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    glint(cr, cx + 14, cy - 12, 6);
}

// A tiger's head centred on (cx, cy), about 60 wide; roaring, its mouth
// open.
void tigerHead(cairo_t* cr, double cx, double cy, bool roaring) {
    // The ears come first so that the head covers their lower parts. All positions are relative to
    // (cx, cy), which lets the skill icons move and scale the head as a whole; outlines shrink
    // along with it.
    for (double ex : {-17.0, 17.0}) {  // ears, dark inside
        disc(cr, cx + ex, cy - 16, 8);
        fillOutlined(cr, {0.95, 0.58, 0.15}, 1.5);
        disc(cr, cx + ex, cy - 16, 4);
        colour(cr, {0.3, 0.15, 0.05});
        cairo_fill(cr);
    }
    ellipse(cr, cx, cy + 2, 24, 21);
    fillLit(cr, {0.97, 0.6, 0.16}, cy - 19, cy + 23, 2);
    for (int side : {-1, 1}) {  // stripes from the cheeks and the brow
        for (int k = 0; k < 2; ++k)
            line(cr, cx + side * 24, cy + 2 + k * 7, cx + side * 15, cy + 4 + k * 6, {0.15, 0.08, 0.03}, 2.5);
        line(cr, cx + side * 4, cy - 18, cx + side * 6, cy - 10, {0.15, 0.08, 0.03}, 2.5);
    }
    // Painted over the face and under the nose and the mouth, which are placed on it. The open
    // mouth at cy + 17 reaches a little below the muzzle's edge.
    ellipse(cr, cx, cy + 12, 12, 9);  // the white muzzle
    colour(cr, {0.98, 0.95, 0.88});
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        ellipse(cr, cx + side * 9, cy - 3, 4.5, 3.2);
        colour(cr, {0.45, 0.95, 0.5});
        cairo_fill(cr);
        // A narrow upright pupil, almost as tall as the eye, gives the cat's slit.
        ellipse(cr, cx + side * 9, cy - 3, 1.4, 3);
        colour(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - 5, cy + 6);  // the nose
    cairo_line_to(cr, cx + 5, cy + 6);
    cairo_line_to(cr, cx, cy + 11);
    cairo_close_path(cr);
    colour(cr, {0.55, 0.2, 0.2});
    cairo_fill(cr);
    if (roaring) {
        ellipse(cr, cx, cy + 17, 7, 5);
        colour(cr, {0.5, 0.05, 0.05});
        cairo_fill(cr);
        for (int side : {-1, 1}) {  // fangs
            cairo_move_to(cr, cx + side * 5, cy + 13);
            cairo_line_to(cr, cx + side * 3, cy + 19);
            cairo_line_to(cr, cx + side * 1.5, cy + 13);
            cairo_close_path(cr);
            colour(cr, {1, 1, 1});
            cairo_fill(cr);
        }
    }
}

// The tiger's card: its head on a dark round plate.
void drawTigerCard(cairo_t* cr, double cx, double cy) {
    // The plate reaches 34.25 pixels with half its outline, so it fits the 36 of a cell's half
    // without a clip. That matters in addSpiritIcons, which draws the cards side by side and does
    // not clip them.
    disc(cr, cx, cy, 33);
    fillLit(cr, {0.2, 0.28, 0.45}, cy - 33, cy + 33, 2.5);
    tigerHead(cr, cx, cy + 3, false);
}

// The other spirits' cards: a disc of the spirit's colour with the spirit
// standing on it, as it follows its master.
int spiritCardCount() { return 1 + static_cast<int>(spiritLooks().size()); }

void drawSpiritCard(cairo_t* cr, double cx, double cy, const SpiritLook& look) {
    disc(cr, cx, cy, 33);
    fillLit(cr, look.card, cy - 33, cy + 33, 2.5);
    // The spirit is clipped to a radius of 31, just inside the plate's outline, whose inner edge
    // is at 31.75. A wide figure is therefore cut at the rim and cannot paint over it or reach a
    // neighbouring card.
    cairo_save(cr);
    disc(cr, cx, cy, 31);
    cairo_clip(cr);
    paintSpiritStanding(cr, cx + 2, cy + 22, 0.62, look);
    cairo_restore(cr);
}

// ------------------------------------------------------------ skills

const Rgb kSwordsmanTile{0.2, 0.35, 0.75}, kMageTile{0.45, 0.2, 0.6}, kTigerTile{0.85, 0.45, 0.1};

// A skill's tile: a rounded square lit from above in the hero's colour,
// rimmed in gold.
void tile(cairo_t* cr, double cx, double cy, Rgb base) {
    // The tile is opaque and must come first in a skill's drawing. Its 64 pixels plus the gold rim
    // leave a margin of 2.75 on each side of the cell.
    roundedRect(cr, cx - 32, cy - 32, 64, 64, 10);
    const Rgb hi = scaledColour(base, 1.4), lo = scaledColour(base, 0.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 32, 0, cy + 32);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.92, 0.76, 0.35});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A bright stroke with a coloured glow around it (the current path).
void glowStroke(cairo_t* cr, Rgb c, double width) {
    // The same path is stroked twice: a broad translucent band 2.4 times the width, then the
    // bright core on top. For a width of 4 the glow is 9.6 wide. The first stroke keeps the path
    // for the second, which clears it.
    colour(cr, c, 0.45);
    cairo_set_line_width(cr, width * 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    colour(cr, {1, 1, 0.95});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Two cuts sweep from the upper right to the lower left; the second is offset and half as wide, so
// it reads as the trail of the first.
void drawSlash(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kSwordsmanTile);
    cairo_move_to(cr, cx + 20, cy - 22);
    cairo_curve_to(cr, cx + 8, cy + 2, cx - 6, cy + 14, cx - 22, cy + 20);
    glowStroke(cr, {0.55, 0.85, 1.0}, 4);
    cairo_move_to(cr, cx + 24, cy - 10);
    cairo_curve_to(cr, cx + 14, cy + 8, cx + 4, cy + 16, cx - 8, cy + 24);
    glowStroke(cr, {0.55, 0.85, 1.0}, 2);
}

void drawWhirlwind(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kSwordsmanTile);
    // Starts at the spiral's outer end. Over 48 steps the radius falls from 24 to 2.4 and the
    // angle reaches 12.48 radians, very nearly two full turns; more steps at this rate would soon
    // carry the radius below zero.
    cairo_move_to(cr, cx + 24, cy);
    for (int k = 1; k <= 48; ++k) {
        const double a = k * 0.26, r = 24 - k * 0.45;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a) * 0.85);
    }
    glowStroke(cr, {0.6, 1.0, 0.9}, 2.5);
    drawSword(cr, cx + 16, cy - 14, {0.9, 0.92, 0.96}, {0.9, 0.72, 0.3});
}

// A blade driven down into the ground, the ground cracking.
void drawBreaker(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kSwordsmanTile);
    // Five cracks fan out from under the blade. The middle one goes straight down to cy + 28, and
    // the others end 4 pixels higher for each step outwards, so that the outermost finish at cy +
    // 20, 22 pixels to the side.
    for (int k = -2; k <= 2; ++k)
        line(cr, cx + k * 3, cy + 18, cx + k * 11, cy + 28 - std::abs(k) * 4, {1.0, 0.8, 0.3}, 2.2);
    // Half a turn points the sword down, and from cy - 8 its point reaches cy + 24. It is drawn
    // after the cracks and covers the place where they start.
    drawSword(cr, cx, cy - 8, {0.92, 0.94, 0.98}, {0.9, 0.72, 0.3}, M_PI);
    for (double dx : {-16.0, 16.0}) line(cr, cx + dx, cy - 20, cx + dx * 0.6, cy + 4, {1, 1, 1}, 2, 0.8);
}

void drawRisingCut(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kSwordsmanTile);
    cairo_move_to(cr, cx - 22, cy + 22);
    cairo_curve_to(cr, cx - 4, cy + 18, cx + 6, cy, cx + 6, cy - 18);
    glowStroke(cr, {0.55, 0.85, 1.0}, 4);
    // The head spans cy - 28 to cy - 14 and the stroke ends at cy - 18, so the rounded end of the
    // stroke disappears under it.
    cairo_move_to(cr, cx + 6, cy - 28);  // the arrow head, up
    cairo_line_to(cr, cx + 16, cy - 14);
    cairo_line_to(cr, cx - 4, cy - 14);
    cairo_close_path(cr);
    colour(cr, {1, 1, 0.95});
    cairo_fill(cr);
}

// Swords falling point down into a glowing ring on the ground.
void drawBladestorm(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kSwordsmanTile);
    ellipse(cr, cx, cy + 20, 24, 7);
    colour(cr, {0.6, 0.95, 1.0}, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    halo(cr, cx, cy + 20, 24, {0.5, 0.85, 1.0}, 0.6);
    // Each row holds an offset from the centre in x and y and a scale. The middle sword is last
    // and largest, so it stands in front of the other two.
    const double swords[][3] = {{-15, -2, 0.75}, {15, -4, 0.75}, {0, 4, 0.9}};
    for (const auto& sw : swords) {
        cairo_save(cr);
        // Move first, then scale: the offset stays in the icon's pixels, while the sword drawn
        // about the origin shrinks in place. The side swords' points fall at cy + 22 and cy + 20,
        // inside the ring, which spans cy + 13 to cy + 27.
        cairo_translate(cr, cx + sw[0], cy + sw[1]);
        cairo_scale(cr, sw[2], sw[2]);
        drawSword(cr, 0, 0, {0.92, 0.95, 1.0}, {0.9, 0.72, 0.3}, M_PI);
        cairo_restore(cr);
    }
}

void drawFireball(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kMageTile);
    cairo_move_to(cr, cx + 2, cy - 14);  // the flame's tail, to the lower left
    cairo_curve_to(cr, cx - 12, cy - 8, cx - 20, cy + 8, cx - 28, cy + 24);
    cairo_curve_to(cr, cx - 12, cy + 16, cx - 4, cy + 14, cx + 12, cy + 6);
    cairo_close_path(cr);
    // Fades along the tail from orange at the ball to nothing near the tip, so the tail ends
    // without an outline. The ball is painted afterwards over the wide end.
    cairo_pattern_t* t = cairo_pattern_create_linear(cx + 6, cy - 6, cx - 26, cy + 22);
    cairo_pattern_add_color_stop_rgba(t, 0, 1, 0.6, 0.1, 0.95);
    cairo_pattern_add_color_stop_rgba(t, 1, 1, 0.2, 0.05, 0);
    cairo_set_source(cr, t);
    cairo_fill(cr);
    cairo_pattern_destroy(t);
    disc(cr, cx + 8, cy - 6, 13);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx + 10, cy - 9, 1, cx + 8, cy - 6, 13);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.75, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.3, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawFrost(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kMageTile);
    halo(cr, cx, cy, 28, {0.6, 0.9, 1.0}, 0.55);
    // Six arms, 60 degrees apart, each with two barbs leaving it 14 pixels out at about 34 degrees
    // to either side. They all gather in one path before anything is stroked.
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 24 * ca, cy + 24 * sa);
        for (double side : {-1.0, 1.0}) {  // the barbs
            const double b = a + side * 0.6;
            cairo_move_to(cr, cx + 14 * ca, cy + 14 * sa);
            cairo_line_to(cr, cx + 14 * ca + 7 * std::cos(b), cy + 14 * sa + 7 * std::sin(b));
        }
    }
    colour(cr, {0.2, 0.45, 0.8});
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stroking the whole flake broad and dark, then narrow and light, gives one clean border. Done
    // arm by arm, the dark border of a later arm would cut across the bright lines already drawn
    // at the centre.
    cairo_stroke_preserve(cr);
    colour(cr, {0.92, 0.98, 1.0});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A many-pointed burst, its spikes of two lengths.
void burst(cairo_t* cr, double cx, double cy, double r, int points) {
    // The first long spike, pointing straight up; the loop goes clockwise from it, as x follows
    // the sine and y the negative cosine.
    cairo_move_to(cr, cx, cy - r);
    for (int k = 1; k < points * 2; ++k) {
        // Odd steps are the notches at half the radius. Even steps are spikes: multiples of 4
        // long, the others at 0.8. With r 28 the points lie at 28, 14, 22.4, 14 and so on. points
        // should be even, as in both calls, or two long spikes come together at the top.
        const double rr = k % 2 ? r * 0.5 : (k % 4 ? r * 0.8 : r);
        const double a = k * M_PI / points;
        cairo_line_to(cr, cx + rr * std::sin(a), cy - rr * std::cos(a));
    }
    cairo_close_path(cr);
}

void drawBlaze(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kMageTile);
    // Three layers from dark red to near white, each painted over the last. The inner burst has 8
    // points to the outer one's 10, so most of their spikes do not line up.
    burst(cr, cx, cy + 2, 28, 10);
    colour(cr, {0.95, 0.25, 0.05});
    cairo_fill(cr);
    burst(cr, cx, cy + 2, 19, 8);
    colour(cr, {1.0, 0.65, 0.1});
    cairo_fill(cr);
    disc(cr, cx, cy + 2, 8);
    colour(cr, {1, 1, 0.8});
    cairo_fill(cr);
}

// Glowing coals with sparks rising from them.
void drawEmbers(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kMageTile);
    for (int k = 0; k < 4; ++k) {
        ellipse(cr, cx - 15 + k * 10, cy + 20 - (k % 2) * 3, 8, 5);
        colour(cr, k % 2 ? Rgb{0.8, 0.2, 0.05} : Rgb{0.95, 0.4, 0.08});
        cairo_fill(cr);
    }
    // Laid over the finished coals, so they seem to glow themselves.
    halo(cr, cx, cy + 18, 20, {1.0, 0.5, 0.1}, 0.6);
    // Each row holds an x and y offset and a size. The light around a spark is 2.5 times the size
    // and its core 0.6 times: a size of 5 gives a halo of 12.5 and a core of 3.
    const double sparks[][3] = {{-10, 2, 4}, {6, -6, 5}, {-2, -18, 3.5}, {14, 6, 3}, {-16, -12, 3}, {10, -22, 2.5}};
    for (const auto& s : sparks) {
        halo(cr, cx + s[0], cy + s[1], s[2] * 2.5, {1.0, 0.6, 0.15}, 0.8);
        disc(cr, cx + s[0], cy + s[1], s[2] * 0.6);
        colour(cr, {1, 0.95, 0.7});
        cairo_fill(cr);
    }
}

// Burning rocks falling from the upper right.
void drawMeteor(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kMageTile);
    // Each row holds an x and y offset and the rock's radius.
    const double rocks[][3] = {{-8, 10, 9}, {12, -10, 6}, {-20, -14, 4.5}};
    for (const auto& r : rocks) {
        const double x = cx + r[0], y = cy + r[1], s = r[2];
        // The tail's base is the rock's diameter from upper left to lower right, and its tip lies
        // 3.2 radii away on both axes, to the upper right. The gradient has faded out by 3 radii,
        // so the sharp tip itself cannot be seen. The rock then covers the base.
        cairo_move_to(cr, x - s * 0.7, y - s * 0.7);
        cairo_line_to(cr, x + s * 3.2, y - s * 3.2);
        cairo_line_to(cr, x + s * 0.7, y + s * 0.7);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + s * 3, y - s * 3);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.25, 0.05, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        disc(cr, x, y, s);
        fillOutlined(cr, {0.45, 0.3, 0.25}, 1.5);
        disc(cr, x - s * 0.3, y + s * 0.2, s * 0.45);
        colour(cr, {1.0, 0.55, 0.1});
        cairo_fill(cr);
    }
}

// Three claw marks torn across the tile.
void drawPounce(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kTigerTile);
    for (int k = 0; k < 3; ++k) {
        // The marks start 12 pixels apart and each slants 16 pixels to the left on its way down.
        // Every one is stroked separately, so each has its own glow.
        const double x = cx - 14 + k * 12;
        cairo_move_to(cr, x + 8, cy - 24);
        cairo_curve_to(cr, x + 4, cy - 8, x, cy + 8, x - 8, cy + 24);
        glowStroke(cr, {1.0, 0.3, 0.1}, 3.5);
    }
}

// A tiger's head and the waves of its roar.
void drawRoar(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kTigerTile);
    for (int k = 0; k < 3; ++k) {
        cairo_new_sub_path(cr);
        // Three arcs open to the right at radii 20, 26 and 32, within 0.6 radians of the
        // horizontal. Their strength falls from 0.95 to 0.7 to 0.45, so the sound seems to fade as
        // it spreads.
        cairo_arc(cr, cx - 6, cy + 4, 20 + k * 6, -0.6, 0.6);
        colour(cr, {1, 0.97, 0.85}, 0.95 - k * 0.25);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    // The move comes before the scale, so the offset is in full pixels. The head is then drawn
    // about the origin at 0.62 of its size, to the left of the waves and over their centre.
    cairo_translate(cr, cx - 10, cy + 2);
    cairo_scale(cr, 0.62, 0.62);
    tigerHead(cr, 0, 0, true);
    cairo_restore(cr);
}

// The tiger's head in a ring of red flame: its might rises.
void drawRage(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kTigerTile);
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265 / 4;
        cairo_move_to(cr, cx + std::cos(a) * 20, cy + std::sin(a) * 20);
        // The outer end is turned 0.2 radians further than the inner one, so the flames lean
        // clockwise. They run from 20 to 29 pixels out, clear of the head, whose ears reach about
        // 14 to the side at this scale.
        cairo_line_to(cr, cx + std::cos(a + 0.2) * 29, cy + std::sin(a + 0.2) * 29);
        glowStroke(cr, {1.0, 0.15, 0.05}, 3);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 2);
    cairo_scale(cr, 0.55, 0.55);
    tigerHead(cr, 0, 0, false);
    cairo_restore(cr);
}

// The tiger's head under a golden crown: the mountain's king.
void drawKing(cairo_t* cr, double cx, double cy) {
    tile(cr, cx, cy, kTigerTile);
    cairo_save(cr);
    // The head sits 6 pixels low to make room for the crown: its ears top out near cy - 7, and the
    // crown's foot is at cy - 12.
    cairo_translate(cr, cx, cy + 6);
    cairo_scale(cr, 0.55, 0.55);
    tigerHead(cr, 0, 0, false);
    cairo_restore(cr);
    cairo_move_to(cr, cx - 16, cy - 12);
    cairo_line_to(cr, cx - 18, cy - 28);
    cairo_line_to(cr, cx - 8, cy - 19);
    cairo_line_to(cr, cx, cy - 30);
    cairo_line_to(cr, cx + 8, cy - 19);
    cairo_line_to(cr, cx + 18, cy - 28);
    cairo_line_to(cr, cx + 16, cy - 12);
    cairo_close_path(cr);
    fillOutlined(cr, {0.98, 0.8, 0.2}, 1.5);
}

// ------------------------------------------------------------ the plain icons and the compare arrows

// A cloth sack tied at its neck: a good whose row names no icon.
void drawSack(cairo_t* cr, double cx, double cy) {
    cairo_move_to(cr, cx - 8, cy - 16);
    cairo_curve_to(cr, cx - 30, cy - 4, cx - 30, cy + 28, cx, cy + 28);
    cairo_curve_to(cr, cx + 30, cy + 28, cx + 30, cy - 4, cx + 8, cy - 16);
    cairo_close_path(cr);
    fillLit(cr, {0.78, 0.62, 0.4}, cy - 16, cy + 28, 2);
    cairo_move_to(cr, cx - 8, cy - 16);
    cairo_line_to(cr, cx - 14, cy - 28);
    cairo_line_to(cr, cx, cy - 22);
    cairo_line_to(cr, cx + 14, cy - 28);
    cairo_line_to(cr, cx + 8, cy - 16);
    cairo_close_path(cr);
    fillOutlined(cr, {0.72, 0.56, 0.36}, 1.5);
    // The cord covers the line at cy - 16 where the sack's body and its gathered mouth meet, so it
    // is drawn last.
    roundedRect(cr, cx - 11, cy - 19, 22, 5, 2);
    fillOutlined(cr, {0.75, 0.2, 0.15}, 1.2);
}

// A round shield: equipment whose row names no icon.
void drawShield(cairo_t* cr, double cx, double cy) {
    disc(cr, cx, cy, 27);
    fillLit(cr, {0.6, 0.4, 0.22}, cy - 27, cy + 27, 2.5);
    // The circle has to be built again because fillLit cleared it. The wide steel stroke then
    // hides the dark outline and forms the shield's rim.
    disc(cr, cx, cy, 27);
    colour(cr, {0.75, 0.78, 0.82});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    disc(cr, cx, cy, 8);
    fillLit(cr, {0.8, 0.82, 0.86}, cy - 8, cy + 8, 1.5);
}

// A rolled scroll: a skill without an icon of its own.
void drawScroll(cairo_t* cr, double cx, double cy) {
    // Grey, unlike the tiles of the three heroes, so the plain skill icon is not taken for one of
    // theirs.
    tile(cr, cx, cy, {0.4, 0.4, 0.45});
    roundedRect(cr, cx - 16, cy - 20, 32, 40, 2);
    fillOutlined(cr, {0.96, 0.9, 0.72}, 1.5);
    for (double y : {-24.0, 20.0}) {
        roundedRect(cr, cx - 20, cy + y, 40, 6, 3);
        fillOutlined(cr, {0.6, 0.35, 0.18}, 1.2);
    }
    for (int k = 0; k < 4; ++k) line(cr, cx - 10, cy - 11 + k * 7, cx + 10, cy - 11 + k * 7, {0.35, 0.25, 0.15}, 1.5);
}

// The compare arrows: up in green (better), down in red (worse).
void drawArrow(cairo_t* cr, double cx, double cy, bool up) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // One shape serves both ways: flipping y about the arrow's centre turns up into down. It spans
    // 10 pixels above and below the centre, which fits the 12 of a compare arrow's half cell with
    // its outline.
    if (!up) cairo_scale(cr, 1, -1);
    cairo_move_to(cr, 0, -10);
    cairo_line_to(cr, 9, 0);
    cairo_line_to(cr, 4, 0);
    cairo_line_to(cr, 4, 10);
    cairo_line_to(cr, -4, 10);
    cairo_line_to(cr, -4, 0);
    cairo_line_to(cr, -9, 0);
    cairo_close_path(cr);
    // The path survives this restore, because cairo keeps it apart from the saved state and with
    // its points already transformed. The flip therefore stays in the shape while the outline is
    // stroked under the caller's own transform.
    cairo_restore(cr);
    fillOutlined(cr, up ? Rgb{0.3, 0.9, 0.3} : Rgb{0.95, 0.25, 0.2}, 1.5);
}

// ------------------------------------------------------------ the list

struct Icon {
    // The key handed out by iconNames, in the same place in the order as the icon's action.
    const char* name;
    // The side of the icon's square cell in the image, in pixels.
    int size;
    // Draws about the given centre. It has to leave the path empty when it returns: cairo_restore
    // does not bring back an old path, so leftovers would join the next icon's clip rectangle in
    // addIcons.
    std::function<void(cairo_t*, double cx, double cy)> draw;
};

// A piece of equipment: its light by quality, then the piece.
std::function<void(cairo_t*, double, double)> piece(int quality, std::function<void(cairo_t*, double, double)> draw) {
    // Both values are captured by copy, because the returned function is kept in the static list
    // long after this call has ended. The light goes first and so lies behind the piece.
    return [quality, draw](cairo_t* cr, double cx, double cy) {
        qualityGlow(cr, cx, cy, quality);
        draw(cr, cx, cy);
    };
}

// The order of this list is what ties everything together: entry k is name k in iconNames, and
// frame k and action k of the record that addIcons builds. An entry put in the middle shifts the
// number of every one after it.
const std::vector<Icon>& icons() {
    // Built at the first call and kept, so iconNames and addIcons walk the same entries.
    static const std::vector<Icon> list = {
        {"good", kIconSize, drawSack},
        {"gear", kIconSize, drawShield},
        {"skill", kIconSize, drawScroll},
        {"rise", kArrowSize, [](cairo_t* cr, double cx, double cy) { drawArrow(cr, cx, cy, true); }},
        {"fall", kArrowSize, [](cairo_t* cr, double cx, double cy) { drawArrow(cr, cx, cy, false); }},
        // Sundry goods.
        {"copper", kIconSize, drawCopper},
        {"ingot", kIconSize, drawIngot},
        {"exp", kIconSize, drawExperience},
        {"stone", kIconSize, drawStone},
        {"iron", kIconSize, drawIron},
        {"crystal", kIconSize, drawCrystal},
        {"hp_potion", kIconSize, [](cairo_t* cr, double cx, double cy) { drawFlask(cr, cx, cy, {0.9, 0.12, 0.15}); }},
        {"mp_potion", kIconSize, [](cairo_t* cr, double cx, double cy) { drawFlask(cr, cx, cy, {0.15, 0.4, 0.95}); }},
        {"talisman", kIconSize, drawTalisman},
        {"refine_stone", kIconSize, drawRefineStone},
        {"ruby", kIconSize, drawRuby},
        {"bloodstone", kIconSize, drawBloodstone},
        {"sapphire", kIconSize, drawSapphire},
        {"jade_chip", kIconSize, drawJadeChip},
        {"refine_powder", kIconSize, drawRefinePowder},
        {"great_talisman", kIconSize, drawGreatTalisman},
        {"herb", kIconSize, drawHerb},
        // Equipment, by kind, in its quality's light.
        {"iron_sword", kIconSize,
         piece(1, [](cairo_t* cr, double cx, double cy) { drawSword(cr, cx, cy, {0.78, 0.9, 0.85}, {0.9, 0.72, 0.3}); })},
        {"bronze_helm", kIconSize, piece(1, drawHelm)},
        {"leather_armour", kIconSize,
         piece(1, [](cairo_t* cr, double cx, double cy) { drawCoat(cr, cx, cy, {0.6, 0.38, 0.2}, {0.35, 0.2, 0.1}, false); })},
        {"cloth_boots", kIconSize,
         piece(1, [](cairo_t* cr, double cx, double cy) { drawBoot(cr, cx, cy, {0.35, 0.45, 0.65}, false); })},
        {"jade_pendant", kIconSize, piece(2, drawJadePendant)},
        {"peach_staff", kIconSize, piece(1, drawStaff)},
        {"taoist_cap", kIconSize, piece(1, drawTaoistCap)},
        {"taoist_robe", kIconSize,
         piece(1, [](cairo_t* cr, double cx, double cy) { drawCoat(cr, cx, cy, {0.5, 0.25, 0.68}, {0.92, 0.8, 0.4}, true); })},
        {"cloud_shoes", kIconSize,
         piece(1, [](cairo_t* cr, double cx, double cy) { drawBoot(cr, cx, cy, {0.7, 0.8, 0.95}, true); })},
        {"spirit_bead", kIconSize, piece(2, drawSpiritBead)},
        {"black_wind_blade", kIconSize, piece(4, drawSaber)},
        // The swordsman's skills, the mage's and the tiger's.
        {"slash", kIconSize, drawSlash},
        {"whirlwind", kIconSize, drawWhirlwind},
        {"breaker", kIconSize, drawBreaker},
        {"risingcut", kIconSize, drawRisingCut},
        {"bladestorm", kIconSize, drawBladestorm},
        {"fireball", kIconSize, drawFireball},
        {"frost", kIconSize, drawFrost},
        {"blaze", kIconSize, drawBlaze},
        {"embers", kIconSize, drawEmbers},
        {"meteor", kIconSize, drawMeteor},
        {"roar", kIconSize, drawRoar},
        {"pounce", kIconSize, drawPounce},
        {"rage", kIconSize, drawRage},
        {"king", kIconSize, drawKing},
    };
    return list;
}

// One still frame per action, each centred on the origin.
AniRecordSpec stillsRecord(int16_t mlgId, const std::vector<int>& sizes) {
    // Each still k becomes one image reference, one frame with a single placement, and one action
    // that shows that frame. The parallel arrays therefore have to grow together in the loop.
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {mlgId};
    r.slotLists = {{}};
    r.slotAlternatives = {{}};
    // The body box is a goods cell's square: a good on the ground sets its
    // name that far under its middle, clear of the icon. A still smaller
    // than an icon (the compare arrows, set in a line of text) has a box of
    // its own size: a text panel makes a line as high as its items' boxes.
    r.boxes1 = {{-48, -48, 48, 48}};
    r.boxes2 = {{0, 0, 0, 0}};
    for (size_t k = 0; k < sizes.size(); ++k) {
        const int16_t half = static_cast<int16_t>(sizes[k] / 2);
        // Box 0 is the goods cell's square and serves every still of the full icon size.
        uint8_t box = 0;
        if (sizes[k] < kIconSize) {
            const std::array<int16_t, 4> own = {static_cast<int16_t>(-half), static_cast<int16_t>(-half), half, half};
            // Stills of the same size share a box. The first compare arrow, 24 pixels wide, finds
            // none and adds -12, -12, 12, 12 as box 1; the second finds that one and uses it
            // again.
            auto found = std::find(r.boxes1.begin(), r.boxes1.end(), own);
            // Taken before the push, which can invalidate the iterator. When nothing is found, the
            // distance to the end is already the index that the new box is about to get.
            box = static_cast<uint8_t>(found - r.boxes1.begin());
            if (found == r.boxes1.end()) r.boxes1.push_back(own);
        }
        r.imageRefs.push_back(imageRef(mlgId, static_cast<int>(k)));
        AniPlacement p;
        p.word = placementWord(static_cast<int>(k), 0);
        // The placement is the picture's upper left corner, so minus half the size centres it on
        // the origin: -36 for an icon and -12 for an arrow.
        p.x = p.y = static_cast<int16_t>(-half);
        // Read before the placement is added, so it holds that placement's index; the other way
        // round every frame would start one too late.
        r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
        r.framePlacementCounts.push_back(1);
        r.placements.push_back(p);
        // Two entries per frame: the boxes1 index chosen above, then 0.
        r.frameBoxIndices.push_back(box);
        r.frameBoxIndices.push_back(0);
        r.actionBytes.push_back(0);
        r.actionFrameCounts.push_back(1);
        // An action takes two entries in sequenceFrames, the control word and the frame's number,
        // so action k starts at 2k. Action 3 starts at 6.
        r.actionFirstWord.push_back(static_cast<int16_t>(2 * k));
        r.sequenceFrames.push_back(controlWord(8));
        r.sequenceFrames.push_back(static_cast<int16_t>(k));
        r.details.emplace_back();
    }
    // One closing entry past the last action, and likewise past the last frame's placements below,
    // so the end of the last one can be found in the same way as the others'.
    r.actionFirstWord.push_back(static_cast<int16_t>(2 * sizes.size()));
    r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
    return r;
}

}  // namespace iconart

const std::vector<std::string>& iconNames() {
    using namespace iconart;
    // Filled once, at the first call, from the same list that addIcons draws, so names and actions
    // cannot drift apart.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Icon& icon : icons()) n.push_back(icon.name);
        return n;
    }();
    return names;
}

void addIcons(AniArchiveSpec& a, int16_t mlgId) {
    using namespace iconart;
    const std::vector<Icon>& list = icons();
    int width = 0, height = 0;
    // The icons stand in one row: the width is the sum of their sizes and the height that of the
    // tallest. With 45 icons of 72 pixels and two arrows of 24 the strip is 3288 by 72. WebP
    // allows no side above 16383, which limits how far the row can grow.
    for (const Icon& icon : list) width += icon.size, height = std::max(height, icon.size);
    Canvas c(width, height);
    std::vector<MlgFrame> frames;
    std::vector<int> sizes;
    int x = 0;
    for (const Icon& icon : list) {
        cairo_save(c.cr());
        // Some drawings do pass their cell: the sword in drawWhirlwind has its point about 38.6
        // pixels right of the centre, while the cell ends at 36. The save and restore pair also
        // undoes the clip, line caps and transforms before the next icon.
        cairo_rectangle(c.cr(), x, 0, icon.size, icon.size);  // nothing spills into a neighbour
        cairo_clip(c.cr());
        icon.draw(c.cr(), x + icon.size / 2.0, icon.size / 2.0);
        cairo_restore(c.cr());
        // 100 plus the index that the new record will have, which is why the frames are made
        // before the record is appended further down. Afterwards the size would be one too high.
        // The x position must also fit in 16 bits.
        frames.push_back({static_cast<int16_t>(100 + a.records.size()), int16_t(icon.size), int16_t(icon.size),
                          int16_t(x), 0});
        sizes.push_back(icon.size);
        x += icon.size;
    }
    // The record refers to its pictures by mlgId and frame number, so mlgId has to be the id under
    // which the image appended below is known. Nothing here checks that; the caller must pass the
    // right one.
    a.records.push_back(stillsRecord(mlgId, sizes));
    MlgSpec m;
    m.frames = std::move(frames);
    m.payload = MlgSpec::Payload::WebP;
    m.image = encodeWebP(c.image());
    a.images.push_back(std::move(m));
}

void addSpiritIcons(AniArchiveSpec& a, int16_t mlgId) {
    using namespace iconart;
    const int n = spiritCardCount();
    Canvas c(kIconSize * n, kIconSize);
    std::vector<MlgFrame> frames;
    for (int k = 0; k < n; ++k) {
        // Centres lie at 36, 108, 180 and so on: half a cell, then one cell further for each card.
        const double cx = kIconSize * (k + 0.5), cy = kIconSize / 2.0;
        // Card 0 is the tiger, which has no entry in spiritLooks; card k takes look k - 1.
        // addCardIcons uses the same rule, so a number means the same spirit in both.
        if (k == 0) drawTigerCard(c.cr(), cx, cy);
        else drawSpiritCard(c.cr(), cx, cy, spiritLooks()[static_cast<size_t>(k - 1)]);
        frames.push_back({static_cast<int16_t>(100 + a.records.size()), int16_t(kIconSize), int16_t(kIconSize),
                          int16_t(kIconSize * k), 0});
    }
    // As many copies of the full size as there are cards, so they all use the goods cell's box.
    a.records.push_back(stillsRecord(mlgId, std::vector<int>(static_cast<size_t>(n), kIconSize)));
    MlgSpec m;
    m.frames = std::move(frames);
    m.payload = MlgSpec::Payload::WebP;
    m.image = encodeWebP(c.image());
    a.images.push_back(std::move(m));
}

void addCardIcons(AniArchiveSpec& a) {
    using namespace iconart;
    std::vector<std::vector<int>> actions;
    // One action per card, holding that card's single frame, so the action's number is the card's
    // number.
    for (int k = 0; k < spiritCardCount(); ++k) actions.push_back({k});
    // x and y are the upper left corner of the frame's cell, and half a cell is added to reach the
    // centre that the drawings expect.
    addUIFrames(a, kIconSize, kIconSize, spiritCardCount(), actions, 8, [](cairo_t* cr, int k, double x, double y) {
        const double cx = x + kIconSize / 2.0, cy = y + kIconSize / 2.0;
        if (k == 0) drawTigerCard(cr, cx, cy);
        else drawSpiritCard(cr, cx, cy, spiritLooks()[static_cast<size_t>(k - 1)]);
    });
}

void addMoneyIcons(AniArchiveSpec& a) {
    using namespace iconart;
    constexpr int kMoney = 44;  // the prices' icon places are 40 to 48
    // Frame and action 0 are the copper coin, 1 the gold ingot. The coin and the ingot are drawn
    // directly, without the second coin, the halo or the glint of the goods icons. At radius 19
    // the coin and its outline take about 40 of the 44 pixels.
    addUIFrames(a, kMoney, kMoney, 2, {{0}, {1}}, 8, [](cairo_t* cr, int k, double x, double y) {
        if (k == 0) coin(cr, x + kMoney / 2.0, y + kMoney / 2.0, 19);
        else goldIngot(cr, x + kMoney / 2.0, y + kMoney / 2.0 + 2, 42);
    });
}

}  // namespace tw::demoart
