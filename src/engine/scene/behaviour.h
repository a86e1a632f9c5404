#pragma once
// A component with an `enabled` switch and the engine's hooks. The world calls them in this order:
// Awake (when added to an active object, or when its object first becomes active), OnEnable, Start (before
// the first FixedUpdate/Update of the component), then each frame FixedUpdate (per fixed step), Update,
// LateUpdate, OnGUI; OnDisable when disabled or deactivated; OnDisable + OnDestroy when destroyed (at the
// end of the frame).
#include <functional>
#include <string>
#include <string_view>

#include "engine/frame/frame_task.h"
#include "engine/scene/component.h"

namespace engine {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnGUI() {}
    // A named message sent to the object (GameObject::SendMessage); return true when handled.
    virtual bool OnMessage(std::string_view method, const std::string& arg) { return false; }

    // Frame tasks run on this component: they end when it is destroyed or its object is deactivated.
    // The first step runs at once, inside this call.
    CoroutineRef StartCoroutine(Task task);
    void StopCoroutine(const CoroutineRef& handle);
    void StopAllCoroutines();

    // Delayed calls on game time, named so that they can be cancelled; they end when the component is
    // destroyed.
    void Invoke(std::string name, std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delaySeconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // The name a profiler shows for this component's per-frame calls; empty (the default): its calls are
    // not shown one by one. Scripted components set it (a script's path).
    const std::string& traceName() const { return traceName_; }
    void SetTraceName(std::string name) { traceName_ = std::move(name); }

  protected:
    // For components with none of the walked hooks (Start, FixedUpdate, Update, LateUpdate, OnGUI, pause
    // and focus): the world leaves them out of its per-frame walks, so a map of many colliders costs
    // nothing per frame. Call from the constructor.
    void SkipFrameHooks() { frameHooks_ = false; }

  private:
    friend class World;
    friend class GameObject;
    bool frameHooks_ = true;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not run since
    int slot_ = -1;                 // index in the world's behaviour list
    std::string traceName_;
};

using MonoBehaviour = Behaviour;

}  // namespace engine
