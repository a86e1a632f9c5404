/*
 * Keeps the clock of named animations on numbered tracks and keeps the mesh of the skeleton's
 * parts up to date. Update only adds time and marks finished tracks; it moves no bones. LateUpdate
 * and the slot and attachment calls go through UpdateMesh, which builds the parts from the current
 * bones and hands mesh and materials to the components on the same object.
 */
#include "kit/skeleton/skeleton_animation.h"

#include <cmath>

#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/game_object.h"

namespace kit {
namespace {
constexpr int kMaxTracks = 64;
}

// A track out of range logs an error and returns a shared empty entry, without counting a start.
// Otherwise the entry is replaced whole, which resets its time and completion. The reference
// points into tracks_, so a later call for a higher track may invalidate it.
const TrackEntry& SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    static const TrackEntry kNone;
    if (track < 0 || track >= kMaxTracks) {
        engine::Debug::LogError("SkeletonAnimation.SetAnimation: track " + std::to_string(track) +
                                " is out of range");
        return kNone;
    }
    // tracks_ and used_ must keep the same size, as GetCurrent checks one and indexes both. Tracks
    // skipped by the growth stay unused.
    if (static_cast<size_t>(track) >= tracks_.size()) {
        tracks_.resize(static_cast<size_t>(track) + 1);
        used_.resize(static_cast<size_t>(track) + 1, false);
    }
    tracks_[static_cast<size_t>(track)] = TrackEntry{name, loop, 0, false};
    used_[static_cast<size_t>(track)] = true;
    ++startCount_;
    return tracks_[static_cast<size_t>(track)];
}

std::string SkeletonAnimation::AnimationName() const {
    const TrackEntry* e = GetCurrent(0);
    return e ? e->animation : std::string();
}

const TrackEntry* SkeletonAnimation::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size() || !used_[static_cast<size_t>(track)])
        return nullptr;
    return &tracks_[static_cast<size_t>(track)];
}

void SkeletonAnimation::ClearTrack(int track) {
    // Only the flag is cleared; the old entry stays in tracks_ until SetAnimation overwrites it.
    if (track >= 0 && static_cast<size_t>(track) < used_.size()) used_[static_cast<size_t>(track)] = false;
}

void SkeletonAnimation::SetAnimationDuration(const std::string& name, float seconds) {
    // A rejected value leaves any earlier duration in place.
    if (std::isfinite(seconds) && seconds > 0) durations_[name] = seconds;
}

float SkeletonAnimation::AnimationDuration(const std::string& name) const {
    auto it = durations_.find(name);
    return it == durations_.end() ? 1.0f : it->second;
}

void SkeletonAnimation::Update() {
    float dt = engine::Time::deltaTime() * timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (!used_[i]) continue;
        TrackEntry& e = tracks_[i];
        // Looping tracks are not wrapped, so trackTime is the total time played. With timeScale 2
        // and a frame of 0.25 s it grows by 0.5, and a non-looping animation of the default 1 s
        // completes on the second frame.
        e.trackTime += dt;
        float d = AnimationDuration(e.animation);
        if (!e.loop && e.trackTime >= d) e.complete = true;
    }
}

void SkeletonAnimation::AddSlot(const std::string& slot, const engine::Ref<engine::Transform>& bone) {
    parts_.AddSlot(slot, bone);
    UpdateMesh();
}

void SkeletonAnimation::AddAttachment(const std::string& slot, const SkeletonAttachment& a) {
    parts_.AddAttachment(slot, a);
    UpdateMesh();
}

bool SkeletonAnimation::SetAttachment(const std::string& slot, const std::string& name) {
    bool ok = parts_.SetAttachment(slot, name);
    if (ok) UpdateMesh();
    return ok;
}

void SkeletonAnimation::UpdateMesh() {
    engine::GameObject* go = gameObjectPtr();
    // Without slots nothing is built, so no filter or renderer is added to an object that only
    // plays tracks.
    if (!go || IsDestroyed() || parts_.slots().empty()) return;
    auto filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<engine::MeshFilter>();
    auto renderer = go->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();
    if (!mesh_) mesh_ = engine::Ref<engine::Mesh>(std::make_shared<engine::Mesh>());
    std::vector<engine::Ref<engine::Material>> mats;
    parts_.BuildMesh(*go->transformPtr(), *mesh_, mats);
    // mesh_ is refilled in place, so filter and renderer are set only when the mesh object or the
    // material list differs.
    if (filter->sharedMesh() != mesh_) filter->SetSharedMesh(mesh_);
    if (renderer->sharedMaterials() != mats) renderer->SetSharedMaterials(std::move(mats));
}

void SkeletonAnimation::LateUpdate() {
    UpdateMesh();
}

}  // namespace kit
