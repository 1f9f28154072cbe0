#pragma once

// What the hub's tests stand on: writer-made forms 31 (every element the
// hub reads, each at its own place of a grid right of the stick) and 14
// (the stick's element), and the hub's loose pictures.

#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Screens/world/MainCityLayer.h"
#include "tests/support/Files.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::test {

// Element e of form 31: 60 x 60 at column e % 8, row e / 8 of a grid from
// (400, 10) in steps of 108 across and 70 down (top-left origin).
inline engine::Vec2 hubElementMiddle(int e) {
    return engine::Vec2(400.0f + 108.0f * static_cast<float>(e % 8) + 30.0f,
                        720.0f - (10.0f + 70.0f * static_cast<float>(e / 8) + 30.0f));
}
// The stick (form 14 element 43): 240 x 240 from (40, 400), so its centre
// is (160, 200) in GL points and its radius 120.
inline engine::Vec2 hubStickCentre() { return engine::Vec2(160, 200); }

// Buttons draw the UI animation `look` (-1: nothing).
inline void addHubForms(datafmt::UIFormFile& file, int16_t look) {
    using R = datafmt::UIWidgetRecord;
    if (file.forms.size() < 32) file.forms.resize(32);
    std::vector<R>& hub = file.forms[MainCityLayer::kForm];
    hub.clear();
    for (int e = 0; e < MainCityLayer::kWidgetCount; ++e) {
        const int16_t x = static_cast<int16_t>(400 + 108 * (e % 8)), y = static_cast<int16_t>(10 + 70 * (e / 8));
        const bool text = e == 53 || e == 54 || e == 55 || e == 57 || e == 60 || e == 61 || e == 64;
        if (text)
            hub.push_back(R::make(R::kText, 3, -1, 0, 0, 0, x, y, 60, 60));
        else
            hub.push_back(R::make(R::kButton, 3, look, 0, 0, 0, x, y, 60, 60));
    }
    std::vector<R>& hud = file.forms[MainCityLayer::kStickForm];
    hud.assign(MainCityLayer::kStickElement + 1, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
    hud[MainCityLayer::kStickElement] = R::make(R::kImage, 1, -1, 0, 0, 0, 40, 400, 240, 240);
}

// The experience bar's fill and the stick's knob and back.
inline void putHubPictures(testsupport::BundleDir& bundle) {
    auto solid = [](int w, int h, uint8_t v) {
        datafmt::RgbaImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = image.at(x, y);
                p[0] = p[1] = p[2] = v, p[3] = 255;
            }
        return datafmt::encodePNG(image);
    };
    bundle.put("heroXP.png", solid(60, 12, 255));
    bundle.put("joy_mid.png", solid(40, 40, 200));
    bundle.put("joy_back.png", solid(120, 120, 90));
}

}  // namespace tw::test
