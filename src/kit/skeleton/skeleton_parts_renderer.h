#pragma once
// Draws a copy of a skeleton's parts (all of them, or a range of its sub-meshes) on an object of its own:
// the mesh filter and mesh renderer beside it hold the copy, which stays as it was when it was taken.
#include "engine/assets/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/component.h"

namespace kit {

class SkeletonAnimation;

class SkeletonPartsRenderer : public engine::Component {
  public:
    // The renderer and filter on this object (added when missing).
    engine::Ref<engine::MeshRenderer> meshRenderer();
    engine::Ref<engine::MeshFilter> meshFilter();
    // Copies the skeleton's mesh as it is now (sub-meshes first..last, all when last < 0) into this
    // object's own mesh, kept from one copy to the next; false when the skeleton has no parts.
    bool RenderParts(SkeletonAnimation& skeleton, int first = 0, int last = -1);
    // Copies any mesh the same way (a baked skinned mesh, a plain one).
    void CopyMesh(const engine::Mesh& source, int first = 0, int last = -1);
    // How many copies were taken.
    int copies() const { return copies_; }

  private:
    engine::Ref<engine::Mesh> own_;
    int copies_ = 0;
};

}  // namespace kit
