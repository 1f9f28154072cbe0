// The front end's pieces: the save slots' plate, empty-slot mark, used-slot
// cards with their portraits (plain and chosen), lock and unlock effect;
// the panel of the options, about and help boxes, the options' switch and
// tick, the help's highlight.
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

// A slot's card, 360 x 420: the plate of an empty slot and the frame of a
// used one, chosen with a gold rim.
constexpr int kCardW = 360, kCardH = 420;
void slotCard(cairo_t* cr, double x, double y, bool pressed, bool chosen) {
    roundedRect(cr, x + 4, y + 4, kCardW - 8, kCardH - 8, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + kCardH);
    const double dim = pressed ? 0.75 : 1.0;
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2 * dim, 0.24 * dim, 0.36 * dim, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.08 * dim, 0.1 * dim, 0.18 * dim, 0.92);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, chosen ? Rgb{1.0, 0.82, 0.2} : Rgb{0.75, 0.62, 0.3});
    cairo_set_line_width(cr, chosen ? 8 : 5);
    cairo_stroke(cr);
    roundedRect(cr, x + 16, y + 16, kCardW - 32, kCardH - 32, 14);
    colour(cr, {0.95, 0.85, 0.5}, chosen ? 0.6 : 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A hero's portrait, 120 x 120, at its place in a used slot's card.
constexpr int kPortrait = 120;
constexpr float kPortraitX = 120, kPortraitY = 20;
void portrait(cairo_t* cr, double x, double y, int role) {
    static const Rgb kCloth[] = {{0.2, 0.35, 0.75}, {0.45, 0.2, 0.6}, {0.25, 0.6, 0.3}};  // as the figures
    roundedRect(cr, x + 6, y + 6, 108, 108, 16);
    colour(cr, {0.12, 0.14, 0.2});
    cairo_fill_preserve(cr);
    colour(cr, {0.45, 0.45, 0.5});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, x + 60, y + 112, 40, M_PI, 2 * M_PI);  // shoulders
    colour(cr, kCloth[role]);
    cairo_fill(cr);
    cairo_arc(cr, x + 60, y + 50, 22, 0, 2 * M_PI);  // head
    colour(cr, {0.95, 0.8, 0.65});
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
    addUIFrames(a, kCardW, kCardH, 2, {{0, 1}, {1}}, 4,
                [](cairo_t* cr, int k, double x, double y) { slotCard(cr, x, y, k == 1, false); });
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
    // "ui.portrait": a used slot's card, as large as the slot's plate, the
    // hero's portrait at its top: action role x 2 the card, role x 2 + 1 the
    // same chosen (a gold rim); each with its pressed frame after it. Role 3
    // is the card without a portrait (a slot whose hero cannot be shown).
    {
        std::vector<UIPiece> pieces = {
            {kCardW, kCardH, [](cairo_t* cr, double x, double y) { slotCard(cr, x, y, false, false); }},
            {kCardW, kCardH, [](cairo_t* cr, double x, double y) { slotCard(cr, x, y, false, true); }}};
        for (int role = 0; role < 3; ++role)
            pieces.push_back(
                {kPortrait, kPortrait, [role](cairo_t* cr, double x, double y) { portrait(cr, x, y, role); }});
        std::vector<std::vector<std::vector<UIPieceShown>>> actions;
        for (int role = 0; role < 4; ++role)
            for (int chosen = 0; chosen < 2; ++chosen) {
                std::vector<std::vector<UIPieceShown>> frames;
                for (int pressed = 0; pressed < 2; ++pressed) {
                    const uint8_t tint = pressed ? 75 : 100;
                    std::vector<UIPieceShown> frame = {{chosen, 0, 0, tint}};
                    if (role < 3) frame.push_back({2 + role, kPortraitX, kPortraitY, tint});
                    frames.push_back(frame);
                }
                actions.push_back(frames);
            }
        addUIComposed(a, kCardW, kCardH, pieces, actions, 4);
    }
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
    // "ui.unlock": a golden ring spreading from a lock that opens and fades,
    // played once; its last frame, held, is empty: the slot then shows what
    // an open empty slot shows.
    addUIFrames(a, 200, 200, 8, {{0, 1, 2, 3, 4, 5, 6, 7}}, 3, [](cairo_t* cr, int k, double x, double y) {
        if (k == 7) return;
        const double t = k / 7.0;
        cairo_arc(cr, x + 100, y + 100, 20 + 75 * t, 0, 2 * M_PI);
        colour(cr, {1.0, 0.85, 0.3}, 1.0 - t);
        cairo_set_line_width(cr, 14 * (1.0 - t) + 2);
        cairo_stroke(cr);
        cairo_push_group(cr);
        padlock(cr, x + 100, y + 100, 70, k >= 3, {0.95, 0.75, 0.25});
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1.0 - t);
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
