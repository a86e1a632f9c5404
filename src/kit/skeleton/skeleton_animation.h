#pragma once
// The skeletal animation runtime's component, headless: tracks that play named animations with a loop
// flag on the game clock. Durations come from the skeleton data (SetAnimationDuration); an animation
// without one lasts one second. A non-looping animation holds its last pose and stays current.
// Its parts (slots with attachments) are drawn through a mesh filter and mesh renderer on the same object,
// added with the first slot; the mesh is rebuilt from the bones after every frame's updates.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "kit/skeleton/skeleton_slots.h"

namespace kit {

struct TrackEntry {
    std::string animation;
    bool loop = false;
    float trackTime = 0;  // seconds since it started
    bool complete = false;
};

class SkeletonAnimation : public engine::Behaviour {
  public:
    float timeScale = 1;

    // Starts the animation on the track (from its beginning, also when it was already playing).
    const TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
    // The animation playing on track 0 ("" when none).
    std::string AnimationName() const;
    // The entry of a track; null when the track plays nothing.
    const TrackEntry* GetCurrent(int track) const;
    void ClearTrack(int track);
    // How many times SetAnimation started something (all tracks).
    int startCount() const { return startCount_; }

    void SetAnimationDuration(const std::string& name, float seconds);
    float AnimationDuration(const std::string& name) const;

    // ---- parts
    SkeletonSlots& parts() { return parts_; }
    const SkeletonSlots& parts() const { return parts_; }
    void AddSlot(const std::string& slot, const engine::Ref<engine::Transform>& bone);
    void AddAttachment(const std::string& slot, const SkeletonAttachment& a);
    bool SetAttachment(const std::string& slot, const std::string& name);
    // Rebuilds the parts' mesh from the bones as they are now (the renderer's materials follow).
    void UpdateMesh();
    // The mesh the parts are drawn with (null before the first slot).
    engine::Ref<engine::Mesh> partsMesh() const { return mesh_; }

    void Update() override;
    void LateUpdate() override;

  private:
    SkeletonSlots parts_;
    engine::Ref<engine::Mesh> mesh_;
    std::vector<TrackEntry> tracks_;
    std::vector<bool> used_;
    std::map<std::string, float> durations_;
    int startCount_ = 0;
};

}  // namespace kit
