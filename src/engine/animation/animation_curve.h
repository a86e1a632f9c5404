#pragma once
// A float curve of keys with tangents, evaluated as cubic Hermite segments (an infinite tangent holds the
// left key's value: a step), constant before the first key and after the last.
#include <vector>

#include "engine/assets/animation_clip.h"

namespace engine {

// The curve value at `t` of a sorted key list (0 without keys).
float EvaluateKeys(const std::vector<Keyframe>& keys, float t);

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // A straight line between two keys (tangents along the line).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float t) const { return EvaluateKeys(keys_, t); }
    // Inserts in time order; a key at an existing time is refused (-1). Returns the key's index.
    int AddKey(Keyframe k);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    int MoveKey(int index, Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
