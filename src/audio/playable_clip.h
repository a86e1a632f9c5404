#pragma once
// Plays animation clips on a character through a playable graph instead of a state machine: one clip at
// full weight, or two different clips blended by a weight. One clip playable is kept per clip name, so
// replaying a clip restarts it without rebuilding it.
#include <map>
#include <memory>
#include <string>

#include "engine/animation/playable_graph.h"
#include "engine/scene/behaviour.h"

namespace audio {

class PlayableClip : public engine::Behaviour {
  public:
    std::shared_ptr<engine::PlayableGraph> playableGraph;
    std::shared_ptr<engine::AnimationMixerPlayable> mixerPlayable;
    std::map<std::string, std::shared_ptr<engine::AnimationClipPlayable>> clipPlayable;
    float m_nTime = 0;

    void Play(const engine::Ref<engine::AnimationClip>& clip);
    void Play(const engine::Ref<engine::AnimationClip>& clip0,
              const engine::Ref<engine::AnimationClip>& clip1, float weight);
    void SetClipPlayable(const engine::Ref<engine::AnimationClip>& clip, int index);
    static bool IsCanClip(const engine::Ref<engine::AnimationClip>& clip0,
                          const engine::Ref<engine::AnimationClip>& clip1);
    void ClearConnect();
    void Stop();
    std::shared_ptr<engine::PlayableGraph> GetPlayableGraph() const { return playableGraph; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace audio
