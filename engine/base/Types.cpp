/*
 * Converts colours between byte and float components and defines the shared colour and blend
 * constants. Byte to float divides by 255 and float to byte multiplies by 255 and truncates, so a
 * round trip through hand-written floats need not return the same value. The constants are built
 * by the constexpr constructors alone, which is what lets them be constant-initialised.
 */
#include "engine/base/Types.h"

namespace engine {

namespace {
// GL blend factors; spelled out so that this header stays free of GL.
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
}  // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

// 0.5 gives 127.5 and is stored as 127. Components should lie in 0 to 1, since converting a float
// whose truncated value does not fit the byte is undefined.
Color4B::Color4B(const Color4F& color)
    : r(static_cast<uint8_t>(color.r * 255)),
      g(static_cast<uint8_t>(color.g * 255)),
      b(static_cast<uint8_t>(color.b * 255)),
      a(static_cast<uint8_t>(color.a * 255)) {}

Color4F::Color4F(const Color4B& color)
    : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f) {}

// Color3B has no alpha, so the result is opaque.
Color4F::Color4F(const Color3B& color)
    : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(1.0f) {}

// Constant-initialised, so usable from other files' static initialisers.
constinit const Color3B Color3B::WHITE(255, 255, 255);
constinit const Color3B Color3B::YELLOW(255, 255, 0);
constinit const Color3B Color3B::GREEN(0, 255, 0);
constinit const Color3B Color3B::BLUE(0, 0, 255);
constinit const Color3B Color3B::RED(255, 0, 0);
constinit const Color3B Color3B::MAGENTA(255, 0, 255);
constinit const Color3B Color3B::BLACK(0, 0, 0);
constinit const Color3B Color3B::ORANGE(255, 127, 0);
constinit const Color3B Color3B::GRAY(166, 166, 166);

constinit const Color4B Color4B::WHITE(255, 255, 255, 255);
constinit const Color4B Color4B::YELLOW(255, 255, 0, 255);
constinit const Color4B Color4B::GREEN(0, 255, 0, 255);
constinit const Color4B Color4B::BLUE(0, 0, 255, 255);
constinit const Color4B Color4B::RED(255, 0, 0, 255);
constinit const Color4B Color4B::MAGENTA(255, 0, 255, 255);
constinit const Color4B Color4B::BLACK(0, 0, 0, 255);
constinit const Color4B Color4B::ORANGE(255, 127, 0, 255);
constinit const Color4B Color4B::GRAY(166, 166, 166, 255);

constinit const Color4F Color4F::WHITE(1, 1, 1, 1);
constinit const Color4F Color4F::YELLOW(1, 1, 0, 1);
constinit const Color4F Color4F::GREEN(0, 1, 0, 1);
constinit const Color4F Color4F::BLUE(0, 0, 1, 1);
constinit const Color4F Color4F::RED(1, 0, 0, 1);
constinit const Color4F Color4F::MAGENTA(1, 0, 1, 1);
constinit const Color4F Color4F::BLACK(0, 0, 0, 1);
constinit const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
// Written as a rounded decimal: 0.65 * 255 is 165.75, so converting it to bytes gives 165, not the
// 166 of the byte constants.
constinit const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

// The result is source * 1 + destination * 0, so the source simply replaces what was there.
constinit const BlendFunc BlendFunc::DISABLE = {kOne, kZero};
// The colour already carries its alpha, so it is not multiplied by it again; the destination keeps
// the share 1 - alpha.
constinit const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {kOne, kOneMinusSrcAlpha};
constinit const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {kSrcAlpha, kOneMinusSrcAlpha};
// The destination keeps its full weight, so drawing can only brighten it.
constinit const BlendFunc BlendFunc::ADDITIVE = {kSrcAlpha, kOne};

// A const object at namespace scope is local to its file by default; the extern declaration in the
// header is what lets other files link to this one.
const std::string EMPTY_STRING;

}  // namespace engine
