/*
 * Builds the skeletal animations' files in memory: lists of painted pieces are laid out on one
 * atlas page per skeleton, and a separate spec gives the bones, slots, regions and timed keys that
 * move those pictures. The two halves meet only through names, so a region's attachment name must
 * equal the name of a painted piece, and its size must equal that piece's size. The last function
 * joins them, writing a JSON file, an atlas text and an encoded page for the logo and then for the
 * heroes. A hero's number is the one index into its look, its folder and its offset, so those
 * tables must stay in the same order.
 */
#include "tools/demoart/SkeletonArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/datafmt/ImageEncode.h"
#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"

namespace tw::demoart {

using namespace datafmt;

namespace skelart {

// Fills the current path, then strokes it, which also clears it, so the next shape starts afresh.
// The stroke is centred on the path and half its width falls outside: the torso's left edge at x =
// 3 with a width of 2 reaches x = 2. Shapes are inset from their picture's edge to leave room for
// this.
void filledOutlined(cairo_t* cr, Rgb fill, Rgb line, double width = 2.0) {
    colour(cr, fill);
    cairo_fill_preserve(cr);
    colour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// One picture of an atlas: its name, size and how it is painted.
struct Piece {
    std::string name;
    // The size as painted, before any turn; a turned piece takes up h by w on the page.
    int w, h;
    int x, y;     // its place on the page
    bool rotate;  // stored a quarter turn clockwise
    std::function<void(cairo_t*)> paint;
};

// The page holding the pieces, and the atlas records naming them.
RgbaImage layPage(int w, int h, const std::vector<Piece>& pieces, AtlasPageSpec& page) {
    RgbaImage out(w, h);
    page.width = w, page.height = h;
    for (const Piece& p : pieces) {
        // A canvas of its own lets a piece paint from (0, 0) wherever it goes on the page, and
        // cuts off what runs over its edge.
        Canvas pic(p.w, p.h);
        p.paint(pic.cr());
        RgbaImage img = pic.image();
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                // Turned clockwise, picture pixel (x, y) lands at (h - 1 - y, x).
                int px = p.rotate ? p.x + (p.h - 1 - y) : p.x + x;
                // For the leg, 24 x 72 placed at (136, 0), the picture's top left pixel goes to
                // (207, 0) and its bottom right one to (136, 23).
                int py = p.rotate ? p.y + x : p.y + y;
                std::copy_n(img.at(x, y), 4, out.at(px, py));
            }
        // The record keeps the unturned width and height; the rotate flag tells the reader to swap
        // them.
        page.regions.push_back({p.name, p.x, p.y, p.w, p.h, p.rotate});
    }
    return out;
}

// A key with numeric values: a rotation uses a alone, a move or a scale uses a and b as x and y.
// The curve shapes the way from this key to the next one, so on a timeline's last key it has no
// effect.
SkeletonKeySpec key(float time, float a, float b = 0, SkeletonCurveSpec::Kind kind = SkeletonCurveSpec::kLinear) {
    SkeletonKeySpec k;
    k.time = time, k.a = a, k.b = b;
    k.curve.kind = kind;
    return k;
}

// A key that leaves slowly and arrives slowly. The two control points mirror each other, so half
// the time gives half the change.
SkeletonKeySpec eased(float time, float a, float b = 0) {
    SkeletonKeySpec k = key(time, a, b, SkeletonCurveSpec::kBezier);
    k.curve.cx1 = 0.42f, k.curve.cy1 = 0, k.curve.cx2 = 0.58f, k.curve.cy2 = 1;
    return k;
}

// A key whose value is a string: a colour as RGBA hex, such as "ffffff00" for clear white, or the
// name of the attachment to show.
SkeletonKeySpec text(float time, const std::string& t, bool none = false) {
    SkeletonKeySpec k;
    k.time = time, k.text = t, k.none = none;
    return k;
}

// Ties a painted piece to a slot, its centre at (x, y) from the slot's bone. The scale is fixed at
// 1, so w and h are the size it is shown at.
SkeletonRegionSpec region(const std::string& slot, const std::string& name, const std::string& picture, float x,
                          float y, float rotation, float w, float h) {
    return {slot, name, picture, x, y, rotation, 1, 1, w, h};
}

// ---- the logo ----

std::vector<Piece> logoPieces() {
    return {
        {"ring", 120, 120, 0, 0, false,
         [](cairo_t* cr) {
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 120, 120);
             cairo_pattern_add_color_stop_rgb(g, 0, 0.15, 0.35, 0.8);
             cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.7, 0.65);
             cairo_set_source(cr, g);
             // A 14 wide stroke on radius 50 spans 43 to 57 from the centre, which keeps it inside
             // the 120 x 120 picture.
             cairo_set_line_width(cr, 14);
             cairo_arc(cr, 60, 60, 50, 0, 2 * M_PI);
             cairo_stroke(cr);
             // The context holds its own reference to the pattern, so this only gives up ours.
             cairo_pattern_destroy(g);
             for (int i = 0; i < 8; ++i) {
                 double a = i * M_PI / 4;
                 colour(cr, {1, 1, 1}, 0.9);
                 cairo_arc(cr, 60 + 50 * std::cos(a), 60 + 50 * std::sin(a), 3, 0, 2 * M_PI);
                 cairo_fill(cr);
             }
         }},
        {"mark", 80, 80, 124, 0, false,
         [](cairo_t* cr) {
             cairo_move_to(cr, 6, 8);
             cairo_line_to(cr, 26, 8);
             cairo_line_to(cr, 40, 50);
             cairo_line_to(cr, 54, 8);
             cairo_line_to(cr, 74, 8);
             cairo_line_to(cr, 40, 74);
             cairo_close_path(cr);
             filledOutlined(cr, {0.7, 0.1, 0.12}, {0.35, 0.02, 0.05}, 3);
         }},
        {"star", 32, 32, 208, 0, false,
         [](cairo_t* cr) {
             for (int i = 0; i < 10; ++i) {
                 // Points alternate between radius 15 and 6, starting straight up, since y grows
                 // downwards here.
                 double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 6 : 15;
                 (i ? cairo_line_to : cairo_move_to)(cr, 16 + r * std::cos(a), 16 + r * std::sin(a));
             }
             cairo_close_path(cr);
             filledOutlined(cr, {1.0, 0.85, 0.2}, {0.75, 0.5, 0.05}, 1.5);
         }},
        {"bar", 200, 24, 0, 124, false,
         [](cairo_t* cr) {
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 200, 0);
             // The left end fades in from clear to solid over the first 60 of 200 pixels, on the
             // side the bar slides in from.
             cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.65, 0.2, 0.0);
             cairo_pattern_add_color_stop_rgba(g, 0.3, 0.9, 0.7, 0.25, 1.0);
             cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.4, 0.1, 1.0);
             roundedRect(cr, 1, 2, 198, 20, 9);
             cairo_set_source(cr, g);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
         }},
    };
}

}  // namespace skelart

using namespace skelart;

SkeletonSpec logoSkeleton() {
    SkeletonSpec s;
    // In bone space y points up, so the bar at -70 lies below the ring. The star hangs from the
    // ring's bone, about 59 from its centre, just past the band's outer edge at 57, and follows
    // the ring's turn and growth.
    s.bones = {{"root", "", 0, 0, 0, 1, 1},       {"ring", "root", 0, 10, 0, 1, 1}, {"mark", "root", 0, 10, 0, 1, 1},
               {"bar", "root", 0, -70, 0, 1, 1}, {"star", "ring", 42, 42, 0, 1, 1}};
    // Slots are drawn in this order, the bar at the back and the star in front. The mark's own
    // colour is clear, which hides it until its colour keys begin at 0.4.
    s.slots = {{"bar", "bar", "", "bar"},
               {"ring", "ring", "", "ring"},
               {"mark", "mark", "ffffff00", "mark"},
               {"star", "star", "", ""}};
    s.regions = {region("ring", "ring", "", 0, 0, 0, 120, 120), region("mark", "mark", "", 0, 0, 0, 80, 80),
                 region("bar", "bar", "", 0, 0, 0, 200, 24), region("star", "star", "", 0, 0, 0, 32, 32)};
    // Growth that starts fast and settles gently, which the fixed curve of eased() cannot give.
    SkeletonKeySpec grow = key(0, 0.2f, 0.2f, SkeletonCurveSpec::kBezier);
    grow.curve.cx1 = 0.2f, grow.curve.cy1 = 0.8f, grow.curve.cx2 = 0.4f, grow.curve.cy2 = 1;
    // The steps overlap: the ring turns and grows until 0.8, the mark fades in from 0.4 to 1.0,
    // the bar slides in from 0.8 to 1.4, then the star appears. The star's stepped key holds 0
    // degrees until 1.7, jumps to 90, then turns evenly to 180 at 2.0. That last key sets the
    // animation's length.
    s.animations = {{"animation",
                     {{SkeletonTimelineSpec::kRotate, "ring", {eased(0, -90), key(0.8f, 0)}},
                      {SkeletonTimelineSpec::kScale, "ring", {grow, key(0.8f, 1, 1)}},
                      {SkeletonTimelineSpec::kColor, "ring", {text(0, "ffffff00"), text(0.5f, "ffffffff")}},
                      {SkeletonTimelineSpec::kColor, "mark", {text(0.4f, "ffffff00"), text(1.0f, "ffffffff")}},
                      {SkeletonTimelineSpec::kScale, "mark", {eased(0.4f, 1.4f, 1.4f), key(1.0f, 1, 1)}},
                      {SkeletonTimelineSpec::kTranslate, "bar", {eased(0.8f, -300, 0), key(1.4f, 0, 0)}},
                      {SkeletonTimelineSpec::kAttachment, "star", {text(1.4f, "star")}},
                      {SkeletonTimelineSpec::kRotate, "star",
                       {key(1.4f, 0, 0, SkeletonCurveSpec::kStepped), key(1.7f, 90), key(2.0f, 180)}}}}};
    return s;
}

namespace skelart {

// All that differs between the heroes' pictures; sizes and places are common to them. The metal
// colours the belt's buckle as well as the blade or the orb.
struct HeroLook {
    Rgb skin, cloth, sleeve, legs, hair, metal;
    int weapon;  // 0 sword, 1 spear, 2 staff, 3 bow
};

const HeroLook kLooks[3] = {
    // As the figures of play: the swordsman blue and fair-haired, the mage
    // purple and white-haired, the archer green.
    {{0.96, 0.8, 0.65}, {0.2, 0.35, 0.75}, {0.25, 0.45, 0.85}, {0.2, 0.2, 0.3}, {0.75, 0.7, 0.2}, {0.8, 0.85, 0.9}, 0},
    {{0.96, 0.8, 0.65}, {0.45, 0.2, 0.6}, {0.55, 0.3, 0.7}, {0.25, 0.15, 0.3}, {0.9, 0.9, 0.95}, {0.4, 0.8, 1.0}, 2},
    {{0.98, 0.85, 0.75}, {0.25, 0.55, 0.3}, {0.3, 0.65, 0.35}, {0.25, 0.2, 0.15}, {0.2, 0.12, 0.08}, {0.75, 0.7, 0.6}, 3},
};

// The closures copy the look, so the pieces may outlive the reference passed in.
std::vector<Piece> heroPieces(const HeroLook& k) {
    return {
        {"head", 48, 48, 0, 0, false,
         [k](cairo_t* cr) {
             cairo_arc(cr, 24, 26, 19, 0, 2 * M_PI);
             filledOutlined(cr, k.skin, {0.3, 0.2, 0.15});
             // With y downwards, the arc from pi to 2 pi is the upper half, so the hair covers the
             // top of the head.
             cairo_arc(cr, 24, 24, 20, M_PI, 2 * M_PI);
             cairo_close_path(cr);
             colour(cr, k.hair);
             cairo_fill(cr);
             colour(cr, {0.1, 0.1, 0.1});
             cairo_rectangle(cr, 28, 27, 4, 4);
             cairo_rectangle(cr, 17, 27, 4, 4);
             cairo_fill(cr);
         }},
        {"torso", 56, 80, 52, 0, false,
         [k](cairo_t* cr) {
             roundedRect(cr, 3, 2, 50, 76, 10);
             filledOutlined(cr, k.cloth, {0.08, 0.08, 0.12});
             colour(cr, {0.35, 0.22, 0.1});
             cairo_rectangle(cr, 4, 56, 48, 8);
             cairo_fill(cr);
             colour(cr, k.metal);
             cairo_rectangle(cr, 24, 55, 8, 10);
             cairo_fill(cr);
         }},
        {"arm", 20, 64, 112, 0, false,
         [k](cairo_t* cr) {
             roundedRect(cr, 2, 1, 16, 48, 7);
             filledOutlined(cr, k.sleeve, {0.08, 0.08, 0.12});
             cairo_arc(cr, 10, 54, 8, 0, 2 * M_PI);
             filledOutlined(cr, k.skin, {0.3, 0.2, 0.15}, 1.5);
         }},
        // Legs and weapons are stored turned, so both branches of the
        // region code run on real data.
        {"leg", 24, 72, 136, 0, true,
         [k](cairo_t* cr) {
             roundedRect(cr, 3, 1, 18, 58, 6);
             filledOutlined(cr, k.legs, {0.05, 0.05, 0.05});
             roundedRect(cr, 1, 56, 22, 15, 5);
             filledOutlined(cr, {0.25, 0.15, 0.08}, {0.05, 0.05, 0.05});
         }},
        {"weapon", 16, 110, 0, 84, true,
         [k](cairo_t* cr) {
             // Whatever the weapon, its business end is at the top and the picture is 16 x 110, so
             // one region and one bone serve them all.
             if (k.weapon == 0) {  // sword, point up
                 cairo_move_to(cr, 8, 1);
                 cairo_line_to(cr, 13, 12);
                 cairo_line_to(cr, 13, 80);
                 cairo_line_to(cr, 3, 80);
                 cairo_line_to(cr, 3, 12);
                 cairo_close_path(cr);
                 filledOutlined(cr, k.metal, {0.3, 0.3, 0.35}, 1.5);
                 colour(cr, {0.55, 0.4, 0.1});
                 cairo_rectangle(cr, 0, 80, 16, 6);
                 cairo_rectangle(cr, 5, 86, 6, 22);
                 cairo_fill(cr);
             } else if (k.weapon == 1) {  // spear
                 colour(cr, {0.45, 0.3, 0.15});
                 cairo_rectangle(cr, 6, 20, 4, 89);
                 cairo_fill(cr);
                 cairo_move_to(cr, 8, 0);
                 cairo_line_to(cr, 15, 22);
                 cairo_line_to(cr, 1, 22);
                 cairo_close_path(cr);
                 filledOutlined(cr, k.metal, {0.3, 0.3, 0.3}, 1.5);
             } else if (k.weapon == 2) {  // staff with an orb
                 colour(cr, {0.35, 0.25, 0.2});
                 cairo_rectangle(cr, 6, 14, 4, 95);
                 cairo_fill(cr);
                 cairo_arc(cr, 8, 8, 7, 0, 2 * M_PI);
                 filledOutlined(cr, k.metal, {0.1, 0.3, 0.5}, 1.5);
             } else {  // bow: the limbs bent forward, the string straight
                 cairo_move_to(cr, 3, 3);
                 // The curve reaches only x = 13.5, as 3 * 0.25 + 17 * 0.75, and half the 4 wide
                 // stroke brings it to 15.5, just inside the 16 pixel picture.
                 cairo_curve_to(cr, 17, 30, 17, 80, 3, 107);
                 colour(cr, {0.45, 0.28, 0.12});
                 cairo_set_line_width(cr, 4);
                 cairo_stroke(cr);
                 cairo_move_to(cr, 3, 3);
                 cairo_line_to(cr, 3, 107);
                 colour(cr, {0.9, 0.9, 0.85});
                 cairo_set_line_width(cr, 1.2);
                 cairo_stroke(cr);
             }
         }},
    };
}

// Paints hero's page, which must be 0 to 2, and returns its atlas records. The picture is handed
// over only when image is not null.
AtlasPageSpec heroPage(int hero, RgbaImage* image) {
    AtlasPageSpec page;
    page.file = "skeleton.webp";
    RgbaImage img = layPage(256, 128, heroPieces(kLooks[hero]), page);
    if (image) *image = std::move(img);
    return page;
}

AtlasPageSpec logoPage(RgbaImage* image) {
    AtlasPageSpec page;
    // Must match the name skeletonArtFiles() writes the page under, as the atlas finds its picture
    // by it.
    page.file = "logo.png";
    RgbaImage img = layPage(256, 160, logoPieces(), page);
    if (image) *image = std::move(img);
    return page;
}

}  // namespace skelart

const std::vector<std::string>& heroFolders() {
    static const std::vector<std::string> folders = {"spine/sj", "spine/lh", "spine/yh"};
    return folders;
}

// The root lies 4 below the feet, so 38 - 4 = 34 above the stand's edge; the result is the
// origin's height less that. This gives 256, 276 and -4: the third hero's root is above its
// origin. Any other number gives 0.
float heroRootBelowOrigin(int hero) {
    // The hero selection's offsets above the stand's lower edge; the feet,
    // 4 points above the root, go on the dais's top, 38 points above that
    // edge (FaceArt.cpp, the stand).
    static const float kAboveStand[] = {290, 310, 30};
    constexpr float kDaisTop = 38, kFeetAboveRoot = 4;
    return hero >= 0 && hero < 3 ? kAboveStand[hero] - kDaisTop + kFeetAboveRoot : 0.0f;
}

SkeletonSpec heroSkeleton(int hero) {
    const float sway = hero == 1 ? 14.0f : 10.0f;
    SkeletonSpec s;
    // The legs' pictures end 72 below the hip, so at rest the feet are 76 - 72 = 4 above the root,
    // the figure heroRootBelowOrigin() relies on. Change one and the other must follow. The weapon
    // hangs from the right arm at -54, within the painted hand, and so swings with it.
    s.bones = {{"root", "", 0, -heroRootBelowOrigin(hero), 0, 1, 1}, {"hip", "root", 0, 76, 0, 1, 1},   {"torso", "hip", 0, 0, 0, 1, 1},
               {"head", "torso", 0, 84, 0, 1, 1}, {"armL", "torso", -22, 70, 8, 1, 1}, {"armR", "torso", 22, 70, -8, 1, 1},
               {"legL", "hip", -12, 0, 0, 1, 1},  {"legR", "hip", 12, 0, 0, 1, 1},   {"weapon", "armR", 0, -54, -25, 1, 1}};
    // Back to front: the left arm is darkened and lies behind the body, while the right arm comes
    // last so that its hand covers the weapon's grip.
    s.slots = {{"armL", "armL", "c0c0c0ff", "arm"}, {"legL", "legL", "", "leg"},   {"legR", "legR", "", "leg"},
               {"torso", "torso", "", "torso"},     {"head", "head", "", "head"}, {"weapon", "weapon", "", "weapon"},
               {"armR", "armR", "", "arm"}};
    // Both arms share one picture, as do both legs. The weapon's centre is 36 above its bone,
    // which puts the bone 91 pixels down the picture, in the sword's grip.
    s.regions = {region("armL", "arm", "", 0, -28, 0, 20, 64),     region("armR", "arm", "", 0, -28, 0, 20, 64),
                 region("legL", "leg", "", 0, -36, 0, 24, 72),     region("legR", "leg", "", 0, -36, 0, 24, 72),
                 region("torso", "torso", "", 0, 40, 0, 56, 80),  region("head", "head", "", 0, 20, 0, 48, 48),
                 region("weapon", "weapon", "", 0, 36, 0, 16, 110)};
    // First and last keys are equal on these timelines, so the loop joins without a jump.
    // Rotations add to the bone's own: with a sway of 10 the left arm goes from 18 to -2 degrees
    // while the right goes from -18 to 2. The hip's dip carries the legs and the whole body along.
    s.animations = {{"animation",
                     {{SkeletonTimelineSpec::kTranslate, "hip", {eased(0, 0, 0), eased(0.6f, 0, -4), key(1.2f, 0, 0)}},
                      {SkeletonTimelineSpec::kScale, "torso", {eased(0, 1, 1), eased(0.6f, 1.02f, 0.98f), key(1.2f, 1, 1)}},
                      {SkeletonTimelineSpec::kRotate, "head", {eased(0, 0), eased(0.6f, 4), key(1.2f, 0)}},
                      {SkeletonTimelineSpec::kRotate, "armL", {eased(0, sway), eased(0.6f, -sway), key(1.2f, sway)}},
                      {SkeletonTimelineSpec::kRotate, "armR", {eased(0, -sway), eased(0.6f, sway), key(1.2f, -sway)}},
                      {SkeletonTimelineSpec::kRotate, "weapon", {eased(0, 0), eased(0.6f, -12), key(1.2f, 0)}},
                      {SkeletonTimelineSpec::kColor, "weapon",
                       {text(0, "ffffffff"), text(0.6f, hero == 2 ? "a0e0ffff" : "fff0c0ff"), text(1.2f, "ffffffff")}}}}};
    return s;
}

// One image is reused for the pages, so a page must be encoded before the next is painted.
std::vector<SkeletonArtFile> skeletonArtFiles() {
    std::vector<SkeletonArtFile> files;
    RgbaImage image;
    AtlasPageSpec logo = logoPage(&image);
    files.push_back({"spine/logo/logo.json", writeSkeletonJson(logoSkeleton()), false});
    files.push_back({"spine/logo/logo.atlas", writeSkeletonAtlas({logo}), false});
    files.push_back({"spine/logo/logo.png", encodePNG(image), false});
    for (int hero = 0; hero < 3; ++hero) {
        const std::string& folder = heroFolders()[size_t(hero)];
        AtlasPageSpec page = heroPage(hero, &image);
        files.push_back({folder + "/skeleton.json", writeSkeletonJson(heroSkeleton(hero)), false});
        files.push_back({folder + "/skeleton.atlas", writeSkeletonAtlas({page}), false});
        files.push_back({folder + "/" + page.file, encodeWebP(image), true});
    }
    return files;
}

}  // namespace tw::demoart
