#pragma once
// Component types by name, for building scene objects from prefab data. Each type has a factory and,
// optionally, a function that takes the field values stored with the content. The registry is a plain
// object: whoever instantiates prefabs owns one and registers the types it knows.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/field_value.h"
#include "engine/assets/prefab_data.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Prefab;

// The stored fields of one component, with the references resolved for the component's instance.
struct ComponentFields {
    const std::vector<std::pair<std::string, FieldValue>>& values;
    // An asset reference (asset path) as a loaded asset; null when it cannot be resolved.
    std::function<Ref<Object>(const std::string& assetPath)> asset;
    // An object reference (prefab node index) as the new object made for that node.
    std::function<Ref<GameObject>(int node)> object;

    const FieldValue* Find(std::string_view name) const;
};

class ComponentRegistry {
  public:
    using Factory = std::function<std::shared_ptr<Component>()>;
    using Apply = std::function<void(Component&, const ComponentFields&)>;

    // A later registration of the same name replaces the earlier one.
    void Register(std::string typeName, Factory make, Apply apply = {});
    template <class T>
    void Register(std::string typeName, std::function<void(T&, const ComponentFields&)> apply = {}) {
        Apply a;
        if (apply)
            a = [apply](Component& c, const ComponentFields& f) {
                if (auto* t = dynamic_cast<T*>(&c)) apply(*t, f);
            };
        Register(
            std::move(typeName), [] { return std::make_shared<T>(); }, std::move(a));
    }
    bool Contains(std::string_view typeName) const;
    std::vector<std::string> TypeNames() const;

    // Builds the prefab's objects under `parent` (none: a root in the current scene). Fields are set before
    // the objects become active, so Awake sees them. Unknown component types are skipped with a warning;
    // null for a destroyed or empty prefab.
    Ref<GameObject> Instantiate(const PrefabData& prefab,
                                const std::function<Ref<Object>(const std::string&)>& assets,
                                const Ref<Transform>& parent = {}) const;
    Ref<GameObject> Instantiate(const Ref<Prefab>& prefab,
                                const std::function<Ref<Object>(const std::string&)>& assets,
                                const Ref<Transform>& parent = {}) const;

  private:
    struct Entry {
        Factory make;
        Apply apply;
    };
    std::map<std::string, Entry, std::less<>> types_;
};

}  // namespace engine
