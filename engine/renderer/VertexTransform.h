#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/math/Mat4.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

inline uint32_t colourWord(const Color4B& c) {
    static_assert(sizeof(Color4B) == sizeof(uint32_t));
    uint32_t word;
    std::memcpy(&word, &c, sizeof word);
    return word;
}

// Whether m has no z in x and y and no x, y in z (every 2D node transform):
// the vertex products with those zeros can be skipped, the sums are the same.
inline bool keepsDepthApart(const Mat4& matrix) {
    const float* m = matrix.m;
    return m[2] == 0.0f && m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f;
}

// The terms of such an m, read once: the output vertices could alias it.
struct ApartTerms {
    float m0, m1, m4, m5, m10, m12, m13, m14;
    explicit ApartTerms(const Mat4& matrix)
        : m0(matrix.m[0]), m1(matrix.m[1]), m4(matrix.m[4]), m5(matrix.m[5]), m10(matrix.m[10]),
          m12(matrix.m[12]), m13(matrix.m[13]), m14(matrix.m[14]) {}
};

// One vertex moved by such an m (w = 1): the sums a full transformPoint
// makes, less the products with zero.
inline void transformVertexApart(const V3F_C4B_T2F& in, V3F_C4B_T2F& out, const ApartTerms& t) {
    const Vec3 p = in.vertices;
    out.vertices = Vec3(t.m0 * p.x + t.m4 * p.y + t.m12, t.m1 * p.x + t.m5 * p.y + t.m13, t.m10 * p.z + t.m14);
    out.colors = in.colors;
    out.texCoords = in.texCoords;
}

// Copies vertices with their positions moved by m (w = 1), in one pass, and
// answers the AND of their colours (all ones when every one is white and
// opaque).
inline uint32_t transformVertices(const V3F_C4B_T2F* in, V3F_C4B_T2F* out, size_t count, const Mat4& matrix) {
    uint32_t colours = ~0u;
    if (keepsDepthApart(matrix)) {
        const ApartTerms t(matrix);
        for (size_t i = 0; i < count; ++i) {
            transformVertexApart(in[i], out[i], t);
            colours &= colourWord(in[i].colors);
        }
        return colours;
    }
    for (size_t i = 0; i < count; ++i) {
        matrix.transformPoint(in[i].vertices, &out[i].vertices);
        out[i].colors = in[i].colors;
        out[i].texCoords = in[i].texCoords;
        colours &= colourWord(in[i].colors);
    }
    return colours;
}

// The same for one quad, the case of every sprite.
inline uint32_t transformQuad(const V3F_C4B_T2F_Quad& in, V3F_C4B_T2F_Quad& out, const Mat4& matrix) {
    if (!keepsDepthApart(matrix)) return transformVertices(&in.tl, &out.tl, 4, matrix);
    const ApartTerms t(matrix);
    transformVertexApart(in.tl, out.tl, t);
    transformVertexApart(in.bl, out.bl, t);
    transformVertexApart(in.tr, out.tr, t);
    transformVertexApart(in.br, out.br, t);
    return colourWord(in.tl.colors) & colourWord(in.bl.colors) & colourWord(in.tr.colors) & colourWord(in.br.colors);
}

}  // namespace engine
