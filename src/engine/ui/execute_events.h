#pragma once
// Finding and calling event handlers on an object and its ancestors. Only components that are enabled
// and on an active object receive events.
#include <memory>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_data.h"

namespace engine::ExecuteEvents {

inline bool Receives(const std::shared_ptr<Component>& c) {
    if (!c || c->IsDestroyed()) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) return b->isActiveAndEnabled();
    return true;
}

// Whether `go` itself carries an enabled handler of kind H.
template <class H>
bool CanHandle(GameObject* go) {
    if (IsNull(go) || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (Receives(c) && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// `go` or its nearest ancestor that handles H; null when none does.
template <class H>
Ref<GameObject> GetEventHandler(const Ref<GameObject>& go) {
    GameObject* g = go.get();
    while (!IsNull(g)) {
        if (CanHandle<H>(g)) return g->SelfRef<GameObject>();
        Transform* p = g->transformPtr() ? g->transformPtr()->parentPtr() : nullptr;
        g = p ? p->gameObjectPtr() : nullptr;
    }
    return {};
}

// Calls `fn(H&)` on every handler of kind H on `go` (not its ancestors). True when one was called.
template <class H, class F>
bool Execute(const Ref<GameObject>& go, F&& fn) {
    if (go.IsNull() || !go->activeInHierarchy()) return false;
    std::vector<std::shared_ptr<Component>> comps = go->components();  // handlers may add or remove
    bool any = false;
    for (const auto& c : comps)
        if (Receives(c))
            if (H* h = dynamic_cast<H*>(c.get())) {
                fn(*h);
                any = true;
            }
    return any;
}

// Executes on the nearest object from `go` upwards that handles H; returns that object (null when none).
template <class H, class F>
Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& go, F&& fn) {
    Ref<GameObject> target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine::ExecuteEvents
