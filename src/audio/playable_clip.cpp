/*
 * Feeds one or two animation clips through a two-input mixer into the object's animation output.
 * Enabling builds the graph and disabling destroys it, so the play calls do nothing in between.
 * Each Play clears both inputs, connects its clips, sets the weights and starts the graph.
 */
#include "audio/playable_clip.h"

#include "engine/scene/game_object.h"

namespace audio {

void PlayableClip::OnEnable() {
    m_nTime = 0;
    playableGraph = engine::PlayableGraph::Create(objectName() + ".PlayableClip");
    // The output drives this object's tree (where the character's animator sits).
    auto output = engine::AnimationPlayableOutput::Create(playableGraph, "Animation", gameObject());
    mixerPlayable = engine::AnimationMixerPlayable::Create(playableGraph, 2);
    if (output) output->SetSourcePlayable(mixerPlayable);
}

void PlayableClip::OnDisable() {
    if (playableGraph) playableGraph->Destroy();
    playableGraph = nullptr;
    mixerPlayable = nullptr;
    // The stored playables were created in the graph just destroyed, so they must not be carried
    // over to the one OnEnable builds next.
    clipPlayable.clear();
}

void PlayableClip::Play(const engine::Ref<engine::AnimationClip>& clip) {
    if (!playableGraph || !clip) return;
    // Frees both inputs first, or a second clip from an earlier blend would stay connected.
    ClearConnect();
    SetClipPlayable(clip, 0);
    mixerPlayable->SetInputWeight(0, 1);
    mixerPlayable->SetInputWeight(1, 0);
    playableGraph->Play();
}

void PlayableClip::Play(const engine::Ref<engine::AnimationClip>& clip0,
                        const engine::Ref<engine::AnimationClip>& clip1, float weight) {
    // Also taken when either clip is null: a null clip1 leaves clip0 playing alone, and a null
    // clip0 makes the single form return.
    if (!IsCanClip(clip0, clip1)) return Play(clip0);
    if (!playableGraph || !clip0 || !clip1) return;
    ClearConnect();
    SetClipPlayable(clip0, 0);
    SetClipPlayable(clip1, 1);
    mixerPlayable->SetInputWeight(0, 1 - weight);
    mixerPlayable->SetInputWeight(1, weight);
    playableGraph->Play();
}

void PlayableClip::SetClipPlayable(const engine::Ref<engine::AnimationClip>& clip, int index) {
    if (!playableGraph || !clip) return;
    clip->SetLegacy(false);
    auto it = clipPlayable.find(clip->name());
    if (it != clipPlayable.end()) {
        // A stored playable keeps its old time, so it is rewound to start the clip from the
        // beginning.
        it->second->SetTime(0);
        playableGraph->Connect(it->second, 0, mixerPlayable, index);
    } else {
        auto p = engine::AnimationClipPlayable::Create(playableGraph, clip);
        playableGraph->Connect(p, 0, mixerPlayable, index);
        clipPlayable[clip->name()] = p;
    }
    playableGraph->Play();
}

bool PlayableClip::IsCanClip(const engine::Ref<engine::AnimationClip>& clip0,
                             const engine::Ref<engine::AnimationClip>& clip1) {
    if (!clip0 || !clip1) return false;
    return clip0->name() != clip1->name();
}

void PlayableClip::ClearConnect() {
    if (!playableGraph || !mixerPlayable) return;
    playableGraph->Disconnect(mixerPlayable, 0);
    playableGraph->Disconnect(mixerPlayable, 1);
}

void PlayableClip::Stop() {
    if (playableGraph) playableGraph->Stop();
}

}  // namespace audio
