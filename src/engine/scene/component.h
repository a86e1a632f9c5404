#pragma once
// Components: the parts of a scene object. `Component` is the base; `Behaviour` adds `enabled`, the
// per-frame hooks, frame tasks and delayed calls.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    // The owning object; null once the component (or its object) is destroyed.
    Ref<GameObject> gameObject() const;
    GameObject* gameObjectPtr() const { return go_; }
    Ref<Transform> transform() const;
    // A component carries its object's name.
    const std::string& objectName() const;

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;

  protected:
    friend class GameObject;
    friend class World;
    // Called once when the component is destroyed (after OnDestroy, awake or not): drops the functions it
    // holds to call others, script callbacks among them. Such a function often refers back to the
    // component's own object, and the script environment cannot see that cycle through the host.
    virtual void ReleaseCallbacks() {}
    GameObject* go_ = nullptr;
};

}  // namespace engine
