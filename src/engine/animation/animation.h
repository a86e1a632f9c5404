#pragma once
// The legacy animation player: named clips, each with a state (time, speed, weight, wrap mode). Playing
// samples at once; each Update advances the enabled states by the frame's delta time, fades weights,
// fires clip events and applies the blended pose to this object's tree.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/animation_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {

class AnimationState {
  public:
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0;  // unwrapped seconds of play
    float speed = 1;
    float weight = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return clip ? clip->length() : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void SetNormalizedTime(float t) { time = t * length(); }

  private:
    friend class Animation;
    float fadeTarget_ = 0;
    float fadeRate_ = 0;  // weight per second towards the target; 0: no fade
};

class Animation : public Behaviour {
  public:
    Ref<AnimationClip> clip;  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    void AddClip(const Ref<AnimationClip>& c, const std::string& newName);
    void RemoveClip(const std::string& name);
    Ref<AnimationClip> GetClip(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    std::shared_ptr<AnimationState> GetState(const std::string& name) const;

    // Plays the default clip / the named one alone from its start; false when there is none.
    bool Play();
    bool Play(const std::string& name);
    // Fades the named clip in and every other one out over `fadeLength` seconds.
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    // Applies the current states without advancing them.
    void Sample();

    void Start() override;
    void Update() override;

  private:
    WrapMode ModeOf(const AnimationState& s) const;
    void Advance(float dt);
    std::vector<std::shared_ptr<AnimationState>> states_;
};

}  // namespace engine
