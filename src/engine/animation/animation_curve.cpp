/*
 * Evaluates keyed float curves and keeps their key lists in order. EvaluateKeys does the maths for
 * both AnimationCurve and AnimationCurveData and relies on keys sorted by time. SetKeys and AddKey
 * keep that order for AnimationCurve, while AnimationCurveData passes its keys on as they are.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float EvaluateKeys(const std::vector<Keyframe>& keys, float t) {
    if (keys.empty()) return 0;
    // The negated test also sends a NaN time to the first value.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    // Here t lies strictly between the first and last key times, so the search finds a key after t
    // and there is one before it.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Holds the left value until t reaches b.time, and keeps infinities out of the polynomial
    // below.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are value per unit of time, so they are scaled to the 0..1 span of s. Keys (0, 0)
    // and (2, 10) with slope 5 at t = 0.5 give s = 0.25, m0 = m1 = 10 and 1.40625 + 1.5625 -
    // 0.46875 = 2.5.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * m1;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope a division by zero.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

// Zero tangents flatten both ends: going from 0 to 1, a quarter of the way gives 0.15625 and
// halfway 0.5.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stable, so among keys at the same time the one given first survives the unique step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe k) {
    if (!std::isfinite(k.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                               [](const Keyframe& x, float t) { return x.time < t; });
    if (it != keys_.end() && it->time == k.time) return -1;
    // begin() only after the insert: it may move the keys (the two operands of '-' are unsequenced).
    auto at = keys_.insert(it, k);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

int AnimationCurve::MoveKey(int index, Keyframe k) {
    if (index < 0 || index >= length()) return -1;
    keys_.erase(keys_.begin() + index);
    int at = AddKey(k);
    return at;
}

}  // namespace engine

namespace engine {
float AnimationCurveData::Evaluate(float t) const {
    return EvaluateKeys(keys, t);
}
}  // namespace engine
