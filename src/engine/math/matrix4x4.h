#pragma once
// 4x4 float matrices, column-major (m[column * 4 + row]), for the affine transforms of meshes and bones.
#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

using Matrix4x4f = std::array<float, 16>;

namespace matrix {

constexpr Matrix4x4f Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
// Translation, then rotation, then scale applied to a point: T * R * S.
Matrix4x4f TRS(Vector3 t, Quaternion r, Vector3 s);
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b);
Vector3 MultiplyPoint(const Matrix4x4f& m, Vector3 p);   // affine part only
Vector3 MultiplyVector(const Matrix4x4f& m, Vector3 v);  // without the translation
// Inverse of an affine matrix; the identity when it is singular.
Matrix4x4f InverseAffine(const Matrix4x4f& m);

}  // namespace matrix
}  // namespace engine
