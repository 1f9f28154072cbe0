/*
 * Defines plain value types for colours, with byte or float components, and for a pair of blend
 * factors. Conversions between the colour types are explicit, so a change of precision or a lost
 * alpha has to be spelled out at the call. The values own nothing and can be copied freely.
 */
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Declared ahead because the converting constructors of each colour type refer to types defined
// further down.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Drops the alpha without applying it to the colour.
    explicit Color3B(const Color4B& color);

    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    // Only declared here, since a class is incomplete inside its own body and cannot yet hold
    // members of its own type; Types.cpp defines them.
    static const Color3B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// A default-constructed value is black with alpha 0, so it is fully transparent and differs from
// BLACK, whose alpha is 255.
struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Opaque.
    constexpr explicit Color4B(const Color3B& c) : r(c.r), g(c.g), b(c.b), a(255) {}
    // Each component times 255, truncated toward zero.
    explicit Color4B(const Color4F& color);

    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Each byte divided by 255.
    explicit Color4F(const Color4B& color);
    // Opaque.
    explicit Color4F(const Color3B& color);

    // Compares the floats exactly, with no tolerance: a colour computed in another way may differ
    // in the last bit, and a NaN component makes it unequal even to itself.
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Source and destination blend factors, GL enum values. {ONE, ZERO} means
// blending is off.
struct BlendFunc {
    // These two have no default values, unlike the colour components, so a BlendFunc declared
    // without an initialiser holds indeterminate factors.
    uint32_t src;
    uint32_t dst;

    // Compares the factors, not their effect on the picture.
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

// Returned by reference where there is no text.
extern const std::string EMPTY_STRING;

}  // namespace engine
