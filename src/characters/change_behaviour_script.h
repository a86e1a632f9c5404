#pragma once
// Swaps the skinned mesh of a 3D character model for the one of a template object.
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace characters {

class ChangeBehaviourScript : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> role;
    engine::Ref<engine::GameObject> meshObj;
    std::vector<engine::Ref<engine::Transform>> hips;  // every transform under role, role included

    // The mesh, bones (by the names of the source's root-bone children) and materials of the source's
    // skinned mesh renderer go to the renderer of the child `mashName` of meshObj. False (logged) when
    // either renderer is missing.
    bool ChangeMesh(const engine::Ref<engine::Transform>& source, const std::string& mashName);

    void Start() override;

  private:
    void CollectHips();
};

}  // namespace characters
