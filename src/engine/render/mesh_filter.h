#pragma once
// MeshFilter holds the mesh a MeshRenderer on the same object draws; MeshRenderer draws it with its
// first material's main texture as textured triangles.
#include "engine/assets/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshFilter : public Component {
  public:
    Ref<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(Ref<Mesh> m) {
        mesh_ = std::move(m);
        own_ = false;
    }
    // This filter's own mesh: on first use a shared mesh is replaced by a copy (an empty mesh when none).
    Ref<Mesh> mesh();
    void SetMesh(Ref<Mesh> m) { SetSharedMesh(std::move(m)); }

  private:
    Ref<Mesh> mesh_;
    bool own_ = false;
};

class MeshRenderer : public Renderer {
  public:
    Bounds bounds() const override;
};

}  // namespace engine
