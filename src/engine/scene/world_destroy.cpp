// Destruction of objects and components, at the end of the frame or at once.
#include <algorithm>

#include "engine/scene/world.h"
#include "engine/scene/world_internal.h"

namespace engine {
namespace {

// Appends g first and then its children depth first, so a parent precedes its descendants in out.
// A child that is already destroyed is left out together with everything below it.
void CollectSubtree(GameObject* g, std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(g->SelfRef<GameObject>().shared());
    for (Transform* c : g->transformPtr()->children())
        if (c->gameObjectPtr() && !c->gameObjectPtr()->IsDestroyed()) CollectSubtree(c->gameObjectPtr(), out);
}

}  // namespace

// Only queues the request; EndOfFrame carries it out. The due time is on the game clock, so a
// delay of 2 asked for at time 10 falls due at 12, and a negative delay counts as zero.
void World::ScheduleDestroy(const Ref<Object>& obj, float delay) {
    if (obj.IsNull()) return;
    pendingDestroy_.push_back({obj, time_.time + std::max(0.0f, delay)});
}

// Hooks run with this world as the current one, and the former world is put back afterwards. If
// none was current before, this world stays current.
void World::DestroyObjectNow(const Ref<Object>& obj) {
    if (obj.IsNull()) return;
    World* saved = current();
    SetCurrent(this);
    if (auto* g = dynamic_cast<GameObject*>(obj.get())) {
        DestroyGameObject(g);
    } else if (auto* c = dynamic_cast<Component*>(obj.get())) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError(
                "Destroying the transform component is not permitted. Destroy the GameObject instead.");
        } else {
            DestroyComponent(c);
        }
    } else {
        obj->DestroyNow();
    }
    SetCurrent(saved ? saved : this);
}

void World::DestroyGameObject(GameObject* root) {
    if (root->IsDestroyed() || root->dying_) return;
    std::vector<std::shared_ptr<GameObject>> list;  // keeps them alive until the end
    CollectSubtree(root, list);
    // The whole subtree is marked before the first hook runs, so a hook that destroys one of these
    // objects again returns at the check above instead of running the hooks twice.
    for (auto& g : list) g->dying_ = true;
    // OnDisable for the whole subtree, then OnDestroy, parents before children.
    for (auto& g : list) {
        // A copy, because a hook may destroy a component, which erases it from components_ and
        // would upset a loop over the live vector.
        auto comps = g->components_;
        for (auto& c : comps)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsDestroyed() && b->enableDelivered_) {
                // Cleared before the call, so a hook that destroys its own component does not get
                // a second OnDisable from DestroyComponent.
                b->enableDelivered_ = false;
                internal::CallHook(b, "OnDisable", [&] { b->OnDisable(); });
            }
    }
    for (auto& g : list) {
        auto comps = g->components_;
        for (auto& c : comps)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsDestroyed() && b->awoken_)
                internal::CallHook(b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    // Objects are marked destroyed only after all the hooks above, so OnDestroy can still use its
    // parents, children and sibling components.
    for (auto& g : list) {
        for (auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Retire(b);
            c->ReleaseCallbacks();
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
        g->activeInHierarchy_ = false;
    }
    // The root leaves its surviving parent, then the raw links inside the subtree are cut, so a
    // transform that outlives this call keeps no pointer to a freed relative.
    root->transform_->Detach();
    for (auto& g : list) {
        for (Transform* child : g->transform_->children_) child->parent_ = nullptr;
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
    }
    needsSweep_ = true;
}

// Entries are cancelled or nulled, not erased, because this can run inside a hook while Step or
// RunInvokes walks the same vectors by index.
void World::Retire(Behaviour* b) {
    StopCoroutines(b);
    for (auto& e : invokes_)
        if (e.owner == b) e.cancelled = true;
    if (b->slot_ >= 0 && b->slot_ < static_cast<int>(behaviours_.size()) && behaviours_[b->slot_] == b)
        behaviours_[b->slot_] = nullptr;
    b->slot_ = -1;
    ForgetUnstarted(b);
}

void World::DestroyComponent(Component* c) {
    if (c->IsDestroyed()) return;
    // Holds the component until the end of the call, since the erase below drops the reference its
    // object has.
    std::shared_ptr<Object> keep = c->shared_from_this();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enableDelivered_) {
            b->enableDelivered_ = false;
            internal::CallHook(b, "OnDisable", [&] { b->OnDisable(); });
        }
        if (b->awoken_) internal::CallHook(b, "OnDestroy", [&] { b->OnDestroy(); });
        Retire(b);
    }
    c->ReleaseCallbacks();
    c->MarkDestroyed();
    if (GameObject* g = c->go_) {
        auto& v = g->components_;
        v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
    }
    needsSweep_ = true;
}

// Each round may queue more work for the next; after 16 rounds the rest waits for the next frame,
// so hooks that keep destroying things cannot hang this one.
void World::EndOfFrame() {
    // Destructions due now; OnDestroy may ask for more, which also happen in this frame.
    for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pendingDestroy_) (p.due <= time_.time + 1e-9 ? due : later).push_back(std::move(p));
        // Replaced before any hook runs, so new requests land in pendingDestroy_ and leave the
        // loop over due undisturbed.
        pendingDestroy_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) DestroyObjectNow(p.obj);
    }
    RunHooks(FramePhase::EndOfFrame);
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        auto op = std::move(pendingOp_);
        // Cleared before loading, so a request made during the load is not wiped afterwards.
        pendingScene_ = -1;
        DoLoadScene(index);
        if (op) op->done_ = true;
    }
    // Comes after the scene load, so objects destroyed by it are swept in the same frame.
    if (needsSweep_) Sweep();
}

void World::SweepObjects() {
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& g) { return g->IsDestroyed(); });
}

// Only at the end of a frame: the frame loop walks behaviours_ by index.
void World::Sweep() {
    needsSweep_ = false;
    SweepObjects();
    std::erase(behaviours_, nullptr);
    // Compaction moves entries, and Retire finds a behaviour by its slot: [A, null, B] becomes [A,
    // B], and B goes from slot 2 to slot 1.
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = static_cast<int>(i);
}

}  // namespace engine
