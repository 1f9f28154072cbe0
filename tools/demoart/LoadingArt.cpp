// The loading screen: a backdrop of the Cloud Ridge at dusk (a sky that
// darkens upwards, the moon, three ranges of mountains and a band for the
// tip) and a taiji emblem in a gold ring that turns while a scene loads.
#include "tools/demoart/LoadingArt.h"

#include <cmath>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/FrontendArt.h"

namespace tw::demoart {

namespace {

constexpr int kScreenW = 1280, kScreenH = 720;
constexpr int kEmblem = 120;
constexpr int kEmblemFrames = 12;

// A range of peaks across the screen from its base line, its ridge made of
// overlapping sines so each range has its own shape.
void range(cairo_t* cr, double x, double y, double base, double height, double phase, Rgb c) {
    cairo_move_to(cr, x, y + kScreenH);
    for (int i = 0; i <= kScreenW; i += 8) {
        const double t = i / double(kScreenW);
        const double ridge = std::sin(t * 9 + phase) * 0.5 + std::sin(t * 23 + phase * 2) * 0.25 +
                             std::sin(t * 4 + phase * 3) * 0.35;
        cairo_line_to(cr, x + i, y + base - height * (0.55 + 0.45 * ridge));
    }
    cairo_line_to(cr, x + kScreenW, y + kScreenH);
    cairo_close_path(cr);
    colour(cr, c);
    cairo_fill(cr);
}

void backdrop(cairo_t* cr, double x, double y) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + kScreenH * 0.7);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.05, 0.14);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.24, 0.14, 0.3);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.34, 0.28);
    cairo_rectangle(cr, x, y, kScreenW, kScreenH);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // The moon with a soft halo.
    const double mx = x + 960, my = y + 150;
    cairo_pattern_t* halo = cairo_pattern_create_radial(mx, my, 30, mx, my, 130);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.95, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.95, 0.8, 0);
    cairo_arc(cr, mx, my, 130, 0, 2 * M_PI);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    cairo_arc(cr, mx, my, 44, 0, 2 * M_PI);
    colour(cr, {0.98, 0.94, 0.82});
    cairo_fill(cr);

    range(cr, x, y, 470, 220, 0.4, {0.22, 0.16, 0.3});
    range(cr, x, y, 540, 180, 1.7, {0.13, 0.11, 0.2});
    range(cr, x, y, 610, 130, 2.9, {0.06, 0.06, 0.11});

    // The band the tip is written on.
    cairo_rectangle(cr, x, y + 620, kScreenW, 70);
    colour(cr, {0, 0, 0}, 0.55);
    cairo_fill(cr);
    for (double line : {620.0, 690.0}) {
        cairo_rectangle(cr, x + 80, y + line - 1, kScreenW - 160, 2);
        colour(cr, {0.85, 0.68, 0.3}, 0.8);
        cairo_fill(cr);
    }
}

// The taiji turned by `angle`, in a gold ring with eight notches.
void emblem(cairo_t* cr, double cx, double cy, double angle) {
    const double r = 40;
    cairo_arc(cr, cx, cy, r + 14, 0, 2 * M_PI);
    colour(cr, {0.1, 0.08, 0.06}, 0.7);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, cx, cy, r + 8, 0, 2 * M_PI);
    colour(cr, {0.92, 0.74, 0.3});
    cairo_stroke(cr);
    for (int n = 0; n < 8; ++n) {
        const double a = angle * -0.5 + n * M_PI / 4;
        cairo_arc(cr, cx + (r + 8) * std::cos(a), cy + (r + 8) * std::sin(a), 4, 0, 2 * M_PI);
        colour(cr, {1, 0.9, 0.55});
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    colour(cr, {0.95, 0.93, 0.88});
    cairo_fill(cr);
    // The dark half: a half disc with a bulge and a dent of half the radius.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, -M_PI / 2, M_PI / 2);
    cairo_arc_negative(cr, 0, r / 2, r / 2, M_PI / 2, -M_PI / 2);
    cairo_arc(cr, 0, -r / 2, r / 2, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    colour(cr, {0.12, 0.1, 0.14});
    cairo_fill(cr);
    cairo_arc(cr, 0, -r / 2, r / 7, 0, 2 * M_PI);
    colour(cr, {0.95, 0.93, 0.88});
    cairo_fill(cr);
    cairo_arc(cr, 0, r / 2, r / 7, 0, 2 * M_PI);
    colour(cr, {0.12, 0.1, 0.14});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

const std::vector<std::string>& loadingUINames() {
    static const std::vector<std::string> names = {"ui.loading.back", "ui.loading"};
    return names;
}

void addLoadingUI(datafmt::AniArchiveSpec& a) {
    // "ui.loading.back": the backdrop, one frame.
    addUIFrames(a, kScreenW, kScreenH, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { backdrop(cr, x, y); });
    // "ui.loading": the emblem, a twelfth of a turn a frame.
    std::vector<int> turn;
    for (int k = 0; k < kEmblemFrames; ++k) turn.push_back(k);
    addUIFrames(a, kEmblem, kEmblem, kEmblemFrames, {turn}, 2, [](cairo_t* cr, int k, double x, double y) {
        emblem(cr, x + kEmblem / 2.0, y + kEmblem / 2.0, k * 2 * M_PI / kEmblemFrames);
    });
}

}  // namespace tw::demoart
