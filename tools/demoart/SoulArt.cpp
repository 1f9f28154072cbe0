// The skill screen's pieces (its panel, the tree's backdrop, cells, links,
// glow, locks, level plate, slot mark, portraits, page button, title) and
// the soul screens' (cards, quality rim, selection, stars, the in-battle
// and scrap marks, the compose burst, page dots, arrows and the glyph
// buttons). Each is drawn at the size of the widgets that show it.
#include "tools/demoart/SoulArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/HeroColours.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace {

constexpr Rgb kSoulGold{0.85, 0.68, 0.3};

// A dark panel with a gold rim and a fine inner line.
void soulPanel(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.18, 0.26, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.07, 0.08, 0.12, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, kSoulGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, x + 14, y + 14, w - 28, h - 28, std::max(2.0, r - 8));
    colour(cr, {0.95, 0.85, 0.5}, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A button plate w x h: frame 0 at rest, 1 pressed (darker, lower).
void soulPlate(cairo_t* cr, int k, double x, double y, double w, double h, Rgb face) {
    const double sink = k == 1 ? 2 : 0;
    roundedRect(cr, x + 2, y + 4, w - 4, h - 6, h / 3);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    roundedRect(cr, x + 2, y + 1 + sink, w - 4, h - 6, h / 3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    const Rgb top = scaledColour(face, k == 1 ? 0.8 : 1.2), bottom = scaledColour(face, k == 1 ? 0.5 : 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(face, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void soulStar(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int p = 0; p < 10; ++p) {
        const double rr = p % 2 ? r * 0.45 : r;
        const double a = p * M_PI / 5 - M_PI / 2;
        if (p == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

void soulPadlock(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.14);
    colour(cr, {0.82, 0.82, 0.88});
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.26, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.4, cy - s * 0.12, s * 0.8, s * 0.6, s * 0.08);
    colour(cr, {0.95, 0.75, 0.25});
    cairo_fill_preserve(cr);
    colour(cr, {0.3, 0.2, 0.05});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void soulSwords(cairo_t* cr, double cx, double cy, double s, Rgb blade) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx - side * s * 0.4, cy + s * 0.4);
        cairo_line_to(cr, cx + side * s * 0.4, cy - s * 0.4);
        colour(cr, blade);
        cairo_set_line_width(cr, s * 0.12);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - side * s * 0.42 + side * s * 0.12, cy + s * 0.18);
        cairo_line_to(cr, cx - side * s * 0.2, cy + s * 0.42);
        colour(cr, {0.55, 0.35, 0.15});
        cairo_set_line_width(cr, s * 0.1);
        cairo_stroke(cr);
    }
}

// A glyph button of 120 x 52: the plate and a white sign.
void soulButton(datafmt::AniArchiveSpec& a, Rgb face, void (*sign)(cairo_t*, double cx, double cy)) {
    addUIFrames(a, 120, 52, 2, {{0, 1}, {1}}, 4, [face, sign](cairo_t* cr, int k, double x, double y) {
        soulPlate(cr, k, x, y, 120, 52, face);
        cairo_save(cr);
        sign(cr, x + 60, y + 25 + (k == 1 ? 2 : 0));
        cairo_restore(cr);
    });
}

void soulStroke(cairo_t* cr, double width) {
    colour(cr, {1, 1, 1});
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

}  // namespace

const std::vector<std::string>& soulUINames() {
    static const std::vector<std::string> names = {
        "ui.soul.panel", "ui.skill.tree", "ui.skill.cell", "ui.skill.link", "ui.skill.glow", "ui.skill.veil",
        "ui.skill.padlock", "ui.skill.plate", "ui.skill.bound", "ui.skill.portrait", "ui.skill.page",
        "ui.skill.title", "ui.soul.card", "ui.soul.quality", "ui.soul.select", "ui.soul.starback", "ui.soul.star",
        "ui.soul.fight", "ui.soul.scrap", "ui.soul.compose", "ui.soul.dot", "ui.soul.left", "ui.soul.right",
        "ui.soul.details", "ui.soul.battle", "ui.soul.leave", "ui.soul.merge", "ui.soul.levelup", "ui.soul.evolve",
        "ui.skill.hint", "ui.soul.evopanel"};
    return names;
}

void addSoulUI(datafmt::AniArchiveSpec& a) {
    // "ui.soul.panel": the skill screen's and the soul screens' panel.
    addUIFrames(a, 1200, 680, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        soulPanel(cr, x, y, 1200, 680, 28, 0.97);
    });
    // "ui.skill.tree": the tree's backdrop, a darker inset with faint rungs.
    addUIFrames(a, 540, 660, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 532, 652, 18);
        colour(cr, {0.05, 0.06, 0.09}, 0.92);
        cairo_fill_preserve(cr);
        colour(cr, {0.5, 0.42, 0.22});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int r = 1; r < 7; ++r) {
            cairo_move_to(cr, x + 30, y + r * 100.0);
            cairo_line_to(cr, x + 510, y + r * 100.0);
        }
        colour(cr, {0.6, 0.55, 0.4}, 0.12);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    // "ui.skill.cell": a tree cell's frame; frame 0 the normal look (action
    // 5), frame 1 the selected one (action 7).
    addUIFrames(a, 96, 96, 2, {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 88, 88, 12);
        colour(cr, {0.12, 0.14, 0.2});
        cairo_fill_preserve(cr);
        colour(cr, k == 1 ? Rgb{1.0, 0.85, 0.25} : Rgb{0.45, 0.5, 0.6});
        cairo_set_line_width(cr, k == 1 ? 6 : 3);
        cairo_stroke(cr);
    });
    // "ui.skill.link": the tree's links, action 0 down, 1 across.
    addUIFrames(a, 64, 64, 2, {{0}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        if (k == 0)
            cairo_rectangle(cr, x + 26, y, 12, 64);
        else
            cairo_rectangle(cr, x, y + 26, 64, 12);
        colour(cr, {0.7, 0.58, 0.3});
        cairo_fill(cr);
    });
    // "ui.skill.glow": a cell that can take a point, a pulsing ring.
    addUIFrames(a, 112, 112, 4, {{0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        const double pulse = 0.35 + 0.2 * std::sin(k * M_PI / 2);
        roundedRect(cr, x + 5, y + 5, 102, 102, 16);
        colour(cr, {0.4, 1.0, 0.5}, pulse);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    // "ui.skill.veil": the dark veil of a blocked skill.
    addUIFrames(a, 96, 96, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 88, 88, 12);
        colour(cr, {0, 0, 0}, 0.6);
        cairo_fill(cr);
    });
    // "ui.skill.padlock": a blocked skill's lock.
    addUIFrames(a, 40, 40, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        soulPadlock(cr, x + 20, y + 22, 34);
    });
    // "ui.skill.plate": the cell's stand, which carries 满 at the top level
    // and nothing below it: a gold-edged base under the frame, studded at
    // its ends, so that it reads as part of the cell and not as a blank
    // label.
    addUIFrames(a, 76, 24, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_move_to(cr, x + 10, y + 2);
        cairo_line_to(cr, x + 66, y + 2);
        cairo_line_to(cr, x + 74, y + 22);
        cairo_line_to(cr, x + 2, y + 22);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 2, 0, y + 22);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.28, 0.22, 0.12, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.06, 0.04, 0.95);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        colour(cr, kSoulGold);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 12, y + 6), cairo_line_to(cr, x + 64, y + 6);
        colour(cr, {0.95, 0.85, 0.5}, 0.45);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (double sx : {x + 11.0, x + 65.0}) {  // the studs
            cairo_arc(cr, sx, y + 14, 3, 0, 2 * M_PI);
            colour(cr, {1.0, 0.82, 0.3});
            cairo_fill_preserve(cr);
            colour(cr, {0.4, 0.25, 0.05});
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    });
    // "ui.skill.bound": the mark of a skill on a slot, a gold diamond.
    addUIFrames(a, 24, 24, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_move_to(cr, x + 12, y + 2);
        cairo_line_to(cr, x + 22, y + 12);
        cairo_line_to(cr, x + 12, y + 22);
        cairo_line_to(cr, x + 2, y + 12);
        cairo_close_path(cr);
        colour(cr, {1.0, 0.82, 0.2});
        cairo_fill_preserve(cr);
        colour(cr, {0.4, 0.25, 0.02});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    // "ui.skill.portrait": frame = hero role, the swordsman, mage, archer,
    // in the colours the role's figure wears.
    addUIFrames(a, 120, 120, 3, {{0, 1, 2}}, 4, [](cairo_t* cr, int k, double x, double y) {
        const HeroColours& hero = heroColours(k);
        roundedRect(cr, x + 6, y + 6, 108, 108, 16);
        colour(cr, {0.12, 0.14, 0.2});
        cairo_fill_preserve(cr);
        colour(cr, kSoulGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        if (k == 1) {  // long hair behind the shoulders
            roundedRect(cr, x + 33, y + 30, 54, 64, 16);
            colour(cr, scaledColour(hero.hair, 0.85));
            cairo_fill(cr);
        }
        cairo_arc(cr, x + 60, y + 112, 40, M_PI, 2 * M_PI);
        colour(cr, hero.cloth);
        cairo_fill(cr);
        cairo_arc(cr, x + 60, y + 50, 22, 0, 2 * M_PI);
        colour(cr, hero.skin);
        cairo_fill(cr);
        cairo_arc(cr, x + 60, y + 46, 23, M_PI * 1.05, M_PI * 1.95);  // the hair over the brow
        cairo_close_path(cr);
        colour(cr, hero.hair);
        cairo_fill(cr);
    });
    // "ui.skill.page": the slot pages' switch, two cards turning.
    addUIFrames(a, 56, 56, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        soulPlate(cr, k, x, y, 56, 56, {0.3, 0.45, 0.7});
        for (int p = 0; p < 2; ++p) {
            roundedRect(cr, x + 14 + p * 10, y + 12 + p * 8 + k, 20, 24, 3);
            colour(cr, p ? Rgb{1, 1, 1} : Rgb{0.7, 0.75, 0.85});
            cairo_fill(cr);
        }
    });
    // "ui.skill.title": the banner over the skill's costs.
    addUIFrames(a, 400, 56, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 4, y + 8, 392, 40, 18);
        colour(cr, {0.45, 0.12, 0.1});
        cairo_fill_preserve(cr);
        colour(cr, kSoulGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    // "ui.soul.card": a card's frame, frame 1 the selected card.
    addUIFrames(a, 300, 400, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 292, 392, 18);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 400);
        const double lift = k == 1 ? 1.25 : 1.0;
        cairo_pattern_add_color_stop_rgb(g, 0, 0.2 * lift, 0.22 * lift, 0.32 * lift);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.08 * lift, 0.08 * lift, 0.14 * lift);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        colour(cr, k == 1 ? Rgb{1.0, 0.85, 0.3} : Rgb{0.5, 0.45, 0.35});
        cairo_set_line_width(cr, k == 1 ? 6 : 3);
        cairo_stroke(cr);
    });
    // "ui.soul.quality": the rim the card's quality colour tints (white).
    addUIFrames(a, 280, 380, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 4, y + 4, 272, 372, 14);
        colour(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundedRect(cr, x + 24, y + 60, 232, 210, 10);
        colour(cr, {1, 1, 1}, 0.16);
        cairo_fill(cr);
    });
    // "ui.soul.select": the selected card's glow around its frame.
    addUIFrames(a, 320, 420, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        for (int r = 0; r < 4; ++r) {
            roundedRect(cr, x + 2 + r * 2, y + 2 + r * 2, 316 - r * 4, 416 - r * 4, 24);
            colour(cr, {1.0, 0.85, 0.3}, 0.15 + 0.15 * r);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    });
    // "ui.soul.starback": the strip under the five stars.
    addUIFrames(a, 240, 44, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 236, 40, 18);
        colour(cr, {0, 0, 0}, 0.55);
        cairo_fill(cr);
    });
    // "ui.soul.star": a stage's soulStar, frame 0 reached, 1 not yet.
    addUIFrames(a, 40, 40, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        soulStar(cr, x + 20, y + 21, 17);
        colour(cr, k == 0 ? Rgb{1.0, 0.82, 0.15} : Rgb{0.32, 0.32, 0.36});
        cairo_fill_preserve(cr);
        colour(cr, k == 0 ? Rgb{0.55, 0.35, 0.02} : Rgb{0.15, 0.15, 0.18});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    // "ui.soul.fight": the in-battle mark, crossed soulSwords on red.
    addUIFrames(a, 64, 64, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_arc(cr, x + 32, y + 32, 28, 0, 2 * M_PI);
        colour(cr, {0.75, 0.15, 0.12});
        cairo_fill_preserve(cr);
        colour(cr, {1.0, 0.85, 0.4});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        soulSwords(cr, x + 32, y + 32, 34, {0.92, 0.92, 0.98});
    });
    // "ui.soul.scrap": a scrap card's mark, three shards turning.
    addUIFrames(a, 56, 56, 4, {{0, 1, 2, 3}}, 5, [](cairo_t* cr, int k, double x, double y) {
        for (int s = 0; s < 3; ++s) {
            const double a = k * M_PI / 8 + s * 2 * M_PI / 3;
            const double cx = x + 28 + 12 * std::cos(a), cy = y + 28 + 12 * std::sin(a);
            cairo_move_to(cr, cx, cy - 10);
            cairo_line_to(cr, cx + 7, cy + 6);
            cairo_line_to(cr, cx - 7, cy + 6);
            cairo_close_path(cr);
            colour(cr, {0.6, 0.85, 1.0}, 0.9);
            cairo_fill(cr);
        }
    });
    // "ui.soul.compose": the compose burst, a ring and rays, played once.
    addUIFrames(a, 240, 240, 8, {{0, 1, 2, 3, 4, 5, 6, 7}}, 3, [](cairo_t* cr, int k, double x, double y) {
        const double t = k / 7.0;
        const double cx = x + 120, cy = y + 120;
        cairo_arc(cr, cx, cy, 20 + 90 * t, 0, 2 * M_PI);
        colour(cr, {0.6, 0.9, 1.0}, 1.0 - 0.8 * t);
        cairo_set_line_width(cr, 14 * (1.0 - t) + 3);
        cairo_stroke(cr);
        for (int r = 0; r < 8; ++r) {
            const double a = r * M_PI / 4;
            cairo_move_to(cr, cx + (10 + 60 * t) * std::cos(a), cy + (10 + 60 * t) * std::sin(a));
            cairo_line_to(cr, cx + (30 + 80 * t) * std::cos(a), cy + (30 + 80 * t) * std::sin(a));
        }
        colour(cr, {1, 1, 0.85}, 1.0 - 0.7 * t);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    // "ui.soul.dot": a page mark, frame 1 the page shown.
    addUIFrames(a, 24, 24, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        cairo_arc(cr, x + 12, y + 12, k == 1 ? 9 : 7, 0, 2 * M_PI);
        colour(cr, k == 1 ? Rgb{1.0, 0.85, 0.3} : Rgb{0.4, 0.4, 0.45});
        cairo_fill(cr);
    });
    // "ui.soul.left" and "ui.soul.right": the page arrows.
    for (int side : {-1, 1})
        addUIFrames(a, 56, 96, 2, {{0, 1}, {1}}, 4, [side](cairo_t* cr, int k, double x, double y) {
            const double cx = x + 28, cy = y + 48 + (k == 1 ? 2 : 0);
            cairo_move_to(cr, cx - side * 14, cy - 34);
            cairo_line_to(cr, cx + side * 16, cy);
            cairo_line_to(cr, cx - side * 14, cy + 34);
            colour(cr, k == 1 ? Rgb{0.7, 0.55, 0.2} : kSoulGold);
            cairo_set_line_width(cr, 10);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        });
    // The glyph buttons: details (an eye), battle (soulSwords), leave (a return
    // arrow), compose (a plus), level up (an arrow up), evolve (a soulStar up).
    soulButton(a, {0.3, 0.45, 0.75}, [](cairo_t* cr, double cx, double cy) {
        cairo_move_to(cr, cx - 22, cy);
        cairo_curve_to(cr, cx - 10, cy - 14, cx + 10, cy - 14, cx + 22, cy);
        cairo_curve_to(cr, cx + 10, cy + 14, cx - 10, cy + 14, cx - 22, cy);
        soulStroke(cr, 3);
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        colour(cr, {1, 1, 1});
        cairo_fill(cr);
    });
    soulButton(a, {0.7, 0.25, 0.2}, [](cairo_t* cr, double cx, double cy) { soulSwords(cr, cx, cy, 34, {1, 1, 1}); });
    soulButton(a, {0.45, 0.45, 0.5}, [](cairo_t* cr, double cx, double cy) {
        cairo_arc_negative(cr, cx, cy, 12, M_PI / 2, -M_PI / 2);
        cairo_line_to(cr, cx - 14, cy - 12);
        soulStroke(cr, 4);
        cairo_move_to(cr, cx - 8, cy - 20);
        cairo_line_to(cr, cx - 16, cy - 12);
        cairo_line_to(cr, cx - 8, cy - 4);
        soulStroke(cr, 4);
    });
    soulButton(a, {0.25, 0.55, 0.55}, [](cairo_t* cr, double cx, double cy) {
        cairo_move_to(cr, cx - 14, cy);
        cairo_line_to(cr, cx + 14, cy);
        cairo_move_to(cr, cx, cy - 14);
        cairo_line_to(cr, cx, cy + 14);
        soulStroke(cr, 6);
    });
    soulButton(a, {0.25, 0.6, 0.3}, [](cairo_t* cr, double cx, double cy) {
        cairo_move_to(cr, cx - 14, cy + 4);
        cairo_line_to(cr, cx, cy - 12);
        cairo_line_to(cr, cx + 14, cy + 4);
        cairo_move_to(cr, cx, cy - 10);
        cairo_line_to(cr, cx, cy + 14);
        soulStroke(cr, 5);
    });
    soulButton(a, {0.6, 0.35, 0.75}, [](cairo_t* cr, double cx, double cy) {
        soulStar(cr, cx - 8, cy + 2, 13);
        colour(cr, {1.0, 0.88, 0.35});
        cairo_fill(cr);
        cairo_move_to(cr, cx + 16, cy + 12);
        cairo_line_to(cr, cx + 16, cy - 12);
        cairo_move_to(cr, cx + 9, cy - 5);
        cairo_line_to(cr, cx + 16, cy - 13);
        cairo_line_to(cr, cx + 23, cy - 5);
        soulStroke(cr, 3.5);
    });
    // "ui.skill.hint": why the skill cannot take a level, a question mark.
    soulButton(a, {0.78, 0.55, 0.2}, [](cairo_t* cr, double cx, double cy) {
        cairo_arc(cr, cx, cy - 7, 8, M_PI, 2 * M_PI + 0.8);
        cairo_line_to(cr, cx, cy + 5);
        soulStroke(cr, 4);
        cairo_arc(cr, cx, cy + 13, 2.5, 0, 2 * M_PI);
        colour(cr, {1, 1, 1});
        cairo_fill(cr);
    });
    // "ui.soul.evopanel": the evolution over the details, a veil on the
    // whole screen and its panel in the middle.
    addUIFrames(a, 1280, 720, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        cairo_rectangle(cr, x, y, 1280, 720);
        colour(cr, {0, 0, 0}, 0.55);
        cairo_fill(cr);
        roundedRect(cr, x + 268, y + 120, 760, 500, 26);
        colour(cr, {0, 0, 0}, 0.5);
        cairo_fill(cr);
        soulPanel(cr, x + 260, y + 110, 760, 500, 26, 1.0);
    });
}

}  // namespace tw::demoart
