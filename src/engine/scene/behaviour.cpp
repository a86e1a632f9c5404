/*
 * Turns a component's enabled switch into OnEnable and OnDisable calls, and passes its frame tasks
 * and delayed calls to the world. Delayed calls sit in one list held by the world, where each
 * entry carries a pointer to its component and a name, and cancelling or querying scans that list.
 * A component whose object has no world cannot queue delayed calls.
 */
#include "engine/scene/behaviour.h"

#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && go_ && go_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (IsDestroyed() || enabled_ == on) return;
    enabled_ = on;
    // The new flag is stored even when no hook may run yet; GameObject::RefreshActive reads it
    // when the object becomes active.
    if (!go_ || !go_->activeInHierarchy() || !awoken_) return;
    if (on && !enableDelivered_) {
        // Set before the hook, so that an OnEnable which disables its own component still gets the
        // matching OnDisable.
        enableDelivered_ = true;
        OnEnable();
    } else if (!on && enableDelivered_) {
        enableDelivered_ = false;
        OnDisable();
    }
}

CoroutineRef Behaviour::StartCoroutine(Task task) {
    World* w = go_ ? go_->world() : nullptr;
    if (!w) w = World::current();
    if (!w || IsDestroyed() || !go_ || !go_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + objectName() +
                        "' is inactive or destroyed!");
        // Callers get a handle that is already stopped rather than null.
        auto c = std::make_shared<Coroutine>(Task(), nullptr);
        c->Stop();
        return c;
    }
    return w->StartCoroutine(this, std::move(task));
}

void Behaviour::StopCoroutine(const CoroutineRef& handle) {
    if (!handle || handle->owner() != this) return;
    if (World* w = go_ ? go_->world() : nullptr)
        w->StopCoroutine(this, handle);
    else
        handle->Stop();
}

void Behaviour::StopAllCoroutines() {
    if (World* w = go_ ? go_->world() : nullptr) w->StopCoroutines(this);
}

void Behaviour::Invoke(std::string name, std::function<void()> fn, float delay) {
    InvokeRepeating(std::move(name), std::move(fn), delay, 0);
}

void Behaviour::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float rate) {
    World* w = go_ ? go_->world() : nullptr;
    if (!w || IsDestroyed() || !fn) return;
    // The due time is absolute game time: at time 10, a delay of 2 gives 12. Invoke passes a rate
    // of 0.
    w->invokes().push_back({this, std::move(name), std::move(fn), w->time().time + delay, rate});
}

void Behaviour::CancelInvoke() {
    if (World* w = go_ ? go_->world() : nullptr)
        for (auto& e : w->invokes())
            if (e.owner == this) e.cancelled = true;
}

void Behaviour::CancelInvoke(std::string_view name) {
    if (World* w = go_ ? go_->world() : nullptr)
        for (auto& e : w->invokes())
            if (e.owner == this && e.name == name) e.cancelled = true;
}

bool Behaviour::IsInvoking(std::string_view name) const {
    if (World* w = go_ ? go_->world() : nullptr)
        for (auto& e : w->invokes())
            if (e.owner == this && !e.cancelled && e.name == name) return true;
    return false;
}

}  // namespace engine
