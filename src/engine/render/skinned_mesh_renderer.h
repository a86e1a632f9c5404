#pragma once
// SkinnedMeshRenderer: a mesh whose vertices follow bones. Each vertex is moved by its weighted bones
// (bone's local-to-world matrix times the mesh's bind pose of that bone); a vertex without weights, or a
// renderer without bones, follows the renderer's own object.
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
  public:
    enum class Quality { Auto = 0, Bone1 = 1, Bone2 = 2, Bone4 = 4 };

    Ref<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(Ref<Mesh> m) { mesh_ = std::move(m); }
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> b) { bones_ = std::move(b); }
    Ref<Transform> rootBone;
    Quality quality = Quality::Auto;
    bool updateWhenOffscreen = false;

    // The skinned vertices in world space (empty without a mesh).
    std::vector<Vector3> SkinnedWorldVertices() const;
    // A snapshot of the skinned mesh in this renderer's local space into `out`: vertices, UVs, colours and
    // triangles; no bones.
    void BakeMesh(Mesh& out) const;
    Bounds bounds() const override;

  private:
    Ref<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
};

}  // namespace engine
