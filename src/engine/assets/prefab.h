#pragma once
// A prefab asset: the stored object tree. Instantiate builds live objects from it through the component
// registry (engine/scene/component_registry.h).
#include "engine/assets/prefab_data.h"
#include "engine/scene/object.h"

namespace engine {

class Prefab : public Object {
  public:
    explicit Prefab(PrefabData data) : data_(std::move(data)) {}
    const PrefabData& data() const { return data_; }

  private:
    PrefabData data_;
};

}  // namespace engine
