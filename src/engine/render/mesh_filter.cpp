/*
 * Gives a filter its own editable mesh on demand and measures the world box of the mesh a renderer
 * shows.
 */
#include "engine/render/mesh_filter.h"

#include "engine/render/transform_matrix.h"
#include "engine/scene/game_object.h"

namespace engine {

Ref<Mesh> MeshFilter::mesh() {
    if (IsDestroyed()) return {};
    if (!own_) {
        mesh_ = mesh_ ? Mesh::CreateCopy(*mesh_) : Ref<Mesh>(std::make_shared<Mesh>());
        own_ = true;
    }
    return mesh_;
}

Bounds MeshRenderer::bounds() const {
    auto filter = GetComponent<MeshFilter>();
    auto mesh = filter ? filter->sharedMesh() : Ref<Mesh>();
    if (!mesh || !go_) return Renderer::bounds();
    Matrix4x4f m = LocalToWorldMatrix(go_->transformPtr());
    const auto& v = mesh->vertices();
    if (v.empty()) return Renderer::bounds();
    Bounds b;
    // Starts on a real vertex and transforms each point separately, so a rotated mesh gets the box
    // of its rotated vertices.
    b.center = matrix::MultiplyPoint(m, v.front());
    for (const auto& p : v) b.Encapsulate(matrix::MultiplyPoint(m, p));
    return b;
}

}  // namespace engine
