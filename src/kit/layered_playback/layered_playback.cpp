/*
 * Advances layers of clip states on a time step and writes the blended result to the game object.
 * Evaluate first moves every layer's times and weights, then builds and applies one pose per layer
 * in index order, and last runs the end handlers gathered on the way. Play and the fades only set
 * targets and rates; the weights move in Advance. A layer shares its states with callers through
 * shared pointers, so a state dropped from the layer can outlive it there.
 */
#include "kit/layered_playback/layered_playback.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animation/animation_pose.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"

namespace kit::layered {
namespace {

// Step of a fade towards `target` at `rate` per second (rate 0: already there).
float Approach(float value, float target, float rate, float dt) {
    if (rate <= 0) return target;
    float step = rate * dt;
    float v = value < target ? std::min(target, value + step) : std::max(target, value - step);
    return std::fabs(v - target) < 1e-5f ? target : v;  // float sums of frame times land a hair short
}

constexpr float kEndSlack = 1e-5f;  // float sums of frame times land a hair short of the length

}  // namespace

// A time that is not finite becomes 0. Setting the time below the clip's end arms the end handler
// again: with a length of 2, SetTime(1.5) lets it fire once more, while SetTime(2) leaves it as it
// was.
void PlaybackState::SetTime(float t) {
    time_ = std::isfinite(t) ? t : 0;
    if (time_ < length() - kEndSlack) endFired_ = false;
}

void PlaybackState::StartFade(float target, float duration) {
    fadeTarget_ = std::clamp(target, 0.0f, 1.0f);
    // The rate crosses the whole range 0 to 1 in `duration`, so a shorter way takes less time:
    // with 0.25 s the rate is 4 per second, and going from 0.5 to 1 takes 0.125 s.
    fadeRate_ = duration > 0 ? 1.0f / duration : 0;
    if (fadeRate_ == 0) weight_ = fadeTarget_;
}

void PlaybackLayer::SetWeight(float w) {
    weight_ = targetWeight_ = std::clamp(w, 0.0f, 1.0f);
    weightRate_ = 0;
}

std::shared_ptr<PlaybackState> PlaybackLayer::Play(const engine::Ref<engine::AnimationClip>& clip) {
    states_.clear();
    auto s = std::make_shared<PlaybackState>();
    s->clip = clip;
    s->weight_ = 1;
    states_.push_back(s);
    current_ = s;
    // A layer that was faded out, or is on its way to 0, would leave the new clip unseen.
    if (targetWeight_ <= 0) SetWeight(1);
    return s;
}

std::shared_ptr<PlaybackState> PlaybackLayer::Play(const engine::Ref<engine::AnimationClip>& clip,
                                                   float fadeDuration, FadeMode mode) {
    // Written as a negation so that NaN also takes the immediate path.
    if (!(fadeDuration > 0)) return Play(clip);
    std::shared_ptr<PlaybackState> s;
    // Only FixedSpeed looks for a state to reuse. FromStart makes a new one each time, so the same
    // clip can be in the layer twice, the old state fading out under the new.
    if (mode == FadeMode::FixedSpeed)
        for (auto& x : states_)
            if (x->clip == clip) s = x;  // keeps its time, fades back in
    if (!s) {
        s = std::make_shared<PlaybackState>();
        s->clip = clip;
        states_.push_back(s);
    }
    float rate = 1.0f / fadeDuration;
    // A new state enters with weight 0 and rises at the same rate as the others fall.
    for (auto& x : states_) {
        x->fadeTarget_ = x == s ? 1.0f : 0.0f;
        x->fadeRate_ = rate;
    }
    current_ = s;
    if (targetWeight_ <= 0) StartFade(1, fadeDuration);
    return s;
}

void PlaybackLayer::StartFade(float targetWeight, float fadeDuration) {
    targetWeight_ = std::clamp(targetWeight, 0.0f, 1.0f);
    if (!(fadeDuration > 0)) {
        weight_ = targetWeight_;
        weightRate_ = 0;
        return;
    }
    weightRate_ = 1.0f / fadeDuration;
}

void PlaybackLayer::Stop() {
    for (auto& s : states_) s->playing_ = false;
    states_.clear();
    current_ = nullptr;
}

void PlaybackLayer::Advance(float dt, std::vector<std::function<void()>>& ends) {
    weight_ = Approach(weight_, targetWeight_, weightRate_, dt);
    if (weight_ == targetWeight_) weightRate_ = 0;
    for (auto& s : states_) {
        s->time_ += dt * speed * s->speed;
        s->weight_ = Approach(s->weight_, s->fadeTarget_, s->fadeRate_, dt);
        if (s->weight_ == s->fadeTarget_) s->fadeRate_ = 0;
        // The flag is set only when a handler exists, so one assigned after the end was reached
        // still fires on the next step. The handler is copied into `ends` and not called here,
        // since it may call Play or Stop and change states_ during this loop.
        if (!s->endFired_ && s->clip && s->time_ >= s->length() - kEndSlack && s->OnEnd) {
            s->endFired_ = true;
            ends.push_back(s->OnEnd);
        }
    }
    // States faded out are done.
    std::erase_if(states_, [&](const std::shared_ptr<PlaybackState>& s) {
        // The current state stays even at weight 0, so currentState() remains one of states().
        bool gone = s != current_ && s->fadeTarget_ <= 0 && s->weight_ <= 0;
        if (gone) s->playing_ = false;
        return gone;
    });
}

void PlaybackLayer::AddTo(engine::AnimationPose& pose) const {
    for (const auto& s : states_) {
        if (!s->clip) continue;
        float len = s->length();
        // The state's own time keeps growing past the length; only the sampled time is wrapped or
        // held.
        float t = engine::WrapClipTime(
            s->time_, len, s->clip->isLooping() ? engine::WrapMode::Loop : engine::WrapMode::Once);
        pose.Add(*s->clip, t, s->weight_, mask_ ? mask_.get() : nullptr);
    }
}

LayeredPlayback::LayeredPlayback() {
    layers_.push_back(std::make_unique<PlaybackLayer>());
    layers_.push_back(std::make_unique<PlaybackLayer>());
}

PlaybackLayer* LayeredPlayback::Layer(int index) {
    if (index < 0 || index >= 8) return nullptr;
    while (layerCount() <= index) layers_.push_back(std::make_unique<PlaybackLayer>());
    return layers_[static_cast<size_t>(index)].get();
}

void LayeredPlayback::Update() {
    Evaluate(engine::Time::deltaTime());
}

void LayeredPlayback::Evaluate(float dt) {
    if (paused_ || IsDestroyed()) return;
    std::vector<std::function<void()>> ends;
    for (auto& l : layers_) l->Advance(dt, ends);
    if (auto* go = gameObjectPtr()) {
        for (auto& l : layers_) {
            // A fresh pose per layer keeps layer weights apart: state weights blend within the
            // pose, and the layer's weight is used when it is applied over the layers before it.
            engine::AnimationPose pose;
            l->AddTo(pose);
            pose.Apply(*go, l->weight());
        }
    }
    // After the pose: a handler may start the next clip, which shows from the next frame.
    for (auto& fn : ends) {
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("layered playback end handler failed: ") + e.what());
        }
    }
}

}  // namespace kit::layered
