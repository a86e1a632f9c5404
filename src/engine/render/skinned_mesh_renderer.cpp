/*
 * Deforms a mesh by its bones on the CPU. SkinnedWorldVertices does the blending and yields world
 * positions; bounds() measures them, and BakeMesh brings them back into local space. Nothing is
 * cached, so each call skins the whole mesh again.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/render/transform_matrix.h"
#include "engine/scene/game_object.h"

namespace engine {

std::vector<Vector3> SkinnedMeshRenderer::SkinnedWorldVertices() const {
    std::vector<Vector3> out;
    if (!mesh_ || IsDestroyed() || !go_) return out;
    const MeshData& d = mesh_->data();
    Matrix4x4f own = LocalToWorldMatrix(go_->transformPtr());
    // One skin matrix per bone that exists and has a bind pose.
    std::vector<Matrix4x4f> skin(bones_.size());
    std::vector<bool> usable(bones_.size(), false);
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] && i < d.bindposes.size()) {
            // The bind pose takes a vertex from mesh space into the bone's space, and the bone's
            // current matrix then places it in the world.
            skin[i] = matrix::Multiply(LocalToWorldMatrix(bones_[i].get()), d.bindposes[i]);
            usable[i] = true;
        }
    // Without exactly one weight entry per vertex, or without bones, the whole mesh follows the
    // renderer's transform rigidly.
    bool weighted = d.boneWeights.size() == d.vertices.size() && !bones_.empty();
    out.reserve(d.vertices.size());
    for (size_t v = 0; v < d.vertices.size(); ++v) {
        if (!weighted) {
            out.push_back(matrix::MultiplyPoint(own, d.vertices[v]));
            continue;
        }
        const BoneWeight& w = d.boneWeights[v];
        Vector3 sum;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            int b = w.boneIndex[k];
            // The range checks come before usable is indexed, so a bad bone index only loses its
            // weight.
            if (w.weight[k] == 0 || b < 0 || static_cast<size_t>(b) >= usable.size() || !usable[b]) continue;
            sum += matrix::MultiplyPoint(skin[static_cast<size_t>(b)], d.vertices[v]) * w.weight[k];
            total += w.weight[k];
        }
        // Weights of missing bones fall back on the renderer's own placement.
        if (total < 1.0f) sum += matrix::MultiplyPoint(own, d.vertices[v]) * (1.0f - total);
        // Usable weights of 0.75 get 0.25 of the renderer's own placement added above; weights
        // summing to 2 are halved here, so the vertex stays a weighted average.
        out.push_back(total > 1.0f ? sum / total : sum);
    }
    return out;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!mesh_ || IsDestroyed() || !go_) {
        out.Clear();
        return;
    }
    // The vertices come back in world space, so the inverse transform is needed for the baked mesh
    // to land in the same place when drawn under this object.
    Matrix4x4f toLocal = WorldToLocalMatrix(go_->transformPtr());
    auto world = SkinnedWorldVertices();
    for (auto& p : world) p = matrix::MultiplyPoint(toLocal, p);
    // A copy: `out` may be the skinned mesh itself.
    MeshData d = mesh_->data();
    out.Clear();
    out.SetVertices(std::move(world));
    out.SetUV(std::move(d.uv));
    out.SetColors(std::move(d.colors));
    out.SetSubMeshCount(static_cast<int>(d.subMeshes.size()));
    for (size_t s = 0; s < d.subMeshes.size(); ++s)
        out.SetTriangles(std::move(d.subMeshes[s]), static_cast<int>(s));
}

Bounds SkinnedMeshRenderer::bounds() const {
    auto v = SkinnedWorldVertices();
    if (v.empty()) return Renderer::bounds();
    Bounds b;
    // Starts at a real vertex, so the box grows only around skinned points.
    b.center = v.front();
    for (const auto& p : v) b.Encapsulate(p);
    return b;
}

}  // namespace engine
