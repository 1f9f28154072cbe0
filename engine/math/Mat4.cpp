/*
 * Builds, combines, inverts and takes apart 4x4 matrices held as 16 floats in column-major order,
 * with the translation in m[12] to m[14]. The static create functions fill a matrix supplied by
 * the caller, while the members work on their own elements and leave products, transposition and
 * vector transforms to MathUtil. Determinant and inverse share one set of 2x2 minors, and both
 * rotation extraction and the mirror test build on the same column vectors and determinant.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <cstring>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

void Mat4::set(const Mat4& other) { std::memcpy(m, other.m, sizeof(m)); }

// memmove allows the source to overlap this matrix's own elements.
void Mat4::set(const float* columnMajor) { std::memmove(m, columnMajor, sizeof(m)); }

void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof(m)); }

// Compares bits, so -0.0 does not match 0.0. createRotationX with angle 0 stores -0.0 in m[9] and
// fails this test, though operator== treats the two zeros as equal.
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

// Builds a view matrix whose z axis points from the target to the eye, so the view looks along
// negative z. The eye must differ from the target, and up must not be parallel to the viewing
// direction, or the cross product leaves no x axis.
void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ, Mat4* dst) {
    const Vec3 eye(eyeX, eyeY, eyeZ);
    Vec3 up(upX, upY, upZ);
    up.normalize();

    Vec3 zaxis;
    Vec3::subtract(eye, Vec3(targetX, targetY, targetZ), &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    // Recomputed from the other two axes, so up need not be perpendicular to the viewing
    // direction.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* d = dst->m;
    // The axes are stored as rows, which is the inverse of the rotation that has them as columns.
    // The dot products below then move the eye to the origin.
    d[0] = xaxis.x; d[1] = yaxis.x; d[2] = zaxis.x; d[3] = 0.0f;
    d[4] = xaxis.y; d[5] = yaxis.y; d[6] = zaxis.y; d[7] = 0.0f;
    d[8] = xaxis.z; d[9] = yaxis.z; d[10] = zaxis.z; d[11] = 0.0f;
    d[12] = -xaxis.dot(eye);
    d[13] = -yaxis.dot(eye);
    d[14] = -zaxis.dot(eye);
    d[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                             Mat4* dst) {
    // Half the vertical field of view, in radians. For 90 degrees the tangent is 1, so m[5] is 1,
    // and an aspect ratio of 2 gives m[0] = 0.5.
    const float theta = fieldOfView * kDegreesToRadians * 0.5f;
    const double halfPi = static_cast<float>(M_PI / 2.0);
    // At multiples of a quarter turn the tangent is 0 or unbounded. The function then returns with
    // dst untouched, for example for a field of view of 0.
    if (std::fabs(std::fmod(static_cast<double>(theta), halfPi)) < kMathEpsilon) return;
    const float f = 1.0f / (zFar - zNear);
    const float d = 1.0f / std::tan(theta);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = d / aspectRatio;
    dst->m[5] = d;
    dst->m[10] = -(zNear + zFar) * f;
    // Copies -z into w, so that the later division by w shrinks distant points and takes z =
    // -zNear to -1 and z = -zFar to 1.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear * f;
}

// Maps the given box to -1..1 on each axis. With left 0 and right 800, m[0] is 0.0025 and m[12] is
// -1, so x = 800 lands on 1. Opposite bounds must differ, or the divisions have a zero divisor.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top,
                                       float zNear, float zFar, Mat4* dst) {
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

// The angle is in radians; a positive one turns y towards z. The Y version turns z towards x and
// the Z version x towards y.
void Mat4::createRotationX(float angle, Mat4* dst) {
    dst->setIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst) {
    dst->setIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dst->m[0] = c;
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    dst->setIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

// Null outputs are skipped. Translation and scale are written before the rotation is tried, so
// they are filled in even when the result is false. The lengths of the first three columns are the
// scale.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float sx = xaxis.length();
    const float sy = yaxis.length();
    float sz = zaxis.length();
    // A negative determinant means mirroring, and the sign is put on z whichever axis was
    // mirrored. A scale of (-1, 1, 1) comes back as (1, 1, -1) with a half turn about y.
    if (determinant() < 0.0f) sz = -sz;
    if (scale) scale->set(sx, sy, sz);
    if (!rotation) return true;

    // Axes of almost no length cannot be normalised, so rotation is left unwritten.
    if (sx < kMathTolerance || sy < kMathTolerance || std::fabs(sz) < kMathTolerance) return false;
    xaxis = xaxis * (1.0f / sx);
    yaxis = yaxis * (1.0f / sy);
    zaxis = zaxis * (1.0f / sz);

    // For a pure rotation this sum is four times w squared. The identity gives 4, so s is 0.25 and
    // w is 1.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > kMathEpsilon) {
        const float s = 0.5f / static_cast<float>(std::sqrt(static_cast<double>(trace)));
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        // Near a half turn w approaches 0 and cannot serve as divisor, so the component with the
        // largest diagonal element is computed first and the others are derived from it.
        const float s = 0.5f / static_cast<float>(
                                   std::sqrt(1.0 + xaxis.x - static_cast<double>(yaxis.y) - zaxis.z));
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        const float s = 0.5f / static_cast<float>(
                                   std::sqrt(1.0 + yaxis.y - static_cast<double>(xaxis.x) - zaxis.z));
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        const float s = 0.5f / static_cast<float>(
                                   std::sqrt(1.0 + zaxis.z - static_cast<double>(xaxis.x) - yaxis.y));
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

namespace {
// 2x2 minors of the top two rows (a) and the bottom two rows (b).
struct Minors {
    // The numbers 0 to 5 stand for the element pairs 01, 02, 03, 12, 13 and 23 within each group
    // of four.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m) {
        a0 = m[0] * m[5] - m[1] * m[4];
        a1 = m[0] * m[6] - m[2] * m[4];
        a2 = m[0] * m[7] - m[3] * m[4];
        a3 = m[1] * m[6] - m[2] * m[5];
        a4 = m[1] * m[7] - m[3] * m[5];
        a5 = m[2] * m[7] - m[3] * m[6];
        b0 = m[8] * m[13] - m[9] * m[12];
        b1 = m[8] * m[14] - m[10] * m[12];
        b2 = m[8] * m[15] - m[11] * m[12];
        b3 = m[9] * m[14] - m[10] * m[13];
        b4 = m[9] * m[15] - m[11] * m[13];
        b5 = m[10] * m[15] - m[11] * m[14];
    }
    // Each minor is multiplied by the one that uses the remaining two elements: a0 for pair 01
    // goes with b5 for pair 23.
    float det() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
}  // namespace

float Mat4::determinant() const { return Minors(m).det(); }

// Divides the matrix of cofactors by the determinant. If that is too close to zero, the result is
// false and the matrix keeps its values. A uniform scale enters as its cube, 0.01 giving 0.000001,
// so very small scales can count as singular.
bool Mat4::inverse() {
    const Minors n(m);
    const float det = n.det();
    if (std::fabs(det) <= kMathTolerance) return false;

    // Collected separately because later cofactors still read the original elements.
    float inv[16];
    inv[0] = m[5] * n.b5 - m[6] * n.b4 + m[7] * n.b3;
    inv[1] = -m[1] * n.b5 + m[2] * n.b4 - m[3] * n.b3;
    inv[2] = m[13] * n.a5 - m[14] * n.a4 + m[15] * n.a3;
    inv[3] = -m[9] * n.a5 + m[10] * n.a4 - m[11] * n.a3;
    inv[4] = -m[4] * n.b5 + m[6] * n.b2 - m[7] * n.b1;
    inv[5] = m[0] * n.b5 - m[2] * n.b2 + m[3] * n.b1;
    inv[6] = -m[12] * n.a5 + m[14] * n.a2 - m[15] * n.a1;
    inv[7] = m[8] * n.a5 - m[10] * n.a2 + m[11] * n.a1;
    inv[8] = m[4] * n.b4 - m[5] * n.b2 + m[7] * n.b0;
    inv[9] = -m[0] * n.b4 + m[1] * n.b2 - m[3] * n.b0;
    inv[10] = m[12] * n.a4 - m[13] * n.a2 + m[15] * n.a0;
    inv[11] = -m[8] * n.a4 + m[9] * n.a2 - m[11] * n.a0;
    inv[12] = -m[4] * n.b3 + m[5] * n.b1 - m[6] * n.b0;
    inv[13] = m[0] * n.b3 - m[1] * n.b1 + m[2] * n.b0;
    inv[14] = -m[12] * n.a3 + m[13] * n.a1 - m[14] * n.a0;
    inv[15] = m[8] * n.a3 - m[9] * n.a1 + m[10] * n.a0;
    MathUtil::multiplyMatrix(inv, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 copy(*this);
    // The result is not passed on: a singular matrix comes back as an unchanged copy, so call
    // inverse directly where that matters.
    copy.inverse();
    return copy;
}

// The destination is also the left operand, so MathUtil::multiplyMatrix has to cope with that
// overlap.
void Mat4::multiply(const Mat4& other) { MathUtil::multiplyMatrix(m, other.m, m); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const {
    float out[3];
    // The w of 1 makes the translation count. Only three components come back, with no division by
    // w, so this does not project points through a perspective matrix.
    MathUtil::transformVec4(m, point.x, point.y, point.z, 1.0f, out);
    dst->set(out[0], out[1], out[2]);
}

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
    // Working on copies lets vector and dst be the same object.
    const float in[4] = {vector.x, vector.y, vector.z, vector.w};
    float out[4];
    MathUtil::transformVec4(m, in, out);
    dst->set(out[0], out[1], out[2], out[3]);
}

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    // The translation is the right-hand operand; swapping the two would give a different matrix in
    // general.
    multiply(t);
}

void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

Mat4 Mat4::operator*(const Mat4& other) const {
    Mat4 out;
    multiply(*this, other, &out);
    return out;
}

bool Mat4::operator==(const Mat4& other) const {
    // Exact comparison by value: a single NaN element makes a matrix unequal even to itself.
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i]) return false;
    return true;
}

}  // namespace engine
