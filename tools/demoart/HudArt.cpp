// The fight HUD's pieces: the hero panel with its bar troughs, portraits and
// badges, the special buttons, key-9 slot faces and marks of both heroes,
// the swap, bag, skill and exit buttons, the hints, the combo banner, the
// soul fighter's frames and button, the boss frame, the direction arrow and
// the second hero's beads.
#include "tools/demoart/HudArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/HeroColours.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace {

// Appends the fight HUD's animations to an archive spec, built from small cairo helpers for
// buttons, weapons, flames and orbs that the drawers combine. A drawer gets a frame number k and
// the left edge x and ignores the y it is offered, so heights count from 0 and hold as long as a
// frame's top lies there. Held frames shift their symbol by the same 2 as the button under it.
// hudUINames has to stay in the order of the addUIFrames calls in addHudUI, because the calls
// carry no names. Many actions point at a blank frame, so action numbers can be kept without a
// picture.
const Rgb kGold{0.86, 0.7, 0.32};
const Rgb kDark{0.08, 0.1, 0.15};

// Adds a circle to the path without painting it. cairo_arc alone would draw a line from the
// current point to the circle's start, and the new sub-path prevents that; what was in the path
// before stays in it.
void disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// Fills the current path with a top-to-bottom gradient of c.
void fillLit(cairo_t* cr, double top, double bottom, Rgb c, double alpha = 1.0) {
    // Both x values are 0, so the colour changes with height alone. The coordinates are those of
    // the current transform, so in a rotated drawing the gradient turns with it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    // 1.3 at the top and 0.6 at the bottom: a channel of 0.5 runs from 0.65 to 0.3. Outside top
    // and bottom the end colours continue.
    const Rgb hi = scaledColour(c, 1.3), lo = scaledColour(c, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, g);
    // The path is kept so that the caller can outline it. A caller that doesn't has to drop it
    // with cairo_new_path, or the next shape is filled together with this one.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// A round button of radius r: a lit face, a gold rim, darker and lower held.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb face, bool held) {
    disc(cr, cx + 1, cy + 3, r);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    // The shadow above is already drawn at its fixed place, so sinking the face by 2 narrows the
    // visible shadow and reads as a press.
    const double sink = held ? 2 : 0;
    disc(cr, cx, cy + sink, r);
    fillLit(cr, cy - r, cy + r, held ? scaledColour(face, 0.75) : face);
    strokePath(cr, kGold, 4);
    // A faint inner ring 7 inside the edge, which needs r above 7; the smallest button here has
    // 24.
    disc(cr, cx, cy + sink, r - 7);
    strokePath(cr, {1, 1, 1}, 1.5, 0.25);
}

// A sword pointing up and to the right.
void sword(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A positive angle turns clockwise as y points down, so the blade, drawn straight up, ends up
    // pointing to the upper right. The rotation is undone by the restore at the end.
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -s * 0.07, -s * 0.55, s * 0.14, s * 0.8);
    fillLit(cr, -s * 0.55, s * 0.25, {0.85, 0.88, 0.95});
    // fillLit left the blade in the path; without this the guard's fill would paint the blade gold
    // as well.
    cairo_new_path(cr);
    cairo_rectangle(cr, -s * 0.25, s * 0.22, s * 0.5, s * 0.08);
    colour(cr, kGold);
    cairo_fill(cr);
    // The grip starts where the guard ends, at 0.3 s. From the tip at -0.55 s to its end at 0.55 s
    // the sword measures 1.1 s, about 68 for s = 62.
    cairo_rectangle(cr, -s * 0.05, s * 0.3, s * 0.1, s * 0.25);
    colour(cr, {0.45, 0.25, 0.1});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Three claw marks.
void claws(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same curve three times, 0.22 s apart, gathered in one path and stroked once. For s = 64
    // the marks are 14 apart and 6.4 thick, so they don't run together.
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, cx - s * 0.3 + k * s * 0.22, cy - s * 0.4);
        cairo_curve_to(cr, cx + k * s * 0.22, cy - s * 0.1, cx + k * s * 0.2, cy + s * 0.15, cx + s * 0.15 + k * s * 0.22,
                       cy + s * 0.4);
    }
    strokePath(cr, c, s * 0.1);
}

// A spiral of wind.
void whirl(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int t = 0; t <= 60; ++t) {
        // Over 60 steps the angle reaches 13.2, a little over two turns, while the radius grows
        // from 0.05 s to 0.44 s. For s = 70 that is 3.5 to 30.8, which fits a button of radius 44.
        const double a = t * 0.22, r = s * 0.05 + t * s * 0.0065;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (t == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    strokePath(cr, c, s * 0.07);
}

// A staff with an orb on top.
void staff(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - s * 0.25, cy + s * 0.45);
    cairo_line_to(cr, cx + s * 0.12, cy - s * 0.2);
    strokePath(cr, {0.55, 0.35, 0.18}, s * 0.09);
    // Drawn after the shaft to hide its end: the shaft stops about 0.12 s from the orb's centre,
    // inside the radius of 0.15 s.
    disc(cr, cx + s * 0.18, cy - s * 0.3, s * 0.15);
    fillLit(cr, cy - s * 0.45, cy - s * 0.15, {0.45, 0.85, 1.0});
    strokePath(cr, {1, 1, 1}, 1.5, 0.7);
}

// A glowing orb.
void orb(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    // The bright spot sits up and to the left, about 0.42 r from the centre, and so stays within
    // the orb. The steps are white, then c, then c at 0.4 towards the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r * 0.4, c.g * 0.4, c.b * 0.4, alpha * 0.9);
    disc(cr, cx, cy, r);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A flame of height s; grow scales it.
void flame(cairo_t* cr, double cx, double cy, double s, Rgb c, double grow) {
    // grow scales width and height about (cx, cy), which lies inside the flame: the tip is 0.6 h
    // above it and the base 0.4 h below. With s = 34 and grow 0.4 the flame is 13.6 high.
    const double h = s * grow, w = s * 0.45 * grow;
    cairo_move_to(cr, cx, cy - h * 0.6);
    cairo_curve_to(cr, cx + w, cy - h * 0.1, cx + w * 0.8, cy + h * 0.4, cx, cy + h * 0.4);
    cairo_curve_to(cr, cx - w * 0.8, cy + h * 0.4, cx - w, cy - h * 0.1, cx, cy - h * 0.6);
    cairo_close_path(cr);
    // The gradient ends at the tip and the base, so a small flame shows the full range of colours
    // as a large one does.
    fillLit(cr, cy - h * 0.6, cy + h * 0.4, c);
    strokePath(cr, scaledColour(c, 0.5), 1.5);
}

// A square icon button w x w with its symbol.
void iconButton(cairo_t* cr, double x, double w, bool held, Rgb face) {
    // No y is taken: the button starts at height 4. The plate is w - 10 wide, 62 for w = 72, which
    // leaves room for the shadow and the sink of 2.
    const double sink = held ? 2 : 0;
    roundedRect(cr, x + 5, 7, w - 10, w - 10, 14);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    roundedRect(cr, x + 4, 4 + sink, w - 10, w - 10, 14);
    // The gradient is that of the resting plate, 4 to w - 6, and does not move with the sink.
    fillLit(cr, 4, w - 6, held ? scaledColour(face, 0.75) : face);
    strokePath(cr, kGold, 3);
}

// A pad and four toes, filled one by one in a single colour. They don't overlap, since
// neighbouring toes are about 0.3 s apart and 0.24 s wide, so a see-through alpha shows no darker
// seams.
void paw(cairo_t* cr, double cx, double cy, double s, Rgb c, double alpha) {
    colour(cr, c, alpha);
    disc(cr, cx, cy + s * 0.15, s * 0.28);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
        // Angles from 1.15 pi to 1.84 pi, that is 207 to 331 degrees, lie above the centre as y
        // points down, so the toes fan out over the pad.
        const double a = M_PI * (1.15 + 0.23 * k);
        disc(cr, cx + s * 0.42 * std::cos(a), cy + s * 0.1 + s * 0.42 * std::sin(a), s * 0.12);
        cairo_fill(cr);
    }
}

}  // namespace

// One entry for each addUIFrames call in addHudUI, in the same order; a name put in the wrong
// place shifts the ones after it. The list is built on the first call and lives on, so the
// reference may be kept.
const std::vector<std::string>& hudUINames() {
    static const std::vector<std::string> names = {
        "ui.hud.panel",      "ui.hud.face",      "ui.hud.badge",       "ui.hud.glow",      "ui.hud.special",
        "ui.hud.swap",       "ui.hud.alert",     "ui.hud.ring",        "ui.hud.bag",       "ui.hud.book",
        "ui.hud.exit",       "ui.hud.arrow",     "ui.hud.combo",       "ui.hud.barframe",  "ui.hud.soul.ring",
        "ui.hud.soul.aura",  "ui.hud.soul.plate", "ui.hud.soul.empty", "ui.hud.soul.button", "ui.hud.boss.frame",
        "ui.hud.boss.face",  "ui.hud.bead",      "ui.hud.beadbase"};
    return names;
}

void addHudUI(datafmt::AniArchiveSpec& a) {
    // "ui.hud.panel": the hero panel, a socket for the portrait and the
    // troughs of the HP, energy and experience bars (widget at (10, 10)).
    addUIFrames(a, 420, 116, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        roundedRect(cr, x + 2, 2, 416, 112, 18);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 116);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.19, 0.27, 0.88);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.06, 0.07, 0.11, 0.88);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        strokePath(cr, kGold, 3);
        // The socket spans 6 to 110 of the panel's 116, and the troughs start at x = 120, clear of
        // its rim.
        disc(cr, x + 58, 58, 52);
        colour(cr, {0, 0, 0}, 0.55);
        cairo_fill_preserve(cr);
        strokePath(cr, kGold, 4);
        // Left, top, width and height of the bars themselves. The loop draws each trough 2 larger
        // on every side: the first bar, 281 x 19 at (120, 19), gets a trough of 285 x 23 at (118,
        // 17).
        const double troughs[3][4] = {{120, 19, 281, 19}, {120, 44, 280, 12}, {120, 92, 280, 10}};
        for (const auto& t : troughs) {
            // The corner radius of (height + 4) / 2.5 stays below half the trough's height, so the
            // rounded ends never meet: 9.2 for a height of 23.
            roundedRect(cr, x + t[0] - 2, t[1] - 2, t[2] + 4, t[3] + 4, (t[3] + 4) / 2.5);
            colour(cr, {0, 0, 0}, 0.7);
            cairo_fill_preserve(cr);
            strokePath(cr, {0.55, 0.45, 0.25}, 1.5);
        }
    });
    // "ui.hud.face": a hero's face, frame = role (swordsman, mage, archer),
    // in the colours the role's figure wears.
    addUIFrames(a, 96, 96, 3, {{0, 1, 2}}, 4, [](cairo_t* cr, int k, double x, double) {
        // k is the role, so the frame order has to follow heroColours: 0 swordsman, 1 mage, 2
        // archer.
        const HeroColours& hero = heroColours(k);
        const double cx = x + 48, cy = 48;
        disc(cr, cx, cy, 46);
        fillLit(cr, cy - 46, cy + 46, scaledColour(hero.cloth, 0.55));
        cairo_new_path(cr);
        // A clip can be narrowed but not widened again except by a restore, hence the save around
        // the parts that must stay within the disc.
        cairo_save(cr);
        disc(cr, cx, cy, 46);
        cairo_clip(cr);
        if (k == 1) {  // long hair falling behind the shoulders
            // Painted before the shoulders so that they cover its lower part.
            roundedRect(cr, cx - 27, cy - 22, 54, 62, 16);
            colour(cr, scaledColour(hero.hair, 0.85));
            cairo_fill(cr);
        }
        // The upper half of a circle whose top is at cy + 22. Its lower corners lie outside the
        // disc of radius 46 and are cut off by the clip.
        cairo_arc(cr, cx, cy + 62, 40, M_PI, 2 * M_PI);  // shoulders
        fillLit(cr, cy + 22, cy + 62, hero.cloth);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 12, cy + 23);  // the collar
        cairo_line_to(cr, cx, cy + 36);
        cairo_line_to(cr, cx + 12, cy + 23);
        strokePath(cr, k == 1 ? hero.hair : kGold, 3);
        // From here on the head is drawn unclipped, because the archer's feather ends about 48
        // from the centre, just past the disc's edge at 46.
        cairo_restore(cr);
        disc(cr, cx, cy - 2, 22);
        colour(cr, hero.skin);
        cairo_fill(cr);
        colour(cr, {0.15, 0.1, 0.08});
        disc(cr, cx - 8, cy - 2, 2.5);
        cairo_fill(cr);
        disc(cr, cx + 8, cy - 2, 2.5);
        cairo_fill(cr);
        // The hair over the brow, as the figure's head shows it.
        cairo_arc(cr, cx, cy - 6, 24, M_PI * 1.02, M_PI * 1.98);
        // The arc ends at the right temple and the points of each style run from there to the
        // left, where the path closes. Points in another order would make the outline cross
        // itself.
        if (k == 0) {  // short, with a few spikes on top
            cairo_line_to(cr, cx + 16, cy - 14);
            cairo_line_to(cr, cx + 6, cy - 10);
            cairo_line_to(cr, cx - 4, cy - 15);
            cairo_line_to(cr, cx - 14, cy - 10);
            cairo_line_to(cr, cx - 22, cy - 13);
        } else if (k == 1) {  // parted in the middle, down both cheeks
            // Two strands go down to cy + 12 beside the face, and the parting at cy - 17 is the
            // highest point of the hairline.
            cairo_line_to(cr, cx + 24, cy + 12);
            cairo_line_to(cr, cx + 17, cy + 12);
            cairo_line_to(cr, cx + 15, cy - 12);
            cairo_line_to(cr, cx, cy - 17);
            cairo_line_to(cr, cx - 15, cy - 12);
            cairo_line_to(cr, cx - 17, cy + 12);
            cairo_line_to(cr, cx - 24, cy + 12);
        } else {
            cairo_line_to(cr, cx + 18, cy - 12);
            cairo_line_to(cr, cx - 18, cy - 12);
        }
        cairo_close_path(cr);
        colour(cr, hero.hair);
        cairo_fill_preserve(cr);
        strokePath(cr, scaledColour(hero.hair, 0.6), 1.2);
        if (k == 2) {  // the archer's feather
            cairo_move_to(cr, cx + 14, cy - 24);
            cairo_line_to(cr, cx + 30, cy - 38);
            strokePath(cr, {0.95, 0.9, 0.6}, 3);
        }
    });
    // "ui.hud.badge": the role's emblem, frame = role.
    addUIFrames(a, 32, 32, 3, {{0, 1, 2}}, 4, [](cairo_t* cr, int k, double x, double) {
        const double cx = x + 16, cy = 16;
        disc(cr, cx, cy, 14);
        fillLit(cr, 2, 30, kGold);
        strokePath(cr, {0.35, 0.22, 0.05}, 2);
        if (k == 0) sword(cr, cx, cy + 2, 22);
        else if (k == 1) staff(cr, cx, cy + 1, 22);
        else {
            // A bow open to the left; the string is drawn between the arc's two ends, for which
            // the same angle of pi / 2.2 is used. Change the angle in all the places at once.
            cairo_arc(cr, cx - 2, cy, 9, -M_PI / 2.2, M_PI / 2.2);
            strokePath(cr, {0.35, 0.2, 0.05}, 2.5);
            cairo_move_to(cr, cx - 2 + 9 * std::cos(M_PI / 2.2), cy - 9 * std::sin(M_PI / 2.2));
            cairo_line_to(cr, cx - 2 + 9 * std::cos(M_PI / 2.2), cy + 9 * std::sin(M_PI / 2.2));
            strokePath(cr, {1, 1, 1}, 1);
        }
    });
    // "ui.hud.glow": a golden ring breathing, looping.
    addUIFrames(a, 108, 108, 6, {{0, 1, 2, 3, 4, 5}}, 3, [](cairo_t* cr, int k, double x, double) {
        // t runs 0.5, 0.93, 0.93, 0.5, 0.07, 0.07, so the loop closes smoothly. Width and alpha
        // rise together, and even at t = 1 the ring reaches 50 + 3 = 53 of the half cell of 54.
        const double t = 0.5 + 0.5 * std::sin(k * M_PI / 3);
        disc(cr, x + 54, 54, 50);
        strokePath(cr, {1.0, 0.85, 0.4}, 3 + 3 * t, 0.25 + 0.35 * t);
    });
    // "ui.hud.special": the special buttons, key-9 slot faces and marks, by
    // the actions the HUD switches (see HudArt.h).
    addUIFrames(a, 120, 120, 18,
                {{0}, {0}, {0}, {0}, {0}, {3, 4}, {5}, {1, 2}, {6}, {7, 8}, {9}, {0}, {0}, {0}, {14, 15},
                 {10, 11, 12, 13}, {16, 17}},
                4, [](cairo_t* cr, int k, double x, double) {
                    const double cx = x + 60, cy = 60;
                    // Frames 2, 4 and 8 are the pressed twins of 1, 3 and 7. Action and frame
                    // numbers differ: action 5 plays frames 3 and 4, action 7 plays 1 and 2.
                    const bool held = k == 2 || k == 4 || k == 8;
                    // Passed to the symbols alone; roundButton works out the same offset from
                    // held.
                    const double lift = held ? 2 : 0;
                    switch (k) {
                        case 1:
                        case 2:
                            roundButton(cr, cx, cy, 52, {0.3, 0.42, 0.62}, held);
                            sword(cr, cx, cy + lift, 62);
                            break;
                        case 3:
                        case 4:
                            roundButton(cr, cx, cy, 52, {0.62, 0.16, 0.14}, held);
                            claws(cr, cx, cy + lift, 64, {1.0, 0.85, 0.7});
                            break;
                        case 5:
                            // The faces without a pressed twin have radius 44 instead of 52, so
                            // they can be told from the large buttons.
                            roundButton(cr, cx, cy, 44, {0.2, 0.36, 0.55}, false);
                            whirl(cr, cx, cy, 70, {0.75, 0.92, 1.0});
                            break;
                        case 6:
                            roundButton(cr, cx, cy, 44, {0.7, 0.34, 0.1}, false);
                            claws(cr, cx, cy, 52, {1.0, 0.95, 0.8});
                            break;
                        case 7:
                        case 8:
                            roundButton(cr, cx, cy, 52, {0.38, 0.22, 0.6}, held);
                            staff(cr, cx, cy + lift, 70);
                            break;
                        case 9:
                            roundButton(cr, cx, cy, 44, {0.16, 0.42, 0.5}, false);
                            orb(cr, cx, cy, 20, {0.4, 0.9, 1.0}, 1.0);
                            break;
                        case 10:
                        case 11:
                        case 12:
                        case 13:
                            // Grows through 0.4, 0.6, 0.8 and 1.0. The last size is that of frame
                            // 14, so the flame can go on into the flicker of frames 14 and 15
                            // without a jump.
                            flame(cr, cx, cy, 34, {1.0, 0.75, 0.2}, 0.4 + 0.2 * (k - 10));
                            break;
                        case 14:
                        case 15:
                            // Two sizes in turn, 34 and about 31 high, make the flicker.
                            flame(cr, cx, cy, 34, {1.0, 0.8, 0.25}, k == 14 ? 1.0 : 0.92);
                            break;
                        case 16:
                        case 17:
                            flame(cr, cx, cy, 36, {1.0, 0.3, 0.15}, k == 16 ? 1.0 : 0.9);
                            break;
                        // Frame 0 comes here and stays empty; actions 0 to 4 and 11 to 13 show it,
                        // which keeps the numbers of the others in place.
                        default:
                            break;
                    }
                });
    // "ui.hud.swap": the row swap, two turning arrows.
    addUIFrames(a, 56, 56, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        const double cx = x + 28, cy = 28;
        roundButton(cr, cx, cy, 24, {0.3, 0.34, 0.42}, k == 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int side = 0; side < 2; ++side) {
            // The second arrow is the first turned by half a circle. Each arc covers 2.4 of the
            // half circle's 3.14, which leaves a gap of about 0.74 between them.
            const double a0 = side * M_PI + 0.3;
            // k * 2 follows the sink of the held button, 0 in frame 0 and 2 in frame 1.
            cairo_arc(cr, cx, cy + k * 2, 13, a0, a0 + 2.4);
            strokePath(cr, {0.95, 0.9, 0.75}, 3.5);
            const double ax = cx + 13 * std::cos(a0 + 2.4), ay = cy + k * 2 + 13 * std::sin(a0 + 2.4);
            cairo_move_to(cr, ax + 6 * std::cos(a0 + 2.4 + 2.6), ay + 6 * std::sin(a0 + 2.4 + 2.6));
            cairo_line_to(cr, ax, ay);
            cairo_line_to(cr, ax + 6 * std::cos(a0 + 2.4 + 0.9), ay + 6 * std::sin(a0 + 2.4 + 0.9));
            strokePath(cr, {0.95, 0.9, 0.75}, 3);
        }
    });
    // "ui.hud.alert": a red "!" pulsing, looping.
    addUIFrames(a, 36, 36, 4, {{0, 1, 2, 3}}, 3, [](cairo_t* cr, int k, double x, double) {
        // The radius runs 13, 15, 13, 11 while the sign keeps its size, so the disc alone seems to
        // beat. With its rim it reaches 16 at most, inside the half cell of 18.
        const double cx = x + 18, cy = 18, r = 13 + 2 * std::sin(k * M_PI / 2);
        disc(cr, cx, cy, r);
        fillLit(cr, cy - r, cy + r, {0.9, 0.15, 0.1});
        strokePath(cr, {1, 0.9, 0.7}, 2);
        // The sign is made of a bar and a dot, both filled with the one white set here.
        cairo_rectangle(cr, cx - 2, cy - 8, 4, 10);
        colour(cr, {1, 1, 1});
        cairo_fill(cr);
        disc(cr, cx, cy + 6, 2.2);
        cairo_fill(cr);
    });
    // "ui.hud.ring": the highlight around a lit shortcut.
    addUIFrames(a, 80, 80, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        disc(cr, x + 40, 40, 36);
        // Frame 0 has the thicker line. At 5 wide it reaches 38.5 from the centre, inside the half
        // cell of 40.
        strokePath(cr, {1.0, 0.85, 0.35}, k == 1 ? 3 : 5, 0.8);
    });
    // "ui.hud.bag": the bag shortcut.
    addUIFrames(a, 72, 72, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        iconButton(cr, x, 72, k == 1, {0.35, 0.3, 0.24});
        // 34 at rest and 36 held, in step with the plate that iconButton draws; the book and the
        // door do the same.
        const double cx = x + 31, cy = 34 + k * 2;
        cairo_move_to(cr, cx - 14, cy - 6);
        cairo_curve_to(cr, cx - 22, cy + 16, cx + 22, cy + 16, cx + 14, cy - 6);
        cairo_close_path(cr);
        fillLit(cr, cy - 6, cy + 14, {0.7, 0.5, 0.28});
        strokePath(cr, {0.3, 0.18, 0.06}, 2);
        // The neck ends at cy - 6, on the line where the closed path of the sack has its mouth, so
        // the two join.
        cairo_rectangle(cr, cx - 9, cy - 12, 18, 6);
        colour(cr, {0.55, 0.38, 0.2});
        cairo_fill(cr);
    });
    // "ui.hud.book": the skill shortcut.
    addUIFrames(a, 72, 72, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        iconButton(cr, x, 72, k == 1, {0.24, 0.3, 0.4});
        const double cx = x + 31, cy = 32 + k * 2;
        // A cover with a line down its middle as the spine; the line follows cy, so it sinks with
        // the cover.
        roundedRect(cr, cx - 15, cy - 14, 30, 28, 3);
        fillLit(cr, cy - 14, cy + 14, {0.55, 0.2, 0.2});
        strokePath(cr, {0.95, 0.8, 0.45}, 2);
        cairo_move_to(cr, cx, cy - 14);
        cairo_line_to(cr, cx, cy + 14);
        strokePath(cr, {0.95, 0.8, 0.45}, 1.5);
    });
    // "ui.hud.exit": the way out of the level, a door and an arrow.
    addUIFrames(a, 72, 72, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        iconButton(cr, x, 72, k == 1, {0.4, 0.22, 0.2});
        const double cx = x + 31, cy = 32 + k * 2;
        cairo_rectangle(cr, cx - 12, cy - 15, 20, 30);
        fillLit(cr, cy - 15, cy + 15, {0.55, 0.36, 0.2});
        strokePath(cr, {0.25, 0.14, 0.05}, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Shaft and head go into one path and one stroke. The shaft starts inside the door and
        // ends 8 beyond its right edge at cx + 8, which shows the way out.
        cairo_move_to(cr, cx - 2, cy);
        cairo_line_to(cr, cx + 16, cy);
        cairo_move_to(cr, cx + 10, cy - 6);
        cairo_line_to(cr, cx + 16, cy);
        cairo_line_to(cr, cx + 10, cy + 6);
        strokePath(cr, {1, 1, 1}, 3);
    });
    // "ui.hud.arrow": where the exit lies, pointing right (mirrored for
    // left), nudging on, looping.
    addUIFrames(a, 90, 90, 4, {{0, 1, 2, 3}}, 3, [](cairo_t* cr, int k, double x, double) {
        // The arrow moves by 3 a frame while its alpha rises from 0.6 to 0.9, then starts over. In
        // frame 3 the tip is at 78 + 9 = 87, so a larger step would leave the cell of 90.
        const double dx = 3 * k;
        cairo_move_to(cr, x + 14 + dx, 32);
        cairo_line_to(cr, x + 48 + dx, 32);
        cairo_line_to(cr, x + 48 + dx, 18);
        cairo_line_to(cr, x + 78 + dx, 45);
        cairo_line_to(cr, x + 48 + dx, 72);
        cairo_line_to(cr, x + 48 + dx, 58);
        cairo_line_to(cr, x + 14 + dx, 58);
        cairo_close_path(cr);
        fillLit(cr, 18, 72, {1.0, 0.75, 0.2}, 0.6 + 0.1 * k);
        strokePath(cr, {0.4, 0.2, 0.0}, 2.5);
    });
    // "ui.hud.combo": the combo banner; a burst where the count stands (its
    // left part) and a slanted band. Action 0 bumps, 1 glows.
    addUIFrames(a, 360, 90, 8, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 3, [](cairo_t* cr, int k, double x, double) {
        const bool bump = k < 4;
        // In the bump the band fades through 1.0, 0.9, 0.8 and 0.7; in the glow it stays at 0.85
        // and the moving stripe gives the life.
        const double band = bump ? 1.0 - 0.1 * k : 0.85;
        cairo_move_to(cr, x + 100, 22);
        cairo_line_to(cr, x + 340, 22);
        cairo_line_to(cr, x + 320, 66);
        cairo_line_to(cr, x + 80, 66);
        cairo_close_path(cr);
        // The gradient runs along x and ends at alpha 0 at the band's right corner, so the slanted
        // end has no hard edge.
        cairo_pattern_t* g = cairo_pattern_create_linear(x + 80, 0, x + 340, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 0.45, 0.05, 0.9 * band);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.95, 0.45, 0.05, 0.0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Slashes on the band.
        for (int s = 0; s < 3; ++s) {
            cairo_move_to(cr, x + 190 + 34 * s, 60);
            cairo_line_to(cr, x + 214 + 34 * s, 28);
            strokePath(cr, {1.0, 0.95, 0.6}, 5, 0.8 * band);
        }
        if (!bump) {
            // The stripe moves 50 a frame, from 110 to 260, and leans 20 to the left on its way
            // down, like the slanted ends of the band.
            const double sx = x + 110 + 50 * (k - 4);
            cairo_move_to(cr, sx, 24);
            cairo_line_to(cr, sx + 14, 24);
            cairo_line_to(cr, sx - 6, 64);
            cairo_line_to(cr, sx - 20, 64);
            cairo_close_path(cr);
            colour(cr, {1, 1, 0.85}, 0.35);
            cairo_fill(cr);
        }
        // The burst shrinks from 46 to 34 over the bump and holds 38 in the glow. It is painted
        // after the band and so covers its left end.
        const double r = bump ? 46 - 4 * k : 38;
        cairo_new_path(cr);
        for (int p = 0; p < 16; ++p) {
            // Sixteen corners alternate between the full radius and 0.62 of it, which gives eight
            // points; the factor 0.7 below flattens the star.
            const double a = p * M_PI / 8, rr = p % 2 ? r * 0.62 : r;
            const double px = x + 70 + rr * std::cos(a), py = 30 + rr * std::sin(a) * 0.7;
            if (p == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
        colour(cr, {1.0, 0.6, 0.1}, bump ? 0.75 : 0.45);
        cairo_fill(cr);
    });
    // "ui.hud.barframe": the trough of the combo's time bar.
    addUIFrames(a, 208, 18, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        // Inset by 1, half the line width of 2, so the outline just touches the cell's edge.
        roundedRect(cr, x + 1, 1, 206, 16, 7);
        colour(cr, {0, 0, 0}, 0.7);
        cairo_fill_preserve(cr);
        strokePath(cr, kGold, 2);
    });
    // "ui.hud.soul.ring": the soul fighter's ring with four gems.
    addUIFrames(a, 84, 84, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        disc(cr, x + 42, 42, 38);
        strokePath(cr, {0.6, 0.3, 0.8}, 5);
        for (int g = 0; g < 4; ++g) {
            // The quarter turns start at 45 degrees, which puts the gems on the diagonals; they
            // sit on the ring's own radius of 38, over its line.
            const double a = g * M_PI / 2 + M_PI / 4;
            orb(cr, x + 42 + 38 * std::cos(a), 42 + 38 * std::sin(a), 5, {0.85, 0.5, 1.0}, 1.0);
        }
    });
    // "ui.hud.soul.aura": its aura, breathing, looping.
    addUIFrames(a, 96, 96, 4, {{0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double) {
        // t goes 0.5, 1, 0.5, 0, so the inner alpha moves between 0.35 and 0.6.
        const double t = 0.5 + 0.5 * std::sin(k * M_PI / 2);
        cairo_pattern_t* g = cairo_pattern_create_radial(x + 48, 48, 30, x + 48, 48, 48);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.35, 0.95, 0.35 + 0.25 * t);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.35, 0.95, 0.0);
        cairo_set_source(cr, g);
        // Paints the gradient without a path, over whatever area the context allows. Outside
        // radius 48 the last stop continues with alpha 0, so nothing shows there; a last stop with
        // any alpha would fill the corners too.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
    // "ui.hud.soul.plate": the plate under the ring.
    addUIFrames(a, 84, 20, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        roundedRect(cr, x + 2, 2, 80, 16, 7);
        fillLit(cr, 2, 18, {0.4, 0.2, 0.55});
        strokePath(cr, kGold, 1.5);
    });
    // "ui.hud.soul.empty": the soul portrait before a fighter's own.
    addUIFrames(a, 72, 72, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        disc(cr, x + 36, 36, 32);
        colour(cr, {0.12, 0.08, 0.18}, 0.85);
        cairo_fill(cr);
        // The paw is half transparent, so the dark disc tones it down to a placeholder.
        paw(cr, x + 36, 36, 36, {0.75, 0.55, 0.95}, 0.6);
    });
    // "ui.hud.soul.button": the merge button.
    addUIFrames(a, 96, 96, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double) {
        roundButton(cr, x + 48, 48, 42, {0.5, 0.25, 0.7}, k == 1);
        // 2 * k matches the sink of roundButton, which is held in frame 1.
        paw(cr, x + 48, 48 + 2 * k, 48, {1, 0.95, 1}, 0.95);
    });
    // "ui.hud.boss.frame": the boss bar's frame: the portrait's socket and
    // the bar's trough (widget at (430, 14)).
    addUIFrames(a, 420, 70, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        roundedRect(cr, x + 40, 14, 376, 42, 12);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 14, 0, 56);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.28, 0.1, 0.1, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.04, 0.04, 0.9);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        strokePath(cr, {0.8, 0.35, 0.2}, 2.5);
        // The trough begins at x = 74. The socket, drawn later, ends with its rim at 36 + 33 + 2 =
        // 71, so it covers the plate's left end but not the bar.
        roundedRect(cr, x + 74, 22, 334, 26, 8);
        colour(cr, {0, 0, 0}, 0.8);
        cairo_fill(cr);
        // With the rim's half width the socket spans 35 - 35 = 0 to 70, the full height of the
        // cell.
        disc(cr, x + 36, 35, 33);
        colour(cr, {0.1, 0.03, 0.03}, 0.95);
        cairo_fill_preserve(cr);
        strokePath(cr, {0.85, 0.4, 0.22}, 4);
    });
    // "ui.hud.boss.face": the boss portrait before the boss's own.
    addUIFrames(a, 64, 64, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        disc(cr, x + 32, 30, 18);
        colour(cr, {0.85, 0.8, 0.75});
        cairo_fill(cr);
        colour(cr, {0.15, 0.02, 0.02});
        disc(cr, x + 25, 28, 5);
        cairo_fill(cr);
        disc(cr, x + 39, 28, 5);
        cairo_fill(cr);
        // The jaw starts at 44, above the lower edge of the head at 48, so the two shapes merge
        // into one skull.
        cairo_rectangle(cr, x + 24, 44, 16, 8);
        colour(cr, {0.85, 0.8, 0.75});
        cairo_fill(cr);
    });
    // "ui.hud.bead": one of the second hero's beads (see HudArt.h).
    std::vector<std::vector<int>> beadActions(31, std::vector<int>{0});
    // The 31 entries made above are actions 0 to 30 and show the blank frame 0, so this is action
    // 31; the next two are 32 and 33. Changing the 31 renumbers these three.
    beadActions.push_back({1, 2, 3, 4});
    beadActions.push_back({5, 6, 7, 8});
    beadActions.push_back({9, 10, 11, 12});
    // They sit in the panel's second trough, where the first hero's energy
    // bar runs, clear of the level caption under it.
    addUIFrames(a, 20, 20, 13, beadActions, 3, [](cairo_t* cr, int k, double x, double) {
        const Rgb c{0.45, 0.85, 1.0};
        // Frame 0 draws nothing and is the picture of a bead that isn't there.
        if (k == 0) return;
        // Action 31, the bead appearing: the radius grows through 3.7, 5.4, 7.1 and 8.8, close to
        // the 8.5 at which it then rests.
        if (k <= 4) orb(cr, x + 10, 10, 2 + 1.7 * k, c, 1.0);
        else if (k <= 8) {
            orb(cr, x + 10, 10, 8.5, c, 1.0);
            // Action 32, the resting bead: a white spark visits four places a quarter turn apart,
            // starting at the right, so the loop closes.
            const double a = (k - 5) * M_PI / 2;
            disc(cr, x + 10 + 4.5 * std::cos(a), 10 + 4.5 * std::sin(a), 1.5);
            colour(cr, {1, 1, 1}, 0.8);
            cairo_fill(cr);
        } else {
            // Action 33, the bead vanishing: the radius falls through 8.5, 6.8, 5.1 and 3.4 and
            // alpha through 1, 0.78, 0.56 and 0.34. The last frame is still visible, so the bead
            // is gone when a blank action follows.
            orb(cr, x + 10, 10, 8.5 - 1.7 * (k - 9), c, 1.0 - 0.22 * (k - 9));
        }
    });
    // "ui.hud.beadbase": the groove the beads sit in, five sockets, over
    // the panel's second trough.
    addUIFrames(a, 280, 16, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double) {
        // At 280 x 16 the cell matches the second trough of "ui.hud.panel", 12 high with its
        // border of 2 above and below.
        roundedRect(cr, x + 1, 1, 278, 14, 6);
        colour(cr, {0, 0, 0}, 0.65);
        cairo_fill_preserve(cr);
        strokePath(cr, {0.55, 0.45, 0.25}, 1.5);
        for (int s = 0; s < 5; ++s) {
            // The sockets stand at 24, 74, 124, 174 and 224, at half the groove's height. Beads
            // placed over them need the same spacing of 50.
            disc(cr, x + 24 + 50 * s, 8, 5);
            colour(cr, {0.2, 0.3, 0.4}, 0.9);
            cairo_fill(cr);
        }
    });
}

}  // namespace tw::demoart
