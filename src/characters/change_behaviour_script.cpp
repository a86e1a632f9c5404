/*
 * Gives a model part the look of another object's skinned mesh, bound to the model's own skeleton.
 * CollectHips flattens the role hierarchy into hips; ChangeMesh then looks up bones there by name
 * and sets mesh, bones and materials on the target renderer. Both renderers are checked before the
 * first setter, so a false return leaves the target as it was.
 */
#include "characters/change_behaviour_script.h"

#include "core/logger.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace characters {

namespace {
void Collect(engine::Transform* t, std::vector<engine::Ref<engine::Transform>>& out) {
    out.push_back(t->SelfRef<engine::Transform>());
    for (engine::Transform* c : t->children()) Collect(c, out);
}
}  // namespace

void ChangeBehaviourScript::CollectHips() {
    hips.clear();
    if (role) Collect(role.get(), hips);
}

void ChangeBehaviourScript::Start() {
    CollectHips();
}

bool ChangeBehaviourScript::ChangeMesh(const engine::Ref<engine::Transform>& source,
                                       const std::string& mashName) {
    // An empty list is retried here, which covers a role assigned after Start; a filled one is
    // reused without a rescan.
    if (hips.empty()) CollectHips();
    auto from = source ? source->GetComponent<engine::SkinnedMeshRenderer>()
                       : engine::Ref<engine::SkinnedMeshRenderer>();
    if (!from) {
        Logger::LogError("ChangeMesh: '{0}' has no skinned mesh renderer",
                         source ? source->objectName() : "null");
        return false;
    }
    std::vector<engine::Ref<engine::Transform>> bones;
    if (from->rootBone)
        for (engine::Transform* child : from->rootBone->children())
            for (const auto& h : hips)
                if (h && h->objectName() == child->objectName()) {
                    bones.push_back(h);
                    // The first namesake in parent-before-child order wins, so a child adds one
                    // bone at most.
                    break;
                }
    auto part = meshObj ? meshObj->transform()->Find(mashName) : engine::Ref<engine::Transform>();
    auto to =
        part ? part->GetComponent<engine::SkinnedMeshRenderer>() : engine::Ref<engine::SkinnedMeshRenderer>();
    if (!to) {
        Logger::LogError("ChangeMesh: no skinned mesh renderer named '{0}' under the mesh object", mashName);
        return false;
    }
    to->SetSharedMesh(from->sharedMesh());
    to->SetBones(std::move(bones));
    to->SetSharedMaterials(from->sharedMaterials());
    return true;
}

}  // namespace characters
