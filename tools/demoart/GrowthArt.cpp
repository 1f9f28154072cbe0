// The growth screens' pieces: their panel, list tabs and buttons, the
// effects a strengthen, inlay or refine plays, the gem sockets and locks,
// the refine rows, and the stars of the markers animation.
#include "tools/demoart/GrowthArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace growthart {

// The labels are mostly Chinese, so the family must have those glyphs. Cairo may substitute
// another font when it is not installed, which changes the drawn words.
constexpr const char* kFont = "WenQuanYi Micro Hei";
const Rgb kGold{0.86, 0.68, 0.3};
const Rgb kInk{0.07, 0.08, 0.13};

// Text centred on (cx, cy); vertical text stacks its characters.
void caption(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c, bool vertical = false) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    std::vector<std::string> lines;
    if (vertical) {
        // UTF-8 characters, one per line.
        for (size_t i = 0; i < text.size();) {
            // The lead byte tells the length of a character, so none is cut apart. "装备" is six
            // bytes, each character led by a byte from 0xE0 up, and gives two lines of three
            // bytes.
            size_t n = 1;
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            if (lead >= 0xF0) n = 4;
            else if (lead >= 0xE0) n = 3;
            else if (lead >= 0xC0) n = 2;
            lines.push_back(text.substr(i, n));
            i += n;
        }
    } else {
        lines.push_back(text);
    }
    const double step = size * 1.15;
    // The first line starts half the stack's height above cy. Two lines of size 22 are 25.3 apart
    // and sit at cy - 12.65 and cy + 12.65.
    double y = cy - step * (static_cast<double>(lines.size()) - 1) / 2;
    for (const std::string& line : lines) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        // cairo_text_path adds to the current path, so anything a caller left there would be
        // outlined with the text.
        cairo_new_path(cr);
        // The bearings lead from the text origin to the ink's corner; taking them off centres the
        // visible ink, not the baseline. With height 20 and y bearing -18 the baseline lands at y
        // + 8 and the ink spans y - 10 to y + 10.
        cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
        cairo_text_path(cr, line.c_str());
        colour(cr, {0, 0, 0}, 0.6);
        cairo_set_line_width(cr, 3);
        // The outline goes first and keeps the path; the fill then covers its inner half and
        // leaves 1.5 units of dark edge around the letters.
        cairo_stroke_preserve(cr);
        colour(cr, c);
        cairo_fill(cr);
        y += step;
    }
}

// A five-pointed star of outer radius r.
void starPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    // Ten points 36 degrees apart alternate between the tips and the notches at 0.45 r. Sine for x
    // and minus cosine for y put the first tip straight up. The path is left for the caller to
    // fill and stroke.
    for (int p = 0; p < 10; ++p) {
        const double rr = p % 2 ? r * 0.45 : r;
        const double a = p * M_PI / 5;
        if (p == 0) cairo_move_to(cr, cx + rr * std::sin(a), cy - rr * std::cos(a));
        else cairo_line_to(cr, cx + rr * std::sin(a), cy - rr * std::cos(a));
    }
    cairo_close_path(cr);
}

// A small light at (cx, cy): the gradient falls from alpha at the centre to nothing at r, so the
// shape has no hard tips.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
    cairo_set_source(cr, g);
    glintPath(cr, cx, cy, r);
    cairo_fill(cr);
    // The context holds its own reference to a source pattern, so this releases the one from
    // creation; without it each spark would leak a pattern.
    cairo_pattern_destroy(g);
}

// The screens' panel: a dark ground with a gold rim, the list's well on the
// left and the work area on the right.
void panel(cairo_t* cr, double x, double y, double w, double h) {
    // The inset of 3 holds the outer half of the 5 wide rim, 2.5, inside the panel's own area of
    // the sheet.
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.15, 0.22, 0.96);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.07, 0.07, 0.11, 0.96);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, x + 12, y + 12, w - 24, h - 24, 16);
    colour(cr, kGold, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The list's well, and the work area.
    roundedRect(cr, x + 16, y + 66, 470, 552, 12);
    colour(cr, kInk, 0.85);
    cairo_fill_preserve(cr);
    colour(cr, kGold, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The well (x 16 to 486) and this area (x 552 to 1180, y 56 to 640) are fixed and do not
    // follow w and h. They suit the 1200 x 660 that addGrowthUI passes; another size needs new
    // numbers here.
    roundedRect(cr, x + 552, y + 56, 628, 584, 14);
    // The glow is centred up and left of the area's middle. Corners farther than 520 from it, such
    // as the lower right, take the last stop's colour.
    cairo_pattern_t* work = cairo_pattern_create_radial(x + 780, y + 180, 20, x + 780, y + 180, 520);
    cairo_pattern_add_color_stop_rgba(work, 0, 0.3, 0.24, 0.12, 0.55);
    cairo_pattern_add_color_stop_rgba(work, 1, 0.05, 0.05, 0.09, 0.55);
    cairo_set_source(cr, work);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(work);
    colour(cr, kGold, 0.4);
    // The line width is still the 2 set for the well, because cairo keeps it until it is changed.
    cairo_stroke(cr);
}

// Two tabs stacked, the lit one brighter and tied to the list.
void tabs(cairo_t* cr, int selected, double x, double y, double w, double h, const char* top, const char* bottom) {
    for (int t = 0; t < 2; ++t) {
        // Each tab takes half of h: at 220 the second starts 110 down, and the 4 unit insets leave
        // 8 between the plates.
        const double ty = y + t * h / 2;
        const bool on = t == selected;
        roundedRect(cr, x + 4, ty + 4, w - 8, h / 2 - 8, 10);
        colour(cr, on ? Rgb{0.78, 0.55, 0.2} : Rgb{0.25, 0.22, 0.3});
        cairo_fill_preserve(cr);
        colour(cr, on ? Rgb{1, 0.88, 0.5} : scaledColour(kGold, 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        caption(cr, t == 0 ? top : bottom, x + w / 2, ty + h / 4, 22, on ? Rgb{1, 1, 1} : Rgb{0.7, 0.68, 0.75}, true);
    }
}

// An action button: a lit plate with its word.
void button(cairo_t* cr, int k, double x, double y, double w, double h, Rgb face, const char* word, double size,
            bool vertical = false) {
    // A held button moves its plate and word down by 2 while the shadow stays, so the shadow seen
    // below shrinks from 3 to 1.
    const double press = k == 1 ? 2 : 0;
    roundedRect(cr, x + 3, y + 5, w - 6, h - 7, std::min(16.0, h / 3));
    colour(cr, {0, 0, 0}, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + press, 0, y + h - 4 + press);
    // The held gradient is also darker, 0.85 to 0.5 of the face colour against 1.3 to 0.8 at rest.
    const Rgb top = scaledColour(face, k == 1 ? 0.85 : 1.3), bottom = scaledColour(face, k == 1 ? 0.5 : 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(cr, x + 3, y + 2 + press, w - 6, h - 7, std::min(16.0, h / 3));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {1, 0.85, 0.45});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    caption(cr, word, x + w / 2, y + h / 2 - 1 + press, size, {1, 0.98, 0.9}, vertical);
}

// A ring of sparks widening and fading over n frames.
void burst(cairo_t* cr, int k, int n, double cx, double cy, double r, Rgb c) {
    // Counting from k + 1 makes the first frame visible and the last one full width. With 8 frames
    // t runs from 0.125 to 1, and the glow's radius from about 0.43 r to r.
    const double t = (k + 1.0) / n;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r * (0.35 + 0.65 * t));
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.05);
    cairo_pattern_add_color_stop_rgba(g, 0.7, c.r, c.g, c.b, 0.55 * (1 - t * 0.6));
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int s = 0; s < 8; ++s) {
        // Eight sparks stand 45 degrees apart and the ring turns as it widens, by 60 degrees at t
        // = 1. They end at 0.85 r, which leaves room for their own size.
        const double a = s * M_PI / 4 + t * M_PI / 3;
        const double d = r * (0.25 + 0.6 * t);
        sparkle(cr, cx + d * std::sin(a), cy - d * std::cos(a), 9 + 5 * (1 - t), 1 - t * 0.7);
    }
}

// A round socket whose rim shows the quality of its gem.
void socket(cairo_t* cr, int quality, double cx, double cy, double r) {
    // Indexed by quality without a check, so it must be 0 to 5. Entry 0, the grey, is also what
    // drawMarker uses for a gem slot.
    static const Rgb kQuality[] = {{0.45, 0.45, 0.45}, {0.9, 0.9, 0.9}, {0.3, 0.85, 0.3},
                                   {0.3, 0.55, 0.95}, {0.7, 0.35, 0.9}, {0.98, 0.6, 0.15}};
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.25, 0.25, 0.32, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.05, 0.08, 1);
    cairo_arc(cr, cx, cy, r - 4, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The fill consumed the circle, so it is built again for the rim.
    cairo_arc(cr, cx, cy, r - 4, 0, 2 * M_PI);
    colour(cr, kQuality[quality]);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 9, 0, 2 * M_PI);
    colour(cr, kGold, 0.45);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A shut lock about s x 0.8 high. y grows downwards, so the arc from pi to 2 pi is the upper half;
// its ends meet the body's top edge, and the body is painted after it to cover them.
void padlock(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.24, M_PI, 2 * M_PI);
    colour(cr, {0.82, 0.82, 0.88});
    cairo_set_line_width(cr, s * 0.11);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.36, cy - s * 0.12, s * 0.72, s * 0.52, s * 0.08);
    colour(cr, {0.85, 0.62, 0.2});
    cairo_fill_preserve(cr);
    colour(cr, {0.35, 0.22, 0.05});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + s * 0.1, s * 0.07, 0, 2 * M_PI);
    colour(cr, {0.2, 0.12, 0.02});
    cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    colour(cr, {0.93, 0.7, 0.25});
    cairo_fill_preserve(cr);
    colour(cr, {0.5, 0.3, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The square hole is painted dark, not cut out, so the coin stays opaque there.
    cairo_rectangle(cr, cx - r * 0.3, cy - r * 0.3, r * 0.6, r * 0.6);
    colour(cr, {0.45, 0.28, 0.06});
    cairo_fill(cr);
}

}  // namespace growthart

const std::vector<std::string>& growthUINames() {
    // addUIFrames is given no name, so position alone ties a name to its animation: this order
    // must match the order of the calls in addGrowthUI. Add, move or remove an entry in both
    // places.
    static const std::vector<std::string> names = {
        "ui.growth.panel",  "ui.growth.tab.talisman", "ui.growth.tab.gem",   "ui.growth.tab.material",
        "ui.growth.strengthen", "ui.growth.inlay",    "ui.growth.refine",    "ui.growth.resolve",
        "ui.growth.compose", "ui.growth.sort",        "ui.growth.help",      "ui.growth.halo",
        "ui.growth.swirl",  "ui.growth.charm",        "ui.growth.socket",    "ui.growth.lock",
        "ui.growth.row",    "ui.growth.row.marker",   "ui.growth.row.flash", "ui.growth.coin",
        "ui.growth.arrow"};
    return names;
}

void addGrowthUI(datafmt::AniArchiveSpec& a) {
    addUIFrames(a, 1200, 660, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { growthart::panel(cr, x, y, 1200, 660); });
    // These have one action of two frames, and the frame number is the lit tab: 0 the upper, 1 the
    // lower. The words follow the names' order: talisman, gem, material.
    for (const char* second : {"符咒", "宝石", "材料"})
        addUIFrames(a, 56, 220, 2, {{0, 1}}, 4, [second](cairo_t* cr, int k, double x, double y) {
            growthart::tabs(cr, k, x, y, 56, 220, "装备", second);
        });
    struct Action {
        const char* word;
        Rgb face;
    };
    // In the names' order, strengthen to compose. Action 0 has the rest and held frames, action 1
    // the held one alone.
    for (const Action& b : {Action{"强化", {0.75, 0.4, 0.12}}, Action{"镶嵌", {0.2, 0.45, 0.7}},
                            Action{"洗炼", {0.5, 0.28, 0.65}}, Action{"分解", {0.62, 0.22, 0.2}},
                            Action{"合成", {0.25, 0.55, 0.3}}})
        addUIFrames(a, 200, 72, 2, {{0, 1}, {1}}, 4, [b](cairo_t* cr, int k, double x, double y) {
            growthart::button(cr, k, x, y, 200, 72, b.face, b.word, 30);
        });
    addUIFrames(a, 56, 80, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        growthart::button(cr, k, x, y, 56, 80, {0.35, 0.4, 0.5}, "整理", 20, true);
    });
    addUIFrames(a, 72, 72, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        growthart::button(cr, k, x, y, 72, 72, {0.35, 0.4, 0.5}, "?", 36);
    });
    // The halo behind a chosen piece: slow turning rays.
    addUIFrames(a, 156, 156, 8, {{0, 1, 2, 3, 4, 5, 6, 7}}, 4, [](cairo_t* cr, int k, double x, double y) {
        const double cx = x + 78, cy = y + 78;
        for (int ray = 0; ray < 12; ++ray) {
            // Rays are 30 degrees apart and turn 3.75 degrees a frame, so eight frames move them
            // exactly one ray on and the loop closes without a jump.
            const double a0 = ray * M_PI / 6 + k * M_PI / 48;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, 74, a0, a0 + M_PI / 14);
            cairo_close_path(cr);
        }
        // All twelve rays form one path and share this gradient, which is almost clear where they
        // end at 74, so their outer edge is soft.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 76);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.4, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.7, 0.2, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    // The step effects: a gold burst for materials, a violet one for a
    // talisman; each plays one cycle.
    for (const Rgb& c : {Rgb{1, 0.78, 0.3}, Rgb{0.75, 0.45, 1}})
        addUIFrames(a, 176, 176, 8, {{0, 1, 2, 3, 4, 5, 6, 7}}, 2, [c](cairo_t* cr, int k, double x, double y) {
            // The 8 must equal the frame count above, or the burst would stop short or overrun its
            // radius. Radius 86 leaves 2 units to the edge of a 176 cell.
            growthart::burst(cr, k, 8, x + 88, y + 88, 86, c);
        });
    addUIFrames(a, 80, 80, 6, {{0, 1, 2, 3, 4, 5}}, 4, [](cairo_t* cr, int k, double x, double y) {
        // The frames are the six qualities, not steps in time: frame k is a socket with rim colour
        // k.
        growthart::socket(cr, k, x + 40, y + 40, 40);
    });
    addUIFrames(a, 40, 40, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { growthart::padlock(cr, x + 20, y + 22, 36); });
    addUIFrames(a, 440, 48, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 436, 44, 10);
        colour(cr, {0.12, 0.12, 0.2}, 0.9);
        cairo_fill_preserve(cr);
        colour(cr, growthart::kGold, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    addUIFrames(a, 456, 60, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        // Only an outline, so a row under it stays visible. Centred on a 440 x 48 row it reaches 8
        // past the sides and 6 past the top and bottom, and its stroke stays clear of the row.
        roundedRect(cr, x + 3, y + 3, 450, 54, 12);
        colour(cr, {1, 0.85, 0.35});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    addUIFrames(a, 440, 48, 6, {{0, 1, 2, 3, 4, 5}}, 2, [](cairo_t* cr, int k, double x, double y) {
        // The band's centre moves by a sixth of the width each frame, from about 37 to 403, and
        // fades out 80 to either side.
        const double sweep = x + 440.0 * (k + 0.5) / 6;
        cairo_pattern_t* g = cairo_pattern_create_linear(sweep - 80, 0, sweep + 80, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.85, 0.95, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        // The same outline as the row's, so the light does not spill over its rounded corners.
        roundedRect(cr, x + 2, y + 2, 436, 44, 10);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    addUIFrames(a, 36, 36, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { growthart::coin(cr, x + 18, y + 18, 15); });
    addUIFrames(a, 80, 48, 6, {{0, 1, 2, 3, 4, 5}}, 3, [](cairo_t* cr, int k, double x, double y) {
        for (int c = 0; c < 3; ++c) {
            // Three chevrons 22 apart move a sixth of that each frame, so six frames cover one
            // spacing and the positions run on into the next cycle. Opacity rises to the right,
            // 0.35, 0.55, 0.75.
            const double cx = x + 14 + c * 22 + k * 22.0 / 6;
            const double alpha = 0.35 + 0.2 * c;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 8, y + 10);
            cairo_line_to(cr, cx + 6, y + 24);
            cairo_line_to(cr, cx - 8, y + 38);
            colour(cr, {1, 0.85, 0.35}, alpha);
            cairo_set_line_width(cr, 6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    });
}

MarkerPicture markerPictureOf(int action) {
    // The numbers are actions of the markers animation. Grade 0 comes last, at 12, not before
    // grade 1 at 7. Other actions give kNoPicture, which callers must test for, as drawMarker
    // would draw a star for it.
    switch (action) {
        case 7: return kStarGrade1;
        case 8: return kStarGrade2;
        case 9: return kStarGrade3;
        case 10: return kStarEmpty;
        case 11: return kGemSlot;
        case 12: return kStarGrade0;
        default: return kNoPicture;
    }
}

void drawMarker(cairo_t* cr, int k, double cx, double cy) {
    // The 2 units taken off leave room for the stars' strokes. The socket gets them back because
    // it insets its own rim.
    const double r = kMarkerSize / 2.0 - 2;
    if (k == kGemSlot) {
        growthart::socket(cr, 0, cx, cy, r + 2);
        return;
    }
    if (k == kStarEmpty) {
        growthart::starPath(cr, cx, cy, r);
        colour(cr, {0.1, 0.1, 0.14}, 0.85);
        cairo_fill_preserve(cr);
        colour(cr, {0.55, 0.52, 0.45});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    // The grades, best first: gold, violet, blue, silver.
    static const Rgb kFaces[] = {{1.0, 0.8, 0.2}, {0.78, 0.45, 1.0}, {0.35, 0.65, 1.0}, {0.86, 0.88, 0.92}};
    // Whatever is not grade 0, 1 or 2 falls to the last entry, silver, so the index stays within
    // kFaces.
    const int grade = k == kStarGrade0 ? 0 : k == kStarGrade1 ? 1 : k == kStarGrade2 ? 2 : 3;
    const Rgb face = kFaces[grade];
    growthart::starPath(cr, cx, cy, r);
    // The bright centre sits up and left of the middle, as if lit from there. Channels raised
    // above 1 by the 1.3, as gold's red is, count as 1 in cairo.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, 1, cx, cy, r);
    const Rgb bright = scaledColour(face, 1.3);
    cairo_pattern_add_color_stop_rgb(g, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(g, 1, face.r * 0.7, face.g * 0.7, face.b * 0.7);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(face, 0.45));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
}

}  // namespace tw::demoart
