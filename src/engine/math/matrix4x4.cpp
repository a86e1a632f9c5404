/*
 * Builds, combines, applies and inverts 4x4 transforms stored by column: row r of column c is at c
 * * 4 + r, with the translation at 12 to 14. Multiply(a, b) applies b first, then a. The point,
 * vector and inverse functions assume a bottom row of 0, 0, 0, 1.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine::matrix {

Matrix4x4f TRS(Vector3 t, Quaternion r, Vector3 s) {
    // Each scaled and rotated axis becomes one column.
    Vector3 ax = r * Vector3(s.x, 0, 0), ay = r * Vector3(0, s.y, 0), az = r * Vector3(0, 0, s.z);
    return {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b) {
    Matrix4x4f out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = v;
        }
    return out;
}

Vector3 MultiplyPoint(const Matrix4x4f& m, Vector3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as suits directions.
Vector3 MultiplyVector(const Matrix4x4f& m, Vector3 v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4f InverseAffine(const Matrix4x4f& m) {
    // The 3x3 part by cofactors, then the translation through it.
    float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    // First-row cofactors, used for both the determinant and the inverse's first column.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // Avoids dividing by almost zero. A uniform scale of 0.00005 has determinant 1.25e-13, so it
    // yields identity too.
    if (std::fabs(det) < 1e-12f) return Identity();
    float inv = 1.0f / det;
    float r00 = A * inv, r01 = -(b * i - c * h) * inv, r02 = (b * f - c * e) * inv;
    float r10 = B * inv, r11 = (a * i - c * g) * inv, r12 = -(a * f - c * d) * inv;
    float r20 = C * inv, r21 = -(a * h - b * g) * inv, r22 = (a * e - b * d) * inv;
    float tx = m[12], ty = m[13], tz = m[14];
    // Listed by column. Scale 2 with translation x = 6 gives an inverse translation of -3.
    return {r00,
            r10,
            r20,
            0,
            r01,
            r11,
            r21,
            0,
            r02,
            r12,
            r22,
            0,
            -(r00 * tx + r01 * ty + r02 * tz),
            -(r10 * tx + r11 * ty + r12 * tz),
            -(r20 * tx + r21 * ty + r22 * tz),
            1};
}

}  // namespace engine::matrix
