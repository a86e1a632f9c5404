#include "ui/trailing_effect.h"

#include <algorithm>

#include "engine/assets/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {

// The part's current mesh: a skinned part is baked in its pose, a plain one shares its mesh.
engine::Ref<engine::Mesh> CurrentMesh(engine::Renderer& r) {
    if (auto* sk = dynamic_cast<engine::SkinnedMeshRenderer*>(&r)) {
        auto baked = std::make_shared<engine::Mesh>();
        sk->BakeMesh(*baked);
        return engine::Ref<engine::Mesh>(baked);
    }
    auto mf = r.GetComponent<engine::MeshFilter>();
    return mf ? mf->sharedMesh() : engine::Ref<engine::Mesh>();
}

}  // namespace

void TrailingEffect::Awake() {
    meshrenderers.clear();
    auto* go = gameObjectPtr();
    if (!go) return;
    for (const auto& r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) meshrenderers.push_back(r);
    for (const auto& r : go->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        meshrenderers.push_back(r);
}

void TrailingEffect::InitTrail(float offsettime, float showtime) {
    offsetTime = offsettime;
    showTime = showtime;
    SnapPool = engine::GameObject::Find("SnapPool");
    if (!SnapPool) SnapPool = engine::GameObject::Create("SnapPool");
}

void TrailingEffect::ClearSnapPools() {
    for (auto& [_, q] : SnapGameObjectPools)
        for (auto& s : q) engine::Object::Destroy(s);
    SnapGameObjectPools.clear();
}

void TrailingEffect::ApplyAlpha(engine::GameObject& snap, float alpha) {
    engine::Color c = color;
    c.a = alpha;
    for (const auto& mr : snap.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::MaterialPropertyBlock block;
        mr->GetPropertyBlock(block);
        block.SetColor("_Color", c);
        mr->SetPropertyBlock(block);
    }
}

void TrailingEffect::StartFade(const engine::Ref<engine::GameObject>& snap, int dir, bool pool) {
    fades_.push_back({snap, engine::Time::time(), dir, pool});
    ApplyAlpha(*snap, color.a);
}

engine::Ref<engine::GameObject> TrailingEffect::SnapShotMesh(int dir, bool IsDestory) {
    if (!SnapPool) InitTrail(offsetTime, showTime);
    engine::Ref<engine::GameObject> snap;
    auto& queue = SnapGameObjectPools[dir];
    while (!snap && !queue.empty()) {
        snap = queue.front();
        queue.pop_front();
    }
    engine::MaterialPropertyBlock block;
    block.SetColor("_Black", blackcolor);
    auto self = transform();
    if (!snap) {
        snap = engine::GameObject::Create("ActorSnapShot");
        snap->transform()->SetParent(SnapPool->transform(), false);
        snap->transform()->SetPosition(self->position());
        snap->transform()->SetRotation(self->rotation());
        snap->transform()->SetLocalScale(self->localScale());
        for (const auto& src : meshrenderers) {
            if (!src) continue;
            auto part = engine::GameObject::Create(src->objectName());
            part->transform()->SetParent(snap->transform(), false);
            auto mf = part->AddComponent<engine::MeshFilter>();
            auto mr = part->AddComponent<engine::MeshRenderer>();
            mr->sortingOrder = 10;
            mr->shadowCastingMode = engine::ShadowCastingMode::Off;
            std::vector<engine::Ref<engine::Material>> mats;
            for (const auto& m : src->sharedMaterials()) {
                if (!m) continue;
                auto copy = engine::Material::CreateCopy(*m);
                copy->SetShaderName(kTintShader);
                mats.push_back(copy);
            }
            mr->SetSharedMaterials(std::move(mats));
            mr->SetPropertyBlock(block);
            mf->SetSharedMesh(CurrentMesh(*src));
            auto st = src->transform();
            part->transform()->SetPosition(st->position());
            part->transform()->SetRotation(st->rotation());
            part->transform()->SetLocalScale(st->localScale());
        }
    } else {
        snap->transform()->SetPosition(self->position());
        snap->transform()->SetRotation(self->rotation());
        snap->transform()->SetLocalScale(self->localScale());
    }
    StartFade(snap, dir, IsDestory);
    return snap;
}

void TrailingEffect::LateUpdate() {
    float now = engine::Time::time();
    // Fades first: a snapshot whose fade ended is idle before a new one is asked for.
    for (size_t i = 0; i < fades_.size();) {
        Fade& f = fades_[i];
        if (!f.snapshot) {
            fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        float k = showTime > 0 ? std::clamp((now - f.start) / showTime, 0.0f, 1.0f) : 1.0f;
        ApplyAlpha(*f.snapshot, color.a * (1 - k));
        if (k >= 1) {
            if (f.pool) SnapGameObjectPools[f.dir].push_back(f.snapshot);
            fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    if (IsTrailing && now >= timeSnap + offsetTime - 1e-6f) {
        SnapShotMesh(direction, true);
        timeSnap = now;
    }
}

void TrailingEffect::OnDestroy() {
    fades_.clear();
}
