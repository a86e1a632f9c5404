/*
 * Plays named clips on one object by keeping a list of shared states and turning the enabled ones
 * into a pose. Play and CrossFade set times, weights and fade targets and sample once. Advance,
 * run from Update, then moves time, sends events and steps the fades, samples, and last of all
 * retires finished states. GetState does the lookup by name, and ModeOf settles the wrap mode both
 * for sampling and for deciding when a state ends.
 */
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_pose.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"

namespace engine {

// A name already in use keeps its state and swaps only the clip, so time, weight and a running
// fade carry on with the new one.
void Animation::AddClip(const Ref<AnimationClip>& c, const std::string& newName) {
    if (!c) return;
    if (auto s = GetState(newName)) {
        s->clip = c;
        return;
    }
    auto s = std::make_shared<AnimationState>();
    s->name = newName;
    s->clip = c;
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(const std::string& name) {
    std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

Ref<AnimationClip> Animation::GetClip(const std::string& name) const {
    auto s = GetState(name);
    return s ? s->clip : Ref<AnimationClip>();
}

std::shared_ptr<AnimationState> Animation::GetState(const std::string& name) const {
    for (const auto& s : states_)
        if (s->name == name) return s;
    return nullptr;
}

// The state's own mode wins, then the clip's, then the component's. The result can still be
// Default, which Advance treats like Once.
WrapMode Animation::ModeOf(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (s.clip && s.clip->wrapMode() != WrapMode::Default) return s.clip->wrapMode();
    return wrapMode;
}

bool Animation::Play() {
    if (!clip) return false;
    // Registers the default clip under its own name on first use; a state that already has that
    // name is played as it is.
    if (!GetState(clip->name())) AddClip(clip, clip->name());
    return Play(clip->name());
}

bool Animation::Play(const std::string& name) {
    auto target = GetState(name);
    if (!target || !target->clip || IsDestroyed()) return false;
    for (auto& s : states_) {
        s->enabled = false;
        s->weight = 0;
        s->fadeRate_ = 0;
    }
    target->enabled = true;
    target->time = 0;
    target->weight = 1;
    target->fadeTarget_ = 1;
    // The tiny negative start lets the range (from, to] include an event at time 0, which the
    // first Advance, starting from 0, would miss.
    if (auto* go = gameObjectPtr()) FireClipEvents(*target->clip, *go, -1e-6f, 0, false);
    Sample();
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    auto target = GetState(name);
    if (!target || !target->clip) return;
    // Weight per second: a fade of 0.5 s gives rate 2, so a 0.1 s frame moves each weight by 0.2.
    // A length of 0 or less gives rate 0, which switches at once.
    float rate = fadeLength > 0 ? 1.0f / fadeLength : 0;
    for (auto& s : states_) {
        if (s == target || !s->enabled) continue;
        s->fadeTarget_ = 0;
        s->fadeRate_ = rate;
        if (rate == 0) {
            s->enabled = false;
            s->weight = 0;
        }
    }
    // A target that is already playing keeps its time and weight and fades up from there; a
    // stopped one starts at 0.
    if (!target->enabled) {
        target->enabled = true;
        target->time = 0;
        target->weight = rate == 0 ? 1 : 0;
    }
    target->fadeTarget_ = 1;
    target->fadeRate_ = rate;
    if (rate == 0) target->weight = 1;
    Sample();
}

// Takes no sample, so the object stays in the pose it last had.
void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0;
        s->weight = 0;
        s->fadeRate_ = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (auto s = GetState(name)) {
        s->enabled = false;
        s->time = 0;
        s->weight = 0;
        s->fadeRate_ = 0;
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    auto s = GetState(name);
    return s && s->enabled && !IsDestroyed();
}

bool Animation::isPlaying() const {
    if (IsDestroyed()) return false;
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void Animation::Sample() {
    auto* go = gameObjectPtr();
    if (!go || IsDestroyed()) return;
    AnimationPose pose;
    for (const auto& s : states_)
        if (s->enabled && s->clip)
            pose.Add(*s->clip, WrapClipTime(s->time, s->length(), ModeOf(*s)), s->weight);
    pose.Apply(*go);
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

void Animation::Update() {
    Advance(Time::deltaTime());
}

void Animation::Advance(float dt) {
    auto* go = gameObjectPtr();
    if (!go) return;
    bool any = false;
    // A copy: event receivers may add or remove clips.
    auto states = states_;
    for (auto& s : states) {
        if (!s->enabled || !s->clip) continue;
        any = true;
        float before = s->time;
        // Time stays unwrapped so that FireClipEvents can tell which cycles the step crossed;
        // Sample wraps it.
        s->time += dt * s->speed;
        WrapMode mode = ModeOf(*s);
        bool looping = mode == WrapMode::Loop || mode == WrapMode::PingPong;
        FireClipEvents(*s->clip, *go, before, s->time, looping);
        if (s->fadeRate_ > 0) {
            float step = s->fadeRate_ * dt;
            s->weight = s->weight < s->fadeTarget_ ? std::min(s->fadeTarget_, s->weight + step)
                                                   : std::max(s->fadeTarget_, s->weight - step);
            if (std::fabs(s->weight - s->fadeTarget_) < 1e-5f)
                s->weight = s->fadeTarget_;  // float sums of frame times
            if (s->weight == s->fadeTarget_) s->fadeRate_ = 0;
        }
    }
    // With no state running the transforms are left alone, free for other code to move.
    if (!any) return;
    Sample();
    // Ends after the sample that showed the last pose: a once clip rewinds, a faded-out one stops.
    for (auto& s : states) {
        if (!s->enabled) continue;
        WrapMode mode = ModeOf(*s);
        bool once = mode == WrapMode::Once || mode == WrapMode::Default;
        if ((once && s->time >= s->length() - 1e-5f) || (s->fadeTarget_ == 0 && s->weight <= 0)) {
            s->enabled = false;
            s->time = 0;
            s->weight = 0;
        }
    }
}

}  // namespace engine
