#pragma once
// Layered clip playback: a component with layers of clip states. Each layer plays clips with optional
// cross-fades, has a speed, a weight that can fade, and an avatar mask; layer 1 is applied over layer 0
// for the parts its mask lets through. Each state has a time that may be set and one end handler, called
// once when the state's time reaches its clip's length. Everything advances in Update on the game clock.
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/avatar_mask.h"
#include "engine/assets/animation_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {
class AnimationPose;
}

namespace kit::layered {

enum class FadeMode { FixedSpeed = 0, FromStart = 1 };

inline constexpr float kDefaultFadeDuration = 0.25f;

class PlaybackState {
  public:
    engine::Ref<engine::AnimationClip> clip;
    float speed = 1;
    // The end handler: called once when the time reaches the clip's length (again after the time is set
    // back below it).
    std::function<void()> OnEnd;

    float time() const { return time_; }
    void SetTime(float t);
    float weight() const { return weight_; }
    float length() const { return clip ? clip->length() : 0; }
    float normalizedTime() const { return length() > 0 ? time_ / length() : 0; }
    bool isPlaying() const { return playing_; }
    // Fades this state's weight to `target` over `duration` seconds (at once when 0).
    void StartFade(float target, float duration);

  private:
    friend class PlaybackLayer;
    float time_ = 0;
    float weight_ = 0;
    float fadeTarget_ = 1;
    float fadeRate_ = 0;
    bool playing_ = true;
    bool endFired_ = false;
};

class PlaybackLayer {
  public:
    float speed = 1;

    void SetMask(const engine::Ref<engine::AvatarMask>& mask) { mask_ = mask; }
    engine::Ref<engine::AvatarMask> mask() const { return mask_; }
    float weight() const { return weight_; }
    void SetWeight(float w);
    float targetWeight() const { return targetWeight_; }
    // Plays the clip alone at once, from its start.
    std::shared_ptr<PlaybackState> Play(const engine::Ref<engine::AnimationClip>& clip);
    // Fades the clip in over `fadeDuration` and every other state of the layer out. FromStart: the clip
    // restarts at its beginning. A layer faded to 0 fades back in over the same time.
    std::shared_ptr<PlaybackState> Play(const engine::Ref<engine::AnimationClip>& clip, float fadeDuration,
                                        FadeMode mode = FadeMode::FromStart);
    void StartFade(float targetWeight, float fadeDuration = kDefaultFadeDuration);
    // Stops every state and forgets them; the layer weight stays.
    void Stop();
    std::shared_ptr<PlaybackState> currentState() const { return current_; }
    const std::vector<std::shared_ptr<PlaybackState>>& states() const { return states_; }

    // ---- used by the component
    void Advance(float dt, std::vector<std::function<void()>>& ends);
    void AddTo(engine::AnimationPose& pose) const;

  private:
    engine::Ref<engine::AvatarMask> mask_;
    float weight_ = 1, targetWeight_ = 1, weightRate_ = 0;
    std::vector<std::shared_ptr<PlaybackState>> states_;
    std::shared_ptr<PlaybackState> current_;
};

class LayeredPlayback : public engine::Behaviour {
  public:
    LayeredPlayback();
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Layers 0 and 1 always exist; asking for a higher one adds layers up to it (at most 8).
    PlaybackLayer* Layer(int index);
    bool isPaused() const { return paused_; }
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    // Advances every layer by `dt` (unless paused), runs the end handlers and applies the pose.
    void Evaluate(float dt);

    void Update() override;

  private:
    std::vector<std::unique_ptr<PlaybackLayer>> layers_;
    bool paused_ = false;
};

}  // namespace kit::layered
