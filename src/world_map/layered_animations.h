#pragma once
// Two-layer clip player of map actors: a base clip (once or looped) on layer 0 and an action mixed over
// it on layer 1, limited by an avatar mask. Each layer reports the end of its clip to one callback with a
// flag: true when the clip reached its end, false when a newer request replaced it.
#include <functional>
#include <memory>

#include "engine/animation/avatar_mask.h"
#include "engine/assets/animation_clip.h"
#include "engine/scene/behaviour.h"
#include "kit/layered_playback/layered_playback.h"

namespace MRV {

class LayeredAnimations : public engine::Behaviour {
  public:
    using EndCallback = std::function<void(bool)>;

    engine::Ref<engine::AvatarMask> _ActionMask;
    engine::Ref<kit::layered::LayeredPlayback> _PlaybackComponent;
    engine::Ref<engine::AnimationClip> _baseAction;
    engine::Ref<engine::AnimationClip> _Action;
    float _ActionFadeOutDuration = kit::layered::kDefaultFadeDuration;
    kit::layered::PlaybackLayer* _BaseLayer = nullptr;
    EndCallback _BaseLayerLayerEnd;
    kit::layered::PlaybackLayer* _ActionLayer = nullptr;
    EndCallback _ActionLayerEnd;
    float _fadeDuration = 0;

    // Drives another playback component: its layers 0 and 1 become the base and action layers (the action
    // layer masked), and clips running on the old one are let go (their callbacks learn false).
    void SetPlaybackComponent(const engine::Ref<kit::layered::LayeredPlayback>& playback);
    void SetSpeed(float speed);
    void Play(const engine::Ref<engine::AnimationClip>& clip, bool loop, EndCallback ActionEnd,
              float fadeDuration);
    void PlayMix(const engine::Ref<engine::AnimationClip>& clip, EndCallback ActionEnd, float fadeDuration);
    engine::Ref<engine::AnimationClip> GetBaseAction() const { return _baseAction; }
    engine::Ref<engine::AnimationClip> GetAction() const { return _Action; }

    void Awake() override;

  private:
    bool Ready();
    void PlayOnce();
    void PlayLoopCycle(bool first);
    void OnActionEnd();
    // Clears the pending callback, then calls it (a callback may make a new request).
    static void Report(EndCallback& cb, bool reachedEnd);
    // Bumped by every Play / PlayMix: end handlers of replaced clips do nothing.
    int baseRequest_ = 0;
    int actionRequest_ = 0;
};

}  // namespace MRV
