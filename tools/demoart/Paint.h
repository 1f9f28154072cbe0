#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "tools/demoart/Canvas.h"

namespace tw::demoart {

// Every channel of c times f, no brighter than white.
inline Rgb scaledColour(Rgb c, double f) {
    return {std::min(1.0, c.r * f), std::min(1.0, c.g * f), std::min(1.0, c.b * f)};
}

// A new closed path: the rectangle with corners rounded by r.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace tw::demoart
