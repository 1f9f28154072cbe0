#pragma once

#include <cairo.h>

#include <vector>

#include "tools/demoart/Canvas.h"

namespace tw::demoart {

// The soul fighters after the tiger (soul rows 1 to 6): each its own beast,
// drawn on the tiger's part layout so that the companion's frames fit them
// all.
struct SpiritLook {
    const char* figure;  // the level figure's name ("soul.wolf")
    enum Kind { kWolf, kCrane, kBear, kFox, kSnake, kEagle } kind;
    Rgb fur, pale;
    Rgb card;  // the card's disc
};
const std::vector<SpiritLook>& spiritLooks();

// The parts of a spirit's sheet, each in its own rectangle: the body 60 x 28,
// the head 30 x 30, a leg 10 x 24 and the tail 34 x 8 (at the tiger's places).
void paintSpiritBody(cairo_t* cr, double x, double y, const SpiritLook& look);
void paintSpiritHead(cairo_t* cr, double x, double y, const SpiritLook& look);
void paintSpiritLeg(cairo_t* cr, double x, double y, const SpiritLook& look);
void paintSpiritTail(cairo_t* cr, double x, double y, const SpiritLook& look);

// The spirit standing, its feet at (cx, baseY), at scale s: the card's picture.
void paintSpiritStanding(cairo_t* cr, double cx, double baseY, double s, const SpiritLook& look);

}  // namespace tw::demoart
