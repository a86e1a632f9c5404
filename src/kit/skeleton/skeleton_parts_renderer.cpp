/*
 * Takes a snapshot of a mesh, or of a range of its sub-meshes, into a mesh owned by this
 * component. RenderParts brings the skeleton's mesh up to date before passing it to CopyMesh,
 * which refills the same own_ mesh each time. Materials are not copied, so the caller sets them
 * through meshRenderer().
 */
#include "kit/skeleton/skeleton_parts_renderer.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "kit/skeleton/skeleton_animation.h"

namespace kit {

engine::Ref<engine::MeshRenderer> SkeletonPartsRenderer::meshRenderer() {
    engine::GameObject* go = gameObjectPtr();
    if (!go || IsDestroyed()) return {};
    auto r = go->GetComponent<engine::MeshRenderer>();
    return r ? r : go->AddComponent<engine::MeshRenderer>();
}

engine::Ref<engine::MeshFilter> SkeletonPartsRenderer::meshFilter() {
    engine::GameObject* go = gameObjectPtr();
    if (!go || IsDestroyed()) return {};
    auto f = go->GetComponent<engine::MeshFilter>();
    return f ? f : go->AddComponent<engine::MeshFilter>();
}

bool SkeletonPartsRenderer::RenderParts(SkeletonAnimation& skeleton, int first, int last) {
    skeleton.UpdateMesh();
    auto mesh = skeleton.partsMesh();
    if (!mesh) return false;
    CopyMesh(*mesh, first, last);
    return true;
}

void SkeletonPartsRenderer::CopyMesh(const engine::Mesh& source, int first, int last) {
    auto filter = meshFilter();
    if (!filter) return;
    if (!own_) own_ = engine::Ref<engine::Mesh>(std::make_shared<engine::Mesh>());
    int count = source.subMeshCount();
    // With 5 sub-meshes, the range 1..2 gives n = 2, and source sub-meshes 1 and 2 become 0 and 1
    // here; a last of -1 or 9 becomes 4. A first beyond last gives n = 0, a copy without
    // triangles.
    if (last < 0 || last >= count) last = count - 1;
    first = std::max(first, 0);
    // The vertices stay whole; only the triangles of the range are drawn.
    int n = std::max(last - first + 1, 0);
    own_->Clear();
    own_->SetVertices(source.vertices());
    own_->SetUV(source.uv());
    own_->SetColors(source.colors());
    own_->SetSubMeshCount(n);
    for (int s = 0; s < n; ++s) own_->SetTriangles(source.GetTriangles(first + s), s);
    if (filter->sharedMesh() != own_) filter->SetSharedMesh(own_);
    ++copies_;
}

}  // namespace kit
