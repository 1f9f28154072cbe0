#pragma once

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
