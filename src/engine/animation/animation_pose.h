#pragma once
// Blending of sampled clips: each clip adds its curve values at a weight; applying the pose moves every
// animated property from its current value towards the weighted mean by the total weight (at most 1),
// times the layer weight. Layers apply one after the other, so an upper layer overrides what it animates.
#include <string>
#include <vector>

#include "engine/assets/animation_clip.h"

namespace engine {

class AvatarMask;
class GameObject;

class AnimationPose {
  public:
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    // The clip's curves at `time` (already wrapped), weighted; curves outside `mask` are left out.
    void Add(const AnimationClip& clip, float time, float weight, const AvatarMask* mask = nullptr);
    void Apply(GameObject& root, float layerWeight = 1) const;
    // The blended value of a property (NaN when the pose does not animate it).
    float Value(const std::string& path, const std::string& property) const;

  private:
    struct Entry {
        std::string path, property;
        float sum = 0, weight = 0;
    };
    std::vector<Entry> entries_;
};

// Seconds into a clip for an unwrapped play time: looped, ping-ponged or held at the end.
float WrapClipTime(float time, float length, WrapMode mode);

// Sends the clip's events whose time lies in (from, to] of unwrapped play time to `target`
// (GameObject::SendMessage with the string parameter); a looping clip repeats them every cycle.
void FireClipEvents(const AnimationClip& clip, GameObject& target, float from, float to, bool looping);

}  // namespace engine
