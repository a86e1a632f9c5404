// LuaHelper.OnCombine: a character's skinned parts merged into one skinned mesh on its root, with one
// material and one texture atlas, bound to the character's own bones.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture2d.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture_packer.h"
#include "engine/render/transform_matrix.h"
#include "lua/lua_helper.h"

namespace {

using engine::Ref;
using engine::SkinnedMeshRenderer;
using engine::Transform;

constexpr int kSlots = 7;
constexpr int kAtlasSize = 256;

// Step 1: one slot per part child ("Character" is never a part), in the order met; a child takes its slot
// whether or not it holds a renderer. Fails before anything changes when an eighth part has one.
std::array<Ref<SkinnedMeshRenderer>, kSlots> FillSlots(engine::GameObject& root) {
    std::array<Ref<SkinnedMeshRenderer>, kSlots> slots;
    int next = 0;
    for (Transform* child : root.transformPtr()->children()) {
        engine::GameObject* part = child->gameObjectPtr();
        if (!part || part->name() == "Character") continue;
        int slot = next++;
        auto found = part->GetComponentsInChildren<SkinnedMeshRenderer>(true);
        if (found.empty()) continue;
        if (slot >= kSlots) throw std::out_of_range("Index was outside the bounds of the array.");
        slots[static_cast<size_t>(slot)] = found.front();
    }
    return slots;
}

}  // namespace

void LuaHelper::OnCombine(const GO& playerClone, const std::map<std::string, TR>& allTransforms) {
    if (playerClone.IsNull()) return;
    auto slots = FillSlots(*playerClone);

    Ref<engine::Material> firstMaterial;
    std::vector<engine::Mesh::CombineInstance> combine;
    std::vector<TR> bones;
    std::vector<Ref<engine::Texture2D>> textures;
    std::vector<std::vector<engine::Vector2>> coords;
    size_t vertexTotal = 0;
    for (const auto& r : slots) {
        if (!r || r->gameObjectPtr() == playerClone.get()) continue;
        if (!firstMaterial) firstMaterial = r->sharedMaterial();
        Ref<engine::Mesh> mesh = r->sharedMesh();
        combine.push_back({mesh, -1, engine::LocalToWorldMatrix(r->gameObjectPtr()->transformPtr())});
        size_t b = bones.size();
        for (const TR& bone : r->bones()) {
            if (bone.IsNull() || !bone->gameObjectPtr()) continue;
            auto it = allTransforms.find(bone->gameObjectPtr()->name());
            if (it != allTransforms.end()) bones.push_back(it->second);
        }
        std::vector<engine::Vector2> uv = mesh ? mesh->uv() : std::vector<engine::Vector2>{};
        // Each further sub-mesh refers to the part's bones once more.
        size_t partEnd = bones.size();
        for (int s = 1; mesh && s < mesh->subMeshCount(); ++s)
            for (size_t i = b; i < partEnd; ++i)
                if (!bones[i].IsNull()) bones.push_back(bones[i]);
        // A part without a main texture keeps its place with an empty rectangle, so every later part
        // still meets its own rectangle.
        Ref<engine::Material> mat = r->sharedMaterial();
        textures.push_back(mat ? mat->mainTexture() : Ref<engine::Texture2D>());
        vertexTotal += uv.size();
        coords.push_back(std::move(uv));
        r->gameObjectPtr()->SetActive(false);
    }

    auto atlas = engine::Texture2D::Create(kAtlasSize, kAtlasSize);
    std::vector<engine::Rect> rects = engine::PackTextures(*atlas, textures, 0, kAtlasSize, true);

    std::vector<engine::Vector2> remapped(vertexTotal);
    size_t o = 0;
    for (size_t k = 0; k < std::min(rects.size(), coords.size()); ++k) {
        const engine::Rect& rc = rects[k];
        for (size_t j = 0; j < coords[k].size(); ++j) {
            float u = std::clamp(coords[k][j].x, 0.0f, 1.0f), v = std::clamp(coords[k][j].y, 0.0f, 1.0f);
            remapped[o + j] = {rc.xMin() + u * (rc.xMax() - rc.xMin()),
                               rc.yMin() + v * (rc.yMax() - rc.yMin())};
        }
        o += coords[k].size();
    }

    // The previous result and its atlas go before the new one is made.
    if (auto old = playerClone->GetComponent<SkinnedMeshRenderer>()) {
        if (auto oldMat = old->sharedMaterial(); oldMat && oldMat->mainTexture()) {
            engine::Object::DestroyImmediate(oldMat->mainTexture());
            oldMat->SetMainTexture({});
        }
        engine::Object::DestroyImmediate(old);
    }

    auto merged = playerClone->AddComponent<SkinnedMeshRenderer>();
    if (!merged) return;
    Ref<engine::Mesh> mesh(std::make_shared<engine::Mesh>());
    mesh->CombineMeshes(combine, true, false);
    mesh->SetUV(std::move(remapped));
    merged->SetSharedMesh(mesh);
    merged->SetBones(std::move(bones));
    merged->SetSharedMaterial(firstMaterial);
    // The renderer's own copy of the material: the parts' shared material keeps its texture.
    if (auto own = merged->material()) own->SetMainTexture(atlas);
}
