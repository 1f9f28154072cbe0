/*
 * Pairs an in-memory cairo surface with one drawing context: callers paint through cr(), then
 * image() copies the pixels out, so drawing can go on afterwards.
 */
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "tools/datafmt/ImageEncode.h"

namespace tw::demoart {

struct Rgb {
    double r, g, b;
};

// A cairo surface the demo art is drawn on, read back as straight-alpha
// RGBA, top row first.
class Canvas {
public:
    Canvas(int w, int h)
        : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // A copy would destroy the same context and surface twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() { return cr_; }

    datafmt::RgbaImage image() {
        // Finishes pending drawing before the pixel memory is read directly.
        cairo_surface_flush(surface_);
        datafmt::RgbaImage out(w_, h_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        int stride = cairo_image_surface_get_stride(surface_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                uint8_t a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                uint8_t* o = out.at(x, y);
                // Cairo stores colours multiplied by alpha; this divides it out, rounding to
                // nearest: c = 64 at a = 128 gives 16384 / 128 = 128. Zero alpha gives 0, avoiding
                // the division.
                auto un = [a](uint8_t c) { return a ? uint8_t(std::min(255, (c * 255 + a / 2) / a)) : uint8_t(0); };
                o[0] = un(r), o[1] = un(g), o[2] = un(b), o[3] = a;
            }
        return out;
    }

private:
    int w_, h_;
    // Must stay declared before cr_, whose initialiser uses it.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

inline void colour(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

}  // namespace tw::demoart
