#pragma once

#include <type_traits>

#include "engine/base/Types.h"
#include "engine/math/Vec3.h"

namespace engine {

// One texture coordinate pair.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// The vertex every textured draw uses: 24 bytes, attribute 0 = position
// (3 floats), 1 = colour (4 normalised bytes at 12), 2 = UV (2 floats at 16).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four corners: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout is a GL buffer format");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "the quad layout is a GL buffer format");
static_assert(std::is_trivially_copyable_v<V3F_C4B_T2F_Quad>, "quads are copied as bytes");

}  // namespace engine
