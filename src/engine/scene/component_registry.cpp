/*
 * Builds live scene objects from prefab data, using a table of factories keyed by type name.
 * Instantiate works in passes: it creates the node objects and links their transforms, attaches
 * the components, applies the stored fields, and last gives the root its stored active state. The
 * root is inactive until that last step, which is what holds back Awake while fields are still
 * missing.
 */
#include "engine/scene/component_registry.h"

#include "engine/assets/prefab.h"
#include "engine/base/debug.h"

namespace engine {

const FieldValue* ComponentFields::Find(std::string_view name) const {
    for (const auto& [k, v] : values)
        if (k == name) return &v;
    return nullptr;
}

void ComponentRegistry::Register(std::string typeName, Factory make, Apply apply) {
    types_[std::move(typeName)] = Entry{std::move(make), std::move(apply)};
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
    return types_.find(typeName) != types_.end();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [k, v] : types_) out.push_back(k);
    return out;
}

Ref<GameObject> ComponentRegistry::Instantiate(const Ref<Prefab>& prefab,
                                               const std::function<Ref<Object>(const std::string&)>& assets,
                                               const Ref<Transform>& parent) const {
    if (!prefab) return {};
    auto go = Instantiate(prefab->data(), assets, parent);
    // The clone's name replaces the root node's own: prefab "Tree" gives "Tree(Clone)". This
    // happens after the build, so an Awake run during it still sees the node's name.
    if (go) go->SetName(prefab->name() + "(Clone)");
    return go;
}

Ref<GameObject> ComponentRegistry::Instantiate(const PrefabData& prefab,
                                               const std::function<Ref<Object>(const std::string&)>& assets,
                                               const Ref<Transform>& parent) const {
    std::string why;
    if (!prefab.Validate(why)) {
        Debug::LogError("Instantiate: " + why);
        return {};
    }
    std::vector<Ref<GameObject>> objects;
    objects.reserve(prefab.nodes.size());
    for (size_t i = 0; i < prefab.nodes.size(); ++i) {
        const auto& n = prefab.nodes[i];
        auto go = GameObject::Create(n.name);
        if (!go) return {};
        // The root stays inactive until every field is set.
        go->SetActive(i == 0 ? false : n.active);
        go->SetLayer(n.layer);
        go->SetTag(n.tag);
        auto t = go->transform();
        if (i == 0) {
            if (parent) t->SetParent(parent, false);
        } else {
            // A parent has to come before its children in the node list, since objects holds only
            // the nodes made so far: node 2 can name 0 or 1.
            t->SetParent(objects[static_cast<size_t>(n.parent)]->transform(), false);
        }
        t->SetLocalPosition(n.localPosition);
        t->SetLocalRotation(n.localRotation);
        t->SetLocalScale(n.localScale);
        objects.push_back(std::move(go));
    }
    auto resolveAsset = [&assets](const std::string& path) { return assets ? assets(path) : Ref<Object>(); };
    auto resolveObject = [&objects](int node) {
        // With three objects, indexes 0 to 2 resolve; -1 or 3 gives an empty reference.
        return node >= 0 && static_cast<size_t>(node) < objects.size() ? objects[static_cast<size_t>(node)]
                                                                       : Ref<GameObject>();
    };
    // Every component first, then the fields: a field may name a component of any object of the prefab.
    struct Made {
        std::shared_ptr<Component> component;
        // Borrowed pointers: apply points into a map entry, which stays in place when other types
        // are registered, and data points into the prefab, which must live until the fields are
        // applied.
        const Apply* apply;
        const PrefabComponentData* data;
    };
    std::vector<Made> made;
    for (size_t i = 0; i < prefab.nodes.size(); ++i) {
        for (const auto& c : prefab.nodes[i].components) {
            auto it = types_.find(c.type);
            if (it == types_.end()) {
                Debug::LogWarning("Instantiate: unknown component type \"" + c.type + "\" on \"" +
                                  prefab.nodes[i].name + "\" skipped");
                continue;
            }
            auto comp = it->second.make ? it->second.make() : nullptr;
            // A factory that yields null, or a component that cannot be attached, costs only that
            // component; the rest of the prefab is still built.
            if (!comp || !objects[i]->AttachComponent(comp).get()) continue;
            made.push_back({std::move(comp), &it->second.apply, &c});
        }
    }
    for (const auto& m : made)
        if (*m.apply) (*m.apply)(*m.component, ComponentFields{m.data->fields, resolveAsset, resolveObject});
    // For a root stored as active, this starts the Awake and OnEnable calls. For one stored as
    // inactive it changes nothing, and Awake waits for a later activation.
    objects[0]->SetActive(prefab.nodes[0].active);
    return objects[0];
}

}  // namespace engine
