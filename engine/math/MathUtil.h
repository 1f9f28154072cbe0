#pragma once

namespace engine {

// Operations on raw column-major float arrays.
class MathUtil {
public:
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    // dst = m1 x m2; dst may alias either input.
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // dst may alias m.
    static void transposeMatrix(const float* m, float* dst);
    // Writes x, y, z of m x (x, y, z, w): three floats only.
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // Writes all four components of m x v.
    static void transformVec4(const float* m, const float* v, float* dst);
    static void crossVec3(const float* a, const float* b, float* dst);
};

}  // namespace engine
