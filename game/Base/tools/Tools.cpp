/*
 * Small stateless helpers for rectangles, random numbers, text parsing, coordinates and colours,
 * and for handing closures to the engine thread. The random functions turn a draw of
 * engine::RandomHelper into a fraction through detail::fractionOf, then scale it to their range.
 */
#include "game/Base/tools/Tools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>

#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"

namespace tw::Tools {

bool isIntersectsRect(const engine::Rect& r1, const engine::Rect& r2) {
    if (r1.size.width == 0 || r1.size.height == 0 || r2.size.width == 0 || r2.size.height == 0) return false;
    return r1.intersectsRect(r2);
}

engine::Rect getIntersectsRect(const engine::Rect& r1, const engine::Rect& r2) {
    if (!r1.intersectsRect(r2)) return engine::Rect(0, 0, 0, 0);
    // The overlap runs from the larger minimum to the smaller maximum: spans 0 to 10 and 6 to 20
    // give x = 6 and w = 4.
    float x = std::max(r1.getMinX(), r2.getMinX());
    float y = std::max(r1.getMinY(), r2.getMinY());
    float w = std::min(r1.getMaxX(), r2.getMaxX()) - x;
    float h = std::min(r1.getMaxY(), r2.getMaxY()) - y;
    if (w < 0 || h < 0) w = h = 0;
    return engine::Rect(x, y, w, h);
}

namespace detail {

float fractionOf(uint32_t draw) {
    // The factor is about 1 / 2^32, so a draw of 2^31 gives about 0.5.
    float f = static_cast<float>(draw) * 2.3283064e-10f;
    // The largest draws round up to 2^32 in single precision: keep below 1.
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

int scaleDraw(uint32_t draw, int a, int b) {
    // Subtracted as unsigned because the signed difference of distant bounds could overflow; 1 and
    // 6 give a span of 6, and b = a - 1 gives 0.
    int32_t span = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u);
    if (span == 0) return 0;
    float v = static_cast<float>(a) + static_cast<float>(span) * fractionOf(draw);
    if (a > b) return static_cast<int>(v);
    // Single precision can still round onto b + 1 (or past the int range)
    // for wide ranges.
    if (!(v < static_cast<float>(b))) return b;
    if (!(v > static_cast<float>(a))) return a;
    return std::clamp(static_cast<int>(v), a, b);
}

}  // namespace detail

float randomFraction() { return detail::fractionOf(static_cast<uint32_t>(engine::RandomHelper::next())); }

int randomBelow(int n) {
    if (n <= 0) return 0;
    int r = static_cast<int>(randomFraction() * static_cast<float>(n));
    // A large n can round up when turned into a float, so the product may reach n; the cap keeps
    // the result below it.
    return std::min(r, n - 1);
}

int Random(int a, int b) { return detail::scaleDraw(static_cast<uint32_t>(engine::RandomHelper::next()), a, b); }

int toInt(const std::string& text) {
    std::istringstream in(text);
    long long value = 0;
    in >> value;
    if (in.fail()) {
        // Out-of-range input leaves the stream's limit; no number leaves 0.
        if (value == LLONG_MAX) return INT_MAX;
        if (value == LLONG_MIN) return INT_MIN;
        return 0;
    }
    // Read as long long, so 3000000000 arrives whole and is clamped here.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(const std::string& text) {
    std::istringstream in(text);
    // Keeps "." as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    // A failed extraction leaves 0, or the float limit when out of range.
    if (in.fail() && std::fabs(value) != std::numeric_limits<float>::max()) return 0.0f;
    return value;
}

void split(std::string& text, std::string& delimiters, std::vector<std::string>* out) {
    if (!out) return;
    if (delimiters.empty()) {
        out->push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = text.find_first_of(delimiters, start);
        if (pos == std::string::npos) break;
        out->push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    // What follows the last delimiter is a piece too, even when empty: "a,,b," split at "," gives
    // "a", "", "b" and "".
    out->push_back(text.substr(start));
}

// Flips y only: 100 from the top becomes 620 from the bottom.
engine::Vec2 ConvertPointToGL(engine::Vec2 p) { return engine::Vec2(p.x, 720.0f - p.y); }

engine::Color4F getColor4FFromRGB(int rgb) {
    return engine::Color4F(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                           float(rgb & 0xFF) / 255.0f, 1.0f);
}

void pushFunctionToEngineThread(std::function<void()> f) {
    // An empty function is dropped here, as calling it later would throw.
    if (!f) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(std::move(f));
}

void pushFunctionToEngineThread(engine::Ref* keepAlive, std::function<void()> f) {
    if (!f) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(keepAlive, std::move(f));
}

bool gDebugDisplay = false;

}  // namespace tw::Tools
