/*
 * Computes world matrices afresh on each call by recursing up the parents, parent on the left; a
 * destroyed ancestor counts as identity and ends the climb.
 */
#include "engine/render/transform_matrix.h"

#include "engine/scene/transform.h"

namespace engine {

Matrix4x4f LocalToWorldMatrix(const Transform* t) {
    if (!t || t->IsDestroyed()) return matrix::Identity();
    Matrix4x4f local = matrix::TRS(t->localPosition(), t->localRotation(), t->localScale());
    const Transform* p = t->parentPtr();
    return p ? matrix::Multiply(LocalToWorldMatrix(p), local) : local;
}

Matrix4x4f WorldToLocalMatrix(const Transform* t) {
    return matrix::InverseAffine(LocalToWorldMatrix(t));
}

}  // namespace engine
