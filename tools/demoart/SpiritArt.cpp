/*
 * Draws six beasts with Cairo as loose parts and as one assembled figure. A table pairs each
 * beast's kind with its colours, and four part painters switch on that kind, each drawing to the
 * right and down from (x, y). The standing picture calls those painters in back-to-front order
 * under its own transform. All of them share the Cairo context: a shape expects an empty path when
 * it starts and must use its path up before the next. The switches have no default, so a new kind
 * draws nothing until each of the four has a case for it.
 */
#include "tools/demoart/SpiritArt.h"

#include <cmath>

#include "tools/demoart/Paint.h"

namespace tw::demoart {

namespace {

// Fills the current path and outlines it in half its brightness. The fill has to preserve the
// path, because a plain cairo_fill would clear it and leave nothing to stroke. The 1.0 wide rim is
// centred on the edge, so it reaches 0.5 beyond the shape.
void fillRimmed(cairo_t* cr, Rgb c) {
    colour(cr, c);
    cairo_fill_preserve(cr);
    strokePath(cr, scaledColour(c, 0.5), 1.0);
}

void triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3, Rgb c) {
    cairo_move_to(cr, x1, y1), cairo_line_to(cr, x2, y2), cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    fillRimmed(cr, c);
}

// The path must be empty here, since cairo_arc joins its start to an existing current point with a
// line. The pupil is drawn second, on top, and sits a little to the right, the way the beasts
// face. Its far edge is at 0.2r + 0.45r = 0.65r, so it stays within the iris.
void eye(cairo_t* cr, double x, double y, double r, Rgb iris) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    colour(cr, iris);
    cairo_fill(cr);
    cairo_arc(cr, x + r * 0.2, y, r * 0.45, 0, 2 * M_PI);
    colour(cr, {0.05, 0.05, 0.05});
    cairo_fill(cr);
}

// Short strokes across a shape: fur, feathers or scales.
void marks(cairo_t* cr, double x, double y, double w, double h, int n, Rgb c, double width) {
    colour(cr, c, 0.8);
    cairo_set_line_width(cr, width);
    for (int k = 1; k <= n; ++k) {
        // Dividing by n + 1 keeps the strokes off both ends. The wolf's w = 36 and n = 5 put them
        // at 6, 12, 18, 24 and 30. With n = 0 the loop adds nothing.
        const double t = double(k) / (n + 1);
        cairo_move_to(cr, x + w * t - 2, y + h * 0.25);
        cairo_line_to(cr, x + w * t + 2, y + h * 0.55);
    }
    // One stroke for the whole set, so the 0.8 alpha is applied once even where marks overlap.
    cairo_stroke(cr);
}

}  // namespace

// Built on the first call and kept for the program's life, so references to the entries stay
// valid. The painters go by kind and not by position. The pale colour is an accent that need not
// be light: the crane's is nearly black.
const std::vector<SpiritLook>& spiritLooks() {
    static const std::vector<SpiritLook> looks = {
        {"soul.wolf", SpiritLook::kWolf, {0.6, 0.63, 0.68}, {0.9, 0.9, 0.92}, {0.3, 0.36, 0.48}},
        {"soul.crane", SpiritLook::kCrane, {0.96, 0.96, 0.98}, {0.12, 0.12, 0.14}, {0.2, 0.45, 0.55}},
        {"soul.bear", SpiritLook::kBear, {0.45, 0.3, 0.18}, {0.72, 0.56, 0.38}, {0.35, 0.25, 0.15}},
        {"soul.fox", SpiritLook::kFox, {0.92, 0.5, 0.15}, {0.98, 0.95, 0.9}, {0.55, 0.25, 0.1}},
        {"soul.snake", SpiritLook::kSnake, {0.3, 0.62, 0.3}, {0.88, 0.85, 0.45}, {0.15, 0.35, 0.2}},
        {"soul.eagle", SpiritLook::kEagle, {0.45, 0.32, 0.2}, {0.97, 0.97, 0.95}, {0.3, 0.25, 0.45}},
    };
    return looks;
}

void paintSpiritBody(cairo_t* cr, double x, double y, const SpiritLook& look) {
    switch (look.kind) {
        case SpiritLook::kWolf:
        case SpiritLook::kFox:
            // Wolf and fox share this trunk and the lighter belly strip; the ruff and fur marks
            // below are the wolf's alone.
            part(cr, x + 1, y + 3, 58, 22, 10, look.fur);
            colour(cr, look.pale);
            roundedRect(cr, x + 10, y + 18, 40, 6, 3);
            cairo_fill(cr);
            if (look.kind == SpiritLook::kWolf) {  // the ruff
                triangle(cr, x + 44, y + 3, x + 59, y + 6, x + 50, y + 22, scaledColour(look.fur, 0.8));
                marks(cr, x + 6, y + 4, 36, 12, 5, scaledColour(look.fur, 0.6), 1.5);
            }
            break;
        case SpiritLook::kBear:
            part(cr, x + 1, y + 1, 58, 26, 13, look.fur);
            ellipse(cr, x + 20, y + 6, 14, 5);  // the shoulder hump
            fillRimmed(cr, scaledColour(look.fur, 1.1));
            marks(cr, x + 8, y + 8, 44, 14, 6, scaledColour(look.fur, 0.65), 2);
            break;
        case SpiritLook::kCrane:
            ellipse(cr, x + 32, y + 14, 26, 12);
            fillRimmed(cr, look.fur);
            triangle(cr, x + 2, y + 10, x + 24, y + 6, x + 22, y + 20, look.pale);  // the black wing tips
            // The marks use a fixed grey here, where the wolf and bear darken their own fur
            // colour.
            marks(cr, x + 24, y + 8, 28, 12, 4, {0.7, 0.72, 0.78}, 1.2);
            break;
        case SpiritLook::kSnake: {
            // An S of coils, yellow underneath.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, x + 6, y + 20);
            cairo_curve_to(cr, x + 18, y + 4, x + 30, y + 4, x + 34, y + 16);
            cairo_curve_to(cr, x + 38, y + 26, x + 52, y + 26, x + 55, y + 10);
            // The same S is stroked twice, 12 wide in dark and then 10 wide in the fur colour,
            // which leaves a dark rim 1 unit wide on each side. The curve is laid out again
            // because the first stroke is expected to use up the path.
            strokePath(cr, scaledColour(look.fur, 0.5), 12);
            cairo_move_to(cr, x + 6, y + 20);
            cairo_curve_to(cr, x + 18, y + 4, x + 30, y + 4, x + 34, y + 16);
            cairo_curve_to(cr, x + 38, y + 26, x + 52, y + 26, x + 55, y + 10);
            strokePath(cr, look.fur, 10);
            cairo_move_to(cr, x + 8, y + 22);
            cairo_curve_to(cr, x + 18, y + 8, x + 29, y + 8, x + 32, y + 19);
            strokePath(cr, look.pale, 2.5);
            for (double sx : {14.0, 26.0, 42.0, 50.0}) {  // the scales' diamonds
                // Spots left of 30 sit high, on the first coil's arch, and the others low, in the
                // second coil's dip. Each is filled inside the loop, or the next arc would be
                // joined to it by a line.
                cairo_arc(cr, x + sx, y + (sx < 30 ? 10 : 20), 1.8, 0, 2 * M_PI);
                colour(cr, scaledColour(look.fur, 0.55));
                cairo_fill(cr);
            }
            // The cap belongs to the context's state, so without this reset it would outlast the
            // call and could round later strokes, such as the tongue in paintSpiritHead.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            break;
        }
        case SpiritLook::kEagle:
            ellipse(cr, x + 30, y + 14, 27, 12);
            fillRimmed(cr, look.fur);
            // The folded wing, its feathers' edges lighter.
            cairo_move_to(cr, x + 46, y + 6);
            cairo_curve_to(cr, x + 30, y + 2, x + 10, y + 8, x + 2, y + 16);
            cairo_curve_to(cr, x + 16, y + 22, x + 36, y + 22, x + 46, y + 6);
            cairo_close_path(cr);
            fillRimmed(cr, scaledColour(look.fur, 0.75));
            marks(cr, x + 8, y + 8, 34, 14, 5, {0.8, 0.65, 0.4}, 1.2);
            break;
    }
}

// Each case paints from back to front: ears, neck or tongue first so that the skull hides their
// roots, then the muzzle or beak, with the eye near the end so nothing covers it.
void paintSpiritHead(cairo_t* cr, double x, double y, const SpiritLook& look) {
    // Only the eagle's brow uses this shade.
    const Rgb dark = scaledColour(look.fur, 0.45);
    switch (look.kind) {
        case SpiritLook::kWolf:
            triangle(cr, x + 4, y + 12, x + 7, y + 1, x + 12, y + 10, scaledColour(look.fur, 0.85));  // ears
            triangle(cr, x + 11, y + 11, x + 14, y + 1, x + 18, y + 10, scaledColour(look.fur, 0.85));
            ellipse(cr, x + 12, y + 17, 11, 8);
            fillRimmed(cr, look.fur);
            roundedRect(cr, x + 16, y + 16, 13, 8, 3);  // the long snout
            fillRimmed(cr, look.pale);
            cairo_arc(cr, x + 28, y + 17, 2, 0, 2 * M_PI);
            colour(cr, {0.08, 0.08, 0.08});
            cairo_fill(cr);
            eye(cr, x + 14, y + 14, 2, {0.95, 0.8, 0.2});
            break;
        case SpiritLook::kFox:
            triangle(cr, x + 3, y + 14, x + 5, y + 0, x + 12, y + 10, look.fur);  // big ears, black tips
            // Each tip shares its ear's apex, so the two must be moved together.
            triangle(cr, x + 4, y + 5, x + 5, y + 0, x + 7, y + 4, {0.1, 0.08, 0.06});
            triangle(cr, x + 11, y + 12, x + 15, y + 0, x + 19, y + 11, look.fur);
            triangle(cr, x + 14, y + 4, x + 15, y + 0, x + 17, y + 4, {0.1, 0.08, 0.06});
            cairo_move_to(cr, x + 2, y + 14);  // the pointed face
            cairo_curve_to(cr, x + 6, y + 8, x + 18, y + 8, x + 29, y + 19);
            cairo_curve_to(cr, x + 20, y + 27, x + 6, y + 27, x + 2, y + 14);
            cairo_close_path(cr);
            fillRimmed(cr, look.fur);
            triangle(cr, x + 10, y + 20, x + 28, y + 19, x + 12, y + 26, look.pale);  // the white cheek
            cairo_arc(cr, x + 28, y + 19, 1.8, 0, 2 * M_PI);
            colour(cr, {0.08, 0.08, 0.08});
            cairo_fill(cr);
            eye(cr, x + 15, y + 15, 1.8, {0.95, 0.75, 0.15});
            break;
        case SpiritLook::kBear:
            for (double ex : {7.0, 19.0}) {
                cairo_arc(cr, x + ex, y + 7, 5, 0, 2 * M_PI);
                fillRimmed(cr, look.fur);
            }
            cairo_arc(cr, x + 14, y + 17, 12, 0, 2 * M_PI);
            fillRimmed(cr, look.fur);
            ellipse(cr, x + 22, y + 21, 7, 5);  // the muzzle
            fillRimmed(cr, look.pale);
            cairo_arc(cr, x + 27, y + 19, 2.2, 0, 2 * M_PI);
            colour(cr, {0.08, 0.06, 0.05});
            cairo_fill(cr);
            eye(cr, x + 17, y + 13, 1.8, {0.1, 0.08, 0.06});
            break;
        case SpiritLook::kCrane:
            // The neck starts low enough to overlap the body. In paintSpiritStanding its foot
            // lands at (2 + 22, 29 - 56) = (24, -27), which is (54, 17) in the body's rectangle
            // and inside the crane's ellipse, so no gap shows.
            cairo_move_to(cr, x + 2, y + 29);  // the neck rising from the body
            cairo_curve_to(cr, x + 4, y + 18, x + 10, y + 12, x + 12, y + 9);
            strokePath(cr, look.fur, 5);
            ellipse(cr, x + 13, y + 8, 6, 5);
            fillRimmed(cr, look.fur);
            cairo_arc(cr, x + 12, y + 4, 3, 0, 2 * M_PI);  // the red crown
            colour(cr, {0.85, 0.1, 0.1});
            cairo_fill(cr);
            triangle(cr, x + 17, y + 6, x + 30, y + 9, x + 17, y + 11, {0.75, 0.7, 0.55});  // the long beak
            eye(cr, x + 14, y + 7, 1.4, {0.1, 0.1, 0.1});
            break;
        case SpiritLook::kSnake:
            cairo_move_to(cr, x + 22, y + 19);  // the forked tongue
            cairo_line_to(cr, x + 29, y + 18), cairo_line_to(cr, x + 30, y + 15);
            // A second subpath from the fork point, so that one stroke draws both prongs.
            cairo_move_to(cr, x + 29, y + 18), cairo_line_to(cr, x + 30, y + 21);
            strokePath(cr, {0.85, 0.1, 0.15}, 1.2);
            ellipse(cr, x + 13, y + 18, 11, 7);
            fillRimmed(cr, look.fur);
            ellipse(cr, x + 15, y + 22, 8, 2.5);
            colour(cr, look.pale);
            cairo_fill(cr);
            eye(cr, x + 16, y + 15, 2.2, {0.95, 0.85, 0.1});
            // Must follow eye(), which paints a round pupil. That pupil is centred at 16 + 2.2 *
            // 0.2 = 16.44, and the slit, from 16 to 16.9, is centred on it. Its height of 4 stays
            // within the iris's 4.4.
            cairo_rectangle(cr, x + 16, y + 13, 0.9, 4);  // the slit
            colour(cr, {0.05, 0.05, 0.05});
            cairo_fill(cr);
            break;
        case SpiritLook::kEagle:
            ellipse(cr, x + 12, y + 16, 11, 10);
            fillRimmed(cr, look.pale);
            cairo_move_to(cr, x + 20, y + 12);  // the hooked beak
            cairo_curve_to(cr, x + 28, y + 11, x + 30, y + 16, x + 28, y + 22);
            cairo_line_to(cr, x + 21, y + 19);
            cairo_close_path(cr);
            fillRimmed(cr, {0.95, 0.75, 0.15});
            cairo_move_to(cr, x + 10, y + 11), cairo_line_to(cr, x + 20, y + 12);  // the fierce brow
            strokePath(cr, dark, 2);
            eye(cr, x + 16, y + 14, 2, {0.95, 0.6, 0.1});
            break;
    }
}

void paintSpiritLeg(cairo_t* cr, double x, double y, const SpiritLook& look) {
    switch (look.kind) {
        case SpiritLook::kWolf:
        case SpiritLook::kFox: {
            // The fox's legs and paws take fixed dark colours instead of its fur and pale ones.
            const Rgb leg = look.kind == SpiritLook::kFox ? Rgb{0.15, 0.1, 0.08} : scaledColour(look.fur, 0.85);
            part(cr, x + 1, y + 1, 8, 22, 3, leg);
            colour(cr, look.kind == SpiritLook::kFox ? Rgb{0.1, 0.06, 0.05} : look.pale);
            cairo_rectangle(cr, x + 1, y + 19, 8, 4);
            cairo_fill(cr);
            break;
        }
        case SpiritLook::kBear:
            part(cr, x, y, 10, 24, 4, scaledColour(look.fur, 0.85));
            colour(cr, {0.15, 0.1, 0.06});
            cairo_rectangle(cr, x + 1, y + 20, 8, 3);
            cairo_fill(cr);
            break;
        case SpiritLook::kCrane:
            cairo_move_to(cr, x + 5, y), cairo_line_to(cr, x + 5, y + 22);
            // The foot is 2 thick around y + 23, so its top edge is at y + 22, just where the leg
            // ends.
            cairo_move_to(cr, x + 1, y + 23), cairo_line_to(cr, x + 9, y + 23);
            strokePath(cr, {0.15, 0.15, 0.15}, 2);
            break;
        case SpiritLook::kSnake:
            break;  // none: the snake glides on its coils
        case SpiritLook::kEagle:
            part(cr, x + 1, y, 8, 10, 3, look.fur);  // feathered thigh
            cairo_move_to(cr, x + 5, y + 9), cairo_line_to(cr, x + 5, y + 21);
            strokePath(cr, {0.95, 0.75, 0.15}, 3);
            for (double dx : {-3.5, 0.0, 3.5}) {  // talons
                // Each talon begins with its own move, so all three wait in one path for the
                // single stroke after the loop.
                cairo_move_to(cr, x + 5, y + 21), cairo_line_to(cr, x + 5 + dx, y + 24);
            }
            strokePath(cr, {0.1, 0.08, 0.06}, 1.5);
            break;
    }
}

// The root is at the right end, near x + 34, because paintSpiritStanding tucks that end behind the
// body.
void paintSpiritTail(cairo_t* cr, double x, double y, const SpiritLook& look) {
    switch (look.kind) {
        case SpiritLook::kWolf:
        case SpiritLook::kFox:
            // Bushy, thickest at its root (the right end), the fox's tipped white.
            cairo_move_to(cr, x + 34, y + 1);
            // The control point at y - 1 lies above the tail's rectangle, but the curve itself
            // rises only to about y + 0.2.
            cairo_curve_to(cr, x + 20, y - 1, x + 4, y + 1, x + 0.5, y + 4);
            cairo_curve_to(cr, x + 4, y + 7.5, x + 20, y + 8.5, x + 34, y + 7);
            cairo_close_path(cr);
            fillRimmed(cr, look.fur);
            if (look.kind == SpiritLook::kFox) {
                ellipse(cr, x + 5, y + 4, 5, 3.2);
                colour(cr, look.pale);
                cairo_fill(cr);
            }
            break;
        case SpiritLook::kBear:
            cairo_arc(cr, x + 30, y + 4, 3.5, 0, 2 * M_PI);  // a stub at the root
            fillRimmed(cr, look.fur);
            break;
        case SpiritLook::kCrane:
            // Three plumes, each shorter, lower and painted over the one before. The first runs
            // from x + 34 back to x + 12, the last only to x + 20.
            for (int k = 0; k < 3; ++k) triangle(cr, x + 34, y + 2 + k * 2, x + 12 + k * 4, y + k * 3, x + 14 + k * 4, y + 4 + k * 2, look.pale);
            break;
        case SpiritLook::kSnake:
            cairo_move_to(cr, x + 34, y + 0.5);
            cairo_curve_to(cr, x + 22, y + 1, x + 10, y + 5, x + 0.5, y + 4);
            cairo_curve_to(cr, x + 10, y + 7, x + 22, y + 7.5, x + 34, y + 7.5);
            cairo_close_path(cr);
            fillRimmed(cr, look.fur);
            break;
        case SpiritLook::kEagle:
            cairo_move_to(cr, x + 34, y + 2);
            cairo_line_to(cr, x + 1, y + 0.5), cairo_line_to(cr, x + 1, y + 7.5), cairo_line_to(cr, x + 34, y + 6);
            cairo_close_path(cr);
            fillRimmed(cr, scaledColour(look.fur, 0.8));
            colour(cr, look.pale);
            // The tail widens from 4 at the root to 7 at the tip. At x + 11 it still spans about
            // 0.95 to 7.05, so a band from 1 to 7 fits inside its edges.
            cairo_rectangle(cr, x + 6, y + 1, 5, 6);  // the tail's white band
            cairo_fill(cr);
            break;
    }
}

// Places the parts in unscaled units around the origin, then lets the transform move and size
// them. With s = 0.5 the head's top, at -56, comes out 28 above baseY, and rims shrink by the same
// factor. s must not be zero, as Cairo rejects a matrix it can't invert. The order of the calls is
// the depth order.
void paintSpiritStanding(cairo_t* cr, double cx, double baseY, double s, const SpiritLook& look) {
    // The companion's standing frame: the parts at their places, feet at 0.
    cairo_save(cr);
    cairo_translate(cr, cx, baseY);
    cairo_scale(cr, s, s);
    // These two legs are the far pair: drawn before the body, which covers their tops. The near
    // pair comes after it, 6 units further right.
    paintSpiritLeg(cr, -24, -22, look);
    paintSpiritLeg(cr, 12, -22, look);
    cairo_save(cr);
    cairo_translate(cr, -56, -38);
    // A negative angle lifts the right end, so the tail droops away from the body. The root at
    // (34, 4) lands near (-22, -41), about 8 units inside the body's left edge at -30, and the
    // body then covers it.
    cairo_rotate(cr, -12 * M_PI / 180);
    paintSpiritTail(cr, 0, 0, look);
    // Ends the tilt before the body; otherwise every later part would be rotated too.
    cairo_restore(cr);
    paintSpiritBody(cr, -30, -44, look);
    paintSpiritLeg(cr, -18, -22, look);
    paintSpiritLeg(cr, 18, -22, look);
    paintSpiritHead(cr, 22, -56, look);
    // Gives the caller back its transform, colour and line settings.
    cairo_restore(cr);
}

}  // namespace tw::demoart
