// The world map's pieces: its screen's plaque, ledges, medallion buttons,
// scroll arrows, pennants and twinkle; and the figures of the world's
// items: the dungeon gate, the signpost and the demon tower, each locked
// and open, and the town's portal.
#include "tools/demoart/WorldArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

// Unity builds share one scope among the art files: the pieces here keep
// to their own.
namespace worldart {

namespace {

using datafmt::AniArchiveSpec;
using datafmt::AniPlacement;
using datafmt::AniRecordSpec;
using datafmt::MlgFrame;
using datafmt::MlgSpec;

// Fills the current path with a top-to-bottom gradient and strokes it.
void fillShaded(cairo_t* cr, double top, double bottom, Rgb light, Rgb dark, Rgb line, double width) {
    // The gradient's ends are y positions in the same coordinates as the path, so callers that
    // build an ellipse under a scale restore the matrix before coming here. Otherwise both the
    // gradient and the line width would be stretched.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    // Keeping the path lets the outline run along the same shape. The stroke at the end then
    // consumes it, so the next shape starts from an empty path.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so dropping this one straight after the
    // fill is fine and keeps the pattern from leaking.
    cairo_pattern_destroy(g);
    colour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A four-pointed star of radius r.
void star4(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k) {
        // Eight points at 45 degree steps, starting straight up. Even ones lie at r and odd ones
        // at 0.22 r, so k = 0 gives the tip (cx, cy - r) and k = 1 a notch to its right.
        const double a = k * M_PI / 4 - M_PI / 2, d = k % 2 ? r * 0.22 : r;
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        k ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    colour(cr, c);
    cairo_fill(cr);
}

// A unit circle stretched to the radii. The path must be empty on entry, since cairo_arc joins
// itself to an existing current point with a line.
void shadowEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the fill undoes only the matrix; points already in the path keep their
    // stretched places.
    cairo_restore(cr);
    colour(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
}

// A pennant on its pole, the cloth waving with `phase` (0-3).
void pennant(cairo_t* cr, double x, double y, double scale, int phase, Rgb cloth) {
    // (x, y) is the picture's top-left corner and the pole stands 14 units in from it. Lengths
    // scale with `s`, except the cloth's outline, which stays 1.5 wide so that small pennants keep
    // a visible edge.
    const double s = scale, pole = x + 14 * s;
    cairo_set_line_width(cr, 4 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    colour(cr, {0.4, 0.25, 0.12});
    cairo_move_to(cr, pole, y + 8 * s);
    cairo_line_to(cr, pole, y + 80 * s);
    cairo_stroke(cr);
    cairo_arc(cr, pole, y + 7 * s, 4 * s, 0, 2 * M_PI);
    colour(cr, {0.95, 0.78, 0.25});
    cairo_fill(cr);
    // Phases 0 to 3 give 0, 5s, 0 and -5s, so four frames close the loop without a jump. The edge
    // at the pole takes no part of it; the free tip moves by 0.6 of it, from y + 24 to y + 27 at
    // phase 1 and scale 1.
    const double wave = std::sin(phase * M_PI / 2) * 5 * s;
    cairo_move_to(cr, pole + 2 * s, y + 12 * s);
    cairo_curve_to(cr, pole + 16 * s, y + 8 * s + wave, pole + 30 * s, y + 18 * s - wave, pole + 44 * s,
                   y + 24 * s + wave * 0.6);
    // The lower edge bends with the same signs as the upper one at the same distance from the
    // pole, so the cloth ripples as a band and doesn't swell and pinch.
    cairo_curve_to(cr, pole + 30 * s, y + 30 * s - wave, pole + 16 * s, y + 38 * s + wave, pole + 2 * s,
                   y + 40 * s);
    cairo_close_path(cr);
    fillShaded(cr, y + 10 * s, y + 40 * s, scaledColour(cloth, 1.25), scaledColour(cloth, 0.75), scaledColour(cloth, 0.45), 1.5);
}

// ---------------------------------------------------------------- UI

// A round medallion of the map's buttons, its icon drawn by `icon` on the
// centre; a held one sinks and darkens.
void medallion(cairo_t* cr, double x, double y, bool held, const std::function<void(double, double)>& icon) {
    // The centre suits a cell of 100 by 92. Held, the shadow's lowest point is 46 + 2 + 3 + 41 =
    // 92, exactly the cell's bottom, so a deeper sink or a larger disc needs a taller cell in
    // addUI.
    const double cx = x + 50, cy = y + 46 + (held ? 2 : 0), dim = held ? 0.75 : 1.0;
    cairo_arc(cr, cx + 1, cy + 3, 41, 0, 2 * M_PI);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 40, 0, 2 * M_PI);
    fillShaded(cr, cy - 40, cy + 40, scaledColour({1.0, 0.86, 0.45}, dim), scaledColour({0.65, 0.42, 0.12}, dim),
               {0.35, 0.2, 0.05}, 2);
    cairo_arc(cr, cx, cy, 32, 0, 2 * M_PI);
    fillShaded(cr, cy - 32, cy + 32, scaledColour({0.2, 0.42, 0.5}, dim), scaledColour({0.06, 0.16, 0.22}, dim),
               {0.95, 0.85, 0.55}, 1.5);
    // Whatever the icon does to the matrix, line width or caps ends at the matching restore, so
    // the veil or gloss below is drawn in plain coordinates.
    cairo_save(cr);
    if (held) {
        // Moving the centre to the origin and back makes the shrink happen about the centre: a
        // point 20 away from it lands 18.8 away, and the icon stays in the middle of the disc.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.94, 0.94);
        cairo_translate(cr, -cx, -cy);
    }
    icon(cx, cy);
    cairo_restore(cr);
    // The icons choose their own colours and know nothing of `dim`, so a held button gets a dark
    // veil over the whole disc, icon included. An idle one gets a light arc at its upper left
    // instead.
    if (held) {
        cairo_arc(cr, cx, cy, 40, 0, 2 * M_PI);
        colour(cr, {0, 0, 0}, 0.18);
        cairo_fill(cr);
    } else {
        cairo_arc(cr, cx, cy, 36, M_PI * 1.1, M_PI * 1.6);
        colour(cr, {1, 1, 1}, 0.5);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// A gold ingot: a boat-shaped body under a dome.
void ingotIcon(cairo_t* cr, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy - 4);
    cairo_scale(cr, 13, 10);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The dome's ellipse is centred on cy - 4 with a half-height of 10, which is where the
    // gradient's range of cy - 14 to cy + 6 comes from. The body drawn next covers its lower part.
    fillShaded(cr, cy - 14, cy + 6, {1.0, 0.95, 0.55}, {0.85, 0.6, 0.1}, {0.45, 0.28, 0.02}, 1.5);
    // Two curves between the same two tips: a shallow one for the upper rim and a deep one for the
    // hull.
    cairo_move_to(cr, cx - 26, cy - 2);
    cairo_curve_to(cr, cx - 16, cy + 2, cx + 16, cy + 2, cx + 26, cy - 2);
    cairo_curve_to(cr, cx + 22, cy + 14, cx - 22, cy + 14, cx - 26, cy - 2);
    cairo_close_path(cr);
    fillShaded(cr, cy - 2, cy + 12, {1.0, 0.88, 0.4}, {0.75, 0.5, 0.08}, {0.45, 0.28, 0.02}, 1.5);
    star4(cr, cx + 8, cy - 9, 5, {1, 1, 0.9});
}

// A red box with a gold ribbon and bow.
void giftIcon(cairo_t* cr, double cx, double cy) {
    cairo_rectangle(cr, cx - 19, cy - 4, 38, 24);
    fillShaded(cr, cy - 4, cy + 20, {0.9, 0.2, 0.18}, {0.55, 0.06, 0.06}, {0.3, 0.02, 0.02}, 1.5);
    cairo_rectangle(cr, cx - 22, cy - 13, 44, 10);
    fillShaded(cr, cy - 13, cy - 3, {0.95, 0.3, 0.25}, {0.65, 0.1, 0.08}, {0.3, 0.02, 0.02}, 1.5);
    colour(cr, {1.0, 0.82, 0.25});
    // One strip 33 high, from the lid's top at cy - 13 to the box's foot at cy + 20. It has to
    // come after both so that it crosses them.
    cairo_rectangle(cr, cx - 4, cy - 13, 8, 33);
    cairo_fill(cr);
    // `side` mirrors one loop into the other; both start from the knot at the middle of the lid's
    // top.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - 13);
        cairo_curve_to(cr, cx + side * 6, cy - 30, cx + side * 20, cy - 24, cx + side * 4, cy - 13);
        cairo_close_path(cr);
        colour(cr, {1.0, 0.82, 0.25});
        cairo_fill_preserve(cr);
        colour(cr, {0.6, 0.4, 0.05});
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// A parchment scroll with lines of writing and a red seal.
void scrollIcon(cairo_t* cr, double cx, double cy) {
    cairo_rectangle(cr, cx - 16, cy - 18, 32, 38);
    fillShaded(cr, cy - 18, cy + 20, {0.98, 0.92, 0.75}, {0.85, 0.75, 0.55}, {0.45, 0.32, 0.15}, 1.2);
    // The rollers straddle the paper's top and bottom edges, so they are drawn after the paper and
    // hide its ends.
    for (double yy : {cy - 22.0, cy + 20.0}) {
        roundedRect(cr, cx - 20, yy - 3, 40, 7, 3);
        fillShaded(cr, yy - 3, yy + 4, {0.65, 0.42, 0.2}, {0.38, 0.22, 0.08}, {0.25, 0.12, 0.04}, 1);
    }
    colour(cr, {0.25, 0.2, 0.15}, 0.8);
    cairo_set_line_width(cr, 2);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, cx - 10, cy - 11 + k * 7);
        // The fourth line stops at cx + 2, because the seal's left edge is at cx + 9 - 5.5 = cx +
        // 3.5. The first three run the full width.
        cairo_line_to(cr, cx + (k == 3 ? 2 : 10), cy - 11 + k * 7);
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx + 9, cy + 12, 5.5, 0, 2 * M_PI);
    colour(cr, {0.8, 0.1, 0.08});
    cairo_fill(cr);
}

// A silver gear.
void gearIcon(cairo_t* cr, double cx, double cy) {
    cairo_new_path(cr);
    constexpr int kTeeth = 8;
    for (int k = 0; k < kTeeth * 4; ++k) {
        const double a = k * 2 * M_PI / (kTeeth * 4);
        // Each tooth takes four of the 32 points: the first and last on the root circle at 17, the
        // middle two on the outer one at 23. That gives slanted flanks and a flat top.
        const double r = (k % 4 == 1 || k % 4 == 2) ? 23 : 17;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        k ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    // A fresh sub-path keeps the rim from being joined to the hub by a line. The hub runs the
    // opposite way round, so under cairo's default winding rule it is left as a hole, and the
    // stroke outlines it too.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, 7, 2 * M_PI, 0);
    fillShaded(cr, cy - 23, cy + 23, {0.95, 0.95, 0.98}, {0.55, 0.58, 0.62}, {0.25, 0.27, 0.3}, 1.5);
}

}  // namespace

const std::vector<std::string>& uiNames() {
    // The names stand in the order of the addUIFrames calls in addUI; an animation added or moved
    // there needs the same change here. The list is built on the first call and lives on, so the
    // returned reference stays valid.
    static const std::vector<std::string> names = {"ui.map", "ui.map.plaque", "ui.map.dock", "ui.map.button",
                                                   "ui.map.arrow"};
    return names;
}

// Each block hands addUIFrames a cell size, a frame count and the frames of each action, with a
// painter that receives the frame number and the corner to draw from. The frame numbers in the
// action lists and the arithmetic on `k` in the painter must agree.
void addUI(AniArchiveSpec& a) {
    // "ui.map": two pennants waving and a twinkle, four frames each.
    addUIFrames(a, 64, 84, 12, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}, 4,
                [](cairo_t* cr, int k, double x, double y) {
                    // Four frames to a look: k = 6 is look 1, phase 2, the blue pennant's third
                    // frame, and 8 to 11 are the twinkle.
                    const int look = k / 4, phase = k % 4;
                    if (look < 2) {
                        pennant(cr, x + 2, y, 1.0, phase, look == 0 ? Rgb{0.82, 0.15, 0.12} : Rgb{0.2, 0.38, 0.82});
                        return;
                    }
                    // The star swells to 19 and falls back through 13 to 9 as the loop restarts.
                    // At its largest the glow's radius is 19 * 1.6 = 30.4, just inside the cell's
                    // half-width of 32.
                    static const double kSizes[] = {9, 15, 19, 13};
                    radialGlow(cr, x + 32, y + 34, kSizes[phase] * 1.6, {1, 0.9, 0.5}, 0.5);
                    star4(cr, x + 32, y + 34, kSizes[phase], {1, 0.97, 0.8});
                });
    // "ui.map.plaque": the title plaque: a framed board with a compass rose
    // and the ridge's peaks in ink.
    addUIFrames(a, 340, 92, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 3, y + 5, 334, 84, 14);
        colour(cr, {0, 0, 0}, 0.4);
        cairo_fill(cr);
        roundedRect(cr, x + 2, y + 2, 334, 82, 14);
        fillShaded(cr, y + 2, y + 84, {0.62, 0.4, 0.2}, {0.36, 0.2, 0.08}, {0.9, 0.72, 0.35}, 3);
        roundedRect(cr, x + 12, y + 10, 314, 66, 9);
        fillShaded(cr, y + 10, y + 76, {0.96, 0.9, 0.74}, {0.84, 0.74, 0.55}, {0.45, 0.28, 0.12}, 1.5);
        // The compass rose.
        const double cx = x + 52, cy = y + 43;
        cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
        colour(cr, {0.5, 0.3, 0.12});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            // Each needle is a triangle with its tip 24 from the centre and its base 6 to either
            // side, across the pointing direction. k = 0 points up, and it is the red one.
            const double a = k * M_PI / 2 - M_PI / 2;
            cairo_move_to(cr, cx + 24 * std::cos(a), cy + 24 * std::sin(a));
            cairo_line_to(cr, cx + 6 * std::cos(a + M_PI / 2), cy + 6 * std::sin(a + M_PI / 2));
            cairo_line_to(cr, cx + 6 * std::cos(a - M_PI / 2), cy + 6 * std::sin(a - M_PI / 2));
            cairo_close_path(cr);
            colour(cr, k == 0 ? Rgb{0.8, 0.12, 0.1} : Rgb{0.3, 0.2, 0.12});
            cairo_fill(cr);
        }
        // Peaks, far ones paler.
        for (int row = 0; row < 2; ++row) {
            // The far range is painted first and the near one over it. The near row has its peaks
            // shifted 14 right and 8 down, so the two outlines don't coincide.
            const double base = y + 68 - row * 6;
            cairo_move_to(cr, x + 92, base);
            const double peaks[][2] = {{120, 30}, {150, 48}, {185, 22}, {222, 44}, {255, 28}, {290, 50}, {316, 38}};
            for (const auto& p : peaks) cairo_line_to(cr, x + p[0] + row * 14, y + p[1] + row * 8);
            cairo_line_to(cr, x + 322, base);
            cairo_close_path(cr);
            colour(cr, row == 0 ? Rgb{0.55, 0.62, 0.68} : Rgb{0.22, 0.32, 0.4}, row == 0 ? 0.6 : 0.9);
            cairo_fill(cr);
        }
        cairo_arc(cr, x + 292, y + 26, 9, 0, 2 * M_PI);
        colour(cr, {0.85, 0.25, 0.15});
        cairo_fill(cr);
    });
    // "ui.map.dock": a mossy stone ledge.
    addUIFrames(a, 240, 100, 1, {{0}}, 8, [](cairo_t* cr, int, double x, double y) {
        cairo_move_to(cr, x + 4, y + 100);
        cairo_line_to(cr, x + 14, y + 22);
        cairo_curve_to(cr, x + 60, y + 8, x + 180, y + 8, x + 226, y + 22);
        cairo_line_to(cr, x + 236, y + 100);
        cairo_close_path(cr);
        fillShaded(cr, y + 10, y + 100, {0.62, 0.6, 0.55}, {0.3, 0.29, 0.27}, {0.18, 0.17, 0.15}, 2.5);
        // The stroke has used up the ledge's outline, so its top curve is laid again on its own.
        // The moss then runs along the upper edge and not down the sides.
        cairo_move_to(cr, x + 14, y + 22);
        cairo_curve_to(cr, x + 60, y + 8, x + 180, y + 8, x + 226, y + 22);
        colour(cr, {0.35, 0.6, 0.25});
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        colour(cr, {0.2, 0.19, 0.17}, 0.6);
        cairo_set_line_width(cr, 1.5);
        for (int k = 1; k < 5; ++k) {
            // Four joints, 44 apart and leaning 8 to the right, with starts alternating between y
            // + 40 and y + 30 so that they don't form a ruled row.
            cairo_move_to(cr, x + 10 + k * 44, y + 30 + (k % 2) * 10);
            cairo_line_to(cr, x + 18 + k * 44, y + 96);
        }
        cairo_stroke(cr);
    });
    // "ui.map.button": the store, rewards, missions and options.
    const std::function<void(cairo_t*, double, double)> icons[] = {ingotIcon, giftIcon, scrollIcon, gearIcon};
    // The icon table is captured by value, so the painter carries its own copy and doesn't depend
    // on this function's locals. k / 2 picks the icon and an odd k is the held look: k = 5 is the
    // scroll, held.
    addUIFrames(a, 100, 92, 8, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}, 4, [icons](cairo_t* cr, int k, double x, double y) {
        const auto& icon = icons[k / 2];
        medallion(cr, x, y, k % 2 == 1, [&](double cx, double cy) { icon(cr, cx, cy); });
    });
    // "ui.map.arrow": a wooden tab with a chevron, left then right.
    addUIFrames(a, 72, 112, 4, {{0, 1}, {2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        // Frames 0 and 1 are the left arrow idle and held, 2 and 3 the right one.
        const bool held = k % 2 == 1, right = k >= 2;
        // The sink moves the tab and chevron but not the shadow, so a pressed tab goes from 3
        // above its shadow to 1 above it and seems to settle.
        const double dim = held ? 0.75 : 1.0, sink = held ? 2 : 0;
        roundedRect(cr, x + 5, y + 7, 64, 102, 16);
        colour(cr, {0, 0, 0}, 0.4);
        cairo_fill(cr);
        roundedRect(cr, x + 4, y + 4 + sink, 64, 102, 16);
        fillShaded(cr, y + 4, y + 106, scaledColour({0.6, 0.38, 0.18}, dim), scaledColour({0.32, 0.18, 0.07}, dim),
                   {0.95, 0.78, 0.38}, 3);
        // `d` mirrors the chevron about the tab's middle: the tip is 14 to the pointing side and
        // the two arms start 12 to the other.
        const double cx = x + 36, cy = y + 55 + sink, d = right ? 1 : -1;
        cairo_move_to(cr, cx - d * 12, cy - 26);
        cairo_line_to(cr, cx + d * 14, cy);
        cairo_line_to(cr, cx - d * 12, cy + 26);
        cairo_set_line_width(cr, 11);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        colour(cr, {0.3, 0.15, 0.05});
        // The same path is stroked twice, 11 wide in dark and then 7 wide in light, which leaves a
        // rim of 2 on either side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 7);
        colour(cr, scaledColour({1.0, 0.9, 0.6}, dim));
        cairo_stroke(cr);
    });
}

// ---------------------------------------------------------------- figures

namespace {

// One picture of a figure's sheet and the body box it carries.
struct Picture {
    // The size is both the picture's column on the sheet and the basis of its placement, so
    // sheetOf and figureRecord have to be given the same list in the same order.
    int w, h;
    int body;  // index into the record's body boxes
};

// A record of whole-picture frames: each action lists the pictures it
// shows, each held `ticks`; a picture stands on the origin (the ground
// under its middle).
AniRecordSpec figureRecord(int16_t mlg, const std::vector<Picture>& pictures,
                           const std::vector<std::vector<int>>& actions, int ticks,
                           const std::vector<std::array<int16_t, 4>>& bodies) {
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {mlg};
    r.slotLists = {{}};
    r.slotAlternatives = {{}};
    // One reference per picture, in list order, so the numbers used in `actions` serve for the
    // placements and the sheet alike.
    for (size_t i = 0; i < pictures.size(); ++i) r.imageRefs.push_back(datafmt::imageRef(mlg, static_cast<int>(i)));
    r.boxes1 = bodies;
    // A single zero box; the second index of every frame below points to it.
    r.boxes2 = {{0, 0, 0, 0}};
    int frame = 0;
    for (const std::vector<int>& shown : actions) {
        r.actionBytes.push_back(0);
        // The count is narrowed to eight signed bits, so an action can list at most 127 pictures.
        r.actionFrameCounts.push_back(static_cast<int8_t>(shown.size()));
        // Every frame adds two words to sequenceFrames, hence the doubling. In the gate's record
        // action 1 starts at frame 1, word 2, and action 2 at frame 5, word 10.
        r.actionFirstWord.push_back(static_cast<int16_t>(2 * frame));
        for (int p : shown) {
            const Picture& pic = pictures[static_cast<size_t>(p)];
            AniPlacement part;
            part.word = datafmt::placementWord(p, 0);
            // Puts the middle of the picture's bottom edge on the origin: a gate of 160 by 180 is
            // placed at (-80, -180). An odd width would be rounded toward zero.
            part.x = static_cast<int16_t>(-pic.w / 2);
            part.y = static_cast<int16_t>(-pic.h);
            // Taken before the push below, so it is the index of this frame's own placement.
            r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
            r.framePlacementCounts.push_back(1);
            r.placements.push_back(part);
            // Two indices per frame, the first into boxes1 and the second into boxes2; leaving one
            // out would shift the boxes of the frames after it.
            r.frameBoxIndices.push_back(static_cast<uint8_t>(pic.body));
            r.frameBoxIndices.push_back(0);
            // The hold comes first and the frame's number second. A picture shown by several
            // actions gets a new frame each time, so the numbers simply run on across the record.
            r.sequenceFrames.push_back(datafmt::controlWord(ticks));
            r.sequenceFrames.push_back(static_cast<int16_t>(frame));
            r.details.emplace_back();
            ++frame;
        }
    }
    // Both start lists end with one extra entry, the total, so the last action and the last frame
    // have an end as well as a start. The gate's 15 frames close at word 30.
    r.actionFirstWord.push_back(static_cast<int16_t>(2 * frame));
    r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
    return r;
}

// Pictures laid side by side on one sheet, each drawn by `draw` with its
// top-left corner.
MlgSpec sheetOf(const std::vector<Picture>& pictures, int key,
                const std::function<void(cairo_t*, size_t picture, double x, double y)>& draw) {
    int width = 0, height = 0;
    // Widths add up and the tallest picture sets the height. The gate's sheet comes to 5 * 160 + 5
    // * 96 + 5 * 160 = 2080 by 280, with the shorter pictures at the top and blank space below
    // them.
    for (const Picture& p : pictures) width += p.w, height = std::max(height, p.h);
    Canvas c(width, height);
    MlgSpec m;
    int x = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Line caps, widths and transforms set for one picture don't reach the next. The current
        // path is not part of what cairo saves, and nothing clips to the column, so `draw` must
        // finish its paths and keep within its picture's width.
        cairo_save(c.cr());
        draw(c.cr(), i, double(x), 0.0);
        cairo_restore(c.cr());
        // The frame's x is recorded before it advances, so it matches the corner `draw` was given.
        m.frames.push_back({static_cast<int16_t>(key), static_cast<int16_t>(pictures[i].w),
                            static_cast<int16_t>(pictures[i].h), static_cast<int16_t>(x), 0});
        x += pictures[i].w;
    }
    m.payload = MlgSpec::Payload::WebP;
    // Encoding has to wait until the last picture is painted, as it takes the canvas as it stands.
    m.image = datafmt::encodeWebP(c.image());
    return m;
}

// Stone blocks over a rectangle: a fill and the joints.
void stones(cairo_t* cr, double x, double y, double w, double h, Rgb stone, double block) {
    cairo_rectangle(cr, x, y, w, h);
    fillShaded(cr, y, y + h, scaledColour(stone, 1.15), scaledColour(stone, 0.8), scaledColour(stone, 0.45), 1.5);
    colour(cr, scaledColour(stone, 0.55), 0.8);
    cairo_set_line_width(cr, 1);
    int row = 0;
    // The last joint is kept at least 1 off the bottom edge so that it doesn't thicken the
    // outline. A wall 100 high with blocks of 12 gets joints at 12, 24 and so on to 96.
    for (double yy = y + block; yy < y + h - 1; yy += block, ++row) {
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x + w, yy);
        // Odd and even rows start half a block apart so that the uprights don't line up. With
        // blocks of 12 they start at 6 or 12 and repeat every 18, and the bottom row's are cut at
        // the wall's foot.
        for (double xx = x + (row % 2 ? block : block / 2); xx < x + w; xx += block * 1.5) {
            cairo_move_to(cr, xx, yy);
            cairo_line_to(cr, xx, std::min(y + h, yy + block));
        }
    }
    cairo_stroke(cr);
}

// A curved roof whose eaves turn up, from (x, y) to (x + w, y + h).
void roof(cairo_t* cr, double x, double y, double w, double h, Rgb tile) {
    // The eaves stick out 6 beyond each side and end 8 above the base. The first control point
    // lies lower than that end, which makes the curve dip before it climbs to the ridge.
    cairo_move_to(cr, x - 6, y + h - 8);
    cairo_curve_to(cr, x + w * 0.2, y + h, x + w * 0.3, y, x + w / 2, y);
    cairo_curve_to(cr, x + w * 0.7, y, x + w * 0.8, y + h, x + w + 6, y + h - 8);
    cairo_line_to(cr, x + w - 4, y + h);
    cairo_line_to(cr, x + 4, y + h);
    cairo_close_path(cr);
    fillShaded(cr, y, y + h, scaledColour(tile, 1.3), scaledColour(tile, 0.7), scaledColour(tile, 0.4), 1.5);
}

// Used for the sheet's columns and the placement only. The drawing functions work with fixed
// offsets made for these sizes, such as 80 for the gate's and tower's middle, so a new size here
// doesn't rescale the art.
constexpr int kGateW = 160, kGateH = 180, kSignW = 96, kSignH = 140, kTowerW = 160, kTowerH = 280;

// The dungeon gate: two towers and a roofed arch; shut it is grey with its
// doors barred, open it is warm, its pennants fly and the arch glows.
void drawGate(cairo_t* cr, double x, double y, bool open, int phase) {
    // The shut gate is drawn with a phase of -1; `phase` is read in the open branches only, so its
    // value doesn't matter there.
    const Rgb stone = open ? Rgb{0.74, 0.64, 0.5} : Rgb{0.5, 0.5, 0.53};
    const Rgb tile = open ? Rgb{0.6, 0.14, 0.1} : Rgb{0.28, 0.28, 0.32};
    shadowEllipse(cr, x + 80, y + 174, 72, 6);
    stones(cr, x + 44, y + 74, 72, 100, stone, 12);
    // The towers are 36 wide, so the left one ends at 44 and the right one begins at 116, exactly
    // the sides of the wall between them.
    for (double tx : {8.0, 116.0}) {
        stones(cr, x + tx, y + 48, 36, 126, scaledColour(stone, 0.92), 12);
        for (int k = 0; k < 3; ++k) {
            // Three battlements of 10 with gaps of 3 fill the tower's 36. They reach 2 below its
            // top at y + 48, so no seam shows.
            cairo_rectangle(cr, x + tx + k * 13, y + 38, 10, 12);
            fillShaded(cr, y + 38, y + 50, scaledColour(stone, 1.1), scaledColour(stone, 0.85), scaledColour(stone, 0.45), 1);
        }
        // An arrow slit.
        cairo_rectangle(cr, x + tx + 15, y + 80, 6, 20);
        colour(cr, open ? Rgb{1.0, 0.8, 0.35} : Rgb{0.12, 0.12, 0.14});
        cairo_fill(cr);
    }
    // The arch.
    cairo_move_to(cr, x + 56, y + 174);
    cairo_line_to(cr, x + 56, y + 122);
    // With y pointing down, going from pi to 2 pi passes over the top. The arc starts where the
    // left side ends and peaks at y + 98; both branches below fill this same path.
    cairo_arc(cr, x + 80, y + 122, 24, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + 104, y + 174);
    cairo_close_path(cr);
    if (open) {
        // Phases 0 to 3 give 0.75, 1, 0.75 and 0.5. The warm middle stop moves with it between
        // 0.25 and 0.5 of the radius, so the light spreads and draws in.
        const double pulse = 0.75 + 0.25 * std::sin(phase * M_PI / 2);
        cairo_pattern_t* g = cairo_pattern_create_radial(x + 80, y + 140, 2, x + 80, y + 140, 40);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgb(g, 0.5 * pulse, 1, 0.8, 0.35);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.25, 0.6);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        colour(cr, {0.35, 0.22, 0.1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The leaves swung open against the arch's sides.
        for (int side : {-1, 1}) {
            const double hinge = x + 80 + side * 24;
            cairo_move_to(cr, hinge, y + 120);
            cairo_line_to(cr, hinge + side * 9, y + 126);
            cairo_line_to(cr, hinge + side * 9, y + 172);
            cairo_line_to(cr, hinge, y + 174);
            cairo_close_path(cr);
            fillShaded(cr, y + 120, y + 174, {0.55, 0.32, 0.14}, {0.32, 0.17, 0.06}, {0.2, 0.1, 0.03}, 1);
        }
        // Painted after the leaves so that the light falls on them as well.
        radialGlow(cr, x + 80, y + 150, 30, {1, 0.9, 0.5}, 0.45 * pulse);
    } else {
        fillShaded(cr, y + 98, y + 174, {0.42, 0.28, 0.16}, {0.25, 0.15, 0.07}, {0.15, 0.08, 0.03}, 2.5);
        colour(cr, {0.15, 0.08, 0.03});
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, x + 80, y + 98);
        cairo_line_to(cr, x + 80, y + 174);
        cairo_stroke(cr);
        // The bar and its lock.
        cairo_rectangle(cr, x + 52, y + 134, 56, 8);
        fillShaded(cr, y + 134, y + 142, {0.6, 0.6, 0.65}, {0.35, 0.35, 0.4}, {0.15, 0.15, 0.18}, 1);
        // The shackle goes first; the lock's body, starting at y + 146, then covers the ends of
        // its half circle.
        cairo_arc(cr, x + 80, y + 148, 6, M_PI, 2 * M_PI);
        colour(cr, {0.65, 0.65, 0.7});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        roundedRect(cr, x + 72, y + 146, 16, 14, 3);
        fillShaded(cr, y + 146, y + 160, {0.85, 0.7, 0.3}, {0.55, 0.42, 0.12}, {0.3, 0.2, 0.05}, 1);
    }
    roof(cr, x + 40, y + 56, 80, 22, tile);
    // The offsets 14 and 120 leave 2 and 0 when divided by 4, so the two flags are half a cycle
    // apart: at phase 1 one bends down while the other bends up.
    if (open)
        for (double tx : {14.0, 120.0}) pennant(cr, x + tx - 10, y - 2, 0.55, (phase + int(tx)) % 4, {0.85, 0.15, 0.12});
}

// A signpost of two boards; lit, the board toward town glows and a lantern
// burns on top.
void drawSign(cairo_t* cr, double x, double y, bool lit, int phase) {
    shadowEllipse(cr, x + 48, y + 136, 30, 4);
    const Rgb wood = lit ? Rgb{0.62, 0.42, 0.22} : Rgb{0.48, 0.42, 0.36};
    cairo_rectangle(cr, x + 44, y + 26, 9, 112);
    fillShaded(cr, y + 26, y + 138, scaledColour(wood, 1.1), scaledColour(wood, 0.7), scaledColour(wood, 0.4), 1.5);
    auto board = [&](double top, int dir, double glow) {
        // Both boards are 66 wide, but the left-pointing one spans 8 to 74 and the other 22 to 88,
        // so each juts out on the side it points to. `glow` is only compared with zero, to choose
        // a wide gold outline or a thin dark one.
        const double l = x + (dir < 0 ? 8 : 22), r = x + (dir < 0 ? 74 : 88);
        cairo_new_path(cr);
        if (dir < 0) {
            cairo_move_to(cr, l, top + 12);
            cairo_line_to(cr, l + 14, top);
            cairo_line_to(cr, r, top);
            cairo_line_to(cr, r, top + 24);
            cairo_line_to(cr, l + 14, top + 24);
        } else {
            cairo_move_to(cr, l, top);
            cairo_line_to(cr, r - 14, top);
            cairo_line_to(cr, r, top + 12);
            cairo_line_to(cr, r - 14, top + 24);
            cairo_line_to(cr, l, top + 24);
        }
        cairo_close_path(cr);
        fillShaded(cr, top, top + 24, scaledColour(wood, 1.25), scaledColour(wood, 0.85),
                   glow > 0 ? Rgb{1.0, 0.85, 0.3} : scaledColour(wood, 0.45), glow > 0 ? 3 : 1.5);
        colour(cr, scaledColour(wood, 0.5), 0.8);
        cairo_set_line_width(cr, 2);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, l + 20 + k * 12, top + 8);
            cairo_line_to(cr, l + 28 + k * 12, top + 8);
            cairo_move_to(cr, l + 18 + k * 12, top + 16);
            cairo_line_to(cr, l + 26 + k * 12, top + 16);
        }
        cairo_stroke(cr);
    };
    board(36, -1, lit ? 1 : 0);
    board(68, 1, 0);
    if (lit) {
        // The added 0.5 keeps the four phases apart: about 0.90, 0.98, 0.70 and 0.62. Without it
        // phases 0 and 2 would look the same and the flame would beat evenly.
        const double flicker = 0.8 + 0.2 * std::sin(phase * M_PI / 2 + 0.5);
        radialGlow(cr, x + 48, y + 16, 22 * flicker, {1, 0.8, 0.35}, 0.7);
        roundedRect(cr, x + 41, y + 8, 15, 18, 4);
        fillShaded(cr, y + 8, y + 26, {1, 0.95, 0.6}, {1, 0.65, 0.2}, {0.35, 0.2, 0.05}, 1.5);
        // The spark drifts 2 right and 1 up with each phase, and its radius alternates between 4
        // and 6.
        star4(cr, x + 12 + phase * 2, y + 48 - phase, 4 + phase % 2 * 2, {1, 1, 0.85});
    }
}

// The demon tower: five tiers on a plinth; awake its windows burn, its
// seals glow and a violet haze hangs about it.
void drawTower(cairo_t* cr, double x, double y, bool awake, int phase) {
    const Rgb stone = awake ? Rgb{0.46, 0.4, 0.48} : Rgb{0.32, 0.32, 0.37};
    const Rgb tile = awake ? Rgb{0.45, 0.1, 0.22} : Rgb{0.2, 0.2, 0.24};
    // 0.7, 1, 0.7 and 0.4 over the four phases. The sleeping tower comes with a phase of -1, but
    // the parts that use this are drawn only when it is awake.
    const double pulse = 0.7 + 0.3 * std::sin(phase * M_PI / 2);
    if (awake) {
        // The haze fades out inside the picture: cut at its sides it would
        // show as a pale box.
        cairo_save(cr);
        cairo_translate(cr, x + 80, y + 150);
        // The stretch turns the glow's radius of 76 into about 122 upward and downward. It covers
        // x + 4 to x + 156 and y + 28 to y + 272, inside the picture of 160 by 280.
        cairo_scale(cr, 1, 1.6);
        radialGlow(cr, 0, 0, 76, {0.6, 0.2, 0.8}, 0.35 * pulse);
        cairo_restore(cr);
    }
    shadowEllipse(cr, x + 80, y + 274, 70, 6);
    stones(cr, x + 18, y + 250, 124, 26, scaledColour(stone, 0.9), 9);
    double top = y + 250;
    for (int tier = 0; tier < 5; ++tier) {
        // The tiers narrow from 100 through 85, 70 and 55 to 40 about the same axis, and `top`
        // climbs 34 for each, from y + 250 to y + 80.
        const double w = 100 - tier * 15, h = 34, left = x + 80 - w / 2;
        top -= h;
        stones(cr, left, top, w, h, stone, 11);
        // Windows: two per tier, a door on the ground floor.
        const Rgb light = awake ? Rgb{1.0, 0.45 + 0.2 * pulse, 0.15} : Rgb{0.08, 0.08, 0.1};
        if (tier == 0) {
            cairo_move_to(cr, x + 68, top + h);
            cairo_line_to(cr, x + 68, top + 14);
            cairo_arc(cr, x + 80, top + 14, 12, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + 92, top + h);
            cairo_close_path(cr);
            colour(cr, awake ? Rgb{0.2, 0.05, 0.1} : Rgb{0.1, 0.1, 0.12});
            cairo_fill(cr);
            // The seals across the door.
            for (int side : {-1, 1}) {
                cairo_save(cr);
                // Turning about a point on the door's axis, half a radian each way, makes the two
                // strips cross there.
                cairo_translate(cr, x + 80, top + 20);
                cairo_rotate(cr, side * 0.5);
                cairo_rectangle(cr, -4, -10, 8, 26);
                colour(cr, awake ? Rgb{1.0, 0.9, 0.35} : Rgb{0.6, 0.55, 0.35});
                cairo_fill(cr);
                cairo_restore(cr);
            }
        } else {
            for (int side : {-1, 1}) {
                // The windows sit a quarter of the tier's width from the axis, so they move inward
                // as the tower narrows.
                roundedRect(cr, x + 80 + side * (w / 4) - 4, top + 10, 8, 14, 3);
                colour(cr, light);
                cairo_fill(cr);
                if (awake) radialGlow(cr, x + 80 + side * (w / 4), top + 17, 10, light, 0.6);
            }
        }
        // The roof reaches 12 above the tier. The next tier's wall is painted later and covers the
        // middle of it, leaving the eaves showing at the sides, which is why the tiers go from the
        // ground up.
        roof(cr, left - 10, top - 12, w + 20, 16, tile);
    }
    // The spire.
    cairo_move_to(cr, x + 80, y + 4);
    // `top` is now the uppermost tier's top. The spire's base at top - 10 lies 2 below that roof's
    // ridge, so the two join without a gap.
    cairo_line_to(cr, x + 86, top - 10);
    cairo_line_to(cr, x + 74, top - 10);
    cairo_close_path(cr);
    colour(cr, awake ? Rgb{0.95, 0.75, 0.3} : Rgb{0.45, 0.42, 0.35});
    cairo_fill(cr);
    if (awake) star4(cr, x + 80, y + 8, 6 + 3 * pulse, {1, 0.9, 1});
}

constexpr int kPortalW = 150, kPortalH = 190, kPortalFrames = 6;

// The town's portal: a ring of runed stone on a step, a vortex turning
// inside it.
void drawPortal(cairo_t* cr, double x, double y, int phase) {
    const double cx = x + 75, cy = y + 96, turn = phase * M_PI / 3 / 2;
    radialGlow(cr, cx, y + 176, 60, {0.3, 0.8, 1.0}, 0.35);
    shadowEllipse(cr, cx, y + 184, 62, 5);
    // The vortex.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 40, 62);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The gradient is round while the shape is 40 by 62, so the deep blue of its edge is reached
    // only at the top and bottom and the sides stay brighter.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 2, cx, cy, 62);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.35, 0.8, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.2, 0.55);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The arms reach a radius of 37, or 55.5 upward with this stretch, and so stay within the
    // vortex. They are stroked before the restore, which makes the lines themselves thicker where
    // they run level.
    cairo_scale(cr, 1, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 3; ++arm) {
        cairo_new_path(cr);
        for (int s = 0; s <= 24; ++s) {
            // Along an arm the radius grows from 3 to 37 while the angle advances 2.6 radians, and
            // the three arms start a third of a turn apart.
            const double t = s / 24.0, a = turn + arm * 2 * M_PI / 3 + t * 2.6, r = 3 + t * 34;
            const double px = r * std::cos(a), py = r * std::sin(a);
            s ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
        }
        cairo_set_line_width(cr, 3.5);
        colour(cr, {0.9, 1, 1}, 0.75);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The ring.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 50, 72);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 40, 62);
    // Run the opposite way to the outer ellipse, so the winding rule leaves the middle unfilled.
    // Drawn in the same direction, the stone would cover the vortex.
    cairo_arc_negative(cr, 0, 0, 1, 2 * M_PI, 0);
    cairo_restore(cr);
    fillShaded(cr, cy - 72, cy + 72, {0.62, 0.66, 0.72}, {0.32, 0.35, 0.42}, {0.15, 0.17, 0.22}, 2);
    for (int k = 0; k < 10; ++k) {
        const double a = k * 2 * M_PI / 10 + 0.3;
        // Every third rune is lit and the pattern shifts back by one with each phase: 0, 3, 6 and
        // 9, then 2, 5 and 8. It repeats after three phases, so twice in the six frames. The
        // runes' 45 by 67 ellipse runs midway through the band.
        const bool on = (k + phase) % 3 == 0;
        cairo_arc(cr, cx + 45 * std::cos(a), cy + 67 * std::sin(a), on ? 3.5 : 2.5, 0, 2 * M_PI);
        colour(cr, on ? Rgb{0.7, 1, 1} : Rgb{0.3, 0.75, 0.9});
        cairo_fill(cr);
    }
    // The step.
    roundedRect(cr, x + 22, y + 166, 106, 18, 5);
    // The step comes last and starts at y + 166, so it covers the ring's foot, which reaches y +
    // 168.
    fillShaded(cr, y + 166, y + 184, {0.6, 0.62, 0.66}, {0.35, 0.36, 0.4}, {0.18, 0.19, 0.22}, 1.5);
}

}  // namespace

void addFigures(AniArchiveSpec& a) {
    const int kGateId = figureId("world.gate"), kPortalId = figureId("world.portal");
    {
        const int16_t mlg = placeLevelFigure(a, kGateId);
        // Pictures: 0 gate shut, 1-4 open; 5 signpost plain, 6-9 lit;
        // 10 tower asleep, 11-14 awake.
        std::vector<Picture> pictures = {{kGateW, kGateH, 0}};
        for (int k = 0; k < 4; ++k) pictures.push_back({kGateW, kGateH, 0});
        pictures.push_back({kSignW, kSignH, 1});
        for (int k = 0; k < 4; ++k) pictures.push_back({kSignW, kSignH, 1});
        pictures.push_back({kTowerW, kTowerH, 2});
        for (int k = 0; k < 4; ++k) pictures.push_back({kTowerW, kTowerH, 2});
        // Actions go in pairs, locked then open, for gate, sign and tower: action 3 is the lit
        // sign. The boxes stand in the order of the `body` values 0, 1 and 2, measured from the
        // origin on the ground, hence their negative tops.
        a.records.push_back(figureRecord(mlg, pictures, {{0}, {1, 2, 3, 4}, {5}, {6, 7, 8, 9}, {10}, {11, 12, 13, 14}},
                                         4, {{-70, -172, 70, 0}, {-36, -136, 36, 0}, {-64, -270, 64, 0}}));
        a.images.push_back(sheetOf(pictures, 100 + kGateId, [](cairo_t* cr, size_t i, double x, double y) {
            const int k = static_cast<int>(i);
            // Each item has five pictures, the first of them its locked look. The rest count
            // phases from 0, so picture 7 is the lit sign at phase 1; the locked ones pass -1.
            if (k < 5) drawGate(cr, x, y, k > 0, k - 1);
            else if (k < 10) drawSign(cr, x, y, k > 5, k - 6);
            else drawTower(cr, x, y, k > 10, k - 11);
        }));
    }
    {
        const int16_t mlg = placeLevelFigure(a, kPortalId);
        std::vector<Picture> pictures(kPortalFrames, Picture{kPortalW, kPortalH, 0});
        std::vector<int> swirl;
        for (int k = 0; k < kPortalFrames; ++k) swirl.push_back(k);
        // A teleport is a scene object: whatever action it is given, it
        // shows its swirl.
        a.records.push_back(figureRecord(mlg, pictures, std::vector<std::vector<int>>(10, swirl), 3,
                                         {{-55, -180, 55, 0}}));
        a.images.push_back(sheetOf(pictures, 100 + kPortalId, [](cairo_t* cr, size_t i, double x, double y) {
            drawPortal(cr, x, y, static_cast<int>(i));
        }));
    }
}

}  // namespace worldart

const std::vector<std::string>& worldUINames() { return worldart::uiNames(); }
void addWorldUI(datafmt::AniArchiveSpec& a) { worldart::addUI(a); }
void addWorldFigures(datafmt::AniArchiveSpec& a) { worldart::addFigures(a); }

}  // namespace tw::demoart
