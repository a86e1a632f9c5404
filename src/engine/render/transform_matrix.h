#pragma once
// The matrices of a transform, for meshes and bones.
#include "engine/math/matrix4x4.h"

namespace engine {

class Transform;

// Identity for a null or destroyed transform.
Matrix4x4f LocalToWorldMatrix(const Transform* t);
Matrix4x4f WorldToLocalMatrix(const Transform* t);

}  // namespace engine
