/*
 * Blends clip curves into sums per property, then writes the result into an object tree. Add
 * collects value times weight, and the weight itself, for each path and property; Apply and Value
 * divide the two to get the mean. Add expects a time already wrapped by WrapClipTime, while
 * FireClipEvents takes unwrapped times so that it can count cycles.
 */
#include "engine/animation/animation_pose.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/avatar_mask.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

enum class Target { None, Position, Scale, Euler, Active };

// "m_LocalPosition.x" -> Position, axis 0.
Target Parse(const std::string& property, int& axis) {
    auto dot = property.rfind('.');
    std::string head = dot == std::string::npos ? property : property.substr(0, dot);
    std::string tail = dot == std::string::npos ? "" : property.substr(dot + 1);
    axis = tail == "x" ? 0 : tail == "y" ? 1 : tail == "z" ? 2 : -1;
    // Tested before the axis check, since this property has no axis suffix and would be dropped
    // there.
    if (property == "m_IsActive") return Target::Active;
    if (axis < 0) return Target::None;
    if (head == "m_LocalPosition" || head == "localPosition") return Target::Position;
    if (head == "m_LocalScale" || head == "localScale") return Target::Scale;
    if (head == "localEulerAngles" || head == "localEulerAnglesRaw" || head == "m_LocalEulerAngles" ||
        head == "localEulerAnglesBaked")
        return Target::Euler;
    return Target::None;
}

// Returns a reference so that Apply can write one component in place; Parse yields 0, 1 or 2 for
// the vector targets.
float& Axis(Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

void AnimationPose::Add(const AnimationClip& clip, float time, float weight, const AvatarMask* mask) {
    // Put this way round, the test drops NaN weights as well as zero and negative ones.
    if (!(weight > 0)) return;
    for (const auto& c : clip.curves()) {
        if (mask && !mask->Allows(c.path)) continue;
        float v = c.Evaluate(time);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.property == c.property && e.path == c.path; });
        if (it == entries_.end()) {
            entries_.push_back({c.path, c.property, 0, 0});
            // push_back may move the entries, so the iterator is taken afresh.
            it = entries_.end() - 1;
        }
        // A value of 2 at weight 0.75 and one of 6 at 0.25 give sum 3 and weight 1, so a mean of
        // 3.
        it->sum += v * weight;
        it->weight += weight;
    }
}

float AnimationPose::Value(const std::string& path, const std::string& property) const {
    for (const auto& e : entries_)
        if (e.path == path && e.property == property && e.weight > 0) return e.sum / e.weight;
    return std::numeric_limits<float>::quiet_NaN();
}

void AnimationPose::Apply(GameObject& root, float layerWeight) const {
    if (root.IsDestroyed()) return;
    for (const auto& e : entries_) {
        if (!(e.weight > 0)) continue;
        int axis = -1;
        Target target = Parse(e.property, axis);
        if (target == Target::None) continue;
        Ref<Transform> t = e.path.empty() ? root.transform() : root.transform()->Find(e.path);
        if (!t) continue;
        float value = e.sum / e.weight;
        // A total weight under 1 moves only part of the way: at 0.5, a mean of 10 and a current
        // value of 4 give 7. The cap at 1 keeps larger totals from overshooting the mean.
        float a = std::min(e.weight, 1.0f) * std::clamp(layerWeight, 0.0f, 1.0f);
        auto mix = [&](float current) { return current + (value - current) * a; };
        switch (target) {
            case Target::Position: {
                // The vector is read back for each entry, so axes written by earlier entries or
                // not animated at all keep their values.
                Vector3 p = t->localPosition();
                Axis(p, axis) = mix(Axis(p, axis));
                t->SetLocalPosition(p);
                break;
            }
            case Target::Scale: {
                Vector3 s = t->localScale();
                Axis(s, axis) = mix(Axis(s, axis));
                t->SetLocalScale(s);
                break;
            }
            case Target::Euler: {
                Vector3 r = t->localEulerAngles();
                Axis(r, axis) = mix(Axis(r, axis));
                t->SetLocalEulerAngles(r);
                break;
            }
            case Target::Active:
                // A flag cannot be mixed, so it is set only when the blend amount reaches one
                // half.
                if (a >= 0.5f) t->gameObjectPtr()->SetActive(value > 0.5f);
                break;
            case Target::None:
                break;
        }
    }
}

float WrapClipTime(float time, float length, WrapMode mode) {
    if (!(length > 0)) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            // With length 2, time 5 gives 1. fmod keeps the sign, so -0.5 needs the added length
            // and becomes 1.5.
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // A round trip is twice the length: with length 2, time 3 is on the way back and gives
            // 1.
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t <= length ? t : 2 * length - t;
        }
        default:
            return std::clamp(time, 0.0f, length);
    }
}

void FireClipEvents(const AnimationClip& clip, GameObject& target, float from, float to, bool looping) {
    // A step that stands still or runs backwards sends nothing.
    if (clip.events().empty() || !(to > from)) return;
    float len = clip.length();
    if (!looping || !(len > 0)) {
        for (const auto& e : clip.events())
            if (e.time > from && e.time <= to) target.SendMessage(e.functionName, e.stringParameter);
        return;
    }
    // Each cycle the play time went through, in order; bounded so a huge step cannot spin.
    long first = static_cast<long>(std::floor(from / len)), last = static_cast<long>(std::floor(to / len));
    // Keeps the latest 65 cycles and drops the events of older ones.
    if (last - first > 64) first = last - 64;
    for (long k = first; k <= last; ++k)
        for (const auto& e : clip.events()) {
            // With length 2 and a step from 1.5 to 4.5, k runs from 0 to 2. An event at 0.5 falls
            // at 0.5, 2.5 and 4.5, and the last two are sent.
            float at = static_cast<float>(k) * len + e.time;
            if (at > from && at <= to) target.SendMessage(e.functionName, e.stringParameter);
        }
}

}  // namespace engine
