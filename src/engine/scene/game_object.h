#pragma once
// A scene object: a name, a Transform, components, an active flag, a layer and the scene it belongs to.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class World;

// The scene an object belongs to. Objects marked to survive scene loads belong to "DontDestroyOnLoad".
struct Scene {
    int buildIndex = -1;
    std::string name;
    int handle = 0;  // 0: none
    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

class GameObject : public Object {
  public:
    // Creates an object in the current world's active scene (standalone when no world exists).
    static Ref<GameObject> Create(std::string name = "New Game Object");
    // The first active object with this name; a path "a/b" finds root "a", then child "b".
    static Ref<GameObject> Find(std::string_view name);

    GameObject();
    ~GameObject() override;

    Ref<Transform> transform() const;
    Transform* transformPtr() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // The scene of this object's root.
    Scene scene() const;
    bool dontDestroyOnLoad() const;

    // Adds a component; Awake (and OnEnable) run at once when the object is active in the hierarchy.
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        if (IsDestroyed()) return {};
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        if (!AttachComponent(c).get()) return {};
        return Ref<T>(std::move(c));
    }
    // Adds an already made component (registries of component types). Null when this object is destroyed.
    Ref<Component> AttachComponent(std::shared_ptr<Component> c);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto t = std::dynamic_pointer_cast<T>(c)) return Ref<T>(std::move(t));
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(std::move(t));
        return out;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return {};
        if (auto r = GetComponent<T>()) return r;
        for (Transform* child : transform_->children())
            if (auto r = child->gameObjectPtr()->GetComponentInChildren<T>(includeInactive)) return r;
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (const GameObject* g = this; g && !g->IsDestroyed();) {
            if (auto r = g->GetComponent<T>()) return r;
            Transform* p = g->transform_->parentPtr();
            g = p ? p->gameObjectPtr() : nullptr;
        }
        return {};
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Calls OnMessage(method, arg) on every enabled behaviour; false when none handled it.
    bool SendMessage(std::string_view method, const std::string& arg = {});

    World* world() const { return world_; }

  private:
    friend class Object;
    friend class World;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
        if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return;
        auto mine = GetComponents<T>();
        out.insert(out.end(), mine.begin(), mine.end());
        for (Transform* child : transform_->children())
            child->gameObjectPtr()->CollectInChildren<T>(out, includeInactive);
    }
    void MarkDontDestroyOnLoad();
    // Recomputes activeInHierarchy for this subtree and delivers Awake/OnEnable/OnDisable.
    void RefreshActive();
    GameObject* RootObject();

    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Scene scene_;
    bool dontDestroy_ = false;
    bool dying_ = false;  // destruction under way (re-entry guard)
};

// Component lookups that need GameObject.
template <class T>
Ref<T> Component::GetComponent() const {
    return go_ && !IsDestroyed() ? go_->GetComponent<T>() : Ref<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return go_ && !IsDestroyed() ? go_->GetComponentInChildren<T>(includeInactive) : Ref<T>();
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
    return go_ && !IsDestroyed() ? go_->GetComponentInParent<T>() : Ref<T>();
}

}  // namespace engine
