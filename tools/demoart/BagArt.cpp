// The goods screens' pieces: the big panels of the bag, the storage and the
// unlimited package, their captioned buttons and the package switch, the
// worn-equipment slots' outlines, the MP mark, the glow under the hero and
// the lock row over a grid's locked row.
#include "tools/demoart/BagArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace {

constexpr const char* kBagFont = "WenQuanYi Micro Hei";

// Text centred on (cx, cy).
void bagCaption(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb ink) {
    cairo_new_path(cr);
    cairo_select_font_face(cr, kBagFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    colour(cr, ink);
    cairo_show_text(cr, text);
    cairo_new_path(cr);
}

// A screen's panel: dark slate under a gilt rim and a thin inner line.
void bagPanel(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 24);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.17, 0.23, 0.97);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.09, 0.13, 0.97);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.78, 0.62, 0.3});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, x + 14, y + 14, w - 28, h - 28, 16);
    colour(cr, {0.95, 0.82, 0.5}, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A captioned plate, darker and lower while held.
void bagPlate(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool pressed, const char* text) {
    const double sink = pressed ? 3 : 0;
    roundedRect(cr, x + 3, y + 5, w - 6, h - 8, 12);
    colour(cr, {0, 0, 0}, 0.45);
    cairo_fill(cr);
    const Rgb top = scaledColour(face, pressed ? 0.8 : 1.25), bottom = scaledColour(face, pressed ? 0.5 : 0.75);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + sink, 0, y + h - 6 + sink);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(cr, x + 3, y + 2 + sink, w - 6, h - 8, 12);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(face, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    bagCaption(cr, text, x + w / 2, y + h / 2 - 1 + sink, h * 0.42, {1, 1, 1});
}

// The outline of what a worn-equipment slot takes, centred on (cx, cy).
void bagSlotGlyph(cairo_t* cr, int slot, double cx, double cy) {
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    colour(cr, {0.75, 0.72, 0.62}, 0.55);
    switch (slot) {
        case 0:  // a sword
            cairo_move_to(cr, cx - 18, cy + 18);
            cairo_line_to(cr, cx + 16, cy - 16);
            cairo_move_to(cr, cx - 16, cy + 4);
            cairo_line_to(cr, cx - 4, cy + 16);
            break;
        case 1:  // a helm
            cairo_arc(cr, cx, cy + 4, 18, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + 18, cy + 14);
            cairo_line_to(cr, cx - 18, cy + 14);
            cairo_close_path(cr);
            break;
        case 2:  // a coat
            cairo_move_to(cr, cx - 10, cy - 18);
            cairo_line_to(cr, cx - 22, cy - 8);
            cairo_line_to(cr, cx - 16, cy + 2);
            cairo_line_to(cr, cx - 12, cy + 18);
            cairo_line_to(cr, cx + 12, cy + 18);
            cairo_line_to(cr, cx + 16, cy + 2);
            cairo_line_to(cr, cx + 22, cy - 8);
            cairo_line_to(cr, cx + 10, cy - 18);
            cairo_close_path(cr);
            break;
        case 3:  // a boot
            cairo_move_to(cr, cx - 8, cy - 20);
            cairo_line_to(cr, cx - 8, cy + 14);
            cairo_line_to(cr, cx + 18, cy + 14);
            cairo_line_to(cr, cx + 18, cy + 4);
            cairo_line_to(cr, cx + 6, cy);
            cairo_line_to(cr, cx + 6, cy - 20);
            cairo_close_path(cr);
            break;
        case 4:  // a pendant on its cord
            cairo_move_to(cr, cx - 14, cy - 20);
            cairo_line_to(cr, cx, cy - 4);
            cairo_line_to(cr, cx + 14, cy - 20);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy + 8, 11, 0, 2 * M_PI);
            break;
        case 5:  // a staff with its knob
            cairo_move_to(cr, cx - 18, cy + 20);
            cairo_line_to(cr, cx + 9, cy - 9);
            cairo_stroke(cr);
            cairo_arc(cr, cx + 13, cy - 13, 7, 0, 2 * M_PI);
            break;
        default:  // a strung bow
            cairo_arc(cr, cx - 12, cy, 24, -M_PI / 2.6, M_PI / 2.6);
            cairo_stroke(cr);
            cairo_move_to(cr, cx - 12 + 24 * std::cos(M_PI / 2.6), cy - 24 * std::sin(M_PI / 2.6));
            cairo_line_to(cr, cx - 12 + 24 * std::cos(M_PI / 2.6), cy + 24 * std::sin(M_PI / 2.6));
            break;
    }
    cairo_stroke(cr);
}

// A padlock centred on (cx, cy).
void bagPadlock(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.13);
    colour(cr, {0.8, 0.8, 0.85});
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.28, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.62, s * 0.08);
    colour(cr, {0.85, 0.65, 0.2});
    cairo_fill_preserve(cr);
    colour(cr, {0.3, 0.2, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + s * 0.14, s * 0.08, 0, 2 * M_PI);
    colour(cr, {0.2, 0.12, 0.02});
    cairo_fill(cr);
}

struct BagButton {
    const char* text;
    Rgb face;
};
// Sort, the experience pack, resolve all, sell all.
const BagButton kBagButtons[] = {{"整理", {0.25, 0.42, 0.7}},
                                  {"经验丹", {0.25, 0.6, 0.3}},
                                  {"一键分解", {0.7, 0.42, 0.2}},
                                  {"一键出售", {0.8, 0.62, 0.15}}};

}  // namespace

const std::vector<std::string>& bagUINames() {
    static const std::vector<std::string> names = {"ui.panel.bag", "ui.panel.package", "ui.bag.button",
                                                   "ui.bag.tabs",  "ui.bag.slot",      "ui.bag.mp",
                                                   "ui.bag.halo",  "ui.lock.row",      "ui.bag.worn"};
    return names;
}

void addBagUI(datafmt::AniArchiveSpec& a) {
    // "ui.panel.bag": the bag's and the storage's panel.
    addUIFrames(a, 1120, 640, 1, {{0}}, 4,
                [](cairo_t* cr, int, double x, double y) { bagPanel(cr, x, y, 1120, 640); });
    // "ui.panel.package": the unlimited package's.
    addUIFrames(a, 800, 600, 1, {{0}}, 4,
                [](cairo_t* cr, int, double x, double y) { bagPanel(cr, x, y, 800, 600); });
    // "ui.bag.button": action k is button k of kBagButtons, frame 0 at rest, 1
    // held.
    std::vector<std::vector<int>> pairs;
    for (int k = 0; k < 4; ++k) pairs.push_back({2 * k, 2 * k + 1});
    addUIFrames(a, 140, 56, 8, pairs, 4, [](cairo_t* cr, int k, double x, double y) {
        const BagButton& b = kBagButtons[k / 2];
        bagPlate(cr, x, y, 140, 56, b.face, k % 2 == 1, b.text);
    });
    // "ui.bag.tabs": the package switch, two halves; frame k lights half k
    // (0 equipment, 1 items).
    addUIFrames(a, 300, 56, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        const char* names[] = {"装备", "道具"};
        for (int half = 0; half < 2; ++half) {
            const bool lit = half == k;
            const double hx = x + 150 * half;
            roundedRect(cr, hx + 4, y + 4, 142, 48, 12);
            colour(cr, lit ? Rgb{0.85, 0.62, 0.2} : Rgb{0.22, 0.24, 0.3});
            cairo_fill_preserve(cr);
            colour(cr, lit ? Rgb{0.45, 0.3, 0.05} : Rgb{0.45, 0.47, 0.55});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            bagCaption(cr, names[half], hx + 75, y + 28, 24, lit ? Rgb{1, 1, 1} : Rgb{0.7, 0.72, 0.78});
        }
    });
    // "ui.bag.slot": an empty worn-equipment slot, action k for slot k
    // (weapon, helm, armour, boots, ornament); actions 5 to 7 the weapon
    // slot of role 0 to 2 (sword, staff, bow).
    addUIFrames(a, 96, 96, 8, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}, 4, [](cairo_t* cr, int k, double x, double y) {
        static const int kGlyphs[] = {0, 1, 2, 3, 4, 0, 5, 6};
        roundedRect(cr, x + 4, y + 4, 88, 88, 12);
        colour(cr, {0.05, 0.06, 0.09}, 0.7);
        cairo_fill_preserve(cr);
        const double dash[] = {8, 6};
        cairo_set_dash(cr, dash, 2, 0);
        colour(cr, {0.6, 0.55, 0.45}, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        bagSlotGlyph(cr, kGlyphs[k], x + 48, y + 48);
    });
    // "ui.bag.mp": the mark before the MP value, a blue drop.
    addUIFrames(a, 36, 36, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_move_to(cr, x + 18, y + 3);
        cairo_curve_to(cr, x + 26, y + 14, x + 31, y + 19, x + 31, y + 23);
        cairo_arc(cr, x + 18, y + 23, 13, 0, M_PI);
        cairo_curve_to(cr, x + 5, y + 19, x + 10, y + 14, x + 18, y + 3);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 36);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.7, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.3, 0.85);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    // "ui.bag.halo": the light the hero stands in, breathing.
    addUIFrames(a, 220, 260, 4, {{0, 1, 2, 3}}, 5, [](cairo_t* cr, int k, double x, double y) {
        const double glow = 0.55 + 0.15 * std::sin(k * M_PI / 2);
        cairo_pattern_t* column = cairo_pattern_create_linear(x, 0, x + 220, 0);
        cairo_pattern_add_color_stop_rgba(column, 0, 1, 0.85, 0.45, 0);
        cairo_pattern_add_color_stop_rgba(column, 0.5, 1, 0.9, 0.6, 0.22 * glow);
        cairo_pattern_add_color_stop_rgba(column, 1, 1, 0.85, 0.45, 0);
        cairo_rectangle(cr, x + 30, y, 160, 230);
        cairo_set_source(cr, column);
        cairo_fill(cr);
        cairo_pattern_destroy(column);
        cairo_save(cr);
        cairo_translate(cr, x + 110, y + 226);
        cairo_scale(cr, 100, 26);
        cairo_pattern_t* floor = cairo_pattern_create_radial(0, 0, 0.05, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(floor, 0, 1, 0.9, 0.55, 0.8 * glow);
        cairo_pattern_add_color_stop_rgba(floor, 1, 1, 0.75, 0.3, 0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_set_source(cr, floor);
        cairo_fill(cr);
        cairo_pattern_destroy(floor);
        cairo_restore(cr);
    });
    // "ui.lock.row": a locked row of a grid, a padlock on a dark bar; frame
    // 1 held.
    addUIFrames(a, 426, 96, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 2, y + 4, 422, 88, 14);
        colour(cr, k == 1 ? Rgb{0.1, 0.08, 0.06} : Rgb{0.16, 0.13, 0.1}, 0.92);
        cairo_fill_preserve(cr);
        colour(cr, {0.7, 0.55, 0.25}, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        bagPadlock(cr, x + 56, y + 44, 52);
    });
    // "ui.bag.worn": the mark on a piece the hero wears, a tick on a gold
    // disc.
    addUIFrames(a, 24, 24, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_arc(cr, x + 12, y + 12, 11, 0, 2 * M_PI);
        colour(cr, {0.9, 0.68, 0.15});
        cairo_fill_preserve(cr);
        colour(cr, {0.45, 0.3, 0.05});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, x + 6.5, y + 12.5);
        cairo_line_to(cr, x + 10.5, y + 16.5);
        cairo_line_to(cr, x + 17.5, y + 8);
        colour(cr, {1, 1, 1});
        cairo_stroke(cr);
    });
}

}  // namespace tw::demoart
