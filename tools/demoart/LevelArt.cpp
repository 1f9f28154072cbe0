/*
 * Paints each scene's tiles and props with cairo and works out where the props stand on a map.
 * Scene numbers 0 to 5 pick both a colour theme and a prop list. propsOf is the shared source: the
 * prop sheet, the object set and the placements each build the list anew and rely on its order, so
 * a prop's index is at once its frame, its object and the number used in placements. Painters draw
 * from a top left corner in sheet points, and the object set then turns frame sizes into offsets
 * that put each prop's foot at a fixed height.
 */
#include "tools/demoart/LevelArt.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>

#include "tools/datafmt/ImageEncode.h"
#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"

namespace tw::demoart {

using namespace datafmt;

namespace {

// Tile side in points; the divisor that turns source positions into cells as well.
constexpr int kCell = 32;
// Sizes kThemes too: raising it without adding a row there leaves a theme of zeros, which paints
// black.
constexpr int kScenes = 6;
// A prop's foot stands this far below the top of its cell, two rows above
// the horizon: on the horizon row.
constexpr int kFoot = 70;
// The boards, banner, stele and seal carry Chinese characters, so the face has to hold those
// glyphs.
constexpr const char* kBoardFont = "WenQuanYi Micro Hei";
// The world map's backdrop stands in cells this far above its foot.
constexpr int kWorldLift = 192;

// Base colours of the four tile rows, top to bottom. Where bricks is set, sky is the colour of the
// wall.
struct Theme {
    Rgb sky, far, ground, edge;
    bool bricks = false;  // the background row is a wall
};
// Indexed by scene number, so the rows must keep the order of the cases in propsOf.
const Theme kThemes[kScenes] = {
    {{0.58, 0.76, 0.94}, {0.55, 0.52, 0.5}, {0.56, 0.52, 0.47}, {0.35, 0.3, 0.28}},   // hub: grey stone
    {{0.5, 0.7, 0.92}, {0.38, 0.56, 0.34}, {0.42, 0.62, 0.32}, {0.3, 0.45, 0.6}},     // world map
    {{0.78, 0.85, 0.93}, {0.62, 0.7, 0.78}, {0.4, 0.58, 0.3}, {0.42, 0.36, 0.3}},     // road: snow light, a meadow
    {{0.62, 0.36, 0.36}, {0.3, 0.2, 0.2}, {0.45, 0.33, 0.22}, {0.25, 0.17, 0.12}},    // camp: dusk
    {{0.66, 0.72, 0.7}, {0.45, 0.5, 0.5}, {0.48, 0.5, 0.47}, {0.28, 0.3, 0.3}},       // sword tomb: mist
    {{0.3, 0.3, 0.36}, {0.24, 0.24, 0.3}, {0.42, 0.4, 0.44}, {0.2, 0.19, 0.22}, true}  // tower: stone
};

// Fills a closed outline in one colour. The points are taken in order and the last is joined to
// the first.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, Rgb c, double alpha = 1.0) {
    bool first = true;
    for (const auto& [x, y] : points) {
        // A fresh start matters because text drawn earlier leaves a current point behind, and a
        // line from there would join the shape.
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    colour(cr, c, alpha);
    cairo_fill(cr);
}

// Centres the inked part of the text on (cx, cy), not its advance box.
void words(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c) {
    cairo_select_font_face(cr, kBoardFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    // Measured after face and size are set, since the extents depend on both.
    cairo_text_extents(cr, text.c_str(), &e);
    // The bearings are the ink's offset from the pen. With cx 60, ink 20 wide and a bearing of 1,
    // the pen starts at 49 and the ink covers 50 to 70.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    colour(cr, c);
    cairo_show_text(cr, text.c_str());
}

// ---- the props

using Draw = std::function<void(cairo_t*, double x, double y)>;
// w and h are the frame cut from the sheet, and the painters get their sizes separately, so the
// two must be changed together. The foot belongs on the frame's bottom edge, because placement is
// reckoned from h. A negative lift lowers the prop in its cell.
struct Prop {
    int w, h;
    Draw draw;
    int lift = 0;  // drawn this far above the horizon (clouds)
};

// Three overlapping tiers over an 18 point trunk, painted from the top so that each lower tier's
// tip covers the one above.
void pine(cairo_t* cr, double x, double y, double w, double h, bool snow) {
    part(cr, x + w / 2 - 4, y + h - 18, 8, 18, 1, {0.4, 0.27, 0.15});
    for (int k = 0; k < 3; ++k) {
        // Each tier starts a quarter of the crown lower and is two quarters deep plus 4. At h 96
        // they span 0 to 43, 19.5 to 62.5 and 39 to 82, so the last overlaps the trunk, which
        // begins at 78.
        const double top = y + k * (h - 18) / 4, bottom = y + (k + 2) * (h - 18) / 4 + 4, half = w / 2 * (0.55 + 0.22 * k);
        polygon(cr, {{x + w / 2, top}, {x + w / 2 + half, bottom}, {x + w / 2 - half, bottom}}, {0.13, 0.34, 0.22});
        // At 0.4 of its depth a tier is 0.4 of its half width, so 0.45 makes the snow overhang
        // slightly. The cap ends above the next tier's tip: 17.2 against 19.5 at h 96.
        if (snow) polygon(cr, {{x + w / 2, top}, {x + w / 2 + half * 0.45, top + (bottom - top) * 0.4},
                               {x + w / 2 - half * 0.45, top + (bottom - top) * 0.4}}, {0.95, 0.97, 1.0});
    }
}

// The outline is in fractions of the frame, with peaks at 0.18, 0.5 and 0.82 of the width. The
// snow caps on the first two repeat those coordinates, so a moved peak needs its cap moved too.
void ridge(cairo_t* cr, double x, double y, double w, double h, Rgb c, bool snowCaps) {
    polygon(cr, {{x, y + h}, {x + w * 0.18, y + h * 0.35}, {x + w * 0.32, y + h * 0.55}, {x + w * 0.5, y},
                 {x + w * 0.7, y + h * 0.45}, {x + w * 0.82, y + h * 0.3}, {x + w, y + h}}, c);
    if (!snowCaps) return;
    polygon(cr, {{x + w * 0.5, y}, {x + w * 0.58, y + h * 0.18}, {x + w * 0.53, y + h * 0.14}, {x + w * 0.47, y + h * 0.2},
                 {x + w * 0.42, y + h * 0.16}}, {0.97, 0.98, 1.0});
    polygon(cr, {{x + w * 0.18, y + h * 0.35}, {x + w * 0.23, y + h * 0.45}, {x + w * 0.18, y + h * 0.42},
                 {x + w * 0.13, y + h * 0.46}}, {0.97, 0.98, 1.0});
}

void cloud(cairo_t* cr, double x, double y, double w, double h) {
    colour(cr, {1, 1, 1}, 0.85);
    // All four puffs form one path with one fill, so the translucent white does not grow denser
    // where they overlap. At h 70 the radius is 26.6 and the centres of the 220 wide cloud are 44
    // apart.
    for (int k = 0; k < 4; ++k) cairo_arc(cr, x + w * (0.2 + 0.2 * k), y + h * (k % 2 ? 0.45 : 0.6), h * 0.38, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Fixed in size: the wall's foot is at y + 90 and the roof is 102 wide, which its 104 by 90 frame
// has to hold.
void house(cairo_t* cr, double x, double y) {
    part(cr, x + 6, y + 30, 90, 60, 2, {0.62, 0.6, 0.58});
    for (int r = 0; r < 4; ++r) {
        colour(cr, {0.45, 0.43, 0.42});
        cairo_rectangle(cr, x + 7, y + 44 + r * 12, 88, 1);
        cairo_fill(cr);
    }
    polygon(cr, {{x, y + 32}, {x + 51, y + 4}, {x + 102, y + 32}}, {0.24, 0.28, 0.34});
    part(cr, x + 42, y + 58, 18, 32, 2, {0.4, 0.25, 0.12});
}

void pagoda(cairo_t* cr, double x, double y, double w, double h) {
    const int tiers = 4;
    for (int k = 0; k < tiers; ++k) {
        // Tiers are counted from the ground, each 17 percent of w narrower. The extra 0.6 in the
        // divisor leaves room for the spire: at h 200 a storey is about 43.5 and the top roof
        // starts about 26 below y.
        const double tw = w * (1.0 - 0.17 * k), ty = y + h - (k + 1) * h / (tiers + 0.6);
        part(cr, x + (w - tw * 0.7) / 2, ty + 12, tw * 0.7, h / (tiers + 0.6) - 12, 1, {0.7, 0.62, 0.52});
        // The roof goes on after its wall, hiding the wall's top 4 points.
        polygon(cr, {{x + (w - tw) / 2, ty + 16}, {x + w / 2, ty}, {x + (w + tw) / 2, ty + 16}}, {0.3, 0.2, 0.22});
    }
    part(cr, x + w / 2 - 3, y, 6, h * 0.12, 1, {0.8, 0.65, 0.2});
}

void lamp(cairo_t* cr, double x, double y) {
    part(cr, x + 7, y + 10, 6, 74, 2, {0.22, 0.22, 0.24});
    radialGlow(cr, x + 10, y + 8, 10, {1.0, 0.85, 0.4}, 0.9);
}

void tree(cairo_t* cr, double x, double y) {
    part(cr, x + 24, y + 40, 12, 50, 3, {0.45, 0.3, 0.15});
    colour(cr, {0.25, 0.5, 0.25});
    cairo_arc(cr, x + 30, y + 28, 27, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The pole rises 8 points above y, so the caller starts 8 lower and gives 84 of its 92 points to
// the canvas.
void tent(cairo_t* cr, double x, double y, double w, double h) {
    polygon(cr, {{x, y + h}, {x + w / 2, y}, {x + w, y + h}}, {0.62, 0.52, 0.36});
    polygon(cr, {{x + w / 2, y + h * 0.35}, {x + w * 0.62, y + h}, {x + w * 0.38, y + h}}, {0.2, 0.13, 0.1});
    part(cr, x + w / 2 - 2, y - 8, 4, 12, 1, {0.35, 0.25, 0.15});
}

void palisade(cairo_t* cr, double x, double y, double w, double h) {
    // Whole stakes only, 14 wide: the 224 point fence holds exactly 16. Another width would leave
    // the rail longer than the row of stakes.
    for (double px = x; px + 14 <= x + w; px += 14) {
        part(cr, px, y + 12, 14, h - 12, 1, {0.42, 0.28, 0.16});
        polygon(cr, {{px, y + 13}, {px + 7, y}, {px + 14, y + 13}}, {0.42, 0.28, 0.16});
    }
    part(cr, x, y + h * 0.4, w, 6, 1, {0.3, 0.2, 0.12});
}

// Painted back to front: glow, log, outer flame, then its heart.
void campfire(cairo_t* cr, double x, double y, double w, double h) {
    radialGlow(cr, x + w / 2, y + h * 0.55, w * 0.5, {1.0, 0.6, 0.2}, 0.6);
    part(cr, x + 6, y + h - 10, w - 12, 8, 3, {0.35, 0.22, 0.12});
    polygon(cr, {{x + w * 0.3, y + h - 10}, {x + w * 0.5, y + h * 0.2}, {x + w * 0.7, y + h - 10}}, {1.0, 0.5, 0.1});
    // The flame's heart pale, never the gold of a super-armour outline.
    polygon(cr, {{x + w * 0.4, y + h - 10}, {x + w * 0.52, y + h * 0.45}, {x + w * 0.62, y + h - 10}}, {1.0, 0.75, 0.5});
}

void banner(cairo_t* cr, double x, double y, double h) {
    part(cr, x + 2, y, 5, h, 1, {0.3, 0.22, 0.14});
    polygon(cr, {{x + 7, y + 4}, {x + 38, y + 10}, {x + 7, y + 36}}, {0.1, 0.1, 0.12});
    words(cr, "黑", x + 18, y + 17, 14, {0.9, 0.85, 0.7});
}

// Point down in the ground. The origin is moved to the foot, with up as negative y, so the tilt
// turns the sword about its point and the foot stays put. A positive tilt leans the hilt right:
// 0.12 at height 110 moves it about 13 points.
void sword(cairo_t* cr, double x, double y, double h, double tilt) {
    // Every prop of a sheet shares one context, so the turn must be undone before the next is
    // drawn.
    cairo_save(cr);
    cairo_translate(cr, x + 14, y + h);
    cairo_rotate(cr, tilt);
    polygon(cr, {{-3, 0}, {-3, -h * 0.72}, {0, -h * 0.8}, {3, -h * 0.72}, {3, 0}}, {0.78, 0.8, 0.84});
    part(cr, -11, -h * 0.74 - 4, 22, 5, 1, {0.55, 0.42, 0.2});
    part(cr, -2, -h + 2, 4, h * 0.2, 1, {0.3, 0.18, 0.1});
    cairo_restore(cr);
}

void cliff(cairo_t* cr, double x, double y, double w, double h) {
    polygon(cr, {{x, y + h}, {x + w * 0.1, y + h * 0.2}, {x + w * 0.3, y}, {x + w * 0.45, y + h * 0.25},
                 {x + w * 0.6, y + h * 0.1}, {x + w * 0.85, y + h * 0.4}, {x + w, y + h}}, {0.36, 0.4, 0.4});
    // A band of mist across its foot, soft above and below, on the rock
    // alone (the frame's edges must not show).
    cairo_save(cr);
    // The same outline as the rock above, now as a clip; the two must be changed together. A clip
    // can only shrink, so without the restore later props would be cut to this cliff.
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x + w * 0.1, y + h * 0.2), cairo_line_to(cr, x + w * 0.3, y);
    cairo_line_to(cr, x + w * 0.45, y + h * 0.25), cairo_line_to(cr, x + w * 0.6, y + h * 0.1);
    cairo_line_to(cr, x + w * 0.85, y + h * 0.4), cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    cairo_clip(cr);
    // Clear at both ends and thickest midway: at h 240 the mist runs from 108 to 204 with its peak
    // at 156. The rectangle below covers the same span.
    cairo_pattern_t* mist = cairo_pattern_create_linear(0, y + h * 0.45, 0, y + h * 0.85);
    cairo_pattern_add_color_stop_rgba(mist, 0, 0.9, 0.93, 0.92, 0);
    cairo_pattern_add_color_stop_rgba(mist, 0.5, 0.9, 0.93, 0.92, 0.55);
    cairo_pattern_add_color_stop_rgba(mist, 1, 0.9, 0.93, 0.92, 0);
    cairo_rectangle(cr, x, y + h * 0.45, w, h * 0.4);
    cairo_set_source(cr, mist);
    cairo_fill(cr);
    cairo_pattern_destroy(mist);
    cairo_restore(cr);
}

// The plinth is 4 wider on either side, so a 44 wide stone needs a 52 wide frame and starts 4 in.
void stele(cairo_t* cr, double x, double y, double w, double h) {
    part(cr, x, y + 8, w, h - 8, 6, {0.5, 0.52, 0.5});
    part(cr, x - 4, y + h - 10, w + 8, 10, 2, {0.4, 0.42, 0.4});
    words(cr, "剑", x + w / 2, y + h / 2, 22, {0.22, 0.24, 0.24});
}

void pillar(cairo_t* cr, double x, double y, double w, double h) {
    part(cr, x, y, w, 12, 2, {0.46, 0.44, 0.5});
    part(cr, x + 5, y + 12, w - 10, h - 24, 1, {0.52, 0.5, 0.56});
    // Grooves every 8 points, kept off the shaft's sides: at w 56 they fall at 12, 20, 28, 36 and
    // 44.
    for (double lx = x + 12; lx < x + w - 10; lx += 8) {
        colour(cr, {0.4, 0.38, 0.44});
        cairo_rectangle(cr, lx, y + 14, 2, h - 28);
        cairo_fill(cr);
    }
    part(cr, x, y + h - 12, w, 12, 2, {0.46, 0.44, 0.5});
}

void seal(cairo_t* cr, double x, double y, double w, double h) {
    radialGlow(cr, x + w / 2, y + h / 2, w * 0.5, {0.9, 0.3, 0.2}, 0.5);
    part(cr, x + w * 0.2, y + 4, w * 0.6, h - 8, 2, {0.92, 0.8, 0.35});
    words(cr, "封", x + w / 2, y + h / 2, 20, {0.7, 0.1, 0.08});
}

void brazier(cairo_t* cr, double x, double y) {
    part(cr, x + 16, y + 24, 8, 36, 1, {0.25, 0.24, 0.26});
    part(cr, x + 4, y + 18, 32, 10, 3, {0.3, 0.28, 0.3});
    polygon(cr, {{x + 10, y + 18}, {x + 20, y}, {x + 30, y + 18}}, {0.4, 0.55, 1.0});
}

void board(cairo_t* cr, double x, double y, double w, double h, const std::string& name) {
    part(cr, x + 10, y + h - 6, 6, 16, 1, {0.35, 0.24, 0.14});
    part(cr, x + w - 16, y + h - 6, 6, 16, 1, {0.35, 0.24, 0.14});
    part(cr, x, y, w, h, 5, {0.55, 0.38, 0.2});
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, 3);
    strokePath(cr, {0.85, 0.68, 0.35}, 1.5);
    words(cr, name, x + w / 2, y + h / 2, 22, {1.0, 0.95, 0.8});
}

// The world map's items with a name board: their feet in the scene's source
// and the height of their figure (gate or tower).
struct BoardedItem {
    // In points of the scene's source, not cells; x is the item's middle.
    int x, footY, height;
    const char* name;
};
constexpr BoardedItem kWorldItems[] = {
    {160, 590, 172, "青石镇"}, {590, 630, 172, "山道"}, {1030, 620, 172, "黑风寨"},
    {810, 690, 172, "剑冢"},   {1400, 600, 270, "镇妖塔"}};
// Between an item's top and its board: the mission marker, which stands
// centred on the item's top and reaches 27 points above it, and a gap.
constexpr int kMarkerRoom = 36;

// A board's foot, its cell row and the lift that puts the foot exactly there
// (negative: lower in its cell).
int boardFoot(const BoardedItem& item) { return item.footY - item.height - kMarkerRoom; }
// The division rounds down as long as the foot is at least kFoot. For the first item the foot is
// 590 - 172 - 36 = 382, and 312 / 32 gives row 9.
int boardRow(const BoardedItem& item) { return (boardFoot(item) - kFoot) / kCell; }
// Takes up what the row's rounding lost, so it lies between -31 and 0. For the first item it is
// 288 + 70 - 382 = -24, which lowers the board 24 points in its cell.
int boardLift(const BoardedItem& item) { return boardRow(item) * kCell + kFoot - boardFoot(item); }

// New props change the numbers of those after them. Placement counts on the backdrop being first
// in scenes 2 to 4, and on three scenery props ahead of the boards in scene 1. The default case
// serves scene 5.
std::vector<Prop> propsOf(int scene) {
    switch (scene) {
        case 0:
            return {{104, 90, [](cairo_t* cr, double x, double y) { house(cr, x, y); }},
                    {130, 200, [](cairo_t* cr, double x, double y) { pagoda(cr, x, y, 130, 200); }},
                    {60, 90, [](cairo_t* cr, double x, double y) { tree(cr, x, y); }},
                    {20, 84, [](cairo_t* cr, double x, double y) { lamp(cr, x, y); }}};
        case 1: {
            // Ridges, pines and clouds stand in cells kWorldLift points above
            // their foot: drawn before the boards, which lie over them.
            std::vector<Prop> props = {
                {420, 170, [](cairo_t* cr, double x, double y) { ridge(cr, x, y, 420, 170, {0.36, 0.5, 0.42}, false); }, -kWorldLift},
                {56, 96, [](cairo_t* cr, double x, double y) { pine(cr, x, y, 56, 96, false); }, -kWorldLift},
                {220, 70, [](cairo_t* cr, double x, double y) { cloud(cr, x, y, 220, 70); }, 250 - kWorldLift}};
            // Boards follow the order of kWorldItems, which levelProps walks again to number them.
            for (const BoardedItem& item : kWorldItems) {
                // The painter runs after this function has returned, so it keeps its own copy of
                // the name.
                const std::string name = item.name;
                props.push_back({120, 44, [name](cairo_t* cr, double x, double y) { board(cr, x, y, 120, 38, name); },
                                 boardLift(item)});
            }
            return props;
        }
        case 2:
            return {{380, 230, [](cairo_t* cr, double x, double y) { ridge(cr, x, y, 380, 230, {0.5, 0.56, 0.66}, true); }},
                    {60, 120, [](cairo_t* cr, double x, double y) { pine(cr, x, y, 60, 120, true); }},
                    {70, 40, [](cairo_t* cr, double x, double y) {
                         part(cr, x, y + 8, 70, 32, 10, {0.5, 0.5, 0.54});
                         // The snow is laid over the rock's top, overlapping it by 6 points.
                         part(cr, x + 8, y, 50, 14, 6, {0.96, 0.97, 1.0});
                     }},
                    {44, 96, [](cairo_t* cr, double x, double y) { pine(cr, x, y, 44, 96, true); }}};
        case 3:
            return {{224, 84, [](cairo_t* cr, double x, double y) { palisade(cr, x, y, 224, 84); }},
                    {130, 92, [](cairo_t* cr, double x, double y) { tent(cr, x, y + 8, 130, 84); }},
                    {64, 64, [](cairo_t* cr, double x, double y) { campfire(cr, x, y, 64, 64); }},
                    {40, 124, [](cairo_t* cr, double x, double y) { banner(cr, x, y, 124); }}};
        case 4:
            return {{320, 240, [](cairo_t* cr, double x, double y) { cliff(cr, x, y, 320, 240); }},
                    {40, 110, [](cairo_t* cr, double x, double y) { sword(cr, x + 6, y, 110, 0.12); }},
                    {52, 84, [](cairo_t* cr, double x, double y) { stele(cr, x + 4, y, 44, 84); }},
                    {40, 96, [](cairo_t* cr, double x, double y) { sword(cr, x + 6, y, 96, -0.2); }}};
        default:
            return {{56, 240, [](cairo_t* cr, double x, double y) { pillar(cr, x, y, 56, 240); }},
                    {60, 64, [](cairo_t* cr, double x, double y) { seal(cr, x, y, 60, 64); }, 120},
                    {40, 60, [](cairo_t* cr, double x, double y) { brazier(cr, x, y); }}};
    }
}

constexpr int kSheetWidth = 1024;

// The props laid out left to right in rows of the sheet: their frames.
std::vector<MlgFrame> layout(const std::vector<Prop>& props, int& height) {
    std::vector<MlgFrame> frames;
    int x = 0, y = 0, row = 0;
    for (const Prop& p : props) {
        // A prop that would pass the right edge opens a new row below the tallest of the current
        // one. The world map's first five props fill 944 points; the next board would end at 1066,
        // so it goes to x 0, y 172. No prop may be wider than the sheet.
        if (x + p.w > kSheetWidth) x = 0, y += row + 2, row = 0;
        frames.push_back({0, int16_t(p.w), int16_t(p.h), int16_t(x), int16_t(y)});
        x += p.w + 2;
        row = std::max(row, p.h);
    }
    // The last row's height is added here, as rows are added to y only on a wrap. An empty list
    // gives 0.
    height = y + row;
    return frames;
}

// The frames are in pixels of this same sheet, so the image must be encoded at the size it was
// laid out.
MlgSpec sheetImage(RgbaImage sheet, std::vector<MlgFrame> frames) {
    MlgSpec m;
    m.frames = std::move(frames);
    m.payload = MlgSpec::Payload::WebP;
    m.image = encodeWebP(sheet);
    return m;
}

}  // namespace

int levelLookCount() { return kScenes; }

// The scene indexes the themes directly and must be from 0 to levelLookCount() - 1.
MlgSpec levelTileSheet(int scene) {
    const Theme& t = kThemes[scene];
    Canvas c(4 * kCell, 4 * kCell);
    cairo_t* cr = c.cr();
    for (int row = 0; row < 4; ++row)
        for (int v = 0; v < 4; ++v) {
            const double x = v * kCell, y = row * kCell;
            const Rgb base = row == 0 ? t.sky : row == 1 ? t.far : row == 2 ? t.ground : t.edge;
            cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + kCell);
            cairo_pattern_add_color_stop_rgb(g, 0, base.r, base.g, base.b);
            // The sky grows a little lighter towards its foot, while the other rows darken.
            const Rgb low = scaledColour(base, row == 0 ? 1.06 : 0.9);
            cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
            cairo_rectangle(cr, x, y, kCell, kCell);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            if (row == 0 && t.bricks) {
                // Two courses of stone a tile, the joints staggered.
                colour(cr, scaledColour(base, 0.7));
                for (int k = 0; k < 2; ++k) {
                    cairo_rectangle(cr, x, y + k * 16 + 15, kCell, 1.5);
                    // The upright joints stand at 24 in the upper course and 8 in the lower, and 4
                    // further right in odd variants.
                    cairo_rectangle(cr, x + (k ? 8 : 24) + v % 2 * 4, y + k * 16, 1.5, 16);
                }
                cairo_fill(cr);
                // A wall tile gets no specks.
                continue;
            }
            // Variant v has 3 + v marks, scattered by fixed steps so that each run gives the same
            // sheet. A mark may cross the right edge: in variant 2 the second starts at 28 and is
            // 6 wide. The next tile's gradient, painted later, covers the spill.
            for (int k = 0; k < 3 + v; ++k) {
                const double sx = x + 3 + (k * 11 + v * 7) % 26, sy = y + 4 + (k * 17 + v * 5) % 24;
                colour(cr, scaledColour(base, row == 0 ? 1.15 : 0.75), 0.7);
                if (row == 0) cairo_arc(cr, sx, sy, 1.0 + v * 0.3, 0, 2 * M_PI);
                else roundedRect(cr, sx, sy, 4 + v, 3, 1);
                cairo_fill(cr);
            }
            // A darker strip along the top of the horizon row, 3 to 6 points high by variant, laid
            // over the marks.
            if (row == 1) {
                colour(cr, scaledColour(t.far, 0.7));
                cairo_rectangle(cr, x, y, kCell, 3 + v);
                cairo_fill(cr);
            }
        }
    std::vector<MlgFrame> frames;
    // Tile number is row times 4 plus variant: tile 6 is horizon variant 2, at (64, 32).
    for (int i = 0; i < 16; ++i) frames.push_back({0, kCell, kCell, int16_t((i % 4) * kCell), int16_t((i / 4) * kCell)});
    return sheetImage(c.image(), frames);
}

MlgSpec levelPropSheet(int scene) {
    const std::vector<Prop> props = propsOf(scene);
    int height = 0;
    std::vector<MlgFrame> frames = layout(props, height);
    // The canvas can be made only after the layout, which finds its height.
    Canvas c(kSheetWidth, height);
    for (size_t k = 0; k < props.size(); ++k) props[k].draw(c.cr(), frames[k].x, frames[k].y);
    return sheetImage(c.image(), frames);
}

// Object k shows frame k of the prop sheet. The image id is narrowed to a byte in the references,
// so it must be from 0 to 255.
ObjectSetSpec levelObjectSet(int scene, int imageId) {
    const std::vector<Prop> props = propsOf(scene);
    ObjectSetSpec o;
    o.imageIds = {static_cast<int16_t>(imageId)};
    // Offsets run from the cell's top left corner. The hub's house, 104 by 90 with no lift, gets x
    // 16 - 52 = -36 and y 70 - 90 = -20, which puts its foot at 70.
    for (size_t k = 0; k < props.size(); ++k) {
        o.imageRefs.push_back({static_cast<uint8_t>(imageId), static_cast<uint8_t>(k)});
        // One piece, its foot on the horizon (or lifted into the sky),
        // centred on its cell.
        o.objects.push_back({{static_cast<int16_t>(k), 0, static_cast<int16_t>(kCell / 2 - props[k].w / 2),
                              static_cast<int16_t>(kFoot - props[k].h - props[k].lift)}});
    }
    return o;
}

std::vector<std::array<int, 3>> levelProps(int scene, int widthCells, int horizon) {
    std::vector<std::array<int, 3>> out;
    // Two rows up, the foot at 70 falls 6 points into the horizon row.
    const int row = horizon - 2;
    const int count = static_cast<int>(propsOf(scene).size());
    if (scene == 1) {
        // Ridges and pines along the horizon, clouds above; a name board
        // over each gate and the tower, clear of the item and its marker.
        const int high = row - kWorldLift / kCell;
        // Starting 6 rows higher cancels the 192 points by which these props are lowered, so their
        // feet return to the horizon. With the horizon at 20, ridges and pines go in row 12 and
        // clouds in row 11. A horizon under 9 would give the clouds a negative row.
        for (int c = 6; c + 6 < widthCells; c += 16) out.push_back({c, high, 0});
        for (int c = 3; c + 2 < widthCells; c += 9) out.push_back({c, high, 1});
        for (int c = 10; c + 4 < widthCells; c += 14) out.push_back({c, high - 1, 2});
        int piece = 3;
        // Placed from the items' own positions, whatever the width and horizon given. Only whole
        // columns are kept, so a board's middle may be up to 16 points off: x 160 gives column 5,
        // whose middle is 176.
        for (const BoardedItem& item : kWorldItems) out.push_back({item.x / kCell, boardRow(item), piece++});
        return out;
    }
    // The big backdrop (first prop) every 24 columns behind the others.
    const bool backdrop = scene >= 2 && scene <= 4;
    if (backdrop)
        for (int c = 4; c + 6 < widthCells; c += 24) out.push_back({c, row, 0});
    // One prop every 7 columns, taking turns through the list without the backdrop.
    for (int c = 3, k = 0; c + 4 < widthCells; c += 7, ++k) {
        const int first = backdrop ? 1 : 0;
        // Adding the scene shifts where the turn begins: scene 2 has three props after its
        // backdrop and yields 3, 1, 2, 3. Each list has at least three props, so the divisor is
        // never zero.
        const int object = first + (k + scene) % (count - first);
        out.push_back({c, row, object});
    }
    return out;
}

}  // namespace tw::demoart
