#pragma once

#include <bit>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

// 4x4 float matrix, column-major: m[0..3] is the first column and the
// translation sits in m[12], m[13], m[14].
class Mat4 {
public:
    float m[16];

    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}  // identity
    // Row by row, as written on paper.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                   float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                   float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
    Mat4(const Mat4& other) = default;
    Mat4& operator=(const Mat4& other) = default;

    void set(const Mat4& other);
    // Sixteen floats in column-major order.
    void set(const float* columnMajor);
    void setIdentity();
    bool isIdentity() const;

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                             float targetZ, float upX, float upY, float upZ, Mat4* dst);
    // Field of view in degrees. A degenerate angle (a multiple of 180 degrees)
    // leaves dst untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                                  Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNear, float zFar, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createScale(float x, float y, float z, Mat4* dst);

    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const;

    float determinant() const;
    // False and unchanged when singular.
    bool inverse();
    Mat4 getInversed() const;

    void multiply(const Mat4& other);
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // True when the matrix keeps z out of x and y and x, y out of z, with
    // w untouched: a 2D affine map plus a z scale and offset. Node
    // transforms without 3D rotation have this form.
    bool isAffine2D() const {
        // On the bits: +0 and -0 are the only floats equal to 0 and have no
        // bit set but the sign; 1.0f is 0x3f800000.
        auto bits = [this](int i) { return std::bit_cast<uint32_t>(m[i]); };
        return ((bits(2) | bits(3) | bits(6) | bits(7) | bits(8) | bits(9) | bits(11)) << 1) == 0 &&
               bits(15) == 0x3f800000u;
    }
    // dst = m1 x m2. When both are 2D affine only the six terms that can
    // differ from the identity's are computed; they equal multiply()'s
    // (the skipped products are zeros). dst may be m1 or m2.
    static void multiplyAffine(const Mat4& m1, const Mat4& m2, Mat4* dst) {
        if (m1.isAffine2D() && m2.isAffine2D())
            multiplyAffine2D(m1, m2, dst);
        else
            multiply(m1, m2, dst);
    }
    static void multiplyAffine2D(const Mat4& m1, const Mat4& m2, Mat4* dst) {
        const float* a = m1.m;
        const float* b = m2.m;
        const float r0 = a[0] * b[0] + a[4] * b[1];
        const float r1 = a[1] * b[0] + a[5] * b[1];
        const float r4 = a[0] * b[4] + a[4] * b[5];
        const float r5 = a[1] * b[4] + a[5] * b[5];
        const float r10 = a[10] * b[10];
        const float r12 = a[0] * b[12] + a[4] * b[13] + a[12];
        const float r13 = a[1] * b[12] + a[5] * b[13] + a[13];
        const float r14 = a[10] * b[14] + a[14];
        float* d = dst->m;
        d[0] = r0;
        d[1] = r1;
        d[2] = d[3] = 0.0f;
        d[4] = r4;
        d[5] = r5;
        d[6] = d[7] = d[8] = d[9] = 0.0f;
        d[10] = r10;
        d[11] = 0.0f;
        d[12] = r12;
        d[13] = r13;
        d[14] = r14;
        d[15] = 1.0f;
    }

    // Point with w = 1; writes x, y, z only.
    void transformPoint(Vec3* point) const { transformPoint(*point, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;

    // this = this x T(x, y, z)
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    void transpose();

    Mat4 operator*(const Mat4& other) const;
    Mat4& operator*=(const Mat4& other) { multiply(other); return *this; }
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

}  // namespace engine
