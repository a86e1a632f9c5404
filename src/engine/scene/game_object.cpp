/*
 * Manages an object's components and its place in the active hierarchy, and delivers the hooks
 * that follow from both. Components are shared, while links to the object, its transform, parent
 * and children are raw pointers, so the destructor has to cut them. AttachComponent and
 * RefreshActive both deliver Awake and OnEnable, and share the awoken_ and enableDelivered_ flags
 * with Behaviour::SetEnabled so that the calls stay paired.
 */
#include "engine/scene/game_object.h"

#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/scene/world_internal.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    for (auto& c : components_) {
        // Someone else may still share the component, so it must not keep a pointer to this
        // object.
        c->go_ = nullptr;
        c->MarkDestroyed();
    }
    if (transform_) {
        transform_->Detach();
        // Children are not destroyed here; they are unlinked so that their parent pointers do not
        // dangle.
        for (Transform* child : transform_->children_) child->parent_ = nullptr;
        transform_->children_.clear();
    }
}

Ref<GameObject> GameObject::Create(std::string name) {
    auto go = std::make_shared<GameObject>();
    go->SetName(std::move(name));
    auto t = std::make_shared<Transform>();
    t->go_ = go.get();
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    // The world gets the object only once its transform is in place, as other methods use
    // transform_ without a check.
    if (World* w = World::current()) w->AddObject(go);
    return Ref<GameObject>(std::move(go));
}

Ref<GameObject> GameObject::Find(std::string_view name) {
    World* w = World::current();
    return w ? w->FindGameObject(name) : Ref<GameObject>();
}

Ref<Transform> GameObject::transform() const {
    if (IsDestroyed() || !transform_) return {};
    return transform_->SelfRef<Transform>();
}

GameObject* GameObject::RootObject() {
    Transform* t = transform_;
    while (t->parent_) t = t->parent_;
    return t->go_;
}

Scene GameObject::scene() const {
    if (IsDestroyed()) return {};
    // The root's scene counts, so a child's own scene_ is not consulted.
    return const_cast<GameObject*>(this)->RootObject()->scene_;
}

bool GameObject::dontDestroyOnLoad() const {
    return !IsDestroyed() && const_cast<GameObject*>(this)->RootObject()->dontDestroy_;
}

void GameObject::MarkDontDestroyOnLoad() {
    if (IsDestroyed()) return;
    GameObject* root = RootObject();
    root->dontDestroy_ = true;
    if (world_) root->scene_ = world_->dontDestroyScene();
}

void GameObject::SetActive(bool active) {
    if (IsDestroyed() || activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (IsDestroyed()) return;
    Transform* p = transform_->parent_;
    // Active means the own flag and the parent's state together. A child switched on under an
    // inactive parent stays inactive, and the next line returns without any hook.
    bool now = activeSelf_ && (!p || p->go_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copies: the hooks may add or remove components and children.
    auto comps = components_;
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->IsDestroyed()) continue;
        if (now) {
            // An earlier hook may have deactivated the object again; the components not yet
            // reached must then not be woken.
            if (!activeInHierarchy_) break;
            if (!b->awoken_) {
                b->awoken_ = true;
                internal::CallHook(b, "Awake", [&] { b->Awake(); });
            }
            // Checked afresh because Awake itself may disable or destroy the component, or
            // deactivate the object.
            if (b->enabled_ && !b->enableDelivered_ && activeInHierarchy_ && !b->IsDestroyed()) {
                b->enableDelivered_ = true;
                internal::CallHook(b, "OnEnable", [&] { b->OnEnable(); });
            }
        } else {
            if (b->enableDelivered_) {
                b->enableDelivered_ = false;
                internal::CallHook(b, "OnDisable", [&] { b->OnDisable(); });
            }
            // Deactivating the object stops the coroutines even of a disabled behaviour, whereas
            // SetEnabled(false) leaves them running.
            b->StopAllCoroutines();
        }
    }
    // Children come after this object's own hooks and compute their state from its updated flag.
    auto kids = transform_->children_;
    for (Transform* child : kids)
        if (!child->IsDestroyed() && child->go_) child->go_->RefreshActive();
}

Ref<Component> GameObject::AttachComponent(std::shared_ptr<Component> c) {
    if (IsDestroyed() || !c) return {};
    // A component belongs to one object for good; moving it to another is refused.
    if (c->go_) {
        Debug::LogError("AddComponent: the component already belongs to '" + c->objectName() + "'");
        return {};
    }
    c->go_ = this;
    components_.push_back(c);
    if (auto* t = dynamic_cast<Transform*>(c.get()); t && !transform_) transform_ = t;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && world_) world_->AddBehaviour(b);
    // On an inactive object awoken_ stays false, and RefreshActive delivers Awake at the first
    // activation.
    if (b && activeInHierarchy_) {
        b->awoken_ = true;
        internal::CallHook(b, "Awake", [&] { b->Awake(); });
        if (b->enabled_ && !b->enableDelivered_ && activeInHierarchy_ && !b->IsDestroyed()) {
            b->enableDelivered_ = true;
            internal::CallHook(b, "OnEnable", [&] { b->OnEnable(); });
        }
    }
    return Ref<Component>(std::move(c));
}

bool GameObject::SendMessage(std::string_view method, const std::string& arg) {
    if (IsDestroyed()) return false;
    bool handled = false;
    auto comps = components_;
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // Only the enabled flag is tested, so behaviours on an inactive object receive messages
        // too. One that handles the message does not keep it from the others.
        if (b && !b->IsDestroyed() && b->enabled()) {
            bool h = false;
            internal::CallHook(b, "OnMessage", [&] { h = b->OnMessage(method, arg); });
            handled = handled || h;
        }
    }
    return handled;
}

}  // namespace engine
