/*
 * Supplies random numbers and the small formulas for defence, debuffs and frame rectangles. The
 * fraction, roll and randomInt functions each scale one value from draw, so a source given to
 * setDrawSource steers all three until it is replaced.
 */
#include "game/Game/SceneObject/CombatMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Random.h"
#include "game/Base/tools/Tools.h"

namespace tw::combat {

namespace {
std::function<uint32_t()>& source() {
    static std::function<uint32_t()> s;  // empty: the engine draws
    return s;
}
}  // namespace

uint32_t draw() {
    if (source()) return source()();
    return static_cast<uint32_t>(engine::RandomHelper::next());
}

void setDrawSource(std::function<uint32_t()> s) { source() = std::move(s); }

// Several neighbouring draws can share one single-precision fraction, so the estimate is stepped
// down, then up, to the first draw that reaches u. Values of u at the ends are cut to the lowest
// and highest draw.
uint32_t drawForFraction(double u) {
    const double d = std::floor(u * 4294967296.0);
    if (d <= 0) return 0;
    if (d >= 4294967295.0) return 0xFFFFFFFFu;
    // The smallest draw that gives at least u in single precision.
    uint32_t v = static_cast<uint32_t>(d);
    while (v > 0 && Tools::detail::fractionOf(v - 1) >= static_cast<float>(u)) --v;
    while (v < 0xFFFFFFFFu && Tools::detail::fractionOf(v) < static_cast<float>(u)) ++v;
    return v;
}

float fraction() { return Tools::detail::fractionOf(draw()); }

// In double precision, as the engine's fraction is.
int32_t roll(int32_t n) { return static_cast<int32_t>(double(draw()) * (1.0 / 4294967296.0) * double(n + 1)); }

int32_t randomInt(int32_t a, int32_t b) { return Tools::detail::scaleDraw(draw(), a, b); }

float defenceFactor(float defence, float level) {
    const float denominator = defence + level * 200;
    // Written as a negation so that a NaN also ends here. Defence 100 at level 1 gives 1 - 100 /
    // 300, about 0.67.
    if (!(denominator > 0)) return 1.0f;
    return 1 - defence / denominator;
}

int32_t debuffPercent(int32_t percent, int32_t resistance) {
    return std::clamp(percent - resistance, 0, 100);
}

float lowered(float value, int32_t percent, int32_t resistance) {
    return value - value * static_cast<float>(debuffPercent(percent, resistance)) / 100;
}

engine::Rect mirrored(const engine::Rect& r, bool faceLeft) {
    if (!faceLeft) return r;
    // A rectangle from x 10 to 40 becomes one from -40 to -10.
    return engine::Rect(-r.size.width - r.origin.x, r.origin.y, r.size.width, r.size.height);
}

engine::Rect placed(const engine::Rect& r, bool faceLeft, const engine::Vec2& at) {
    engine::Rect m = mirrored(r, faceLeft);
    m.origin.x += at.x;
    m.origin.y += at.y;
    return m;
}

}  // namespace tw::combat
