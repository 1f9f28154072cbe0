/*
 * Multiplies, transposes and applies 4x4 matrices held as bare float arrays, with element (row,
 * col) at index 4 * col + row. Apart from the scalar product, each result is gathered in locals
 * and written to dst last, so dst may be one of the inputs.
 */
#include "engine/math/MathUtil.h"

#include <cstring>

namespace engine {

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
    float out[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // For row 1 and col 2 the terms are m1[1] * m2[8], m1[5] * m2[9], m1[9] * m2[10] and
            // m1[13] * m2[11].
            for (int k = 0; k < 4; ++k) sum += m1[4 * k + row] * m2[4 * col + k];
            out[4 * col + row] = sum;
        }
    }
    std::memcpy(dst, out, sizeof(out));
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
    float out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * r + c] = m[4 * c + r];
    std::memcpy(dst, out, sizeof(out));
}

void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    // No fourth float, so dst may be a plain x, y, z triple.
    float out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i] * w;
    std::memcpy(dst, out, sizeof(out));
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst) {
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
    std::memcpy(dst, out, sizeof(out));
}

void MathUtil::crossVec3(const float* a, const float* b, float* dst) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

}  // namespace engine
