#include "world_map/layered_animations.h"

#include <exception>

#include "core/logger.h"
#include "engine/scene/game_object.h"

namespace MRV {

using kit::layered::FadeMode;

void LayeredAnimations::Awake() {
    SetPlaybackComponent(GetComponent<kit::layered::LayeredPlayback>());
}

void LayeredAnimations::SetPlaybackComponent(const engine::Ref<kit::layered::LayeredPlayback>& playback) {
    // On the first binding both layers are still null and there is nothing to cancel. Setting the
    // same player again only re-reads its layers and reapplies the mask.
    if (_PlaybackComponent.get() != playback.get() && (_BaseLayer || _ActionLayer)) {
        // End handlers on the old player's states must not reach the new one.
        ++baseRequest_;
        ++actionRequest_;
        Report(_BaseLayerLayerEnd, false);
        Report(_ActionLayerEnd, false);
    }
    _PlaybackComponent = playback;
    // The layers belong to the playback object; a destroyed one is still kept alive by the reference.
    _BaseLayer = playback ? playback->Layer(0) : nullptr;
    _ActionLayer = playback ? playback->Layer(1) : nullptr;
    if (_ActionLayer) _ActionLayer->SetMask(_ActionMask);
}

bool LayeredAnimations::Ready() {
    if (!_PlaybackComponent) Awake();  // a playback component added after this one
    return _PlaybackComponent && _BaseLayer && _ActionLayer;
}

void LayeredAnimations::Report(EndCallback& cb, bool reachedEnd) {
    if (!cb) return;
    auto fn = std::move(cb);
    // A moved-from std::function is in an unspecified state, so it is emptied by hand; otherwise
    // the next Report might find a target and call it again.
    cb = nullptr;
    try {
        fn(reachedEnd);
    } catch (const std::exception& e) {
        Logger::LogError("LayeredAnimations end callback got exception {0}", e.what());
    }
}

void LayeredAnimations::SetSpeed(float speed) {
    if (!Ready()) return;
    _BaseLayer->speed = speed;
    _ActionLayer->speed = speed;
}

void LayeredAnimations::Play(const engine::Ref<engine::AnimationClip>& clip, bool loop, EndCallback ActionEnd,
                             float fadeDuration) {
    if (!Ready()) return;
    // A finished one-shot clip leaves the player paused, so without this the next clip would stand
    // still.
    _PlaybackComponent->UnPause();
    ++baseRequest_;
    Report(_BaseLayerLayerEnd, false);
    _baseAction = clip;
    _BaseLayerLayerEnd = std::move(ActionEnd);
    _fadeDuration = fadeDuration;
    if (loop)
        PlayLoopCycle(true);
    else
        PlayOnce();
}

void LayeredAnimations::PlayOnce() {
    if (!_baseAction) return;
    auto state = _BaseLayer->Play(_baseAction, _fadeDuration, FadeMode::FromStart);
    int request = baseRequest_;
    std::weak_ptr<LayeredAnimations> weak = SelfRef<LayeredAnimations>().shared();
    state->OnEnd = [weak, request] {
        auto self = weak.lock();  // weak: the playback component holds this handler
        if (!self || self->IsDestroyed() || self->baseRequest_ != request) return;
        // State first, callback last: the callback may call Play, and a Pause after it would
        // freeze the clip just started.
        self->_baseAction = nullptr;
        self->_PlaybackComponent->Pause();
        Report(self->_BaseLayerLayerEnd, true);
    };
}

// The end handler of one cycle starts the next, so the clip need not loop by itself; only the
// first cycle fades in.
void LayeredAnimations::PlayLoopCycle(bool first) {
    if (!_baseAction) return;
    auto state = first ? _BaseLayer->Play(_baseAction, _fadeDuration, FadeMode::FromStart)
                       : _BaseLayer->Play(_baseAction);
    // Going back below the clip's length lets OnEnd fire again for this cycle.
    if (!first) state->SetTime(0);
    int request = baseRequest_;
    std::weak_ptr<LayeredAnimations> weak = SelfRef<LayeredAnimations>().shared();
    state->OnEnd = [weak, request] {
        auto self = weak.lock();  // weak: the playback component holds this handler
        if (!self || self->IsDestroyed() || self->baseRequest_ != request) return;
        // The callback stays set: it hears the end of every cycle.
        if (auto cb = self->_BaseLayerLayerEnd) {
            try {
                // cb is a copy: a Play inside the callback empties the member, which would destroy
                // the function while it runs.
                cb(true);
            } catch (const std::exception& e) {
                Logger::LogError("LayeredAnimations end callback got exception {0}", e.what());
            }
        }
        // The numbers differ when the callback made a new base request, and restarting here would
        // override it.
        if (self->baseRequest_ == request) self->PlayLoopCycle(false);
    };
}

void LayeredAnimations::PlayMix(const engine::Ref<engine::AnimationClip>& clip, EndCallback ActionEnd,
                                float fadeDuration) {
    if (!Ready()) return;
    ++actionRequest_;
    // Kept aside because the member takes the new action's time below. With 0.25 stored and 1
    // passed, the old action leaves in 0.25 s, and 1 s applies when the new one ends.
    float oldFadeOut = _ActionFadeOutDuration;
    _ActionLayer->StartFade(0, oldFadeOut);
    Report(_ActionLayerEnd, false);
    _Action = clip;
    _ActionLayerEnd = std::move(ActionEnd);
    _ActionFadeOutDuration = fadeDuration;
    // With a null clip the fade started above is the whole effect.
    if (!clip) return;
    auto state = _ActionLayer->Play(clip, fadeDuration, FadeMode::FromStart);
    // The replaced action leaves over its own fade-out time.
    for (auto& old : _ActionLayer->states())
        if (old != state) old->StartFade(0, oldFadeOut);
    int request = actionRequest_;
    std::weak_ptr<LayeredAnimations> weak = SelfRef<LayeredAnimations>().shared();
    state->OnEnd = [weak, request] {
        auto self = weak.lock();
        if (self && !self->IsDestroyed() && self->actionRequest_ == request) self->OnActionEnd();
    };
}

void LayeredAnimations::OnActionEnd() {
    // Cleared ahead of the callback, which therefore reads GetAction() as null.
    _Action = nullptr;
    _ActionLayer->StartFade(0, _ActionFadeOutDuration);
    Report(_ActionLayerEnd, true);
    _ActionLayer->Stop();
}

}  // namespace MRV
