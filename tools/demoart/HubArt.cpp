// The hub's pieces: round feature buttons with their sign, the gifts, the
// rings, lights and marks around them, the bar's name plates and fold
// button, the hero panel with the portraits of the three roles, the money
// plates and their icons.
#include "tools/demoart/HubArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace {

// Appends the hub's UI animations to an archive spec, each painted with cairo by a drawer that
// addUIFrames takes along with the cell size, the frame count and the frame list of each action. A
// drawer gets a frame number k and a corner (x, y), and turns k into a feature, a held state or a
// step of a loop. The icon and label tables feed both the pictures and the name lists, so a row's
// position is its action number. hubUINames must keep the order of the calls in addHubUI, since
// those calls pass no name.
struct HubIcon {
    // A key for hubIconNames; the button itself shows the sign instead.
    const char* name;
    const char* sign;
    // Base colour of the medallion, which is brightened above it and darkened below it; the sign's
    // second colour is the same at 0.35.
    Rgb face;
};
// The row number is the action of "ui.hub.icon": "power-up" is row 3, so it owns frames 6 and 7.
// Add new rows at the end, because one put in the middle shifts the action of the rows after it.
const HubIcon kHubIcons[] = {
    {"store", "商", {0.85, 0.55, 0.12}},      {"rewards", "奖", {0.85, 0.25, 0.2}},
    {"outfit", "装", {0.65, 0.3, 0.75}},      {"power-up", "升", {0.2, 0.6, 0.3}},
    {"challenge", "战", {0.75, 0.2, 0.25}},   {"missions", "任", {0.25, 0.45, 0.8}},
    {"unlimited", "无", {0.3, 0.55, 0.6}},    {"god fight", "神", {0.8, 0.65, 0.15}},
    {"storage", "存", {0.45, 0.4, 0.3}},      {"options", "设", {0.4, 0.45, 0.5}},
    {"bag", "包", {0.6, 0.42, 0.2}},          {"skills", "技", {0.3, 0.35, 0.85}},
    {"soul cards", "魂", {0.55, 0.2, 0.65}},  {"inlay", "镶", {0.2, 0.6, 0.65}},
    {"refine", "炼", {0.75, 0.35, 0.15}},     {"strengthen", "强", {0.7, 0.5, 0.15}},
};
// First the name that hubLabelNames returns, then the text painted on the plate. As with the
// icons, the row number is the action.
const char* const kHubLabels[][2] = {{"strengthen", "强化"}, {"refine", "精炼"}, {"inlay", "镶嵌"},
                                  {"soul cards", "斗魂"}, {"skills", "技能"},  {"bag", "背包"}};
// The roles' cloth, as their figures wear it: the swordsman blue, the mage
// purple, the archer green.
const Rgb kHubRoles[] = {{0.2, 0.35, 0.75}, {0.45, 0.2, 0.6}, {0.25, 0.6, 0.3}};
const Rgb kHubGold{0.95, 0.78, 0.3};

// A round button: a gold rim, a face lit from above, sunk when held.
void hubMedallion(cairo_t* cr, double cx, double cy, double r, Rgb face, bool held) {
    // Held, the rim and the face drop by 2 while the shadow stays at cy + 3, so the gap shrinks
    // from 3 to 1 and the button looks pressed.
    const double sink = held ? 2 : 0;
    cairo_arc(cr, cx, cy + 3, r, 0, 2 * M_PI);
    colour(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + sink, r, 0, 2 * M_PI);
    colour(cr, scaledColour(kHubGold, held ? 0.7 : 1.0));
    cairo_fill(cr);
    // The light starts up and to the left of the centre. With r = 36 the offsets are 10.8 and
    // 14.4, a distance of 18, so the small circle stays inside the large one and the gradient has
    // a colour for the whole face.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4 + sink, 2, cx, cy + sink, r);
    const Rgb top = scaledColour(face, held ? 1.0 : 1.45), bottom = scaledColour(face, held ? 0.45 : 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    // The face is 5 smaller than the gold disc beneath it, and the part left uncovered is the rim,
    // so r has to be larger than 5.
    cairo_arc(cr, cx, cy + sink, r - 5, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so releasing ours here frees nothing
    // still in use.
    cairo_pattern_destroy(g);
}

// A gift box on a medallion, lifted by `lift` points.
void hubGift(cairo_t* cr, double cx, double cy, Rgb face, Rgb ribbon, double lift, bool held) {
    // The medallion takes no lift: it stays put while the box above it bobs, and its face is the
    // gift's colour at 0.6 so that the box stands out.
    hubMedallion(cr, cx, cy, 36, scaledColour(face, 0.6), held);
    // y grows downwards, so a positive lift is subtracted; held adds the same 2 by which
    // hubMedallion sinks.
    const double y = cy - lift + (held ? 2 : 0);
    roundedRect(cr, cx - 18, y - 8, 36, 26, 3);
    colour(cr, face);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(face, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The lid is 3 wider than the box on either side and runs from y - 16 to y - 6, covering the
    // box's top edge at y - 8.
    roundedRect(cr, cx - 21, y - 16, 42, 10, 2);
    colour(cr, scaledColour(face, 1.25));
    cairo_fill(cr);
    // 34 high from y - 16, the ribbon ends at y + 18, the bottom of the box, and so crosses lid
    // and box in one piece.
    cairo_rectangle(cr, cx - 4, y - 16, 8, 34);
    colour(cr, ribbon);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        // The squashed scale is for the path alone. cairo_restore keeps the path but brings back
        // the plain scale, so the bow's loop is an ellipse while its line stays 3 thick all round.
        cairo_save(cr);
        cairo_translate(cr, cx + side * 8, y - 20);
        cairo_scale(cr, 1.0, 0.6);
        cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
        cairo_restore(cr);
        colour(cr, ribbon);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// A soft ring of light of radius r, brighter by strength 0 to 1.
void hubHalo(cairo_t* cr, double cx, double cy, double r, Rgb light, double strength) {
    // The inner circle is where the light begins: a gradient pads with its first stop, which has
    // alpha 0, so the middle of the ring stays clear.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.55, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, 0);
    // The peak lies at 0.55 r + 0.45 * 0.45 r, about 0.75 r, or 36 for r = 48. Its alpha runs from
    // 0.35 at strength 0 to 0.85 at strength 1.
    cairo_pattern_add_color_stop_rgba(g, 0.45, light.r, light.g, light.b, 0.35 + 0.5 * strength);
    cairo_pattern_add_color_stop_rgba(g, 1, light.r, light.g, light.b, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A hero bust in the role's colours.
void hubBust(cairo_t* cr, double x, double y, int role) {
    // role indexes the table without a check, so it must be 0 to 2; the portrait's three frames
    // keep to that.
    const Rgb cloth = kHubRoles[role];
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 100);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.2, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.06, 0.07, 0.12);
    roundedRect(cr, x, y, 100, 100, 12);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Shoulders, head and hair.
    cairo_move_to(cr, x + 12, y + 100);
    // The two curves mirror each other about x + 50 and meet at y + 64, just where the head of
    // radius 20 around y + 44 ends, so no gap shows at the neck.
    cairo_curve_to(cr, x + 14, y + 70, x + 30, y + 64, x + 50, y + 64);
    cairo_curve_to(cr, x + 70, y + 64, x + 86, y + 70, x + 88, y + 100);
    cairo_close_path(cr);
    colour(cr, cloth);
    cairo_fill(cr);
    cairo_arc(cr, x + 50, y + 44, 20, 0, 2 * M_PI);
    colour(cr, {0.95, 0.8, 0.65});
    cairo_fill(cr);
    // With y downwards, angles between pi and 2 pi trace the upper half of a circle. Closing the
    // path draws the straight hairline, near y + 37, which leaves the eyes at y + 46 free.
    cairo_arc(cr, x + 50, y + 40, 21, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(cr);
    colour(cr, role == 1 ? Rgb{0.85, 0.85, 0.9} : role == 0 ? Rgb{0.75, 0.7, 0.2} : Rgb{0.2, 0.12, 0.08});
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, x + 50 + side * 7, y + 46, 2.5, 0, 2 * M_PI);
        colour(cr, {0.1, 0.1, 0.15});
        cairo_fill(cr);
    }
    // The role's mark on the chest: a blade, a staff's orb or a bow.
    colour(cr, kHubGold);
    cairo_set_line_width(cr, 3);
    if (role == 0) {
        cairo_move_to(cr, x + 50, y + 72);
        cairo_line_to(cr, x + 50, y + 96);
        cairo_stroke(cr);
    } else if (role == 1) {
        cairo_arc(cr, x + 50, y + 84, 7, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        // Half a circle open to the left stands for the bow; it reaches x + 55, so it sits roughly
        // in the middle of the chest.
        cairo_arc(cr, x + 44, y + 84, 11, -M_PI / 2, M_PI / 2);
        cairo_stroke(cr);
    }
}

}  // namespace

// Entry n names the nth animation added by addHubUI. Insert, move or remove a name and its
// addUIFrames call together, or the names after it point at the wrong pieces.
const std::vector<std::string>& hubUINames() {
    static const std::vector<std::string> names = {
        "ui.hub.icon",     "ui.hub.gift",  "ui.hub.plate",    "ui.hub.glow",  "ui.hub.badge",
        "ui.hub.label",    "ui.hub.toggle", "ui.hub.panel",   "ui.hub.portrait", "ui.hub.frame",
        "ui.hub.glint",    "ui.hub.money", "ui.hub.coin",     "ui.hub.plus"};
    return names;
}

const std::vector<std::string>& hubIconNames() {
    // Built from the table on the first call and kept for the program's life, so the returned
    // reference stays valid and the names can't drift from the pictures.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const HubIcon& icon : kHubIcons) n.push_back(icon.name);
        return n;
    }();
    return names;
}

const std::vector<std::string>& hubLabelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& label : kHubLabels) n.push_back(label[0]);
        return n;
    }();
    return names;
}

void addHubUI(datafmt::AniArchiveSpec& a) {
    constexpr int kIconCount = static_cast<int>(sizeof(kHubIcons) / sizeof(kHubIcons[0]));
    // "ui.hub.icon": action k shows frames 2k (rest) and 2k + 1 (held).
    std::vector<std::vector<int>> iconActions;
    // Action 0 gets frames 0 and 1, action 15 gets 30 and 31; the drawer below undoes this with k
    // / 2 and k % 2.
    for (int k = 0; k < kIconCount; ++k) iconActions.push_back({2 * k, 2 * k + 1});
    addUIFrames(a, 80, 80, 2 * kIconCount, iconActions, 4, [](cairo_t* cr, int k, double x, double y) {
        const HubIcon& icon = kHubIcons[k / 2];
        const bool held = k % 2 == 1;
        hubMedallion(cr, x + 40, y + 38, 36, icon.face, held);
        // The sign moves by the same 2 as the held medallion, otherwise it would slide off the
        // centre of the face.
        signText(cr, icon.sign, x + 40, y + 38 + (held ? 2 : 0), 34, {1, 0.97, 0.88}, scaledColour(icon.face, 0.35), 4);
    });
    // "ui.hub.gift": four bobbing frames and a held one per gift.
    addUIFrames(a, 80, 80, 10, {{0, 1, 2, 3}, {4}, {5, 6, 7, 8}, {9}}, 4, [](cairo_t* cr, int k, double x, double y) {
        // Frames 0 to 4 belong to one gift and 5 to 9 to the other, with the held frame last in
        // each group: k = 9 gives newbie, step 4, held.
        const bool newbie = k >= 5;
        const int step = k % 5;
        const bool held = step == 4;
        // Steps 0 to 3 give 0, 3, 0 and -3, a full swing about the resting height, so the loop
        // closes without a jump.
        const double lift = held ? 0 : 3 * std::sin(step * M_PI / 2);
        hubGift(cr, x + 40, y + 40, newbie ? Rgb{0.3, 0.7, 0.35} : Rgb{0.9, 0.25, 0.3},
             newbie ? Rgb{0.98, 0.9, 0.4} : Rgb{0.98, 0.85, 0.35}, lift, held);
        // Placed from the cell and not from the lift, so the caption stands still while the gift
        // moves.
        signText(cr, newbie ? "新手" : "首充", x + 40, y + 66, 15, {1, 1, 1}, {0.25, 0.1, 0.05}, 3);
    });
    // "ui.hub.plate": the ring a button sits in.
    addUIFrames(a, 96, 96, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        cairo_arc(cr, x + 48, y + 48, 46, 0, 2 * M_PI);
        colour(cr, {0.05, 0.06, 0.1}, 0.65);
        cairo_fill_preserve(cr);
        // Action 0 runs through both brightnesses and action 1 stays on the darker one.
        colour(cr, scaledColour(kHubGold, k == 1 ? 0.6 : 0.8), 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    // "ui.hub.glow": a pulse of gold light.
    addUIFrames(a, 96, 96, 6, {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}}, 3, [](cairo_t* cr, int k, double x, double y) {
        // The strength goes 0.5, 0.93, 0.93, 0.5, 0.07, 0.07, and a seventh step would equal the
        // first, which makes the pulse seamless.
        hubHalo(cr, x + 48, y + 48, 48, {1.0, 0.86, 0.35}, 0.5 + 0.5 * std::sin(k * M_PI / 3));
    });
    // "ui.hub.badge": a red mark with "!", swelling and shrinking.
    addUIFrames(a, 28, 28, 4, {{0, 1, 2, 3}, {0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        // The radius runs 11, 13, 11, 9. At its largest, with half the line width, it reaches
        // 13.75 and so still fits the half cell of 14.
        const double r = 11 + std::sin(k * M_PI / 2) * 2;
        cairo_arc(cr, x + 14, y + 14, r, 0, 2 * M_PI);
        colour(cr, {0.9, 0.12, 0.1});
        cairo_fill_preserve(cr);
        colour(cr, {1, 0.9, 0.7});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        signText(cr, "!", x + 14, y + 14, 16, {1, 1, 1}, {0.5, 0.05, 0.05}, 1);
    });
    // "ui.hub.label": action k the name plate of label k.
    constexpr int kLabelCount = static_cast<int>(sizeof(kHubLabels) / sizeof(kHubLabels[0]));
    std::vector<std::vector<int>> labelActions;
    // One frame per label and no held state, so action and frame number are the same.
    for (int k = 0; k < kLabelCount; ++k) labelActions.push_back({k});
    addUIFrames(a, 80, 24, kLabelCount, labelActions, 4, [](cairo_t* cr, int k, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 76, 20, 8);
        colour(cr, {0.1, 0.08, 0.06}, 0.85);
        cairo_fill_preserve(cr);
        colour(cr, kHubGold, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        signText(cr, kHubLabels[k][1], x + 40, y + 12, 15, {1, 0.92, 0.7}, {0.1, 0.05, 0}, 2);
    });
    // "ui.hub.toggle": a gold arrow pointing to where the bar folds.
    addUIFrames(a, 84, 84, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        hubMedallion(cr, x + 42, y + 40, 38, {0.35, 0.3, 0.25}, k == 1);
        // The arrow follows the medallion's sink of 2 in the held frame.
        const double s = k == 1 ? 2 : 0;
        cairo_move_to(cr, x + 26, y + 26 + s);
        cairo_line_to(cr, x + 58, y + 40 + s);
        cairo_line_to(cr, x + 26, y + 54 + s);
        cairo_close_path(cr);
        colour(cr, kHubGold);
        cairo_fill_preserve(cr);
        colour(cr, {0.3, 0.2, 0.05});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // "ui.hub.panel": the hero panel's plate, with the groove the
    // experience bar (400 x 24, from (136, 52)) fills.
    addUIFrames(a, 560, 128, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 556, 124, 16);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 128);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.12, 0.14, 0.22, 0.88);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.06, 0.1, 0.88);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        colour(cr, scaledColour(kHubGold, 0.85));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The groove leaves 3 around the bar on each side: 136 - 3 and 52 - 3 for the corner, 400
        // + 6 and 24 + 6 for the size. Change it together with the bar's place.
        roundedRect(cr, x + 133, y + 49, 406, 30, 8);
        colour(cr, {0.02, 0.02, 0.04}, 0.9);
        cairo_fill_preserve(cr);
        colour(cr, scaledColour(kHubGold, 0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    // "ui.hub.portrait" and "ui.hub.frame": frame r for hero role r.
    addUIFrames(a, 100, 100, 3, {{0, 1, 2}}, 4, [](cairo_t* cr, int k, double x, double y) { hubBust(cr, x, y, k); });
    addUIFrames(a, 112, 112, 3, {{0, 1, 2}}, 4, [](cairo_t* cr, int k, double x, double y) {
        cairo_set_line_width(cr, 6);
        roundedRect(cr, x + 4, y + 4, 104, 104, 14);
        colour(cr, scaledColour(kHubGold, 0.9));
        cairo_stroke(cr);
        // The coloured ring lies inside the gold one: gold covers 1 to 7 from the cell's edge, the
        // role's colour 7.5 to 10.5.
        roundedRect(cr, x + 9, y + 9, 94, 94, 10);
        colour(cr, kHubRoles[k]);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    // "ui.hub.glint": a light sweeping over the portrait's frame.
    addUIFrames(a, 112, 112, 6, {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}}, 4,
                [](cairo_t* cr, int k, double x, double y) {
                    // Six stops 60 degrees apart on a circle of radius 50; as y points down, the
                    // light runs clockwise from the right-hand side.
                    const double angle = k * M_PI / 3;
                    const double gx = x + 56 + 50 * std::cos(angle), gy = y + 56 + 50 * std::sin(angle);
                    cairo_pattern_t* g = cairo_pattern_create_radial(gx, gy, 1, gx, gy, 12);
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 0.9);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.5, 0);
                    cairo_arc(cr, gx, gy, 12, 0, 2 * M_PI);
                    cairo_set_source(cr, g);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                });
    // "ui.hub.money": the plate behind copper or ingots.
    addUIFrames(a, 196, 40, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) {
        roundedRect(cr, x + 2, y + 2, 192, 36, 16);
        colour(cr, {0.06, 0.07, 0.1}, 0.8);
        cairo_fill_preserve(cr);
        colour(cr, scaledColour(kHubGold, 0.7));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // "ui.hub.coin": 0 a copper coin, 1 an ingot, 2 the fight value's flame.
    addUIFrames(a, 32, 32, 3, {{0}, {1}, {2}}, 4, [](cairo_t* cr, int k, double x, double y) {
        if (k == 0) {
            cairo_arc(cr, x + 16, y + 16, 13, 0, 2 * M_PI);
            colour(cr, {0.85, 0.55, 0.25});
            cairo_fill_preserve(cr);
            colour(cr, {0.45, 0.25, 0.08});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_rectangle(cr, x + 12, y + 12, 8, 8);
            colour(cr, {0.45, 0.25, 0.08});
            cairo_fill(cr);
        } else if (k == 1) {
            cairo_move_to(cr, x + 3, y + 20);
            cairo_curve_to(cr, x + 6, y + 30, x + 26, y + 30, x + 29, y + 20);
            cairo_curve_to(cr, x + 24, y + 16, x + 22, y + 6, x + 16, y + 6);
            cairo_curve_to(cr, x + 10, y + 6, x + 8, y + 16, x + 3, y + 20);
            cairo_close_path(cr);
            colour(cr, {1.0, 0.85, 0.25});
            cairo_fill_preserve(cr);
            colour(cr, {0.55, 0.38, 0.05});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, x + 16, y + 2);
            cairo_curve_to(cr, x + 30, y + 14, x + 28, y + 30, x + 16, y + 30);
            cairo_curve_to(cr, x + 4, y + 30, x + 2, y + 16, x + 12, y + 10);
            // The last curve dips back into the body before it returns to the tip, which cuts the
            // notch between the flame's two tongues.
            cairo_curve_to(cr, x + 12, y + 16, x + 14, y + 18, x + 16, y + 2);
            cairo_close_path(cr);
            colour(cr, {1.0, 0.45, 0.1});
            cairo_fill_preserve(cr);
            colour(cr, {0.6, 0.15, 0.05});
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    });
    // "ui.hub.plus": a green plus, a quick purchase.
    addUIFrames(a, 36, 36, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        // The small button sinks by 1 and not 2: its rim then ends at 18 + 1 + 15 + 1 = 35, within
        // the 36 high cell.
        const double s = k == 1 ? 1 : 0;
        cairo_arc(cr, x + 18, y + 18 + s, 15, 0, 2 * M_PI);
        colour(cr, k == 1 ? Rgb{0.15, 0.45, 0.2} : Rgb{0.25, 0.7, 0.3});
        cairo_fill_preserve(cr);
        colour(cr, {0.9, 1, 0.85});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 5);
        // Set after the rim is stroked, as it is meant for the two bars. The round ends add 2.5 to
        // each end of a 16 long bar, 21 in all.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x + 10, y + 18 + s);
        cairo_line_to(cr, x + 26, y + 18 + s);
        cairo_move_to(cr, x + 18, y + 10 + s);
        cairo_line_to(cr, x + 18, y + 26 + s);
        colour(cr, {1, 1, 1});
        cairo_stroke(cr);
    });
}

}  // namespace tw::demoart
