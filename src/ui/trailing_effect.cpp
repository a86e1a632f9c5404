/*
 * Leaves fading copies of a character's renderers behind it. LateUpdate times the snapshots and
 * SnapShotMesh makes them: it takes an idle one from the queue of the direction, or builds one
 * from the renderers that Awake collected, and places it over the character. StartFade then runs
 * one tween per part, and StartTimer puts the whole snapshot back in its queue. The tween
 * callbacks hold weak references, so the snapshot and this component may go away in either order.
 */
#include "ui/trailing_effect.h"

#include <algorithm>

#include "engine/assets/material.h"
#include "engine/frame/time.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/transform.h"
#include "kit/skeleton/skeleton_animation.h"
#include "kit/skeleton/skeleton_parts_renderer.h"
#include "kit/tweening/tween_manager.h"

namespace {

using engine::Ref;

// Gives a snapshot part the source's current mesh. Meshes that change from frame to frame (a skeleton's
// parts, a skinned mesh in its pose) are copied as they are now; a plain mesh is shared.
void TakeMesh(engine::Renderer& src, kit::SkeletonPartsRenderer& part) {
    // The baked mesh is a local that ends with this block, so the part gets a copy of it rather
    // than a reference.
    if (auto* sk = dynamic_cast<engine::SkinnedMeshRenderer*>(&src)) {
        engine::Mesh baked;
        sk->BakeMesh(baked);
        part.CopyMesh(baked);
        return;
    }
    // A skeleton that has no parts mesh yet falls through to the plain mesh filter below.
    if (auto skeleton = src.GetComponent<kit::SkeletonAnimation>(); skeleton && skeleton->partsMesh()) {
        part.RenderParts(*skeleton);
        return;
    }
    // A source without a mesh filter gives the part an empty mesh reference, so the part does not
    // go on showing an earlier mesh.
    auto mf = src.GetComponent<engine::MeshFilter>();
    if (auto filter = part.meshFilter()) filter->SetSharedMesh(mf ? mf->sharedMesh() : Ref<engine::Mesh>());
}

void PlaceLike(engine::Transform& t, const engine::Transform& like) {
    t.SetPosition(like.position());
    t.SetRotation(like.rotation());
    t.SetLocalScale(like.localScale());
}

}  // namespace

// The order of this list matters: SnapShotMesh creates the parts in this order and later pairs
// sources and parts by index.
void TrailingEffect::Awake() {
    meshrenderers.clear();
    auto* go = gameObjectPtr();
    if (!go) return;
    for (const auto& r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) meshrenderers.push_back(r);
    for (const auto& r : go->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        meshrenderers.push_back(r);
}

// The pool object is looked up by name, so several effects share one parent object while each
// keeps its own queues. SnapShotMesh calls this again with the current times when that object is
// gone.
void TrailingEffect::InitTrail(float offsettime, float showtime) {
    offsetTime = offsettime;
    showTime = showtime;
    SnapPool = engine::GameObject::Find("SnapPool");
    if (!SnapPool) SnapPool = engine::GameObject::Create("SnapPool");
}

void TrailingEffect::ClearSnapPools() {
    for (auto& [_, q] : SnapGameObjectPools)
        for (; !q.empty(); q.pop()) engine::Object::Destroy(q.front());
    SnapGameObjectPools.clear();
}

// Drives only the alpha of a property block; the part's materials stay untouched. With alpha 1 and
// showTime 0.25 the linear tween writes 0.5 after 0.125 s and 0 at the end.
void TrailingEffect::StartFade(const Ref<engine::Renderer>& part,
                               const engine::MaterialPropertyBlock& block) {
    struct Fade {
        engine::MaterialPropertyBlock block;
        engine::Color color;
    };
    // The colour as it is now: later changes of `color` start later snapshots, not this one.
    auto fade = std::make_shared<Fade>(Fade{block, color});
    // Weak, so a running fade does not keep a removed part alive; IsDestroyed covers a part that
    // was destroyed while something still refers to it.
    std::weak_ptr<engine::Renderer> weak = part.shared();
    auto write = [fade, weak](float alpha) {
        auto r = weak.lock();
        if (!r || r->IsDestroyed()) return;
        engine::Color c = fade->color;
        c.a = alpha;
        fade->block.SetColor("_Color", c);
        r->SetPropertyBlock(fade->block);
    };
    // Written at once because a reused part still carries the transparent block its last fade
    // ended with.
    write(fade->color.a);
    auto* m = kit::tweening::TweenManager::Current();
    if (!m) return;
    auto tw = m->NewTweener();
    tw->SetTarget(part);
    tw->SetEase(kit::tweening::Ease::Linear, tw->amplitude, tw->period);
    tw->autoKill = true;
    tw->Setup(
        1,
        [fade] {
            return kit::tweening::Tweener::Values{fade->color.a, 0, 0, 0};
        },
        [write](const kit::tweening::Tweener::Values& v) { write(v[0]); }, {0, 0, 0, 0}, showTime);
}

// The tween has an empty step function and serves only as a clock of showTime seconds.
void TrailingEffect::StartTimer(const Ref<engine::GameObject>& snap, int dir) {
    auto* m = kit::tweening::TweenManager::Current();
    if (!m) return;
    auto tw = m->NewTweener();
    tw->SetTarget(snap);
    tw->autoKill = true;
    tw->SetupProgress([](float, int) {}, showTime);
    ++inFlight_;
    std::weak_ptr<TrailingEffect> self = SelfRef<TrailingEffect>().shared();
    std::weak_ptr<engine::GameObject> weakSnap = snap.shared();
    tw->onComplete = [self, weakSnap, dir] {
        auto s = weakSnap.lock();
        if (!s || s->IsDestroyed()) return;
        auto owner = self.lock();
        if (owner && !owner->IsDestroyed()) {
            owner->SnapGameObjectPools[dir].push(Ref<engine::GameObject>(s));
        } else {
            engine::Object::Destroy(Ref<engine::GameObject>(s));
        }
    };
    // Counted down on kill rather than on completion, so a timer that is stopped early leaves the
    // count as well.
    tw->onKill = [self] {
        if (auto owner = self.lock()) owner->inFlight_ = std::max(owner->inFlight_ - 1, 0);
    };
}

// With IsDestory false the parts fade all the same, but no timer starts and the snapshot does not
// return to a queue. With the default times, 0.25 s of fade and 0.05 s between snapshots, roughly
// five are out at once, and the queue settles near that size.
Ref<engine::GameObject> TrailingEffect::SnapShotMesh(int dir, bool IsDestory) {
    if (!SnapPool || SnapPool->IsDestroyed()) InitTrail(offsetTime, showTime);
    Ref<engine::GameObject> snap;
    auto& queue = SnapGameObjectPools[dir];
    // Snapshots destroyed while they were idle are dropped here until a live one turns up or the
    // queue is empty.
    while (!snap && !queue.empty()) {
        snap = queue.front();
        queue.pop();
        if (snap && snap->IsDestroyed()) snap = {};
    }
    engine::MaterialPropertyBlock block;
    block.SetColor("_Black", blackcolor);
    auto self = transform();
    if (!snap) {
        snap = engine::GameObject::Create("ActorSnapShot");
        snap->transform()->SetParent(SnapPool->transform(), false);
        // The root is placed before it has parts: moving it afterwards would carry them away from
        // their sources.
        PlaceLike(*snap->transform(), *self);
        for (const auto& src : meshrenderers) {
            if (!src || src->IsDestroyed()) continue;
            auto part = engine::GameObject::Create(src->objectName());
            part->transform()->SetParent(snap->transform(), false);
            part->AddComponent<engine::MeshFilter>();
            auto mr = part->AddComponent<engine::MeshRenderer>();
            auto parts = part->AddComponent<kit::SkeletonPartsRenderer>();
            mr->sortingOrder = 10;
            mr->shadowCastingMode = engine::ShadowCastingMode::Off;
            std::vector<Ref<engine::Material>> mats;
            for (const auto& m : src->sharedMaterials()) {
                if (!m) continue;
                // Copied first, because the shader change must not reach the character's own
                // materials.
                auto copy = engine::Material::CreateCopy(*m);
                copy->SetShaderName(kTintShader);
                mats.push_back(copy);
            }
            mr->SetSharedMaterials(std::move(mats));
            TakeMesh(*src, *parts);
            PlaceLike(*part->transform(), *src->transform());
            StartFade(mr, block);
        }
    } else {
        // The parts are not placed again; they move with the root and keep the offsets they were
        // created with.
        PlaceLike(*snap->transform(), *self);
        // Parts that change pose take the current one again (while the parts are still those the
        // snapshot was made of); materials stay from when it was made.
        std::vector<Ref<engine::Renderer>> sources;
        for (const auto& src : meshrenderers)
            if (src && !src->IsDestroyed()) sources.push_back(src);
        auto partRenderers = snap->GetComponentsInChildren<engine::MeshRenderer>(true);
        // Pairing by index needs equal counts. If one of three sources is gone, 2 differs from 3
        // and every part keeps its earlier mesh.
        bool same = sources.size() == partRenderers.size();
        for (size_t i = 0; i < partRenderers.size(); ++i) {
            const auto& mr = partRenderers[i];
            auto parts = mr->GetComponent<kit::SkeletonPartsRenderer>();
            if (same && parts && parts->copies() > 0) TakeMesh(*sources[i], *parts);
            StartFade(mr, block);
        }
    }
    if (IsDestory) StartTimer(snap, dir);
    return snap;
}

void TrailingEffect::LateUpdate() {
    float now = engine::Time::time();
    // The small tolerance absorbs float rounding when a frame falls right on the interval. The
    // next interval counts from this frame, so a 0.2 s hitch gives one snapshot and not four.
    if (IsTrailing && now >= timeSnap + offsetTime - 1e-6f) {
        SnapShotMesh(direction, true);
        timeSnap = now;
    }
}

void TrailingEffect::OnDestroy() {
    // Idle snapshots have nobody to reuse them; fading ones finish their fade and then go.
    ClearSnapPools();
}
