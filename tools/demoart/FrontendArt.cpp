// The front end's pieces: the save slots' plate, empty-slot mark, portraits
// (plain and chosen), lock and unlock effect; the panel of the options, about
// and help boxes, the options' switch and tick, the help's highlight.
#include "tools/demoart/FrontendArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"

namespace tw::demoart {

namespace {

// A padlock centred on (cx, cy), its shackle open or shut.
void padlock(cairo_t* cr, double cx, double cy, double s, bool open, Rgb body) {
    cairo_set_line_width(cr, s * 0.12);
    colour(cr, {0.8, 0.8, 0.85});
    const double lift = open ? s * 0.25 : 0;
    cairo_arc(cr, cx, cy - s * 0.1 - lift, s * 0.28, M_PI, open ? 1.8 * M_PI : 2 * M_PI);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.62, s * 0.08);
    colour(cr, body);
    cairo_fill_preserve(cr);
    colour(cr, {0.3, 0.2, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + s * 0.14, s * 0.08, 0, 2 * M_PI);
    colour(cr, {0.2, 0.12, 0.02});
    cairo_fill(cr);
}

}  // namespace

const std::vector<std::string>& frontendUINames() {
    static const std::vector<std::string> names = {"ui.slot",  "ui.slot.mark", "ui.portrait", "ui.lock", "ui.unlock",
                                                   "ui.panel", "ui.toggle",    "ui.tick",     "ui.entry"};
    return names;
}

void addFrontendUI(datafmt::AniArchiveSpec& a) {
    // "ui.slot": a slot's plate, frame 0 at rest, 1 pressed.
    addUIFrames(a, 360, 420, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 352, 412, 22);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 420);
        const double dim = k == 1 ? 0.75 : 1.0;
        cairo_pattern_add_color_stop_rgba(g, 0, 0.2 * dim, 0.24 * dim, 0.36 * dim, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.08 * dim, 0.1 * dim, 0.18 * dim, 0.92);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        colour(cr, {0.75, 0.62, 0.3});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, x + 16, y + 16, 328, 388, 14);
        colour(cr, {0.95, 0.85, 0.5}, 0.35);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // "ui.slot.mark": an empty slot's plus, pulsing.
    addUIFrames(a, 96, 96, 4, {{0, 1, 2, 3}}, 3, [](cairo_t* cr, int k, double x, double y) {
        const double s = 30 + 6 * std::sin(k * M_PI / 2);
        const double cx = x + 48, cy = y + 48;
        cairo_arc(cr, cx, cy, 40, 0, 2 * M_PI);
        colour(cr, {1, 1, 1}, 0.12 + 0.04 * k);
        cairo_fill(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 10);
        colour(cr, {0.95, 0.85, 0.45});
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx + s, cy);
        cairo_move_to(cr, cx, cy - s);
        cairo_line_to(cr, cx, cy + s);
        cairo_stroke(cr);
    });
    // "ui.portrait": action role x 2 the hero's portrait, role x 2 + 1 the
    // same chosen (a gold frame); each with its pressed frame after it.
    addUIFrames(a, 120, 120, 12, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}, 4,
                [](cairo_t* cr, int k, double x, double y) {
                    static const Rgb kCloth[] = {{0.2, 0.35, 0.75}, {0.45, 0.2, 0.6}, {0.25, 0.6, 0.3}};  // as the figures
                    const int role = k / 4, chosen = (k / 2) % 2, pressed = k % 2;
                    const double dim = pressed ? 0.75 : 1.0;
                    roundedRect(cr, x + 6, y + 6, 108, 108, 16);
                    colour(cr, {0.12 * dim, 0.14 * dim, 0.2 * dim});
                    cairo_fill_preserve(cr);
                    colour(cr, chosen ? Rgb{1.0, 0.82, 0.2} : Rgb{0.45, 0.45, 0.5});
                    cairo_set_line_width(cr, chosen ? 8 : 3);
                    cairo_stroke(cr);
                    const Rgb cloth = kCloth[role];
                    cairo_arc(cr, x + 60, y + 112, 40, M_PI, 2 * M_PI);  // shoulders
                    colour(cr, {cloth.r * dim, cloth.g * dim, cloth.b * dim});
                    cairo_fill(cr);
                    cairo_arc(cr, x + 60, y + 50, 22, 0, 2 * M_PI);  // head
                    colour(cr, {0.95 * dim, 0.8 * dim, 0.65 * dim});
                    cairo_fill(cr);
                });
    // "ui.lock": a locked slot's buy button, frame 0 at rest, 1 pressed.
    addUIFrames(a, 120, 120, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        cairo_arc(cr, x + 60, y + 60, 54, 0, 2 * M_PI);
        colour(cr, k == 1 ? Rgb{0.1, 0.1, 0.12} : Rgb{0.18, 0.18, 0.22}, 0.9);
        cairo_fill_preserve(cr);
        colour(cr, {0.75, 0.62, 0.3});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        padlock(cr, x + 60, y + 58 + k, 70, false, {0.95, 0.75, 0.25});
    });
    // "ui.unlock": a golden ring spreading from an opening lock, played
    // once; its last frame (the open lock, faint) is held.
    addUIFrames(a, 200, 200, 8, {{0, 1, 2, 3, 4, 5, 6, 7}}, 3, [](cairo_t* cr, int k, double x, double y) {
        const double t = k / 7.0;
        cairo_arc(cr, x + 100, y + 100, 20 + 75 * t, 0, 2 * M_PI);
        colour(cr, {1.0, 0.85, 0.3}, 1.0 - t);
        cairo_set_line_width(cr, 14 * (1.0 - t) + 2);
        cairo_stroke(cr);
        padlock(cr, x + 100, y + 100, 70, k >= 3, {0.95, 0.75, 0.25});
        if (k == 7) {
            cairo_rectangle(cr, x, y, 200, 200);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            colour(cr, {0, 0, 0}, 0.6);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    });
    // "ui.panel": the options, about and help boxes' panel, opaque: the
    // menu's buttons and the box under it must not show through.
    addUIFrames(a, 720, 480, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 712, 472, 24);
        colour(cr, {0.1, 0.11, 0.16});
        cairo_fill_preserve(cr);
        colour(cr, {0.75, 0.62, 0.3});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, x + 18, y + 18, 684, 444, 14);
        colour(cr, {0.95, 0.85, 0.5}, 0.3);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // "ui.toggle": an option's switch, frame 0 at rest, 1 pressed.
    addUIFrames(a, 96, 48, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 4, y + 4 + k, 88, 40 - k, 20);
        colour(cr, k == 1 ? Rgb{0.2, 0.22, 0.28} : Rgb{0.28, 0.3, 0.38});
        cairo_fill_preserve(cr);
        colour(cr, {0.6, 0.62, 0.7});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // "ui.tick": an option's on mark, a green tick.
    addUIFrames(a, 48, 48, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, x + 10, y + 25);
        cairo_line_to(cr, x + 20, y + 36);
        cairo_line_to(cr, x + 38, y + 12);
        colour(cr, {0.4, 1, 0.45});
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    });
    // "ui.entry": the chosen help entry's highlight.
    addUIFrames(a, 240, 52, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 236, 48, 12);
        colour(cr, {0.85, 0.62, 0.18}, 0.55);
        cairo_fill_preserve(cr);
        colour(cr, {1, 0.85, 0.4});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

}  // namespace tw::demoart
