// The store's and the offers' pieces: the panels of the store, the gift-pack
// pop-up, the offers, the relic and first-purchase screens; the store's
// tabs, cards and buy buttons; the pack pictures and corner badges; the
// offers' ribbon, sparkle, glows and the light behind a figure; the
// power-up screen's medallions; the god-fight cards and gods; the relic
// pictures; the outfit's rows.
#include "tools/demoart/StoreArt.h"

#include <cmath>
#include <string>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

// Unity builds share one scope among the art files: the pieces here keep
// to their own.
namespace storeart {

namespace {

constexpr const char* kCJKFont = "WenQuanYi Micro Hei";

void vertical(cairo_t* cr, double top, double bottom, Rgb light, Rgb dark, double alpha = 1.0) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// Text centred on (cx, cy), with a dark rim.
void caption(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb face) {
    cairo_new_path(cr);
    cairo_select_font_face(cr, kCJKFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    colour(cr, {0.12, 0.06, 0.02}, 0.9);
    cairo_set_line_width(cr, std::max(2.0, size / 8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    colour(cr, face);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4 - M_PI / 2, d = k % 2 ? r * 0.2 : r;
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        k ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    colour(cr, {1, 0.97, 0.8}, alpha);
    cairo_fill(cr);
}

// A framed panel: a dark lacquer field, a gold rim with corner studs and,
// with a band, a lighter title band along its top.
void panel(cairo_t* cr, double x, double y, double w, double h, Rgb field, double band) {
    roundedRect(cr, x + 4, y + 6, w - 8, h - 8, 20);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    roundedRect(cr, x + 2, y + 2, w - 4, h - 6, 20);
    vertical(cr, y, y + h, scaledColour(field, 1.35), scaledColour(field, 0.7), 0.96);
    strokePath(cr, {0.88, 0.7, 0.3}, 5);
    roundedRect(cr, x + 12, y + 12, w - 24, h - 26, 12);
    strokePath(cr, {0.98, 0.88, 0.55}, 1.5, 0.5);
    if (band > 0) {
        roundedRect(cr, x + 14, y + 14, w - 28, band, 10);
        vertical(cr, y + 14, y + 14 + band, scaledColour(field, 2.0), scaledColour(field, 1.2), 0.8);
        strokePath(cr, {0.95, 0.8, 0.4}, 1.5, 0.6);
    }
    for (double sx : {x + 14.0, x + w - 14.0})
        for (double sy : {y + 14.0, y + h - 18.0}) {
            cairo_arc(cr, sx, sy, 7, 0, 2 * M_PI);
            vertical(cr, sy - 7, sy + 7, {1, 0.92, 0.6}, {0.7, 0.5, 0.15});
            strokePath(cr, {0.35, 0.22, 0.05}, 1.2);
        }
}

// A raised card: lighter than a panel, a thin gold rim.
void card(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool held) {
    const double dim = held ? 0.8 : 1.0;
    roundedRect(cr, x + 3, y + 5, w - 6, h - 7, 14);
    colour(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    roundedRect(cr, x + 2, y + 2, w - 4, h - 6, 14);
    vertical(cr, y, y + h, scaledColour(face, 1.3 * dim), scaledColour(face, 0.75 * dim), 0.95);
    strokePath(cr, scaledColour({0.9, 0.74, 0.38}, dim), 3);
    roundedRect(cr, x + 9, y + 9, w - 18, h - 20, 9);
    strokePath(cr, {1, 0.95, 0.75}, 1, 0.35);
}

// A button plate with a caption: frame 0 at rest, 1 held (darker, lower).
void captionButton(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool held, const char* text,
                   double size) {
    const double sink = held ? 2 : 0;
    roundedRect(cr, x + 3, y + 5, w - 6, h - 7, h / 3);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    roundedRect(cr, x + 2, y + 2 + sink, w - 4, h - 6, h / 3);
    vertical(cr, y, y + h, scaledColour(face, held ? 0.85 : 1.3), scaledColour(face, held ? 0.5 : 0.75));
    strokePath(cr, scaledColour(face, 0.4), 2.5);
    cairo_move_to(cr, x + h / 3 + 4, y + 7 + sink);
    cairo_line_to(cr, x + w - h / 3 - 4, y + 7 + sink);
    strokePath(cr, {1, 1, 1}, 2, held ? 0.15 : 0.45);
    caption(cr, text, x + w / 2, y + h / 2 + sink - 1, size, {1, 0.97, 0.88});
}

// ---------------------------------------------------------------- pictures

// A gift box tied with a ribbon.
void giftBox(cairo_t* cr, double cx, double cy, double s, Rgb paper, Rgb ribbon) {
    roundedRect(cr, cx - s * 0.42, cy - s * 0.05, s * 0.84, s * 0.5, 6);
    vertical(cr, cy - s * 0.05, cy + s * 0.45, scaledColour(paper, 1.25), scaledColour(paper, 0.7));
    strokePath(cr, scaledColour(paper, 0.4), 2);
    roundedRect(cr, cx - s * 0.48, cy - s * 0.22, s * 0.96, s * 0.2, 5);
    vertical(cr, cy - s * 0.22, cy - s * 0.02, scaledColour(paper, 1.4), scaledColour(paper, 0.85));
    strokePath(cr, scaledColour(paper, 0.4), 2);
    cairo_rectangle(cr, cx - s * 0.07, cy - s * 0.22, s * 0.14, s * 0.67);
    colour(cr, ribbon);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - s * 0.22);
        cairo_curve_to(cr, cx + side * s * 0.1, cy - s * 0.5, cx + side * s * 0.38, cy - s * 0.42, cx + side * s * 0.05,
                       cy - s * 0.22);
        vertical(cr, cy - s * 0.5, cy - s * 0.2, scaledColour(ribbon, 1.3), scaledColour(ribbon, 0.8));
        strokePath(cr, scaledColour(ribbon, 0.5), 1.5);
    }
}

// A boat-shaped gold ingot.
void ingot(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.5, cy - s * 0.12);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.32, cx + s * 0.35, cy + s * 0.32, cx + s * 0.5, cy - s * 0.12);
    cairo_curve_to(cr, cx + s * 0.25, cy - s * 0.02, cx - s * 0.25, cy - s * 0.02, cx - s * 0.5, cy - s * 0.12);
    cairo_close_path(cr);
    vertical(cr, cy - s * 0.12, cy + s * 0.25, {1, 0.9, 0.45}, {0.75, 0.5, 0.1});
    strokePath(cr, {0.45, 0.28, 0.02}, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.2, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    vertical(cr, cy - s * 0.3, cy - s * 0.1, {1, 0.95, 0.6}, {0.85, 0.62, 0.15});
    strokePath(cr, {0.45, 0.28, 0.02}, 1.5);
}

// A jar of pills.
void pillJar(cairo_t* cr, double cx, double cy, double s) {
    roundedRect(cr, cx - s * 0.3, cy - s * 0.25, s * 0.6, s * 0.65, 10);
    vertical(cr, cy - s * 0.25, cy + s * 0.4, {0.55, 0.85, 0.6}, {0.15, 0.45, 0.25});
    strokePath(cr, {0.05, 0.2, 0.1}, 2);
    roundedRect(cr, cx - s * 0.22, cy - s * 0.38, s * 0.44, s * 0.14, 4);
    vertical(cr, cy - s * 0.38, cy - s * 0.24, {0.85, 0.45, 0.3}, {0.55, 0.2, 0.1});
    strokePath(cr, {0.3, 0.1, 0.05}, 1.5);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, cx - s * 0.14 + k * s * 0.14, cy + s * 0.1, s * 0.06, 0, 2 * M_PI);
        colour(cr, {0.95, 0.3, 0.25});
        cairo_fill(cr);
    }
}

// A chest with a gold band.
void chest(cairo_t* cr, double cx, double cy, double s, Rgb wood) {
    roundedRect(cr, cx - s * 0.45, cy - s * 0.1, s * 0.9, s * 0.5, 6);
    vertical(cr, cy - s * 0.1, cy + s * 0.4, scaledColour(wood, 1.2), scaledColour(wood, 0.6));
    strokePath(cr, scaledColour(wood, 0.35), 2);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.1);
    cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.42, cx + s * 0.4, cy - s * 0.42, cx + s * 0.45, cy - s * 0.1);
    cairo_close_path(cr);
    vertical(cr, cy - s * 0.4, cy - s * 0.1, scaledColour(wood, 1.4), scaledColour(wood, 0.8));
    strokePath(cr, scaledColour(wood, 0.35), 2);
    cairo_rectangle(cr, cx - s * 0.45, cy - s * 0.02, s * 0.9, s * 0.08);
    colour(cr, {0.95, 0.78, 0.25});
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.08, s * 0.12, s * 0.16);
    colour(cr, {1, 0.88, 0.4});
    cairo_fill(cr);
}

// A sword upright, its blade tinted.
void sword(cairo_t* cr, double cx, double cy, double s, Rgb blade) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.5);
    cairo_line_to(cr, cx + s * 0.07, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.07, cy + s * 0.2);
    cairo_line_to(cr, cx - s * 0.07, cy + s * 0.2);
    cairo_line_to(cr, cx - s * 0.07, cy - s * 0.38);
    cairo_close_path(cr);
    vertical(cr, cy - s * 0.5, cy + s * 0.2, scaledColour(blade, 1.4), scaledColour(blade, 0.7));
    strokePath(cr, scaledColour(blade, 0.3), 1.5);
    roundedRect(cr, cx - s * 0.22, cy + s * 0.2, s * 0.44, s * 0.07, 3);
    colour(cr, {0.95, 0.75, 0.25});
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.04, cy + s * 0.27, s * 0.08, s * 0.18);
    colour(cr, {0.4, 0.2, 0.1});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + s * 0.48, s * 0.05, 0, 2 * M_PI);
    colour(cr, {0.95, 0.75, 0.25});
    cairo_fill(cr);
}

// A glowing bead on a stand.
void bead(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    radialGlow(cr, cx, cy - s * 0.05, s * 0.5, c, 0.5);
    cairo_arc(cr, cx, cy - s * 0.05, s * 0.24, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - s * 0.08, cy - s * 0.13, 1, cx, cy - s * 0.05, s * 0.24);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.2, cy + s * 0.35);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.17);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.17);
    cairo_line_to(cr, cx + s * 0.2, cy + s * 0.35);
    cairo_close_path(cr);
    vertical(cr, cy + s * 0.17, cy + s * 0.35, {0.8, 0.6, 0.3}, {0.45, 0.3, 0.12});
    strokePath(cr, {0.25, 0.15, 0.05}, 1.2);
}

// A helmeted god's bust, its armour tinted.
void godBust(cairo_t* cr, double cx, double cy, double s, Rgb armour, bool horned) {
    radialGlow(cr, cx, cy, s * 0.5, scaledColour(armour, 1.3), 0.45);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.42, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.1, cx - s * 0.2, cy + s * 0.05, cx, cy + s * 0.05);
    cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.05, cx + s * 0.4, cy + s * 0.1, cx + s * 0.42, cy + s * 0.45);
    cairo_close_path(cr);
    vertical(cr, cy, cy + s * 0.45, scaledColour(armour, 1.3), scaledColour(armour, 0.6));
    strokePath(cr, scaledColour(armour, 0.3), 2);
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.17, 0, 2 * M_PI);
    vertical(cr, cy - s * 0.3, cy + s * 0.05, {0.98, 0.82, 0.66}, {0.8, 0.6, 0.45});
    strokePath(cr, {0.35, 0.2, 0.1}, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.16, s * 0.2, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    vertical(cr, cy - s * 0.36, cy - s * 0.16, scaledColour(armour, 1.5), scaledColour(armour, 0.8));
    strokePath(cr, scaledColour(armour, 0.3), 1.5);
    if (horned) {
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * s * 0.17, cy - s * 0.24);
            cairo_curve_to(cr, cx + side * s * 0.32, cy - s * 0.3, cx + side * s * 0.34, cy - s * 0.44,
                           cx + side * s * 0.28, cy - s * 0.5);
            strokePath(cr, {0.95, 0.9, 0.75}, s * 0.05);
        }
    } else {
        cairo_move_to(cr, cx, cy - s * 0.36);
        cairo_line_to(cr, cx, cy - s * 0.5);
        strokePath(cr, {0.9, 0.25, 0.2}, s * 0.05);
    }
    for (int side : {-1, 1}) {
        cairo_arc(cr, cx + side * s * 0.065, cy - s * 0.12, s * 0.025, 0, 2 * M_PI);
        colour(cr, {0.15, 0.1, 0.1});
        cairo_fill(cr);
    }
}

// A medallion of the power-up screen around an icon.
void medallion(cairo_t* cr, double x, double y, double size, Rgb rim, bool held) {
    const double cx = x + size / 2, cy = y + size / 2 + (held ? 2 : 0), r = size / 2 - 6, dim = held ? 0.75 : 1.0;
    cairo_arc(cr, cx + 1, cy + 3, r + 1, 0, 2 * M_PI);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    vertical(cr, cy - r, cy + r, scaledColour(rim, 1.3 * dim), scaledColour(rim, 0.6 * dim));
    strokePath(cr, scaledColour(rim, 0.35), 2);
    cairo_arc(cr, cx, cy, r - 9, 0, 2 * M_PI);
    vertical(cr, cy - r, cy + r, scaledColour({0.2, 0.24, 0.4}, dim), scaledColour({0.06, 0.08, 0.16}, dim));
    strokePath(cr, {1, 0.9, 0.6}, 1.5, 0.7);
}

// A two-frame still button of the given look: frame 0 at rest, 1 held.
template <typename Draw>
void addButton(datafmt::AniArchiveSpec& a, int w, int h, Draw draw) {
    addUIFrames(a, w, h, 2, {{0, 1}, {1}}, 4, [draw](cairo_t* cr, int k, double x, double y) { draw(cr, x, y, k == 1); });
}

const Rgb kLacquer{0.12, 0.1, 0.2}, kOfferField{0.22, 0.08, 0.08}, kGiftField{0.16, 0.08, 0.2};

}  // namespace

void addAll(datafmt::AniArchiveSpec& a) {
    // "ui.store.frame" (1040 x 640): the store's frame, also the god
    // fights' and the outfit's.
    addUIFrames(a, 1040, 640, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        panel(cr, x, y, 1040, 640, kLacquer, 0);
    });
    // "ui.store.popup" (800 x 560): the gift-pack pop-up.
    addUIFrames(a, 800, 560, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        panel(cr, x, y, 800, 560, {0.14, 0.12, 0.24}, 150);
    });
    // "ui.offer.panel" (760 x 480): the offers (newbie, first top-up,
    // props, recharge gift) and the power-up screen.
    addUIFrames(a, 760, 480, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        panel(cr, x, y, 760, 480, kOfferField, 0);
    });
    // "ui.relic.panel" (960 x 600).
    addUIFrames(a, 960, 600, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        panel(cr, x, y, 960, 600, {0.08, 0.14, 0.22}, 0);
    });
    // "ui.gift.panel" (1120 x 640): the first-purchase gift.
    addUIFrames(a, 1120, 640, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        panel(cr, x, y, 1120, 640, kGiftField, 0);
    });
    // "ui.store.tab" (180 x 60): action 0 the gift packs, 1 the shop, 2 the
    // ingot packs; frame 0 of each the tab shown, 1 the others.
    addUIFrames(a, 180, 60, 6, {{0, 1}, {2, 3}, {4, 5}}, 4, [](cairo_t* cr, int k, double x, double y) {
        static const char* kText[] = {"礼包", "商城", "充值"};
        const bool shown = k % 2 == 0;
        const Rgb face = shown ? Rgb{0.85, 0.55, 0.15} : Rgb{0.3, 0.3, 0.38};
        roundedRect(cr, x + 3, y + 4, 174, 54, 14);
        vertical(cr, y, y + 60, scaledColour(face, 1.3), scaledColour(face, 0.7));
        strokePath(cr, shown ? Rgb{1, 0.9, 0.55} : Rgb{0.55, 0.55, 0.6}, 2.5);
        caption(cr, kText[k / 2], x + 90, y + 31, 26, shown ? Rgb{1, 0.98, 0.85} : Rgb{0.75, 0.75, 0.8});
    });
    // "ui.store.cell" (300 x 210): a pack's or an entry's card.
    addUIFrames(a, 300, 210, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        card(cr, x, y, 300, 210, {0.26, 0.22, 0.4}, false);
    });
    // "ui.store.row" (560 x 100): a good of the pop-up's list.
    addUIFrames(a, 560, 100, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        card(cr, x, y, 560, 100, {0.2, 0.2, 0.32}, false);
    });
    // "ui.store.buy" (140 x 80, the plate on its upper 56 points: the price
    // shows under it) and "ui.offer.buy" (200 x 72): buy buttons.
    addButton(a, 140, 80, [](cairo_t* cr, double x, double y, bool held) {
        captionButton(cr, x, y, 140, 56, {0.85, 0.5, 0.12}, held, "购买", 24);
    });
    addButton(a, 200, 72, [](cairo_t* cr, double x, double y, bool held) {
        captionButton(cr, x, y, 200, 72, {0.82, 0.25, 0.15}, held, "购买", 30);
    });
    // "ui.store.pack" (160 x 120, looping, two frames a glint): the pack
    // pictures: 0 a red gift box, 1 a blue one, 2 a pile of ingots, 3 a
    // chest of ingots, 4 a jar of pills, 5 a gold gift box.
    addUIFrames(a, 160, 120, 12, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}, 8,
                [](cairo_t* cr, int k, double x, double y) {
                    const int look = k / 2;
                    const double cx = x + 80, cy = y + 62;
                    radialGlow(cr, cx, cy, 58, {1, 0.85, 0.5}, 0.35);
                    switch (look) {
                        case 0: giftBox(cr, cx, cy, 100, {0.85, 0.18, 0.15}, {0.98, 0.82, 0.3}); break;
                        case 1: giftBox(cr, cx, cy, 100, {0.2, 0.4, 0.85}, {0.95, 0.95, 0.95}); break;
                        case 2:
                            ingot(cr, cx - 22, cy + 18, 56);
                            ingot(cr, cx + 24, cy + 20, 56);
                            ingot(cr, cx, cy - 6, 60);
                            break;
                        case 3:
                            chest(cr, cx, cy + 6, 104, {0.55, 0.28, 0.12});
                            ingot(cr, cx, cy - 30, 50);
                            break;
                        case 4: pillJar(cr, cx, cy, 100); break;
                        default: giftBox(cr, cx, cy, 104, {0.95, 0.72, 0.15}, {0.8, 0.15, 0.15}); break;
                    }
                    sparkle(cr, k % 2 ? x + 118 : x + 44, k % 2 ? y + 28 : y + 40, 12, 0.9);
                });
    // "ui.store.badge" (80 x 80): the corner badges: 0 hot, 1 a bargain, 2
    // the first top-up.
    addUIFrames(a, 80, 80, 3, {{0}, {1}, {2}}, 8, [](cairo_t* cr, int k, double x, double y) {
        static const Rgb kFace[] = {{0.88, 0.15, 0.12}, {0.95, 0.55, 0.1}, {0.6, 0.25, 0.8}};
        static const char* kText[] = {"热卖", "优惠", "首充"};
        // Inset: the rim's stroke stays inside the frame.
        cairo_new_path(cr);
        cairo_move_to(cr, x + 78, y + 2);
        cairo_line_to(cr, x + 78, y + 78);
        cairo_line_to(cr, x + 2, y + 2);
        cairo_close_path(cr);
        vertical(cr, y, y + 80, scaledColour(kFace[k], 1.3), scaledColour(kFace[k], 0.8));
        strokePath(cr, {1, 0.9, 0.6}, 2);
        cairo_save(cr);
        cairo_translate(cr, x + 54, y + 26);
        cairo_rotate(cr, M_PI / 4);
        caption(cr, kText[k], 0, 0, 18, {1, 1, 0.9});
        cairo_restore(cr);
    });
    // "ui.offer.ribbon" (400 x 72): the title ribbon of an offer; action
    // 0 bare, actions 1 to 6 with the title of their screen (offerTitles).
    std::vector<std::vector<int>> titled;
    for (int k = 0; k <= static_cast<int>(offerTitles().size()); ++k) titled.push_back({k});
    addUIFrames(a, 400, 72, static_cast<int>(titled.size()), titled, 8, [](cairo_t* cr, int k, double x, double y) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + 4, y + 14);
        cairo_line_to(cr, x + 396, y + 14);
        cairo_line_to(cr, x + 376, y + 38);
        cairo_line_to(cr, x + 396, y + 62);
        cairo_line_to(cr, x + 4, y + 62);
        cairo_line_to(cr, x + 24, y + 38);
        cairo_close_path(cr);
        vertical(cr, y + 14, y + 62, {0.95, 0.3, 0.2}, {0.6, 0.1, 0.08});
        strokePath(cr, {1, 0.85, 0.45}, 2.5);
        roundedRect(cr, x + 60, y + 4, 280, 64, 12);
        vertical(cr, y + 4, y + 68, {1, 0.82, 0.35}, {0.78, 0.45, 0.1});
        strokePath(cr, {0.45, 0.22, 0.02}, 2);
        if (k > 0) caption(cr, offerTitles()[static_cast<size_t>(k - 1)], x + 200, y + 36, 34, {1, 0.97, 0.88});
    });
    // "ui.offer.sparkle" (120 x 120, looping): twinkling stars.
    addUIFrames(a, 120, 120, 4, {{0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        static const double kSpots[][2] = {{30, 34}, {86, 24}, {64, 70}, {24, 92}, {98, 88}};
        for (int s = 0; s < 5; ++s) {
            const double phase = std::sin((k + s) * M_PI / 2);
            sparkle(cr, x + kSpots[s][0], y + kSpots[s][1], 8 + 6 * std::fabs(phase), 0.35 + 0.6 * std::fabs(phase));
        }
    });
    // "ui.offer.glow" (112 x 112, looping): a good's glow, action 0 the
    // purple of quality 4, 1 the orange of quality 5.
    addUIFrames(a, 112, 112, 6, {{0, 1, 2}, {3, 4, 5}}, 3, [](cairo_t* cr, int k, double x, double y) {
        const Rgb c = k < 3 ? Rgb{0.75, 0.4, 1.0} : Rgb{1.0, 0.62, 0.15};
        const double pulse = 0.6 + 0.2 * (k % 3);
        roundedRect(cr, x + 6, y + 6, 100, 100, 14);
        colour(cr, c, 0.9 * pulse);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, x + 2, y + 2, 108, 108, 16);
        colour(cr, c, 0.35 * pulse);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    // "ui.offer.shine" (300 x 300, looping): light rays behind a figure.
    addUIFrames(a, 300, 300, 4, {{0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        const double cx = x + 150, cy = y + 150;
        radialGlow(cr, cx, cy, 140, {1, 0.85, 0.45}, 0.45);
        for (int ray = 0; ray < 12; ++ray) {
            const double a = ray * M_PI / 6 + k * M_PI / 24;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, 146, a, a + M_PI / 18);
            cairo_close_path(cr);
            colour(cr, {1, 0.92, 0.6}, 0.18);
            cairo_fill(cr);
        }
    });
    // "ui.gift.box" (500 x 520): a first-purchase pack's box.
    addUIFrames(a, 500, 520, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        card(cr, x, y, 500, 520, {0.32, 0.14, 0.36}, false);
    });
    // "ui.power.button" (140 x 140): the power-up screen's medallions, each
    // action a way to grow (0 the first-purchase gift, 1 the store, 2 the
    // lottery, 3 experience pills, 4 strengthening, 5 soul fighters);
    // frame 0 at rest, 1 held.
    addUIFrames(a, 140, 140, 12, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}, 4,
                [](cairo_t* cr, int k, double x, double y) {
                    static const Rgb kRim[] = {{0.85, 0.3, 0.6}, {0.95, 0.7, 0.2}, {0.3, 0.7, 0.85},
                                               {0.35, 0.8, 0.4}, {0.75, 0.75, 0.8}, {0.6, 0.35, 0.9}};
                    static const char* kText[] = {"首充", "商城", "抽奖", "经验", "强化", "斗魂"};
                    const int look = k / 2;
                    const bool held = k % 2 == 1;
                    medallion(cr, x, y, 140, kRim[look], held);
                    const double cx = x + 70, cy = y + 62 + (held ? 2 : 0);
                    switch (look) {
                        case 0: giftBox(cr, cx, cy, 56, {0.85, 0.2, 0.3}, {1, 0.85, 0.3}); break;
                        case 1: ingot(cr, cx, cy + 4, 60); break;
                        case 2:
                            for (int s = 0; s < 6; ++s) {
                                cairo_move_to(cr, cx, cy);
                                cairo_arc(cr, cx, cy, 28, s * M_PI / 3, (s + 1) * M_PI / 3);
                                cairo_close_path(cr);
                                colour(cr, s % 2 ? Rgb{0.95, 0.3, 0.25} : Rgb{1, 0.85, 0.3});
                                cairo_fill(cr);
                            }
                            break;
                        case 3: pillJar(cr, cx, cy, 56); break;
                        case 4: sword(cr, cx, cy, 64, {0.8, 0.85, 0.95}); break;
                        default: radialGlow(cr, cx, cy, 30, {0.8, 0.4, 1}, 0.9); break;
                    }
                    caption(cr, kText[look], x + 70, y + 108 + (held ? 2 : 0), 20, {1, 0.96, 0.85});
                });
    // "ui.god.card" (280 x 400): a god fight's card.
    addUIFrames(a, 280, 400, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        card(cr, x, y, 280, 400, {0.3, 0.12, 0.12}, false);
    });
    // "ui.god" (200 x 200): the gods, 0 the tower's guardian, 1 the Black
    // Wind chief.
    addUIFrames(a, 200, 200, 2, {{0}, {1}}, 8, [](cairo_t* cr, int k, double x, double y) {
        godBust(cr, x + 100, y + 104, 190, k == 0 ? Rgb{0.35, 0.55, 0.85} : Rgb{0.45, 0.42, 0.4}, k == 1);
    });
    // "ui.relic" (200 x 160): the relics' pictures, 0 the swordsman's
    // relic blade, 1 the Black Wind blade, 2 the mage's spirit bead, 3 a
    // chest of stones.
    addUIFrames(a, 200, 160, 4, {{0}, {1}, {2}, {3}}, 8, [](cairo_t* cr, int k, double x, double y) {
        const double cx = x + 100, cy = y + 80;
        radialGlow(cr, cx, cy, 76, k == 2 ? Rgb{0.5, 0.8, 1} : Rgb{1, 0.8, 0.4}, 0.4);
        switch (k) {
            case 0: sword(cr, cx, cy, 140, {0.75, 0.9, 1}); break;
            case 1: sword(cr, cx, cy, 140, {0.35, 0.35, 0.42}); break;
            case 2: bead(cr, cx, cy, 140, {0.4, 0.75, 1}); break;
            default: chest(cr, cx, cy + 6, 130, {0.5, 0.3, 0.15}); break;
        }
    });
    // "ui.outfit.row" (560 x 120): a piece of a set on sale.
    addUIFrames(a, 560, 120, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        card(cr, x, y, 560, 120, {0.2, 0.22, 0.3}, false);
    });
}

}  // namespace storeart

const std::vector<std::string>& storeUINames() {
    static const std::vector<std::string> names = {
        "ui.store.frame", "ui.store.popup", "ui.offer.panel", "ui.relic.panel", "ui.gift.panel",
        "ui.store.tab",   "ui.store.cell",  "ui.store.row",   "ui.store.buy",   "ui.offer.buy",
        "ui.store.pack",  "ui.store.badge", "ui.offer.ribbon", "ui.offer.sparkle", "ui.offer.glow",
        "ui.offer.shine", "ui.gift.box",    "ui.power.button", "ui.god.card",    "ui.god",
        "ui.relic",       "ui.outfit.row"};
    return names;
}

void addStoreUI(datafmt::AniArchiveSpec& a) { storeart::addAll(a); }

const std::vector<const char*>& offerTitles() {
    static const std::vector<const char*> titles = {"我要变强", "新手礼包", "首购礼包", "神器", "充值礼包", "道具礼包"};
    return titles;
}

}  // namespace tw::demoart
